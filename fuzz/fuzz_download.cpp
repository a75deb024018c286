// The receiving side of a download on any answers of the terminal, through a scripted channel in virtual
// time (no port, no thread, no real pause). The input is a list of answers, each delivered by one read of the
// link or, when its tag has the bit 0x80, in pieces of 1 to 97 bytes (sizes drawn from the byte after the
// answer), as a port splits what it receives. The tag's seven other bits, modulo 5, say what comes:
//   0  raw chunk: length (2 bytes, high first), then that many bytes
//   1  a data frame: flags (bit 0 more-follows, bit 1 after the "OK" answer frame, bit 2 a wrong
//      checksum), payload length (2 bytes, at most 2048), a seed for the payload's bytes
//   2  an answer frame: which text ("OK", "REJ", "ERROR", "OK" without its line end), byte 4
//   3  the channel not open (the read gives 4)
//   4  silence (the read gives 5)
// When the input runs out, the terminal is silent. Whatever it says: nothing is written outside the image
// (the image is the link's last member, so a write past it leaves the heap object and AddressSanitizer sees
// it), the download ends with one of its codes (no cancel comes, so 0, 4, 5, 13 or 16), progress stays within the
// frames taken, and the link asks for no more than the 118 frames of a whole image: an answer acknowledged
// as data again and again (the terminal's refusal once was) aborts the run.

#include "data/store/DeviceImage.h"
#include "link/CTransferLink.h"
#include "link/LinkFrame.h"
#include "link/LinkResult.h"
#include "link/LinkTransport.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace {

// Time that passes only when something waits: pauses and time-outs cost nothing.
class VirtualClock : public platform::Clock {
public:
    std::int64_t NowMs() override { return now_; }
    std::time_t WallTime() override { return 1'700'000'000 + static_cast<std::time_t>(now_ / 1000); }
    void Sleep(int ms) override { now_ += ms > 0 ? ms : 0; }
    bool WaitFor(std::condition_variable&, std::unique_lock<std::mutex>&, int ms,
                 const std::function<bool()>& ready) override {
        if (!ready()) {
            Sleep(ms);
        }
        return ready();
    }

private:
    std::int64_t now_ = 0;
};

constexpr int kMaxRequests = 118; // the GET_FILE line and 117 ACKs bring a whole image

class FuzzedTerminal : public LinkTransport {
public:
    explicit FuzzedTerminal(std::span<const std::uint8_t> input) : input_(input) {}

    int FindDevicePort(std::string& name) override {
        name = "fuzz";
        return kPortFound;
    }
    int Open(const std::string&) override { return 0; }
    int WriteBytes(int, const std::uint8_t*) override {
        if (++requests > kMaxRequests) {
            std::abort(); // acknowledged more frames than an image has
        }
        return 0;
    }
    int WriteText(std::string_view) override { return 0; }
    void DiscardInput() override { pending_.clear(); }
    int ClosePort() override { return 0; }
    void SetStopSignal(platform::Event*) override {}

    int Read(int& count, std::uint8_t* buffer, int) override {
        const int capacity = count;
        count = 0;
        if (pending_.empty()) {
            if (at_ >= input_.size()) {
                return 5;
            }
            const std::uint8_t tag = Next();
            switch ((tag & 0x7F) % 5) {
            case 0: {
                std::size_t n = std::min<std::size_t>(Next16(), input_.size() - at_);
                pending_.assign(input_.begin() + static_cast<std::ptrdiff_t>(at_),
                                input_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
                at_ += n;
                break;
            }
            case 1: {
                std::uint8_t flags = Next();
                std::size_t length = Next16() % 2049;
                std::uint8_t seed = Next();
                std::vector<std::uint8_t> payload(length);
                for (std::size_t i = 0; i < length; ++i) {
                    payload[i] = static_cast<std::uint8_t>(seed + i * 0x3D); // 0x7D and 0x7E come up often
                }
                if (flags & 2) {
                    pending_ = AnswerFrame("OK\r\n", 0);
                }
                auto frame = LinkFrame::Build((flags & 1) != 0, payload);
                if (flags & 4) {
                    frame[frame.size() - 2] ^= 0x01; // the checksum (or the second byte of its escape)
                }
                pending_.insert(pending_.end(), frame.begin(), frame.end());
                break;
            }
            case 2: {
                static constexpr std::string_view kTexts[] = {"OK\r\n", "REJ\r\n", "ERROR\r\n", "OK"};
                std::string_view text = kTexts[Next() % 4];
                pending_ = AnswerFrame(text, Next());
                break;
            }
            case 3:
                return 4;
            default:
                return 5;
            }
            piece_ = (tag & 0x80) ? (Next() | 1u) : 0;
        }
        // In pieces: each size drawn from a small generator seeded by the input.
        std::size_t n = pending_.size();
        if (piece_ != 0) {
            piece_ = piece_ * 1103515245u + 12345u;
            n = std::min<std::size_t>(n, 1 + (piece_ >> 16) % 97);
        }
        n = std::min(n, static_cast<std::size_t>(capacity));
        std::copy_n(pending_.begin(), n, buffer);
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
        count = static_cast<int>(n);
        return 0;
    }

    int requests = 0;

private:
    static std::vector<std::uint8_t> AnswerFrame(std::string_view text, std::uint8_t byte4) {
        auto frame = LinkFrame::Build(false, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        frame[4] = byte4;
        return frame;
    }
    std::uint8_t Next() { return at_ < input_.size() ? input_[at_++] : 0; }
    std::size_t Next16() { return std::size_t{Next()} << 8 | Next(); }

    std::span<const std::uint8_t> input_;
    std::size_t at_ = 0;
    std::vector<std::uint8_t> pending_; // what has arrived and not been read
    std::uint32_t piece_ = 0;           // the generator of piece sizes; 0: all at once
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static VirtualClock clock;
    platform::Clock::Set(&clock);
    auto terminal = std::make_unique<FuzzedTerminal>(std::span<const std::uint8_t>(data, size));
    FuzzedTerminal& seen = *terminal;
    auto link = std::make_unique<CTransferLink>(std::move(terminal));
    int maxProgress = 0;
    int lastProgress = -1;
    link->SetReportCallback([&](int code, int value) {
        if (code != CTransferLink::kProgress || value < 0) {
            std::abort(); // RunDownload itself reports only progress
        }
        maxProgress = std::max(maxProgress, value);
        lastProgress = value;
    });
    const int r = link->RunDownload();
    const bool known = r == LinkResult::Success || r == LinkResult::WrongAnswer || r == LinkResult::NoAnswer ||
                       r == LinkResult::RequestRefused || r == LinkResult::ProtocolFault;
    // 1024 for each frame taken, never more than the frames asked for; 120000 at the end of a whole image,
    // which takes exactly the 118 frames.
    const bool progressFits = maxProgress <= seen.requests * 1024 &&
                              (r != LinkResult::Success ||
                               (lastProgress == static_cast<int>(kDeviceImageSize) && seen.requests == kMaxRequests));
    if (!known || !progressFits) {
        std::abort();
    }
    return 0;
}
