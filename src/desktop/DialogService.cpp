#include "desktop/DialogService.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>

bool DialogService::testMode_ = false;
std::deque<DialogService::Handler> DialogService::handlers_;
std::vector<QString> DialogService::shown_;

int DialogService::Exec(QDialog& dialog) {
    if (!testMode_) {
        return dialog.exec();
    }
    shown_.push_back(dialog.objectName());
    // Shown and active as exec() would make it, so focus and default buttons behave as for the user; closed,
    // it hands the activation back to the window that had it, as the window system does, so keys go on
    // reaching that window's focus.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    if (!handlers_.empty()) {
        Handler handler = std::move(handlers_.front());
        handlers_.pop_front();
        handler(dialog);
    }
    if (dialog.isVisible()) {
        dialog.reject();
    }
    if (previous && previous != &dialog) {
        QApplication::setActiveWindow(previous);
    }
    return dialog.result();
}

void DialogService::SetTestMode(bool on) {
    testMode_ = on;
    handlers_.clear();
    shown_.clear();
}

void DialogService::QueueHandler(Handler handler) {
    handlers_.push_back(std::move(handler));
}

const std::vector<QString>& DialogService::ShownDialogs() {
    return shown_;
}

QDialogButtonBox* DialogService::OkCancelButtons(QDialog& dialog) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("キャンセル"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}
