/*
 * Lists the backup files of one folder in a QTreeWidget, one row per backup in the order
 * PhonebookBackups::List gives them, each row keeping the backup's full path as user data of its
 * first column. 開く and a double click both go through Open, which records that path and accepts;
 * 比較 hands the path and listed time to the Comparison the caller set; フォルダを開く calls the folder
 * opener and warns when it fails. The list is filled once in the constructor, and UpdateButtons
 * keeps 開く and 比較 enabled only while a row is current. Choose runs the whole dialog on the default
 * folder and returns the chosen path or an empty string.
 */
#include "ui/CRestoreBackupDialog.h"

#include "data/files/PhonebookBackups.h"
#include "desktop/DialogService.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// How many names of a backup the list shows, so the user recognises the phonebook.
constexpr std::size_t kNamesShown = 3;

// Column indices of the tree; ColumnCount sets how many there are. When also carries the path as
// user data and the file name as its tooltip.
enum Column { When, Kind, Entries, Names, ColumnCount };

// Texts from the string table may break lines with CRLF; a QLabel breaks on LF.
QString ForLabel(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The folder as the user knows it: the home directory as "~".
QString FolderText(const QString& directory) {
    const QString home = QDir::homePath();
    // Example: home "/home/u" and directory "/home/u/backups" give "~/backups". The appended slash
    // keeps "/home/user2" from matching, the home folder itself stays unshortened, and a home of
    // "/" is left alone.
    if (home != QLatin1String("/") && directory.startsWith(home + QLatin1Char('/'))) {
        return QLatin1Char('~') + directory.mid(home.size());
    }
    return directory;
}

// Year padded to 4 digits and the other fields to 2, as year/month/day hour:minute:second.
QString WhenText(const PhonebookBackups::Backup& backup) {
    return QString::asprintf("%04d/%02d/%02d %02d:%02d:%02d", backup.year, backup.month, backup.day, backup.hour,
                             backup.minute, backup.second);
}

} // namespace

// The folder name is decoded from the local file-name encoding with QFile::decodeName and encoded
// back with encodeName in Fill. The folder opener defaults to QDesktopServices::openUrl until
// SetFolderOpener replaces it.
CRestoreBackupDialog::CRestoreBackupDialog(const std::string& directory, QWidget* parent)
    : QDialog(parent), directory_(QFile::decodeName(directory.c_str())), list_(new QTreeWidget(this)),
      none_(new QLabel(this)), open_(new QPushButton(QString::fromUtf8("開く(&O)"), this)),
      folder_(new QPushButton(QString::fromUtf8("フォルダを開く(&F)"), this)),
      compare_(new QPushButton(StringTable::Text(Ids::CompareButton), this)),
      folderOpener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("restoreBackupDialog"));
    setWindowTitle(StringTable::Text(Ids::RestoreCaption));
    setModal(true);

    // The intro label is owned by the dialog; no member keeps it.
    auto* intro = new QLabel(ForLabel(StringTable::Text(Ids::RestoreIntro)), this);
    intro->setWordWrap(true);
    list_->setObjectName(QStringLiteral("backupList"));
    list_->setColumnCount(ColumnCount);
    list_->setHeaderLabels(
        {QString::fromUtf8("日時"), QString::fromUtf8("取得元"), QString::fromUtf8("件数"), QString::fromUtf8("名前")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    none_->setObjectName(QStringLiteral("noBackups"));
    none_->setText(ForLabel(StringTable::Text(Ids::RestoreNone)));
    none_->setWordWrap(true);
    // The folder is shown with the home directory as "~" and can be selected with the mouse, so it
    // can be copied.
    auto* where = new QLabel(StringTable::Text(Ids::RestoreFolder).arg(FolderText(directory_)), this);
    where->setObjectName(QStringLiteral("backupFolder"));
    where->setTextInteractionFlags(Qt::TextSelectableByMouse);

    open_->setObjectName(QStringLiteral("openButton"));
    // As the default button, 開く answers Enter, which still does nothing without a current row.
    open_->setDefault(true);
    folder_->setObjectName(QStringLiteral("folderButton"));
    auto* close = new QPushButton(QString::fromUtf8("閉じる"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    auto* buttons = new QDialogButtonBox(this);
    // 開く has AcceptRole for its place in the box, but the box's accepted signal is never
    // connected, so only Open decides whether the dialog accepts.
    buttons->addButton(open_, QDialogButtonBox::AcceptRole);
    compare_->setObjectName(QStringLiteral("compareButton"));
    buttons->addButton(compare_, QDialogButtonBox::ActionRole);
    buttons->addButton(folder_, QDialogButtonBox::ActionRole);
    buttons->addButton(close, QDialogButtonBox::RejectRole);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(list_, 1);
    layout->addWidget(none_);
    layout->addWidget(where);
    layout->addWidget(buttons);

    // The buttons of the box are wired here, not through its accepted signal: 開く needs a row.
    connect(open_, &QPushButton::clicked, this, &CRestoreBackupDialog::Open);
    connect(folder_, &QPushButton::clicked, this, &CRestoreBackupDialog::OpenFolder);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A double click runs the same Open as the button.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &CRestoreBackupDialog::Open);
    connect(compare_, &QPushButton::clicked, this, [this] {
        // Nothing happens without a current row or without a Comparison; the backup's path comes
        // from the row's user data and its time as listed from the When text.
        if (QTreeWidgetItem* item = list_->currentItem(); item && compareWith_) {
            compareWith_(item->data(When, Qt::UserRole).toString(), item->text(When), this);
        }
    });
    // The buttons follow the current row as it changes.
    connect(list_, &QTreeWidget::currentItemChanged, this, &CRestoreBackupDialog::UpdateButtons);

    // Filling comes before the first resize, so the dialog opens at 720 by 420 whatever the list
    // holds.
    Fill();
    resize(720, 420);
}

void CRestoreBackupDialog::Fill() {
    // The folder goes back to an 8-bit path for PhonebookBackups.
    const PhonebookBackups backups(QFile::encodeName(directory_).toStdString());
    for (const PhonebookBackups::Backup& backup : backups.List()) {
        // Each backup file is read for its entry count and at most kNamesShown of its first names.
        const PhonebookBackups::Contents contents = PhonebookBackups::Read(backup.path, kNamesShown);
        QStringList names;
        for (const std::string& name : contents.firstNames) {
            names << ShiftJisText::ToQString(name);
        }
        QString namesText = names.join(QString::fromUtf8("、"));
        // Example: a backup of 5 entries lists its 3 names and then "、…"; a backup with no more
        // entries than names shows no ellipsis.
        if (contents.entries > contents.firstNames.size()) {
            namesText += QString::fromUtf8("、…");
        }
        auto* item = new QTreeWidgetItem(list_);
        item->setText(When, WhenText(backup));
        item->setText(Kind, StringTable::Text(backup.kind == PhonebookBackups::Kind::Download
                                                  ? Ids::RestoreKindDownload
                                                  : Ids::RestoreKindBeforeUpload));
        // A file that cannot be read shows the unreadable text in place of a count.
        item->setText(Entries, contents.readable ? QString::number(contents.entries)
                                                 : StringTable::Text(Ids::RestoreUnreadable));
        item->setTextAlignment(Entries, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(Names, namesText);
        // The full path Open and 比較 use; the tooltip shows just the file name.
        item->setData(When, Qt::UserRole, QFile::decodeName(backup.path.c_str()));
        item->setToolTip(When, QFile::decodeName(backup.fileName.c_str()));
    }
    // Without any backup the list is hidden and the none text shown in its place.
    const bool any = list_->topLevelItemCount() > 0;
    list_->setVisible(any);
    none_->setVisible(!any);
    // Names is the last column and is left to the header's stretch of its last section.
    for (int column : {When, Kind, Entries}) {
        list_->resizeColumnToContents(column);
    }
    if (any) {
        // The first row is made current, so 開く is enabled as the dialog opens.
        list_->setCurrentItem(list_->topLevelItem(0)); // the newest
    }
    UpdateButtons();
    // フォルダを開く is only enabled when the folder exists as a directory.
    folder_->setEnabled(QFileInfo(directory_).isDir());
}

// 比較's enabled state and tooltip depend on whether a Comparison is set, so the buttons are
// refreshed.
void CRestoreBackupDialog::SetComparison(Comparison compare) {
    compareWith_ = std::move(compare);
    UpdateButtons();
}

void CRestoreBackupDialog::UpdateButtons() {
    const bool chosen = list_->currentItem() != nullptr;
    open_->setEnabled(chosen);
    // An empty std::function tests false, so 比較 stays disabled without a Comparison even with a
    // row chosen.
    compare_->setEnabled(chosen && compareWith_);
    // The tooltip explains a disabled 比較 when there is no phonebook to compare with, and is
    // cleared otherwise.
    compare_->setToolTip(compareWith_ ? QString() : StringTable::Text(Ids::CompareNoPhonebook));
}

// Without a current row Open does nothing; chosen_ is set before accept, so ChosenPath holds it
// once Exec returns.
void CRestoreBackupDialog::Open() {
    if (QTreeWidgetItem* item = list_->currentItem()) {
        chosen_ = item->data(When, Qt::UserRole).toString();
        accept();
    }
}

void CRestoreBackupDialog::OpenFolder() {
    // When the opener reports false, a warning is shown with the folder path as its detail.
    if (!folderOpener_(QUrl::fromLocalFile(directory_))) {
        MessageService::Message message;
        message.captionId = Ids::RestoreCaption;
        message.textId = Ids::RestoreFolderFailedText;
        message.icon = MessageService::Icon::Warning;
        message.detail = directory_;
        MessageService::Show(message, this);
    }
}

QString CRestoreBackupDialog::Choose(QWidget* owner, Comparison compare) {
    CRestoreBackupDialog dialog(PhonebookBackups::DefaultDirectory(), owner);
    dialog.SetComparison(std::move(compare));
    // A closed or cancelled dialog gives an empty string.
    return DialogService::Exec(dialog) == QDialog::Accepted ? dialog.ChosenPath() : QString();
}
