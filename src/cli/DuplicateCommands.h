#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The subcommands on duplicates: duplicates (the groups of a phonebook file, as the program's 重複の検索 finds
// them) and dedupe (a phonebook file with its same-person groups merged as that dialog proposes). Each takes
// the arguments after its name and returns an exit status (Cli.h).

// Exit 0 without a group and 1 with groups (as diff does), or when the file cannot be read.
int RunDuplicates(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunDedupe(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
