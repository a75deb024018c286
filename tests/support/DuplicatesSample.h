#pragma once

#include "data/entry/PhoneEntry.h"

#include <cstdio>
#include <string>
#include <vector>

// A full phonebook with duplicates, for the benchmarks: 1000 entries of 800 people. 200 of them come twice,
// spelt the other way (a space in the name, half-width katakana, +81), and every three people share a
// landline, so there are 200 groups of one person and 200 of a shared number. Every entry has three numbers.
inline std::vector<PhoneEntry> PhonebookWithDuplicates() {
    std::vector<PhoneEntry> entries;
    for (int n = 0; n < kMaxEntries; ++n) {
        const int person = n % 800;
        const bool again = n >= 800;
        char digits[16];
        std::snprintf(digits, sizeof digits, "%04d", person);
        PhoneEntry entry;
        entry.memoryNumber = n + 1;
        if (person % 2 == 0) {
            // 佐藤花子 or 佐藤 花子
            entry.name = again ? "\x8D\xB2\x93\xA1 \x89\xD4\x8E\x71" : "\x8D\xB2\x93\xA1\x89\xD4\x8E\x71";
        } else {
            // ｻﾄｳ ﾀﾛｳ in half-width, or ｻﾄｳﾀﾛｳ
            entry.name = again ? "\xBB\xC4\xB3\xC0\xDB\xB3" : "\xBB\xC4\xB3 \xC0\xDB\xB3";
        }
        entry.name += digits;
        entry.reading = std::string("\xBB\xC4\xB3 \xCA\xC5\xBA ") + digits; // ｻﾄｳ ﾊﾅｺ
        entry.phone1 = (again ? "+8190" : "090") + std::string("1234") + digits;
        std::snprintf(digits, sizeof digits, "%06d", person / 3);
        entry.phone2 = std::string("0312") + digits;
        entry.phone3 = std::string("0120") + digits + "P123#";
        entries.push_back(std::move(entry));
    }
    return entries;
}
