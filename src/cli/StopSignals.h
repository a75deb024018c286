#pragma once

// The companion's one way of stopping on SIGINT (Ctrl+C), SIGTERM, SIGHUP and SIGPIPE (standard output or
// error went to a pipe that was closed). The handler only notes the signal; the command acts on the note
// where it can stop cleanly: a transfer is cancelled and its link ended (EndFrame sent, port closed), a
// restart of the terminal is let finish (it closes its port), no output file is written after it, the
// scratch directory goes with the command, and the command ends with status 1. The signal also ends a wait
// for an input file (a named pipe nobody writes to, a slow pipe): system calls are not restarted after it.
// Guards nest: the first installs the handlers and clears the note, the last puts the previous handlers
// back. Guards are made and destroyed on the main thread; Caught may be asked on any thread.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal noted since the outermost guard was made, 0 when none.
    static int Caught();
    static bool Stopping() { return Caught() != 0; }
    // "SIGINT", "SIGTERM", "SIGHUP" or "SIGPIPE".
    static const char* Name(int signal);
};
