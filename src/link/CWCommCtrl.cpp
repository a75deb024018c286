#include "link/CWCommCtrl.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <vector>

namespace {

using Steady = std::chrono::steady_clock;

bool HardError(ssize_t n) {
    return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
}

int MsUntil(Steady::time_point deadline, Steady::time_point now) {
    if (deadline <= now) {
        return 0;
    }
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    return static_cast<int>((us + 999) / 1000);
}

} // namespace

CWCommCtrl::CWCommCtrl() = default;

CWCommCtrl::~CWCommCtrl() {
    Close();
}

int CWCommCtrl::OpenPort(const std::string& name) {
    portName_ = name;
    if (Attempt() == 0) {
        return 0;
    }
    // A port that was just released (the terminal restarting, another program closing it) often frees up
    // within a few seconds. A stop or a cancel ends the pause, and the port stays closed.
    Close();
    if (interrupt_) {
        if (interrupt_->Wait(kReopenDelayMs)) {
            return 1;
        }
    } else {
        platform::Clock::Get().Sleep(kReopenDelayMs);
    }
    int r = Attempt();
    if (r != 0) {
        Close();
    }
    return r;
}

int CWCommCtrl::Attempt() {
    if (port_.IsOpen()) {
        return 1;
    }
    stopEvent_ = std::make_unique<platform::Event>(platform::Event::Mode::Manual);
    writeRequest_ = std::make_unique<platform::Event>(platform::Event::Mode::Auto);
    {
        std::lock_guard lock(sendLock_);
        SendQueue.Clear();
    }
    {
        std::lock_guard lock(receiveLock_);
        ReceiveQueue.Clear();
    }
    lineLost_ = false;
    if (!port_.Open(portName_)) {
        return 1;
    }
    if (!port_.Purge() || !port_.Configure115200() || !port_.SetDtr(true)) {
        return 2;
    }
    readInterval_ = 5;
    readTotalMultiplier_ = 0;
    readTotalConstant_ = 0;
    try {
        readerThread_ = std::thread(&CWCommCtrl::ReaderThread, this);
    } catch (const std::system_error&) {
        Close();
        return 2;
    }
    open_ = true;
    return 0;
}

int CWCommCtrl::Close() {
    int result = 0;
    if (readerThread_.joinable()) {
        // The thread waits only in poll, together with the wake-up descriptor, so it ends at once.
        stopEvent_->Set();
        port_.Wake();
        readerThread_.join();
        stopEvent_->Reset();
    }
    if (port_.IsOpen()) {
        if (!port_.Purge()) {
            result = 2;
        }
        if (open_) {
            {
                std::lock_guard lock(sendLock_);
                SendQueue.Clear();
            }
            std::lock_guard lock(receiveLock_);
            ReceiveQueue.Clear();
        }
        if (!port_.SetDtr(false)) {
            result = 2;
        }
        port_.Purge();
        if (!port_.Close()) {
            result = 2;
        }
    }
    stopEvent_.reset();
    writeRequest_.reset();
    open_ = false;
    return result;
}

int CWCommCtrl::Write(int count, const std::uint8_t* bytes) {
    if (!port_.IsOpen()) {
        return 1;
    }
    if (count <= 0) {
        return 0;
    }
    auto chunk = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count));
    std::memcpy(chunk.get(), bytes, static_cast<std::size_t>(count));
    {
        std::lock_guard lock(sendLock_);
        SendQueue.Push(count, std::move(chunk));
    }
    writeRequest_->Set();
    port_.Wake();
    return 0;
}

int CWCommCtrl::ReadQueued(int& count, std::uint8_t* buffer) {
    if (!open_) {
        return 4;
    }
    std::lock_guard lock(receiveLock_);
    // As many chunks as the buffer holds: a chunk left behind would wait for a signal that already came.
    int delivered = 0;
    while (delivered < count) {
        const int n = ReceiveQueue.PopInto(buffer + delivered, count - delivered);
        if (n <= 0) {
            break;
        }
        delivered += n;
    }
    const bool none = delivered == 0 && ReceiveQueue.IsEmpty();
    count = delivered;
    return none ? 3 : 0;
}

int CWCommCtrl::SetFlowControl(int mode) {
    if (!port_.IsOpen()) {
        return 0;
    }
    return port_.SetFlowControl(mode) ? 0 : 2;
}

int CWCommCtrl::SetTimeouts(int readInterval, int readTotalMultiplier, int readTotalConstant,
                            int /*writeTotalMultiplier*/, int /*writeTotalConstant*/) {
    // Writes never time out here: the ReaderThread writes as the line takes the bytes and a stop ends it.
    if (!port_.IsOpen()) {
        return 2;
    }
    readInterval_ = readInterval;
    readTotalMultiplier_ = readTotalMultiplier;
    readTotalConstant_ = readTotalConstant;
    return 0;
}

int CWCommCtrl::SetReceiveCallback(std::function<void()> callback) {
    receiveCallback_ = std::move(callback);
    return 0;
}

void CWCommCtrl::OnReceive() {
    if (receiveCallback_) {
        receiveCallback_();
    }
}

void CWCommCtrl::QueueReceived(const std::uint8_t* bytes, int count) {
    auto chunk = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(count));
    std::memcpy(chunk.get(), bytes, static_cast<std::size_t>(count));
    std::lock_guard lock(receiveLock_);
    ReceiveQueue.Push(count, std::move(chunk));
}

bool CWCommCtrl::TakeNextSendChunk(std::unique_ptr<std::uint8_t[]>& chunk, int& count) {
    std::lock_guard lock(sendLock_);
    return SendQueue.Pop(count, chunk) == 1;
}

void CWCommCtrl::ReaderThread() {
    std::vector<std::uint8_t> buffer(kReadBufferSize);
    int have = 0;
    Steady::time_point firstByte, lastByte;
    std::unique_ptr<std::uint8_t[]> out;
    int outCount = 0;
    int outDone = 0;
    bool lost = false;

    while (!stopEvent_->TryWait()) {
        if (!out) {
            writeRequest_->TryWait();
            outDone = 0;
            TakeNextSendChunk(out, outCount);
        }
        // A chunk ends when the line has been quiet for the read interval, or when the total read time-out
        // (per byte of the buffer plus a constant) has passed since its first byte, or the buffer is full.
        const int interval = readInterval_;
        const int total = readTotalMultiplier_ * kReadBufferSize + readTotalConstant_;
        int timeout = -1;
        if (have > 0) {
            auto now = Steady::now();
            timeout = MsUntil(lastByte + std::chrono::milliseconds(interval), now);
            if (total > 0) {
                timeout = std::min(timeout, MsUntil(firstByte + std::chrono::milliseconds(total), now));
            }
        }
        auto r = port_.Poll(out != nullptr, timeout);
        if (r.failed) {
            break;
        }
        if (r.readable) {
            ssize_t n = port_.Read(buffer.data() + have, static_cast<std::size_t>(kReadBufferSize - have));
            if (n > 0) {
                lastByte = Steady::now();
                if (have == 0) {
                    firstByte = lastByte;
                }
                have += static_cast<int>(n);
            } else if (HardError(n)) {
                lost = true;
            }
        } else if (r.hangup) {
            lost = true;
        }
        if (out && r.writable) {
            ssize_t n = port_.Write(out.get() + outDone, static_cast<std::size_t>(outCount - outDone));
            if (n > 0) {
                outDone += static_cast<int>(n);
            } else if (HardError(n)) {
                outDone = outCount; // a write that moves nothing drops the rest of the chunk
            }
            if (outDone >= outCount) {
                out.reset();
            }
        }
        if (have > 0) {
            auto now = Steady::now();
            // The line is quiet only if nothing waits to be read: this thread may have been busy (writing, or
            // not scheduled) for longer than the interval while the rest of a burst arrived.
            bool quiet = now - lastByte >= std::chrono::milliseconds(interval) && !port_.Poll(false, 0).readable;
            bool overdue = total > 0 && now - firstByte >= std::chrono::milliseconds(total);
            if (quiet || overdue || lost || have == kReadBufferSize) {
                QueueReceived(buffer.data(), have);
                OnReceive();
                have = 0;
            }
        }
        if (lost) {
            break;
        }
    }
    if (stopEvent_->TryWait()) {
        port_.Purge();
    }
    if (lost) {
        // Nothing will arrive any more: wake a Read that waits, so the exchange ends now instead of at its
        // time-out.
        lineLost_ = true;
        OnReceive();
    }
}
