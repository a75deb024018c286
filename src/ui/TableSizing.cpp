/*
 * Sizes a table view's columns to their contents and then sizes its dialog around the table.
 * FitColumns measures each column, sets its width and returns the size the table wants for a given
 * number of rows. ResizeForTable adds whatever the dialog shows around the table and keeps the
 * result on the screen. FitColumns must therefore run first, and its result is what ResizeForTable
 * takes.
 */
#include "ui/TableSizing.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace TableSizing {

namespace {
// How many texts per column, the longest by character count, are measured with the font. A text
// that is wider in pixels but has fewer counted characters than all of these is never measured.
constexpr std::size_t kCandidates = 4;
} // namespace

QSize FitColumns(QTableView& table, int minRows, int maxRows, const QMap<int, QString>& placeholders) {
    const QAbstractItemModel* model = table.model();
    const QFontMetrics metrics(table.font());
    const int rows = model->rowCount();
    int width = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        // The widest text: the longest few by their characters (a wide one counting two), measured by the font,
        // then the delegate's size of that one cell (margins, check box). Measuring every text, or asking the
        // delegate of every cell, would take long for 1000 rows.
        std::vector<std::pair<int, int>> longest; // (length, row), at most kCandidates of them
        for (int row = 0; row < rows; ++row) {
            int length = 0;
            for (const QChar c : model->index(row, column).data().toString()) {
                // Characters from U+1100 up count two, except those from U+FF61 to U+FFDC, which
                // count one. So a full-width kana counts 2 and a half-width one counts 1.
                length += c.unicode() >= 0x1100 && (c.unicode() < 0xFF61 || c.unicode() > 0xFFDC) ? 2 : 1;
            }
            // longest is a min-heap on length (std::greater), so its front is the shortest kept. A
            // row enters while fewer than kCandidates are kept, or when it is longer than that
            // shortest one, which is popped first. A row that only ties the shortest does not
            // enter, so the earlier row wins.
            if (longest.size() < kCandidates || length > longest.front().first) {
                if (longest.size() == kCandidates) {
                    std::pop_heap(longest.begin(), longest.end(), std::greater<>());
                    longest.pop_back();
                }
                longest.emplace_back(length, row);
                std::push_heap(longest.begin(), longest.end(), std::greater<>());
            }
        }
        int widestRow = -1;
        int widest = -1;
        // The candidate with the largest pixel advance wins. On equal advances, the first one met
        // in heap order stays.
        for (const auto& [length, row] : longest) {
            const int text = metrics.horizontalAdvance(model->index(row, column).data().toString());
            if (text > widest) {
                widest = text;
                widestRow = row;
            }
        }
        // The header's hint is the floor, so a column with no rows (widestRow stays -1) is still
        // as wide as its title.
        int columnWidth = table.horizontalHeader()->sectionSizeHint(column);
        if (widestRow >= 0) {
            const QModelIndex index = model->index(widestRow, column);
            // The delegate's hint for the one chosen cell adds what the bare text lacks, such as
            // margins and a check box.
            int cell = table.sizeHintForIndex(index).width();
            if (placeholders.contains(column)) {
                // Only the amount by which the placeholder is wider than the widest text is added.
                // With a widest text of 40 px and a placeholder of 55 px, 15 px are added; a
                // narrower placeholder adds nothing.
                cell += std::max(0, metrics.horizontalAdvance(placeholders[column]) - widest);
            }
            columnWidth = std::max(columnWidth, cell);
        }
        table.setColumnWidth(column, columnWidth);
        width += columnWidth;
    }
    // The upper bound is lifted to minRows so clamp's bounds stay ordered. With minRows 5 and
    // maxRows 20, 3 rows show as 5 and 1000 rows as 20.
    const int shown = std::clamp(rows, minRows, std::max(minRows, maxRows));
    const int frame = 2 * table.frameWidth();
    // The vertical scroll bar's width is always included, whether or not the rows will need one.
    return {width + frame + table.verticalScrollBar()->sizeHint().width(),
            table.horizontalHeader()->sizeHint().height() + shown * table.verticalHeader()->defaultSectionSize() +
                frame};
}

void ResizeForTable(QDialog& dialog, QTableView& table, QSize tableSize) {
    // What the dialog needs beyond its table, taken from the two size hints. tableSize then takes
    // the table's place in it.
    const QSize around = dialog.sizeHint() - table.sizeHint();
    QSize wanted = around + tableSize;
    // The dialog is never narrower than its own hint, so a narrow table does not squeeze what
    // surrounds it.
    wanted.setWidth(std::max(wanted.width(), dialog.sizeHint().width()));
    if (const QScreen* screen = dialog.screen()) {
        // Capped at 95% of the available area in each direction; a larger table then scrolls
        // inside the dialog.
        const QSize room = screen->availableGeometry().size() * 0.95;
        wanted = wanted.boundedTo(room);
    }
    dialog.resize(wanted);
}

} // namespace TableSizing
