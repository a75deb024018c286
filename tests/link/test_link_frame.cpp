/*
 * Tests the link's frame building and unescaping, the upload request line, and the queue of
 * outgoing chunks. Each LinkFrame::Build result is compared byte for byte with a known frame: the
 * checksum is the byte sum of the payload modulo 256, and escaping covers the length and checksum
 * bytes as well as the payload. Unescape is checked to reverse Build up to the closing flag.
 * CWDataQueue is checked to give chunks back in order, splitting one across several pops.
 */
#include "link/CTransferLink.h"
#include "link/CWDataQueue.h"
#include "link/LinkFrame.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes B(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

TEST(LinkFrame, AckFrameIsTheTerminalsFourteenBytes) {
    // The checksum 0xE6 is 0x41+0x43+0x4B+0x0D+0x0A; the three header bytes after the opening flag
    // and the flags themselves stay unescaped.
    Bytes expected = {0x7E, 0x0F, 0x03, 0xA0, 0x00, 0x00, 0x05, 0x41, 0x43, 0x4B, 0x0D, 0x0A, 0xE6, 0x7E};
    EXPECT_EQ(LinkFrame::Build(false, B("ACK\r\n")), expected);
}

TEST(LinkFrame, EscapesFlagAndEscapeBytesAfterTheHeader) {
    struct Case {
        const char* what;
        bool more;
        Bytes payload;
        Bytes expected;
    } cases[] = {
        {"payload 0x7E", false, {0x7E}, {0x7E, 0x0F, 0x03, 0xA0, 0, 0, 1, 0x7D, 0x5E, 0x7D, 0x5E, 0x7E}},
        {"payload 0x7D", false, {0x7D}, {0x7E, 0x0F, 0x03, 0xA0, 0, 0, 1, 0x7D, 0x5D, 0x7D, 0x5D, 0x7E}},
        {"checksum 0x7E only", true, {0x3F, 0x3F}, {0x7E, 0x0F, 0x03, 0xA0, 1, 0, 2, 0x3F, 0x3F, 0x7D, 0x5E, 0x7E}},
        {"empty payload", false, {}, {0x7E, 0x0F, 0x03, 0xA0, 0, 0, 0, 0, 0x7E}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LinkFrame::Build(c.more, c.payload), c.expected) << c.what;
    }
    // A length of 0x7E and 0x7D00 bytes: the length bytes are escaped too.
    Bytes p126(126, 0x01);
    auto f = LinkFrame::Build(false, p126);
    EXPECT_EQ(f[5], 0x00);
    EXPECT_EQ(f[6], 0x7D);
    EXPECT_EQ(f[7], 0x5E);
    auto big = LinkFrame::Build(false, Bytes(0x7D00, 0));
    EXPECT_EQ((Bytes{big[5], big[6], big[7]}), (Bytes{0x7D, 0x5D, 0x00}));
}

TEST(LinkFrame, UnescapeUndoesBuildUpToTheClosingFlag) {
    Bytes payload;
    for (int i = 0; i < 1024; ++i) {
        payload.push_back(static_cast<std::uint8_t>(i * 7));
    }
    auto frame = LinkFrame::Build(true, payload);
    frame.push_back(0x55); // a byte after the frame is not part of it
    auto c = LinkFrame::Unescape(frame, 1);
    ASSERT_TRUE(c.has_value());
    // Unescape starts after the opening flag, and the closing flag is the last byte before the
    // added 0x55.
    EXPECT_EQ(c->closingFlag, frame.size() - 2);
    // Six header bytes, the payload and one checksum byte give payload size plus 7.
    ASSERT_EQ(c->bytes.size(), payload.size() + 7);
    EXPECT_EQ(Bytes(c->bytes.begin() + 6, c->bytes.end() - 1), payload);
    EXPECT_EQ(c->bytes.back(), LinkFrame::Checksum(payload));

    Bytes unclosed = {0x7E, 0x0F, 0x03, 0xA0, 0, 0, 1, 0x41};
    EXPECT_FALSE(LinkFrame::Unescape(unclosed, 1).has_value());
    Bytes escapeAtEnd = {0x7E, 0x0F, 0x7D};
    EXPECT_FALSE(LinkFrame::Unescape(escapeAtEnd, 1).has_value());
}

TEST(LinkFrame, EndFrameBytes) {
    EXPECT_EQ(Bytes(LinkFrame::kEndFrame.begin(), LinkFrame::kEndFrame.end()),
              (Bytes{0x7E, 0x0F, 0x03, 0x01, 0x00, 0xFF, 0x00, 0x7E}));
}

// Fixing TZ makes the local time stamp predictable.
TEST(LinkFrame, UploadLineCarriesTheLocalTimeStamp) {
    ScopedEnv tz("TZ", "UTC");
    std::string line = CTransferLink::UploadLine(1'700'000'000); // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(line, "PUT_FILE<?pdata.bin,120000,20231114221320>\r\n");
    EXPECT_EQ(line.size(), 44u);
}

TEST(CWDataQueue, ChunksComeOutInOrderAndALargeChunkInPieces) {
    CWDataQueue q;
    auto chunk = [](std::string_view s) {
        auto p = std::make_unique<std::uint8_t[]>(s.size());
        std::copy(s.begin(), s.end(), p.get());
        return p;
    };
    EXPECT_TRUE(q.IsEmpty());
    EXPECT_EQ(q.Push(5, chunk("first")), 1);
    EXPECT_EQ(q.Push(6, chunk("second")), 1);
    std::uint8_t out[4] = {};
    // The head chunk keeps "st" after three bytes are taken, and Pop then returns that remainder
    // whole.
    EXPECT_EQ(q.PopInto(out, 3), 3);
    EXPECT_EQ(std::string(out, out + 3), "fir");
    int count = 0;
    std::unique_ptr<std::uint8_t[]> rest;
    EXPECT_EQ(q.Pop(count, rest), 1);
    EXPECT_EQ(std::string(rest.get(), rest.get() + count), "st");
    // "second" comes out as four bytes and then two; an empty queue gives -1.
    EXPECT_EQ(q.PopInto(out, 4), 4);
    EXPECT_EQ(q.PopInto(out, 4), 2);
    EXPECT_EQ(std::string(out, out + 2), "nd");
    EXPECT_EQ(q.PopInto(out, 4), -1);
    EXPECT_EQ(q.Pop(count, rest), 0);
    q.Push(1, chunk("x"));
    EXPECT_EQ(q.Clear(), 1);
    EXPECT_TRUE(q.IsEmpty());
}

} // namespace
