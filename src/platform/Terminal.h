#pragma once

#include <functional>
#include <string>

// A secret typed on the terminal without echo (the address book server's password for phonebook-cli). No Qt;
// the calling thread.
namespace platform {

enum class SecretStatus {
    Read,       // a line was read (it may be empty)
    NoTerminal, // there is no terminal to ask on (a script, a service)
    Failed,     // reading failed; error says why
    Stopped,    // a signal cut the wait short and stopped said to stop
};

// Writes prompt to the controlling terminal (/dev/tty), turns its echo off, reads one line into secret (without
// its line end) and puts the terminal back as it was, whatever happens.
SecretStatus ReadSecretFromTerminal(const std::string& prompt, std::string& secret, std::string& error,
                                    const std::function<bool()>& stopped = {});

// The same on a terminal already open as fd.
SecretStatus ReadSecret(int fd, const std::string& prompt, std::string& secret, std::string& error,
                        const std::function<bool()>& stopped = {});

} // namespace platform
