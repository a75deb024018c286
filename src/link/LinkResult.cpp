#include "link/LinkResult.h"

const char* LinkResultText(int code) {
    switch (code) {
    case LinkResult::kSuccess:
        return "success";
    case LinkResult::kPortNotFound:
        return "the terminal's port was not found; check that the terminal is connected";
    case LinkResult::kPortOpenFailed:
        return "the terminal's port could not be opened or configured; another program may be using it";
    case LinkResult::kWrongAnswer:
        return "the terminal gave a wrong answer or sent a damaged frame";
    case LinkResult::kNoAnswer:
        return "the terminal did not answer in time; switch it off and on, replug the USB cable and try again";
    case LinkResult::kFrameRefused:
        return "the terminal refused a data frame";
    case LinkResult::kWorkerNotCreated:
        return "the transfer thread could not be created";
    case LinkResult::kWorkerNotSignalled:
        return "the transfer thread could not be started";
    case LinkResult::kCancelled:
        return "cancelled";
    case LinkResult::kPhonebookLocked:
        return "the terminal's phonebook is locked; unlock it and try again";
    case LinkResult::kLastFrame:
        return "the last data frame was received";
    case LinkResult::kRequestRefused:
        return "the terminal refused the request";
    case LinkResult::kImageNotFilled:
        return "the phonebook could not be read for the upload; nothing was sent";
    default:
        return "unknown link result";
    }
}
