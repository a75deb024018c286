// termsim: a simulated terminal for trials and tests. It creates a pseudo-terminal, prints the path of its
// slave (give it to phonebook-cli --port) and answers the terminal's side of the transfer protocol, keeping
// the phonebook image in the file named on its command line.

#include "termsim/TermSim.h"
#include "termsim/TermSimArgs.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <string>

int main(int argc, char** argv) {
    TermSimOptions options;
    std::string error;
    switch (ParseTermSimArgs(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    case TermSimArgsResult::Help:
        std::fputs(TermSimUsage().c_str(), stdout);
        return 0;
    case TermSimArgsResult::Invalid:
        std::fprintf(stderr, "termsim: %s\n%s", error.c_str(), TermSimUsage().c_str());
        return 2;
    case TermSimArgsResult::Run:
        break;
    }

    // The signals are taken by sigtimedwait below, on this thread only.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    TermSim sim(options);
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
