// A whole download and a whole upload against the simulated terminal at the pace of 115200 baud, on the
// real clock, each measured against its floor: the fixed pauses of the protocol, the wire time of every
// byte both ways at 115200 baud 8N1, and one read interval (20 ms) per answer. The ratio is what the link
// itself adds. Each runs once: a download takes about 18 s, an upload about 21 s.

#include "link/CTransferLink.h"
#include "link/LinkFrame.h"
#include "platform/Event.h"
#include "support/TempDir.h"
#include "termsim/TermSim.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <span>
#include <string>

namespace {

constexpr double kByteMs = 10.0 * 1000.0 / 115200.0; // ten bit times
constexpr double kReadIntervalMs = 20.0;
constexpr int kFrames = 118;

DeviceImage Image() {
    DeviceImage image{};
    std::mt19937 gen(7);
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(gen());
    }
    return image;
}

std::size_t FramedSize(std::string_view text) {
    return LinkFrame::Build(false, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).size();
}

// Bytes of the data frames that carry the image, escaping included.
std::size_t ImageFrameBytes(const DeviceImage& image) {
    std::size_t total = 0;
    for (std::size_t off = 0; off < image.size(); off += LinkFrame::kMaxDataPayload) {
        std::size_t n = std::min(LinkFrame::kMaxDataPayload, image.size() - off);
        total += LinkFrame::Build(true, std::span(image.data() + off, n)).size();
    }
    return total;
}

// The preparation: "AT\r", "AT*S\r" and the two framed commands, their answers, the pauses and intervals.
double PreparationFloorMs() {
    std::size_t sent = 3 + 5 + FramedSize("FT_START\r\n") + FramedSize("DEL<**ack**>\r\n");
    std::size_t received = 4 + 4 + 13 + 13;
    return 3000 + (sent + received) * kByteMs + 4 * kReadIntervalMs;
}

double DownloadFloorMs(const DeviceImage& image) {
    std::size_t sent = FramedSize("GET_FILE<?pdata.bin>\r\n") + (kFrames - 1) * FramedSize("ACK\r\n") + 8;
    std::size_t received = 13 + ImageFrameBytes(image);
    double pauses = (kFrames - 1) * 10 + 500;
    return PreparationFloorMs() + pauses + (sent + received) * kByteMs + kFrames * kReadIntervalMs;
}

double UploadFloorMs(const DeviceImage& image) {
    std::size_t sent = FramedSize("PUT_FILE<?pdata.bin,120000,20240101000000>\r\n") + ImageFrameBytes(image) + 8;
    std::size_t received = 13 + kFrames * 13;
    double pauses = 1000 + 1000 + kFrames * 20 + 500;
    return PreparationFloorMs() + pauses + (sent + received) * kByteMs + (1 + kFrames) * kReadIntervalMs;
}

void RunTransfer(benchmark::State& state, int direction) {
    const DeviceImage image = Image();
    TempDir dir;
    TermSimOptions options;
    options.imagePath = dir.file("pdata.bin");
    options.throttle = true;
    if (direction == CTransferLink::kDownload) {
        WriteFileBytes(options.imagePath, std::string(image.begin(), image.end()));
    }
    TermSim sim(options);
    std::string error;
    if (!sim.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double floorMs = direction == CTransferLink::kDownload ? DownloadFloorMs(image) : UploadFloorMs(image);
    for (auto _ : state) {
        CTransferLink link;
        link.SetPortOverride(sim.DevicePath());
        platform::Event ended(platform::Event::Mode::Manual);
        int result = -1;
        link.SetReportCallback([&](int code, int value) {
            if (code != CTransferLink::kProgress) {
                result = value;
                ended.Set();
            }
        });
        auto start = std::chrono::steady_clock::now();
        int r = link.StartTransfer(direction, [&](DeviceImage& out) {
            out = image;
            return 0;
        });
        if (r == 0) {
            ended.Wait(-1);
            r = result;
        }
        link.StopLink();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(ms / 1000.0);
        if (r != 0) {
            state.SkipWithError(("the transfer ended with " + std::to_string(r)).c_str());
            break;
        }
        state.counters["floor_ms"] = floorMs;
        state.counters["ratio"] = ms / floorMs;
    }
    sim.Stop();
}

void BM_DownloadAt115200(benchmark::State& state) {
    RunTransfer(state, CTransferLink::kDownload);
}

void BM_UploadAt115200(benchmark::State& state) {
    RunTransfer(state, CTransferLink::kUpload);
}

BENCHMARK(BM_DownloadAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UploadAt115200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
