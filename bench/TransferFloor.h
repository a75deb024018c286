#pragma once

// The floor of a whole transfer at 115200 baud: the protocol's fixed pauses, the wire time of every byte
// both ways at 115200 baud 8N1, and one read interval (20 ms) per answer. What a transfer takes beyond it
// is what the program adds.

#include "data/store/DeviceImage.h"
#include "link/CTransferLink.h"
#include "link/LinkFrame.h"

#include <algorithm>
#include <random>
#include <span>
#include <string_view>

namespace transfer_floor {

constexpr double kByteMs = 10.0 * 1000.0 / 115200.0; // ten bit times
constexpr double kReadIntervalMs = 20.0;
constexpr int kFrames = 118;

// A phonebook image of random bytes (escaping included in its frames as it comes).
inline DeviceImage Image() {
    DeviceImage image{};
    std::mt19937 gen(7);
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(gen());
    }
    return image;
}

inline std::size_t FramedSize(std::string_view text) {
    return LinkFrame::Build(false, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).size();
}

// Bytes of the data frames that carry the image, escaping included.
inline std::size_t ImageFrameBytes(const DeviceImage& image) {
    std::size_t total = 0;
    for (std::size_t off = 0; off < image.size(); off += LinkFrame::kMaxDataPayload) {
        std::size_t n = std::min(LinkFrame::kMaxDataPayload, image.size() - off);
        total += LinkFrame::Build(true, std::span(image.data() + off, n)).size();
    }
    return total;
}

// The preparation: "AT\r", "AT*S\r" and the two framed commands, their answers, the pauses and intervals.
inline double PreparationFloorMs() {
    std::size_t sent = 3 + 5 + FramedSize("FT_START\r\n") + FramedSize("DEL<**ack**>\r\n");
    std::size_t received = 4 + 4 + 13 + 13;
    return 3000 + (sent + received) * kByteMs + 4 * kReadIntervalMs;
}

inline double DownloadFloorMs(const DeviceImage& image) {
    std::size_t sent = FramedSize("GET_FILE<?pdata.bin>\r\n") + (kFrames - 1) * FramedSize("ACK\r\n") + 8;
    std::size_t received = 13 + ImageFrameBytes(image);
    double pauses = (kFrames - 1) * 10 + 500;
    return PreparationFloorMs() + pauses + (sent + received) * kByteMs + kFrames * kReadIntervalMs;
}

inline double UploadFloorMs(const DeviceImage& image) {
    std::size_t sent = FramedSize("PUT_FILE<?pdata.bin,120000,20240101000000>\r\n") + ImageFrameBytes(image) + 8;
    std::size_t received = 13 + kFrames * 13;
    // The moment after the last answer in which no further answer may come is a pause of the upload's too.
    double pauses = 1000 + 1000 + kFrames * 20 + CTransferLink::kSettleMs + 500;
    return PreparationFloorMs() + pauses + (sent + received) * kByteMs + (1 + kFrames) * kReadIntervalMs;
}

// The terminal's restart after an upload: a pause of 1000 ms, "AT\r" and "!!restart\r" with their answers.
inline double RestartFloorMs() {
    std::size_t bytes = 3 + 4 + 10 + 11;
    return 1000 + bytes * kByteMs + 2 * kReadIntervalMs;
}

} // namespace transfer_floor
