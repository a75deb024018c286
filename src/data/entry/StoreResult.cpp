/*
 * Turns each StoreResult code into an English sentence for the command-line companion; codes with
 * no case of their own, such as 6 or a negative value, get the default text.
 */
#include "data/entry/StoreResult.h"

namespace StoreResult {

const char* Describe(int code) {
    switch (code) {
    case Ok:
        return "success";
    case NoDatabase:
        return "the phonebook has no database (five phonebooks are already open)";
    case TableCreateFailed:
        return "the phonebook's database table could not be created";
    case NoListWindow:
        return "there is no list to fill";
    case NumberHasDoubleByte:
        return "the memory number contains a double-byte character";
    case NumberNotDigits:
        return "the memory number contains a character other than a digit";
    case NumberOutOfRange:
        return "the memory number is outside 1 to 1000";
    case TooFewFields:
        return "the line has fewer than two non-empty fields";
    case NumberInUse:
        return "the memory number is already used";
    // Reached by any value the named constants do not cover, so a bad code still yields a readable
    // text.
    default:
        return "unknown error";
    }
}

} // namespace StoreResult
