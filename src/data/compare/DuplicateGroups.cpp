#include "data/compare/DuplicateGroups.h"

#include "data/compare/EntryKeys.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Entries joined into sets, each set named by its smallest position, so that sets come in list order.
class JoinedSets {
public:
    explicit JoinedSets(std::size_t count) : parent_(count) { std::iota(parent_.begin(), parent_.end(), 0); }
    std::size_t Find(std::size_t i) {
        while (parent_[i] != i) {
            parent_[i] = parent_[parent_[i]];
            i = parent_[i];
        }
        return i;
    }
    void Join(std::size_t a, std::size_t b) {
        a = Find(a);
        b = Find(b);
        if (a != b) {
            parent_[std::max(a, b)] = std::min(a, b);
        }
    }

private:
    std::vector<std::size_t> parent_;
};

// Joins the entry at i with the first entry that had the same key; an empty key joins nothing.
template <typename Key>
void JoinByKey(std::unordered_map<Key, std::size_t>& first, const Key& key, std::size_t i, JoinedSets& sets) {
    if (key.empty()) {
        return;
    }
    const auto [at, added] = first.try_emplace(key, i);
    if (!added) {
        sets.Join(at->second, i);
    }
}

// The sets of two or more of the entries that take part, each in list order.
std::vector<std::vector<std::size_t>> SetsOfTwoOrMore(JoinedSets& sets, const std::vector<bool>& takesPart) {
    std::vector<std::vector<std::size_t>> byFirst(takesPart.size());
    for (std::size_t i = 0; i < takesPart.size(); ++i) {
        if (takesPart[i]) {
            byFirst[sets.Find(i)].push_back(i);
        }
    }
    std::vector<std::vector<std::size_t>> result;
    for (std::vector<std::size_t>& members : byFirst) {
        if (members.size() >= 2) {
            result.push_back(std::move(members));
        }
    }
    return result;
}

} // namespace

std::vector<DuplicateGroup> FindDuplicateGroups(const std::vector<PhoneEntry>& entries) {
    const std::size_t count = entries.size();
    std::vector<EntryKeys> keys;
    keys.reserve(count);
    for (const PhoneEntry& entry : entries) {
        keys.push_back(EntryKeys::Of(entry));
    }

    JoinedSets people(count);
    std::unordered_map<std::string_view, std::size_t> names;
    std::unordered_map<std::string, std::size_t> readingNumbers;
    names.reserve(count);
    readingNumbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        JoinByKey(names, std::string_view(keys[i].name), i, people);
        for (const std::string& key : keys[i].ReadingWithNumbers()) {
            JoinByKey(readingNumbers, key, i, people);
        }
    }
    std::vector<DuplicateGroup> groups;
    std::vector<bool> alone(count, true);
    const std::vector<bool> everyone(count, true);
    for (std::vector<std::size_t>& members : SetsOfTwoOrMore(people, everyone)) {
        bool sameName = true;
        for (std::size_t i : members) {
            alone[i] = false;
            sameName = sameName && keys[i].name == keys[members.front()].name;
        }
        groups.push_back(
            {sameName ? DuplicateKind::SameName : DuplicateKind::SameReadingAndNumber, std::move(members)});
    }

    // A shared line joins only entries that are not one person with another: the group is shown for the
    // user to judge, and an entry stays in one group.
    JoinedSets lines(count);
    std::unordered_map<std::string_view, std::size_t> numbers;
    numbers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (alone[i]) {
            for (const std::string& number : keys[i].numbers) {
                JoinByKey(numbers, std::string_view(number), i, lines);
            }
        }
    }
    for (std::vector<std::size_t>& members : SetsOfTwoOrMore(lines, alone)) {
        groups.push_back({DuplicateKind::SharedNumberOnly, std::move(members)});
    }
    std::sort(groups.begin(), groups.end(),
              [](const DuplicateGroup& a, const DuplicateGroup& b) { return a.members.front() < b.members.front(); });
    return groups;
}
