// The built phonebook-cli run as a separate process, as scripts and users run it: exit statuses, signals,
// a full disk, standard output that cannot be written, and the scratch directories it leaves.
#include "support/ScopedEnv.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/store/DeviceImage.h"
#include "termsim/TermSim.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kProgram = std::string(PB_BIN_DIR) + "/phonebook-cli";

struct ProgramOptions {
    std::string tmpdir;             // the program's TMPDIR, where its scratch directories go
    bool fileSizeLimitZero = false; // a full disk: no file can grow, and writing beyond fails (SIGXFSZ ignored)
    std::string standardOutput;     // a file to write standard output to instead of a pipe
};

struct Finished {
    bool exited = false; // false when a signal ended it
    int status = -1;
    std::string out;
    std::string err;
};

// One run of the program in a child process, its standard output and error read through pipes.
class ProgramRun {
public:
    ProgramRun(const std::vector<std::string>& arguments, const ProgramOptions& options) {
        // Everything the child needs is made before fork: the test program has threads, so the child may
        // only make async-signal-safe calls until exec.
        std::vector<std::string> words{kProgram};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) {
                environment.emplace_back(*e);
            }
        }
        environment.push_back("TMPDIR=" + options.tmpdir);
        std::vector<char*> envp;
        for (std::string& e : environment) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        int outPipe[2];
        int errPipe[2];
        if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
            std::abort();
        }
        const int outFile =
            options.standardOutput.empty() ? -1 : open(options.standardOutput.c_str(), O_WRONLY | O_CLOEXEC);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(outFile >= 0 ? outFile : outPipe[1], STDOUT_FILENO);
            dup2(errPipe[1], STDERR_FILENO);
            if (options.fileSizeLimitZero) {
                struct sigaction ignore {};
                ignore.sa_handler = SIG_IGN;
                sigaction(SIGXFSZ, &ignore, nullptr);
                const rlimit limit{0, 0};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            execve(kProgram.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (outFile >= 0) {
            close(outFile);
        }
        close(outPipe[1]);
        close(errPipe[1]);
        outFd_ = outPipe[0];
        errFd_ = errPipe[0];
    }
    ~ProgramRun() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            Finish();
        }
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Reads its standard error until it says text; false after the time-out or when it ended first.
    bool WaitForMessage(const std::string& text, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (result_.err.find(text) == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) {
                return false;
            }
        }
        return true;
    }

    void Signal(int signal) { kill(pid_, signal); }

    // Stops reading its standard error, as `| head -c 20` does once it has its bytes: the program's next
    // write there raises SIGPIPE.
    void CloseStandardError() {
        close(errFd_);
        errFd_ = -1;
        errEnded_ = true;
    }

    // True once the program has ended within the time-out (its output read meanwhile); false if it still runs.
    bool EndsWithin(std::chrono::seconds timeout) {
        const auto until = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < until) {
            if (waitpid(pid_, &raw_, WNOHANG) == pid_) {
                reaped_ = true;
                return true;
            }
            if (!ReadSome(50)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        return false;
    }

    Finished Finish() {
        while (ReadSome(-1)) {
        }
        int raw = raw_;
        if (!reaped_) {
            waitpid(pid_, &raw, 0);
        }
        done_ = true;
        close(outFd_);
        if (errFd_ >= 0) {
            close(errFd_);
        }
        result_.exited = WIFEXITED(raw);
        result_.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WTERMSIG(raw);
        return result_;
    }

private:
    // Reads what either pipe has within the time-out (-1: until something comes); false at the end of both.
    bool ReadSome(int timeoutMs) {
        pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
        if (outEnded_) {
            fds[0].fd = -1;
        }
        if (errEnded_) {
            fds[1].fd = -1;
        }
        if (outEnded_ && errEnded_) {
            return false;
        }
        if (poll(fds, 2, timeoutMs) <= 0) {
            return timeoutMs != 0;
        }
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0) {
                continue;
            }
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                (i == 0 ? outEnded_ : errEnded_) = true;
            }
        }
        return true;
    }

    pid_t pid_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    bool outEnded_ = false;
    bool errEnded_ = false;
    bool done_ = false;
    bool reaped_ = false;
    int raw_ = 0;
    Finished result_;
};

Finished RunProgram(const std::vector<std::string>& arguments, const ProgramOptions& options) {
    ProgramRun run(arguments, options);
    return run.Finish();
}

// Writes bytes into a named pipe that a program is reading (waiting in its open). False when no program opens
// it for reading within a few seconds, instead of waiting for one for ever.
bool FeedNamedPipe(const std::string& path, const std::string& bytes) {
    for (int i = 0; i < 500; ++i) {
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
            close(fd);
            return written;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class CliProgram : public ::testing::Test {
protected:
    CliProgram() {
        fs::create_directory(tmp);
        WriteFileBytes(dir.file("book.csv"), book);
    }

    // The scratch directories of the program's runs in its TMPDIR.
    std::vector<std::string> ScratchDirectories() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(tmp)) {
            if (entry.path().filename().string().rfind("phonebook-cli-", 0) == 0) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // Waits until a run other than the one in directory `besides` has made its store.
    bool WaitForStoreOfAnotherRun(const std::string& besides) const {
        for (int i = 0; i < 3000; ++i) {
            for (const std::string& d : ScratchDirectories()) {
                if (d != besides && fs::exists(d + "/.temp0.db")) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Waits until the program's runs have made this many scratch directories.
    bool WaitForScratchDirectories(std::size_t count) const {
        for (int i = 0; i < 3000; ++i) {
            if (ScratchDirectories().size() == count) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TempDir dir;
    // The programs keep their backups in the test's folder.
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("data")};
    const std::string tmp = dir.file("tmp");
    ProgramOptions options{tmp, false, ""};
    const std::string book =
        ShiftJis("0002,鈴木,ｽｽﾞｷ,0311112222,,,3\r\n0001,佐藤,ｻﾄｳ,,,#1,1\r\n0003,田中,ﾀﾅｶ,1,,,1\r\n");
};

TEST_F(CliProgram, ResultsThatCannotBeWrittenFailTheCommand) {
    ProgramOptions full = options;
    full.standardOutput = "/dev/full";
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"check", dir.file("book.csv")}, std::vector<std::string>{"--help"}}) {
        Finished result = RunProgram(arguments, full);
        ASSERT_TRUE(result.exited) << arguments[0];
        EXPECT_EQ(result.status, 1) << arguments[0];
        EXPECT_NE(result.err.find("cannot write to standard output"), std::string::npos) << result.err;
    }
}

// A full disk: the scratch store's database file can be made (empty) but never written. Every command says
// so instead of taking the store for an empty phonebook, and writes nothing.
TEST_F(CliProgram, EveryCommandSaysWhenItsStoreCannotHoldEntries) {
    WriteFileBytes(dir.file("pdata.bin"), std::string(kDeviceImageSize, '\0'));
    ProgramOptions full = options;
    full.fileSizeLimitZero = true;
    const std::vector<std::vector<std::string>> commands = {
        {"check", dir.file("book.csv")},
        {"convert", dir.file("book.csv"), dir.file("out.txt")},
        {"to-image", dir.file("book.csv"), dir.file("out.bin")},
        {"from-image", dir.file("pdata.bin"), dir.file("out.csv")},
        {"upload", "--port", dir.file("no-port"), dir.file("book.csv")},
        {"download", "--port", dir.file("no-port"), dir.file("out.csv")},
    };
    for (const auto& command : commands) {
        Finished result = RunProgram(command, full);
        ASSERT_TRUE(result.exited) << command[0];
        EXPECT_EQ(result.status, 1) << command[0];
        EXPECT_EQ(result.out, "") << command[0];
        EXPECT_NE(result.err.find("cannot set up a phonebook store"), std::string::npos)
            << command[0] << ": " << result.err;
    }
    for (const char* name : {"out.txt", "out.bin", "out.csv"}) {
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    }
    EXPECT_TRUE(ScratchDirectories().empty());
}

// The port as the next program finds it: not in exclusive mode (TIOCEXCL outlives a program that dies with
// the port open while the terminal's side holds the line) and not locked.
void ExpectThePortIsFree(const std::string& device, const char* what) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << what << ": " << device << " cannot be opened again";
    int exclusive = -1;
    EXPECT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 0) << what << ": the port was left in exclusive mode";
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << what << ": the port is still locked";
    close(fd);
}

// Stopped by a signal while the terminal is being woken (a terminal that never answers), the program ends
// its link, closes the port, removes its scratch directory and exits with status 1.
TEST_F(CliProgram, AStopSignalEndsTheLinkAndRemovesTheScratchDirectory) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        TermSimOptions never;
        never.wakeNever = true;
        TermSim sim(never);
        std::string error;
        ASSERT_TRUE(sim.Start(error)) << error;
        ProgramRun run({"upload", "--port", sim.DevicePath(), dir.file("book.csv")}, options);
        ASSERT_TRUE(run.WaitForMessage("preparing the terminal")) << strsignal(signal);
        ASSERT_EQ(ScratchDirectories().size(), 1u) << "the upload holds its copy of the phonebook";
        run.Signal(signal);
        Finished result = run.Finish();
        ASSERT_TRUE(result.exited) << strsignal(signal) << " ended the program";
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find("upload cancelled"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(std::string("stopped by SIG")), std::string::npos) << result.err;
        EXPECT_TRUE(ScratchDirectories().empty()) << strsignal(signal);
        ExpectThePortIsFree(sim.DevicePath(), strsignal(signal));
    }
}

// A file command that waits for its input (a named pipe nobody writes to) stops on the signal: no result,
// status 1, and no scratch directory left behind.
TEST_F(CliProgram, AStopSignalEndsTheWaitForAnInputFile) {
    const std::string fifo = dir.file("input.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"check", fifo}, {"merge", dir.file("book.csv"), fifo, dir.file("out.csv")}}) {
        ProgramRun run(words, options);
        ASSERT_TRUE(WaitForScratchDirectories(1)) << words[0];
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // into its open of the pipe
        run.Signal(SIGTERM);
        ASSERT_TRUE(run.EndsWithin(std::chrono::seconds(20))) << words[0] << ": it still waits for its input";
        Finished result = run.Finish();
        ASSERT_TRUE(result.exited) << "SIGTERM ended the program";
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("stopped by SIGTERM"), std::string::npos) << result.err;
        EXPECT_TRUE(ScratchDirectories().empty()) << words[0];
        EXPECT_FALSE(fs::exists(dir.file("out.csv"))) << words[0];
    }
}

// Standard error led into a pipe that closes (`2>&1 | head -c 20`): the transfer stops as on any stop signal,
// with the EndFrame sent and the port closed, and nothing is written.
TEST_F(CliProgram, AClosedPipeStopsATransferCleanly) {
    TermSim sim({});
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    ProgramRun run({"download", "--port", sim.DevicePath(), dir.file("out.csv")}, options);
    ASSERT_TRUE(run.WaitForMessage("preparing the terminal"));
    run.CloseStandardError();
    ASSERT_TRUE(run.EndsWithin(std::chrono::seconds(60)));
    Finished result = run.Finish();
    ASSERT_TRUE(result.exited) << strsignal(result.status) << " ended the program";
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(fs::exists(dir.file("out.csv")));
    EXPECT_TRUE(ScratchDirectories().empty());
    ExpectThePortIsFree(sim.DevicePath(), "after SIGPIPE");
    sim.Stop();
    ASSERT_FALSE(sim.Session().empty());
    EXPECT_EQ(sim.Session().back(), "END");
}

// A run killed with SIGKILL cannot clean up: the next run removes what it left, and only that, not the
// directory of a run still going.
TEST_F(CliProgram, TheNextRunClearsTheScratchDirectoryOfAKilledRun) {
    const std::string waitingInput = dir.file("waiting.csv");
    const std::string killedInput = dir.file("killed.csv");
    ASSERT_EQ(mkfifo(waitingInput.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(killedInput.c_str(), 0600), 0);
    ProgramRun waiting({"check", waitingInput}, options);
    ASSERT_TRUE(WaitForScratchDirectories(1));
    const std::vector<std::string> live = ScratchDirectories();
    {
        ProgramRun killed({"check", killedInput}, options);
        ASSERT_TRUE(WaitForScratchDirectories(2)) << "a run leaves another run's directory alone";
        // Killed once its store is there (it waits in the open of its input by then), so that it leaves one.
        ASSERT_TRUE(WaitForStoreOfAnotherRun(live[0]));
        killed.Signal(SIGKILL);
        killed.Finish();
    }
    std::vector<std::string> left = ScratchDirectories();
    std::erase(left, live[0]);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(fs::exists(left[0] + "/.temp0.db")) << "the killed run's store";

    Finished next = RunProgram({"check", dir.file("book.csv")}, options);
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.out, "3 entries\n");
    EXPECT_EQ(ScratchDirectories(), live) << "the killed run's directory goes, the waiting run's stays";

    ASSERT_TRUE(FeedNamedPipe(waitingInput, book));
    Finished waited = waiting.Finish();
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(waited.out, "3 entries\n");
    EXPECT_TRUE(ScratchDirectories().empty());
}

} // namespace
