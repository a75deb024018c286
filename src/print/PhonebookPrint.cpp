/*
 * Lays out a phone book for printing and paints its pages. The constructor turns the entries into
 * sections of rows of display texts and paginates for A4. Paginate measures the printable area in
 * dots and picks the body font size and the column places, for either the list table or the
 * two-frame quick reference. Flow then packs rows and kana-row headings into columns and pages.
 * The paint methods read only that stored geometry and page list, so Paginate must run again for
 * another page layout, as PrintTo does before painting.
 */
#include "print/PhonebookPrint.h"

#include "data/entry/FieldRules.h"
#include "platform/ShiftJisCodec.h"
#include "print/PrintFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Every coordinate is in dots of kDotsPerInch; these constants convert points and millimetres to
// dots.
constexpr double kDotsPerPoint = PhonebookPrint::kDotsPerInch / 72.0;
constexpr double kDotsPerMillimetre = PhonebookPrint::kDotsPerInch / 25.4;
// The body text at most this size; smaller only when the columns would not fit the page's width otherwise
// (8.5 points for 一覧 on A4).
constexpr double kBodyPoints = 9.0;
constexpr double kTitlePoints = 11.0;
constexpr double kSmallPoints = 8.0;
constexpr int kSmallestPixels = 40; // about 2.4 points: a page too narrow for the columns gets no smaller
// Widths are measured once at this large size and scaled in proportion to estimate the size that
// fits.
constexpr int kReferencePixels = 1200;
constexpr double kGutterMillimetres = 6.0; // between the two columns of 早見表
constexpr double kHalfInch = 12.7;

const QColor kShade(238, 238, 238);
const QColor kHeadingShade(212, 212, 212);
const QColor kDivider(150, 150, 150);

// Listed in the same order as the texts each row holds, which the constructor builds.
const char* const kColumnTitles[] = {"番号", "名前", "読み", "電話番号１", "電話番号２", "電話番号３", "グループ"};
// Each field's longest length in bytes. In Shift JIS a half-width character takes one byte and a
// full-width one takes two, so bytes times the width of '0' bounds the printed width.
constexpr std::size_t kFieldBytes[] = {
    4, kNameMaxBytes, kReadingMaxBytes, kPhoneMaxBytes, kPhoneMaxBytes, kPhoneMaxBytes, 1};

int Pixels(double points) {
    return static_cast<int>(std::lround(points * kDotsPerPoint));
}

QString FromShiftJis(const std::string& text) {
    const std::string utf8 = platform::ShiftJisCodec::ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The baseline that centres a line of the font in a band of the height starting at top.
double Baseline(const QFontMetricsF& metrics, double top, double height) {
    // For a band 20 high with ascent 12 and descent 4, the baseline is top + 2 + 12, which leaves
    // equal space above and below the glyphs.
    return top + (height - metrics.ascent() - metrics.descent()) / 2 + metrics.ascent();
}

// A text at its place in a column; one wider than the column is narrowed to its width, never clipped.
void DrawText(QPainter& painter, double x, double baseline, double columnWidth, const QString& text, double width,
              bool centred = false) {
    if (text.isEmpty()) {
        return;
    }
    // Only text that fits is centred. Wider text is squeezed horizontally, so a text 120 wide in a
    // column of 100 is drawn at scale 0.8.
    if (width <= columnWidth) {
        painter.drawText(QPointF(centred ? x + (columnWidth - width) / 2 : x, baseline), text);
        return;
    }
    painter.save();
    painter.translate(x, baseline);
    painter.scale(columnWidth / width, 1.0);
    painter.drawText(QPointF(0, 0), text);
    painter.restore();
}

} // namespace

// Kana-row headings are used only in reading order; the entry count is kept for the empty-book
// message.
PhonebookPrint::PhonebookPrint(std::vector<PhoneEntry> entries, PrintOrder order, PrintLayout layout, QString title,
                               QDate date)
    : layout_(layout), headings_(order == PrintOrder::Reading), title_(std::move(title)), date_(date),
      entryCount_(entries.size()) {
    // Each field is converted to a display string once, here; measuring and painting reuse these
    // texts.
    for (PrintSection& section : PrintSections(std::move(entries), order)) {
        Section printed;
        printed.kanaRow = section.kanaRow;
        printed.rows.reserve(section.entries.size());
        for (const PhoneEntry& entry : section.entries) {
            Row row;
            row.texts = {QString::fromStdString(MemoryNumberText(entry.memoryNumber)),
                         FromShiftJis(entry.name),
                         FromShiftJis(entry.reading),
                         FromShiftJis(entry.phone1),
                         FromShiftJis(entry.phone2),
                         FromShiftJis(entry.phone3),
                         QString::number(entry.group)};
            printed.rows.push_back(std::move(row));
        }
        sections_.push_back(std::move(printed));
    }
    // Laid out for A4 at once, so PageCount and PageImage work before any printer is chosen.
    Paginate(DefaultPageLayout());
}

QPageLayout PhonebookPrint::DefaultPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kHalfInch, kHalfInch, kHalfInch, kHalfInch), QPageLayout::Millimeter);
}

void PhonebookPrint::Paginate(const QPageLayout& page) {
    page_ = page;
    // Resets all geometry so that nothing from an earlier page layout survives.
    g_ = Geometry{};
    const QRectF area = page.paintRect(QPageLayout::Point);
    g_.width = area.width() * kDotsPerPoint;
    g_.height = area.height() * kDotsPerPoint;
    g_.titlePixels = Pixels(kTitlePoints);
    g_.smallPixels = Pixels(kSmallPoints);
    // The body starts below the title and its rule, and stops high enough to leave room for the
    // page number.
    g_.bodyTop = g_.titlePixels * 1.5 + g_.smallPixels * 0.8;
    g_.bodyBottom = g_.height - g_.smallPixels * 1.8;
    if (layout_ == PrintLayout::List) {
        LayOutList();
    } else {
        LayOutQuick();
    }
}

// Must run after bodyPixels is set; it caches each field's width at that size for Fits and the
// painters.
void PhonebookPrint::MeasureRows() {
    const QFontMetricsF metrics(PrintFont::AtPixels(g_.bodyPixels));
    g_.halfWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    // At 40 dots a line is 54 high and a heading 64.
    g_.lineHeight = std::round(g_.bodyPixels * 1.35);
    g_.headingHeight = std::round(g_.bodyPixels * 1.6);
    g_.tableHeaderHeight = std::round(g_.bodyPixels * 1.6);
    for (Section& section : sections_) {
        for (Row& row : section.rows) {
            for (int f = 0; f < FieldCount; ++f) {
                row.widths[f] = metrics.horizontalAdvance(row.texts[f]);
            }
        }
    }
}

void PhonebookPrint::LayOutList() {
    // Each column as wide as its longest field in half-width characters (the font's fixed pitch), or as its
    // title; half a character before the first column and after the last, one and a half between columns.
    auto widths = [](int pixels) {
        const QFontMetricsF plain(PrintFont::AtPixels(pixels));
        const QFontMetricsF bold(PrintFont::AtPixels(pixels, true));
        const double half = plain.horizontalAdvance(QLatin1Char('0'));
        std::array<double, FieldCount> w{};
        for (int f = 0; f < FieldCount; ++f) {
            w[f] = std::max(static_cast<double>(kFieldBytes[f]) * half,
                            bold.horizontalAdvance(QString::fromUtf8(kColumnTitles[f])));
        }
        return std::pair(w, half);
    };
    auto total = [](const std::pair<std::array<double, FieldCount>, double>& w) {
        double sum = w.second * (0.5 + 0.5 + 1.5 * (FieldCount - 1));
        for (double column : w.first) {
            sum += column;
        }
        return sum;
    };
    // Every width grows with the font's size: the size that fits the page, then down to whatever rounding left.
    int pixels =
        std::min(Pixels(kBodyPoints), static_cast<int>(kReferencePixels * g_.width / total(widths(kReferencePixels))));
    pixels = std::max(pixels, kSmallestPixels);
    auto w = widths(pixels);
    // Advances do not scale exactly, so the estimate may still be slightly too wide; the size
    // drops one dot at a time until the table fits or reaches the floor.
    while (total(w) > g_.width && pixels > kSmallestPixels) {
        w = widths(--pixels);
    }
    g_.bodyPixels = pixels;
    MeasureRows();
    double x = w.second * 0.5;
    for (int f = 0; f < FieldCount; ++f) {
        g_.columnX[f] = x;
        g_.columnWidth[f] = w.first[f];
        x += w.first[f] + w.second * 1.5;
    }
    g_.tableWidth = total(w);
    g_.frameWidth = g_.tableWidth;

    // Counts the cells for which Fits is false, that is, the cells DrawText will squeeze.
    narrowed_ = 0;
    for (const Section& section : sections_) {
        for (const Row& row : section.rows) {
            for (int f = 0; f < FieldCount; ++f) {
                narrowed_ += Fits(row, static_cast<Field>(f), g_.columnWidth[f]) ? 0 : 1;
            }
        }
    }
    // Each page repeats the table header, so its height is taken from the space that rows can
    // fill. The list layout has one column per page.
    Flow(g_.bodyBottom - g_.bodyTop - g_.tableHeaderHeight, 1);
}

void PhonebookPrint::LayOutQuick() {
    const double gutter = kGutterMillimetres * kDotsPerMillimetre;
    // Two frames of equal width share the page with the gutter between them; the stride is the
    // offset of the second frame.
    g_.frameWidth = (g_.width - gutter) / 2;
    g_.columnStride = g_.frameWidth + gutter;
    // A name of 16 bytes and a number of 24 always fit a column: half a character at each end, one and a half
    // between them.
    auto needed = [](int pixels) {
        return QFontMetricsF(PrintFont::AtPixels(pixels)).horizontalAdvance(QLatin1Char('0')) *
               (0.5 + kNameMaxBytes + 1.5 + kPhoneMaxBytes + 0.5);
    };
    int pixels =
        std::min(Pixels(kBodyPoints), static_cast<int>(kReferencePixels * g_.frameWidth / needed(kReferencePixels)));
    pixels = std::max(pixels, kSmallestPixels);
    while (needed(pixels) > g_.frameWidth && pixels > kSmallestPixels) {
        --pixels;
    }
    g_.bodyPixels = pixels;
    MeasureRows();
    const double half = g_.halfWidth;
    // The second number starts after the longest first number of the book, so it fits more often.
    double widestFirst = 0;
    for (const Section& section : sections_) {
        for (const Row& row : section.rows) {
            widestFirst = std::max(widestFirst, row.widths[Phone1]);
        }
    }
    g_.columnX[Name] = half * 0.5;
    g_.columnWidth[Name] = half * kNameMaxBytes;
    g_.columnX[Phone1] = g_.columnX[Name] + g_.columnWidth[Name] + half * 1.5;
    // It is no wider than the longest first number actually present, which leaves the rest of the
    // frame to the second number.
    g_.columnWidth[Phone1] = std::min(widestFirst, half * kPhoneMaxBytes);
    g_.columnX[Phone2] = g_.columnX[Phone1] + g_.columnWidth[Phone1] + half * 1.5;
    // The second number gets whatever remains, up to half a character from the frame's edge, or
    // zero when nothing remains.
    g_.columnWidth[Phone2] = std::max(0.0, g_.frameWidth - half * 0.5 - g_.columnX[Phone2]);
    g_.tableWidth = g_.frameWidth;

    narrowed_ = 0;
    for (const Section& section : sections_) {
        for (const Row& row : section.rows) {
            // Only the name and the first number are counted: a second number is left out rather
            // than narrowed, and the other fields are not printed in this layout.
            narrowed_ +=
                (Fits(row, Name, g_.columnWidth[Name]) ? 0 : 1) + (Fits(row, Phone1, g_.columnWidth[Phone1]) ? 0 : 1);
        }
    }
    Flow(g_.bodyBottom - g_.bodyTop, 2);
}

// Fills columns from top to bottom within capacity dots, then groups them into pages of
// columnsPerPage. A line whose row is -1 stands for a heading. There is always at least one
// column, so even an empty book gets a page.
void PhonebookPrint::Flow(double capacity, std::size_t columnsPerPage) {
    std::vector<Column> columns(1);
    double used = 0;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& section = sections_[static_cast<std::size_t>(s)];
        const bool heading = headings_ && section.kanaRow >= 0;
        for (int r = 0; r < static_cast<int>(section.rows.size()); ++r) {
            // A heading stays with the first row under it; a column that goes on with a section repeats its
            // heading.
            const double needed = g_.lineHeight + (heading && r == 0 ? g_.headingHeight : 0);
            // A new column starts only when the current one holds something, so a row taller than
            // the capacity is still placed rather than opening empty columns.
            if (used + needed > capacity && !columns.back().empty()) {
                columns.emplace_back();
                used = 0;
                if (heading && r > 0) {
                    columns.back().push_back(Line{s, -1, true});
                    used += g_.headingHeight;
                }
            }
            if (heading && r == 0) {
                columns.back().push_back(Line{s, -1, false});
                used += g_.headingHeight;
            }
            columns.back().push_back(Line{s, r, false});
            used += g_.lineHeight;
        }
    }
    pages_.clear();
    // For example, 5 columns at 2 per page give pages of 2, 2 and 1 columns.
    for (std::size_t c = 0; c < columns.size(); c += columnsPerPage) {
        Page page;
        for (std::size_t i = c; i < std::min(columns.size(), c + columnsPerPage); ++i) {
            page.columns.push_back(std::move(columns[i]));
        }
        pages_.push_back(std::move(page));
    }
}

void PhonebookPrint::PaintPage(QPainter& painter, int page) const {
    // Pages are numbered from 0 here; any other number paints nothing.
    if (page < 0 || page >= PageCount()) {
        return;
    }
    // Saved and restored so that the caller's pen, font and transform come back unchanged.
    painter.save();
    PaintHeader(painter, page);
    const Page& sheet = pages_[static_cast<std::size_t>(page)];
    if (layout_ == PrintLayout::List) {
        PaintListColumn(painter, sheet.columns.front());
    } else {
        for (std::size_t c = 0; c < sheet.columns.size(); ++c) {
            PaintQuickColumn(painter, sheet.columns[c], g_.columnStride * static_cast<double>(c));
        }
        if (sheet.columns.size() > 1) {
            // The divider runs down the middle of the gutter.
            const double x = g_.frameWidth + (g_.columnStride - g_.frameWidth) / 2;
            painter.setPen(QPen(kDivider, 0.5 * kDotsPerPoint));
            painter.drawLine(QPointF(x, g_.bodyTop), QPointF(x, g_.bodyBottom - g_.smallPixels * 0.5));
        }
    }
    if (entryCount_ == 0) {
        painter.setFont(PrintFont::AtPixels(g_.bodyPixels));
        painter.setPen(Qt::black);
        // In the list layout the message goes below the table header, which is still drawn.
        const double top = g_.bodyTop + (layout_ == PrintLayout::List ? g_.tableHeaderHeight : 0);
        painter.drawText(QPointF(g_.halfWidth * 0.5, Baseline(painter.fontMetrics(), top, g_.lineHeight * 2)),
                         QString::fromUtf8("(データはありません)"));
    }
    painter.restore();
}

void PhonebookPrint::PaintHeader(QPainter& painter, int page) const {
    painter.setPen(Qt::black);
    const QFont small = PrintFont::AtPixels(g_.smallPixels);
    const QFontMetricsF smallMetrics(small);
    const QString date = date_.toString(QStringLiteral("yyyy年M月d日"));
    const double dateWidth = smallMetrics.horizontalAdvance(date);
    const double baseline = g_.titlePixels * 1.1;

    const QFont title = PrintFont::AtPixels(g_.titlePixels, true);
    painter.setFont(title);
    const QString shownTitle =
        QFontMetricsF(title).elidedText(title_, Qt::ElideRight, std::max(0.0, g_.width - dateWidth - g_.titlePixels));
    painter.drawText(QPointF(0, baseline), shownTitle);
    painter.setFont(small);
    painter.drawText(QPointF(g_.width - dateWidth, baseline), date);
    painter.setPen(QPen(Qt::black, 0.5 * kDotsPerPoint));
    const double rule = g_.titlePixels * 1.45;
    painter.drawLine(QPointF(0, rule), QPointF(g_.width, rule));

    const QString number = QStringLiteral("%1 / %2").arg(page + 1).arg(PageCount());
    painter.setPen(Qt::black);
    painter.drawText(
        QPointF((g_.width - smallMetrics.horizontalAdvance(number)) / 2, g_.height - smallMetrics.descent()), number);
}

void PhonebookPrint::PaintHeading(QPainter& painter, const Line& line, double x, double y, double width) const {
    painter.fillRect(QRectF(x, y, width, g_.headingHeight), kHeadingShade);
    const QFont bold = PrintFont::AtPixels(g_.bodyPixels, true);
    painter.setFont(bold);
    QString text = QString::fromStdString(KanaRowHeading(sections_[static_cast<std::size_t>(line.section)].kanaRow));
    if (line.continued) {
        text += QString::fromUtf8("（続き）");
    }
    painter.drawText(QPointF(x + g_.halfWidth * 0.5, Baseline(QFontMetricsF(bold), y, g_.headingHeight)), text);
    // Puts back the plain body font, which the column painters keep using for the rows after the
    // heading.
    painter.setFont(PrintFont::AtPixels(g_.bodyPixels));
}

void PhonebookPrint::PaintListColumn(QPainter& painter, const Column& column) const {
    const QFont plain = PrintFont::AtPixels(g_.bodyPixels);
    const QFont bold = PrintFont::AtPixels(g_.bodyPixels, true);
    const QFontMetricsF boldMetrics(bold);
    double y = g_.bodyTop;
    painter.setPen(Qt::black);
    painter.setFont(bold);
    const double titleBaseline = Baseline(boldMetrics, y, g_.tableHeaderHeight);
    for (int f = 0; f < FieldCount; ++f) {
        const QString title = QString::fromUtf8(kColumnTitles[f]);
        DrawText(painter, g_.columnX[f], titleBaseline, g_.columnWidth[f], title, boldMetrics.horizontalAdvance(title),
                 f == Group);
    }
    painter.setPen(QPen(Qt::black, 0.75 * kDotsPerPoint));
    painter.drawLine(QPointF(0, y), QPointF(g_.tableWidth, y));
    y += g_.tableHeaderHeight;
    painter.setPen(QPen(Qt::black, 0.5 * kDotsPerPoint));
    painter.drawLine(QPointF(0, y), QPointF(g_.tableWidth, y));

    painter.setPen(Qt::black);
    painter.setFont(plain);
    const QFontMetricsF metrics(plain);
    int shaded = 0;
    for (const Line& line : column) {
        if (line.row < 0) {
            PaintHeading(painter, line, 0, y, g_.tableWidth);
            y += g_.headingHeight;
            shaded = 0;
            continue;
        }
        const Row& row = sections_[static_cast<std::size_t>(line.section)].rows[static_cast<std::size_t>(line.row)];
        // Because shaded restarts at each heading, the second, fourth and later rows under a
        // heading are shaded.
        if (shaded++ % 2 == 1) {
            painter.fillRect(QRectF(0, y, g_.tableWidth, g_.lineHeight), kShade);
        }
        const double baseline = Baseline(metrics, y, g_.lineHeight);
        for (int f = 0; f < FieldCount; ++f) {
            DrawText(painter, g_.columnX[f], baseline, g_.columnWidth[f], row.texts[f], row.widths[f], f == Group);
        }
        y += g_.lineHeight;
    }
    // A closing rule under the last row is drawn only when the column holds any lines.
    if (!column.empty()) {
        painter.setPen(QPen(Qt::black, 0.5 * kDotsPerPoint));
        painter.drawLine(QPointF(0, y), QPointF(g_.tableWidth, y));
    }
}

void PhonebookPrint::PaintQuickColumn(QPainter& painter, const Column& column, double x) const {
    const QFont plain = PrintFont::AtPixels(g_.bodyPixels);
    const QFontMetricsF metrics(plain);
    painter.setPen(Qt::black);
    painter.setFont(plain);
    double y = g_.bodyTop;
    int shaded = 0;
    for (const Line& line : column) {
        if (line.row < 0) {
            PaintHeading(painter, line, x, y, g_.frameWidth);
            y += g_.headingHeight;
            shaded = 0;
            continue;
        }
        const Row& row = sections_[static_cast<std::size_t>(line.section)].rows[static_cast<std::size_t>(line.row)];
        if (shaded++ % 2 == 1) {
            painter.fillRect(QRectF(x, y, g_.frameWidth, g_.lineHeight), kShade);
        }
        const double baseline = Baseline(metrics, y, g_.lineHeight);
        for (Field f : {Name, Phone1}) {
            DrawText(painter, x + g_.columnX[f], baseline, g_.columnWidth[f], row.texts[f], row.widths[f]);
        }
        // The second number only where it fits whole.
        if (Fits(row, Phone2, g_.columnWidth[Phone2])) {
            DrawText(painter, x + g_.columnX[Phone2], baseline, g_.columnWidth[Phone2], row.texts[Phone2],
                     row.widths[Phone2]);
        }
        y += g_.lineHeight;
    }
}

int PhonebookPrint::PrintTo(QPagedPaintDevice& device, const QPageRanges& ranges, bool lastFirst) {
    // Lays out again for the device's size and margins, so the page count may differ from the A4
    // one.
    Paginate(device.pageLayout());
    std::vector<int> pages;
    for (int page = 1; page <= PageCount(); ++page) {
        // Ranges count pages from 1, and empty ranges mean every page; with pages 2 to 3 of 4 and
        // lastFirst, 3 is printed before 2.
        if (ranges.isEmpty() || ranges.contains(page)) {
            pages.push_back(page);
        }
    }
    if (pages.empty()) {
        return 0;
    }
    if (lastFirst) {
        std::reverse(pages.begin(), pages.end());
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        return 0;
    }
    // Maps the layout's dots onto the device's logical resolution.
    painter.scale(device.logicalDpiX() / static_cast<double>(kDotsPerInch),
                  device.logicalDpiY() / static_cast<double>(kDotsPerInch));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Each page but the first starts with newPage; a failure here, or at the end, reports 0
        // pages.
        if (i > 0 && !device.newPage()) {
            return 0;
        }
        PaintPage(painter, pages[i] - 1);
    }
    return painter.end() ? static_cast<int>(pages.size()) : 0;
}

QImage PhonebookPrint::PageImage(int page, int dotsPerInch) const {
    const double scale = dotsPerInch / 72.0;
    // Uses the layout from the last Paginate. The image covers the whole sheet, margins included,
    // so an A4 sheet at 144 dots per inch gives 1191 by 1684 pixels.
    const QRectF sheet = page_.fullRect(QPageLayout::Point);
    const QRectF area = page_.paintRect(QPageLayout::Point);
    QImage image(static_cast<int>(std::ceil(sheet.width() * scale)),
                 static_cast<int>(std::ceil(sheet.height() * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Moves to the corner of the printable area, then scales dots to the image's resolution, the
    // same scaling PrintTo applies to a device.
    painter.translate(area.left() * scale, area.top() * scale);
    painter.scale(dotsPerInch / static_cast<double>(kDotsPerInch), dotsPerInch / static_cast<double>(kDotsPerInch));
    PaintPage(painter, page);
    return image;
}
