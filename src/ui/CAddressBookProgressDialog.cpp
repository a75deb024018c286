/*
 * Builds the modal progress window for reading an address book: a text, a bar and a centred 中断
 * button. SetProgress switches between a busy bar while the cards are still being listed and a
 * counted bar once the total is known. Finish closes the window as accepted when the fetch ends.
 * reject, reached from the button or Escape, first calls the cancel callback and then closes the
 * window as rejected. The close box is ignored, so only these two paths end it.
 */
#include "ui/CAddressBookProgressDialog.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CAddressBookProgressDialog::CAddressBookProgressDialog(std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent), text_(new QLabel(this)), bar_(new QProgressBar(this)),
      cancel_(new QPushButton(QString::fromUtf8("中断(&A)"), this)), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("addressBookProgress"));
    setWindowTitle(StringTable::Text(Ids::AddressBookProgressCaption));
    // A caption and no system menu: nothing but 中断 ends the dialog from the user's side.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    text_->setObjectName(QStringLiteral("progressText"));
    bar_->setObjectName(QStringLiteral("progressBar"));
    bar_->setTextVisible(false);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // As in the transfers' progress: Enter or Space pressed out of habit must not end it.
    cancel_->setAutoDefault(false);
    // With no focus policy the button can never hold the keyboard focus, so no key press lands on
    // it.
    cancel_->setFocusPolicy(Qt::NoFocus);
    connect(cancel_, &QPushButton::clicked, this, &CAddressBookProgressDialog::reject);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(cancel_);
    buttonRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addLayout(buttonRow);
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    setMinimumWidth(em * 28);
    // The dialog starts in the listing state: a total of 0 shows the listing text and a busy bar.
    SetProgress(0, 0);
}

void CAddressBookProgressDialog::SetProgress(int done, int total) {
    // Zero or a negative total means the listing still runs and done is ignored; for example,
    // SetProgress(5, 0) still shows the busy bar.
    if (total <= 0) {
        text_->setText(StringTable::Text(Ids::AddressBookListing));
        bar_->setRange(0, 0); // busy: how many cards there are is not known yet
        return;
    }
    text_->setText(StringTable::Text(Ids::AddressBookFetching).arg(done).arg(total));
    bar_->setRange(0, total);
    bar_->setValue(done);
}

QString CAddressBookProgressDialog::Text() const {
    return text_->text();
}

void CAddressBookProgressDialog::Finish() {
    // Only a visible dialog is closed, so a Finish after the user has already cancelled does
    // nothing.
    if (isVisible()) {
        done(QDialog::Accepted);
    }
}

void CAddressBookProgressDialog::reject() {
    // The cancel callback runs before the dialog closes as rejected; an empty callback is skipped.
    if (onCancel_) {
        onCancel_();
    }
    QDialog::reject();
}

void CAddressBookProgressDialog::closeEvent(QCloseEvent* event) {
    // Ignoring the event stops the close box and other close requests from ending the dialog;
    // Escape still goes through reject.
    event->ignore();
}
