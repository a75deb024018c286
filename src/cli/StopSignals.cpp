#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Lock-free, so safe in a signal handler, and safe to read on any thread whichever thread took the signal.
std::atomic<int> g_caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

int g_depth = 0;
struct sigaction g_previous[std::size(kSignals)];

void Note(int signal) {
    g_caught = signal;
}

} // namespace

StopSignals::StopSignals() {
    if (g_depth++ != 0) {
        return;
    }
    g_caught = 0;
    struct sigaction action {};
    action.sa_handler = Note;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls restart: the commands look at the note between their steps and in their timed
    // waits, and a message to the terminal cut short by a signal would be lost.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

StopSignals::~StopSignals() {
    if (--g_depth != 0) {
        return;
    }
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        sigaction(kSignals[i], &g_previous[i], nullptr);
    }
}

int StopSignals::Caught() {
    return g_caught;
}

const char* StopSignals::Name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}
