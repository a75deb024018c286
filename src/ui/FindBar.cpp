/*
 * Builds the find bar's field and three tool buttons in one row and turns the user's actions into
 * signals. The buttons and the field's textEdited are forwarded directly, while an event filter on
 * the field turns Escape and Return into close and find requests. SetNotFound only recolours the
 * field; the searching is done by whoever receives the signals.
 */
#include "ui/FindBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QToolButton* Button(const char* objectName, const char* text, const char* toolTip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setText(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(toolTip));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent), field_(new QLineEdit(this)),
      previous_(Button("findPrevious", "▲ 前へ", "前を検索 (Shift+F3)", this)),
      next_(Button("findNext", "▼ 次へ", "次を検索 (F3)", this)),
      close_(Button("findClose", "閉じる", "検索バーを閉じる (Esc)", this)) {
    setObjectName(QStringLiteral("findBar"));
    field_->setObjectName(QStringLiteral("findText"));
    field_->setClearButtonEnabled(true);
    // Wide enough for twelve copies of one character in the field's own font, plus a 24-pixel
    // margin.
    field_->setMinimumWidth(field_->fontMetrics().horizontalAdvance(QString(12, QChar(0x3042))) + 24);
    // Keys typed in the field pass through eventFilter before QLineEdit sees them.
    field_->installEventFilter(this);
    auto* label = new QLabel(QString::fromUtf8("検索:"), this);
    label->setBuddy(field_);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(4);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addStretch(1);
    layout->addWidget(close_);

    // textEdited fires only for user edits, not for setText, so changing the text from code emits
    // nothing.
    connect(field_, &QLineEdit::textEdited, this, &FindBar::textEdited);
    connect(previous_, &QToolButton::clicked, this, &FindBar::findPrevious);
    connect(next_, &QToolButton::clicked, this, &FindBar::findNext);
    connect(close_, &QToolButton::clicked, this, &FindBar::closeRequested);
}

QString FindBar::Text() const {
    return field_->text();
}

void FindBar::Open() {
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void FindBar::SetNotFound(bool notFound) {
    // Repeated calls with the same state leave the palette alone.
    if (notFound == notFound_) {
        return;
    }
    notFound_ = notFound;
    if (notFound) {
        QPalette palette = field_->palette();
        palette.setColor(QPalette::Base, QColor(0xFF, 0xD0, 0xD0));
        field_->setPalette(palette);
    } else {
        field_->setPalette(QPalette()); // the inherited colours again
    }
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            emit closeRequested();
            // Returning true keeps the key from the field, so QLineEdit never handles Escape,
            // Return or Enter itself.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Shift with Return or Enter searches backwards, matching Shift+F3 on the previous
            // button.
            if (key->modifiers() & Qt::ShiftModifier) {
                emit findPrevious();
            } else {
                emit findNext();
            }
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
