#include "data/entry/CsvLine.h"
#include "data/entry/FieldRules.h"
#include "data/entry/LineCursor.h"
#include "data/entry/StoreResult.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Strings = std::vector<std::string>;

Strings Split(std::string_view line, bool comma, QuotePairs pairs = QuotePairs::One) {
    FieldList fields{"left over"};
    SplitLine(line, fields, comma, pairs);
    return fields;
}

TEST(SplitLine, CommaLines) {
    struct Case {
        std::string line;
        Strings fields;
    };
    const Case cases[] = {
        {"0001,\"Smith, John\",\xB1,03,,,2", {"0001", "Smith, John", "\xB1", "03", "", "", "2"}},
        {"", {""}},
        {",,", {"", "", ""}},
        {"a,", {"a", ""}},
        {"\"a\"\"b\"", {"a\"b"}},
        {"a\"\"b", {"a\"b"}},          // quotes inside an unquoted field: the pair still gives one
        {"\"\",x", {"", "x"}},         // an empty quoted field stays empty
        {"\"\"\"\"", {"\""}},          // a field that is one quote, as a writer quotes it
        {"\"\"\"a\",b", {"\"a", "b"}}, // a quote at the start of a quoted field
        {"\"x,y", {"x,y"}},            // an unclosed quote runs to the end of the line
        {"a\"b,c\"d,e", {"ab,cd", "e"}},
        {" a ,\t b\t,\" c \"", {"a", "b", "c"}}, // trimmed after the quotes are gone
        {"1\t2,3", {"1\t2", "3"}},
        {"x\r", {"x\r"}}, // a CR that is not before an LF is part of the line
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.line, true), c.fields) << "line: " << c.line;
    }
}

TEST(SplitLine, TabLines) {
    EXPECT_EQ(Split("a\tb,c\t\"d\te\"", false), (Strings{"a", "b,c", "d\te"}));
    EXPECT_EQ(Split("0001,name,\xB1", false), (Strings{"0001,name,\xB1"}));
    EXPECT_EQ(Split("\t", false), (Strings{"", ""}));
}

TEST(SplitLine, NameFirstLayoutDropsDoubledQuotes) {
    EXPECT_EQ(Split("\"a\"\"b\",x", true, QuotePairs::Dropped), (Strings{"ab", "x"}));
    EXPECT_EQ(Split("\"\"\"\"", true, QuotePairs::Dropped), (Strings{""}));
}

// Only the seven fields of an entry are kept whole; of the rest, just enough to tell that the line has more
// than seven fields and how many of its texts are non-empty (up to the two that CheckFields asks for). A line
// of millions of commas then costs no more memory than its own bytes.
TEST(SplitLine, KeepsTheSevenFieldsOfAnEntryAndJustEnoughOfTheRest) {
    const std::string seven = "1,2,3,4,5,6,7";
    const Strings sevenFields = {"1", "2", "3", "4", "5", "6", "7"};
    auto plus = [&sevenFields](Strings more) {
        Strings all = sevenFields;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct Case {
        const char* what;
        std::string line;
        Strings fields;
    };
    const Case cases[] = {
        {"seven fields", seven, sevenFields},
        {"eight fields", seven + ",8", plus({"8"})},
        {"nine fields", seven + ",8,9", plus({"8", "9"})},
        {"more non-empty texts than two", seven + ",8,9,10,11", plus({"8", "9"})},
        {"empty texts after the seventh", seven + ",,,,", plus({""})},
        {"non-empty texts among empty ones", seven + ",, 8 ,,,9,,10,", plus({"8", "9"})},
        {"one non-empty text at the end", seven + std::string(1000, ',') + "x", plus({"x"})},
        {"a number and a million commas", "0001" + std::string(1'000'000, ','), {"0001", "", "", "", "", "", "", ""}},
        {"quoted separators do not count", seven + ",\"8,8,8\",\"\"", plus({"8,8,8"})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Split(c.line, true), c.fields) << c.what;
    }
    EXPECT_EQ(Split("a\tb\tc\td\te\tf\tg\th\t\ti", false), (Strings{"a", "b", "c", "d", "e", "f", "g", "h", "i"}));
    EXPECT_EQ(Split("1\t2\t3\t4\t5\t6\t7\t\t\t", false), plus({""}));
}

// What the kept fields say of a line is what all of them say: CheckFields counts the same non-empty texts.
TEST(SplitLine, CheckFieldsAnswersAsForEveryField) {
    struct Case {
        std::string line;
        int code;
    };
    const Case cases[] = {
        {"0005" + std::string(100'000, ','), StoreResult::TooFewFields},
        {"0005" + std::string(100'000, ',') + "x", StoreResult::Ok},
        {"0005" + std::string(100'000, ',') + " \x81\x40 ", StoreResult::TooFewFields}, // blanks only: trimmed away
        {std::string(50, ',') + "x" + std::string(50, ',') + "y", StoreResult::Ok},     // two texts after the seventh
        {"0005,,,,,,,x,y,z", StoreResult::Ok},
    };
    for (const Case& c : cases) {
        FieldList fields;
        SplitLine(c.line, fields, true);
        EXPECT_EQ(CheckFieldList(fields, nullptr), c.code) << c.line.substr(0, 20) << "... of " << c.line.size();
    }
}

TEST(TrimField, BlanksAndFullWidthSpaces) {
    struct Case {
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"  a b \t", "a b"},
        {"\x81\x40\x61\x81\x40", "a"},
        {"\x81\x40 \t\x81\x40\x61 \x81\x40 ", "a"},
        {"\x89\x81\x40", "\x89\x81\x40"},                           // a kanji with second byte 0x81, then "@"
        {"\x89\x81\x40\x81\x40", "\x89\x81\x40"},                   // the same with a full-width space after it
        {"\x93\x63\x92\x86 \x89\x81", "\x93\x63\x92\x86 \x89\x81"}, // a space inside stays
        {"\x81", "\x81"},                                           // a lone lead byte is a character of its own
        {" \x81\x40 ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string field = c.in;
        TrimField(field);
        EXPECT_EQ(field, c.out) << "field: " << c.in;
    }
}

TEST(QuoteField, QuotesCommasQuotesAndTheSeparator) {
    struct Case {
        std::string field;
        bool comma;
        std::string written;
    };
    const Case cases[] = {
        {"plain", true, "plain"}, {"a,b", true, "\"a,b\""},  {"a\"b", true, "\"a\"\"b\""}, {"\"", true, "\"\"\"\""},
        {"a\tb", true, "a\tb"},   {"a,b", false, "\"a,b\""}, {"a\tb", false, "\"a\tb\""},  {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuoteField(c.field, c.comma), c.written) << "field: " << c.field;
    }
    EXPECT_EQ(JoinFields({"0001", "a,b", "", "x"}, true), "0001,\"a,b\",,x");
    EXPECT_EQ(JoinFields({"0001", "a,b", "", "x"}, false), "0001\t\"a,b\"\t\tx");
    EXPECT_EQ(JoinFields({}, true), "");
}

// Whatever a field holds between its first and last character, writing and reading gives it back.
TEST(JoinFields, SplitLineReadsBackWhatItWrote) {
    const std::string alphabet[] = {"a", "\"", ",", "\t", " ", "\x81\x40", "\x89\x81", "\xB1", "\"\"", "@"};
    std::mt19937 random(7);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int round = 0; round < 2000; ++round) {
        FieldList fields(static_cast<std::size_t>(1 + pick(8)));
        for (std::string& field : fields) {
            int length = pick(6);
            for (int i = 0; i < length; ++i) {
                field += alphabet[pick(10)];
            }
            TrimField(field); // the reader trims, so a field never starts or ends with a blank
        }
        for (bool comma : {true, false}) {
            EXPECT_EQ(Split(JoinFields(fields, comma), comma), fields) << JoinFields(fields, comma);
        }
    }
}

TEST(LineCursor, LineEnds) {
    struct Case {
        std::string bytes;
        Strings lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\r\n", {"a"}},
        {"\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\r\n", {"a\r"}},
        // A file with CR but no LF at all has CR line ends (a spreadsheet's "CSV (Macintosh)"); in a file
        // with LF a bare CR is part of its line.
        {"a\rb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\r", {"", ""}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\rb\nc\r", {"a\rb", "c\r"}},
        {"a\rb\r\n", {"a\rb"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
    };
    for (const Case& c : cases) {
        LineCursor cursor(c.bytes);
        Strings lines;
        std::string_view line;
        while (cursor.Next(line)) {
            lines.emplace_back(line);
            EXPECT_EQ(cursor.LineNumber(), static_cast<int>(lines.size()));
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(IsCommaSeparatedPath, OnlyLowerCaseCsv) {
    EXPECT_TRUE(IsCommaSeparatedPath("/home/u/book.csv"));
    EXPECT_TRUE(IsCommaSeparatedPath(".csv"));
    EXPECT_FALSE(IsCommaSeparatedPath("book.CSV"));
    EXPECT_FALSE(IsCommaSeparatedPath("book.txt"));
    EXPECT_FALSE(IsCommaSeparatedPath("book.csv.bak"));
    EXPECT_FALSE(IsCommaSeparatedPath("csv"));
}

} // namespace
