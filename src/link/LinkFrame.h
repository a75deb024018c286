#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The framed unit of the terminal's file service, in both directions:
//   0x7E 0x0F 0x03 0xA0 more-follows length(2, high first) payload checksum 0x7E
// where 0x7D and 0x7E among the length, payload and checksum bytes go as 0x7D, byte ^ 0x20.
// Pure functions; any thread.
class LinkFrame {
public:
    static constexpr std::uint8_t kFlag = 0x7E;
    static constexpr std::uint8_t kEscape = 0x7D;
    static constexpr std::size_t kMaxDataPayload = 1024;
    // The fixed frame that ends the connection.
    static constexpr std::array<std::uint8_t, 8> kEndFrame = {0x7E, 0x0F, 0x03, 0x01, 0x00, 0xFF, 0x00, 0x7E};

    // The low eight bits of the sum of the payload bytes.
    static std::uint8_t Checksum(std::span<const std::uint8_t> payload);
    // The escaped frame carrying payload (at most 65535 bytes).
    static std::vector<std::uint8_t> Build(bool moreFollows, std::span<const std::uint8_t> payload);

    // A received frame's contents: everything between the flags with the escaping undone.
    struct Contents {
        std::vector<std::uint8_t> bytes;
        std::size_t closingFlag = 0; // index of the closing flag in the received bytes
    };
    // Undoes the escaping from start up to the first unescaped flag. Nothing when no closing flag follows.
    static std::optional<Contents> Unescape(std::span<const std::uint8_t> received, std::size_t start);
};
