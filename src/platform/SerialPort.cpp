/*
 * Drives a serial device through POSIX calls. Open takes the tty exclusively with flock and
 * TIOCEXCL and pairs it with a non-blocking eventfd; Close undoes both, and the termios setters
 * change the open port in place. The reader thread blocks in Poll on both descriptors, so a Wake
 * from another thread ends the wait, and Poll drains the counter so the next wait blocks again.
 */
#include "platform/SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// A modem-line ioctl fails with ENOTTY or EINVAL on a device without modem lines, such as a
// pseudo-terminal.
bool NoModemLines(int err) {
    return err == ENOTTY || err == EINVAL;
}

} // namespace

SerialPort::~SerialPort() {
    Close();
}

bool SerialPort::Open(const std::string& path) {
    // A second Open on an open port is refused with EBUSY, and the first descriptor stays in use.
    if (fd_ >= 0) {
        lastOpenError_ = EBUSY;
        return false;
    }
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        lastOpenError_ = errno;
        return false;
    }
    // flock keeps out a second instance even when run as root, whom TIOCEXCL does not stop.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
        // A held flock reports EWOULDBLOCK or EAGAIN; both become EBUSY, the code LastOpenError
        // documents for another holder.
        lastOpenError_ = (errno == EWOULDBLOCK || errno == EAGAIN) ? EBUSY : errno;
        close(fd);
        return false;
    }
    int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        lastOpenError_ = errno;
        ioctl(fd, TIOCNXCL);
        close(fd);
        return false;
    }
    fd_ = fd;
    wakeFd_ = wake;
    lastOpenError_ = 0;
    return true;
}

bool SerialPort::Close() {
    bool ok = true;
    if (fd_ >= 0) {
        // TIOCEXCL belongs to the tty, not to this descriptor: left set, it would refuse the next open by an
        // ordinary user for as long as any other descriptor of the tty stays open.
        ioctl(fd_, TIOCNXCL);
        ok = close(fd_) == 0;
        fd_ = -1;
    }
    if (wakeFd_ >= 0) {
        close(wakeFd_);
        wakeFd_ = -1;
    }
    return ok;
}

bool SerialPort::Purge() {
    return fd_ >= 0 && tcflush(fd_, TCIOFLUSH) == 0;
}

bool SerialPort::Configure115200() {
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0) {
        return false;
    }
    cfmakeraw(&t);
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CSIZE);
    t.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // VMIN 0 and VTIME 0 make read return at once with whatever has arrived, which suits the
    // poll-driven loop.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (cfsetispeed(&t, B115200) != 0 || cfsetospeed(&t, B115200) != 0) {
        return false;
    }
    return tcsetattr(fd_, TCSANOW, &t) == 0;
}

bool SerialPort::SetFlowControl(int mode) {
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0) {
        return false;
    }
    // Mode 2 clears both kinds of flow control, as 0 does; a mode outside 0..3 writes the settings
    // back unchanged.
    if (mode >= 0 && mode <= 3) {
        t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        if (mode == 1) {
            t.c_cflag |= CRTSCTS;
        } else if (mode == 3) {
            t.c_iflag |= IXON | IXOFF;
            t.c_cc[VSTART] = 0x11;
            t.c_cc[VSTOP] = 0x13;
        }
    }
    return tcsetattr(fd_, TCSANOW, &t) == 0;
}

bool SerialPort::SetDtr(bool on) {
    if (fd_ < 0) {
        return false;
    }
    int bits = TIOCM_DTR;
    if (ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &bits) == 0) {
        return true;
    }
    return NoModemLines(errno);
}

SerialPort::PollResult SerialPort::Poll(bool wantWrite, int ms) {
    PollResult r;
    pollfd fds[2] = {{fd_, static_cast<short>(POLLIN | (wantWrite ? POLLOUT : 0)), 0}, {wakeFd_, POLLIN, 0}};
    int n = poll(fds, 2, ms);
    if (n < 0) {
        // An interrupted poll does not count as failed: every flag stays false and the caller can
        // poll again.
        r.failed = errno != EINTR;
        return r;
    }
    r.readable = (fds[0].revents & POLLIN) != 0;
    r.writable = (fds[0].revents & POLLOUT) != 0;
    r.hangup = (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (fds[1].revents & POLLIN) {
        std::uint64_t count = 0;
        // Reading the eventfd resets its counter to zero, so three Wakes before one Poll report a
        // single wake.
        r.woken = read(wakeFd_, &count, sizeof count) == static_cast<ssize_t>(sizeof count);
    }
    return r;
}

ssize_t SerialPort::Read(std::uint8_t* buffer, std::size_t capacity) {
    return read(fd_, buffer, capacity);
}

ssize_t SerialPort::Write(const std::uint8_t* bytes, std::size_t count) {
    return write(fd_, bytes, count);
}

void SerialPort::Wake() {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

} // namespace platform
