/*
 * Shows a manual file in its own window, with a contents tree beside the page and a button that
 * opens the same file in an external browser. The page is loaded once in the constructor.
 * FillContents then walks the loaded document to build the tree, storing each heading's character
 * position in its item. Clicking or activating an item scrolls the page to that heading. Pictures
 * wider than a set limit are scaled down as they load.
 */
#include "app/CManualWindow.h"

#include "desktop/MessageService.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/ToolbarIcons.h"

#include <QAbstractTextDocumentLayout>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The document position of a heading, kept in its contents item.
constexpr int kPositionRole = Qt::UserRole;

// The page: its pictures no wider than kMaxPictureWidth (the screenshots are wider than the page), however
// often the page is loaded.
class ManualPage : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // A picture may arrive as a QImage or as raw bytes, so the bytes are decoded when no image
    // came. A picture within the limit is returned as loaded. A wider one is scaled to the limit
    // with its proportions kept, so one twice as wide comes back at half its height.
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant resource = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) {
            return resource;
        }
        QImage picture = resource.value<QImage>();
        if (picture.isNull()) {
            picture.loadFromData(resource.toByteArray());
        }
        if (picture.width() <= CManualWindow::kMaxPictureWidth) {
            return resource;
        }
        return picture.scaledToWidth(CManualWindow::kMaxPictureWidth, Qt::SmoothTransformation);
    }
};

} // namespace

CManualWindow::CManualWindow(const QString& manualPath, std::function<bool(const QUrl&)> openInBrowser, QWidget* parent)
    : QWidget(parent, Qt::Window), manualPath_(manualPath), openInBrowser_(std::move(openInBrowser)),
      browser_(new ManualPage), contents_(new QTreeWidget) {
    setObjectName(QStringLiteral("manualWindow"));
    setWindowTitle(StringTable::Text(Ids::ManualTitle) + QStringLiteral(" - ") + StringTable::Text(Ids::AppTitle));
    setWindowIcon(ToolbarIcons::Application());

    contents_->setObjectName(QStringLiteral("manualContents"));
    contents_->setHeaderLabel(StringTable::Text(Ids::ManualContents));
    contents_->header()->setSectionsClickable(false);
    connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { ShowHeading(item); });
    connect(contents_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { ShowHeading(item); });

    browser_->setObjectName(QStringLiteral("manualPage"));
    browser_->setOpenExternalLinks(true); // web addresses go to the desktop's browser; the page's own links stay
    // The page must be loaded before FillContents, which reads the headings from the loaded
    // document.
    browser_->setSource(QUrl::fromLocalFile(manualPath_));
    FillContents();

    auto* splitter = new QSplitter;
    splitter->addWidget(contents_);
    splitter->addWidget(browser_);
    // The page takes any extra width. 240 and 780 pixels are only the starting sizes.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 780});

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    QPushButton* browserButton =
        buttons->addButton(StringTable::Text(Ids::ManualOpenInBrowser), QDialogButtonBox::ActionRole);
    browserButton->setObjectName(QStringLiteral("openInBrowser"));
    connect(browserButton, &QPushButton::clicked, this, &CManualWindow::OpenInBrowser);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(buttons);
    resize(1060, 760);
}

void CManualWindow::FillContents() {
    // The page's sections (h2) with their subsections (h3); the title (h1) heads the page itself.
    QTreeWidgetItem* section = nullptr;
    for (QTextBlock block = browser_->document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level != 2 && level != 3) {
            continue;
        }
        const QString text = block.text().trimmed();
        QTreeWidgetItem* item = nullptr;
        // An h3 that comes before any h2 is made top-level and then serves as the parent of the h3
        // headings that follow it.
        if (level == 2 || !section) {
            item = new QTreeWidgetItem(contents_, {text});
            section = item;
        } else {
            item = new QTreeWidgetItem(section, {text});
        }
        item->setData(0, kPositionRole, block.position());
    }
}

void CManualWindow::ShowHeading(QTreeWidgetItem* item) {
    if (!item) {
        return;
    }
    // The stored position finds the heading's block, and the top of its layout rectangle becomes
    // the scroll bar's value, so the heading lands at the top of the page.
    const QTextBlock block = browser_->document()->findBlock(item->data(0, kPositionRole).toInt());
    const QRectF place = browser_->document()->documentLayout()->blockBoundingRect(block);
    browser_->verticalScrollBar()->setValue(static_cast<int>(place.top()));
}

void CManualWindow::OpenInBrowser() {
    // The warning appears both when no callback was given and when the callback reports failure.
    if (!openInBrowser_ || !openInBrowser_(QUrl::fromLocalFile(manualPath_))) {
        MessageService::Ok(Ids::ManualTitle, Ids::BrowserFailedText, MessageService::Icon::Warning, this);
    }
}
