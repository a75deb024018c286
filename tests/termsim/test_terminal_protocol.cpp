// The simulated terminal's own rules: the order of the commands it insists on, and what it keeps.

#include "support/TempDir.h"
#include "termsim/TerminalProtocol.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes Framed(std::string_view s) {
    return TerminalProtocol::Frame(false, Text(s));
}

// Everything the terminal answers to the input, as one byte string.
Bytes Feed(TerminalProtocol& t, const Bytes& in) {
    Bytes out;
    for (auto& r : t.Feed(in)) {
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    return out;
}

TEST(TerminalProtocol, InsistsOnTheOrderOfTheCommands) {
    TempDir dir;
    std::string error;
    TerminalProtocol t({.imagePath = dir.file("pdata.bin")}, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(Feed(t, Framed("FT_START\r\n")), TerminalProtocol::AnswerFrame("ERROR\r\n")); // not granted yet
    EXPECT_EQ(Feed(t, Text("AT\r")), Text("OK\r\n"));
    EXPECT_EQ(Feed(t, Text("AT*S\r")), Text("OK\r\n"));
    EXPECT_EQ(Feed(t, Framed("GET_FILE<?pdata.bin>\r\n")), TerminalProtocol::AnswerFrame("ERROR\r\n"));
    EXPECT_EQ(Feed(t, Framed("FT_START\r\n")), TerminalProtocol::AnswerFrame("OK\r\n"));
    EXPECT_EQ(Feed(t, Framed("DEL<**ack**>\r\n")), TerminalProtocol::AnswerFrame("OK\r\n"));
    EXPECT_EQ(Feed(t, Framed("PUT_FILE<?pdata.bin,1000,>\r\n")), TerminalProtocol::AnswerFrame("REJ\r\n"));
    EXPECT_EQ(Feed(t, Text("HELLO\r")), Text("ERROR\r\n"));
    Bytes end = {0x7E, 0x0F, 0x03, 0x01, 0x00, 0xFF, 0x00, 0x7E};
    EXPECT_TRUE(Feed(t, end).empty());
    EXPECT_EQ(Feed(t, Framed("FT_START\r\n")), TerminalProtocol::AnswerFrame("ERROR\r\n")); // the session ended
    EXPECT_EQ(Feed(t, Text("!!restart\r")), Text("!!restart\r\n"));
}

TEST(TerminalProtocol, RefusesAFileThatIsNotAnImage) {
    TempDir dir;
    WriteFileBytes(dir.file("pdata.bin"), "too short");
    std::string error;
    TerminalProtocol t({.imagePath = dir.file("pdata.bin")}, error);
    EXPECT_NE(error, "");
}

TEST(TerminalProtocol, AWakeUpAnswerCanBeLate) {
    TempDir dir;
    std::string error;
    TerminalProtocol t({.imagePath = dir.file("pdata.bin"), .wakeDelayMs = 1500}, error);
    auto replies = t.Feed(Text("AT\r"));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].delayMs, 1500);
}

} // namespace
