// The simulated terminal's own rules: the order of the commands it insists on, the frames it accepts, what
// it records, its misbehaviours, and its command line.

#include "support/TempDir.h"
#include "termsim/TermSimArgs.h"
#include "termsim/TerminalProtocol.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;

Bytes Text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes Framed(std::string_view s) {
    return TerminalProtocol::Frame(false, Text(s));
}

Bytes Answer(std::string_view s) {
    return TerminalProtocol::AnswerFrame(std::string(s));
}

const Bytes kEndFrame = {0x7E, 0x0F, 0x03, 0x01, 0x00, 0xFF, 0x00, 0x7E};

// Everything the terminal answers to the input, as one byte string.
Bytes Feed(TerminalProtocol& t, const Bytes& in) {
    Bytes out;
    for (auto& r : t.Feed(in)) {
        out.insert(out.end(), r.bytes.begin(), r.bytes.end());
    }
    return out;
}

class Terminal : public ::testing::Test {
protected:
    TerminalProtocol& Make(TermSimOptions options = {}) {
        options.imagePath = dir.file("pdata.bin");
        std::string error;
        terminal = std::make_unique<TerminalProtocol>(options, error);
        EXPECT_EQ(error, "");
        return *terminal;
    }

    // Wakes the terminal and opens its file service, as the program's preparation does.
    void Prepare(TerminalProtocol& t) {
        ASSERT_EQ(Feed(t, Text("AT\r")), Text("OK\r\n"));
        ASSERT_EQ(Feed(t, Text("AT*S\r")), Text("OK\r\n"));
        ASSERT_EQ(Feed(t, Framed("FT_START\r\n")), Answer("OK\r\n"));
        ASSERT_EQ(Feed(t, Framed("DEL<**ack**>\r\n")), Answer("OK\r\n"));
    }

    // Announces an upload and sends the image in frames of the given sizes; the answer to the last one.
    Bytes Upload(TerminalProtocol& t, const std::vector<std::size_t>& sizes) {
        EXPECT_EQ(Feed(t, Framed("PUT_FILE<?pdata.bin,120000,20240101000000>\r\n")), Answer("OK\r\n"));
        Bytes answer;
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            answer = Feed(t, TerminalProtocol::Frame(i + 1 < sizes.size(), Bytes(sizes[i], 0x41)));
        }
        return answer;
    }

    TempDir dir;
    std::unique_ptr<TerminalProtocol> terminal;
};

TEST_F(Terminal, InsistsOnTheOrderOfTheCommands) {
    auto& t = Make();
    EXPECT_EQ(Feed(t, Text("AT*S\r")), Text("ERROR\r\n"));           // not woken yet
    EXPECT_EQ(Feed(t, Framed("FT_START\r\n")), Answer("ERROR\r\n")); // not granted yet
    EXPECT_EQ(Feed(t, Text("AT\r")), Text("OK\r\n"));
    EXPECT_EQ(Feed(t, Text("AT*S\r")), Text("OK\r\n"));
    EXPECT_EQ(Feed(t, Framed("DEL<**ack**>\r\n")), Answer("ERROR\r\n")); // before FT_START
    EXPECT_EQ(Feed(t, Framed("FT_START\r\n")), Answer("OK\r\n"));
    EXPECT_EQ(Feed(t, Framed("GET_FILE<?pdata.bin>\r\n")), Answer("ERROR\r\n"));         // before DEL
    EXPECT_EQ(Feed(t, Framed("PUT_FILE<?pdata.bin,120000,>\r\n")), Answer("ERROR\r\n")); // before DEL
    EXPECT_EQ(Feed(t, Framed("DEL<**ack**>\r\n")), Answer("OK\r\n"));
    EXPECT_EQ(Feed(t, Framed("ACK\r\n")), Answer("ERROR\r\n")); // no download runs
    EXPECT_EQ(Feed(t, Framed("PUT_FILE<?pdata.bin,1000,>\r\n")), Answer("REJ\r\n"));
    EXPECT_EQ(Feed(t, Text("HELLO\r")), Text("ERROR\r\n"));
    EXPECT_TRUE(Feed(t, kEndFrame).empty());
    EXPECT_EQ(Feed(t, Framed("FT_START\r\n")), Answer("ERROR\r\n")); // the session ended
    EXPECT_EQ(Feed(t, Text("!!restart\r")), Text("!!restart\r\n"));

    const Names session = {"AT*S", "FT_START", "AT",       "AT*S",     "DEL", "FT_START", "GET_FILE", "PUT_FILE",
                           "DEL",  "ACK",      "PUT_FILE", "HELLO\\r", "END", "FT_START", "!!restart"};
    EXPECT_EQ(t.Session(), session);
    const Names violations = {"AT*S before AT",
                              "FT_START before the phonebook was granted (AT*S)",
                              "DEL before FT_START",
                              "GET_FILE before DEL",
                              "PUT_FILE before DEL",
                              "ACK without a download running",
                              "FT_START before the phonebook was granted (AT*S)"};
    EXPECT_EQ(t.Violations(), violations);
}

TEST_F(Terminal, ChecksTheHeaderBytesAndTakesOnlyTheExactEndFrame) {
    auto& t = Make();
    Prepare(t);
    struct {
        const char* what;
        std::size_t at; // a header byte of the GET_FILE frame changed to value
        std::uint8_t value;
    } cases[] = {{"byte 1", 1, 0x0E}, {"byte 2", 2, 0x04}, {"byte 3", 3, 0xA1}, {"more-follows", 4, 0x01}};
    for (const auto& c : cases) {
        Bytes frame = Framed("GET_FILE<?pdata.bin>\r\n");
        frame[c.at] = c.value;
        EXPECT_EQ(Feed(t, frame), Answer("ERROR\r\n")) << c.what;
    }
    EXPECT_EQ(t.Violations().size(), 4u);

    // Byte for byte: the same contents escaped differently, or a frame of the same size, are no EndFrame.
    Bytes escaped = {0x7E, 0x0F, 0x03, 0x01, 0x00, 0x7D, 0xDF, 0x00, 0x7E};
    Bytes other = {0x7E, 0x0F, 0x03, 0x01, 0x00, 0xFE, 0x00, 0x7E};
    for (const Bytes& notEnd : {escaped, other}) {
        EXPECT_TRUE(Feed(t, notEnd).empty());
        EXPECT_EQ(Feed(t, Framed("GET_FILE<?pdata.bin>\r\n")).size() > 1000, true) << "the session goes on";
        EXPECT_EQ(t.Violations().back(), "a malformed EndFrame");
        Feed(t, kEndFrame);
        Prepare(t);
    }
    EXPECT_EQ(t.Session().back(), "DEL");
}

TEST_F(Terminal, UploadFramesCarryWholeBlocksButTheLast) {
    struct {
        const char* what;
        std::vector<std::size_t> sizes;
        bool stored;
    } cases[] = {
        {"117 blocks and 192 bytes", std::vector<std::size_t>(117, 1024), true},
        {"a short block with more to follow", {1024, 1000, 1024}, false},
        {"a last frame short of the file", std::vector<std::size_t>(117, 1024), false},
        {"a block past the end", std::vector<std::size_t>(118, 1024), false},
    };
    cases[0].sizes.push_back(192);
    cases[2].sizes.push_back(191);
    for (const auto& c : cases) {
        std::filesystem::remove(dir.file("pdata.bin")); // each case starts from an empty phonebook
        auto& t = Make();
        Prepare(t);
        Bytes answer = Upload(t, c.sizes);
        EXPECT_EQ(answer, Answer(c.stored ? "OK\r\n" : "ERROR\r\n")) << c.what;
        EXPECT_EQ(t.Violations().empty(), c.stored) << c.what;
        EXPECT_EQ(t.Image()[0], c.stored ? 0x41 : 0) << c.what;
    }
    EXPECT_EQ(terminal->Session()[5], "DATA");
}

TEST_F(Terminal, RefusesTheCommandItIsToldTo) {
    struct {
        std::string command;
        std::string line;
    } cases[] = {
        {"FT_START", "FT_START\r\n"}, {"DEL", "DEL<**ack**>\r\n"}, {"PUT_FILE", "PUT_FILE<?pdata.bin,120000,>\r\n"}};
    for (const auto& c : cases) {
        auto& t = Make({.refuseCommand = c.command});
        Feed(t, Text("AT\r"));
        Feed(t, Text("AT*S\r"));
        Bytes answer;
        for (const char* line : {"FT_START\r\n", "DEL<**ack**>\r\n", "PUT_FILE<?pdata.bin,120000,>\r\n"}) {
            answer = Feed(t, Framed(line));
            if (line == c.line) {
                break;
            }
        }
        EXPECT_EQ(answer, Answer("REJ\r\n")) << c.command;
        EXPECT_TRUE(t.Violations().empty()) << c.command;
    }
}

TEST_F(Terminal, ARefusalCanCarryTheMoreFollowsFlag) {
    auto& t = Make({.refuseFrame = 3, .refusalFlagged = true});
    Prepare(t);
    Feed(t, Framed("GET_FILE<?pdata.bin>\r\n"));
    Feed(t, Framed("ACK\r\n"));
    EXPECT_EQ(Feed(t, Framed("ACK\r\n")), TerminalProtocol::Frame(true, Text("REJ\r\n")));
    EXPECT_EQ(Feed(t, Framed("ACK\r\n")), TerminalProtocol::Frame(true, Text("ERROR\r\n")));
}

TEST_F(Terminal, AFrameCanComeLateOrInTwoBursts) {
    auto& t = Make({.splitFrame = 2, .lateFrame = 3, .lateMs = 5000});
    Prepare(t);
    ASSERT_EQ(t.Feed(Framed("GET_FILE<?pdata.bin>\r\n")).size(), 1u);
    auto split = t.Feed(Framed("ACK\r\n"));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].delayMs, 0);
    EXPECT_EQ(split[1].delayMs, TermSimOptions{}.splitGapMs);
    Bytes whole = split[0].bytes;
    whole.insert(whole.end(), split[1].bytes.begin(), split[1].bytes.end());
    EXPECT_EQ(whole, TerminalProtocol::Frame(true, Bytes(1024, 0)));
    auto late = t.Feed(Framed("ACK\r\n"));
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(late[0].delayMs, 5000);

    // In an upload, the answer to the frame.
    auto& u = Make({.splitFrame = 1});
    Prepare(u);
    Feed(u, Framed("PUT_FILE<?pdata.bin,120000,>\r\n"));
    auto answer = u.Feed(TerminalProtocol::Frame(true, Bytes(1024, 0)));
    ASSERT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer[0].bytes.size() + answer[1].bytes.size(), Answer("OK\r\n").size());
}

// A frame, or an answer, can come a second time a little after the first: the copy is the frame alone,
// without the answer that goes before the first data frame.
TEST_F(Terminal, AFrameOrAnAnswerCanComeAgain) {
    for (int k : {1, 2}) {
        auto& t = Make({.lateCopy = k, .lateCopyMs = 70});
        Prepare(t);
        auto first = t.Feed(Framed("GET_FILE<?pdata.bin>\r\n"));
        auto second = t.Feed(Framed("ACK\r\n"));
        auto& copied = k == 1 ? first : second;
        ASSERT_EQ(copied.size(), 2u) << k;
        EXPECT_EQ(copied[1].bytes, TerminalProtocol::Frame(true, Bytes(1024, 0))) << k;
        EXPECT_EQ(copied[1].delayMs, 70) << k;
        EXPECT_EQ((k == 1 ? second : first).size(), 1u) << k;
    }
    auto& u = Make({.lateCopy = 1});
    Prepare(u);
    Feed(u, Framed("PUT_FILE<?pdata.bin,120000,>\r\n"));
    auto answers = u.Feed(TerminalProtocol::Frame(true, Bytes(1024, 0)));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1].bytes, Answer("OK\r\n"));
    EXPECT_EQ(answers[1].delayMs, TermSimOptions{}.lateCopyMs);
}

// After frame k the terminal floods the line with flag bytes (whoever plays the line sends them) and answers
// nothing more until the next EndFrame.
TEST_F(Terminal, FloodsAfterAFrameUntilTheEndFrame) {
    auto& t = Make({.floodAfterFrame = 2});
    Prepare(t);
    Feed(t, Framed("GET_FILE<?pdata.bin>\r\n"));
    EXPECT_FALSE(t.Flooding());
    EXPECT_FALSE(Feed(t, Framed("ACK\r\n")).empty()) << "frame 2 itself still comes";
    EXPECT_TRUE(t.Flooding());
    EXPECT_TRUE(Feed(t, Framed("ACK\r\n")).empty());
    Feed(t, kEndFrame);
    EXPECT_FALSE(t.Flooding());
    EXPECT_EQ(Feed(t, Text("AT\r")), Text("OK\r\n"));
}

TEST_F(Terminal, TheRestartsWakeUpCanGoUnanswered) {
    auto& t = Make({.restartSilent = true});
    Prepare(t);
    std::vector<std::size_t> sizes(117, 1024);
    sizes.push_back(192);
    ASSERT_EQ(Upload(t, sizes), Answer("OK\r\n"));
    Feed(t, kEndFrame);
    EXPECT_TRUE(Feed(t, Text("AT\r")).empty());       // the restart's
    EXPECT_EQ(Feed(t, Text("AT\r")), Text("OK\r\n")); // the next transfer's
}

TEST_F(Terminal, RefusesAFileThatIsNotAnImage) {
    WriteFileBytes(dir.file("pdata.bin"), "too short");
    std::string error;
    TerminalProtocol t({.imagePath = dir.file("pdata.bin")}, error);
    EXPECT_NE(error, "");
}

TEST_F(Terminal, AWakeUpAnswerCanBeLate) {
    auto& t = Make({.wakeDelayMs = 1500});
    auto replies = t.Feed(Text("AT\r"));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].delayMs, 1500);
}

TEST(TermSimArgs, EveryOptionParsesAndIsInTheHelp) {
    struct {
        std::vector<std::string> args;
        bool (*check)(const TermSimOptions&);
    } cases[] = {
        {{"--device", "/dev/ttyUSB1"}, [](const TermSimOptions& o) { return o.device == "/dev/ttyUSB1"; }},
        {{"--wake-after", "1.5"}, [](const TermSimOptions& o) { return o.wakeDelayMs == 1500; }},
        {{"--wake-never"}, [](const TermSimOptions& o) { return o.wakeNever; }},
        {{"--locked"}, [](const TermSimOptions& o) { return o.locked; }},
        {{"--corrupt-frame", "5"}, [](const TermSimOptions& o) { return o.corruptFrame == 5; }},
        {{"--refuse-frame", "3"}, [](const TermSimOptions& o) { return o.refuseFrame == 3; }},
        {{"--refuse-command", "DEL"}, [](const TermSimOptions& o) { return o.refuseCommand == "DEL"; }},
        {{"--refusal-flagged"}, [](const TermSimOptions& o) { return o.refusalFlagged; }},
        {{"--split-frame", "2"}, [](const TermSimOptions& o) { return o.splitFrame == 2; }},
        {{"--late-frame", "4"}, [](const TermSimOptions& o) { return o.lateFrame == 4; }},
        {{"--late-by", "3500"}, [](const TermSimOptions& o) { return o.lateMs == 3500; }},
        {{"--stall-after", "6"}, [](const TermSimOptions& o) { return o.stallAfterFrame == 6; }},
        {{"--vanish-after", "7"}, [](const TermSimOptions& o) { return o.vanishAfterFrame == 7; }},
        {{"--late-copy", "5"}, [](const TermSimOptions& o) { return o.lateCopy == 5; }},
        {{"--late-copy-by", "120"}, [](const TermSimOptions& o) { return o.lateCopyMs == 120; }},
        {{"--flood-after", "8"}, [](const TermSimOptions& o) { return o.floodAfterFrame == 8; }},
        {{"--restart-silent"}, [](const TermSimOptions& o) { return o.restartSilent; }},
        {{"--throttle"}, [](const TermSimOptions& o) { return o.throttle; }},
        {{"--log"}, [](const TermSimOptions& o) { return o.log; }},
    };
    const std::string usage = TermSimUsage();
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("pdata.bin");
        TermSimOptions options;
        std::string error;
        EXPECT_EQ(ParseTermSimArgs(args, options, error), TermSimArgsResult::Run) << c.args[0] << ": " << error;
        EXPECT_TRUE(c.check(options)) << c.args[0];
        EXPECT_EQ(options.imagePath, "pdata.bin");
        EXPECT_NE(usage.find("  " + c.args[0] + " "), std::string::npos) << c.args[0] << " missing from --help";
    }
    TermSimOptions options;
    std::string error;
    EXPECT_EQ(ParseTermSimArgs({"--help"}, options, error), TermSimArgsResult::Help);
    EXPECT_NE(usage.find("--help"), std::string::npos);
}

TEST(TermSimArgs, RefusesWhatItCannotTake) {
    const std::vector<std::vector<std::string>> cases = {
        {},                                       // no image
        {"--refuse-command", "ACK", "pdata.bin"}, // not a command it can refuse
        {"--corrupt-frame", "0", "pdata.bin"},    // frames count from 1
        {"--wake-after", "soon", "pdata.bin"},    //
        {"--late-frame"},                         // no value
        {"--no-such-option", "pdata.bin"},        //
        {"pdata.bin", "second.bin"},              // one image
    };
    for (const auto& args : cases) {
        TermSimOptions options;
        std::string error;
        EXPECT_EQ(ParseTermSimArgs(args, options, error), TermSimArgsResult::Invalid) << testing::PrintToString(args);
        EXPECT_NE(error, "");
    }
}

} // namespace
