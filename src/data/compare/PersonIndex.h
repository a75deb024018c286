#pragma once

#include "data/entry/PhoneEntry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The entries of a phonebook, looked up by person: the one an entry from elsewhere (a contact to import) is
// the same person as, found by its keys instead of a comparison with each entry. No Qt; safe on any thread
// for reading once made.
class PersonIndex {
public:
    PersonIndex() = default;
    explicit PersonIndex(std::vector<PhoneEntry> entries);

    const std::vector<PhoneEntry>& Entries() const { return entries_; }
    // The position of the first entry that is the same person as the entry (SamePerson); none when none is.
    std::optional<std::size_t> FindSamePerson(const PhoneEntry& entry) const;

private:
    std::vector<PhoneEntry> entries_;
    std::unordered_map<std::string, std::size_t> names_;          // name key: its first entry
    std::unordered_map<std::string, std::size_t> readingNumbers_; // reading with a number: its first entry
};
