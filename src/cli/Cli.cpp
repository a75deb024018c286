#include "cli/Cli.h"

#include "cli/FileCommands.h"
#include "cli/MergeCommand.h"
#include "cli/TransferCommands.h"

#include <exception>
#include <ostream>
#include <string_view>

namespace {

// The table of subcommands. A new subcommand is one row here and its function in a file of its own.
const CliCommand kCommands[] = {
    {"check", "FILE", "check a phonebook file as the program opens it; print its number of entries", 1, 1, RunCheck},
    {"convert", "IN OUT", "save the phonebook IN as OUT (comma or TAB by OUT's name)", 2, 2, RunConvert},
    {"to-image", "IN OUT", "make the terminal's 120000-byte phonebook image OUT from the phonebook IN", 2, 2,
     RunToImage},
    {"from-image", "IN OUT", "save the phonebook of the terminal's image IN as the phonebook file OUT", 2, 2,
     RunFromImage},
    {"merge", "BOOK IN OUT [--on-clash overwrite|add|skip]",
     "merge the CSV file IN into the phonebook BOOK as the import does; save the result as OUT", 3, 5, RunMergeCommand},
    {"download", "[--port PATH] OUT", "save the terminal's phonebook as the phonebook file OUT", 1, 3,
     RunDownloadCommand},
    {"upload", "[--port PATH] IN", "send the phonebook IN to the terminal, which then restarts", 1, 3,
     RunUploadCommand},
};

void PrintUsage(std::ostream& stream) {
    stream << "usage: phonebook-cli COMMAND ARGUMENTS\n\n";
    for (const CliCommand& command : kCommands) {
        std::string head = std::string(command.name) + " " + command.arguments;
        stream << "  " << head << std::string(head.size() < 28 ? 28 - head.size() : 1, ' ') << command.summary << "\n";
    }
    stream << "\nA phonebook file whose name ends in .csv is comma-separated; any other is TAB-separated.\n"
              "Exit status: 0 done, 1 refused or failed, 2 wrong command or arguments.\n";
}

int CommandUsage(const CliCommand& command, std::ostream& err) {
    err << "usage: phonebook-cli " << command.name << " " << command.arguments << "\n";
    return kCliUsage;
}

} // namespace

int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) {
        PrintUsage(err);
        return kCliUsage;
    }
    const std::string_view name = argv[1];
    if (name == "-h" || name == "--help" || name == "help") {
        PrintUsage(out);
        return kCliOk;
    }
    for (const CliCommand& command : kCommands) {
        if (name != command.name) {
            continue;
        }
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        if (arguments.size() < command.minArguments || arguments.size() > command.maxArguments) {
            return CommandUsage(command, err);
        }
        try {
            const int status = command.run(arguments, out, err);
            return status == kCliUsage ? CommandUsage(command, err) : status;
        } catch (const std::exception& error) {
            // Engine errors of the store and the like: the command failed, and says why.
            err << "phonebook-cli: " << error.what() << "\n";
            return kCliFailed;
        }
    }
    err << "phonebook-cli: unknown command '" << name << "'\n";
    PrintUsage(err);
    return kCliUsage;
}
