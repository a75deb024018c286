/*
 * Plays the terminal's side of a serial line on a thread of its own. Start builds the
 * TerminalProtocol, opens a pseudo-terminal pair or the named device, makes it raw and
 * non-blocking, creates an eventfd for stopping and launches Serve. Serve polls the line and feeds
 * each read to the protocol under protocolLock_. It queues the replies by due time and writes them
 * through Send, which paces bytes at the line's speed when throttling. Stop signals the eventfd,
 * joins the thread and closes every descriptor. Session and Violations read the protocol under the
 * same lock, so the owner can call them while serving goes on.
 */
#include "termsim/TermSim.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

// 115200 baud, 8N1: ten bit times per byte.
constexpr auto kByteTime = std::chrono::nanoseconds(1'000'000'000LL * 10 / 115200);
// Paced in small pieces, so that a frame never pauses as long as the program's read interval.
constexpr std::size_t kPiece = 64;
// A flood of flag bytes goes a piece at a time, this often: a steady stream that never falls quiet. It
// begins a moment after the last reply, so that the reply reaches the program as a burst of its own.
constexpr int kFloodIntervalMs = 2;
constexpr auto kFloodDelay = std::chrono::milliseconds(100);

// Sets fd to raw 8-bit mode at 115200 in both directions. CREAD enables receiving and CLOCAL
// ignores the modem control lines. Returns false when tcgetattr or tcsetattr fails; only the
// device path checks the result and asks for CRTSCTS.
bool MakeRaw(int fd, bool hardwareFlow) {
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        return false;
    }
    cfmakeraw(&t);
    t.c_cflag |= CREAD | CLOCAL;
    if (hardwareFlow) {
        t.c_cflag |= CRTSCTS;
    }
    cfsetispeed(&t, B115200);
    cfsetospeed(&t, B115200);
    return tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

TermSim::TermSim(TermSimOptions options) : options_(std::move(options)) {}

TermSim::~TermSim() {
    Stop();
}

bool TermSim::Start(std::string& error) {
    // The protocol is built first, so a bad image stops Start before any descriptor is opened.
    // Failure is read from error being non-empty, so error must come in empty.
    protocol_ = std::make_unique<TerminalProtocol>(options_, error);
    if (!error.empty()) {
        return false;
    }
    if (options_.device.empty()) {
        char name[256] = {};
        // The master becomes lineFd_ and the slave stays open in slaveFd_. name receives the
        // slave's path, which DevicePath then returns.
        if (openpty(&lineFd_, &slaveFd_, name, nullptr, nullptr) != 0) {
            error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
            return false;
        }
        // A pseudo-terminal starts cooked: it would echo and rewrite bytes until both sides are raw.
        MakeRaw(lineFd_, false);
        MakeRaw(slaveFd_, false);
        // FD_CLOEXEC keeps both ends out of any program this process executes.
        fcntl(lineFd_, F_SETFD, FD_CLOEXEC);
        fcntl(slaveFd_, F_SETFD, FD_CLOEXEC);
        devicePath_ = name;
    } else {
        // O_NOCTTY keeps the device from becoming this process's controlling terminal.
        lineFd_ = open(options_.device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (lineFd_ < 0 || !MakeRaw(lineFd_, true)) {
            error = options_.device + ": " + std::strerror(errno);
            CloseLine();
            return false;
        }
        devicePath_ = options_.device;
    }
    // Non-blocking, so a read in Serve or a write in Send returns EAGAIN instead of hanging. Send
    // then waits in WaitWritable, where a stop can still interrupt it.
    fcntl(lineFd_, F_SETFL, fcntl(lineFd_, F_GETFL) | O_NONBLOCK);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        error = "cannot create an event descriptor";
        CloseLine();
        return false;
    }
    // The thread starts last, once every descriptor it polls exists.
    thread_ = std::thread(&TermSim::Serve, this);
    return true;
}

void TermSim::Stop() {
    if (thread_.joinable()) {
        std::uint64_t one = 1;
        // Writing 1 makes the eventfd readable, and both polls return on that. Nothing reads the
        // count back, so it stays signalled for any later poll.
        [[maybe_unused]] ssize_t n = write(stopFd_, &one, sizeof one);
        thread_.join();
    }
    // Closing waits for the join because the serving thread uses lineFd_ until it returns. A
    // vanish may already have closed the line; the -1 checks make the second close do nothing.
    CloseLine();
    if (stopFd_ >= 0) {
        close(stopFd_);
        stopFd_ = -1;
    }
}

void TermSim::CloseLine() {
    if (lineFd_ >= 0) {
        close(lineFd_);
        lineFd_ = -1;
    }
    if (slaveFd_ >= 0) {
        close(slaveFd_);
        slaveFd_ = -1;
    }
}

// Blocks until the line can take bytes or a stop is signalled. Returns true only in the first
// case; any poll error other than EINTR gives false.
bool TermSim::WaitWritable() {
    pollfd fds[2] = {{lineFd_, POLLOUT, 0}, {stopFd_, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return (fds[1].revents & POLLIN) == 0 && (fds[0].revents & POLLOUT) != 0;
}

bool TermSim::Send(const std::vector<std::uint8_t>& bytes) {
    // freeAt is when the bytes written so far would have finished crossing the line.
    auto freeAt = Clock::now();
    for (std::size_t done = 0; done < bytes.size();) {
        // kByteTime works out to 10^10 / 115200 = 86805 ns after integer division. A full 64-byte
        // piece therefore holds the sender about 5.56 ms.
        std::size_t n = options_.throttle ? std::min(kPiece, bytes.size() - done) : bytes.size() - done;
        ssize_t w = write(lineFd_, bytes.data() + done, n);
        if (w < 0) {
            // done advances only by what was written, so after a wait the loop retries from the
            // same offset. A partial write sends its remainder next.
            if ((errno == EAGAIN || errno == EINTR) && WaitWritable()) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(w);
        if (options_.throttle) {
            // The max with now keeps time lost waiting from counting as credit that would let
            // later bytes go faster.
            freeAt = std::max(freeAt, Clock::now()) + kByteTime * w;
            std::this_thread::sleep_until(freeAt);
        }
    }
    return true;
}

// Copies under the lock because the serving thread may be feeding the protocol at the same moment.
// The result is empty before Start.
std::vector<std::string> TermSim::Session() const {
    std::lock_guard lock(protocolLock_);
    return protocol_ ? protocol_->Session() : std::vector<std::string>{};
}

std::vector<std::string> TermSim::Violations() const {
    std::lock_guard lock(protocolLock_);
    return protocol_ ? protocol_->Violations() : std::vector<std::string>{};
}

// Each round picks a poll timeout, reads and feeds what arrived, sends every due reply, and then
// perhaps one flood piece. The thread ends on a stop, on end of file or an error on the line, on a
// failed send, or after a vanish.
void TermSim::Serve() {
    struct Pending {
        TerminalProtocol::Reply reply;
        Clock::time_point due;
    };
    // Replies leave in the order they were made; a late one holds back those behind it.
    std::deque<Pending> pending;
    std::vector<std::uint8_t> buffer(4096);
    const std::vector<std::uint8_t> flags(kPiece, 0x7E);
    // The clock's epoch lies long past kFloodDelay, so a flood may begin at once if no reply was
    // ever sent.
    Clock::time_point lastReply{};
    for (;;) {
        bool flooding = false;
        {
            std::lock_guard lock(protocolLock_);
            flooding = protocol_->Flooding();
        }
        // With -1 the poll waits for input or a stop; while flooding it wakes every 2 ms for the
        // next piece.
        int timeout = flooding ? kFloodIntervalMs : -1;
        if (!pending.empty()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pending.front().due - Clock::now());
            // The +1 keeps poll from waking just before the due time and spinning. A due time 0.4
            // ms away truncates to 0 and waits 1 ms; one already past clamps to 0.
            const int due = static_cast<int>(std::max<long long>(left.count() + 1, 0));
            timeout = timeout < 0 ? due : std::min(timeout, due);
        }
        pollfd fds[2] = {{lineFd_, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        if (poll(fds, 2, timeout) < 0 && errno != EINTR) {
            return;
        }
        // A stop wins over input that arrived in the same poll.
        if (fds[1].revents & POLLIN) {
            return;
        }
        if (fds[0].revents & POLLIN) {
            ssize_t n = read(lineFd_, buffer.data(), buffer.size());
            if (n > 0) {
                if (options_.throttle) {
                    // The bytes cannot have arrived faster than the line carries them.
                    receiveFreeAt_ = std::max(receiveFreeAt_, Clock::now()) + kByteTime * n;
                }
                std::vector<TerminalProtocol::Reply> replies;
                {
                    std::lock_guard lock(protocolLock_);
                    replies =
                        protocol_->Feed(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
                }
                for (auto& reply : replies) {
                    // The max with the last queued due time keeps the queue in order. A reply with
                    // delay 0 behind one delayed 4000 ms leaves no earlier than that one.
                    auto due = Clock::now() + std::chrono::milliseconds(reply.delayMs);
                    if (!pending.empty()) {
                        due = std::max(due, pending.back().due);
                    }
                    pending.push_back({std::move(reply), due});
                }
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                return; // the serial device went away
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // Without input, a hang-up or error on the line ends serving.
            return;
        }
        // Every reply that is due goes out now. Send blocks this thread, so input waits in the
        // line until it finishes.
        while (!pending.empty() && Clock::now() >= pending.front().due) {
            TerminalProtocol::Reply reply = std::move(pending.front().reply);
            pending.pop_front();
            if (options_.throttle) {
                // A throttled reply waits until the bytes that caused it would have fully arrived.
                std::this_thread::sleep_until(receiveFreeAt_);
            }
            if (!Send(reply.bytes)) {
                return;
            }
            lastReply = Clock::now();
            if (reply.vanish) {
                CloseLine(); // the program now reads end of file and its writes fail, as with a pulled cable
                vanished_ = true;
                return;
            }
        }
        // A flood piece goes only when nothing is queued and 100 ms have passed since the last
        // reply.
        if (flooding && pending.empty() && Clock::now() - lastReply >= kFloodDelay) {
            if (options_.throttle) {
                if (!Send(flags)) {
                    return;
                }
            } else if (write(lineFd_, flags.data(), flags.size()) < 0 && errno != EAGAIN && errno != EINTR) {
                return; // a full line just takes this piece later
            }
        }
    }
}
