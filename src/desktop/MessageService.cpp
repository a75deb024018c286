#include "desktop/MessageService.h"

#include "res/StringTable.h"

#include <QMessageBox>
#include <QPushButton>

bool MessageService::testMode_ = false;
std::deque<MessageService::Answer> MessageService::answers_;
std::vector<MessageService::Shown> MessageService::shown_;

namespace {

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
    case Buttons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box->setDefaultButton(ToStandard(message.defaultButton));
    // Escape means Cancel where there is one, else OK.
    box->setEscapeButton(message.buttons == Buttons::Ok ? QMessageBox::Ok : QMessageBox::Cancel);
    return box;
}

MessageService::Answer MessageService::Show(const Message& message, QWidget* owner) {
    Shown shown{message.captionId,
                message.textId,
                message.icon,
                message.buttons,
                message.defaultButton,
                WithArgs(StringTable::Text(message.captionId), message.args),
                message.prefix + WithArgs(StringTable::Text(message.textId), message.args),
                message.detail};
    if (testMode_) {
        shown_.push_back(shown);
        if (answers_.empty()) {
            return message.defaultButton;
        }
        Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::unique_ptr<QMessageBox> box = Build(message, owner);
    switch (box->exec()) {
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

void MessageService::SetTestMode(bool on) {
    testMode_ = on;
    answers_.clear();
    shown_.clear();
}

void MessageService::QueueAnswer(Answer answer) {
    answers_.push_back(answer);
}

const std::vector<MessageService::Shown>& MessageService::ShownMessages() {
    return shown_;
}

void MessageService::ClearShown() {
    shown_.clear();
}
