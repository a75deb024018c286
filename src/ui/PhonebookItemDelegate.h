#pragma once

#include <QStyledItemDelegate>

// Draws the cells of a phonebook list: one line of text, cut with an ellipsis where the column is too
// narrow, on the selection colour for selected rows. A list repaints after every command, and the general
// item painting of the style (icons, check boxes, a text layout per cell) cost several times as much.
class PhonebookItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
