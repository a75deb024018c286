/*
 * Tests CCsvFile, which reads CSV lines into a FieldList, from a file opened by path or from bytes
 * in memory. ReadAll runs the usual loop of ReadFields until it returns false, and checks
 * LineNumber along the way. The cases cover quoting and trimming, line ends, rewinding, closing, a
 * missing file, a very wide line and an empty file.
 */
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/files/CCsvFile.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<FieldList>;

Lines ReadAll(CCsvFile& file) {
    Lines lines;
    // The list starts out non-empty, so the check after the loop shows that ReadFields clears it
    // when no line is left.
    FieldList fields{"left over"};
    while (file.ReadFields(fields)) {
        lines.push_back(fields);
        // LineNumber counts the lines read so far: 1 after the first line, 2 after the second.
        EXPECT_EQ(file.LineNumber(), static_cast<int>(lines.size()));
    }
    EXPECT_TRUE(fields.empty());
    return lines;
}

TEST(CCsvFile, ReadsEveryLineAsDataWithTheOrdinaryQuoteRule) {
    TempDir dir;
    // A layout line is data here, and doubled quotes give one quote after it too.
    WriteFileBytes(dir.file("import.csv"),
                   ShiftJis("名前,a\r\n\"x\"\"y\", z \r\n\n0001\t2,\"3,4\"\n;番号\t1\r\n,last"));
    CCsvFile file;
    std::string error;
    ASSERT_TRUE(file.Open(dir.file("import.csv"), &error)) << error;
    // " z " comes back as "z", a blank line gives a single empty field, and a tab stays inside its
    // field.
    const Lines expected = {{ShiftJis("名前"), "a"}, {"x\"y", "z"},          {""},
                            {"0001\t2", "3,4"},      {ShiftJis(";番号\t1")}, {"", "last"}};
    EXPECT_EQ(ReadAll(file), expected);

    // After the rewind, the same lines come back and LineNumber counts from 1 again.
    file.SeekToBegin();
    EXPECT_EQ(ReadAll(file), expected);

    file.Close();
    FieldList fields{"left over"};
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.ReadFields(fields));
    EXPECT_TRUE(fields.empty());
}

TEST(CCsvFile, AFileWithoutLineFeedsEndsItsLinesAtCarriageReturns) {
    CCsvFile file;
    file.OpenBytes("0001,a\r,b\r\r0003,c");
    // "\r\r" ends one line and then a blank one, which gives a single empty field.
    EXPECT_EQ(ReadAll(file), (Lines{{"0001", "a"}, {"", "b"}, {""}, {"0003", "c"}}));
    file.OpenBytes("0001,a\rb\n,c\r\n");
    EXPECT_EQ(ReadAll(file), (Lines{{"0001", "a\rb"}, {"", "c"}})) << "with LF, a bare CR stays in its field";
}

TEST(CCsvFile, OpenFailsForAMissingFileWithAReason) {
    TempDir dir;
    CCsvFile file;
    std::string error;
    EXPECT_FALSE(file.Open(dir.file("missing.csv"), &error));
    EXPECT_NE(error.find("missing.csv"), std::string::npos) << error;
    FieldList fields;
    EXPECT_FALSE(file.ReadFields(fields));
}

TEST(CCsvFile, ALineOfManyFieldsKeepsTheSevenAndOneMore) {
    CCsvFile file;
    file.OpenBytes("0001" + std::string(1'000'000, ',') + "\n1,2,3,4,5\n");
    FieldList fields;
    ASSERT_TRUE(file.ReadFields(fields));
    // The first field and seven empty ones, eight in all, out of a million commas.
    EXPECT_EQ(fields, (FieldList{"0001", "", "", "", "", "", "", ""}));
    ASSERT_TRUE(file.ReadFields(fields));
    EXPECT_EQ(fields, (FieldList{"1", "2", "3", "4", "5"})) << "a short line keeps its exact size";
}

TEST(CCsvFile, AnEmptyFileHasNoLines) {
    CCsvFile file;
    file.OpenBytes("");
    EXPECT_TRUE(file.IsOpen());
    EXPECT_TRUE(ReadAll(file).empty());
}

} // namespace
