#pragma once

class CUtilityDoc;

// One command's change to the entries of a phonebook. A command opens one before it changes the store and
// commits it once the change is complete: the store's journal of the change becomes a step that can be
// undone, named by commandId, and the document is marked modified. A change that changed nothing (the user
// cancelled, nothing was added) leaves the document as it was. One that ended early after changing the
// store (an engine error part way) is kept as a step too, so that the history stays true to the store.
// User-interface thread only.
class StoreChange {
public:
    StoreChange(CUtilityDoc& document, int commandId);
    ~StoreChange();
    StoreChange(const StoreChange&) = delete;
    StoreChange& operator=(const StoreChange&) = delete;

    void Commit();

private:
    void End(bool committed);

    CUtilityDoc& document_;
    int commandId_;
    bool journalling_; // false inside another open change, which records this one's rows
    bool ended_ = false;
};
