#include "ui/TableSizing.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace TableSizing {

QSize FitColumns(QTableView& table, int minRows, int maxRows, const QMap<int, QString>& placeholders) {
    const QAbstractItemModel* model = table.model();
    const QFontMetrics metrics(table.font());
    const int rows = model->rowCount();
    int width = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        // The widest text by the font alone, then the delegate's size of that one cell (margins, check box):
        // asking the delegate of every cell would take long for 1000 rows.
        int widestRow = -1;
        int widest = -1;
        for (int row = 0; row < rows; ++row) {
            const int text = metrics.horizontalAdvance(model->index(row, column).data().toString());
            if (text > widest) {
                widest = text;
                widestRow = row;
            }
        }
        int columnWidth = table.horizontalHeader()->sectionSizeHint(column);
        if (widestRow >= 0) {
            const QModelIndex index = model->index(widestRow, column);
            int cell = table.sizeHintForIndex(index).width();
            if (placeholders.contains(column)) {
                cell += std::max(0, metrics.horizontalAdvance(placeholders[column]) - widest);
            }
            columnWidth = std::max(columnWidth, cell);
        }
        table.setColumnWidth(column, columnWidth);
        width += columnWidth;
    }
    const int shown = std::clamp(rows, minRows, std::max(minRows, maxRows));
    const int frame = 2 * table.frameWidth();
    return {width + frame + table.verticalScrollBar()->sizeHint().width(),
            table.horizontalHeader()->sizeHint().height() + shown * table.verticalHeader()->defaultSectionSize() +
                frame};
}

void ResizeForTable(QDialog& dialog, QTableView& table, QSize tableSize) {
    const QSize around = dialog.sizeHint() - table.sizeHint();
    QSize wanted = around + tableSize;
    wanted.setWidth(std::max(wanted.width(), dialog.sizeHint().width()));
    if (const QScreen* screen = dialog.screen()) {
        const QSize room = screen->availableGeometry().size() * 0.95;
        wanted = wanted.boundedTo(room);
    }
    dialog.resize(wanted);
}

} // namespace TableSizing
