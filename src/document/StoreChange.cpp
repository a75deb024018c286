#include "document/StoreChange.h"

#include "document/CUtilityDoc.h"

StoreChange::StoreChange(CUtilityDoc& document, int commandId) : document_(document), commandId_(commandId) {}

StoreChange::~StoreChange() = default;

void StoreChange::Commit() {
    if (committed_) {
        return;
    }
    committed_ = true;
    (void)commandId_;
    document_.SetModifiedFlag(true);
}
