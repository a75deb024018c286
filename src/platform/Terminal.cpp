/*
 * Reads one line from a terminal with its echo off. ReadSecretFromTerminal opens the controlling
 * terminal and hands its descriptor to ReadSecret. EchoOff restores the saved settings when its
 * scope ends, which is before the closing line end is written.
 */
#include "platform/Terminal.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// Loops because write may take only part of the text; an interrupted write is retried, and an
// error or a zero-byte write gives false.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Puts the terminal's settings back on every path out.
class EchoOff {
public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (tcgetattr(fd_, &saved_) == 0) {
            termios quiet = saved_;
            // Only the echo flags are cleared; canonical mode stays on, so the terminal still
            // hands over edited lines.
            quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
            quiet.c_lflag |= ICANON;
            // TCSAFLUSH also drops input typed before the prompt, so it cannot end up in the
            // secret.
            ok_ = tcsetattr(fd_, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (ok_) {
            tcsetattr(fd_, TCSAFLUSH, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
    bool Ok() const { return ok_; }

private:
    int fd_;
    termios saved_{};
    bool ok_ = false;
};

} // namespace

SecretStatus ReadSecret(int fd, const std::string& prompt, std::string& secret, std::string& error,
                        const std::function<bool()>& stopped) {
    secret.clear();
    if (!isatty(fd)) {
        return SecretStatus::NoTerminal;
    }
    SecretStatus status = SecretStatus::Read;
    {
        const EchoOff echoOff(fd);
        if (!echoOff.Ok()) {
            error = "cannot turn the terminal's echo off: " + std::string(std::strerror(errno));
            return SecretStatus::Failed;
        }
        WriteAll(fd, prompt);
        for (;;) {
            char c = 0;
            const ssize_t n = read(fd, &c, 1);
            // A signal interrupted the read; the stopped callback, when given, decides between
            // giving up and waiting again.
            if (n < 0 && errno == EINTR) {
                if (stopped && stopped()) {
                    status = SecretStatus::Stopped;
                    break;
                }
                continue;
            }
            if (n < 0) {
                error = std::strerror(errno);
                status = SecretStatus::Failed;
                break;
            }
            if (n == 0 || c == '\n') {
                break;
            }
            secret += c;
        }
    }
    // The echo was off, so the line end the user typed was not shown.
    WriteAll(fd, "\n");
    if (status != SecretStatus::Read) {
        // Overwrites the partial secret before clearing it, so its bytes are not left in the
        // string's buffer after a failure or a stop.
        secret.assign(secret.size(), '\0');
        secret.clear();
    } else if (!secret.empty() && secret.back() == '\r') {
        secret.pop_back();
    }
    return status;
}

SecretStatus ReadSecretFromTerminal(const std::string& prompt, std::string& secret, std::string& error,
                                    const std::function<bool()>& stopped) {
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return SecretStatus::NoTerminal;
    }
    const SecretStatus status = ReadSecret(fd, prompt, secret, error, stopped);
    close(fd);
    return status;
}

} // namespace platform
