#include "data/store/StoreJournal.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace {

template <typename T>
void Put(std::vector<unsigned char>& out, T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

template <typename T>
T Take(const unsigned char*& in) {
    T value;
    std::memcpy(&value, in, sizeof(T));
    in += sizeof(T);
    return value;
}

// A text as its length in 7-bit groups (one byte below 128) and its bytes.
void PutText(std::vector<unsigned char>& out, const std::string& text) {
    std::size_t length = text.size();
    do {
        const auto low = static_cast<unsigned char>(length & 0x7F);
        length >>= 7;
        out.push_back(length != 0 ? static_cast<unsigned char>(low | 0x80) : low);
    } while (length != 0);
    out.insert(out.end(), text.begin(), text.end());
}

std::string TakeText(const unsigned char*& in) {
    std::size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = *in++;
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    std::string text(reinterpret_cast<const char*>(in), length);
    in += length;
    return text;
}

} // namespace

void StoreRows::Append(long long rowid, const PhoneEntry& entry) {
    Put<std::int64_t>(bytes_, rowid);
    Put<std::int32_t>(bytes_, entry.memoryNumber);
    Put<std::int32_t>(bytes_, entry.group);
    for (const std::string* text : {&entry.name, &entry.reading, &entry.phone1, &entry.phone2, &entry.phone3}) {
        PutText(bytes_, *text);
    }
    ++count_;
}

void StoreRows::ForEach(const std::function<void(long long rowid, const PhoneEntry& entry)>& fn) const {
    const unsigned char* in = bytes_.data();
    PhoneEntry entry;
    for (std::size_t i = 0; i < count_; ++i) {
        const long long rowid = Take<std::int64_t>(in);
        entry.memoryNumber = Take<std::int32_t>(in);
        entry.group = Take<std::int32_t>(in);
        for (std::string* text : {&entry.name, &entry.reading, &entry.phone1, &entry.phone2, &entry.phone3}) {
            *text = TakeText(in);
        }
        fn(rowid, entry);
    }
}

std::vector<int> StoreRows::MemoryNumbers() const {
    std::vector<int> numbers;
    numbers.reserve(count_);
    ForEach([&numbers](long long, const PhoneEntry& entry) { numbers.push_back(entry.memoryNumber); });
    return numbers;
}

void StoreJournalRecorder::Removed(long long rowid, const PhoneEntry& entry) {
    auto [it, first] = changes_.try_emplace(rowid);
    if (first) {
        it->second.before = entry;
        order_.push_back(rowid);
    } else if (!it->second.before) {
        // A row of this change's own, gone again: nothing to note. An import that keeps replacing what it
        // added would otherwise hold every row it ever added.
        changes_.erase(it);
        return;
    }
    it->second.after.reset();
}

void StoreJournalRecorder::Added(long long rowid, const PhoneEntry& entry) {
    auto [it, first] = changes_.try_emplace(rowid);
    if (first) {
        order_.push_back(rowid);
        if (order_.size() > 2 * changes_.size() + 16) {
            DropStaleOrder();
        }
    }
    it->second.after = entry;
}

void StoreJournalRecorder::DropStaleOrder() {
    // A rowid stays where it was first touched while it is in changes_; the table may give a rowid again
    // once its row is gone, so one can be listed twice.
    std::unordered_set<long long> kept;
    kept.reserve(changes_.size());
    std::erase_if(order_, [&](long long rowid) { return !changes_.contains(rowid) || !kept.insert(rowid).second; });
}

StoreJournal StoreJournalRecorder::Finish() {
    StoreJournal journal;
    for (long long rowid : order_) {
        auto it = changes_.find(rowid);
        if (it == changes_.end()) {
            continue; // a row that came and went, or a rowid listed again
        }
        const Change& change = it->second;
        if (change.before != change.after) {
            if (change.before) {
                journal.removed.Append(rowid, *change.before);
            }
            if (change.after) {
                journal.added.Append(rowid, *change.after);
            }
        }
        changes_.erase(it);
    }
    journal.removed.Shrink();
    journal.added.Shrink();
    changes_.clear();
    order_.clear();
    return journal;
}
