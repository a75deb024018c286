#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The subcommands on readings: reading (the guess for each text given) and fill-readings (a phonebook file
// with every empty reading guessed). Each takes the arguments after its name and returns an exit status
// (Cli.h).

int RunReading(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunFillReadings(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
