// A password typed on a terminal: read without echo, and the terminal put back as it was.
#include "platform/Terminal.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// What the terminal's side shows (the other side's writes and echoes) until it shows until, or for a moment.
std::string Shown(int master, const std::string& until = {}) {
    std::string shown;
    pollfd p{master, POLLIN, 0};
    while ((until.empty() || shown.find(until) == std::string::npos) && poll(&p, 1, until.empty() ? 100 : 5000) > 0) {
        char buffer[256];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    return shown;
}

TEST(Terminal, APasswordIsReadWithoutEchoAndTheEchoComesBack) {
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::string secret;
    std::string error;
    platform::SecretStatus status = platform::SecretStatus::Failed;
    std::thread reader([&] { status = platform::ReadSecret(slave, "Password: ", secret, error); });
    // The prompt shows; only then is the password typed, as a user types it after the prompt.
    std::string shown = Shown(master, "Password: ");
    EXPECT_NE(shown.find("Password: "), std::string::npos) << "no prompt";
    EXPECT_EQ(write(master, "s3cr\xC3\xA9t\n", 8), 8);
    reader.join();
    shown += Shown(master);
    EXPECT_EQ(status, platform::SecretStatus::Read) << error;
    EXPECT_EQ(secret, "s3cr\xC3\xA9t");
    EXPECT_EQ(shown.find("s3cr"), std::string::npos) << "echoed: " << shown;
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_TRUE(after.c_lflag & ECHO) << "the echo is on again";
    close(master);
    close(slave);
}

TEST(Terminal, WithoutATerminalNothingIsAsked) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::string secret = "x";
    std::string error;
    EXPECT_EQ(platform::ReadSecret(pipeFds[0], "Password: ", secret, error), platform::SecretStatus::NoTerminal);
    EXPECT_TRUE(secret.empty());
    close(pipeFds[0]);
    close(pipeFds[1]);
}

} // namespace
