// Export then import gives back every entry: random phonebooks of the entries a phonebook file can hold, in
// each of the three formats, read back by the contacts import. A property test with fixed seeds, so a failure
// is repeated by its seed.
#include "support/ContactPrint.h"
#include "support/ShiftJis.h"

#include "data/contacts/ContactExport.h"
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/CsvLine.h"
#include "data/entry/FieldRules.h"
#include "data/entry/ReadingGuess.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using Kind = ContactWarning::Kind;

// Characters of a name, each spelled by its one code page 932 form (UTF-8 here): ASCII with the separators
// and escapes of every format, half-width and full-width kana, kanji whose second byte is 0x5C, symbols.
const char* const kNameCharacters[] = {"a",  "Z",  "0",  "9",  " ",  ",",  ";",  ":",  "\"", "'",  "\\", "=",
                                       "+",  "-",  "@",  "#",  "*",  "(",  ")",  "ｱ",  "ｶ",  "ﾞ",  "ﾟ",  "ｰ",
                                       "｡",  "･",  "あ", "ア", "ヴ", "ヶ", "山", "田", "表", "ソ", "能", "予",
                                       "十", "髙", "﨑", "〜", "－", "①",  "№",  "…",  "　", "Ω",  "Я",  "×"};

// Characters of a reading: the bytes of ReadingChars.
std::string ReadingByte(std::mt19937& random) {
    for (;;) {
        const auto b = static_cast<unsigned char>(std::uniform_int_distribution<int>(0x20, 0xDF)(random));
        if (ReadingChars.Contains(b)) {
            return std::string(1, static_cast<char>(b));
        }
    }
}

// A field as a phonebook file holds it: no blanks at either end (the reader trims them), at most max bytes.
std::string Field(std::mt19937& random, std::size_t max, const std::function<std::string()>& character) {
    std::string text;
    const auto length = std::uniform_int_distribution<std::size_t>(0, max)(random);
    while (text.size() < length) {
        const std::string next = character();
        if (text.size() + next.size() > max) {
            break;
        }
        text += next;
    }
    FieldList fields = {"1", text};
    TrimField(fields[1]);
    return fields[1];
}

std::string Phone(std::mt19937& random) {
    static constexpr char kChars[] = "0123456789#*P";
    const auto length = std::uniform_int_distribution<std::size_t>(1, kPhoneMaxBytes)(random);
    const bool common = std::uniform_int_distribution<int>(0, 2)(random) != 0;
    std::string phone = common ? (length % 2 ? "090" : "03") : "";
    while (phone.size() < length) {
        const auto pick = std::uniform_int_distribution<std::size_t>(0, common ? 9 : 12)(random);
        phone += kChars[pick];
    }
    return phone;
}

PhoneEntry RandomEntry(std::mt19937& random, int number) {
    for (;;) {
        PhoneEntry entry;
        entry.memoryNumber = number;
        entry.name = Field(random, kNameMaxBytes, [&random] {
            const auto pick = std::uniform_int_distribution<std::size_t>(0, std::size(kNameCharacters) - 1)(random);
            return ShiftJis(kNameCharacters[pick]);
        });
        entry.reading = Field(random, kReadingMaxBytes, [&random] { return ReadingByte(random); });
        std::string* phones[] = {&entry.phone1, &entry.phone2, &entry.phone3};
        const auto count = std::uniform_int_distribution<std::size_t>(0, 3)(random);
        for (std::size_t i = 0; i < count; ++i) {
            *phones[i] = Phone(random);
            if (i > 0 && std::uniform_int_distribution<int>(0, 5)(random) == 0) {
                *phones[i] = *phones[i - 1]; // a number held twice
            }
        }
        entry.group = std::uniform_int_distribution<int>(kMinGroup, kMaxGroup)(random);
        // An entry of nothing but its number and group is no contact: no format would carry it.
        if (!entry.name.empty() || !entry.reading.empty() || !entry.phone1.empty()) {
            return entry;
        }
    }
}

std::string Describe(const std::vector<PhoneEntry>& entries) {
    std::string text;
    for (const PhoneEntry& entry : entries) {
        text += testing::PrintToString(entry) + "\n";
    }
    return text;
}

TEST(ContactRoundTrip, EveryFormatGivesBackRandomPhonebooks) {
    ReadingGuess guess{std::vector<ReadingGuess::Dictionary>{}}; // no dictionary: quick, and no guess in the way
    const std::set<Kind> allowed = {Kind::NoName, Kind::NoNumber, Kind::NoReading, Kind::NoDictionary};
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 random(seed);
        std::vector<PhoneEntry> entries;
        const int count = std::uniform_int_distribution<int>(1, 12)(random);
        for (int n = 1; n <= count; ++n) {
            entries.push_back(RandomEntry(random, n * 3));
        }
        for (ContactFormat format : {ContactFormat::VCard30, ContactFormat::VCard21, ContactFormat::SpreadsheetCsv}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", format " + std::to_string(static_cast<int>(format)) +
                         "\n" + Describe(entries));
            const std::string bytes = ExportContacts(entries, format);
            const ContactSource source = ContactSource::Read(bytes);
            const std::vector<ContactRow> rows = ProposeEntries(source.Contacts(), {}, guess);
            ASSERT_EQ(rows.size(), entries.size()) << bytes;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const PhoneEntry& sent = entries[i];
                PhoneEntry back = rows[i].entry;
                EXPECT_FALSE(rows[i].passedOver);
                EXPECT_EQ(back.name, sent.name) << i;
                if (sent.reading.empty()) {
                    EXPECT_NE(rows[i].readingOrigin, ReadingOrigin::File) << i;
                } else {
                    EXPECT_EQ(back.reading, sent.reading) << i;
                    EXPECT_EQ(rows[i].readingOrigin, ReadingOrigin::File) << i;
                }
                std::vector<std::string> sentPhones;
                for (const std::string* phone : {&sent.phone1, &sent.phone2, &sent.phone3}) {
                    if (!phone->empty()) {
                        sentPhones.push_back(*phone);
                    }
                }
                sentPhones.resize(3);
                EXPECT_EQ((std::vector<std::string>{back.phone1, back.phone2, back.phone3}), sentPhones) << i;
                EXPECT_EQ(back.group, sent.group) << i;
                for (const ContactWarning& warning : rows[i].warnings) {
                    EXPECT_TRUE(allowed.count(warning.kind) > 0) << i << ": " << testing::PrintToString(warning);
                }
            }
        }
        if (testing::Test::HasFailure()) {
            break; // one phonebook tells enough
        }
    }
}

} // namespace
