#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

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
    // No SA_RESTART: a blocking open or read of an input file must end on the signal, and the commands look at
    // the note there, between their steps and in their timed waits. What must not be cut short retries an
    // interrupted call itself (the serial port's reader thread, the atomic writes).
    action.sa_flags = 0;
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
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return "a signal";
    }
}
