/*
 * Builds the fixed-size wake-up notice from dialog-unit geometry and grows it when the note needs
 * more room than its template area. The user cannot close it: closeEvent ignores every close event
 * and reject does nothing, so Escape does nothing either.
 */
#include "ui/CwaitATOKDialog.h"

#include "desktop/DialogUnits.h"

#include <QCloseEvent>
#include <QLabel>

CwaitATOKDialog::CwaitATOKDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("preparingNotice"));
    setWindowTitle(QString::fromUtf8("通信準備中"));
    // CustomizeWindowHint with only the title hint leaves the title bar without a close box or any
    // other button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    DialogUnits du(fontMetrics());
    setFixedSize(du.Size(261, 86));
    auto* title = new QLabel(QString::fromUtf8("通信準備中．．．"), this);
    title->setObjectName(QStringLiteral("preparingTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setGeometry(du.Rect(68, 22, 133, 17));
    auto* note = new QLabel(QString::fromUtf8("通信準備完了まで時間がかかる場合があります\n"
                                              "通信準備中はUSBケーブルを抜かないで下さい"),
                            this);
    note->setObjectName(QStringLiteral("preparingNote"));
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The two lines need their width in any font: the template's 160 units, or more.
    QRect area = du.Rect(46, 40, 160, 21);
    area.setWidth(std::max(area.width(), note->sizeHint().width()));
    area.setHeight(std::max(area.height(), note->sizeHint().height()));
    note->setGeometry(area);
    // Keeps the template's 46-unit margin to the right of the note and 16 pixels below it, and
    // never shrinks the dialog below the size already set.
    setFixedSize(std::max(width(), area.right() + du.Size(46, 0).width()), std::max(height(), area.bottom() + 16));
}

void CwaitATOKDialog::Create() {
    show();
    raise();
    activateWindow();
}

void CwaitATOKDialog::closeEvent(QCloseEvent* event) {
    // Every close event is refused, so calling close() on the dialog also leaves the notice shown.
    event->ignore();
}
