#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Assembles what the terminal sends into whole frames and whole text lines, whatever bursts the port
// delivers it in: a frame split over several reads, two frames in one read, a line in pieces. Bytes between
// an opening and a closing flag (0x7E) make a frame, with the escaping undone as they arrive; any other
// byte is text, and a line ends with its LF. Each received byte is copied once, into its frame or line.
// Memory stays bounded whatever arrives: a frame keeps no more bytes than its length field allows, a line
// keeps only its last kMaxLineBytes bytes, and only the newest kMaxFrames frames and kMaxLines lines are kept
// (a terminal answers a command with one frame or two, and what is left over is discarded before the next).
// Used by one thread at a time; no input or output of its own.
class LinkReceiver {
public:
    static constexpr std::size_t kHeaderBytes = 6;    // 0x0F 0x03 0xA0, more-follows, length (2)
    static constexpr std::size_t kMaxLineBytes = 256; // a longer line keeps its end, where an answer stands
    static constexpr std::size_t kMaxLines = 16;
    static constexpr std::size_t kMaxFrames = 16;
    static constexpr std::size_t kMaxContents = 65535 + 7;

    // A received frame: the bytes between its flags with the escaping undone.
    struct Frame {
        std::vector<std::uint8_t> contents;
        // Bytes came that a well-formed frame does not have: more than its length field allows (those were not
        // kept), or an escape byte right before a flag.
        bool broken = false;

        // The length field matches the bytes received and the checksum matches the payload.
        bool Intact() const;
        bool MoreFollows() const { return contents.size() > 3 && contents[3] != 0; }
        // The payload; empty unless the frame is intact.
        std::span<const std::uint8_t> Payload() const;
        // The payload as text, for judging an answer.
        std::string_view PayloadText() const;
    };

    void Feed(std::span<const std::uint8_t> bytes);
    // The oldest whole frame received and not yet taken.
    std::optional<Frame> TakeFrame();
    // The oldest whole text line (up to and including its LF) received and not yet taken.
    std::optional<std::string> TakeLine();
    // An opening flag came, and no closing one yet.
    bool InFrame() const { return inFrame_; }
    // A frame has begun, with its first byte after the opening flag, and is not whole yet. Flags alone begin
    // nothing: a line of them is not a frame on its way.
    bool FrameBegun() const { return inFrame_ && (!current_.contents.empty() || current_.broken || escape_); }
    // A whole frame that passes its length and checksum tests waits to be taken.
    bool HoldsIntactFrame() const;
    // Forgets everything received so far: whole frames and lines, and the frame or line under way.
    void Discard();

private:
    void BeginFrame();
    void EndFrame();
    void PutContent(std::uint8_t b);
    void PutText(std::uint8_t b);

    std::deque<Frame> frames_;
    std::deque<std::string> lines_;
    Frame current_;
    std::string line_;
    bool inFrame_ = false;
    bool escape_ = false;
};
