#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// phonebook-cli merge BOOK IN OUT [--on-clash overwrite|add|skip]: the comma-separated file IN merged into
// the phonebook BOOK as the program's CSV import merges it, the result saved as OUT. Without --on-clash the
// first line whose memory number is taken ends the command. Lines the import would pass over are named on
// err. Exit status (Cli.h): 0 merged and OUT written; 1 a clash without --on-clash, the 1000-entry limit, or
// a file that could not be read or written (OUT is then not written); 2 a usage error.
int RunMergeCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
