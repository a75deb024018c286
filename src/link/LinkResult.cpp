/*
 * Turns link result codes into text for the command line. It also maps a failed port open,
 * together with the system's errno, to the PortTrouble kind that the user's hint is chosen by.
 */
#include "link/LinkResult.h"

#include <cerrno>

const char* LinkResultText(int code) {
    switch (code) {
    case LinkResult::Success:
        return "success";
    case LinkResult::PortNotFound:
        return "the terminal's port was not found; check that the terminal is connected";
    case LinkResult::PortOpenFailed:
        return "the terminal's port could not be opened or configured; another program may be using it";
    case LinkResult::WrongAnswer:
        return "the terminal gave a wrong answer or sent a damaged frame";
    case LinkResult::NoAnswer:
        return "the terminal did not answer in time; switch it off and on, replug the USB cable and try again";
    case LinkResult::FrameRefused:
        return "the terminal refused a data frame";
    case LinkResult::WorkerNotCreated:
        return "the transfer thread could not be created";
    case LinkResult::Cancelled:
        return "cancelled";
    case LinkResult::PhonebookLocked:
        return "the terminal's phonebook is locked; unlock it and try again";
    case LinkResult::LastFrame:
        return "the last data frame was received";
    case LinkResult::RequestRefused:
        return "the terminal refused the request";
    case LinkResult::ProtocolFault:
        return "the exchange with the terminal fell out of step (a frame came that no request asked for), so "
               "nothing it sent is trusted; try again";
    case LinkResult::ImageNotFilled:
        return "the phonebook could not be read for the upload; nothing was sent";
    case LinkResult::Busy:
        return "a previous transfer has not been stopped yet";
    // Any value without a case here, such as 3 or 7, gets this text.
    default:
        return "unknown link result";
    }
}

PortTrouble ClassifyPortTrouble(int linkResult, int openError) {
    // PortNotFound is decided before openError is looked at.
    if (linkResult == LinkResult::PortNotFound) {
        return PortTrouble::NotFound;
    }
    // Only PortOpenFailed consults openError. Every other result, Success included, means no port
    // trouble whatever openError holds.
    if (linkResult != LinkResult::PortOpenFailed) {
        return PortTrouble::None;
    }
    // openError is an errno value. 0 (unknown) and any code not listed, such as EIO, fall to
    // Other.
    switch (openError) {
    case EACCES:
    case EPERM:
        return PortTrouble::NoPermission;
    case EBUSY:
        return PortTrouble::HeldByAnother;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return PortTrouble::NoDevice;
    default:
        return PortTrouble::Other;
    }
}
