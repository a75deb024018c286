#pragma once

#include "data/entry/PhoneEntry.h"

#include <cstddef>
#include <string>
#include <vector>

// One person's entries merged into one: the entry kept takes the numbers of the others that it lacks. The
// duplicates dialog, phonebook-cli dedupe and the contacts import (a contact's new number for the entry of
// the same person) merge this way. No Qt; safe on any thread.

// The position of the entry kept by default: the one with the most numbers, then the lowest memory number.
std::size_t DefaultKept(const std::vector<PhoneEntry>& group);

// Adds the numbers of from that into does not have yet (by NumberKey, so +81 90... is 090...) after into's own
// numbers, which keep their order and close up to the first places (an entry with phone3 alone has it as phone1
// then); at most three in all. into stays as it was when nothing is added. Returns the numbers that found no
// place, as written.
std::vector<std::string> AddNumbers(PhoneEntry& into, const PhoneEntry& from);

struct MergedEntry {
    PhoneEntry entry;                     // the kept entry with the others' numbers
    std::vector<std::string> lostNumbers; // numbers of the others that found no place, each once
};

// The entry kept (group[kept]) keeps its memory number, name, group and numbers; an empty reading becomes
// the first non-empty reading of the group; the numbers of the others it does not have yet follow its own in
// the group's order (AddNumbers), at most three in all.
MergedEntry MergeEntries(const std::vector<PhoneEntry>& group, std::size_t kept);
