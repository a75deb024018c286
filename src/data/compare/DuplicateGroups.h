#pragma once

#include "data/entry/PhoneEntry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The duplicates of a phonebook: which of its entries are one person written more than once, and which only
// share a number. No Qt; safe on any thread.

// What made entries a group.
enum class DuplicateKind : std::uint8_t {
    SameName,             // 同じ名前: all of them have the same name
    SameReadingAndNumber, // 同じ読みと番号: one person, at least one of them found by reading and number
    SharedNumberOnly,     // 同じ番号のみ: a number in common (a family's or an office's line), not one person
};

inline bool IsSamePerson(DuplicateKind kind) {
    return kind != DuplicateKind::SharedNumberOnly;
}

struct DuplicateGroup {
    DuplicateKind kind = DuplicateKind::SameName;
    std::vector<std::size_t> members; // positions in the list of entries, ascending; two or more

    bool operator==(const DuplicateGroup&) const = default;
};

// The groups of a list of entries (a phonebook in memory-number order):
// - entries that are the same person (SamePerson), directly or through one another, form one group;
// - entries in no such group that share a number, directly or through one another, form one of
//   SharedNumberOnly kind.
// An entry is in at most one group; groups come in the order of their first member.
std::vector<DuplicateGroup> FindDuplicateGroups(const std::vector<PhoneEntry>& entries);
