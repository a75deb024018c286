// The spreadsheet CSV as a spreadsheet reads it: Gnumeric's ssconvert (Debian's gnumeric) opens the export and
// writes back what its cells hold. scripts/install-deps installs it; skipped where it is missing.
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/contacts/ContactExport.h"
#include "data/contacts/ContactTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool HaveSsconvert() {
    return std::system("command -v ssconvert >/dev/null 2>&1") == 0;
}

TEST(ContactSpreadsheet, ASpreadsheetKeepsNumbersAndNamesAsTheyWereWritten) {
    if (!HaveSsconvert()) {
        GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    }
    const std::vector<PhoneEntry> entries = {
        {1, ShiftJis("山田 太郎"), ShiftJis("ﾔﾏﾀﾞ ﾀﾛｳ"), "09012345678", "0312345678", "0120P123", 1},
        {20, "=1+2", "-ABC", "012345678901234567890123", "", "", 2},
        {300, "'quoted", "@x", "#8000", "", "", 9},
    };
    TempDir dir;
    WriteFileBytes(dir.file("export.csv"), ExportContacts(entries, ContactFormat::SpreadsheetCsv));
    // The CSV importer by name: Gnumeric's guess of a separator would read a single cell as it likes.
    const std::string command = "HOME=" + dir.path() + " ssconvert -I Gnumeric_stf:stf_csvtab " +
                                dir.file("export.csv") + " " + dir.file("back.csv") + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The cells as Gnumeric wrote them back (it quotes as it likes): what the spreadsheet held.
    const ContactTable back = ContactTable::Read(ReadFileBytes(dir.file("back.csv")));
    std::vector<std::vector<std::string>> cells;
    for (std::size_t row = 0; row < back.Rows(); ++row) {
        cells.emplace_back();
        for (std::size_t column = 0; column < back.Columns(); ++column) {
            cells.back().emplace_back(back.Cell(row, column));
        }
    }
    const std::vector<std::vector<std::string>> expected = {
        {"0001", "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "09012345678", "0312345678", "0120P123", "1"},
        {"0020", "=1+2", "-ABC", "012345678901234567890123", "", "", "2"},
        {"0300", "'quoted", "@x", "#8000", "", "", "9"},
    };
    EXPECT_EQ(cells, expected) << ReadFileBytes(dir.file("back.csv"));
}

} // namespace
