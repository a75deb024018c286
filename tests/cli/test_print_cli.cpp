// phonebook-cli print: the built program run without a display writes the printed phonebook as a PDF file; its
// pages are counted and its text read back with poppler's pdftotext, as a reader of the file would find them.
#include "CliRun.h"

#include "support/PdfTools.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "print/PrintFont.h"
#include "print/PrintSections.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <sys/wait.h>

namespace {

const std::string kProgram = std::string(PB_BIN_DIR) + "/phonebook-cli";

// An entry as the test spells it, in UTF-8.
struct Person {
    int number;
    std::string name;
    std::string reading;
    std::string phone1;
    std::string phone2 = "";
    std::string phone3 = "";
    int group = 1;
};

std::string NumberText(int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", number);
    return text;
}

// The phonebook file of the people, in Shift-JIS with CR LF, as the program saves it.
std::string BookBytes(const std::vector<Person>& people) {
    std::string bytes;
    for (const Person& p : people) {
        bytes += ShiftJis(std::to_string(p.number) + "," + p.name + "," + p.reading + "," + p.phone1 + "," + p.phone2 +
                          "," + p.phone3 + "," + std::to_string(p.group) + "\r\n");
    }
    return bytes;
}

std::vector<Person> Katakana() {
    // Names in half-width katakana, and readings at the edges of the kana rows: small kana, ｦ, ﾝ, the prolonged
    // sound mark, Latin letters and none at all.
    return {{1, "ﾔﾏﾀﾞ ﾀﾛｳ", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "09012345678"},
            {2, "ｱｵｷ ﾏﾘ", "ｱｵｷ ﾏﾘ", "0422111111"},
            {3, "ｶﾞｯｺｳ", "ｶﾞｯｺｳ", "0311112222"},
            {4, "ｯﾃ", "ｯﾃ", "0311113333"},
            {5, "ﾀﾅｶ ｲﾁﾛｳ", "ﾀﾅｶ ｲﾁﾛｳ", "0311114444"},
            {6, "ｦﾀ", "ｦﾀ", "0311115555"},
            {7, "ﾝﾃﾞ", "ﾝﾃﾞ", "0311116666"},
            {8, "ABC商事", "ABC", "0120123456"},
            {9, "ｰﾙ", "ｰﾙ", "0311117777"},
            {10, "名無し", "", "0311118888"},
            {11, "ｵﾓｲ", "ｵﾓｲ", "0311119999"},
            {12, "ﾏﾂ ｺﾞﾛｳ", "ﾏﾂ ｺﾞﾛｳ", "0322220000"},
            {13, "ｬﾏ", "ｬﾏ", "0322221111"}};
}

std::vector<Person> LongNames() {
    // 16 bytes each: full-width kanji (one of the IBM rows among them), Latin letters, half-width katakana, a
    // mix, and the NEC row's circled digits.
    return {{1, "髙橋髙橋髙橋髙橋", "ﾀｶﾊｼ", "0312345678"},
            {2, "WWWWWWWWWWWWWWWW", "WWWWWWWWWWWWWWWW", "0312345679"},
            {3, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ", "0312345680"},
            {4, "山田ﾀﾛｳ WXYZ0123", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345681"},
            {5, "①②③④⑤⑥⑦⑧", "ﾏﾙ ｲﾁｶﾗﾊﾁ", "0312345682"}};
}

std::vector<Person> LongNumbers() {
    return {{1, "長い番号", "ﾅｶﾞｲ", "012345678901234567890123", "#*P0#*P0#*P0#*P0#*P0#*P0", "999999999999999999999999"},
            {2, "最大最大最大最大", "ｻｲﾀﾞｲｻｲﾀﾞｲｻｲﾀﾞｲｻ", "888888888888888888888888", "777777777777777777777777",
             "666666666666666666666666", 9}};
}

// A full phonebook: names and numbers of every length, readings in every kana row and in none.
std::vector<Person> Thousand() {
    static const char* const kFamilies[] = {"青木", "加藤", "佐藤", "田中", "中村", "林",
                                            "松本", "山田", "李",   "渡辺", "ABC",  "名無"};
    static const char* const kReadings[] = {"ｱｵｷ",  "ｶﾄｳ",  "ｻﾄｳ", "ﾀﾅｶ",   "ﾅｶﾑﾗ", "ﾊﾔｼ",
                                            "ﾏﾂﾓﾄ", "ﾔﾏﾀﾞ", "ﾘ",   "ﾜﾀﾅﾍﾞ", "ABC",  ""};
    std::vector<Person> people;
    for (int i = 1; i <= 1000; ++i) {
        const int kind = i % 12;
        std::string reading = kReadings[kind];
        if (!reading.empty()) {
            reading += " " + std::to_string((i * 37) % 1000);
        }
        people.push_back({i, kFamilies[kind] + NumberText(i), reading, "0" + std::to_string(300000000 + i),
                          i % 3 == 0 ? "090" + std::to_string(10000000 + i) : "",
                          i % 5 == 0 ? std::string(24, '1') : "", i % 9 + 1});
    }
    return people;
}

// The people in the order the print must show them, each run of the reading order after its heading.
struct Expected {
    std::string heading; // empty for an entry
    const Person* person = nullptr;
};

std::vector<Expected> ExpectedOrder(const std::vector<Person>& people, PrintOrder order) {
    std::vector<const Person*> sorted;
    for (const Person& p : people) {
        sorted.push_back(&p);
    }
    if (order == PrintOrder::Number) {
        std::sort(sorted.begin(), sorted.end(), [](const Person* a, const Person* b) { return a->number < b->number; });
        std::vector<Expected> lines;
        for (const Person* p : sorted) {
            lines.push_back({"", p});
        }
        return lines;
    }
    std::vector<Expected> lines;
    for (int row = 0; row < ListIndex::RowCount; ++row) {
        std::vector<const Person*> inRow;
        for (const Person* p : sorted) {
            if (KanaRowOfReading(ShiftJis(p->reading)) == row) {
                inRow.push_back(p);
            }
        }
        std::sort(inRow.begin(), inRow.end(), [](const Person* a, const Person* b) {
            const int r = CompareReadings(ShiftJis(a->reading), ShiftJis(b->reading));
            return r != 0 ? r < 0 : a->number < b->number;
        });
        if (!inRow.empty()) {
            lines.push_back({KanaRowHeading(row), nullptr});
        }
        for (const Person* p : inRow) {
            lines.push_back({"", p});
        }
    }
    return lines;
}

std::string Collapsed(const std::string& line) {
    std::string out;
    for (char c : line) {
        c = c == '\f' ? ' ' : c; // pdftotext ends each page with a form feed
        if (c == ' ' && (out.empty() || out.back() == ' ')) {
            continue;
        }
        out += c;
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// The lines of the pages' text that hold entries and headings, in reading order: the page header (title, date),
// the column titles, the page numbers and the headings repeated at the top of a column ("（続き）") left out.
// The two columns of 早見表 are read one after the other.
bool IsPageNumber(const std::string& line) {
    return line.find_first_not_of("0123456789 /") == std::string::npos;
}

bool IsDate(std::string line) {
    line.erase(std::remove_if(line.begin(), line.end(), [](char c) { return c >= '0' && c <= '9'; }), line.end());
    return line == "年月日";
}

std::vector<std::string> BodyLines(const std::string& pdf, int pages, PrintLayout layout, const std::string& title) {
    std::vector<std::string> lines;
    for (int page = 1; page <= pages; ++page) {
        std::vector<std::string> texts;
        if (layout == PrintLayout::List) {
            texts.push_back(PdfPageText(pdf, page));
        } else {
            // A4 is 595 points wide: each column within its half.
            texts.push_back(PdfPageText(pdf, page, 0, 298));
            texts.push_back(PdfPageText(pdf, page, 298, 298));
        }
        for (const std::string& text : texts) {
            std::istringstream in(text);
            std::string line;
            while (std::getline(in, line)) {
                line = Collapsed(line);
                if (!line.empty() && line.front() == ' ') {
                    line.erase(0, 1);
                }
                if (line.empty() || IsPageNumber(line) || IsDate(line) || line.rfind(title, 0) == 0 ||
                    line.rfind("番号 名前", 0) == 0 || line.find("（続き）") != std::string::npos) {
                    continue;
                }
                lines.push_back(line);
            }
        }
    }
    return lines;
}

// Whether the line holds the texts in this order.
bool HoldsInOrder(const std::string& line, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const std::string& text : texts) {
        if (text.empty()) {
            continue;
        }
        const std::size_t found = line.find(Collapsed(text), at);
        if (found == std::string::npos) {
            return false;
        }
        at = found + Collapsed(text).size();
    }
    return true;
}

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// The program started as a script would start it, without a display: no DISPLAY or WAYLAND_DISPLAY, and a
// platform named that would need one, so only the program's own choice of the offscreen platform works.
ProgramRun RunWithoutDisplay(const TempDir& dir, const std::string& arguments) {
    const std::string out = dir.file("stdout");
    const std::string err = dir.file("stderr");
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb TMPDIR='" + dir.path() + "' '" +
                                kProgram + "' print " + arguments + " >'" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFileBytes(out), ReadFileBytes(err)};
}

struct PrintCase {
    const char* name;
    std::function<std::vector<Person>()> people;
    PrintOrder order;
    PrintLayout layout;
    int pages;
};

void PrintTo(const PrintCase& c, std::ostream* os) {
    *os << c.name;
}

class PrintCli : public ::testing::TestWithParam<PrintCase> {};

// Every entry is in the PDF, whole, in the chosen order and under the right headings, on the expected number of
// pages, in the print font embedded in the file.
TEST_P(PrintCli, WritesEveryEntryInOrderOnTheExpectedPages) {
    const PrintCase& c = GetParam();
    TempDir dir;
    const std::vector<Person> people = c.people();
    WriteFileBytes(dir.file("book.csv"), BookBytes(people));
    const std::string pdf = dir.file("book.pdf");
    const std::string options = std::string(c.order == PrintOrder::Reading ? " --order reading" : "") +
                                (c.layout == PrintLayout::Quick ? " --layout quick" : "");
    const ProgramRun run = RunWithoutDisplay(dir, "'" + dir.file("book.csv") + "' '" + pdf + "'" + options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, std::to_string(people.size()) + (people.size() == 1 ? " entry" : " entries") + " printed on " +
                           std::to_string(c.pages) + (c.pages == 1 ? " page\n" : " pages\n"));

    ASSERT_EQ(PdfPageCount(pdf), c.pages);
    const std::vector<PdfFont> fonts = PdfFonts(pdf);
    ASSERT_FALSE(fonts.empty());
    EXPECT_EQ(fonts.front().name, "IPAGothic");
    for (const PdfFont& font : fonts) {
        EXPECT_TRUE(font.embedded) << font.name;
    }

    const std::vector<std::string> lines = BodyLines(pdf, c.pages, c.layout, "book");
    const std::vector<Expected> expected = ExpectedOrder(people, c.order);
    if (people.empty()) {
        EXPECT_EQ(lines, (std::vector<std::string>{"(データはありません)"}));
        return;
    }
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!expected[i].heading.empty()) {
            EXPECT_EQ(lines[i], expected[i].heading) << "line " << i;
            continue;
        }
        const Person& p = *expected[i].person;
        const std::vector<std::string> fields =
            c.layout == PrintLayout::List
                ? std::vector<std::string>{NumberText(p.number),   p.name, p.reading, p.phone1, p.phone2, p.phone3,
                                           std::to_string(p.group)}
                : std::vector<std::string>{p.name, p.phone1};
        EXPECT_TRUE(HoldsInOrder(lines[i], fields))
            << "line " << i << " \"" << lines[i] << "\" should hold entry " << p.number << " (" << p.name << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Books, PrintCli,
    ::testing::Values(
        PrintCase{"Empty", [] { return std::vector<Person>{}; }, PrintOrder::Number, PrintLayout::List, 1},
        PrintCase{"EmptyQuick", [] { return std::vector<Person>{}; }, PrintOrder::Reading, PrintLayout::Quick, 1},
        PrintCase{"OneEntry",
                  [] {
                      return std::vector<Person>{{7, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "", "", 3}};
                  },
                  PrintOrder::Number, PrintLayout::List, 1},
        PrintCase{"OneEntryQuickByReading",
                  [] {
                      return std::vector<Person>{{7, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "", "", 3}};
                  },
                  PrintOrder::Reading, PrintLayout::Quick, 1},
        PrintCase{"ThousandListByNumber", Thousand, PrintOrder::Number, PrintLayout::List, 16},
        PrintCase{"ThousandListByReading", Thousand, PrintOrder::Reading, PrintLayout::List, 17},
        PrintCase{"ThousandQuickByNumber", Thousand, PrintOrder::Number, PrintLayout::Quick, 9},
        PrintCase{"ThousandQuickByReading", Thousand, PrintOrder::Reading, PrintLayout::Quick, 9},
        PrintCase{"HalfWidthKatakana", Katakana, PrintOrder::Reading, PrintLayout::List, 1},
        PrintCase{"HalfWidthKatakanaQuick", Katakana, PrintOrder::Reading, PrintLayout::Quick, 1},
        PrintCase{"NamesOf16Bytes", LongNames, PrintOrder::Number, PrintLayout::List, 1},
        PrintCase{"NamesOf16BytesQuick", LongNames, PrintOrder::Reading, PrintLayout::Quick, 1},
        PrintCase{"NumbersOf24Bytes", LongNumbers, PrintOrder::Number, PrintLayout::List, 1},
        PrintCase{"NumbersOf24BytesQuick", LongNumbers, PrintOrder::Number, PrintLayout::Quick, 1}),
    [](const ::testing::TestParamInfo<PrintCase>& param) { return std::string(param.param.name); });

// 早見表 prints the second number where it fits the line after the first numbers of the book, and leaves it
// out where it does not: the first numbers of this book take 24 characters.
TEST(PrintCliQuick, TheSecondNumberPrintsWhereItFits) {
    const std::vector<Person> people = {{1, "長い番号", "ﾅｶﾞｲ", std::string(24, '1'), "09012345678"},
                                        {2, "山田 太郎", "ﾔﾏﾀﾞ", "0312345678", std::string(24, '2')}};
    TempDir dir;
    WriteFileBytes(dir.file("book.csv"), BookBytes(people));
    const std::string pdf = dir.file("book.pdf");
    const ProgramRun run = RunWithoutDisplay(dir, dir.file("book.csv") + " " + pdf + " --layout quick");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = BodyLines(pdf, 1, PrintLayout::Quick, "book");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(HoldsInOrder(lines[0], {people[0].name, people[0].phone1, people[0].phone2})) << lines[0];
    EXPECT_TRUE(HoldsInOrder(lines[1], {people[1].name, people[1].phone1})) << lines[1];
    EXPECT_EQ(lines[1].find("2222"), std::string::npos) << "a second number that does not fit is left out whole";
}

// The kana order of the view, spelled out: あ行 before か行 and so on, 英数・その他 last; within a row by reading.
TEST(PrintCliOrder, ReadingOrderFollowsTheKanaRowsOfTheView) {
    TempDir dir;
    WriteFileBytes(dir.file("book.csv"), BookBytes(Katakana()));
    const std::string pdf = dir.file("book.pdf");
    const ProgramRun run = RunWithoutDisplay(dir, dir.file("book.csv") + " " + pdf + " --order reading");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> firstWords;
    for (const std::string& line : BodyLines(pdf, 1, PrintLayout::List, "book")) {
        firstWords.push_back(line.substr(0, line.find(' ')));
    }
    EXPECT_EQ(firstWords, (std::vector<std::string>{"あ行", "0002", "0011",         "か行", "0003", "た行", "0005",
                                                    "0004", "ま行", "0012",         "や行", "0001", "0013", "わ行",
                                                    "0006", "0007", "英数・その他", "0010", "0008", "0009"}));
}

// A name that does not end in .pdf is refused before anything is read or written; so are unknown choices.
TEST(PrintCliArguments, RefusesAnOutputThatIsNotAPdfAndUnknownChoices) {
    TempDir dir;
    WriteFileBytes(dir.file("book.csv"), BookBytes(Katakana()));
    const Result notPdf = RunCommand({"print", dir.file("book.csv"), dir.file("book.txt")});
    EXPECT_EQ(notPdf.status, kCliUsage);
    EXPECT_NE(notPdf.err.find("must end in .pdf"), std::string::npos) << notPdf.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("book.txt")));

    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"print", dir.file("book.csv"), dir.file("a.pdf"), "--order", "name"},
          std::vector<std::string>{"print", dir.file("book.csv"), dir.file("a.pdf"), "--layout"},
          std::vector<std::string>{"print", dir.file("book.csv"), dir.file("a.pdf"), "--layout", "quick", "--layout",
                                   "list"},
          std::vector<std::string>{"print", dir.file("book.csv")}}) {
        const Result result = RunCommand(arguments);
        EXPECT_EQ(result.status, kCliUsage) << testing::PrintToString(arguments);
        EXPECT_NE(result.err.find("usage: phonebook-cli print"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.pdf")));

    const Result missing = RunCommand({"print", dir.file("none.csv"), dir.file("a.pdf")});
    EXPECT_EQ(missing.status, kCliFailed);
    EXPECT_FALSE(std::filesystem::exists(dir.file("a.pdf")));
    // A file name in upper case is a PDF file too.
    const Result upper = RunCommand({"print", dir.file("book.csv"), dir.file("BOOK.PDF")});
    EXPECT_EQ(upper.status, kCliOk) << upper.err;
    EXPECT_EQ(PdfPageCount(dir.file("BOOK.PDF")), 1);
}

// Without its font the print fails and names the package to install; no file is written.
TEST(PrintCliArguments, AMissingFontFailsAndNamesItsPackage) {
    TempDir dir;
    WriteFileBytes(dir.file("book.csv"), BookBytes(Katakana()));
    const QString font = PrintFont::File();
    PrintFont::SetFile(QString::fromStdString(dir.file("no-such-font.ttf")));
    const Result result = RunCommand({"print", dir.file("book.csv"), dir.file("book.pdf")});
    PrintFont::SetFile(font);
    EXPECT_EQ(result.status, kCliFailed);
    EXPECT_NE(result.err.find("fonts-ipafont-gothic"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("book.pdf")));
}

} // namespace
