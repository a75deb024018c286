// The real channel on a pseudo-terminal against the simulated terminal: whole downloads and uploads, and
// each misbehaviour of the terminal ending in its code with the port closed and no thread left behind.
// The link's pauses and time-outs run on a faster clock; the line keeps its own pace.

#include "link/CTransferLink.h"
#include "link/CUtiCtrl.h"
#include "link/LinkResult.h"
#include "platform/Event.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"
#include "termsim/TermSim.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

// Seeds a Mersenne Twister with the given seed and keeps the low eight bits of each draw, so the
// same seed always gives the same image and a failing case can be run again with the same bytes.
DeviceImage RandomImage(unsigned seed) {
    DeviceImage image{};
    std::mt19937 gen(seed);
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(gen());
    }
    return image;
}

// Holds the image's bytes in a string, the form WriteFileBytes takes and ReadFileBytes gives back,
// so the terminal's image file can be written and compared byte for byte.
std::string AsString(const DeviceImage& image) {
    return std::string(image.begin(), image.end());
}

using Names = std::vector<std::string>;

// Takes the first list by value and appends the second to that copy, so sessions can be chained as
// Join(Join(a, b), c) without touching the caller's lists.
Names Join(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What the terminal receives from a transfer that made the given number of requests (a download: the
// GET_FILE line and the ACKs; an upload: the data frames), closed with the EndFrame when ended.
Names Session(int direction, int requests, bool ended = true) {
    // The four commands every session opens with. For example, a download with 118 requests gives
    // these four, GET_FILE, 117 ACKs and END, which is 122 names; an upload with 118 gives
    // PUT_FILE, 118 DATA and END.
    Names s = {"AT", "AT*S", "FT_START", "DEL"};
    if (direction == CTransferLink::kDownload) {
        s.push_back("GET_FILE");
        s.insert(s.end(), static_cast<std::size_t>(requests - 1), "ACK");
    } else {
        s.push_back("PUT_FILE");
        s.insert(s.end(), static_cast<std::size_t>(requests), "DATA");
    }
    // A transfer whose cable was pulled never sends the EndFrame, so those cases pass ended as
    // false.
    if (ended) {
        s.push_back("END");
    }
    return s;
}

class EndToEnd : public ::testing::Test {
protected:
    // Records the process's threads and descriptors before a case. The looping tests call this
    // again for each case, so every ExpectLinkGone compares against the state at that case's
    // start.
    void SetUp() override {
        threads_ = ThreadCount();
        fds_ = DescriptorCount();
    }

    // Starts the terminal with the options; the image file holds image when given.
    void StartTerminal(TermSimOptions options, const DeviceImage* image = nullptr) {
        // The image file always lies in the temporary directory. It is written only when an image
        // is given, so an upload-only test leaves it for the terminal to fill.
        options.imagePath = dir.file("pdata.bin");
        if (image) {
            WriteFileBytes(options.imagePath, AsString(*image));
        }
        sim = std::make_unique<TermSim>(options);
        std::string error;
        // A failed start stops the test here, because every later step needs the simulator's
        // device path.
        ASSERT_TRUE(sim->Start(error)) << error;
    }

    // One transfer as the program runs it: start, wait for the end, stop the link. The LinkResult.
    int Transfer(int direction, const DeviceImage* upload = nullptr) {
        CTransferLink link;
        link.SetPortOverride(sim->DevicePath());
        platform::Event ended(platform::Event::Mode::Manual);
        int result = -1;
        int lastProgress = -1;
        // Progress reports carry a byte count; any other code is the end of the transfer, and its
        // value is the LinkResult. When cancelAt is nonzero, the cancel is issued from inside the
        // callback as soon as the progress value equals it.
        link.SetReportCallback([&](int code, int value) {
            if (code == CTransferLink::kProgress) {
                lastProgress = value;
                if (cancelAt > 0 && value == cancelAt) {
                    link.Cancel();
                }
            } else {
                result = value;
                ended.Set();
            }
        });
        // The supplier copies *upload into the image to send, so an upload must always pass an
        // image.
        int r = link.StartTransfer(direction, [&](DeviceImage& image) {
            image = *upload;
            return 0;
        });
        // A nonzero return means the transfer never started, for example PortOpenFailed. No report
        // will follow, so the code returned is the result and there is nothing to wait for.
        if (r == 0) {
            EXPECT_TRUE(ended.Wait(120000)) << "the transfer never ended";
            r = result;
            // A finished transfer must have reported 120000 last, the full image's byte count.
            if (r == 0) {
                EXPECT_EQ(lastProgress, 120000);
            }
        }
        // The link is stopped before the downloaded image is read, and that image is kept only for
        // a download that succeeded.
        link.StopLink();
        if (direction == CTransferLink::kDownload && r == 0) {
            downloaded = link.Image();
        }
        return r;
    }

    // The port is closed and free, and the link left no thread behind.
    void ExpectLinkGone() {
        // A running terminal simulator adds one thread. A vanished one has none left, so any other
        // difference is a thread the link left behind.
        EXPECT_EQ(ThreadCount(), threads_ + (sim && !sim->Vanished() ? 1 : 0));
        if (sim && !sim->Vanished()) {
            int exclusive = 1;
            // Reads the slave's exclusive flag; a link that opened the port must have cleared it
            // on closing.
            ioctl(sim->SlaveFd(), TIOCGEXCL, &exclusive);
            EXPECT_EQ(exclusive, 0) << "the tty was left exclusive";
            // A second opener must get the port at once, which proves it is neither held nor
            // locked.
            CUtiCtrl next;
            EXPECT_EQ(next.Open(sim->DevicePath()), 0);
            next.ClosePort();
        }
        if (sim) {
            // The simulator is stopped before its violations and the descriptor count are checked,
            // so its own descriptors are closed by then.
            sim->Stop();
            EXPECT_EQ(sim->Violations(), Names{}) << "the program broke the protocol";
        }
        EXPECT_EQ(DescriptorCount(), fds_);
    }

    // Runs the link's clock four times as fast as the line's, so 1500 ms of line time come to 6000
    // ms for the link. It is declared before scopedClock, so it is built before it is installed
    // and outlives the installation.
    ScaledClock fast{4};
    ScopedClock scopedClock{fast};
    TempDir dir;
    std::unique_ptr<TermSim> sim;
    DeviceImage downloaded{};
    // Zero means no cancel; a positive value cancels at that progress byte count.
    int cancelAt = 0;
    int threads_ = 0;
    int fds_ = 0;
};

TEST_F(EndToEnd, DownloadBringsTheTerminalsImage) {
    DeviceImage image = RandomImage(11);
    StartTerminal({}, &image);
    EXPECT_EQ(Transfer(CTransferLink::kDownload), 0);
    EXPECT_EQ(downloaded, image);
    ExpectLinkGone();
    // A full image takes 118 requests: the GET_FILE line plus 117 ACKs.
    EXPECT_EQ(sim->Session(), Session(CTransferLink::kDownload, 118));
}

TEST_F(EndToEnd, UploadThenRestartThenDownloadGivesTheSameBytes) {
    StartTerminal({});
    DeviceImage image = RandomImage(12);
    EXPECT_EQ(Transfer(CTransferLink::kUpload, &image), 0);
    CUtiCtrl restartChannel;
    // The restart uses its own channel, which must be closed again once the restart is done.
    CTransferLink::RestartTerminal(restartChannel, sim->DevicePath());
    EXPECT_FALSE(restartChannel.IsOpen());
    EXPECT_EQ(ReadFileBytes(dir.file("pdata.bin")), AsString(image));
    EXPECT_EQ(Transfer(CTransferLink::kDownload), 0);
    EXPECT_EQ(downloaded, image);
    ExpectLinkGone();
    EXPECT_EQ(sim->Session(), Join(Join(Session(CTransferLink::kUpload, 118), {"AT", "!!restart"}),
                                   Session(CTransferLink::kDownload, 118)));
}

TEST_F(EndToEnd, ARestartWhoseWakeUpIsNotAnsweredSendsNoRestart) {
    StartTerminal({.restartSilent = true});
    DeviceImage image = RandomImage(15);
    EXPECT_EQ(Transfer(CTransferLink::kUpload, &image), 0);
    CUtiCtrl restartChannel;
    CTransferLink::RestartTerminal(restartChannel, sim->DevicePath());
    EXPECT_FALSE(restartChannel.IsOpen());
    EXPECT_EQ(Transfer(CTransferLink::kDownload), 0) << "the port is free again";
    EXPECT_EQ(downloaded, image);
    ExpectLinkGone();
    // When the wake-up "AT" goes unanswered, "!!restart" is never sent, and the port is still free
    // for the download that follows.
    EXPECT_EQ(sim->Session(),
              Join(Join(Session(CTransferLink::kUpload, 118), {"AT"}), Session(CTransferLink::kDownload, 118)));
}

TEST_F(EndToEnd, MisbehavingTerminals) {
    constexpr int kDown = CTransferLink::kDownload;
    constexpr int kUp = CTransferLink::kUpload;
    DeviceImage image = RandomImage(13);
    struct {
        const char* what;
        TermSimOptions options;
        int direction;
        int expected;
        Names session;
    } cases[] = {
        {"phonebook locked", {.locked = true}, kDown, LinkResult::PhonebookLocked, {"AT", "AT*S", "END"}},
        {"FT_START refused",
         {.refuseCommand = "FT_START"},
         kDown,
         LinkResult::WrongAnswer,
         {"AT", "AT*S", "FT_START", "END"}},
        {"DEL refused",
         {.refuseCommand = "DEL"},
         kUp,
         LinkResult::WrongAnswer,
         {"AT", "AT*S", "FT_START", "DEL", "END"}},
        {"PUT_FILE refused", {.refuseCommand = "PUT_FILE"}, kUp, LinkResult::RequestRefused, Session(kUp, 0)},
        {"checksum of frame 5", {.corruptFrame = 5}, kDown, LinkResult::WrongAnswer, Session(kDown, 5)},
        {"request refused", {.refuseFrame = 1}, kDown, LinkResult::RequestRefused, Session(kDown, 1)},
        {"download frame 3 refused", {.refuseFrame = 3}, kDown, LinkResult::RequestRefused, Session(kDown, 3)},
        {"download frame 3 refused, saying more follows",
         {.refuseFrame = 3, .refusalFlagged = true},
         kDown,
         LinkResult::RequestRefused,
         Session(kDown, 3)},
        {"upload frame 3 refused", {.refuseFrame = 3}, kUp, LinkResult::FrameRefused, Session(kUp, 3)},
        // The answer to frame 117 split or doubled is never taken for the answer to frame 118.
        {"the answer to upload frame 117 in two bursts, frame 118 refused",
         {.refuseFrame = 118, .splitFrame = 117},
         kUp,
         LinkResult::FrameRefused,
         Session(kUp, 118)},
        // Each request has one answer: one more is no answer to the next request.
        {"the answer to upload frame 117 twice, frame 118 refused",
         {.refuseFrame = 118, .doubleAnswer = 117},
         kUp,
         LinkResult::ProtocolFault,
         Session(kUp, 117)},
        {"the answer to upload frame 117 again 40 ms later, frame 118 refused",
         {.refuseFrame = 118, .lateCopy = 117},
         kUp,
         LinkResult::ProtocolFault,
         Session(kUp, 118)},
        {"the answer to upload frame 118 again 40 ms later",
         {.lateCopy = 118},
         kUp,
         LinkResult::ProtocolFault,
         Session(kUp, 118)},
        {"download frame 3 twice", {.doubleAnswer = 3}, kDown, LinkResult::ProtocolFault, Session(kDown, 3)},
        {"download frame 5 again 40 ms later", {.lateCopy = 5}, kDown, LinkResult::ProtocolFault, Session(kDown, 6)},
        {"upload frame 3 refused, saying more follows",
         {.refuseFrame = 3, .refusalFlagged = true},
         kUp,
         LinkResult::FrameRefused,
         Session(kUp, 3)},
        // 1500 ms of the line's time are 6000 ms of the link's, past its 3000 ms wait.
        {"download frame 3 late", {.lateFrame = 3, .lateMs = 1500}, kDown, LinkResult::NoAnswer, Session(kDown, 3)},
        {"answer to upload frame 3 late", {.lateFrame = 3, .lateMs = 1500}, kUp, LinkResult::NoAnswer, Session(kUp, 3)},
        {"silent after frame 3", {.stallAfterFrame = 3}, kDown, LinkResult::NoAnswer, Session(kDown, 4)},
        {"silent after upload frame 2", {.stallAfterFrame = 2}, kUp, LinkResult::NoAnswer, Session(kUp, 3)},
        {"cable pulled after frame 3", {.vanishAfterFrame = 3}, kDown, LinkResult::NoAnswer, Session(kDown, 3, false)},
        {"cable pulled after upload frame 3",
         {.vanishAfterFrame = 3},
         kUp,
         LinkResult::NoAnswer,
         Session(kUp, 3, false)},
    };
    // Every case uses the same fixture, so SetUp is repeated to take fresh counts. StartTerminal
    // then replaces the simulator that the previous case's ExpectLinkGone already stopped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartTerminal(c.options, &image);
        // Each Session count is the number of requests the terminal saw before the fault ended the
        // transfer. For example, a corrupt frame 5 in a download gives GET_FILE plus four ACKs,
        // which is 5. A copy of frame 5 arriving 40 ms later is only noticed after the sixth
        // request.
        EXPECT_EQ(Transfer(c.direction, &image), c.expected);
        ExpectLinkGone();
        EXPECT_EQ(sim->Session(), c.session);
    }
}

TEST_F(EndToEnd, AnswersSplitOrJoinedOnTheLineChangeNothing) {
    DeviceImage image = RandomImage(16);
    struct {
        const char* what;
        TermSimOptions options;
        int direction;
    } cases[] = {
        {"download frame 3 in two bursts half a second apart",
         {.splitFrame = 3, .splitGapMs = 500},
         CTransferLink::kDownload},
        {"every answer in two bursts", {.bursts = 2, .burstGapMs = 25}, CTransferLink::kUpload},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartTerminal(c.options, &image);
        // Splits and bursts must not change the outcome: the transfer succeeds, and 118 requests
        // are made in each direction.
        EXPECT_EQ(Transfer(c.direction, &image), 0);
        if (c.direction == CTransferLink::kDownload) {
            EXPECT_EQ(downloaded, image);
        }
        ExpectLinkGone();
        EXPECT_EQ(sim->Session(), Session(c.direction, 118));
        // The terminal's image must still equal the sent one. That holds both after an upload and
        // after a download, which leaves it unchanged.
        EXPECT_EQ(sim->Image(), std::vector<std::uint8_t>(image.begin(), image.end()));
    }
}

TEST_F(EndToEnd, TheWakeUpFindsAnOkThatComesInPiecesOrAfterALongLine) {
    struct {
        const char* what;
        TermSimOptions options;
    } cases[] = {
        {"the echo, the line end and the OK in separate bursts", {.bursts = 3, .burstGapMs = 25, .echo = true}},
        {"a line longer than a read before the OK", {.longLine = 5000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StartTerminal(c.options);
        CTransferLink link;
        link.SetPortOverride(sim->DevicePath());
        // Prepare runs only the wake-up and the start of the transfer. The session therefore ends
        // with END straight after DEL, with no GET_FILE or PUT_FILE.
        EXPECT_EQ(link.Prepare(), 0);
        link.StopLink();
        ExpectLinkGone();
        EXPECT_EQ(sim->Session(), (Names{"AT", "AT*S", "FT_START", "DEL", "END"}));
    }
}

TEST_F(EndToEnd, CancelEndsTheTransferAtOnce) {
    DeviceImage image = RandomImage(14);
    StartTerminal({}, &image);
    // Upload progress is reported one frame later than download progress, so the same 3072 stops a
    // download after frame 3 and an upload after frame 4.
    cancelAt = 3 * 1024; // reported after download frame 3 and after upload frame 4
    EXPECT_EQ(Transfer(CTransferLink::kDownload), LinkResult::Cancelled);
    EXPECT_EQ(Transfer(CTransferLink::kUpload, &image), LinkResult::Cancelled);
    ExpectLinkGone();
    // Both transfers go to the same simulator, so its session holds the download followed by the
    // upload.
    EXPECT_EQ(sim->Session(), Join(Session(CTransferLink::kDownload, 3), Session(CTransferLink::kUpload, 4)));
}

// A line of flag bytes that never ends: a cancel or a stop ends the wait for the frame within half a second,
// also once data moves (measured on the real clock: the point is the wait the user sees).
TEST_F(EndToEnd, AStopDuringAFloodOfFlagBytesEndsWithinHalfASecond) {
    DeviceImage image = RandomImage(17);
    // Four runs, Cancel and StopLink each against a download and an upload, each on a fresh
    // simulator and fresh counts.
    for (const bool byStopLink : {false, true}) {
        for (const int direction : {CTransferLink::kDownload, CTransferLink::kUpload}) {
            SCOPED_TRACE(std::string(byStopLink ? "StopLink" : "Cancel") +
                         (direction == CTransferLink::kDownload ? ", download" : ", upload"));
            SetUp();
            StartTerminal({.floodAfterFrame = 3}, &image);
            CTransferLink link;
            link.SetPortOverride(sim->DevicePath());
            platform::Event flooded(platform::Event::Mode::Manual);
            platform::Event ended(platform::Event::Mode::Manual);
            std::atomic<int> result{-1};
            std::atomic<std::int64_t> endedAt{0};
            link.SetReportCallback([&](int code, int value) {
                if (code == CTransferLink::kProgress) {
                    // Download frame 3 came, or upload frame 3 was answered: the flags follow.
                    if (value == (direction == CTransferLink::kDownload ? 3 : 2) * 1024) {
                        flooded.Set();
                    }
                } else {
                    // The real end time is stored as a raw steady_clock count so an atomic can
                    // hold it, and is turned back into a duration for the check below.
                    endedAt = std::chrono::steady_clock::now().time_since_epoch().count();
                    result = value;
                    ended.Set();
                }
            });
            ASSERT_EQ(link.StartTransfer(direction,
                                         [&](DeviceImage& out) {
                                             out = image;
                                             return 0;
                                         }),
                      0);
            ASSERT_TRUE(flooded.Wait(60000)) << "ended with " << result;
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the flags have begun (100 ms after it)
            const auto stopped = std::chrono::steady_clock::now();
            if (byStopLink) {
                link.StopLink();
            } else {
                link.Cancel();
            }
            // A generous bound, so a link that never ends fails the test instead of hanging it.
            // The 500 ms check below is the real requirement.
            ASSERT_TRUE(ended.Wait(5000)) << "the wait did not end";
            EXPECT_EQ(result, LinkResult::Cancelled);
            EXPECT_LT(std::chrono::steady_clock::duration(endedAt.load()) - stopped.time_since_epoch(),
                      std::chrono::milliseconds(500));
            // Stops the link in the Cancel runs as well, before the thread and port checks.
            link.StopLink();
            ExpectLinkGone();
        }
    }
}

TEST_F(EndToEnd, WakeUpLateOrNever) {
    {
        // This inner clock replaces the fixture's clock until the end of the block. A wake delay
        // of 2000 ms on the line is then 20 seconds for the link, and Prepare must still succeed.
        ScaledClock faster(10);
        ScopedClock scoped(faster);
        StartTerminal({.wakeDelayMs = 2000}); // 20 seconds on the link's clock
        CTransferLink link;
        link.SetPortOverride(sim->DevicePath());
        EXPECT_EQ(link.Prepare(), 0);
        link.StopLink();
        ExpectLinkGone();
    }
    // At twenty times the speed, the at least 60000 ms the link waits before giving up take about
    // three seconds of real time.
    ScaledClock fastest(20); // nothing is answered: the time-outs can be short
    ScopedClock scoped(fastest);
    // Takes fresh counts, because the block above stopped and released its own simulator.
    SetUp();
    StartTerminal({.wakeNever = true});
    CTransferLink link;
    link.SetPortOverride(sim->DevicePath());
    auto start = platform::Clock::Get().NowMs();
    EXPECT_EQ(link.Prepare(), LinkResult::NoAnswer);
    EXPECT_GE(platform::Clock::Get().NowMs() - start, 60000);
    link.StopLink();
    ExpectLinkGone();
}

TEST_F(EndToEnd, APortThatCannotBeOpenedNamesItsPathAndTheSystemsError) {
    // What the user's report of a failed open is made of: the port, and why the system refused it.
    CTransferLink link;
    // A path that does not exist must fail with ENOENT, and the link must report that path.
    link.SetPortOverride(dir.file("no-such-tty"));
    EXPECT_EQ(link.StartTransfer(CTransferLink::kDownload), LinkResult::PortOpenFailed);
    EXPECT_EQ(link.PortPath(), dir.file("no-such-tty"));
    EXPECT_EQ(link.PortOpenError(), ENOENT);
    link.StopLink();

    StartTerminal({});
    int holder = open(sim->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // An exclusive flock on a second descriptor makes the link's open fail with EBUSY.
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0); // another program holds the port
    CTransferLink held;
    held.SetPortOverride(sim->DevicePath());
    EXPECT_EQ(held.StartTransfer(CTransferLink::kDownload), LinkResult::PortOpenFailed);
    EXPECT_EQ(held.PortPath(), sim->DevicePath());
    EXPECT_EQ(held.PortOpenError(), EBUSY);
    held.StopLink();
    // The holder's descriptor is closed before ExpectLinkGone, so the descriptor count matches the
    // count taken at SetUp.
    close(holder);
    ExpectLinkGone();
}

} // namespace
