#include "ui/SortHeader.h"

#include <QPainter>
#include <QPainterPath>

SortHeader::SortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void SortHeader::SetSortMark(int column, bool ascending) {
    column_ = column;
    ascending_ = ascending;
    viewport()->update();
}

SortHeader::Mark SortHeader::SortMark(int column) const {
    if (column != column_) {
        return Mark::None;
    }
    return ascending_ ? Mark::Up : Mark::Down;
}

QPixmap SortHeader::TrianglePixmap(bool up) {
    QPixmap pixmap(9, 6);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Row by row, so the triangle has crisp edges at this size: 9, 7, 5, 3, 1 pixels (and an empty row).
    for (int i = 0; i < 5; ++i) {
        int y = up ? 5 - i : i;
        painter.drawRect(i, y, 9 - 2 * i, 1);
    }
    return pixmap;
}

void SortHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The style leaves the painter clipped to the title it drew, so its state is kept apart.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != column_) {
        return;
    }
    QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    int x = rect.left() + margin + fontMetrics().horizontalAdvance(title) + 2 * margin;
    int y = rect.center().y() - 2;
    if (x + 9 > rect.right() - 1) {
        x = rect.right() - 10; // a narrow column still shows the mark
    }
    painter->drawPixmap(x, y, TrianglePixmap(ascending_));
}
