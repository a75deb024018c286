#pragma once

#include "cli/Cli.h"

#include <sstream>
#include <string>
#include <vector>

// What one run of phonebook-cli's command line returned and printed.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// phonebook-cli run in this process with these arguments.
inline Result RunCommand(std::vector<std::string> arguments) {
    static char program[] = "phonebook-cli";
    std::vector<char*> argv{program};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli(static_cast<int>(argv.size() - 1), argv.data(), out, err);
    return {status, out.str(), err.str()};
}
