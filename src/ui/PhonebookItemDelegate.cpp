/*
 * Paints one phonebook cell directly, without the style's item painting: it fills the selection
 * highlight, draws the display text on a single line cut with an ellipsis inside the style's
 * margin, and adds the style's focus frame on the focused cell.
 */
#include "ui/PhonebookItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

void PhonebookItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    // A disabled view takes the disabled colours even for selected rows; otherwise a view whose
    // window is not active takes the inactive group, so its selection shows in the inactive
    // highlight.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    }
    const QWidget* widget = option.widget;
    // With no widget in the option, the application's style supplies the margin metric and draws
    // the focus frame.
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The style's own text margin, so the text sits where the style would put it.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Only the base QStyleOption part (state, rect, palette, direction) is copied into the
        // focus option; on a selected row the frame's background is the highlight, so the style
        // can pick a frame colour that shows against it.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}
