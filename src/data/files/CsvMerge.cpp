#include "data/files/CsvMerge.h"

#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/files/CCsvFile.h"
#include "data/store/CDbPhoneCtrl.h"

#include <algorithm>

namespace {

class Merge {
public:
    Merge(CDbPhoneCtrl& store, CCsvFile& file, const ClashHandler& onClash)
        : pending_(store), file_(file), onClash_(onClash) {}

    MergeResult Run() {
        for (int pass = 1; pass <= 2; ++pass) {
            file_.SeekToBegin();
            if (!RunPass(pass) || !AddDeferred()) {
                return Finish();
            }
        }
        return Finish();
    }

private:
    // False when the merge ends here.
    bool RunPass(int pass) {
        FieldList fields;
        while (file_.ReadFields(fields)) {
            const int line = file_.LineNumber();
            if (pass == 1) {
                if (fields.front().empty()) {
                    continue; // the second pass gives it a number
                }
            } else {
                if (!fields.front().empty()) {
                    continue; // the first pass handled it
                }
                // A line that would be refused takes no number: it is checked under a stand-in first, so a
                // phonebook that this line would fill passes it over instead of ending at the limit.
                fields.front() = MemoryNumberText(kMaxEntries);
                if (const int rc = CheckFieldList(fields, nullptr); rc != StoreResult::Ok) {
                    result_.refused.push_back({line, rc});
                    continue;
                }
                const int number = pending_.FirstFree();
                if (number == 0) {
                    return End(MergeResult::End::Limit, line);
                }
                fields.front() = MemoryNumberText(number);
            }
            const int rc = pending_.CheckFields(fields);
            if (rc == StoreResult::Ok) {
                pending_.Add(EntryFromFields(fields));
                ++result_.added;
            } else if (rc == StoreResult::NumberInUse) {
                if (!ResolveClash(line, fields)) {
                    return false;
                }
            } else {
                result_.refused.push_back({line, rc});
            }
        }
        return true;
    }

    bool ResolveClash(int line, const FieldList& fields) {
        const int number = DecimalValue(fields.front());
        // The listed entry may still be waiting: the store must hold it before it is read or replaced.
        PhoneEntry listed;
        if (!StoreOk(pending_.Flush()) || !StoreOk(pending_.Store().GetEntry(number, listed))) {
            return false;
        }
        const std::optional<DuplicatePolicy> choice =
            onClash_ ? onClash_(MergeClash{line, fields, listed}) : std::nullopt;
        if (!choice) {
            return End(MergeResult::End::Stopped, line);
        }
        switch (*choice) {
        case DuplicatePolicy::Overwrite:
            pending_.Delete(number); // in the same transaction as the new entry
            pending_.Add(EntryFromFields(fields));
            ++result_.overwritten;
            break;
        case DuplicatePolicy::AddElsewhere:
            // No more than 1000 numbers can be free: an entry that finds the list full could never get one,
            // so the end of the pass meets the limit for it.
            if (deferred_.size() < static_cast<std::size_t>(kMaxEntries)) {
                deferred_.push_back(EntryFromFields(fields));
            } else {
                deferredFull_ = true;
            }
            break;
        case DuplicatePolicy::Skip:
            ++result_.skipped;
            break;
        }
        return true;
    }

    // The entries sent to another number, in line order, under the smallest free numbers.
    bool AddDeferred() {
        std::vector<PhoneEntry> deferred;
        deferred.swap(deferred_);
        for (PhoneEntry& entry : deferred) {
            const int number = pending_.FirstFree();
            if (number == 0) {
                return End(MergeResult::End::Limit, 0);
            }
            entry.memoryNumber = number;
            pending_.Add(std::move(entry));
            ++result_.added;
        }
        return deferredFull_ ? End(MergeResult::End::Limit, 0) : true;
    }

    bool StoreOk(int storeCode) {
        if (storeCode == StoreResult::Ok) {
            return true;
        }
        result_.storeCode = storeCode;
        return End(MergeResult::End::StoreFailed, 0);
    }

    // Always false: the merge ends.
    bool End(MergeResult::End end, int line) {
        result_.end = end;
        result_.endLine = line;
        return false;
    }

    MergeResult Finish() {
        if (result_.end != MergeResult::End::StoreFailed) {
            // What was accepted before the end stays, as it would had every line been added on its own.
            const int rc = pending_.Flush();
            if (rc != StoreResult::Ok) {
                result_.storeCode = rc;
                result_.end = MergeResult::End::StoreFailed;
            }
        }
        // Pass 2 refuses lines that pass 1 passed over, so the two passes' refusals interleave.
        std::stable_sort(result_.refused.begin(), result_.refused.end(),
                         [](const RefusedLine& a, const RefusedLine& b) { return a.lineNumber < b.lineNumber; });
        return std::move(result_);
    }

    PendingEntries pending_;
    CCsvFile& file_;
    const ClashHandler& onClash_;
    std::vector<PhoneEntry> deferred_;
    bool deferredFull_ = false;
    MergeResult result_;
};

} // namespace

MergeResult MergeCsv(CDbPhoneCtrl& store, CCsvFile& file, const ClashHandler& onClash) {
    return Merge(store, file, onClash).Run();
}
