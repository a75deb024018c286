/*
 * Turns a Message into a Qt message box or, in test mode, into a record and a queued answer. Show
 * first builds a Shown record of the caption and text as they would appear. It then either takes
 * the front of the answer queue (or the default button when the queue is empty) or runs the box
 * from Build modally and maps the pressed button back to an Answer. The static answer queue and
 * record list are shared by every call, and SetTestMode empties both.
 */
#include "desktop/MessageService.h"

#include "res/StringTable.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

bool MessageService::testMode_ = false;
std::deque<std::pair<MessageService::Answer, std::optional<bool>>> MessageService::answers_;
std::vector<MessageService::Shown> MessageService::shown_;

namespace {

// Replaces each %n with args[n-1], one argument after another; "%1 / %2" with {"a", "b"} gives "a
// / b". A placeholder with no argument for it stays as written.
QString WithArgs(QString text, const QStringList& args) {
    for (int i = 0; i < args.size(); ++i) {
        text.replace(QStringLiteral("%") + QString::number(i + 1), args[i]);
    }
    return text;
}

// Windows message texts break lines with CR LF; Qt wants LF alone.
QString ForDisplay(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Gives the Qt button that stands for an answer; the final return is reached only by a value
// outside the four enumerators.
QMessageBox::StandardButton ToStandard(MessageService::Answer answer) {
    switch (answer) {
    case MessageService::Answer::Ok:
        return QMessageBox::Ok;
    case MessageService::Answer::Cancel:
        return QMessageBox::Cancel;
    case MessageService::Answer::Yes:
        return QMessageBox::Yes;
    case MessageService::Answer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

} // namespace

std::unique_ptr<QMessageBox> MessageService::Build(const Message& message, QWidget* owner) {
    auto box = std::make_unique<QMessageBox>(owner);
    box->setWindowTitle(WithArgs(StringTable::Text(message.captionId), message.args));
    // The prefix is joined after the arguments went into the string-table text, so a %1 inside the
    // prefix (a file's name) is not replaced.
    box->setText(ForDisplay(message.prefix + WithArgs(StringTable::Text(message.textId), message.args)));
    if (!message.detail.isEmpty()) {
        box->setDetailedText(ForDisplay(message.detail));
    }
    switch (message.icon) {
    case Icon::None:
        box->setIcon(QMessageBox::NoIcon);
        break;
    case Icon::Error:
        box->setIcon(QMessageBox::Critical);
        break;
    case Icon::Warning:
        box->setIcon(QMessageBox::Warning);
        break;
    case Icon::Question:
        box->setIcon(QMessageBox::Question);
        break;
    }
    switch (message.buttons) {
    case Buttons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // An entry for a button the box does not carry (Yes on an Ok box) finds no button and changes
    // nothing.
    for (const auto& [answer, text] : message.buttonTexts) {
        if (QAbstractButton* button = box->button(ToStandard(answer))) {
            button->setText(text);
        }
    }
    box->setDefaultButton(ToStandard(message.defaultButton));
    // Escape means Cancel where there is one, No where that is the way out, else OK.
    box->setEscapeButton(message.buttons == Buttons::Ok      ? QMessageBox::Ok
                         : message.buttons == Buttons::YesNo ? QMessageBox::No
                                                             : QMessageBox::Cancel);
    if (!message.checkBox.isEmpty()) {
        auto* check = new QCheckBox(message.checkBox);
        check->setObjectName(QStringLiteral("messageCheckBox"));
        check->setChecked(message.checked);
        box->setCheckBox(check); // the box takes it
    }
    return box;
}

MessageService::Answer MessageService::Show(const Message& message, QWidget* owner, bool* checked) {
    // Caption and text go in as Build makes them, but without ForDisplay, so the record keeps any
    // CR LF of the string table.
    Shown shown{message.captionId,
                message.textId,
                message.icon,
                message.buttons,
                message.defaultButton,
                WithArgs(StringTable::Text(message.captionId), message.args),
                message.prefix + WithArgs(StringTable::Text(message.textId), message.args),
                message.detail,
                message.checkBox,
                message.checked,
                message.buttonTexts};
    // Preset to the state the box opens with, so the caller gets a defined value even with no
    // check box or no queued tick.
    if (checked) {
        *checked = message.checked;
    }
    // The record is pushed before answering, so ShownMessages lists every message in order,
    // whether a queued answer or the default button answered it.
    if (testMode_) {
        shown_.push_back(shown);
        if (answers_.empty()) {
            return message.defaultButton;
        }
        // The queued tick counts only when the caller asked for the state and the message has a
        // check box; otherwise *checked keeps the shown state.
        const auto [answer, ticked] = answers_.front();
        answers_.pop_front();
        if (checked && ticked && !message.checkBox.isEmpty()) {
            *checked = *ticked;
        }
        return answer;
    }

    std::unique_ptr<QMessageBox> box = Build(message, owner);
    // exec runs a modal loop and returns the standard-button value of the button that closed the
    // box.
    const int pressed = box->exec();
    if (checked && box->checkBox()) {
        *checked = box->checkBox()->isChecked();
    }
    // Cancel and any value not listed here become Answer::Cancel.
    switch (pressed) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

// Wraps the fields in a Message with no prefix, detail, check box or button texts.
MessageService::Answer MessageService::Show(int captionId, int textId, Icon icon, Buttons buttons, Answer defaultButton,
                                            QWidget* owner, const QStringList& args) {
    Message message;
    message.captionId = captionId;
    message.textId = textId;
    message.icon = icon;
    message.buttons = buttons;
    message.defaultButton = defaultButton;
    message.args = args;
    return Show(message, owner);
}

void MessageService::Ok(int captionId, int textId, Icon icon, QWidget* owner, const QStringList& args) {
    Show(captionId, textId, icon, Buttons::Ok, Answer::Ok, owner, args);
}

// Switching either way empties the queue and the records, so answers left over from one test do
// not answer the next.
void MessageService::SetTestMode(bool on) {
    testMode_ = on;
    answers_.clear();
    shown_.clear();
}

// Show takes queued answers first in, first out, one per message.
void MessageService::QueueAnswer(Answer answer, std::optional<bool> checkBox) {
    answers_.emplace_back(answer, checkBox);
}

const std::vector<MessageService::Shown>& MessageService::ShownMessages() {
    return shown_;
}

// Empties only the records; queued answers stay.
void MessageService::ClearShown() {
    shown_.clear();
}
