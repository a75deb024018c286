#pragma once

#include "data/entry/PhoneEntry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What changes when one list of entries replaces another, as the terminal sees the two: memory numbers and
// order do not count (the terminal numbers its entries by their place). An entry of the new list is the same
// as one of the old when they are the same person (SamePerson): the same name key, else the same reading and
// a shared number; each old entry answers for one new entry at most. Entries written exactly alike are
// paired first, so a person written twice is not shown as changed; then the same names, then the same
// readings with a shared number, each in list order. A pair whose fields differ as written is changed;
// the other new entries are added, the other old ones removed. No Qt; safe on any thread.
class PhonebookDiff {
public:
    // A field of an entry that can change; the memory number is not one.
    enum class Field : std::uint8_t { Name, Reading, Phone1, Phone2, Phone3, Group };
    static constexpr std::size_t kFieldCount = 6;

    struct Change {
        std::size_t oldIndex = 0;  // in OldEntries()
        std::size_t newIndex = 0;  // in NewEntries()
        std::vector<Field> fields; // the fields that differ, in field order

        bool operator==(const Change&) const = default;
    };

    PhonebookDiff() = default;
    PhonebookDiff(std::vector<PhoneEntry> oldEntries, std::vector<PhoneEntry> newEntries);

    const std::vector<PhoneEntry>& OldEntries() const { return old_; }
    const std::vector<PhoneEntry>& NewEntries() const { return new_; }
    // Positions in OldEntries, ascending.
    const std::vector<std::size_t>& Removed() const { return removed_; }
    // Positions in NewEntries, ascending.
    const std::vector<std::size_t>& Added() const { return added_; }
    // In the order of NewEntries.
    const std::vector<Change>& Changed() const { return changed_; }
    std::size_t Unchanged() const { return unchanged_; }
    bool Same() const { return removed_.empty() && added_.empty() && changed_.empty(); }

    // A field as written (the group in decimal); Shift-JIS.
    static std::string FieldText(const PhoneEntry& entry, Field field);

private:
    std::vector<PhoneEntry> old_;
    std::vector<PhoneEntry> new_;
    std::vector<std::size_t> removed_;
    std::vector<std::size_t> added_;
    std::vector<Change> changed_;
    std::size_t unchanged_ = 0;
};
