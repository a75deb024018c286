/*
 * Dispatches phonebook-cli. RunCli matches argv[1] against the kCommands table, answers --help and
 * --version itself, checks the argument count against the row's bounds, then runs the command
 * through RunCommand. RunCommand keeps stop signals handled for the whole run and turns a thrown
 * exception into failure. It turns kCliUsage into the command's usage line and a caught signal
 * into failure. Every path that writes results to out ends in CheckOutput, so a failed write
 * becomes exit 1. Commands marked exitsAsDiff have their status remapped last.
 */
#include "cli/Cli.h"

#include "cli/BackupsCommand.h"
#include "cli/ContactCommands.h"
#include "cli/DiffCommand.h"
#include "cli/DuplicateCommands.h"
#include "cli/FileCommands.h"
#include "cli/MergeCommand.h"
#include "cli/PrintCommand.h"
#include "cli/ReadingCommands.h"
#include "cli/StopSignals.h"
#include "cli/TransferCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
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
    {"reading", "TEXT...", "print the reading guessed for each name, one line each (empty: no guess)", 1, SIZE_MAX,
     RunReading},
    {"fill-readings", "IN OUT", "save the phonebook IN as OUT with its empty readings guessed from the names", 2, 2,
     RunFillReadings},
    {"duplicates", "BOOK",
     "print the entries of BOOK that are the same person or share a number, a block a group; exit 1 with any", 1, 1,
     RunDuplicates, true},
    {"dedupe", "BOOK OUT", "save BOOK as OUT with the entries of one person merged as the duplicates dialog proposes",
     2, 2, RunDedupe},
    {"import",
     "CONTACTS OUT [--into BOOK] | URL OUT [--into BOOK] [--user NAME] [--addressbook NAME] | URL --list "
     "[--user NAME]",
     "add the contacts of a vCard file, a CSV/TAB file with a header row or an address book on a CardDAV server "
     "to a new phonebook OUT, or to a copy of BOOK",
     2, 8, RunContactImport},
    {"export", "BOOK OUT [--vcard 3.0|2.1]",
     "write the phonebook BOOK as contacts: OUT.vcf as vCard (3.0 unless told), OUT.csv as a spreadsheet's CSV", 2, 4,
     RunContactExport},
    {"print", "BOOK OUT.pdf [--order number|reading] [--layout list|quick]",
     "print the phonebook BOOK into the PDF file OUT: a list of every field, or a quick-reference sheet", 2, 6,
     RunPrintCommand},
    {"diff", "OLD NEW", "list what changes on the terminal when the phonebook NEW replaces OLD", 2, 2, RunDiffCommand,
     true},
    {"download", "[--port PATH] [--all-records] OUT",
     "save the terminal's phonebook as the phonebook file OUT and as a backup", 1, 4, RunDownloadCommand},
    {"upload", "[--port PATH] [--no-backup] [--dry-run] IN",
     "back up the terminal's phonebook, tell what changes, then send the phonebook IN (or the image IN.bin as it "
     "is) to it; it then restarts",
     1, 5, RunUploadCommand},
    {"backups", "", "list the terminal's phonebooks kept by downloads and before uploads, newest first", 0, 0,
     RunBackupsCommand},
};

// Prints the synopsis, then one row per table entry. Each row has two spaces of indent and a
// name-and-arguments head padded to 28 characters, so the summaries line up at column 30.
void PrintUsage(std::ostream& stream) {
    stream << "usage: phonebook-cli COMMAND ARGUMENTS\n"
              "       phonebook-cli COMMAND --help\n"
              "       phonebook-cli --help | --version\n\n";
    for (const CliCommand& command : kCommands) {
        std::string head = std::string(command.name) + " " + command.arguments;
        // Example: "check FILE" is 10 characters and gets 18 spaces. A head of 28 or more
        // characters gets a single space, so its summary starts wherever the head ends.
        stream << "  " << head << std::string(head.size() < 28 ? 28 - head.size() : 1, ' ') << command.summary << "\n";
    }
    stream
        << "\nA phonebook file whose name ends in .csv is comma-separated; any other is TAB-separated; one in\n"
           "UTF-8 or UTF-16 is read as Shift-JIS, naming each character Shift-JIS cannot hold.\n"
           "import reads vCard 2.1/3.0/4.0 or a CSV/TAB file with a header row (UTF-8 or Shift-JIS) and names\n"
           "each warning on standard error as \"card N: ...\" or \"line N: ...\"; export writes OUT.vcf as\n"
           "vCard, OUT.csv as UTF-8 CSV with the header row for spreadsheets.\n"
           "import https://SERVER/... reads an address book of a CardDAV server (iCloud: https://contacts.icloud.com,\n"
           "Nextcloud: https://SERVER/remote.php/dav), never writing to it; --list prints the address books found.\n"
           "The password comes from PHONEBOOK_CARDDAV_PASSWORD or is asked on the terminal, never from the\n"
           "command line; plain http:// only to this computer.\n"
           "print lays the pages out as the program prints them (A4, number or reading order, under a heading\n"
           "for each kana row) and needs no display.\n"
           "download and upload keep the terminal's phonebook as a backup (the 50 kept last), its image\n"
           "beside it, in $XDG_DATA_HOME/brisolet-phonebook/backups (~/.local/share/brisolet-phonebook/backups).\n"
           "upload tells what changes (as diff does) before it sends; --dry-run stops there, sending nothing.\n"
           "diff compares the entries as the terminal sees them (memory numbers and order do not count): a\n"
           "line \"- NAME\", \"~ NAME: FIELD OLD -> NEW\" or \"+ NAME\" for each difference, then the counts; it\n"
           "exits 0 when the two are the same, 1 when they differ, 2 on trouble; duplicates exits 0 without\n"
           "groups, 1 with groups, 2 on trouble.\n"
           "Ctrl+C, SIGTERM, SIGHUP or SIGPIPE stop a command cleanly: a transfer is cancelled at once and the\n"
           "port closed, a restart of the terminal is let finish, a wait for an input file ends, and no output\n"
           "file is written.\n"
           "Exit status: 0 done; 1 refused, failed or stopped by a signal; 2 wrong command or arguments.\n"
           "The manual page phonebook-cli(1) tells more.\n";
}

// Returns kCliUsage so callers can return its result directly as the exit status. Only the one
// usage line goes to err, not the full help.
int CommandUsage(const CliCommand& command, std::ostream& err) {
    err << "usage: phonebook-cli " << command.name << " " << command.arguments << "\n";
    return kCliUsage;
}

// A result that did not reach standard output (a full disk, a closed pipe) is a failure like any other.
int CheckOutput(int status, std::ostream& out, std::ostream& err) {
    // errno is cleared so a value left from an earlier call is not given as the reason. If the
    // stream fails without setting errno, the message carries no reason.
    errno = 0;
    // Flushing makes buffered output be written now, so a full disk or closed pipe shows up as
    // failbit here instead of going unnoticed at exit.
    out.flush();
    // A failed write replaces whatever status the command returned, success included.
    if (out.fail()) {
        const int error = errno;
        err << "phonebook-cli: cannot write to standard output" << (error ? ": " : "")
            << (error ? std::strerror(error) : "") << "\n";
        return kCliFailed;
    }
    return status;
}

// diff's statuses as diff(1)'s: 0 the same, 1 different, 2 anything else.
int DiffExitStatus(int status) {
    // Example: kCliOk (0) stays 0 and kCliDifferent (3) becomes 1. kCliFailed (1) and kCliUsage
    // (2) both become 2, so a plain failure is never read as "different".
    return status == kCliOk ? 0 : status == kCliDifferent ? 1 : 2;
}

int RunCommand(const CliCommand& command, const std::vector<std::string>& arguments, std::ostream& out,
               std::ostream& err) {
    StopSignals signals; // for the whole command: its scratch directory goes before the handlers do
    int status = kCliFailed;
    // Only std::exception is caught; the status then becomes kCliFailed whatever the command had
    // done.
    try {
        status = command.run(arguments, out, err);
    } catch (const std::exception& error) {
        // Engine errors of the store and the like: the command failed, and says why.
        err << "phonebook-cli: " << error.what() << "\n";
        status = kCliFailed;
    }
    // The usage check comes before the signal check. A command that rejects its own arguments
    // therefore exits with its usage line even if a signal also arrived.
    if (status == kCliUsage) {
        return CommandUsage(command, err);
    }
    // A caught stop signal overrides the command's own status, success included, making the exit 1
    // with the signal named on err.
    if (int signal = StopSignals::Caught()) {
        err << "phonebook-cli: stopped by " << StopSignals::Name(signal) << "\n";
        return kCliFailed;
    }
    return status;
}

} // namespace

// With no subcommand or an unknown one, the full usage goes to err with exit 2. The --help and
// --version answers go to out and pass through CheckOutput.
int RunCli(int argc, char** argv, std::ostream& out, std::ostream& err) {
    if (argc < 2) {
        PrintUsage(err);
        return kCliUsage;
    }
    const std::string_view name = argv[1];
    // The bare words help and version are accepted too, but only as argv[1].
    if (name == "-h" || name == "--help" || name == "help") {
        PrintUsage(out);
        return CheckOutput(kCliOk, out, err);
    }
    if (name == "--version" || name == "version") {
        out << "phonebook-cli " << PB_VERSION_TEXT << "\n";
        return CheckOutput(kCliOk, out, err);
    }
    for (const CliCommand& command : kCommands) {
        if (name != command.name) {
            continue;
        }
        // Holds everything after the subcommand's name; the table's bounds count option words and
        // their values alike.
        const std::vector<std::string> arguments(argv + 2, argv + argc);
        // --help or -h anywhere wins over running the command, even where it would be an option's
        // value. For example, "import X --into --help" prints the usage instead of reading a file
        // named --help.
        if (std::any_of(arguments.begin(), arguments.end(),
                        [](const std::string& a) { return a == "--help" || a == "-h"; })) {
            out << "usage: phonebook-cli " << command.name << " " << command.arguments << "\n"
                << command.summary << "\n";
            return CheckOutput(kCliOk, out, err);
        }
        // Only the count is checked here. Each command still parses its own options and can return
        // kCliUsage itself, for example export with an unknown --vcard value.
        if (arguments.size() < command.minArguments || arguments.size() > command.maxArguments) {
            return CommandUsage(command, err);
        }
        // CheckOutput sees the status after RunCommand's usage and signal handling. The diff
        // mapping is applied last, so a failed write in diff or duplicates exits 2.
        const int status = CheckOutput(RunCommand(command, arguments, out, err), out, err);
        return command.exitsAsDiff ? DiffExitStatus(status) : status;
    }
    // Reached only when no table row has this name.
    err << "phonebook-cli: unknown command '" << name << "'\n";
    PrintUsage(err);
    return kCliUsage;
}
