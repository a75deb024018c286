/*
 * Maps each name key, and each reading joined with a number, to its first entry's position, so
 * FindSamePerson needs a few lookups instead of a comparison with every entry.
 */
#include "data/compare/PersonIndex.h"

#include "data/compare/EntryKeys.h"

PersonIndex::PersonIndex(std::vector<PhoneEntry> entries) : entries_(std::move(entries)) {
    names_.reserve(entries_.size());
    readingNumbers_.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        EntryKeys keys = EntryKeys::Of(entries_[i]);
        if (!keys.name.empty()) {
            // try_emplace keeps the earlier position when keys repeat.
            names_.try_emplace(std::move(keys.name), i);
        }
        for (std::string& key : keys.ReadingWithNumbers()) {
            if (!key.empty()) {
                readingNumbers_.try_emplace(std::move(key), i);
            }
        }
    }
}

std::optional<std::size_t> PersonIndex::FindSamePerson(const PhoneEntry& entry) const {
    const EntryKeys keys = EntryKeys::Of(entry);
    std::optional<std::size_t> first;
    const auto consider = [&first](const std::unordered_map<std::string, std::size_t>& map, const std::string& key) {
        if (key.empty()) {
            return;
        }
        const auto at = map.find(key);
        // Of the name hit and up to three reading hits, the lowest position wins.
        if (at != map.end() && (!first || at->second < *first)) {
            first = at->second;
        }
    };
    consider(names_, keys.name);
    for (const std::string& key : keys.ReadingWithNumbers()) {
        consider(readingNumbers_, key);
    }
    return first;
}
