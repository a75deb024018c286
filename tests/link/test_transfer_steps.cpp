// The transfer steps against a scripted channel in virtual time: exact bytes, codes and pauses, and the
// simulated terminal played in-process for whole downloads and uploads.

#include "HoldingClock.h"
#include "ScriptedTransport.h"
#include "link/CTransferLink.h"
#include "link/LinkFrame.h"
#include "link/LinkResult.h"
#include "platform/Event.h"
#include "support/ProcessState.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

using Step = ScriptedTransport::Step;

Bytes Framed(std::string_view text) {
    return LinkFrame::Build(false, B(text));
}

Bytes Answer(std::string_view text) {
    return TerminalProtocol::AnswerFrame(std::string(text));
}

Bytes DataFrame(bool more, const Bytes& payload, bool corrupt = false) {
    return TerminalProtocol::Frame(more, payload, corrupt);
}

const Bytes kEndFrame(LinkFrame::kEndFrame.begin(), LinkFrame::kEndFrame.end());

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

DeviceImage RandomImage(unsigned seed) {
    DeviceImage image{};
    std::mt19937 gen(seed);
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(gen()); // plenty of 0x7D and 0x7E to escape
    }
    return image;
}

void WriteImageFile(const std::string& path, const DeviceImage& image) {
    WriteFileBytes(path, std::string(image.begin(), image.end()));
}

class TransferSteps : public ::testing::Test {
protected:
    TransferSteps() {
        link = std::make_unique<CTransferLink>(std::make_unique<LentTransport>(scripted));
        link->SetReportCallback([this](int code, int value) {
            std::lock_guard lock(reportsLock);
            reports.emplace_back(code, value);
        });
    }

    // The simulated terminal with the image in a file of its own, played in-process.
    TerminalProtocol& Terminal(TermSimOptions options, const DeviceImage* image = nullptr) {
        options.imagePath = dir.file("pdata.bin");
        if (image) {
            WriteImageFile(options.imagePath, *image);
        }
        std::string error;
        terminal = std::make_unique<TerminalProtocol>(options, error);
        EXPECT_EQ(error, "");
        transport->PlayTerminal(*terminal);
        return *terminal;
    }

    // Brings a terminal to the point where a transfer starts, as the preparation does.
    void PrepareTerminal() {
        ASSERT_EQ(link->Prepare(), 0);
        transport->writes.clear();
        transport->writeTimes.clear();
    }

    std::vector<int> ProgressValues() {
        std::vector<int> values;
        for (auto [code, value] : reports) {
            if (code == CTransferLink::kProgress) {
                values.push_back(value);
            }
        }
        return values;
    }

    HoldingClock clock;
    ScopedClock scopedClock{clock};
    TempDir dir;
    ScriptedTransport scripted{clock};
    ScriptedTransport* transport = &scripted;
    std::unique_ptr<TerminalProtocol> terminal;
    std::mutex reportsLock;
    std::vector<std::pair<int, int>> reports;
    std::unique_ptr<CTransferLink> link; // last: its worker reports into the members above
};

TEST_F(TransferSteps, NoTerminalFoundEndsThePreparationWithoutOpening) {
    struct {
        int find;
        std::string name;
    } cases[] = {{10, ""}, {11, ""}, {9, ""}};
    for (const auto& c : cases) {
        transport->findResult = c.find;
        transport->foundName = c.name;
        EXPECT_EQ(link->Prepare(), LinkResult::PortNotFound) << c.find;
    }
    EXPECT_EQ(transport->openCalls, 0);
}

TEST_F(TransferSteps, APortPathReplacesTheSearch) {
    transport->findResult = 10;
    link->SetPortOverride("/dev/pts/7");
    transport->openResult = 1;
    EXPECT_EQ(link->Prepare(), LinkResult::PortOpenFailed);
    EXPECT_EQ(transport->openedName, "/dev/pts/7");
}

TEST_F(TransferSteps, AnyOpeningFailureIsAPortOpenFailure) {
    for (int code : {1, 32770}) {
        transport->openResult = code;
        EXPECT_EQ(link->Prepare(), LinkResult::PortOpenFailed) << code;
    }
}

TEST_F(TransferSteps, PreparationSendsTheCommandsWithTheirPauses) {
    Terminal({});
    std::vector<std::int64_t> hookTimes;
    link->SetPreparingHooks([&] { hookTimes.push_back(clock.NowMs()); }, [&] { hookTimes.push_back(clock.NowMs()); });
    const auto start = clock.NowMs();
    ASSERT_EQ(link->Prepare(), 0);
    std::vector<Bytes> expected = {B("AT\r"), B("AT*S\r"), Framed("FT_START\r\n"), Framed("DEL<**ack**>\r\n")};
    EXPECT_EQ(transport->writes, expected);
    // AT after two seconds; AT*S and FT_START as soon as each answer is there; DEL a second after FT_START.
    EXPECT_EQ(transport->writeTimes,
              (std::vector<std::int64_t>{start + 2000, start + 2000, start + 2000, start + 3000}));
    ASSERT_EQ(hookTimes.size(), 2u);
    EXPECT_EQ(hookTimes[0] - start, 1000); // the preparing notice after the first second
    EXPECT_EQ(hookTimes[1] - start, 2000); // closed when the terminal has answered
    EXPECT_EQ(clock.NowMs() - start, 3000);
}

TEST_F(TransferSteps, WakeUpGathersAnAnswerSplitOverChunks) {
    transport->reads = {{B("\r\n")}, {B("O")}, {B("K\r\n")}, {B("ERROR\r\n")}};
    EXPECT_EQ(link->Prepare(), LinkResult::PhonebookLocked);
}

TEST_F(TransferSteps, WakeUpWaitsUpToSixtySeconds) {
    // Answered after 20 seconds: still woken.
    transport->reads = {{B("OK\r\n"), 0, clock.NowMs() + 22000}, {B("ERROR\r\n")}};
    EXPECT_EQ(link->Prepare(), LinkResult::PhonebookLocked);

    // Never answered: 5 after a little over 60 seconds, and the notice is closed.
    bool closed = false;
    link->SetPreparingHooks({}, [&] { closed = true; });
    transport->reads.clear();
    transport->writes.clear();
    const auto start = clock.NowMs();
    EXPECT_EQ(link->Prepare(), LinkResult::NoAnswer);
    EXPECT_TRUE(closed);
    EXPECT_GE(clock.NowMs() - start, 2000 + 60000);
    EXPECT_LT(clock.NowMs() - start, 2000 + 60000 + 3100 + 1000);
    EXPECT_EQ(transport->writes, std::vector<Bytes>{B("AT\r")});
}

TEST_F(TransferSteps, WakeUpEndsAtOnceWhenTheCableIsPulled) {
    transport->lineLost = true;
    const auto start = clock.NowMs();
    EXPECT_EQ(link->Prepare(), LinkResult::NoAnswer);
    EXPECT_EQ(clock.NowMs() - start, 2000) << "only the two pauses before the wake-up";
}

TEST_F(TransferSteps, ACancelEndsThePreparationAtOnceAndNothingIsErased) {
    // The command line's Ctrl+C comes at any moment of the preparation, from another thread; here it comes
    // as the program reaches a step. Whatever is running then ends at once, and "DEL" never goes out.
    struct {
        const char* what;
        bool atNotice;       // as the preparing notice shows, in the pause before the wake-up
        std::string atWrite; // as this command has gone out
        std::int64_t elapsed;
        std::vector<Bytes> writes;
    } cases[] = {
        {"before the wake-up", true, "", 1000, {}},
        {"during the wake-up", false, "AT", 2000, {B("AT\r")}},
        {"before DEL", false, "FT_START", 2000, {B("AT\r"), B("AT*S\r"), Framed("FT_START\r\n")}},
    };
    for (const auto& c : cases) {
        transport->writes.clear();
        transport->reads.clear();
        Terminal(c.atWrite == "AT" ? TermSimOptions{.wakeNever = true} : TermSimOptions{});
        link->SetPreparingHooks(c.atNotice ? std::function<void()>([this] { link->Cancel(); }) : nullptr, {});
        transport->onWrite = [&](const Bytes&) {
            if (!c.atWrite.empty() && terminal->Session().back() == c.atWrite) {
                link->Cancel();
            }
        };
        const auto start = clock.NowMs();
        EXPECT_EQ(link->StartTransfer(CTransferLink::kUpload, [](DeviceImage&) { return 0; }), LinkResult::Cancelled)
            << c.what;
        EXPECT_EQ(clock.NowMs() - start, c.elapsed) << c.what;
        EXPECT_FALSE(link->Busy()) << c.what;
        EXPECT_EQ(transport->writes, c.writes) << c.what;
        const auto stopped = clock.NowMs();
        link->StopLink();
        EXPECT_EQ(clock.NowMs() - stopped, 500) << c.what << ": the port closes 500 ms after the EndFrame";
        EXPECT_EQ(transport->writes.back(), kEndFrame) << c.what;
        EXPECT_FALSE(transport->isOpen) << c.what;
        transport->onWrite = nullptr;
    }
}

TEST_F(TransferSteps, APortThatDidNotOpenAfterACancelIsACancel) {
    // The channel's pause before its second attempt ends on the cancel; the port then stays closed.
    transport->openResult = 1;
    link->Cancel();
    EXPECT_EQ(link->StartTransfer(CTransferLink::kDownload), LinkResult::Cancelled);
    link->StopLink();
    EXPECT_EQ(link->StartTransfer(CTransferLink::kDownload), LinkResult::PortOpenFailed) << "StopLink ends the cancel";
    link->StopLink();
}

TEST_F(TransferSteps, PhonebookRequestAnswers) {
    struct {
        std::vector<Step> answer;
        int expected;
    } cases[] = {
        {{{B("ERROR\r\n")}}, LinkResult::PhonebookLocked},
        {{{B("BUSY\r\n")}}, LinkResult::WrongAnswer},
        {{{{}, 4}}, LinkResult::WrongAnswer}, // a signal without data
        {{}, LinkResult::NoAnswer},
    };
    for (const auto& c : cases) {
        transport->reads = {{B("OK\r\n")}};
        transport->reads.insert(transport->reads.end(), c.answer.begin(), c.answer.end());
        EXPECT_EQ(link->Prepare(), c.expected);
    }
}

TEST_F(TransferSteps, FramedCommandsNeedOk) {
    struct {
        std::vector<Step> answers;
        int expected;
    } cases[] = {
        {{{Answer("OK\r\n")}, {Answer("OK\r\n")}}, 0},
        {{{Answer("ERROR\r\n")}}, LinkResult::WrongAnswer},
        {{{Answer("OK\r\n")}, {Answer("REJ\r\n")}}, LinkResult::WrongAnswer},
        {{{Answer("OK\r\n")}}, LinkResult::NoAnswer},
        {{}, LinkResult::NoAnswer},
    };
    for (const auto& c : cases) {
        transport->reads = {{B("OK\r\n")}, {B("OK\r\n")}};
        transport->reads.insert(transport->reads.end(), c.answers.begin(), c.answers.end());
        EXPECT_EQ(link->Prepare(), c.expected);
    }
}

TEST_F(TransferSteps, ReceiveDataFrameTestsLengthAndChecksum) {
    Bytes block(1024, 0x7E);
    Bytes good = DataFrame(true, block);
    Bytes trailing = Concat(good, {0x00});
    Bytes shortLength = good;
    shortLength[6] = 0x03; // says 0x0300 bytes
    Bytes truncated(good.begin(), good.end() - 1);
    struct {
        const char* what;
        Bytes chunk;
        bool answerExpected;
        int expected;
    } cases[] = {
        {"a good frame", good, false, 0},
        {"the answer frame and a good frame", Concat(Answer("OK\r\n"), good), true, 0},
        {"a wrong checksum", DataFrame(true, block, true), false, LinkResult::WrongAnswer},
        {"a stray byte after the closing flag, which is no part of the frame", trailing, false, 0},
        {"a length that does not match", shortLength, false, LinkResult::WrongAnswer},
        {"a frame never whole", truncated, false, LinkResult::NoAnswer},
        {"REJ as the answer", Answer("REJ\r\n"), true, LinkResult::RequestRefused},
        {"ERROR as the answer", Answer("ERROR\r\n"), true, LinkResult::RequestRefused},
        // Where a data frame was expected: only a whole block with more to follow is data.
        {"REJ saying more follows", DataFrame(true, B("REJ\r\n")), false, LinkResult::RequestRefused},
        {"ERROR saying more follows", DataFrame(true, B("ERROR\r\n")), false, LinkResult::RequestRefused},
        {"REJ", Answer("REJ\r\n"), false, LinkResult::RequestRefused},
        {"a short block saying more follows", DataFrame(true, Bytes(1000, 5)), false, LinkResult::WrongAnswer},
        {"a long block saying more follows", DataFrame(true, Bytes(1025, 5)), false, LinkResult::WrongAnswer},
        {"OK saying more follows", DataFrame(true, B("OK\r\n")), false, LinkResult::WrongAnswer},
    };
    transport->isOpen = true;
    for (const auto& c : cases) {
        transport->reads = {{Concat(DataFrame(true, Bytes(1024, 1)), {})}, {c.chunk}};
        ASSERT_EQ(link->ReceiveDataFrame("ACK\r\n", false), 0);
        int r = link->ReceiveDataFrame("ACK\r\n", c.answerExpected);
        EXPECT_EQ(r, c.expected) << c.what;
        if (r == 0) {
            EXPECT_EQ(link->Image()[1024], 0x7E) << c.what;
        }
        // Where the next payload goes: after the good frames, or back at the start after a failed test.
        transport->reads = {{DataFrame(true, Bytes(1024, 2))}};
        ASSERT_EQ(link->ReceiveDataFrame("ACK\r\n", false), 0);
        int at = r == 0 ? 2048 : (r == LinkResult::RequestRefused || r == LinkResult::NoAnswer ? 1024 : 0);
        EXPECT_EQ(link->Image()[static_cast<std::size_t>(at)], 2) << c.what;
        link->Image().fill(0);
        transport->reads = {{DataFrame(false, Bytes(1024, 3))}};
        link->ReceiveDataFrame("ACK\r\n", false); // a last frame that does not end the image: back to 0
        EXPECT_EQ(transport->reads.size(), 0u);
    }
    // A channel that is not open and a silent terminal keep their codes.
    transport->reads = {{{}, 4}};
    EXPECT_EQ(link->ReceiveDataFrame("ACK\r\n", false), LinkResult::WrongAnswer);
    EXPECT_EQ(link->ReceiveDataFrame("ACK\r\n", false), LinkResult::NoAnswer);
}

TEST_F(TransferSteps, NothingIsWrittenPastTheImage) {
    transport->isOpen = true;
    for (int k = 0; k < 117; ++k) {
        transport->reads = {{DataFrame(true, Bytes(1024, 9))}};
        ASSERT_EQ(link->ReceiveDataFrame("ACK\r\n", false), 0) << k;
    }
    // 117 * 1024 = 119808: a block of 1024 would end 832 bytes past the image.
    transport->reads = {{DataFrame(true, Bytes(1024, 9))}};
    EXPECT_EQ(link->ReceiveDataFrame("ACK\r\n", false), LinkResult::ProtocolFault) << "more blocks than asked for";
    transport->reads = {{DataFrame(false, Bytes(192, 9))}};
    EXPECT_NE(link->ReceiveDataFrame("ACK\r\n", false), LinkResult::LastFrame); // the position went back to 0
}

TEST_F(TransferSteps, DownloadReceivesTheWholeImage) {
    DeviceImage image = RandomImage(1);
    // Data blocks that begin like answers are still data.
    const char* starts[] = {"OK\r\n", "REJ", "ERROR\r\n", "OK"};
    for (int k = 0; k < 4; ++k) {
        std::string_view s = starts[k];
        std::copy(s.begin(), s.end(), image.begin() + 1024 * (k + 1));
        image[1024 * (k + 1) + s.size()] = 0;
    }
    Terminal({}, &image);
    PrepareTerminal();
    const auto start = clock.NowMs();
    EXPECT_EQ(link->RunDownload(), 0);
    EXPECT_EQ(link->Image(), image);
    ASSERT_EQ(transport->writes.size(), 118u);
    EXPECT_EQ(transport->writes[0], Framed("GET_FILE<?pdata.bin>\r\n"));
    EXPECT_EQ(transport->writes[117], Framed("ACK\r\n")); // no ACK after the last frame
    EXPECT_EQ(clock.NowMs() - start, 117 * 10);
    // Pause for pause: the request at once, each ACK 10 ms after the one before.
    ASSERT_EQ(transport->writeTimes.size(), 118u);
    EXPECT_EQ(transport->writeTimes[0], start);
    for (std::size_t k = 1; k < 118; ++k) {
        EXPECT_EQ(transport->writeTimes[k] - transport->writeTimes[k - 1], 10) << k;
    }
    std::vector<int> progress = ProgressValues();
    ASSERT_EQ(progress.size(), 120u);
    EXPECT_EQ(progress[0], 0);
    EXPECT_EQ(progress[1], 1024);
    EXPECT_EQ(progress[118], 118 * 1024);
    EXPECT_EQ(progress[119], 120000);
}

TEST_F(TransferSteps, DownloadFailures) {
    struct {
        const char* what;
        TermSimOptions options;
        int expected;
    } cases[] = {
        {"a wrong checksum in frame 5", {.corruptFrame = 5}, LinkResult::WrongAnswer},
        {"a wrong checksum in frame 1", {.corruptFrame = 1}, LinkResult::NoAnswer},
        // A refusal is a refusal, not a terminal that did not answer.
        {"the request refused", {.refuseFrame = 1}, LinkResult::RequestRefused},
        {"frame 3 refused", {.refuseFrame = 3}, LinkResult::RequestRefused},
        {"silent after frame 3", {.stallAfterFrame = 3}, LinkResult::NoAnswer},
        {"silent after the request", {.stallAfterFrame = 1}, LinkResult::NoAnswer},
        {"the line gone after frame 3", {.vanishAfterFrame = 3}, LinkResult::NoAnswer},
        {"the line gone after frame 1", {.vanishAfterFrame = 1}, LinkResult::NoAnswer},
        {"frame 3 never whole", {.splitFrame = 3, .splitGapMs = 1000, .stallAfterFrame = 3}, LinkResult::NoAnswer},
        {"frame 3 late", {.lateFrame = 3}, LinkResult::NoAnswer},
        {"frame 3 only a little late", {.lateFrame = 3, .lateMs = 2900}, LinkResult::Success},
    };
    for (const auto& c : cases) {
        transport->reads.clear();
        transport->lineLost = false;
        Terminal(c.options);
        PrepareTerminal();
        EXPECT_EQ(link->RunDownload(), c.expected) << c.what;
        EXPECT_EQ(terminal->Violations(), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(TransferSteps, HoweverThePortSplitsOrJoinsTheAnswersTheTransfersSucceed) {
    // A real port hands over bytes as they come: an answer in several bursts, a long line before the OK, a
    // data frame split across a second, the same answer twice. None of it changes what moves.
    DeviceImage image = RandomImage(4);
    struct {
        const char* what;
        TermSimOptions options;
    } cases[] = {
        {"every answer in three bursts", {.bursts = 3}},
        {"every answer byte by byte, with the echo", {.bursts = 64, .burstGapMs = 1, .echo = true}},
        {"the echo, the line end and the OK in separate bursts", {.bursts = 3, .echo = true}},
        {"a long line before the OK", {.longLine = 300}},
        {"a very long line before the OK", {.longLine = 70000}},
        {"frame 1 in two bursts a second apart", {.splitFrame = 1, .splitGapMs = 1000}},
        {"frame 3 in two bursts a second apart", {.splitFrame = 3, .splitGapMs = 1000}},
        {"frame 117 in two bursts", {.splitFrame = 117}},
        {"frame 118 in two bursts", {.splitFrame = 118}},
        {"frame 3 only a little late", {.lateFrame = 3, .lateMs = 2900}},
    };
    for (const auto& c : cases) {
        transport->reads.clear();
        Terminal(c.options, &image);
        PrepareTerminal();
        link->Image().fill(0);
        EXPECT_EQ(link->RunDownload(), 0) << c.what;
        EXPECT_EQ(link->Image(), image) << c.what;
        link->StopLink();

        auto& term = Terminal(c.options);
        PrepareTerminal();
        link->Image() = image;
        EXPECT_EQ(link->RunUpload(), 0) << c.what;
        EXPECT_EQ(Bytes(term.Image().begin(), term.Image().end()), Bytes(image.begin(), image.end())) << c.what;
        link->StopLink();
        EXPECT_EQ(term.Violations(), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(TransferSteps, ARefusedLastFrameFailsTheUploadWhateverCameBeforeIt) {
    // The answer to frame 117 split or doubled must not be taken for the answer to frame 118.
    struct {
        const char* what;
        TermSimOptions options;
        int expected;
    } cases[] = {
        {"frame 118 refused", {.refuseFrame = 118}, LinkResult::FrameRefused},
        {"the answer to 117 in two bursts, 118 refused",
         {.refuseFrame = 118, .splitFrame = 117},
         LinkResult::FrameRefused},
        {"the answer to 117 in two bursts a second apart, 118 refused",
         {.refuseFrame = 118, .splitFrame = 117, .splitGapMs = 1000},
         LinkResult::FrameRefused},
        {"every answer in bursts, 118 refused", {.refuseFrame = 118, .bursts = 4}, LinkResult::FrameRefused},
        {"the answer to 118 late", {.lateFrame = 118}, LinkResult::NoAnswer},
    };
    for (const auto& c : cases) {
        transport->reads.clear();
        auto& term = Terminal(c.options);
        PrepareTerminal();
        EXPECT_EQ(link->RunUpload(), c.expected) << c.what;
        EXPECT_EQ(transport->writes.size(), 119u) << c.what << ": the announcement and every frame";
        EXPECT_EQ(term.Violations(), std::vector<std::string>{}) << c.what;
        link->StopLink();
    }
}

TEST_F(TransferSteps, AFrameNotWholeThreeSecondsAfterItsFirstByteIsNoAnswer) {
    transport->isOpen = true;
    const Bytes frame = DataFrame(true, Bytes(1024, 6));
    const Bytes head(frame.begin(), frame.begin() + 10);
    const Bytes tail(frame.begin() + 10, frame.end());
    struct {
        const char* what;
        std::int64_t firstByteAt; // after the request
        std::int64_t restAt;      // after the first byte
        int expected;
    } cases[] = {
        {"begun at once, whole after 2.9 s", 1, 2900, 0},
        {"begun after 2.9 s, whole 2.9 s later", 2900, 2900, 0},
        {"begun at once, not whole after 3 s", 1, 3100, LinkResult::NoAnswer},
        {"not begun within 3 s", 3100, 0, LinkResult::NoAnswer},
    };
    for (const auto& c : cases) {
        const auto now = clock.NowMs();
        transport->reads = {{head, 0, now + c.firstByteAt}, {tail, 0, now + c.firstByteAt + c.restAt}};
        EXPECT_EQ(link->ReceiveDataFrame("ACK\r\n", false), c.expected) << c.what;
        link->StopLink();
        transport->isOpen = true;
    }
}

TEST_F(TransferSteps, DownloadCancelledAtOnce) {
    Terminal({});
    PrepareTerminal();
    link->Cancel(); // before the file was asked for: it is not asked for
    EXPECT_EQ(link->RunDownload(), LinkResult::Cancelled);
    EXPECT_TRUE(transport->writes.empty());
    link->StopLink();

    Terminal({});
    PrepareTerminal();
    link->SetReportCallback([this](int code, int value) {
        if (code == CTransferLink::kProgress && value == 3 * 1024) {
            link->Cancel();
        }
    });
    EXPECT_EQ(link->RunDownload(), LinkResult::Cancelled);
    EXPECT_EQ(transport->writes.size(), 3u); // the request and two ACKs: frame 3 came, then the cancel
}

TEST_F(TransferSteps, ARefusalEndsTheDownloadWhateverItsMoreFollowsByteSays) {
    struct {
        const char* what;
        TermSimOptions options;
    } cases[] = {
        {"REJ", {.refuseFrame = 3}},
        {"REJ saying more follows", {.refuseFrame = 3, .refusalFlagged = true}},
    };
    for (const auto& c : cases) {
        transport->reads.clear();
        auto& term = Terminal(c.options);
        PrepareTerminal();
        link->Image().fill(0xEE);
        EXPECT_EQ(link->RunDownload(), LinkResult::RequestRefused) << c.what;
        // The request and the ACKs for frames 2 and 3: the refusal is not acknowledged as data.
        EXPECT_EQ(transport->writes.size(), 3u) << c.what;
        EXPECT_EQ(std::count(link->Image().begin() + 2048, link->Image().end(), 0), 120000 - 2048) << c.what;
        EXPECT_EQ(term.Violations(), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(TransferSteps, UploadSendsTheImageInFrames) {
    ScopedEnv tz("TZ", "UTC");
    clock.SetWallStart(1'700'000'000);
    auto& term = Terminal({});
    PrepareTerminal();
    DeviceImage image = RandomImage(2);
    link->Image() = image;
    const auto start = clock.NowMs();
    EXPECT_EQ(link->RunUpload(), 0);
    EXPECT_EQ(Bytes(term.Image().begin(), term.Image().end()), Bytes(image.begin(), image.end()));
    EXPECT_EQ(ReadFileBytes(dir.file("pdata.bin")), std::string(image.begin(), image.end()));
    ASSERT_EQ(transport->writes.size(), 119u);
    // 1'700'000'000 is 2023-11-14 22:13:20 UTC; the preparation and the first pause took four seconds.
    EXPECT_EQ(transport->writes[0], Framed("PUT_FILE<?pdata.bin,120000,20231114221324>\r\n"));
    for (int k = 1; k <= 118; ++k) {
        auto c = LinkFrame::Unescape(transport->writes[static_cast<std::size_t>(k)], 1);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->bytes.size(), (k < 118 ? 1024u : 192u) + 7) << k;
        EXPECT_EQ(c->bytes[3], k < 118 ? 1 : 0) << k;
    }
    // The line is watched for a moment after the last answer: nothing more may come.
    EXPECT_EQ(clock.NowMs() - start, 2000 + 118 * 20 + CTransferLink::kSettleMs);
    // Pause for pause: the announcement after a second, the first frame a second later, each next frame 20 ms
    // after the one before.
    ASSERT_EQ(transport->writeTimes.size(), 119u);
    EXPECT_EQ(transport->writeTimes[0] - start, 1000);
    EXPECT_EQ(transport->writeTimes[1] - start, 2000);
    for (std::size_t k = 2; k < 119; ++k) {
        EXPECT_EQ(transport->writeTimes[k] - transport->writeTimes[k - 1], 20) << k;
    }
    std::vector<int> progress = ProgressValues();
    ASSERT_EQ(progress.size(), 119u);
    EXPECT_EQ(progress[0], 0);
    EXPECT_EQ(progress[1], 1024); // trails the frames by one
    EXPECT_EQ(progress[117], 117 * 1024);
    EXPECT_EQ(progress[118], 120000);
}

TEST_F(TransferSteps, UploadAnswers) {
    struct {
        const char* what;
        std::vector<Step> answers; // to the PUT_FILE line and the frames
        int expected;
    } cases[] = {
        {"the announcement refused", {{Answer("REJ\r\n")}}, LinkResult::RequestRefused},
        {"the announcement answered with a wrong text", {{Answer("BUSY\r\n")}}, LinkResult::NoAnswer},
        {"the announcement unanswered", {}, LinkResult::NoAnswer},
        {"an answer that is no frame", {{Answer("OK\r\n")}, {B("OK\r\n")}}, LinkResult::NoAnswer},
        {"an empty answer frame", {{Answer("OK\r\n")}, {Answer("")}}, LinkResult::WrongAnswer},
        {"an answer frame with a wrong checksum",
         {{Answer("OK\r\n")}, {DataFrame(false, B("OK\r\n"), true)}},
         LinkResult::WrongAnswer},
        {"ERROR to the first frame", {{Answer("OK\r\n")}, {Answer("ERROR\r\n")}}, LinkResult::FrameRefused},
        {"no answer to the second frame", {{Answer("OK\r\n")}, {Answer("OK\r\n")}}, LinkResult::NoAnswer},
        {"the channel closed", {{Answer("OK\r\n")}, {{}, 4}}, LinkResult::NoAnswer},
    };
    transport->isOpen = true;
    for (const auto& c : cases) {
        transport->reads.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(link->RunUpload(), c.expected) << c.what;
    }
}

TEST_F(TransferSteps, UploadAgainstMisbehavingTerminals) {
    struct {
        const char* what;
        TermSimOptions options;
        int expected;
    } cases[] = {
        {"frame 4 refused", {.refuseFrame = 4}, LinkResult::FrameRefused},
        {"frame 4 refused, saying more follows", {.refuseFrame = 4, .refusalFlagged = true}, LinkResult::FrameRefused},
        {"frame 4 answered late", {.lateFrame = 4}, LinkResult::NoAnswer},
        // The first half is an answer too short to hold a refusal; from there each answer is one frame late.
        {"frame 4 answered in two bursts", {.splitFrame = 4}, LinkResult::Success},
        {"silent after frame 4", {.stallAfterFrame = 4}, LinkResult::NoAnswer},
        {"the line gone after frame 4", {.vanishAfterFrame = 4}, LinkResult::NoAnswer},
    };
    for (const auto& c : cases) {
        transport->reads.clear();
        transport->lineLost = false;
        Terminal(c.options);
        PrepareTerminal();
        EXPECT_EQ(link->RunUpload(), c.expected) << c.what;
        EXPECT_EQ(terminal->Violations(), std::vector<std::string>{}) << c.what;
    }
}

TEST_F(TransferSteps, UploadCancelled) {
    Terminal({});
    PrepareTerminal();
    link->Cancel(); // before the announcement: nothing is announced
    EXPECT_EQ(link->RunUpload(), LinkResult::Cancelled);
    EXPECT_TRUE(transport->writes.empty());
    link->StopLink();

    Terminal({});
    PrepareTerminal();
    link->SetReportCallback([this](int code, int value) {
        if (code == CTransferLink::kProgress && value == 2 * 1024) {
            link->Cancel();
        }
    });
    EXPECT_EQ(link->RunUpload(), LinkResult::Cancelled);
    EXPECT_EQ(transport->writes.size(), 4u); // the announcement and three frames
}

TEST_F(TransferSteps, WorkerRunsTheTransferAndStopLinkEndsTheConnection) {
    DeviceImage image = RandomImage(3);
    Terminal({}, &image);
    platform::Event ended(platform::Event::Mode::Manual);
    int endCode = -1;
    int endValue = -1;
    link->SetReportCallback([&](int code, int value) {
        if (code != CTransferLink::kProgress) {
            endCode = code;
            endValue = value;
            ended.Set();
        }
    });
    ASSERT_EQ(link->StartTransfer(CTransferLink::kDownload), 0);
    EXPECT_TRUE(link->Busy());
    ASSERT_TRUE(ended.Wait(-1));
    EXPECT_EQ(endCode, CTransferLink::kDownloadEnded);
    EXPECT_EQ(endValue, 0);
    link->StopLink();
    EXPECT_FALSE(link->Busy());
    EXPECT_EQ(link->Image(), image);
    EXPECT_EQ(transport->writes.back(), kEndFrame);
    EXPECT_EQ(transport->closeCalls, 1);
}

TEST_F(TransferSteps, AnImageTheStoreCouldNotFillIsNeverSent) {
    struct {
        const char* what;
        CTransferLink::FillImage fill;
    } cases[] = {
        {"a failure", [](DeviceImage&) { return 1; }},
        {"an exception", [](DeviceImage&) -> int { throw std::runtime_error("the store cannot be read"); }},
        {"no store at all", {}},
    };
    const int threads = ThreadCount();
    for (const auto& c : cases) {
        transport->writes.clear();
        transport->reads.clear();
        Terminal({});
        EXPECT_EQ(link->StartTransfer(CTransferLink::kUpload, c.fill), LinkResult::ImageNotFilled) << c.what;
        EXPECT_FALSE(link->Busy()) << c.what;
        EXPECT_EQ(ThreadCount(), threads) << c.what << ": no worker is left running";
        link->StopLink();
        std::vector<Bytes> expected = {B("AT\r"), B("AT*S\r"), Framed("FT_START\r\n"), Framed("DEL<**ack**>\r\n"),
                                       kEndFrame};
        EXPECT_EQ(transport->writes, expected) << c.what;
        EXPECT_TRUE(reports.empty()) << c.what;
    }
}

TEST_F(TransferSteps, AStartBeforeThePreviousTransferWasStoppedIsBusyAndTouchesNothing) {
    Terminal({});
    platform::Event atFrame3(platform::Event::Mode::Manual);
    platform::Event release(platform::Event::Mode::Manual);
    platform::Event ended(platform::Event::Mode::Manual);
    std::atomic<int> ends{0};
    std::atomic<int> endValue{-1};
    link->SetReportCallback([&](int code, int value) {
        if (code == CTransferLink::kProgress && value == 3 * 1024) {
            atFrame3.Set();
            release.Wait(-1);
        } else if (code != CTransferLink::kProgress) {
            endValue = value;
            ++ends;
            ended.Set();
        }
    });
    ASSERT_EQ(link->StartTransfer(CTransferLink::kDownload), 0);
    ASSERT_TRUE(atFrame3.Wait(-1));
    link->Cancel(); // the progress dialog closes at once; the worker has yet to report the end
    const auto writes = transport->writes;
    const DeviceImage image = link->Image();
    int filled = 0;
    EXPECT_EQ(link->StartTransfer(CTransferLink::kUpload,
                                  [&](DeviceImage&) {
                                      ++filled;
                                      return 0;
                                  }),
              LinkResult::Busy);
    EXPECT_EQ(transport->writes, writes);
    EXPECT_EQ(transport->openCalls, 1);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(link->Image(), image);
    EXPECT_TRUE(link->Busy());

    // The previous transfer goes on to its own end, still cancelled, and is stopped once.
    release.Set();
    ASSERT_TRUE(ended.Wait(-1));
    EXPECT_EQ(endValue, LinkResult::Cancelled);
    EXPECT_EQ(transport->closeCalls, 0);
    link->StopLink();
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(transport->closeCalls, 1);
    EXPECT_EQ(transport->writes.back(), kEndFrame);
    EXPECT_EQ(std::count(transport->writes.begin(), transport->writes.end(), kEndFrame), 1);
}

TEST_F(TransferSteps, StopLinkEndsTheWorkersPauseAtOnce) {
    struct {
        const char* what;
        int direction;
        std::vector<Bytes> sent; // by the worker before the stop
    } cases[] = {
        {"an upload, before its announcement", CTransferLink::kUpload, {}},
        {"a download, before an ACK", CTransferLink::kDownload, {Framed("GET_FILE<?pdata.bin>\r\n")}},
    };
    // From the end of the preparation, a pause ends only when the worker is stopped.
    transport->onWrite = [this](const Bytes&) {
        if (terminal->Session().back() == "DEL") {
            clock.Hold(true);
        }
    };
    int held = 0;
    for (const auto& c : cases) {
        clock.Hold(false);
        Terminal({});
        transport->writes.clear();
        std::atomic<int> endValue{-1};
        link->SetReportCallback([&](int code, int value) {
            if (code != CTransferLink::kProgress) {
                endValue = value;
            }
        });
        ASSERT_EQ(link->StartTransfer(c.direction, [](DeviceImage&) { return 0; }), 0) << c.what;
        ASSERT_TRUE(clock.AwaitHeld(++held)) << c.what << ": the worker never paused";
        const auto start = clock.NowMs();
        link->StopLink();
        EXPECT_EQ(clock.NowMs() - start, 500) << c.what << ": only the pause after the EndFrame";
        EXPECT_EQ(endValue, LinkResult::Cancelled) << c.what;
        std::vector<Bytes> expected = {B("AT\r"), B("AT*S\r"), Framed("FT_START\r\n"), Framed("DEL<**ack**>\r\n")};
        expected.insert(expected.end(), c.sent.begin(), c.sent.end());
        expected.push_back(kEndFrame);
        EXPECT_EQ(transport->writes, expected) << c.what;
    }
    EXPECT_EQ(clock.WaitsRunOut(), 0);
}

TEST_F(TransferSteps, AStopCalledFromAReportOnlyAsksTheWorkerToStop) {
    Terminal({});
    platform::Event ended(platform::Event::Mode::Manual);
    std::atomic<int> endValue{-1};
    link->SetReportCallback([&](int code, int value) {
        if (code == CTransferLink::kProgress && value == 2 * 1024) {
            link->StopLink(); // on the worker thread: it cannot wait for itself
        } else if (code != CTransferLink::kProgress) {
            endValue = value;
            ended.Set();
        }
    });
    ASSERT_EQ(link->StartTransfer(CTransferLink::kDownload), 0);
    ASSERT_TRUE(ended.Wait(-1));
    EXPECT_EQ(endValue, LinkResult::Cancelled);
    EXPECT_TRUE(link->Busy()) << "the owner has not stopped the link yet";
    EXPECT_TRUE(transport->isOpen);
    EXPECT_EQ(transport->writes.size(), 4u + 2u) << "the request and one ACK, then nothing";
    link->StopLink();
    EXPECT_FALSE(link->Busy());
    EXPECT_EQ(transport->writes.back(), kEndFrame);
    EXPECT_EQ(transport->closeCalls, 1);
}

TEST_F(TransferSteps, AReportCanDetachTheReportsItself) {
    Terminal({});
    std::atomic<int> count{0};
    platform::Event detached(platform::Event::Mode::Manual);
    link->SetReportCallback([&](int, int) {
        ++count;
        link->DetachReports(); // must not wait for itself
        detached.Set();
    });
    ASSERT_EQ(link->StartTransfer(CTransferLink::kDownload), 0);
    ASSERT_TRUE(detached.Wait(-1));
    link->StopLink();
    EXPECT_EQ(count, 1);
}

TEST_F(TransferSteps, StopLinkOnAPortThatNeverOpened) {
    transport->findResult = 10;
    EXPECT_EQ(link->StartTransfer(CTransferLink::kDownload), LinkResult::PortNotFound);
    link->StopLink();
    EXPECT_TRUE(transport->writes.empty()); // the EndFrame's write fails harmlessly
    EXPECT_EQ(transport->closeCalls, 1);
}

TEST_F(TransferSteps, DestroyedWhileATransferRunsLeavesNothingBehind) {
    Terminal({});
    // From the end of the preparation, the worker stays in its pause before the next ACK until it is stopped.
    transport->onWrite = [this](const Bytes&) {
        if (terminal->Session().back() == "DEL") {
            clock.Hold(true);
        }
    };
    const int threads = ThreadCount();
    std::atomic<bool> destroying{false};
    std::atomic<int> lateReports{0};
    platform::Event inTransfer(platform::Event::Mode::Manual);
    link->SetReportCallback([&](int code, int value) {
        if (destroying) {
            ++lateReports;
        } else if (code == CTransferLink::kProgress && value == 1024) {
            inTransfer.Set();
            while (!destroying) { // a report still running when the owner begins to destroy the link
                std::this_thread::yield();
            }
        }
    });
    ASSERT_EQ(link->StartTransfer(CTransferLink::kDownload), 0);
    ASSERT_TRUE(inTransfer.Wait(-1));
    destroying = true;
    link.reset();
    EXPECT_EQ(lateReports, 0) << "a report came while the link was being destroyed";
    EXPECT_EQ(ThreadCount(), threads) << "the worker was left running";
    EXPECT_EQ(transport->writes.back(), kEndFrame);
    EXPECT_EQ(transport->closeCalls, 1);
    EXPECT_FALSE(transport->isOpen);
    EXPECT_EQ(clock.WaitsRunOut(), 0);
}

// Frames carry no sequence number: a frame that comes twice, or an answer that comes twice, would pass for
// the answer to the next request and put the link one answer behind (a download storing a copy as the next
// block, an upload missing the refusal of its last frame). Each request gets exactly one answer: one more
// waiting when the next request is due, or after the last frame of an upload, ends the transfer.
TEST_F(TransferSteps, AnAnswerNoRequestAskedForEndsTheTransfer) {
    constexpr int kDown = CTransferLink::kDownload;
    constexpr int kUp = CTransferLink::kUpload;
    DeviceImage image = RandomImage(5);
    struct {
        const char* what;
        int direction;
        TermSimOptions options;
        int expected;
    } cases[] = {
        {"download frame 1 twice", kDown, {.doubleAnswer = 1}, LinkResult::ProtocolFault},
        {"download frame 3 twice", kDown, {.doubleAnswer = 3}, LinkResult::ProtocolFault},
        {"download frame 1 again 40 ms later", kDown, {.lateCopy = 1}, LinkResult::ProtocolFault},
        {"download frame 5 again 40 ms later", kDown, {.lateCopy = 5}, LinkResult::ProtocolFault},
        {"download frame 5 again at once", kDown, {.lateCopy = 5, .lateCopyMs = 1}, LinkResult::ProtocolFault},
        {"download frame 117 again 40 ms later", kDown, {.lateCopy = 117}, LinkResult::ProtocolFault},
        // After the last frame nothing more is asked for: the copy changes nothing.
        {"download frame 118 twice", kDown, {.doubleAnswer = 118}, LinkResult::Success},
        {"download frame 118 again 40 ms later", kDown, {.lateCopy = 118}, LinkResult::Success},
        {"the answer to upload frame 3 twice", kUp, {.doubleAnswer = 3}, LinkResult::ProtocolFault},
        {"the answer to upload frame 5 again 40 ms later", kUp, {.lateCopy = 5}, LinkResult::ProtocolFault},
        {"the answer to upload frame 118 twice", kUp, {.doubleAnswer = 118}, LinkResult::ProtocolFault},
        {"the answer to upload frame 118 again 40 ms later", kUp, {.lateCopy = 118}, LinkResult::ProtocolFault},
        // The copy of the answer to 117 passes for the answer to 118, whose refusal comes behind it.
        {"the answer to 117 again 40 ms later, 118 refused",
         kUp,
         {.refuseFrame = 118, .lateCopy = 117},
         LinkResult::ProtocolFault},
        {"the answer to 117 twice, 118 refused",
         kUp,
         {.refuseFrame = 118, .doubleAnswer = 117},
         LinkResult::ProtocolFault},
    };
    for (const auto& c : cases) {
        transport->reads.clear();
        auto& term = Terminal(c.options, &image);
        PrepareTerminal();
        link->Image() = c.direction == kUp ? image : DeviceImage{};
        const int r = c.direction == kDown ? link->RunDownload() : link->RunUpload();
        EXPECT_EQ(r, c.expected) << c.what;
        if (c.direction == kDown && r == LinkResult::Success) {
            EXPECT_EQ(link->Image(), image) << c.what;
        }
        EXPECT_EQ(term.Violations(), std::vector<std::string>{}) << c.what;
        link->StopLink();
    }
}

// A refusal is reported as one, wherever it comes: the request for the file, the announcement of an upload,
// a data frame, or a line of text where a frame was awaited. A refused announcement leaves the terminal's
// phonebook as it was; a refused data frame may not.
TEST_F(TransferSteps, ARefusalIsReportedAsARefusal) {
    struct {
        const char* what;
        int direction;
        TermSimOptions options;
        std::vector<Step> answers; // instead of the terminal's, when given
        int expected;
        bool begun;
    } cases[] = {
        {"GET_FILE refused", CTransferLink::kDownload, {.refuseFrame = 1}, {}, LinkResult::RequestRefused, false},
        {"GET_FILE answered with an ERROR line",
         CTransferLink::kDownload,
         {},
         {{B("ERROR\r\n")}},
         LinkResult::RequestRefused,
         false},
        {"an ACK answered with an ERROR line",
         CTransferLink::kDownload,
         {},
         {{Concat(Answer("OK\r\n"), DataFrame(true, Bytes(1024, 1)))}, {B("\r\nERROR\r\n")}},
         LinkResult::RequestRefused,
         false},
        {"a line merely mentioning an error is no refusal",
         CTransferLink::kDownload,
         {},
         {{B("NO ERROR HERE\r\n")}},
         LinkResult::NoAnswer,
         false},
        {"PUT_FILE refused",
         CTransferLink::kUpload,
         {.refuseCommand = "PUT_FILE"},
         {},
         LinkResult::RequestRefused,
         false},
        {"upload frame 3 refused", CTransferLink::kUpload, {.refuseFrame = 3}, {}, LinkResult::FrameRefused, true},
    };
    for (const auto& c : cases) {
        transport->reads.clear();
        Terminal(c.options);
        PrepareTerminal();
        if (!c.answers.empty()) {
            transport->peer = nullptr;
            transport->reads.assign(c.answers.begin(), c.answers.end());
        }
        const int r = c.direction == CTransferLink::kDownload ? link->RunDownload() : link->RunUpload();
        EXPECT_EQ(r, c.expected) << c.what;
        EXPECT_EQ(link->UploadBegun(), c.begun) << c.what;
        link->StopLink();
    }
}

// A line of flag bytes alone begins no frame: the wait for an answer ends at its time as for a silent
// terminal, however long the flags go on.
TEST_F(TransferSteps, AFloodOfFlagBytesIsNoAnswer) {
    for (int direction : {CTransferLink::kDownload, CTransferLink::kUpload}) {
        transport->reads.clear();
        Terminal({.floodAfterFrame = 3});
        const std::int64_t floodEnds = clock.NowMs() + 600000; // ten minutes of flags, then silence
        transport->flooding = [&] { return terminal->Flooding() && clock.NowMs() < floodEnds; };
        PrepareTerminal();
        std::int64_t requested = 0;
        transport->onWrite = [&](const Bytes&) { requested = clock.NowMs(); };
        const int r = direction == CTransferLink::kDownload ? link->RunDownload() : link->RunUpload();
        EXPECT_EQ(r, LinkResult::NoAnswer) << direction;
        EXPECT_LE(clock.NowMs() - requested, CTransferLink::kAnswerTimeoutMs + 20 + 1) << direction;
        link->StopLink();
        transport->onWrite = nullptr;
    }
}

// A cancel, or a stop, ends the wait for a frame at once while flag bytes keep coming, also once data moves:
// the transfer ends as cancelled.
TEST_F(TransferSteps, ACancelDuringAFloodOfFlagBytesEndsTheWaitAtOnce) {
    for (int direction : {CTransferLink::kDownload, CTransferLink::kUpload}) {
        transport->reads.clear();
        Terminal({.floodAfterFrame = 3});
        const std::int64_t floodEnds = clock.NowMs() + 600000;
        transport->flooding = [&] { return terminal->Flooding() && clock.NowMs() < floodEnds; };
        PrepareTerminal();
        std::int64_t floodBegan = 0;
        std::int64_t cancelledAt = 0;
        transport->onFlood = [&] {
            if (floodBegan == 0) {
                floodBegan = clock.NowMs();
            } else if (cancelledAt == 0 && clock.NowMs() - floodBegan >= 1000) {
                cancelledAt = clock.NowMs(); // as the user presses 中断 a second into the flood
                link->Cancel();
            }
        };
        const int r = direction == CTransferLink::kDownload ? link->RunDownload() : link->RunUpload();
        EXPECT_EQ(r, LinkResult::Cancelled) << direction;
        ASSERT_NE(cancelledAt, 0) << direction;
        EXPECT_LT(clock.NowMs() - cancelledAt, 500) << direction;
        EXPECT_EQ(link->UploadBegun(), direction == CTransferLink::kUpload) << direction;
        link->StopLink();
        transport->onFlood = nullptr;
    }

    // StopLink from the owner's thread while the worker waits in the flood.
    Terminal({.floodAfterFrame = 3});
    const std::int64_t floodEnds = clock.NowMs() + 600000;
    transport->flooding = [&] { return terminal->Flooding() && clock.NowMs() < floodEnds; };
    platform::Event flooding(platform::Event::Mode::Manual);
    std::int64_t stoppedAt = 0;
    transport->onFlood = [&] {
        if (stoppedAt == 0) {
            flooding.Set();
            transport->stopSignal->Wait(-1); // the flags go on until the owner gets round to the stop
            stoppedAt = clock.NowMs();
        }
    };
    std::atomic<std::int64_t> endedAt{0};
    std::atomic<int> endValue{-1};
    link->SetReportCallback([&](int code, int value) {
        if (code != CTransferLink::kProgress) {
            endedAt = clock.NowMs();
            endValue = value;
        }
    });
    ASSERT_EQ(link->StartTransfer(CTransferLink::kDownload), 0);
    ASSERT_TRUE(flooding.Wait(-1));
    link->StopLink();
    EXPECT_EQ(endValue, LinkResult::Cancelled);
    EXPECT_LT(endedAt - stoppedAt, 500) << "the wait went on after the stop";
    EXPECT_EQ(transport->writes.back(), kEndFrame);
}

TEST_F(TransferSteps, RestartTerminal) {
    MockClock& c = clock;
    struct {
        const char* what;
        int find;
        int open;
        std::vector<Step> answers;
        std::vector<Bytes> writes;
        int closes;
        bool restarted;
    } cases[] = {
        {"obeyed", 9, 0, {{B("OK\r\n")}, {B("!!restart\r\n")}}, {B("AT\r"), B("!!restart\r")}, 1, true},
        {"obeyed, the answer in pieces",
         9,
         0,
         {{B("OK\r\n")}, {B("!!res")}, {B("tart\r\n")}},
         {B("AT\r"), B("!!restart\r")},
         1,
         true},
        {"the restart unanswered", 9, 0, {{B("OK\r\n")}}, {B("AT\r"), B("!!restart\r")}, 1, false},
        {"the restart refused", 9, 0, {{B("OK\r\n")}, {B("ERROR\r\n")}}, {B("AT\r"), B("!!restart\r")}, 1, false},
        {"AT unanswered", 9, 0, {}, {B("AT\r")}, 1, false},
        {"not found", 10, 0, {}, {}, 0, false},
        {"settings refused", 9, 32770, {}, {}, 1, false},
    };
    for (const auto& k : cases) {
        ScriptedTransport channel(c);
        channel.findResult = k.find;
        channel.openResult = k.open;
        channel.reads.assign(k.answers.begin(), k.answers.end());
        EXPECT_EQ(CTransferLink::RestartTerminal(channel), k.restarted) << k.what;
        EXPECT_EQ(channel.writes, k.writes) << k.what;
        EXPECT_EQ(channel.closeCalls, k.closes) << k.what;
    }
}

} // namespace
