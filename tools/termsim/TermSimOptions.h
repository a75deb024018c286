#pragma once

#include <string>

// How the simulated terminal behaves. Frames are counted from 1 in the order they move: in a download the
// data frames the terminal sends, in an upload the data frames it receives.
struct TermSimOptions {
    std::string imagePath;       // the terminal's "pdata.bin"; missing: an empty phonebook until an upload
    std::string device;          // serve this serial device instead of a new pseudo-terminal
    int wakeDelayMs = 0;         // answer "AT\r" only after this long
    bool wakeNever = false;      // never answer "AT\r"
    bool locked = false;         // answer "AT*S\r" with "ERROR\r\n"
    int corruptFrame = 0;        // send download frame k with a wrong checksum
    int refuseFrame = 0;         // refuse frame k: the request for it (download) or the frame itself (upload)
    std::string refuseCommand;   // refuse this framed command: "FT_START", "DEL" or "PUT_FILE"
    bool refusalFlagged = false; // refusal frames ("REJ", "ERROR") carry more-follows 1 in their byte 4
    int splitFrame = 0;          // send download frame k, or the answer to upload frame k, in two bursts apart
    int splitGapMs = 60;         // how far apart: by default well past the program's 20 ms read interval
    int doubleAnswer = 0;        // send download frame k, or the answer to upload frame k, twice in one burst
    int bursts = 0;              // send every answer and frame in this many bursts, burstGapMs apart (0, 1: whole)
    int burstGapMs = 30;
    bool echo = false;          // echo each text command before its answer, which then starts with a line end
    int longLine = 0;           // before the OK to "AT\r", send a line of this many bytes
    int lateFrame = 0;          // send download frame k, or the answer to upload frame k, lateMs late
    int lateMs = 4000;          // how late: by default past the program's 3000 ms
    int lateCopy = 0;           // send download frame k, or the answer to upload frame k, a second time
    int lateCopyMs = 40;        // this long after the first
    int stallAfterFrame = 0;    // answer nothing after frame k until the next EndFrame
    int vanishAfterFrame = 0;   // close the line after frame k, as a pulled cable does
    int floodAfterFrame = 0;    // after frame k, send nothing but flag bytes (0x7E) until the next EndFrame
    bool restartSilent = false; // leave the restart's "AT\r" (the first after a stored upload) unanswered
    bool throttle = false;      // move bytes no faster than 115200 baud 8N1
    bool log = false;           // log every exchange readably to stderr
};
