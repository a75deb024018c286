#pragma once

#include "print/PrintSections.h"

#include <QDate>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>

#include <array>
#include <cstddef>
#include <vector>

class QImage;
class QPagedPaintDevice;
class QPainter;

// A phonebook laid out on printed pages, as 一覧 (a table of every field, its column titles on every page,
// every second row shaded) or as 早見表 (name and first number, the second when it fits, in two columns to a
// page), in number order or under the headings of the kana rows. Every page carries the phonebook's name and
// the date at the top and "1 / 3" at the bottom. The columns are as wide as the longest name (16 bytes) and
// number (24 bytes) the terminal holds, so nothing is ever cut; a text that still would not fit (a character
// taken from another font) is narrowed, never clipped.
//
// A page is painted with a painter that counts kDotsPerInch from the top left corner of the area within the
// margins, whatever the device: PrintTo and PageImage set it up so. Needs a QGuiApplication and the print font
// (PrintFont::Family() not empty); user-interface thread only.
class PhonebookPrint {
public:
    static constexpr int kDotsPerInch = 1200;

    PhonebookPrint(std::vector<PhoneEntry> entries, PrintOrder order, PrintLayout layout, QString title, QDate date);

    // A4 portrait, with margins that every printer can print (half an inch).
    static QPageLayout DefaultPageLayout();

    // Lays the pages out for a page size and its margins; the constructor lays them out for DefaultPageLayout.
    void Paginate(const QPageLayout& page);
    int PageCount() const { return static_cast<int>(pages_.size()); }
    std::size_t EntryCount() const { return entryCount_; }
    // How many texts of the pages did not fit their column and are narrowed (none with the print font).
    int NarrowedTexts() const { return narrowed_; }

    // Paints one page, from 0, with a painter set up as above.
    void PaintPage(QPainter& painter, int page) const;
    // Lays the pages out for the device's page layout, then paints the pages the ranges name (counted from 1;
    // every page when they are empty; those beyond the last page left out), one sheet of the device each, the
    // last first when lastFirst. Returns how many pages it painted; 0 when the ranges name none of the pages
    // (nothing is painted then) or the device could not be painted on (a file that cannot be written, a
    // printer that went away).
    int PrintTo(QPagedPaintDevice& device, const QPageRanges& ranges = {}, bool lastFirst = false);
    // One whole sheet, margins included, at a resolution in dots per inch: the manual's pictures.
    QImage PageImage(int page, int dotsPerInch) const;

private:
    enum Field { Number, Name, Reading, Phone1, Phone2, Phone3, Group, FieldCount };
    struct Row {
        std::array<QString, FieldCount> texts;
        std::array<double, FieldCount> widths{}; // at the body font of the last Paginate
    };
    struct Section {
        int kanaRow = -1;
        std::vector<Row> rows;
    };
    // One line of a column of a page: a row of a section, or its heading (row -1).
    struct Line {
        int section = 0;
        int row = -1;
        bool continued = false; // a heading repeated at the top of a column
    };
    using Column = std::vector<Line>;
    struct Page {
        std::vector<Column> columns; // one for 一覧, two for 早見表
    };
    // Everything that depends on the page size, in dots.
    struct Geometry {
        double width = 0;
        double height = 0;
        int bodyPixels = 0;
        int titlePixels = 0;
        int smallPixels = 0;
        double bodyTop = 0;    // below the page header
        double bodyBottom = 0; // above the page number
        double lineHeight = 0;
        double headingHeight = 0;
        double tableHeaderHeight = 0; // 一覧 only
        double halfWidth = 0;         // one half-width character of the body font
        std::array<double, FieldCount> columnX{};
        std::array<double, FieldCount> columnWidth{};
        double tableWidth = 0;
        double columnStride = 0; // 早見表: from one column of the page to the next
        double frameWidth = 0;   // the width of one column of the page
    };

    void MeasureRows();
    void LayOutList();
    void LayOutQuick();
    void Flow(double capacity, std::size_t columnsPerPage);
    void PaintHeader(QPainter& painter, int page) const;
    void PaintListColumn(QPainter& painter, const Column& column) const;
    void PaintQuickColumn(QPainter& painter, const Column& column, double x) const;
    void PaintHeading(QPainter& painter, const Line& line, double x, double y, double width) const;
    bool Fits(const Row& row, Field field, double width) const { return row.widths[field] <= width; }

    PrintLayout layout_;
    bool headings_;
    QString title_;
    QDate date_;
    std::vector<Section> sections_;
    std::size_t entryCount_ = 0;
    QPageLayout page_;
    Geometry g_;
    std::vector<Page> pages_;
    int narrowed_ = 0;
};
