// A whole download and a whole upload against the simulated terminal at the pace of 115200 baud, on the
// real clock, each measured against its floor: the fixed pauses of the protocol, the wire time of every
// byte both ways at 115200 baud 8N1, and one read interval (20 ms) per answer. The ratio is what the link
// itself adds. Each runs once: a download takes about 18 s, an upload about 21 s.

#include "TransferFloor.h"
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

using namespace transfer_floor;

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
