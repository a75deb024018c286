// termsim: a simulated terminal for trials and tests. It creates a pseudo-terminal, prints the path of its
// slave (give it to phonebook-cli --port) and answers the terminal's side of the transfer protocol, keeping
// the phonebook image in the file named on its command line.

#include "termsim/TermSim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <string>

namespace {

const char* kUsage = R"(usage: termsim [options] IMAGE
Plays the terminal on a new pseudo-terminal (its path is printed) and keeps its phonebook in IMAGE
(120000 bytes; created by the first upload when missing).
  --device PATH       serve this serial device instead of a new pseudo-terminal
  --wake-after SEC    answer "AT\r" only after SEC seconds
  --wake-never        never answer "AT\r"
  --locked            report the phonebook locked ("AT*S\r" answered "ERROR\r\n")
  --corrupt-frame K   send download frame K with a wrong checksum
  --refuse-frame K    refuse frame K (a download: the request for it; an upload: the frame)
  --stall-after K     answer nothing after frame K until the next end frame
  --vanish-after K    close the line after frame K, as a pulled cable does
  --throttle          move bytes no faster than 115200 baud
  --log               log every exchange to stderr
)";

bool ParseCount(const char* text, int& out) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!end || *end != '\0' || v < 1 || v > 100000) {
        return false;
    }
    out = static_cast<int>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    TermSimOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "termsim: %s needs %s\n", arg.c_str(), what);
                std::exit(2);
            }
            return argv[++i];
        };
        auto count = [&](int& out) {
            if (!ParseCount(value("a frame number"), out)) {
                std::fprintf(stderr, "termsim: %s needs a frame number from 1\n", arg.c_str());
                std::exit(2);
            }
        };
        if (arg == "--device") {
            options.device = value("a path");
        } else if (arg == "--wake-after") {
            char* end = nullptr;
            double s = std::strtod(value("seconds"), &end);
            if (!end || *end != '\0' || s < 0 || s > 3600) {
                std::fprintf(stderr, "termsim: --wake-after needs seconds from 0 to 3600\n");
                return 2;
            }
            options.wakeDelayMs = static_cast<int>(s * 1000);
        } else if (arg == "--wake-never") {
            options.wakeNever = true;
        } else if (arg == "--locked") {
            options.locked = true;
        } else if (arg == "--corrupt-frame") {
            count(options.corruptFrame);
        } else if (arg == "--refuse-frame") {
            count(options.refuseFrame);
        } else if (arg == "--stall-after") {
            count(options.stallAfterFrame);
        } else if (arg == "--vanish-after") {
            count(options.vanishAfterFrame);
        } else if (arg == "--throttle") {
            options.throttle = true;
        } else if (arg == "--log") {
            options.log = true;
        } else if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (!arg.empty() && arg[0] != '-' && options.imagePath.empty()) {
            options.imagePath = arg;
        } else {
            std::fprintf(stderr, "termsim: unexpected argument '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (options.imagePath.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    // The signals are taken by sigtimedwait below, on this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TermSim sim(options);
    std::string error;
    if (!sim.Start(error)) {
        std::fprintf(stderr, "termsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", sim.DevicePath().c_str());
    std::fflush(stdout);

    timespec tick{0, 200'000'000};
    while (!sim.Vanished()) {
        if (sigtimedwait(&signals, nullptr, &tick) > 0) {
            break;
        }
    }
    bool vanished = sim.Vanished();
    sim.Stop();
    if (vanished) {
        std::fprintf(stderr, "termsim: the line was closed as a pulled cable; exiting\n");
    }
    return 0;
}
