#pragma once

#include "data/entry/PhoneEntry.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

// Rows of a store's table, each entry with the rowid it has or had there. The entries are packed into one
// buffer: a change of a thousand entries is held in about 60 KB, not the 250 KB of a thousand PhoneEntry.
class StoreRows {
public:
    void Append(long long rowid, const PhoneEntry& entry);
    void ForEach(const std::function<void(long long rowid, const PhoneEntry& entry)>& fn) const;
    std::vector<int> MemoryNumbers() const;
    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    // The memory held, in bytes.
    std::size_t Bytes() const { return bytes_.capacity(); }
    // Gives back what the buffer holds beyond its rows.
    void Shrink() { bytes_.shrink_to_fit(); }

private:
    std::vector<unsigned char> bytes_;
    std::size_t count_ = 0;
};

// What one change did to a store's table: the rows it took away and the rows it put in. Taking the change
// back removes the added rows and puts the removed ones back under their rowids; doing it again is the
// reverse. Rows that the change put in and took away again are in neither.
struct StoreJournal {
    StoreRows removed;
    StoreRows added;

    bool Empty() const { return removed.Empty() && added.Empty(); }
    std::size_t Bytes() const { return removed.Bytes() + added.Bytes(); }
};

// A journal being written: the net change per rowid since it began. Each operation of the store reports
// here what it removed and added once its transaction holds.
class StoreJournalRecorder {
public:
    void Removed(long long rowid, const PhoneEntry& entry);
    void Added(long long rowid, const PhoneEntry& entry);
    // The journal of everything reported; a row whose entry ended as it began is left out.
    StoreJournal Finish();

private:
    struct Change {
        std::optional<PhoneEntry> before; // the row when the change began, if it existed then
        std::optional<PhoneEntry> after;  // the row now, if it exists
    };

    // Takes out of order_ the rowids no longer in changes_ and all but the first of any listed twice.
    void DropStaleOrder();

    std::unordered_map<long long, Change> changes_; // rows that came and went within the change are left out
    // Rowids in the order first touched, so a journal reads the same each time; may also hold rowids no
    // longer in changes_, but never more than about twice as many as changes_.
    std::vector<long long> order_;
};
