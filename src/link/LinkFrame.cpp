/*
 * Builds and unescapes the file service's frames. Build writes the opening flag, the fixed header
 * and the more-follows byte as they are, then passes the two length bytes, the payload and the
 * checksum through PutEscaped, and ends with the closing flag. Unescape undoes that escaping on
 * received bytes up to the next flag.
 */
#include "link/LinkFrame.h"

namespace {

void PutEscaped(std::vector<std::uint8_t>& out, std::uint8_t b) {
    if (b == LinkFrame::kFlag || b == LinkFrame::kEscape) {
        out.push_back(LinkFrame::kEscape);
        // Flipping bit 5 turns 0x7E into 0x5E and 0x7D into 0x5D, so neither byte appears bare
        // inside the frame.
        out.push_back(static_cast<std::uint8_t>(b ^ 0x20));
    } else {
        out.push_back(b);
    }
}

} // namespace

std::uint8_t LinkFrame::Checksum(std::span<const std::uint8_t> payload) {
    unsigned sum = 0;
    for (std::uint8_t b : payload) {
        sum += b;
    }
    return static_cast<std::uint8_t>(sum & 0xFF);
}

std::vector<std::uint8_t> LinkFrame::Build(bool moreFollows, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out;
    // This is only a capacity hint: a payload needing more escapes just makes the vector grow.
    out.reserve(payload.size() + payload.size() / 8 + 12);
    for (std::uint8_t b : {kFlag, std::uint8_t{0x0F}, std::uint8_t{0x03}, std::uint8_t{0xA0}}) {
        out.push_back(b);
    }
    out.push_back(moreFollows ? 1 : 0);
    PutEscaped(out, static_cast<std::uint8_t>(payload.size() >> 8));
    PutEscaped(out, static_cast<std::uint8_t>(payload.size() & 0xFF));
    for (std::uint8_t b : payload) {
        PutEscaped(out, b);
    }
    PutEscaped(out, Checksum(payload));
    out.push_back(kFlag);
    return out;
}

std::optional<LinkFrame::Contents> LinkFrame::Unescape(std::span<const std::uint8_t> received, std::size_t start) {
    Contents c;
    c.bytes.reserve(received.size());
    for (std::size_t i = start; i < received.size(); ++i) {
        std::uint8_t b = received[i];
        if (b == kFlag) {
            c.closingFlag = i;
            return c;
        }
        if (b == kEscape) {
            // An escape as the very last received byte leaves the frame unclosed, so nothing is
            // returned.
            if (++i == received.size()) {
                break;
            }
            b = static_cast<std::uint8_t>(received[i] ^ 0x20);
        }
        c.bytes.push_back(b);
    }
    return std::nullopt;
}
