#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// phonebook-cli backups: the terminal's phonebooks kept by downloads and before uploads, the last kept first,
// one a line: path, local date and time, kind (download, before-upload), number of entries and, when it is
// there, the path of the terminal's image kept beside it, separated by TABs. Exit status (Cli.h): 0, also when
// there is none (a note on err says so).
int RunBackupsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
