// phonebook-cli download and upload against the simulated terminal on a pseudo-terminal.

#include "cli/BackupsCommand.h"
#include "cli/TransferCommands.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"
#include "support/ImageOf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"
#include "termsim/TermSim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

namespace {

// A stream that the command writes on the test's main thread while another thread watches what it says.
class WatchedBuffer : public std::streambuf {
public:
    std::string Text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return text_;
    }
    // True once seen(text) holds, false after the time-out.
    bool WaitFor(const std::function<bool(const std::string&)>& seen, std::chrono::seconds timeout) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return seen(text_); });
    }

protected:
    int overflow(int c) override {
        if (c != traits_type::eof()) {
            const char ch = static_cast<char>(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            text_.append(s, static_cast<std::size_t>(n));
        }
        changed_.notify_all();
        return n;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::string text_;
};

// The progress line shows bytes moved: "(N of 120000 bytes)" with N above 0.
bool ProgressSeen(const std::string& text) {
    for (std::size_t at = text.find(" of 120000 bytes"); at != std::string::npos;
         at = text.find(" of 120000 bytes", at + 1)) {
        const std::size_t open = text.rfind('(', at);
        if (open != std::string::npos && text.compare(open, at - open, "(0") != 0) {
            return true;
        }
    }
    return false;
}

// A signal taken by a harmless handler while no command has its own in place: without one, SIGTERM or SIGHUP
// would end the test program.
class HarmlessSignal {
public:
    explicit HarmlessSignal(int signal) : signal_(signal) {
        struct sigaction action {};
        action.sa_handler = [](int) {};
        sigemptyset(&action.sa_mask);
        sigaction(signal_, &action, &previous_);
    }
    ~HarmlessSignal() { sigaction(signal_, &previous_, nullptr); }
    HarmlessSignal(const HarmlessSignal&) = delete;
    HarmlessSignal& operator=(const HarmlessSignal&) = delete;

private:
    int signal_;
    struct sigaction previous_ {};
};

// The port as the next program finds it: it opens, is not in exclusive mode (TIOCEXCL, which outlives a
// process that dies with the port open while the other side holds the line), and no one holds its lock.
void ExpectThePortIsFree(const std::string& device, const char* what) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << what << ": " << device << " cannot be opened again";
    int exclusive = -1;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << what << ": the port was left in exclusive mode";
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << what << ": the port is still locked";
    close(fd);
}

class TransferCommands : public ::testing::Test {
protected:
    TransferCommands() { CDbPhoneCtrl::SetDefaultWorkDirectory(dir.file("work")); }

    void StartTerminal(TermSimOptions options) {
        options.imagePath = dir.file("pdata.bin");
        sim = std::make_unique<TermSim>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(error)) << error;
    }

    // A phonebook file in the program's own form, with entries 1 to 3.
    std::string WritePhonebook(const std::string& name) {
        CDbPhoneCtrl store(dir.file("make"));
        for (int n = 1; n <= 3; ++n) {
            store.AddEntry({n, "Name" + std::to_string(n), "READ" + std::to_string(n), "0312345678", "", "", n});
        }
        std::string bytes;
        EXPECT_EQ(store.SaveCsv(bytes, true), 0);
        WriteFileBytes(dir.file(name), bytes);
        return bytes;
    }

    using Command = int (*)(const std::vector<std::string>&, std::ostream&, std::ostream&);

    int Run(Command command, std::vector<std::string> args) {
        out.str("");
        err.str("");
        return command(args, out, err);
    }

    // The terminal's image holding entries 1 to n, named "Old1", "Old2", ...; the phonebook file they make.
    std::string TerminalHolds(int n) {
        CDbPhoneCtrl store(dir.file("old"));
        for (int k = 1; k <= n; ++k) {
            store.AddEntry({k, "Old" + std::to_string(k), "\xB1", "0300000000", "", "", 1});
        }
        auto image = std::make_unique<DeviceImage>();
        EXPECT_EQ(store.WriteDeviceImage(*image), 0);
        WriteFileBytes(dir.file("pdata.bin"), std::string(image->begin(), image->end()));
        std::string bytes;
        EXPECT_EQ(store.SaveCsv(bytes, true), 0);
        return bytes;
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> paths;
        for (const auto& backup : PhonebookBackups().List()) {
            paths.push_back(backup.path);
        }
        return paths;
    }

    // Runs the command and sends it the signal once its standard error says so (when), after a further
    // delayMs: its status. sent tells whether that moment came, sentAt when; stopErr holds what it said.
    int RunStoppedWhen(Command command, std::vector<std::string> args, int signal,
                       const std::function<bool(const std::string&)>& when, int delayMs = 0) {
        out.str("");
        HarmlessSignal harmless(signal);
        stopErr = std::make_unique<WatchedBuffer>();
        std::ostream watchedErr(stopErr.get());
        sent = false;
        std::thread interrupter([&] {
            if (stopErr->WaitFor(when, std::chrono::seconds(30))) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                sentAt = std::chrono::steady_clock::now();
                kill(getpid(), signal);
                sent = true;
            }
        });
        const int r = command(args, out, watchedErr);
        interrupter.join();
        return r;
    }

    static std::function<bool(const std::string&)> Says(std::string words) {
        return [words](const std::string& text) { return text.find(words) != std::string::npos; };
    }

    ScaledClock fast{4};
    ScopedClock scopedClock{fast};
    TempDir dir;
    // Backups go to the test's own folder.
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("data")};
    std::unique_ptr<TermSim> sim;
    std::ostringstream out;
    std::ostringstream err;
    std::unique_ptr<WatchedBuffer> stopErr;
    std::atomic<bool> sent{false};
    std::chrono::steady_clock::time_point sentAt;
};

TEST_F(TransferCommands, UploadThenDownloadGivesTheSamePhonebook) {
    StartTerminal({});
    std::string original = WritePhonebook("in.csv");
    ASSERT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), dir.file("in.csv")}), 0) << err.str();
    EXPECT_NE(out.str().find("uploaded 3 entries"), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("upload: 100%"), std::string::npos) << err.str();
    ASSERT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}), 0) << err.str();
    EXPECT_EQ(ReadFileBytes(dir.file("out.csv")), original);
}

TEST_F(TransferCommands, AFailedDownloadLeavesTheOutputAlone) {
    struct {
        const char* what;
        TermSimOptions options;
        const char* words;
    } cases[] = {
        {"locked", {.locked = true}, "locked"},
        {"damaged frame", {.corruptFrame = 4}, "damaged frame"},
    };
    for (const auto& c : cases) {
        StartTerminal(c.options);
        WriteFileBytes(dir.file("out.csv"), "precious");
        EXPECT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}), 1) << c.what;
        EXPECT_NE(err.str().find(c.words), std::string::npos) << err.str();
        EXPECT_EQ(ReadFileBytes(dir.file("out.csv")), "precious") << c.what;
        sim->Stop();
    }
    EXPECT_EQ(Run(RunDownloadCommand, {"--port", dir.file("no-tty"), dir.file("new.csv")}), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.csv")));
    // A port that cannot be opened is named, with the system's words and a hint.
    EXPECT_NE(err.str().find("  port: " + dir.file("no-tty")), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("  system error: No such file or directory"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("  hint: the device does not exist"), std::string::npos) << err.str();
}

// A stop signal cancels the download at once, whatever it is waiting for: the command ends with status 1, the
// link is ended and the port closed, the output is not written.
TEST_F(TransferCommands, AStopSignalCancelsTheDownloadAndFreesThePort) {
    struct {
        const char* what;
        int signal;
        TermSimOptions options;
        std::function<bool(const std::string&)> when;
    } cases[] = {
        {"Ctrl+C mid-transfer", SIGINT, {.throttle = true}, ProgressSeen},
        {"SIGTERM mid-transfer", SIGTERM, {.throttle = true}, ProgressSeen},
        {"SIGHUP mid-transfer", SIGHUP, {.throttle = true}, ProgressSeen},
        {"SIGTERM while the terminal is woken", SIGTERM, {.wakeNever = true}, Says("preparing the terminal")},
        // Flag bytes that never end, after frame 3: the wait for frame 4 ends on the stop.
        {"Ctrl+C in a flood of flag bytes", SIGINT, {.floodAfterFrame = 3}, Says("(3072 of 120000 bytes)")},
    };
    for (const auto& c : cases) {
        // At the line's own pace the terminal's answers take what they take: the link waits for them as
        // long as it does for the real terminal, so a loaded machine (or a sanitizer) does not make them late.
        std::unique_ptr<ScaledClock> realTime;
        std::unique_ptr<ScopedClock> atLinePace;
        const bool flood = c.options.floodAfterFrame != 0;
        if (c.options.throttle || flood) {
            realTime = std::make_unique<ScaledClock>(1);
            atLinePace = std::make_unique<ScopedClock>(*realTime);
        }
        StartTerminal(c.options);
        // In the flood, a moment after it began (100 ms after frame 3), long before the frame's 3 s are up.
        const int r = RunStoppedWhen(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}, c.signal,
                                     c.when, flood ? 400 : 0);
        ASSERT_TRUE(sent) << c.what << ": the moment never came: " << stopErr->Text();
        EXPECT_EQ(r, 1) << c.what;
        if (flood) {
            // The link ends at once; the EndFrame then has its 500 ms before the port closes.
            EXPECT_LT(std::chrono::steady_clock::now() - sentAt, std::chrono::seconds(2)) << c.what;
        }
        EXPECT_NE(stopErr->Text().find("download cancelled"), std::string::npos) << c.what << ": " << stopErr->Text();
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv"))) << c.what;
        ExpectThePortIsFree(sim->DevicePath(), c.what);
        sim->Stop();
    }
}

// Before data moves a stop is honoured at once: nothing that erases or announces goes to the terminal.
TEST_F(TransferCommands, AStopBeforeDataMovesSendsNothingButTheEndFrame) {
    StartTerminal({.wakeDelayMs = 1000});
    WritePhonebook("in.csv");
    const int r = RunStoppedWhen(RunUploadCommand, {"--port", sim->DevicePath(), dir.file("in.csv")}, SIGINT,
                                 Says("preparing the terminal"));
    ASSERT_TRUE(sent) << stopErr->Text();
    EXPECT_EQ(r, 1);
    EXPECT_NE(stopErr->Text().find("upload cancelled"), std::string::npos) << stopErr->Text();
    EXPECT_EQ(out.str(), "");
    ExpectThePortIsFree(sim->DevicePath(), "after the stop");
    sim->Stop();
    const auto session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "DEL"), 0);
    EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 0);
    ASSERT_FALSE(session.empty());
    EXPECT_EQ(session.back(), "END");
}

// The answer to frame 117 in two bursts used to pass for the answer to frame 118, whose refusal then went
// unnoticed: the upload reported success and restarted a terminal that had not taken the phonebook.
TEST_F(TransferCommands, AnUploadWhoseLastFrameIsRefusedFailsWithoutARestart) {
    StartTerminal({.refuseFrame = 118, .splitFrame = 117});
    WritePhonebook("in.csv");
    // Without the backup, whose download would meet the refusal first.
    EXPECT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", dir.file("in.csv")}), 1);
    EXPECT_NE(err.str().find("refused"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    sim->Stop();
    const auto session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "!!restart"), 0);
    EXPECT_EQ(session.back(), "END");
}

// After a complete upload the terminal must restart to take the new phonebook: a stop signal then lets the
// restart exchange finish (it closes its port) and the command ends with status 1.
TEST_F(TransferCommands, AStopSignalDuringTheRestartLetsItFinish) {
    StartTerminal({});
    WritePhonebook("in.csv");
    const int r = RunStoppedWhen(RunUploadCommand, {"--port", sim->DevicePath(), dir.file("in.csv")}, SIGINT,
                                 Says("restarting the terminal"));
    ASSERT_TRUE(sent) << stopErr->Text();
    EXPECT_EQ(r, 1);
    EXPECT_NE(stopErr->Text().find("the terminal was restarted first"), std::string::npos) << stopErr->Text();
    EXPECT_EQ(out.str().find("uploaded"), std::string::npos) << out.str();
    ExpectThePortIsFree(sim->DevicePath(), "after the restart");
}

// The terminal's list ends at the first entry without a reading: the count says what was sent, and what the
// terminal will show of it.
TEST_F(TransferCommands, UploadCountsTheEntriesSentAndThoseTheTerminalWillShow) {
    StartTerminal({});
    WriteFileBytes(dir.file("gap.csv"), "0001,a,\xB1\r\n0002,b\r\n0003,c,\xB3\r\n");
    ASSERT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", dir.file("gap.csv")}), 0) << err.str();
    EXPECT_EQ(out.str(), "uploaded 3 entries from " + dir.file("gap.csv") + "; the terminal will show 1 of them\n");
    EXPECT_NE(err.str().find("entry 0002 has no reading"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("2 of the 3 entries will not show"), std::string::npos) << err.str();
}

TEST_F(TransferCommands, BadInputIsRefusedBeforeThePortIsTouched) {
    EXPECT_EQ(Run(RunDownloadCommand, {}), 2);
    EXPECT_EQ(Run(RunDownloadCommand, {"--port"}), 2);
    EXPECT_EQ(Run(RunUploadCommand, {"a.csv", "b.csv"}), 2);
    EXPECT_EQ(Run(RunDownloadCommand, {"--no-backup", "out.csv"}), 2) << "only an upload takes a backup first";
    EXPECT_EQ(Run(RunUploadCommand, {"--port", "/dev/null", dir.file("missing.csv")}), 1);
    WriteFileBytes(dir.file("empty.csv"), "");
    EXPECT_EQ(Run(RunUploadCommand, {"--port", "/dev/null", dir.file("empty.csv")}), 1);
    EXPECT_NE(err.str().find("no entries"), std::string::npos) << err.str();
}

// An upload first downloads the terminal's phonebook, on a transfer of its own, and keeps it: the backup holds
// exactly what the terminal held, and its path is printed before the upload begins.
TEST_F(TransferCommands, UploadKeepsTheTerminalsPhonebookFirst) {
    const std::string before = TerminalHolds(5);
    StartTerminal({});
    WritePhonebook("in.csv");
    ASSERT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), dir.file("in.csv")}), 0) << err.str();
    const std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].find(dir.file("data/brisolet-phonebook/backups/")), 0u) << kept[0];
    EXPECT_NE(kept[0].find("-before-upload.csv"), std::string::npos) << kept[0];
    EXPECT_EQ(ReadFileBytes(kept[0]), before);
    EXPECT_EQ(out.str(), "backup: " + kept[0] + "\nuploaded 3 entries from " + dir.file("in.csv") + "\n");
    // What changes is told before the upload's own transfer.
    EXPECT_LT(err.str().find("changes on the terminal: added 3, removed 5, changed 0, unchanged 0\n"),
              err.str().find("\rupload: "))
        << err.str();
    sim->Stop();
    std::vector<std::string> session = sim->Session();
    const auto put = std::find(session.begin(), session.end(), "PUT_FILE");
    ASSERT_NE(put, session.end());
    std::vector<std::string> backupPart(session.begin(), std::find(session.begin(), session.end(), "END") + 1);
    EXPECT_EQ(backupPart.front(), "AT");
    EXPECT_EQ(backupPart[4], "GET_FILE");
    EXPECT_EQ(std::count(session.begin(), session.end(), "END"), 2) << "two transfers, each ended";
    EXPECT_EQ(std::count(session.begin(), session.end(), "DEL"), 2);
    EXPECT_EQ(sim->Violations(), std::vector<std::string>{});

    // --no-backup uploads at once.
    StartTerminal({});
    ASSERT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", dir.file("in.csv")}), 0) << err.str();
    sim->Stop();
    session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "GET_FILE"), 0);
    EXPECT_EQ(Kept().size(), 1u);
}

// Before it sends, the upload tells what changes on the terminal; --dry-run stops there: the backup is kept, and
// the terminal gets no second preparation and no PUT_FILE.
TEST_F(TransferCommands, UploadTellsWhatChangesAndDryRunStopsThere) {
    const std::string before = TerminalHolds(5);
    const std::string image = ReadFileBytes(dir.file("pdata.bin"));
    StartTerminal({});
    // Old1 as it was, Old2 with another number, a new entry; Old3 to Old5 go.
    WriteFileBytes(dir.file("in.csv"), "0001,Old1,\xB1,0300000000,,,1\r\n0002,Old2,\xB1,0311111111,,,1\r\n"
                                       "0003,New,\xB2,0322222222,,,1\r\n");
    const std::string summary = "changes on the terminal: added 1, removed 3, changed 1, unchanged 1\n";
    ASSERT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--dry-run", dir.file("in.csv")}), 0) << err.str();
    EXPECT_NE(err.str().find(summary), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("nothing was sent"), std::string::npos) << err.str();
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(ReadFileBytes(Kept()[0]), before);
    EXPECT_EQ(out.str(), "backup: " + Kept()[0] + "\n");
    ExpectThePortIsFree(sim->DevicePath(), "after the dry run");
    sim->Stop();
    const std::vector<std::string> session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "AT"), 1) << "no second preparation";
    EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 0);
    EXPECT_EQ(session.back(), "END");
    EXPECT_TRUE(ReadFileBytes(dir.file("pdata.bin")) == image) << "the terminal keeps its phonebook";

    // A dry run needs the terminal's phonebook.
    EXPECT_EQ(Run(RunUploadCommand, {"--port", "/dev/null", "--dry-run", "--no-backup", dir.file("in.csv")}), 2);
    EXPECT_NE(err.str().find("--dry-run needs"), std::string::npos) << err.str();
}

// A backup that cannot be had stops the upload before anything that erases: the terminal receives one
// preparation (the backup's), no second DEL and no PUT_FILE.
TEST_F(TransferCommands, WithoutItsBackupNothingIsUploaded) {
    struct {
        const char* what;
        TermSimOptions options;
        bool folderBlocked;
        const char* words;
    } cases[] = {
        {"the backup's download fails", {.corruptFrame = 4}, false, "upload failed"},
        {"the backups folder cannot be made", {}, true, "could not be kept as a backup"},
    };
    for (const auto& c : cases) {
        TerminalHolds(2);
        StartTerminal(c.options);
        WritePhonebook("in.csv");
        WriteFileBytes(dir.file("blocked"), "a file where a folder would be");
        ScopedEnv blocked("XDG_DATA_HOME", c.folderBlocked ? dir.file("blocked") : dir.file("data"));
        EXPECT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), dir.file("in.csv")}), 1) << c.what;
        EXPECT_NE(err.str().find(c.words), std::string::npos) << c.what << ": " << err.str();
        EXPECT_NE(err.str().find("nothing was sent to"), std::string::npos) << c.what << ": " << err.str();
        EXPECT_EQ(out.str(), "") << c.what;
        ExpectThePortIsFree(sim->DevicePath(), c.what);
        sim->Stop();
        const auto session = sim->Session();
        EXPECT_EQ(std::count(session.begin(), session.end(), "AT"), 1) << c.what << ": no second preparation";
        EXPECT_EQ(std::count(session.begin(), session.end(), "DEL"), 1) << c.what;
        EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 0) << c.what;
        EXPECT_EQ(session.back(), "END") << c.what;
    }
}

// A download keeps its phonebook too, and `backups` lists what is kept, newest first.
TEST_F(TransferCommands, DownloadKeepsABackupAndBackupsListsThem) {
    EXPECT_EQ(Run(RunBackupsCommand, {}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no backups in " + dir.file("data/brisolet-phonebook/backups")), std::string::npos)
        << err.str();

    const std::string held = TerminalHolds(3);
    StartTerminal({});
    ASSERT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}), 0) << err.str();
    ASSERT_EQ(Kept().size(), 1u);
    EXPECT_EQ(ReadFileBytes(Kept()[0]), held);
    EXPECT_NE(Kept()[0].find("-download.csv"), std::string::npos);
    EXPECT_EQ(out.str(), "downloaded 3 entries to " + dir.file("out.csv") + "\nbackup: " + Kept()[0] + "\n");

    const std::time_t moment = 4102444800; // 2100-01-01 00:00:00 UTC
    PhonebookBackups().Keep(ImageOf({{1, "A", "\xB1", "1", "", "", 1}}), PhonebookBackups::Kind::BeforeUpload, moment);
    ASSERT_EQ(Run(RunBackupsCommand, {}), 0) << err.str();
    const std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    std::tm local{};
    localtime_r(&moment, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::istringstream lines(out.str());
    std::string first;
    std::string second;
    std::getline(lines, first);
    std::getline(lines, second);
    // The last kept first, with the terminal's image beside it.
    const auto image = [](const std::string& csv) { return csv.substr(0, csv.size() - 4) + ".bin"; };
    EXPECT_EQ(first, kept[0] + "\t" + when + "\tbefore-upload\t1 entry\t" + image(kept[0])) << "the newest first";
    EXPECT_EQ(second.rfind(kept[1] + "\t", 0), 0u) << second;
    EXPECT_TRUE(second.ends_with("\tdownload\t3 entries\t" + image(kept[1]))) << second;
}

// A data frame that comes twice, or an answer that comes twice, is no answer to the next request: the
// transfer fails in so many words instead of storing a wrong phonebook (a download writes nothing, an upload
// restarts nothing), and the upload says the terminal may be incomplete.
TEST_F(TransferCommands, AFrameOrAnAnswerThatComesTwiceFailsTheTransfer) {
    TerminalHolds(5);
    StartTerminal({.lateCopy = 40});
    EXPECT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}), 1);
    EXPECT_NE(err.str().find("download failed: the exchange with the terminal fell out of step"), std::string::npos)
        << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
    EXPECT_TRUE(Kept().empty()) << "no backup of a wrong phonebook";
    sim->Stop();

    StartTerminal({.refuseFrame = 118, .lateCopy = 117});
    WritePhonebook("in.csv");
    EXPECT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", dir.file("in.csv")}), 1);
    EXPECT_NE(err.str().find("upload failed: the exchange with the terminal fell out of step"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("may now be incomplete"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
    sim->Stop();
    const auto session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "!!restart"), 0);
}

// A refused request is told as a refusal; a refused announcement, or a stop before it, leaves the terminal's
// phonebook as it was and says so.
TEST_F(TransferCommands, RefusalsAndStopsBeforeTheAnnouncementSayTheTerminalIsUntouched) {
    StartTerminal({.refuseFrame = 1});
    EXPECT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("out.csv")}), 1);
    EXPECT_NE(err.str().find("the terminal refused the request (code 13)"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("did not answer"), std::string::npos) << err.str();
    sim->Stop();

    WritePhonebook("in.csv");
    StartTerminal({.refuseCommand = "PUT_FILE"});
    EXPECT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", dir.file("in.csv")}), 1);
    EXPECT_NE(err.str().find("the terminal refused the request"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("nothing was written to the terminal; its phonebook is as it was"), std::string::npos)
        << err.str();
    sim->Stop();

    StartTerminal({.wakeDelayMs = 1000});
    const int r = RunStoppedWhen(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", dir.file("in.csv")},
                                 SIGINT, Says("preparing the terminal"));
    ASSERT_TRUE(sent) << stopErr->Text();
    EXPECT_EQ(r, 1);
    EXPECT_NE(stopErr->Text().find("nothing was written to the terminal; its phonebook is as it was"),
              std::string::npos)
        << stopErr->Text();
    EXPECT_EQ(stopErr->Text().find("incomplete"), std::string::npos) << stopErr->Text();
}

// The terminal takes the new phonebook only when it restarts: a restart it does not answer is told, with what
// to do, and the upload stands.
TEST_F(TransferCommands, ARestartThatIsNotAnsweredIsTold) {
    StartTerminal({.restartSilent = true});
    WritePhonebook("in.csv");
    EXPECT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", dir.file("in.csv")}), 0) << err.str();
    EXPECT_NE(err.str().find("the upload succeeded, but the terminal could not be restarted"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("switch it off and on"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "uploaded 3 entries from " + dir.file("in.csv") + "\n");
}

// A terminal image left with records after the end of its list (an entry without a reading sent as it was):
// the download says how many and how to read them, --all-records reads them, numbered on after the list, and
// the backup's image, uploaded, gives the terminal exactly what it held.
TEST_F(TransferCommands, RecordsAfterTheListAreToldAndReachable) {
    const std::vector<PhoneEntry> held = {{1, "A", "\xB1", "1", "", "", 1},
                                          {2, "B", "", "2", "", "", 1},
                                          {3, "C", "\xB3", "3", "", "", 1},
                                          {4, "D", "\xB4", "4", "", "", 1}};
    const DeviceImage image = ImageOf(held);
    WriteFileBytes(dir.file("pdata.bin"), std::string(image.begin(), image.end()));
    StartTerminal({});
    ASSERT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), dir.file("list.csv")}), 0) << err.str();
    EXPECT_NE(err.str().find("the terminal's list ends at record 2, which has no reading; 3 records follow after it "
                             "and are not in the phonebook file (the backup holds them); --all-records reads them "
                             "too, numbered from 2"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(out.str().rfind("downloaded 1 entries", 0), 0u) << out.str();
    ASSERT_EQ(Run(RunDownloadCommand, {"--port", sim->DevicePath(), "--all-records", dir.file("all.csv")}), 0)
        << err.str();
    EXPECT_NE(err.str().find("read too as entries 2 to 4"), std::string::npos) << err.str();
    EXPECT_EQ(out.str().rfind("downloaded 4 entries", 0), 0u) << out.str();

    // The backup's image back to a terminal that holds something else: byte for byte.
    const std::vector<PhonebookBackups::Backup> backups = PhonebookBackups().List();
    ASSERT_FALSE(backups.empty());
    ASSERT_FALSE(backups[0].imagePath.empty());
    sim->Stop();
    TerminalHolds(7);
    StartTerminal({});
    ASSERT_EQ(Run(RunUploadCommand, {"--port", sim->DevicePath(), "--no-backup", backups[0].imagePath}), 0)
        << err.str();
    EXPECT_EQ(out.str(), "uploaded 4 entries from " + backups[0].imagePath + "; the terminal will show 1 of them\n");
    sim->Stop();
    EXPECT_EQ(sim->Image(), std::vector<std::uint8_t>(image.begin(), image.end()));
}

} // namespace
