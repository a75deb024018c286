// The printed pages: how many a phonebook takes, that no field is ever cut, the font, the pages a printer asks
// for, and the pictures of a page.
#include "support/PdfTools.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "platform/ShiftJisCodec.h"
#include "print/PhonebookPrint.h"
#include "print/PrintFont.h"

#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QRawFont>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// Entries with every field as long as the terminal holds it, the names of kinds that are widest in turn.
std::vector<PhoneEntry> FullEntries(int count, const char* readingUtf8 = "ｻｲﾀﾞｲｻｲﾀﾞｲｻｲﾀﾞｲｻ") {
    static const char* const kNames[] = {"髙橋髙橋髙橋髙橋", "WWWWWWWWWWWWWWWW", "ﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝﾝ",
                                         "①②③④⑤⑥⑦⑧",         "山田ﾀﾛｳ WXYZ0123", "@@@@@@@@@@@@@@@@"};
    std::vector<PhoneEntry> entries;
    for (int i = 1; i <= count; ++i) {
        entries.push_back(PhoneEntry{i, ShiftJis(kNames[i % 6]), ShiftJis(readingUtf8), std::string(24, '8'),
                                     "#*P0#*P0#*P0#*P0#*P0#*P0", std::string(24, '0'), 9});
    }
    return entries;
}

std::vector<PhoneEntry> Typical(int count) {
    static const char* const kReadings[] = {"ｱｵｷ",  "ｶﾄｳ",  "ｻﾄｳ", "ﾀﾅｶ", "ﾅｶﾑﾗ", "ﾊﾔｼ",
                                            "ﾏﾂﾓﾄ", "ﾔﾏﾀﾞ", "ﾘ",   "ﾜﾀﾞ", "ABC",  ""};
    std::vector<PhoneEntry> entries;
    for (int i = 1; i <= count; ++i) {
        entries.push_back(PhoneEntry{i, ShiftJis("山田 太郎"), ShiftJis(kReadings[i % 12]), "0312345678",
                                     i % 2 ? "09012345678" : "", "", 1});
    }
    return entries;
}

QPageLayout Page(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    QPageLayout page = PhonebookPrint::DefaultPageLayout();
    page.setPageSize(QPageSize(size));
    page.setOrientation(orientation);
    return page;
}

struct PagesCase {
    const char* name;
    std::function<std::vector<PhoneEntry>()> entries;
    PrintOrder order;
    PrintLayout layout;
    int pages;
};

void PrintTo(const PagesCase& c, std::ostream* os) {
    *os << c.name;
}

class PageCount : public ::testing::TestWithParam<PagesCase> {};

// A4 portrait: 1000 entries with every field full take at most 25 pages as 一覧 and 12 as 早見表, whatever the
// order (the headings of the reading order take room too).
TEST_P(PageCount, OfA4Pages) {
    const PagesCase& c = GetParam();
    const PhonebookPrint print(c.entries(), c.order, c.layout, QStringLiteral("電話帳"), QDate(2024, 6, 1));
    EXPECT_EQ(print.PageCount(), c.pages);
    EXPECT_LE(print.PageCount(), c.layout == PrintLayout::List ? 25 : 12);
}

INSTANTIATE_TEST_SUITE_P(
    Books, PageCount,
    ::testing::Values(
        PagesCase{"Empty", [] { return std::vector<PhoneEntry>{}; }, PrintOrder::Number, PrintLayout::List, 1},
        PagesCase{"FullListByNumber", [] { return FullEntries(1000); }, PrintOrder::Number, PrintLayout::List, 16},
        PagesCase{"TypicalListByReading", [] { return Typical(1000); }, PrintOrder::Reading, PrintLayout::List, 17},
        PagesCase{"FullQuickByNumber", [] { return FullEntries(1000); }, PrintOrder::Number, PrintLayout::Quick, 9},
        PagesCase{"TypicalQuickByReading", [] { return Typical(1000); }, PrintOrder::Reading, PrintLayout::Quick, 9},
        // 64 rows to a page of 一覧, 60 to a column of 早見表.
        PagesCase{"ListPageFull", [] { return FullEntries(64); }, PrintOrder::Number, PrintLayout::List, 1},
        PagesCase{"ListOneRowMore", [] { return FullEntries(65); }, PrintOrder::Number, PrintLayout::List, 2},
        PagesCase{"QuickPageFull", [] { return FullEntries(120); }, PrintOrder::Number, PrintLayout::Quick, 1},
        PagesCase{"QuickOneRowMore", [] { return FullEntries(121); }, PrintOrder::Number, PrintLayout::Quick, 2}),
    [](const ::testing::TestParamInfo<PagesCase>& param) { return std::string(param.param.name); });

// The columns are as wide as the longest name and number: no text of the longest fields is narrowed, on any
// paper either way round, in either layout.
TEST(PhonebookPrint, TheLongestFieldsFitTheirColumnsOnEveryPaper) {
    for (PrintLayout layout : {PrintLayout::List, PrintLayout::Quick}) {
        PhonebookPrint print(FullEntries(12), PrintOrder::Number, layout, QStringLiteral("電話帳"), QDate(2024, 6, 1));
        for (QPageSize::PageSizeId size : {QPageSize::A4, QPageSize::Letter, QPageSize::A5, QPageSize::B5}) {
            for (QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
                print.Paginate(Page(size, orientation));
                EXPECT_EQ(print.NarrowedTexts(), 0)
                    << "layout " << static_cast<int>(layout) << ", paper " << size << ", " << orientation;
            }
        }
    }
}

// Landscape paper holds fewer rows: the pages follow the paper the printer has.
TEST(PhonebookPrint, PagesFollowThePaper) {
    PhonebookPrint print(FullEntries(1000), PrintOrder::Number, PrintLayout::List, QStringLiteral("電話帳"),
                         QDate(2024, 6, 1));
    const int portrait = print.PageCount();
    print.Paginate(Page(QPageSize::A4, QPageLayout::Landscape));
    EXPECT_GT(print.PageCount(), portrait);
    print.Paginate(Page(QPageSize::A3, QPageLayout::Portrait));
    EXPECT_LT(print.PageCount(), portrait);
}

// IPAGothic holds every character that code page 932 defines, so every name prints in the one font chosen;
// ∑ alone comes from another font.
TEST(PrintFont, HoldsEveryCharacterOfCodePage932ButSigma) {
    ASSERT_FALSE(PrintFont::Family().isEmpty()) << PrintFont::File().toStdString();
    const QRawFont font = QRawFont::fromFont(PrintFont::AtPixels(100));
    ASSERT_TRUE(font.isValid());
    std::vector<std::string> missing;
    auto check = [&](const std::string& bytes) {
        const std::string utf8 = platform::ShiftJisCodec::ToUtf8(bytes);
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const uint code = text.toUcs4().value(0);
        if (text.size() > 0 && code != 0xFFFD && QChar::isPrint(code) && !font.supportsCharacter(code)) {
            missing.push_back(utf8);
        }
    };
    for (int b = 0x20; b <= 0xDF; ++b) {
        if (b < 0x7F || b >= 0xA1) {
            check(std::string(1, static_cast<char>(b)));
        }
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) {
            continue;
        }
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail != 0x7F) {
                check(std::string{static_cast<char>(lead), static_cast<char>(trail)});
            }
        }
    }
    EXPECT_EQ(missing, (std::vector<std::string>{"∑"}));
}

// The pages a print dialog names, counted from 1, in its ranges: only those, and those beyond the last page
// left out; ranges that name none of the pages paint nothing. The last page first when asked.
TEST(PhonebookPrint, PaintsThePagesAskedFor) {
    TempDir dir;
    PhonebookPrint print(Typical(640), PrintOrder::Number, PrintLayout::List, QStringLiteral("電話帳"),
                         QDate(2024, 6, 1));
    const int all = print.PageCount();
    ASSERT_EQ(all, 10);
    struct Range {
        const char* ranges;
        bool lastFirst;
        std::vector<int> pages; // the page numbers printed, in the order of the sheets
    };
    const Range ranges[] = {
        {"", false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"3,5-7,9", false, {3, 5, 6, 7, 9}},
        {"3,5-7,9", true, {9, 7, 6, 5, 3}},
        {"9-15", false, {9, 10}},
        {"11-12", false, {}},
    };
    for (const Range& range : ranges) {
        SCOPED_TRACE(std::string(range.ranges) + (range.lastFirst ? " last first" : ""));
        const std::string path = dir.file("range.pdf");
        std::filesystem::remove(path);
        {
            QPdfWriter writer(QString::fromStdString(path));
            writer.setPageLayout(PhonebookPrint::DefaultPageLayout());
            const QPageRanges asked = QPageRanges::fromString(QString::fromLatin1(range.ranges));
            ASSERT_EQ(asked.isEmpty(), std::string(range.ranges).empty());
            EXPECT_EQ(print.PrintTo(writer, asked, range.lastFirst), static_cast<int>(range.pages.size()));
        }
        if (range.pages.empty()) {
            EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is written";
            continue;
        }
        ASSERT_EQ(PdfPageCount(path), static_cast<int>(range.pages.size()));
        for (std::size_t sheet = 0; sheet < range.pages.size(); ++sheet) {
            EXPECT_NE(PdfPageText(path, static_cast<int>(sheet) + 1)
                          .find(std::to_string(range.pages[sheet]) + " / " + std::to_string(all)),
                      std::string::npos)
                << "sheet " << sheet + 1;
        }
    }
}

// A device that cannot be painted on paints nothing and says so.
TEST(PhonebookPrint, ADeviceThatCannotBePaintedOnPaintsNoPage) {
    PhonebookPrint print(Typical(3), PrintOrder::Number, PrintLayout::List, QStringLiteral("電話帳"),
                         QDate(2024, 6, 1));
    QPdfWriter writer(QStringLiteral("/nonexistent-folder/book.pdf"));
    EXPECT_EQ(print.PrintTo(writer), 0);
}

// A section that goes on in the next column repeats its heading there, marked （続き）; the page's header has the
// phonebook's name and the date, its foot the page's number among all.
TEST(PhonebookPrint, HeadingsRepeatWhereASectionGoesOnAndEveryPageHasItsHeaderAndNumber) {
    TempDir dir;
    const std::string path = dir.file("book.pdf");
    PhonebookPrint print(FullEntries(150, "ｱｵｷ"), PrintOrder::Reading, PrintLayout::List, QStringLiteral("お客様"),
                         QDate(2024, 6, 1));
    {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setPageLayout(PhonebookPrint::DefaultPageLayout());
        ASSERT_EQ(print.PrintTo(writer), 3);
    }
    for (int page = 1; page <= 3; ++page) {
        const std::string text = PdfPageText(path, page);
        EXPECT_NE(text.find("お客様"), std::string::npos) << page;
        EXPECT_NE(text.find("2024年6月1日"), std::string::npos) << page;
        EXPECT_NE(text.find(std::to_string(page) + " / 3"), std::string::npos) << page;
        EXPECT_NE(text.find("番号"), std::string::npos) << "the column titles on page " << page;
        EXPECT_EQ(text.find("あ行（続き）") != std::string::npos, page > 1) << page;
    }
}

// The manual's pictures: a whole A4 sheet at the resolution asked for, with something printed on it.
TEST(PhonebookPrint, PageImageIsTheWholeSheet) {
    const PhonebookPrint print(Typical(20), PrintOrder::Reading, PrintLayout::Quick, QStringLiteral("電話帳"),
                               QDate(2024, 6, 1));
    const QImage image = print.PageImage(0, 100);
    EXPECT_EQ(image.size(), QSize(827, 1170));
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 1000);
    EXPECT_EQ(qGray(image.pixel(5, 5)), 255) << "the margin stays white";
}

} // namespace
