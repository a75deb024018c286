#pragma once

// Result codes of the link steps (preparation, frames, download, upload, the worker's start).
namespace LinkResult {
inline constexpr int kSuccess = 0;
inline constexpr int kPortNotFound = 1;       // no terminal, another device, an old system, or no port name
inline constexpr int kPortOpenFailed = 2;     // opening or configuring the port failed
inline constexpr int kWrongAnswer = 4;        // a wrong answer, a signal without data, a frame failing its tests
inline constexpr int kNoAnswer = 5;           // no answer in time
inline constexpr int kFrameRefused = 6;       // the terminal refused a data frame of the upload
inline constexpr int kWorkerNotCreated = 8;   // creating the transfer worker failed
inline constexpr int kWorkerNotSignalled = 9; // setting the worker's start signal failed
inline constexpr int kCancelled = 10;         // cancelled by the user
inline constexpr int kPhonebookLocked = 11;   // "AT*S\r" answered "ERROR\r\n"
inline constexpr int kLastFrame = 12;         // the last data frame has been received
inline constexpr int kRequestRefused = 13;    // the terminal refused the request ("REJ" or "ERROR")
inline constexpr int kImageNotFilled = 14;    // the store could not fill the image for an upload
} // namespace LinkResult

// The code in words, for the command line.
const char* LinkResultText(int code);
