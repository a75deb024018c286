#include "link/LinkReceiver.h"

#include "link/LinkFrame.h"

#include <algorithm>
#include <utility>

namespace {

std::size_t LengthField(const std::vector<std::uint8_t>& contents) {
    return (std::size_t{contents[4]} << 8) | contents[5];
}

// How many bytes the frame holds between its flags: what its length field says once the header is in.
std::size_t ExpectedSize(const std::vector<std::uint8_t>& contents) {
    return contents.size() >= LinkReceiver::kHeaderBytes ? LengthField(contents) + LinkReceiver::kHeaderBytes + 1
                                                         : LinkReceiver::kMaxContents;
}

} // namespace

bool LinkReceiver::Frame::Intact() const {
    if (broken || contents.size() < kHeaderBytes + 1) {
        return false;
    }
    const std::size_t length = LengthField(contents);
    if (contents.size() != length + kHeaderBytes + 1) {
        return false;
    }
    return LinkFrame::Checksum({contents.data() + kHeaderBytes, length}) == contents[kHeaderBytes + length];
}

std::span<const std::uint8_t> LinkReceiver::Frame::Payload() const {
    if (!Intact()) {
        return {};
    }
    return {contents.data() + kHeaderBytes, LengthField(contents)};
}

std::string_view LinkReceiver::Frame::PayloadText() const {
    const auto payload = Payload();
    return {reinterpret_cast<const char*>(payload.data()), payload.size()};
}

void LinkReceiver::Feed(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        if (!inFrame_) {
            if (b == LinkFrame::kFlag) {
                BeginFrame();
            } else {
                PutText(b);
            }
        } else if (escape_ && b != LinkFrame::kFlag) {
            escape_ = false;
            PutContent(static_cast<std::uint8_t>(b ^ 0x20));
        } else if (b == LinkFrame::kEscape) {
            escape_ = true;
        } else if (b != LinkFrame::kFlag) {
            PutContent(b);
        } else if (std::exchange(escape_, false)) {
            // A sender never escapes a flag: the frame broke off after an escape byte, and this flag stands.
            current_.broken = true;
            EndFrame();
            BeginFrame();
        } else if (current_.contents.empty() && !current_.broken) {
            // Two flags in a row: the first closed something whose start was missed, or nothing at all; this
            // one opens, and nothing has begun yet.
        } else {
            // A flag ends the frame; one that comes before the frame has all the bytes its length field
            // announces also opens the next, since a frame cut short must not swallow the one behind it.
            const bool cutShort = !current_.broken && current_.contents.size() < ExpectedSize(current_.contents);
            EndFrame();
            if (cutShort) {
                BeginFrame();
            }
        }
    }
}

void LinkReceiver::BeginFrame() {
    inFrame_ = true;
    escape_ = false;
}

void LinkReceiver::PutText(std::uint8_t b) {
    if (line_.size() == kMaxLineBytes) {
        line_.erase(0, 1); // a runaway line keeps its end, where an answer would stand
    }
    line_.push_back(static_cast<char>(b));
    if (b == '\n') {
        if (lines_.size() == kMaxLines) {
            lines_.pop_front();
        }
        lines_.push_back(std::move(line_));
        line_.clear();
    }
}

void LinkReceiver::PutContent(std::uint8_t b) {
    auto& c = current_.contents;
    if (current_.broken || c.size() >= ExpectedSize(c)) {
        current_.broken = true;
        return;
    }
    c.push_back(b);
}

void LinkReceiver::EndFrame() {
    if (frames_.size() == kMaxFrames) {
        frames_.pop_front();
    }
    frames_.push_back(std::move(current_));
    current_ = Frame{};
    inFrame_ = false;
}

bool LinkReceiver::HoldsIntactFrame() const {
    return std::any_of(frames_.begin(), frames_.end(), [](const Frame& frame) { return frame.Intact(); });
}

std::optional<LinkReceiver::Frame> LinkReceiver::TakeFrame() {
    if (frames_.empty()) {
        return std::nullopt;
    }
    Frame f = std::move(frames_.front());
    frames_.pop_front();
    return f;
}

std::optional<std::string> LinkReceiver::TakeLine() {
    if (lines_.empty()) {
        return std::nullopt;
    }
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

void LinkReceiver::Discard() {
    frames_.clear();
    lines_.clear();
    line_.clear();
    // The rest of a frame under way is taken for text if it still comes; its closing flag then opens a frame
    // that the next frame's opening flag takes over (two flags in a row). A frame that never ends cannot
    // swallow the next one.
    current_ = Frame{};
    inFrame_ = false;
    escape_ = false;
}
