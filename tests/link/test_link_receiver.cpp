// The assembly of what the terminal sends into whole frames and lines, fed in every kind of split: one byte
// at a time, random splits, everything at once, two frames in one read.

#include "link/LinkFrame.h"
#include "link/LinkReceiver.h"
#include "termsim/TerminalProtocol.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// What a receiver made of a stream: each frame as its payload ("!" before it when it is not intact), and
// each line.
struct Assembled {
    std::vector<std::string> frames;
    std::vector<std::string> lines;
    bool operator==(const Assembled&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Assembled& a) {
    os << "frames:";
    for (const auto& f : a.frames) {
        os << " [" << f << "]";
    }
    os << " lines:";
    for (const auto& l : a.lines) {
        os << " [" << l << "]";
    }
    return os;
}

void Drain(LinkReceiver& receiver, Assembled& out) {
    while (auto frame = receiver.TakeFrame()) {
        out.frames.push_back(frame->Intact() ? std::string(frame->PayloadText()) : "!");
    }
    while (auto line = receiver.TakeLine()) {
        out.lines.push_back(*line);
    }
}

// Feeds the stream cut at the given lengths (the rest in one piece), taking what is whole after each piece.
Assembled FeedInPieces(const Bytes& stream, const std::vector<std::size_t>& cuts) {
    LinkReceiver receiver;
    Assembled out;
    std::size_t at = 0;
    for (std::size_t n : cuts) {
        n = std::min(n, stream.size() - at);
        receiver.Feed({stream.data() + at, n});
        Drain(receiver, out);
        at += n;
    }
    receiver.Feed({stream.data() + at, stream.size() - at});
    Drain(receiver, out);
    EXPECT_FALSE(receiver.InFrame());
    return out;
}

// Every way of cutting the stream that a port may deliver: byte by byte, random pieces, all at once.
void ExpectInEverySplit(const Bytes& stream, const Assembled& expected, const char* what) {
    EXPECT_EQ(FeedInPieces(stream, {}), expected) << what << ", all at once";
    EXPECT_EQ(FeedInPieces(stream, std::vector<std::size_t>(stream.size(), 1)), expected) << what << ", byte by byte";
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::size_t> cuts;
        for (std::size_t left = stream.size(); left > 0;) {
            const std::size_t n = std::min<std::size_t>(left, 1 + random() % 70);
            cuts.push_back(n);
            left -= n;
        }
        EXPECT_EQ(FeedInPieces(stream, cuts), expected) << what << ", random pieces, round " << round;
    }
}

std::string AsText(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(LinkReceiver, AssemblesFramesAndLinesWhateverTheSplit) {
    // A block full of bytes to escape, as names and readings are.
    Bytes block(1024);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(i % 3 == 0 ? 0x7E : i % 3 == 1 ? 0x7D : i);
    }
    const Bytes ok = TerminalProtocol::AnswerFrame("OK\r\n");
    const Bytes data = LinkFrame::Build(true, block);
    Bytes damaged = data;
    damaged[damaged.size() - 2] ^= 0x01;
    // Frames that stop part-way, with no closing flag: after a whole escape pair, and after an escape byte.
    const Bytes cut(data.begin(), data.begin() + 99);
    const Bytes cutAtEscape(data.begin(), data.begin() + 100);
    ASSERT_EQ(cutAtEscape.back(), LinkFrame::kEscape);

    struct {
        const char* what;
        Bytes stream;
        Assembled expected;
    } cases[] = {
        {"an answer frame", ok, {{"OK\r\n"}, {}}},
        {"the answer and a data frame in one burst", Concat({ok, data}), {{"OK\r\n", AsText(block)}, {}}},
        {"a damaged frame, then a whole one", Concat({damaged, ok}), {{"!", "OK\r\n"}, {}}},
        {"a frame cut short does not swallow the next", Concat({cut, ok}), {{"!", "OK\r\n"}, {}}},
        {"nor one cut short after an escape byte", Concat({cutAtEscape, ok}), {{"!", "OK\r\n"}, {}}},
        {"an echo, a line end and the OK", B("AT\r\r\nOK\r\n"), {{}, {"AT\r\r\n", "OK\r\n"}}},
        {"text around a frame", Concat({B("ERR"), ok, B("OR\r\n")}), {{"OK\r\n"}, {"ERROR\r\n"}}},
        {"a frame whose start was missed, then a whole one", Concat({B("\x03\xA0\x00"), B("~"), ok}), {{"OK\r\n"}, {}}},
    };
    for (const auto& c : cases) {
        ExpectInEverySplit(c.stream, c.expected, c.what);
    }
}

TEST(LinkReceiver, MemoryStaysBoundedWhateverArrives) {
    LinkReceiver receiver;
    // A line of 100000 bytes keeps its end, where the answer stands.
    std::string longLine(100000, 'x');
    longLine += "OK\r\n";
    receiver.Feed(B(longLine));
    auto line = receiver.TakeLine();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->size(), LinkReceiver::kMaxLineBytes);
    EXPECT_EQ(line->substr(line->size() - 4), "OK\r\n");

    // A frame that says 4 bytes and brings 100000 keeps 11 and is not intact.
    Bytes flood = TerminalProtocol::AnswerFrame("OK\r\n");
    flood.insert(flood.end() - 1, 100000, 0x41);
    receiver.Feed(flood);
    auto frame = receiver.TakeFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_FALSE(frame->Intact());
    EXPECT_LE(frame->contents.size(), 11u);

    // A flood of frames and lines keeps only the newest.
    Bytes many;
    for (int i = 0; i < 1000; ++i) {
        auto f = TerminalProtocol::AnswerFrame("OK\r\n");
        many.insert(many.end(), f.begin(), f.end());
        many.push_back('\n');
    }
    receiver.Feed(many);
    int frames = 0;
    while (receiver.TakeFrame()) {
        ++frames;
    }
    int lines = 0;
    while (receiver.TakeLine()) {
        ++lines;
    }
    EXPECT_EQ(frames, static_cast<int>(LinkReceiver::kMaxFrames));
    EXPECT_EQ(lines, static_cast<int>(LinkReceiver::kMaxLines));
}

TEST(LinkReceiver, DiscardForgetsWhatCameAndFindsTheNextFrame) {
    const Bytes ok = TerminalProtocol::AnswerFrame("OK\r\n");
    const Bytes rej = TerminalProtocol::AnswerFrame("REJ\r\n");
    struct {
        const char* what;
        std::size_t before; // bytes of the stale answer received before the discard
        bool restComes;     // the rest of it still comes after the discard
    } cases[] = {
        {"a whole stale answer", rej.size(), false},
        {"half an answer whose rest still comes", rej.size() / 2, true},
        {"half an answer whose rest never comes", rej.size() / 2, false},
        {"only the opening flag", 1, true},
    };
    for (const auto& c : cases) {
        LinkReceiver receiver;
        receiver.Feed(B("stale line\r\n"));
        receiver.Feed({rej.data(), c.before});
        receiver.Discard();
        if (c.restComes) {
            receiver.Feed({rej.data() + c.before, rej.size() - c.before});
        }
        receiver.Feed(ok);
        Assembled out;
        Drain(receiver, out);
        ASSERT_EQ(out.frames, std::vector<std::string>{"OK\r\n"}) << c.what;
        EXPECT_FALSE(receiver.InFrame()) << c.what;
    }
}

// A frame begins with its first byte after the opening flag: flags alone, however many, begin nothing, so
// the time a frame has to become whole runs only once it has truly begun.
TEST(LinkReceiver, FlagsAloneBeginNoFrame) {
    LinkReceiver receiver;
    receiver.Feed(Bytes(100000, LinkFrame::kFlag));
    EXPECT_FALSE(receiver.FrameBegun());
    EXPECT_FALSE(receiver.TakeFrame().has_value());
    EXPECT_FALSE(receiver.TakeLine().has_value());
    EXPECT_FALSE(receiver.HoldsIntactFrame());

    const Bytes ok = TerminalProtocol::AnswerFrame("OK\r\n");
    receiver.Feed({ok.data() + 1, 3}); // after the flags, the first bytes of a frame
    EXPECT_TRUE(receiver.FrameBegun());
    receiver.Feed({ok.data() + 4, ok.size() - 4});
    EXPECT_FALSE(receiver.FrameBegun());
    EXPECT_TRUE(receiver.HoldsIntactFrame());
    auto frame = receiver.TakeFrame();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->PayloadText(), "OK\r\n");
    EXPECT_FALSE(receiver.HoldsIntactFrame());

    // A frame that is no frame (a byte between two flags) is whole but not intact.
    receiver.Feed(Bytes{LinkFrame::kFlag, 0x41, LinkFrame::kFlag});
    EXPECT_FALSE(receiver.HoldsIntactFrame());
    EXPECT_TRUE(receiver.TakeFrame().has_value());
}

} // namespace
