#include "ui/CProgressDialog.h"

#include "data/store/DeviceImage.h"
#include "desktop/DialogUnits.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

CProgressDialog::CProgressDialog(QWidget* parent)
    : QDialog(parent), bar_(new QProgressBar(this)), percent_(new QLabel(this)),
      cancel_(new QPushButton(QString::fromUtf8("中断(&A)"), this)) {
    setObjectName(QStringLiteral("progressDialog"));
    // A caption and no system menu: nothing but 中断 ends the dialog from the user's side.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    DialogUnits du(fontMetrics());
    setFixedSize(du.Size(189, 46));
    bar_->setObjectName(QStringLiteral("progressBar")); // control 1012
    bar_->setGeometry(du.Rect(7, 7, 158, 14));
    bar_->setRange(0, static_cast<int>(kDeviceImageSize));
    bar_->setTextVisible(false);
    percent_->setObjectName(QStringLiteral("percentText")); // control 1013
    percent_->setGeometry(du.Rect(165, 10, 22, 8));
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    cancel_->setGeometry(du.Rect(69, 25, 50, 14));
    // Only a deliberate 中断 (a click, Alt+A) or Escape cancels a transfer: Enter or Space pressed out of
    // habit must not end it, so the button is neither the default nor takes the keyboard focus.
    cancel_->setAutoDefault(false);
    cancel_->setDefault(false);
    cancel_->setFocusPolicy(Qt::NoFocus);
    connect(cancel_, &QPushButton::clicked, this, &CProgressDialog::reject);
    SetProgress(0);
}

void CProgressDialog::Prepare(const QString& caption, std::function<void()> onCancel) {
    setWindowTitle(caption);
    onCancel_ = std::move(onCancel);
    SetProgress(0);
}

void CProgressDialog::SetProgress(int bytes) {
    // The terminal's image is 120000 bytes: a count past it (the download's last frame) shows as full.
    const int shown = std::clamp(bytes, 0, static_cast<int>(kDeviceImageSize));
    bar_->setValue(shown);
    percent_->setText(QString::asprintf("%d%%", shown / 1200));
}

int CProgressDialog::Position() const {
    return bar_->value();
}

QString CProgressDialog::PercentText() const {
    return percent_->text();
}

void CProgressDialog::Finish() {
    if (isVisible()) {
        done(QDialog::Accepted);
    }
}

void CProgressDialog::reject() {
    if (onCancel_) {
        onCancel_();
    }
    QDialog::reject();
}

void CProgressDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
}
