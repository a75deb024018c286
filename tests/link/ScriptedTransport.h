#pragma once

#include "link/LinkTransport.h"
#include "platform/Event.h"
#include "support/TestClocks.h"
#include "termsim/TerminalProtocol.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <span>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline Bytes B(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// A channel in virtual time: each Read takes the next scripted chunk (or result), as much of it as the
// buffer holds, and a peer may answer each write with chunks of its own. A Read with nothing due passes its
// whole time-out on the MockClock. A chunk scripted with no due time is the answer to whatever is asked
// next (a Read that only takes what has arrived, with time-out 0, does not see it yet); one with a due time
// has arrived once that time has come, and DiscardInput drops it then. While the terminal floods the line,
// a Read with nothing due takes kFloodPiece flag bytes, one millisecond apart.
class ScriptedTransport : public LinkTransport {
public:
    struct Step {
        Bytes chunk;
        int result = 0;         // 0 the chunk; 4 a signal without data
        std::int64_t dueMs = 0; // arrives at this virtual time (0: at once)
    };
    using Peer = std::function<std::vector<Step>(std::span<const std::uint8_t> written)>;

    explicit ScriptedTransport(MockClock& clock) : clock_(clock) {}

    int FindDevicePort(std::string& name) override {
        name = foundName;
        return findResult;
    }
    int Open(const std::string& name) override {
        openedName = name;
        ++openCalls;
        isOpen = openResult == 0 || openResult == 32770;
        return openResult;
    }
    static constexpr int kFloodPiece = 64;

    int Read(int& count, std::uint8_t* buffer, int timeoutMs) override {
        ++readCalls;
        const bool due = !reads.empty() && reads.front().dueMs <= clock_.NowMs() + timeoutMs &&
                         (timeoutMs > 0 || reads.front().dueMs != 0);
        if (!due && flooding && flooding()) { // bytes that keep coming are delivered, stop or not
            clock_.Advance(1);
            count = std::min(count, kFloodPiece);
            std::fill(buffer, buffer + count, std::uint8_t{0x7E});
            if (onFlood) {
                onFlood();
            }
            return 0;
        }
        if (!due) {
            count = 0;
            if ((lineLost && reads.empty()) || (stopSignal && stopSignal->TryWait())) {
                return 5; // as the real channel: nothing can come, so no time passes waiting for it
            }
            clock_.Advance(timeoutMs);
            return 5;
        }
        Step& step = reads.front();
        clock_.Advance(std::max<std::int64_t>(step.dueMs - clock_.NowMs(), 0));
        if (step.result != 0) {
            const int result = step.result;
            reads.pop_front();
            count = 0;
            return result;
        }
        count = std::min(count, static_cast<int>(step.chunk.size()));
        std::memcpy(buffer, step.chunk.data(), static_cast<std::size_t>(count));
        step.chunk.erase(step.chunk.begin(), step.chunk.begin() + count);
        if (step.chunk.empty()) {
            reads.pop_front();
        } else {
            step.dueMs = std::max<std::int64_t>(step.dueMs, 1); // the rest has arrived already
        }
        return 0;
    }
    void DiscardInput() override {
        ++discards;
        while (!reads.empty() && reads.front().dueMs != 0 && reads.front().dueMs <= clock_.NowMs()) {
            reads.pop_front();
        }
    }
    int WriteBytes(int count, const std::uint8_t* bytes) override {
        if (!isOpen) {
            return 3;
        }
        writes.emplace_back(bytes, bytes + count);
        writeTimes.push_back(clock_.NowMs());
        if (peer && !lineLost) {
            for (auto& step : peer(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(count)))) {
                reads.push_back(std::move(step));
            }
        }
        if (onWrite) {
            onWrite(writes.back());
        }
        return 0;
    }
    int WriteText(std::string_view text) override {
        return WriteBytes(static_cast<int>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()));
    }
    bool LineLost() const override { return lineLost && reads.empty(); }
    void SetStopSignal(platform::Event* stopping) override { stopSignal = stopping; }
    int ClosePort() override {
        ++closeCalls;
        isOpen = false;
        return 0;
    }

    // Answers as the simulated terminal does, in virtual time.
    void PlayTerminal(TerminalProtocol& terminal) {
        flooding = [&terminal] { return terminal.Flooding(); };
        peer = [this, &terminal](std::span<const std::uint8_t> written) {
            std::vector<Step> steps;
            for (auto& reply : terminal.Feed(written)) {
                steps.push_back({std::move(reply.bytes), 0, clock_.NowMs() + reply.delayMs});
                lineLost = lineLost || reply.vanish;
            }
            return steps;
        };
    }

    std::deque<Step> reads;
    std::vector<Bytes> writes;
    std::vector<std::int64_t> writeTimes; // when each write went out, on the MockClock
    Peer peer;
    // Called after each write has gone out (and the peer has answered it), with what was written.
    std::function<void(const Bytes&)> onWrite;
    // True while the terminal sends nothing but flag bytes; onFlood is called after each piece of them.
    std::function<bool()> flooding;
    std::function<void()> onFlood;
    int findResult = 9;
    std::string foundName = "/dev/ttyACM0";
    std::string openedName;
    int openResult = 0;
    int openCalls = 0;
    int readCalls = 0;
    int discards = 0;
    int closeCalls = 0;
    bool isOpen = false;
    bool lineLost = false;
    platform::Event* stopSignal = nullptr;

private:
    MockClock& clock_;
};

// Lends a transport to a link: what the link did stays readable after the link is gone.
class LentTransport : public LinkTransport {
public:
    explicit LentTransport(LinkTransport& to) : to_(to) {}
    int FindDevicePort(std::string& name) override { return to_.FindDevicePort(name); }
    int Open(const std::string& name) override { return to_.Open(name); }
    int Read(int& count, std::uint8_t* buffer, int timeoutMs) override { return to_.Read(count, buffer, timeoutMs); }
    void DiscardInput() override { to_.DiscardInput(); }
    int WriteBytes(int count, const std::uint8_t* bytes) override { return to_.WriteBytes(count, bytes); }
    int WriteText(std::string_view text) override { return to_.WriteText(text); }
    int ClosePort() override { return to_.ClosePort(); }
    bool LineLost() const override { return to_.LineLost(); }
    void SetStopSignal(platform::Event* stopping) override { to_.SetStopSignal(stopping); }

private:
    LinkTransport& to_;
};
