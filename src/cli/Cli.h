#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// The command-line companion phonebook-cli: for users who script backups and conversions, and for tests.
// It links the data library (and the link library for the terminal's commands); Qt only for its print command
// (the print library's painting, on the offscreen platform) and the import from an address book server
// (AddressBookImport). Runs on the calling thread.

// Exit statuses of every subcommand.
inline constexpr int kCliOk = 0;
inline constexpr int kCliFailed = 1; // refused input, or a file that could not be read or written
inline constexpr int kCliUsage = 2;  // wrong command or arguments
// diff: the phonebooks differ; duplicates: there are groups. These two exit as diff(1) does: 0 the same (no
// group), 1 different (groups), 2 trouble (a file that cannot be read, wrong arguments, a stop).
inline constexpr int kCliDifferent = 3;

// One subcommand: a row of the table in Cli.cpp.
struct CliCommand {
    const char* name;
    const char* arguments; // as shown in the usage text, e.g. "IN OUT"
    const char* summary;
    std::size_t minArguments;
    std::size_t maxArguments;
    // Runs with the arguments after the subcommand's name, whose count is already checked. Returns an exit
    // status; kCliUsage makes RunCli print the subcommand's usage line.
    int (*run)(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
    bool exitsAsDiff = false; // the exit status as diff's (kCliDifferent)
};

// The whole program: argv[1] names the subcommand. Results go to out, messages to err.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err);
