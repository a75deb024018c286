#pragma once

#include <ostream>
#include <string>
#include <vector>

// phonebook-cli download [--port PATH] [--all-records] OUT: the terminal's phonebook into the phonebook file OUT,
// and kept as a backup (PhonebookBackups). Records after the end of the terminal's list are told of on err,
// and with --all-records read too, numbered on after the list.
// phonebook-cli upload [--port PATH] [--no-backup] [--dry-run] IN: the terminal's phonebook downloaded and kept as
// a backup first (unless --no-backup) and what the upload changes told (--dry-run ends there), then the phonebook
// file IN to the terminal (or IN ending in ".bin": a terminal image, a backup's for one, sent exactly as it is),
// which then restarts; a restart that does not answer is told on err (the upload stands, exit status 0).
// args are the words after the subcommand's name. Progress and messages go to err. Exit status (Cli.h): 0
// success, 1 failure or a stop (Ctrl+C, SIGTERM or SIGHUP cancel the transfer at once and close the port;
// StopSignals), 2 a usage error. Run on the main thread; store errors arrive as exceptions, which RunCli
// reports.
int RunDownloadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunUploadCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
