#pragma once

#include <ostream>
#include <string>
#include <vector>

// phonebook-cli download [--port PATH] OUT: the terminal's phonebook into the phonebook file OUT, and kept as a
// backup (PhonebookBackups).
// phonebook-cli upload [--port PATH] [--no-backup] [--dry-run] IN: the terminal's phonebook downloaded and kept as
// a backup first (unless --no-backup) and what the upload changes told (--dry-run ends there), then the phonebook
// file IN to the terminal, which then restarts.
// args are the words after the subcommand's name. Progress and messages go to err. Exit status (Cli.h): 0
// success, 1 failure or a stop (Ctrl+C, SIGTERM or SIGHUP cancel after the current frame and close the port;
// StopSignals), 2 a usage error. Run on the main thread; store errors arrive as exceptions, which RunCli
// reports.
int RunDownloadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunUploadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
