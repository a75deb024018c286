#pragma once

#include <string>

// How the simulated terminal behaves. Frames are counted from 1 in the order they move: in a download the
// data frames the terminal sends, in an upload the data frames it receives.
struct TermSimOptions {
    std::string imagePath;    // the terminal's "pdata.bin"; missing: an empty phonebook until an upload
    std::string device;       // serve this serial device instead of a new pseudo-terminal
    int wakeDelayMs = 0;      // answer "AT\r" only after this long
    bool wakeNever = false;   // never answer "AT\r"
    bool locked = false;      // answer "AT*S\r" with "ERROR\r\n"
    int corruptFrame = 0;     // send download frame k with a wrong checksum
    int refuseFrame = 0;      // refuse frame k: the request for it (download) or the frame itself (upload)
    int stallAfterFrame = 0;  // answer nothing after frame k until the next EndFrame
    int vanishAfterFrame = 0; // close the line after frame k, as a pulled cable does
    bool throttle = false;    // move bytes no faster than 115200 baud 8N1
    bool log = false;         // log every exchange readably to stderr
};
