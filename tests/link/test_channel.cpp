// The serial channel and the terminal's channel on a raw pseudo-terminal that the test plays itself, and
// the search for the terminal's port on a sysfs tree of directories and relative links.

#include "HoldingClock.h"
#include "link/CUtiCtrl.h"
#include "platform/Event.h"
#include "support/ProcessState.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// The far end of a line: the master of a raw pseudo-terminal. It keeps a descriptor of the slave open, as
// the simulator does.
class Line {
public:
    Line() {
        char name[256] = {};
        EXPECT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        termios t{};
        for (int fd : {master_, slave_}) {
            tcgetattr(fd, &t);
            cfmakeraw(&t);
            tcsetattr(fd, TCSANOW, &t);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        path_ = name;
    }
    ~Line() {
        Unplug();
        if (slave_ >= 0) {
            close(slave_);
        }
    }
    const std::string& path() const { return path_; }
    void Send(std::string_view bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // The next count bytes that arrive (fewer only when they do not come within a generous limit).
    std::string Receive(std::size_t count) {
        std::string got;
        auto end = SteadyClock::now() + 10s;
        while (got.size() < count && SteadyClock::now() < end) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
                char buf[4096];
                ssize_t n = read(master_, buf, std::min(sizeof buf, count - got.size()));
                if (n > 0) {
                    got.append(buf, static_cast<std::size_t>(n));
                }
            }
        }
        return got;
    }
    void Unplug() {
        if (master_ >= 0) {
            close(master_);
            master_ = -1;
        }
    }
    bool Exclusive() const {
        int on = 0;
        ioctl(slave_, TIOCGEXCL, &on);
        return on != 0;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};

// The real clock, noting whether a timed wait ran out rather than being ended by what it waited for.
class WatchingClock : public platform::RealClock {
public:
    bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms,
                 const std::function<bool()>& ready) override {
        bool r = RealClock::WaitFor(cv, lock, ms, ready);
        timedOut = timedOut || !r;
        return r;
    }
    std::atomic<bool> timedOut{false};
};

std::string ReadString(CUtiCtrl& c, int capacity, int timeoutMs, int* result) {
    std::string buf(static_cast<std::size_t>(capacity), '\0');
    int count = capacity;
    *result = c.Read(count, reinterpret_cast<std::uint8_t*>(buf.data()), timeoutMs);
    buf.resize(static_cast<std::size_t>(count));
    return buf;
}

TEST(Channel, AClosedChannelRefusesEverything) {
    CUtiCtrl c;
    std::uint8_t b[4] = {};
    int count = 4;
    EXPECT_EQ(c.Write(1, b), 1);
    EXPECT_EQ(c.WriteBytes(1, b), 3);
    EXPECT_EQ(c.ReadQueued(count, b), 4);
    EXPECT_EQ(c.Read(count, b, 0), 5);
    EXPECT_EQ(c.SetTimeouts(20, 1, 0, 0, 0), 2);
    EXPECT_EQ(c.SetFlowControl(1), 0);
    EXPECT_EQ(c.Close(), 0);
    EXPECT_EQ(c.ClosePort(), 0);
}

TEST(Channel, WritesGoOutWholeAndInOrder) {
    Line line;
    CUtiCtrl c;
    ASSERT_EQ(c.Open(line.path()), 0);
    EXPECT_TRUE(c.IsOpen());
    EXPECT_EQ(c.WriteText("AT\r"), 0);
    EXPECT_EQ(line.Receive(3), "AT\r");
    EXPECT_EQ(c.Write(0, nullptr), 0);
    EXPECT_EQ(c.WriteText("first"), 0);
    EXPECT_EQ(c.WriteText("second"), 0);
    EXPECT_EQ(line.Receive(11), "firstsecond");
    std::string big(300, 'x');
    EXPECT_EQ(c.WriteText(big), 0);
    EXPECT_EQ(line.Receive(255), std::string(255, 'x')); // a text command is at most 255 bytes
    std::string frame(5000, '\x7e');
    EXPECT_EQ(c.WriteBytes(static_cast<int>(frame.size()), reinterpret_cast<const std::uint8_t*>(frame.data())), 0);
    EXPECT_EQ(line.Receive(frame.size()), frame); // whole, and not after the rest of the long text
    EXPECT_EQ(c.ClosePort(), 0);
}

TEST(Channel, AReadTakesEverythingThatArrivedAndLeavesNothingBehind) {
    Line line;
    CUtiCtrl c;
    ASSERT_EQ(c.Open(line.path()), 0);
    int r = -1;
    line.Send("OK\r\n");
    EXPECT_EQ(ReadString(c, 255, 3000, &r), "OK\r\n");
    EXPECT_EQ(r, 0);

    // An answer sent in pieces closer than the read interval is one chunk.
    for (const char* piece : {"!!re", "sta", "rt\r\n"}) {
        line.Send(piece);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(ReadString(c, 255, 3000, &r), "!!restart\r\n");

    // Two bursts further apart are two chunks, and both were signalled before the read: one read takes
    // both, and the signal left over from the second does not pass for more.
    line.Send("one");
    std::this_thread::sleep_for(100ms);
    line.Send("two");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ReadString(c, 255, 3000, &r), "onetwo");
    EXPECT_EQ(ReadString(c, 255, 50, &r), "");
    EXPECT_EQ(r, 5);

    // More than the caller's buffer holds: the rest comes with the next read, at once.
    line.Send("0123456789");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ReadString(c, 4, 3000, &r), "0123");
    EXPECT_EQ(ReadString(c, 255, 0, &r), "456789");
    EXPECT_EQ(r, 0);

    // Discarded input is gone.
    line.Send("stale");
    std::this_thread::sleep_for(100ms);
    c.DiscardInput();
    EXPECT_EQ(ReadString(c, 255, 50, &r), "");
    EXPECT_EQ(r, 5);
    EXPECT_EQ(c.ClosePort(), 0);
}

// The waits and pauses below run out on a virtual clock: the line plays no part in them.
TEST(Channel, AReadOnASilentLineGivesUpAfterItsTimeOut) {
    MockClock clock;
    ScopedClock scoped(clock);
    Line line;
    CUtiCtrl c;
    ASSERT_EQ(c.Open(line.path()), 0);
    const auto start = clock.NowMs();
    int r = -1;
    ReadString(c, 255, 3000, &r);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(clock.NowMs() - start, 3000);
    c.ClosePort();
}

TEST(Channel, AWaitingReadEndsWhenTheLinkStops) {
    HoldingClock clock;
    clock.Hold(true); // the read's time-out cannot run out: only the stop can end its wait
    ScopedClock scoped(clock);
    Line line;
    CUtiCtrl c;
    platform::Event stopping(platform::Event::Mode::Manual);
    c.SetStopSignal(&stopping);
    ASSERT_EQ(c.Open(line.path()), 0);
    int r = -1;
    std::thread reader([&] { ReadString(c, 255, 3000, &r); });
    const bool waiting = clock.AwaitHeld(1);
    stopping.Set();
    reader.join();
    EXPECT_TRUE(waiting);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(clock.WaitsRunOut(), 0) << "the wait ran out instead of ending on the stop";
    // Still stopping: the next read does not wait at all.
    ReadString(c, 255, 3000, &r);
    EXPECT_EQ(r, 5);
    EXPECT_EQ(clock.WaitsRunOut(), 0);
    c.ClosePort();
}

TEST(Channel, APortHeldByAnotherProgramIsRefusedAfterTwoAttempts) {
    MockClock clock;
    ScopedClock scoped(clock);
    Line line;
    CUtiCtrl holder;
    ASSERT_EQ(holder.Open(line.path()), 0);
    EXPECT_TRUE(line.Exclusive());
    CUtiCtrl other;
    const auto start = clock.NowMs();
    EXPECT_EQ(other.Open(line.path()), 1);
    EXPECT_EQ(clock.NowMs() - start, 5000); // the pause between the two attempts
    EXPECT_FALSE(other.IsOpen());
    // A stop or a cancel ends the pause before the second attempt.
    platform::Event stopping(platform::Event::Mode::Manual);
    stopping.Set();
    other.SetStopSignal(&stopping);
    const auto stopped = clock.NowMs();
    EXPECT_EQ(other.Open(line.path()), 1);
    EXPECT_EQ(clock.NowMs() - stopped, 0);
    other.SetStopSignal(nullptr);
    EXPECT_EQ(holder.OpenPort(line.path()), 0); // an open channel is closed and opened again
    EXPECT_EQ(holder.ClosePort(), 0);
    // Closed, the port is free again for an ordinary user: the tty is no longer exclusive.
    EXPECT_FALSE(line.Exclusive());
    EXPECT_EQ(other.Open(line.path()), 0);
    EXPECT_EQ(other.ClosePort(), 0);
}

TEST(Channel, OpeningAMissingDeviceFails) {
    MockClock clock;
    ScopedClock scoped(clock);
    CUtiCtrl c;
    EXPECT_EQ(c.Open("/dev/no-such-terminal"), 1);
    EXPECT_EQ(c.ClosePort(), 0);
}

TEST(Channel, APulledCableEndsTheWaitAtOnceAndEverythingIsGivenBack) {
    const int threads = ThreadCount();
    const int fds = DescriptorCount();
    {
        Line line;
        CUtiCtrl c;
        ASSERT_EQ(c.Open(line.path()), 0);
        EXPECT_EQ(ThreadCount(), threads + 1);
        line.Send("last words");
        std::this_thread::sleep_for(50ms);
        line.Unplug();
        WatchingClock watching;
        ScopedClock scoped(watching);
        int r = -1;
        EXPECT_EQ(ReadString(c, 255, 3000, &r), "last words"); // what arrived before is still delivered
        // Then nothing can come: no answer (5), and no wait runs out its time-out to learn that.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(ReadString(c, 255, 3000, &r), "");
            EXPECT_EQ(r, 5);
        }
        EXPECT_FALSE(watching.timedOut);
        EXPECT_TRUE(c.LineLost());
        EXPECT_EQ(c.WriteText("AT\r"), 0); // queued; the line takes nothing any more
        c.ClosePort();
        EXPECT_FALSE(c.IsOpen());
        EXPECT_EQ(ThreadCount(), threads);
    }
    EXPECT_EQ(DescriptorCount(), fds);
}

class PortSearch : public ::testing::Test {
protected:
    // A USB device directory with its ids, and a tty below it linked from sys/class/tty as sysfs does.
    void AddTty(const std::string& usbDevice, const char* vendor, const char* product, const std::string& ttyBelow,
                const std::string& name) {
        namespace fs = std::filesystem;
        fs::path dev = fs::path(dir.path()) / "sys/devices" / usbDevice;
        fs::create_directories(dev / ttyBelow / name);
        if (vendor) {
            WriteFileBytes((dev / "idVendor").string(), std::string(vendor) + "\n");
            WriteFileBytes((dev / "idProduct").string(), std::string(product) + "\n");
        }
        fs::path cls = fs::path(dir.path()) / "sys/class/tty";
        fs::create_directories(cls);
        fs::create_symlink(fs::path("../../devices") / usbDevice / ttyBelow / name, cls / name);
    }
    int Find(std::string& name) {
        CUtiCtrl c;
        c.SetSysfsRoot(dir.path());
        return c.FindDevicePort(name);
    }
    TempDir dir;
};

TEST_F(PortSearch, FindsTheTerminalByItsHardwareId) {
    const std::string hub = "pci0000:00/0000:00:14.0/usb1";
    std::filesystem::create_directories(dir.path() + "/sys/devices/" + hub);
    WriteFileBytes(dir.path() + "/sys/devices/" + hub + "/idVendor", "1d6b\n");
    WriteFileBytes(dir.path() + "/sys/devices/" + hub + "/idProduct", "0002\n");
    AddTty("platform/serial8250", nullptr, nullptr, "tty", "ttyS0");
    AddTty(hub + "/1-2", "0403", "6001", "1-2:1.0/ttyUSB0/tty", "ttyUSB0"); // another maker's adapter
    std::string name = "stale";
    EXPECT_EQ(Find(name), 10);
    EXPECT_EQ(name, "");
    AddTty(hub + "/1-3", "075e", "0029", "1-3:1.0/tty", "ttyACM1"); // sysfs writes the ids in lower case
    AddTty(hub + "/1-1", "075E", "0029", "1-1:1.0/tty", "ttyACM0");
    EXPECT_EQ(Find(name), 9);
    EXPECT_EQ(name, "/dev/ttyACM0"); // the first in name order wins
}

TEST_F(PortSearch, AHubAboveAnotherDeviceIsNotTaken) {
    // The walk stops at the first directory with ids, so the terminal's ids on a hub above do not count.
    AddTty("usb1/1-1", "075e", "0029", "1-1.4/1-1.4:1.0/tty", "ttyACM0");
    WriteFileBytes(dir.path() + "/sys/devices/usb1/1-1/1-1.4/idVendor", "0403\n");
    WriteFileBytes(dir.path() + "/sys/devices/usb1/1-1/1-1.4/idProduct", "6001\n");
    std::string name;
    EXPECT_EQ(Find(name), 10);
}

TEST_F(PortSearch, AnUnreadableDevicesTreeFindsNothing) {
    // sys/devices cannot be resolved (a link to itself) and a tty lies outside it: the walk up from the tty
    // has no top to stop at and must still end.
    namespace fs = std::filesystem;
    fs::create_directories(fs::path(dir.path()) / "sys/class/tty");
    fs::create_directories(fs::path(dir.path()) / "elsewhere/ttyACM0");
    fs::create_symlink("devices", fs::path(dir.path()) / "sys/devices");
    fs::create_symlink("../../../elsewhere/ttyACM0", fs::path(dir.path()) / "sys/class/tty/ttyACM0");
    std::string name;
    EXPECT_EQ(Find(name), 10);
}

TEST_F(PortSearch, NoTtyClassOrAnOldSystem) {
    std::string name;
    EXPECT_EQ(Find(name), 10);
    AddTty("usb1/1-1", "075e", "0029", "1-1:1.0/tty", "ttyACM0");
    CUtiCtrl c;
    c.SetSysfsRoot(dir.path());
    c.SetOsVersionClass(6);
    EXPECT_EQ(c.FindDevicePort(name), 11);
    EXPECT_EQ(name, "");
}

} // namespace
