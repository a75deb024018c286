#include "app/CAboutDlg.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/ToolbarIcons.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

// Dialog units: a quarter of the average character width across, an eighth of the font height down.
class DialogUnits {
public:
    explicit DialogUnits(const QFontMetrics& metrics) : x_(metrics.averageCharWidth()), y_(metrics.height()) {}
    QRect Rect(int x, int y, int w, int h) const { return QRect(x * x_ / 4, y * y_ / 8, w * x_ / 4, h * y_ / 8); }

private:
    int x_;
    int y_;
};

} // namespace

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
