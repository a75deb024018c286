#pragma once

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <bitset>
#include <ostream>
#include <vector>

// Everything a store holds: its rows in the order of the table (a full scan reads them by rowid, so a row
// put back anywhere but its old place shows) and its used flags.
struct StoreState {
    std::vector<PhoneEntry> rows;
    std::bitset<kMaxEntries> used;
    bool operator==(const StoreState&) const = default;

    static StoreState Of(CDbPhoneCtrl& store) {
        StoreState state;
        EXPECT_EQ(store.ForEachEntry(ListIndex::All, -1, true, [&](const PhoneEntry& e) { state.rows.push_back(e); }),
                  StoreResult::Ok);
        state.used = store.UsedNumbers();
        return state;
    }
};

inline void PrintTo(const StoreState& state, std::ostream* os) {
    *os << state.rows.size() << " rows:";
    for (const PhoneEntry& e : state.rows) {
        *os << ' ' << e.memoryNumber << '/' << e.name << '/' << e.group;
    }
}
