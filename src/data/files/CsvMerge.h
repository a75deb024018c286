#pragma once

#include "data/entry/PhoneEntry.h"
#include "data/store/DuplicatePolicy.h"
#include "data/store/PendingEntries.h"

#include <functional>
#include <optional>
#include <vector>

class CCsvFile;
class CDbPhoneCtrl;

// A line whose memory number the phonebook already uses (an entry it had, or one this merge added).
struct MergeClash {
    int lineNumber;            // from 1
    const FieldList& incoming; // the line's fields as CheckFields repaired them
    const PhoneEntry& listed;  // the phonebook's entry with that number
};

// The user's (or the script's) answer to a clash; no answer stops the merge at that line, as does an empty
// handler.
using ClashHandler = std::function<std::optional<DuplicatePolicy>(const MergeClash&)>;

struct MergeResult {
    enum class End {
        Done,
        Limit,      // a line or a deferred entry found no free number: what was added before stays
        Stopped,    // the clash handler stopped the merge
        StoreFailed // the store cannot be used (storeCode 1 or 2)
    };
    End end = End::Done;
    int storeCode = 0;
    int endLine = 0;     // Limit and Stopped: the line being handled; 0 when the limit came at a pass's end
    int added = 0;       // entries stored under a number that was free
    int overwritten = 0; // clashes resolved by replacing the listed entry
    int skipped = 0;     // clashes resolved by leaving the line out
    std::vector<RefusedLine> refused; // lines that CheckFields refused, in line order
};

// Merges the lines of a comma-separated file into the store in two passes: the first stores every line
// that has a memory number (clashes go to onClash; those sent to another number get the smallest free
// numbers at the end of the pass, in line order), the second gives the lines without a number the
// smallest free numbers in line order. A line that CheckFields refuses is passed over. The one algorithm
// of the program's CSV import and of phonebook-cli merge. Engine errors of the store arrive as exceptions.
MergeResult MergeCsv(CDbPhoneCtrl& store, CCsvFile& file, const ClashHandler& onClash);
