/*
 * Picks which of one person's entries to keep and folds the others' numbers into it. MergeEntries
 * copies group[kept], fills an empty reading, then calls AddNumbers once for each other entry in
 * group order, so earlier entries claim the free places first; numbers left without a place are
 * collected once each by NumberKey.
 */
#include "data/compare/EntryMerge.h"

#include "data/compare/EntryKeys.h"

#include <algorithm>
#include <array>

namespace {

std::array<std::string*, 3> Numbers(PhoneEntry& entry) {
    return {&entry.phone1, &entry.phone2, &entry.phone3};
}

int NumberCount(const PhoneEntry& entry) {
    return (entry.phone1.empty() ? 0 : 1) + (entry.phone2.empty() ? 0 : 1) + (entry.phone3.empty() ? 0 : 1);
}

} // namespace

std::size_t DefaultKept(const std::vector<PhoneEntry>& group) {
    std::size_t kept = 0;
    for (std::size_t i = 1; i < group.size(); ++i) {
        // More numbers wins outright; on a tie the lower memory number wins, so two numbers beat
        // one, and with two each memory 3 beats memory 7. An empty group gives 0.
        const int more = NumberCount(group[i]) - NumberCount(group[kept]);
        if (more > 0 || (more == 0 && group[i].memoryNumber < group[kept].memoryNumber)) {
            kept = i;
        }
    }
    return kept;
}

std::vector<std::string> AddNumbers(PhoneEntry& into, const PhoneEntry& from) {
    const std::array<std::string*, 3> places = Numbers(into);
    std::vector<std::string> numbers; // into's own in their order, then the new ones
    for (const std::string* number : places) {
        if (!number->empty()) {
            numbers.push_back(*number);
        }
    }
    // The count of into's own numbers, so the check below can tell whether anything was added.
    const std::size_t own = numbers.size();
    std::vector<std::string> lost;
    // numbers also holds what this same from already added, so a from holding 090... and +81 90...
    // adds it once; empty keys are skipped.
    for (const std::string* number : {&from.phone1, &from.phone2, &from.phone3}) {
        const std::string key = NumberKey(*number);
        if (key.empty() ||
            std::any_of(numbers.begin(), numbers.end(), [&key](const std::string& n) { return NumberKey(n) == key; })) {
            continue;
        }
        if (numbers.size() == places.size()) {
            lost.push_back(*number);
        } else {
            numbers.push_back(*number);
        }
    }
    if (numbers.size() > own) { // an entry that gains no number stays as it was
        // Writing every place closes gaps: phone3 alone plus one new number becomes phone1, the
        // new one phone2, phone3 empty.
        for (std::size_t i = 0; i < places.size(); ++i) {
            *places[i] = i < numbers.size() ? numbers[i] : std::string();
        }
    }
    return lost;
}

MergedEntry MergeEntries(const std::vector<PhoneEntry>& group, std::size_t kept) {
    // at() throws std::out_of_range when kept is not a position in group.
    MergedEntry merged{group.at(kept), {}};
    if (merged.entry.reading.empty()) {
        const auto reading =
            std::find_if(group.begin(), group.end(), [](const PhoneEntry& e) { return !e.reading.empty(); });
        if (reading != group.end()) {
            merged.entry.reading = reading->reading;
        }
    }
    std::vector<std::string> lostKeys;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (i == kept) {
            continue;
        }
        for (std::string& number : AddNumbers(merged.entry, group[i])) {
            std::string key = NumberKey(number);
            // Compared by key, so one number lost from two entries in two spellings is reported
            // once, as first written.
            if (std::find(lostKeys.begin(), lostKeys.end(), key) == lostKeys.end()) {
                lostKeys.push_back(std::move(key));
                merged.lostNumbers.push_back(std::move(number));
            }
        }
    }
    return merged;
}
