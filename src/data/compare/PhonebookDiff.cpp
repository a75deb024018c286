#include "data/compare/PhonebookDiff.h"

#include "data/compare/EntryKeys.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

using Field = PhonebookDiff::Field;

constexpr Field kFields[] = {Field::Name, Field::Reading, Field::Phone1, Field::Phone2, Field::Phone3, Field::Group};
static_assert(std::size(kFields) == PhonebookDiff::kFieldCount);

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The old entries under each key, in list order. An entry may stand under several keys (slots), up to one
// per slot. Entries are only ever paired, never unpaired, so the search for the first unpaired one under a key
// resumes where it last stopped.
template <typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>>
class Lookup {
public:
    Lookup(std::size_t count, std::size_t slots) : next_(count * slots, kNone), slots_(slots) {
        chains_.reserve(count * slots);
    }
    void Add(const Key& key, std::size_t position, std::size_t slot = 0) {
        const std::size_t node = position * slots_ + slot;
        const auto [at, added] = chains_.try_emplace(key, Chain{node, node});
        if (!added) {
            next_[at->second.last] = node;
            at->second.last = node;
        }
    }
    // The first old entry under the key that is not paired yet; kNone when there is none.
    std::size_t FirstUnpaired(const Key& key, const std::vector<bool>& paired) {
        const auto at = chains_.find(key);
        if (at == chains_.end()) {
            return kNone;
        }
        std::size_t& node = at->second.first;
        while (node != kNone && paired[node / slots_]) {
            node = next_[node];
        }
        return node == kNone ? kNone : node / slots_;
    }

private:
    struct Chain {
        std::size_t first;
        std::size_t last;
    };
    std::unordered_map<Key, Chain, Hash, Equal> chains_;
    std::vector<std::size_t> next_; // the next node under the same key
    std::size_t slots_;
};

// Entries written alike: every field but the memory number.
struct WrittenHash {
    std::size_t operator()(const PhoneEntry* entry) const {
        std::size_t hash = std::hash<std::int32_t>()(entry->group);
        for (const std::string* text :
             {&entry->name, &entry->reading, &entry->phone1, &entry->phone2, &entry->phone3}) {
            hash = hash * 31 + std::hash<std::string_view>()(*text);
        }
        return hash;
    }
};
struct WrittenEqual {
    bool operator()(const PhoneEntry* a, const PhoneEntry* b) const {
        return a->name == b->name && a->reading == b->reading && a->phone1 == b->phone1 && a->phone2 == b->phone2 &&
               a->phone3 == b->phone3 && a->group == b->group;
    }
};

// The reading joined with each number (EntryKeys::ReadingWithNumbers), without the name's key, which this pass
// does not need.
std::array<std::string, 3> ReadingWithNumbers(const PhoneEntry& entry) {
    EntryKeys keys;
    keys.reading = ReadingKey(entry.reading);
    if (keys.reading.empty()) {
        return {};
    }
    keys.numbers = {NumberKey(entry.phone1), NumberKey(entry.phone2), NumberKey(entry.phone3)};
    return keys.ReadingWithNumbers();
}

// The text of a field other than the group.
const std::string& TextOf(const PhoneEntry& entry, Field field) {
    switch (field) {
    case Field::Reading:
        return entry.reading;
    case Field::Phone1:
        return entry.phone1;
    case Field::Phone2:
        return entry.phone2;
    case Field::Phone3:
        return entry.phone3;
    default:
        return entry.name;
    }
}

bool SameField(const PhoneEntry& a, const PhoneEntry& b, Field field) {
    return field == Field::Group ? a.group == b.group : TextOf(a, field) == TextOf(b, field);
}

} // namespace

PhonebookDiff::PhonebookDiff(std::vector<PhoneEntry> oldEntries, std::vector<PhoneEntry> newEntries)
    : old_(std::move(oldEntries)), new_(std::move(newEntries)) {
    std::vector<bool> oldPaired(old_.size(), false);
    std::vector<std::size_t> pairOf(new_.size(), kNone); // the old entry of each new one
    const auto pair = [&](std::size_t j, std::size_t i) {
        if (i != kNone) {
            pairOf[j] = i;
            oldPaired[i] = true;
        }
    };

    // Written alike first: most entries of an upload are, and they need no keys.
    {
        Lookup<const PhoneEntry*, WrittenHash, WrittenEqual> written(old_.size(), 1);
        for (std::size_t i = 0; i < old_.size(); ++i) {
            written.Add(&old_[i], i);
        }
        for (std::size_t j = 0; j < new_.size(); ++j) {
            pair(j, written.FirstUnpaired(&new_[j], oldPaired));
        }
    }
    // Then the same name.
    {
        std::vector<std::string> names(old_.size());
        Lookup<std::string_view> byName(old_.size(), 1);
        for (std::size_t i = 0; i < old_.size(); ++i) {
            if (!oldPaired[i] && !(names[i] = NameKey(old_[i].name)).empty()) {
                byName.Add(names[i], i);
            }
        }
        for (std::size_t j = 0; j < new_.size(); ++j) {
            if (pairOf[j] == kNone) {
                pair(j, byName.FirstUnpaired(NameKey(new_[j].name), oldPaired));
            }
        }
    }
    // Then the same reading with a shared number: the first old entry under any of the three.
    {
        std::vector<std::array<std::string, 3>> keys(old_.size());
        Lookup<std::string_view> byReading(old_.size(), 3);
        for (std::size_t i = 0; i < old_.size(); ++i) {
            if (oldPaired[i]) {
                continue;
            }
            keys[i] = ReadingWithNumbers(old_[i]);
            for (std::size_t slot = 0; slot < keys[i].size(); ++slot) {
                if (!keys[i][slot].empty()) {
                    byReading.Add(keys[i][slot], i, slot);
                }
            }
        }
        for (std::size_t j = 0; j < new_.size(); ++j) {
            if (pairOf[j] != kNone) {
                continue;
            }
            std::size_t first = kNone;
            for (const std::string& key : ReadingWithNumbers(new_[j])) {
                if (!key.empty()) {
                    first = std::min(first, byReading.FirstUnpaired(key, oldPaired));
                }
            }
            pair(j, first);
        }
    }

    for (std::size_t j = 0; j < new_.size(); ++j) {
        const std::size_t i = pairOf[j];
        if (i == kNone) {
            added_.push_back(j);
            continue;
        }
        Change change{i, j, {}};
        for (Field field : kFields) {
            if (!SameField(old_[i], new_[j], field)) {
                change.fields.push_back(field);
            }
        }
        if (change.fields.empty()) {
            ++unchanged_;
        } else {
            changed_.push_back(std::move(change));
        }
    }
    for (std::size_t i = 0; i < old_.size(); ++i) {
        if (!oldPaired[i]) {
            removed_.push_back(i);
        }
    }
}

std::string PhonebookDiff::FieldText(const PhoneEntry& entry, Field field) {
    return field == Field::Group ? std::to_string(entry.group) : TextOf(entry, field);
}
