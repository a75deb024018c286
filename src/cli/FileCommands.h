#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The subcommands on files: check, convert, to-image, from-image. Each takes the arguments after its name
// and returns an exit status (Cli.h).

int RunCheck(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunConvert(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunToImage(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunFromImage(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
