#include "document/StoreChange.h"

#include "document/CUtilityDoc.h"

StoreChange::StoreChange(CUtilityDoc& document, int commandId)
    : document_(document), commandId_(commandId), journalling_(document.Store().BeginJournal()) {}

StoreChange::~StoreChange() {
    try {
        End(false);
    } catch (...) {
        // Out of memory for the step while unwinding: the change stays in the store, unrecorded.
    }
}

void StoreChange::Commit() {
    End(true);
}

void StoreChange::End(bool committed) {
    if (ended_) {
        return;
    }
    ended_ = true;
    StoreJournal journal = journalling_ ? document_.Store().EndJournal() : StoreJournal{};
    if (committed || !journal.Empty()) {
        document_.RecordChange(commandId_, std::move(journal));
    }
}
