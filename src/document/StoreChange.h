#pragma once

class CUtilityDoc;

// One command's change to the entries of a phonebook. A command opens one before it changes the store and
// commits it once the change is complete: committing marks the document modified. A change never committed
// (the user cancelled, nothing was added) leaves the document as it was. commandId names the change by the
// command that made it. User-interface thread only.
class StoreChange {
public:
    StoreChange(CUtilityDoc& document, int commandId);
    ~StoreChange();
    StoreChange(const StoreChange&) = delete;
    StoreChange& operator=(const StoreChange&) = delete;

    void Commit();

private:
    CUtilityDoc& document_;
    int commandId_;
    bool committed_ = false;
};
