#include "app/CAboutDlg.h"

#include "desktop/DialogUnits.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/ToolbarIcons.h"

#include <QLabel>
#include <QPushButton>

QString CAboutDlg::VersionText() {
    return StringTable::Text(Ids::VersionText) + QString::asprintf("%d.%02d", PB_VERSION_MAJOR, PB_VERSION_MINOR);
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), product_(new QLabel(this)), version_(new QLabel(this)), copyright_(new QLabel(this)) {
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(QStringLiteral("バージョン情報 ") + StringTable::Text(Ids::AppTitle));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setModal(true);

    // The dialog's layout in dialog units; the two centred texts span the whole width around the same
    // centre, so a font wider than the original one does not cut them, and the version line may wrap
    // at its ideographic spaces onto a second line.
    DialogUnits du(fontMetrics());
    setFixedSize(du.Rect(0, 0, 187, 85).size());

    auto* icon = new QLabel(this);
    icon->setPixmap(ToolbarIcons::Application().pixmap(32, 32));
    icon->setGeometry(du.Rect(11, 17, 20, 20));
    icon->setAlignment(Qt::AlignCenter);

    product_->setObjectName(QStringLiteral("productName")); // control 1014
    product_->setText(StringTable::Text(Ids::AppTitle));
    product_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    product_->setGeometry(du.Rect(0, 10, 187, 10));

    version_->setObjectName(QStringLiteral("versionText")); // control 1015
    version_->setText(VersionText());
    version_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    version_->setWordWrap(true);
    version_->setGeometry(du.Rect(33, 21, 121, 18));

    copyright_->setObjectName(QStringLiteral("copyright")); // control 1016
    copyright_->setText(StringTable::Text(Ids::Copyright));
    copyright_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    copyright_->setGeometry(du.Rect(33, 40, 134, 12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setGeometry(du.Rect(68, 61, 50, 16));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDlg::ProductName() const {
    return product_->text();
}

QString CAboutDlg::Version() const {
    return version_->text();
}

QString CAboutDlg::Copyright() const {
    return copyright_->text();
}
