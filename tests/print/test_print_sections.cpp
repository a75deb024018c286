// The order of a printed phonebook: by number, or by reading under the heading of each kana row.
#include "support/ShiftJis.h"

#include "print/PrintSections.h"

#include <gtest/gtest.h>

namespace {

PhoneEntry Entry(int number, const char* readingUtf8) {
    return PhoneEntry{number, "N", ShiftJis(readingUtf8), "0312345678", "", "", 1};
}

// The sections as "heading: numbers" lines.
std::vector<std::string> Outline(const std::vector<PrintSection>& sections) {
    std::vector<std::string> lines;
    for (const PrintSection& section : sections) {
        std::string line = section.kanaRow < 0 ? "-" : KanaRowHeading(section.kanaRow);
        line += ":";
        for (const PhoneEntry& entry : section.entries) {
            line += " " + std::to_string(entry.memoryNumber);
        }
        lines.push_back(line);
    }
    return lines;
}

// The kana rows of the readings at their edges (small kana, ｦ, ﾝ, sound marks, Latin letters, digits, none),
// in the order of the view's tabs, each sorted by reading and then by number.
TEST(PrintSections, ReadingOrderGroupsByKanaRowInTheOrderOfTheTabs) {
    const std::vector<PhoneEntry> entries = {
        Entry(1, "ｧｲ"),   Entry(2, "ｱ"),   Entry(3, "ｵﾓｲ"), Entry(4, "ｶﾞｯｺｳ"), Entry(5, "ｯ"),   Entry(6, "ｬﾏ"),
        Entry(7, "ｦﾀ"),   Entry(8, "ﾝ"),   Entry(9, "ﾏﾂ"),  Entry(10, "ﾔﾏ"),   Entry(11, ""),   Entry(12, "ABC"),
        Entry(13, "123"), Entry(14, "ｰﾙ"), Entry(15, "ﾞ"),  Entry(16, "ｱ"),    Entry(17, "ﾀﾅｶ")};
    EXPECT_EQ(Outline(PrintSections(entries, PrintOrder::Reading)),
              (std::vector<std::string>{"あ行: 2 16 3 1", "か行: 4", "た行: 17 5", "ま行: 9", "や行: 10 6", "わ行: 7 8",
                                        "英数・その他: 11 12 13 15 14"}));
}

TEST(PrintSections, NumberOrderIsOneRunWithoutHeading) {
    const std::vector<PhoneEntry> entries = {Entry(30, "ｱ"), Entry(2, "ﾝ"), Entry(1000, ""), Entry(7, "ABC")};
    EXPECT_EQ(Outline(PrintSections(entries, PrintOrder::Number)), (std::vector<std::string>{"-: 2 7 30 1000"}));
    EXPECT_EQ(Outline(PrintSections({}, PrintOrder::Number)), (std::vector<std::string>{"-:"}));
    EXPECT_TRUE(PrintSections({}, PrintOrder::Reading).empty());
}

TEST(PrintSections, HeadingsOfTheKanaRows) {
    const std::vector<std::string> expected = {"あ行", "か行", "さ行", "た行", "な行",        "は行",
                                               "ま行", "や行", "ら行", "わ行", "英数・その他"};
    for (int row = 0; row < 11; ++row) {
        EXPECT_EQ(KanaRowHeading(row), expected[static_cast<std::size_t>(row)]);
    }
    EXPECT_EQ(KanaRowHeading(11), "");
}

} // namespace
