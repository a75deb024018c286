#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The subcommands on contacts: import (a vCard file, or a CSV/TAB file with a header row, as the program's
// import reads it, into a new phonebook file or a copy of one) and export (a phonebook file as vCard or as a
// spreadsheet's CSV). Each takes the arguments after its name and returns an exit status (Cli.h).

int RunContactImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunContactExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
