#pragma once

// Result codes of the link steps (preparation, frames, download, upload, the worker's start).
namespace LinkResult {
inline constexpr int Success = 0;
inline constexpr int PortNotFound = 1;     // no terminal, another device, an old system, or no port name
inline constexpr int PortOpenFailed = 2;   // opening or configuring the port failed
inline constexpr int WrongAnswer = 4;      // a wrong answer, a signal without data, a frame failing its tests
inline constexpr int NoAnswer = 5;         // no answer in time
inline constexpr int FrameRefused = 6;     // the terminal refused a data frame of the upload
inline constexpr int WorkerNotCreated = 8; // creating the transfer worker failed
inline constexpr int Cancelled = 10;       // cancelled by the user, or the link stopped while it ran
inline constexpr int PhonebookLocked = 11; // "AT*S\r" answered "ERROR\r\n"
inline constexpr int LastFrame = 12;       // the last data frame has been received
inline constexpr int RequestRefused = 13;  // the terminal refused the request ("REJ" or "ERROR")
inline constexpr int ImageNotFilled = 14;  // the store could not fill the image for an upload
inline constexpr int Busy = 15;            // a previous transfer has not been stopped yet; nothing was touched
inline constexpr int ProtocolFault = 16;   // a frame came that no request asked for: the exchange is out of step
} // namespace LinkResult

// The code in words, for the command line.
const char* LinkResultText(int code);

// Why the terminal's port could not be used, from a start's result and the system's error of the failed
// open: what the user's hint is about.
enum class PortTrouble {
    None,          // the port was found and opened
    NotFound,      // no device with the terminal's USB hardware id (code 1)
    NoPermission,  // the user may not open the device (EACCES, EPERM)
    HeldByAnother, // another program holds the port (EBUSY)
    NoDevice,      // the named device does not exist or went away (ENOENT, ENODEV, ENXIO)
    Other,         // any other refusal, or a setting the port did not take
};
PortTrouble ClassifyPortTrouble(int linkResult, int openError);
