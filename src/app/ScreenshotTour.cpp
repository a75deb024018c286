#include "app/ScreenshotTour.h"

#include "app/CAboutDlg.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CManualWindow.h"
#include "app/CUtilityApp.h"
#include "data/compare/DuplicateGroups.h"
#include "data/compare/PhonebookDiff.h"
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/ReadingGuess.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/TerminalListing.h"
#include "desktop/MessageService.h"
#include "desktop/PasswordKeyring.h"
#include "desktop/ShiftJisText.h"
#include "document/CImportSelectDialog.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "print/PhonebookPrint.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CAddressBookDialog.h"
#include "ui/CAddressBookProgressDialog.h"
#include "ui/CContactImportDialog.h"
#include "ui/CDuplicatesDialog.h"
#include "ui/CInputDataDialog.h"
#include "ui/CPhonebookDiffDialog.h"
#include "ui/CPrintOptionsDialog.h"
#include "ui/CProgressDialog.h"
#include "ui/CReadingFillDialog.h"
#include "ui/CRestoreBackupDialog.h"
#include "ui/CUtilityView.h"
#include "ui/CwaitATOKDialog.h"
#include "ui/EntryField.h"
#include "ui/FindBar.h"
#include "ui/PhonebookList.h"
#include "ui/SortHeader.h"
#include "ui/ViewBackupCommands.h"
#include "ui/ViewFindCommands.h"
#include "ui/ViewPrintCommands.h"
#include "ui/ViewTransferCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <unistd.h>

namespace {

void Settle() {
    // Give the window system time to map and paint what changed.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

bool Save(const QPixmap& pixmap, const QDir& dir, const QString& name) {
    QString path = dir.filePath(name);
    bool ok = !pixmap.isNull() && pixmap.save(path, "PNG");
    std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
    return ok;
}

// Milliseconds since the process started (the kernel's start time, in clock ticks since boot), so the
// figure includes loading the libraries before main.
long MillisecondsSinceProcessStart() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly)) {
        return -1;
    }
    QByteArray line = stat.readAll();
    // Fields after the command name (which may hold spaces) start after the last ')'; starttime is field 22.
    QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    double startTicks = fields.value(19).toDouble();
    double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return static_cast<long>((upSeconds - startTicks / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000.0);
}

// Top-level windows as they overlap on the screen, the later ones on top: what a grab of the screen shows
// of them, also on the offscreen platform, whose screen grab holds one window only (the manual's pictures
// are taken there).
QPixmap Composite(std::initializer_list<QWidget*> windows) {
    QRect area;
    for (QWidget* window : windows) {
        area |= window->geometry();
    }
    QPixmap picture(area.size());
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(110, 110, 110)); // an edge where no window manager draws one
    for (QWidget* window : windows) {
        const QRect place = window->geometry().translated(-area.topLeft());
        painter.drawPixmap(place.topLeft(), window->grab());
        painter.drawRect(place.adjusted(0, 0, -1, -1));
    }
    return picture;
}

// The entry dialog in add mode with an entry typed in, then with a name it refuses and the message it shows. The
// message box is built as the dialog's check builds it but shown without a modal loop, and the refused text is
// put in without the check, which would run one.
bool PhotographEntryDialog(CUtilityView* view, const QDir& dir) {
    CInputDataDialog dialog(view);
    dialog.SetCaption(QString::fromUtf8("データの追加"));
    dialog.SetDocument(view->GetDocument());
    dialog.SetFields({MemoryNumberText(view->GetDocument()->Store().FirstFreeNumber()), "", "", "", "", "", "1"});
    dialog.OnInitDialog();
    dialog.move(80, 80);
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    const std::pair<int, const char*> typed[] = {{FieldIndex::Name, "山田 太郎"},
                                                 {FieldIndex::Reading, "ﾔﾏﾀﾞ ﾀﾛｳ"},
                                                 {FieldIndex::Phone1, "0312345678"},
                                                 {FieldIndex::Phone2, "09012345678"}};
    for (const auto& [field, text] : typed) {
        dialog.Field(field)->setText(QString::fromUtf8(text));
    }
    dialog.Field(FieldIndex::Phone2)->setFocus();
    Settle();
    bool ok = Save(dialog.grab(), dir, QStringLiteral("10-entry-dialog.png"));

    EntryField* name = dialog.Field(FieldIndex::Name);
    {
        const QSignalBlocker noCheck(name);
        name->setText(QString::fromUtf8("Café 山田"));
    }
    name->setFocus();
    name->setSelection(3, 1);
    MessageService::Message message;
    message.captionId = Ids::EntryCheckCaption;
    message.textId = Ids::UnsupportedCharText;
    message.icon = MessageService::Icon::Error;
    std::unique_ptr<QMessageBox> box = MessageService::Build(message, &dialog);
    box->setModal(false);
    // Below the refused character, so the picture shows both.
    box->move(dialog.mapToGlobal(QPoint(name->x() + 20, name->geometry().bottom() + 24)));
    box->show();
    Settle();
    ok = Save(Composite({&dialog, box.get()}), dir, QStringLiteral("11-entry-dialog-message.png")) && ok;
    box->hide();
    dialog.hide();
    return ok;
}

// 読みの自動入力's dialog as it opens on names without a reading (the guesses are the real ones), and the
// upload's confirmation when entries have no reading, built as the upload builds it.
bool PhotographReadingFill(CUtilityView* view, const QDir& dir) {
    const std::pair<int, const char*> names[] = {
        {51, "佐藤 花子"}, {52, "日本電信電話"}, {53, "すずき商店"}, {54, "髙橋 一郎"}, {55, "ABC商事"}};
    std::vector<ReadingFillRow> rows;
    for (const auto& [number, name] : names) {
        const std::string sjis = ShiftJisText::FromQString(QString::fromUtf8(name)).value_or(std::string());
        const ReadingGuess::Result guess = ReadingGuess::Shared().Guess(sjis);
        QString reason;
        if (guess.outcome != ReadingGuess::Outcome::Guessed) {
            reason = StringTable::Text(Ids::ReadingGuessUnreadable).arg(ShiftJisText::ToQString(guess.unreadable));
        }
        rows.push_back({PhoneEntry{number, sjis, "", "0312345678", "", "", 1}, guess.reading, reason});
    }
    CReadingFillDialog dialog(view);
    dialog.SetRows(std::move(rows));
    dialog.move(80, 80);
    dialog.show();
    Settle();
    bool ok = Save(dialog.grab(), dir, QStringLiteral("17-reading-fill-dialog.png"));
    dialog.hide();

    TerminalListing listing;
    listing.total = 55;
    listing.shown = 50;
    listing.withoutReading = 5;
    listing.firstWithoutReading = 51;
    std::unique_ptr<QMessageBox> box = MessageService::Build(
        ViewBackupCommands::WithBackupCheckBox(ViewTransferCommands::UploadConfirmation(listing), true), view);
    box->setModal(false);
    box->show();
    Settle();
    ok = Save(box->grab(), dir, QStringLiteral("18-upload-without-readings.png")) && ok;
    box->hide();
    return ok;
}

// The transfer's two windows as they stand during a download: the preparing notice while the terminal is
// woken, then the progress dialog part way.
bool PhotographTransferDialogs(CUtilityView* view, const QDir& dir) {
    ViewTransferCommands& transfer = view->TransferCommands();
    CwaitATOKDialog& notice = transfer.PreparingNotice();
    notice.Create();
    notice.move(120, 120);
    Settle();
    bool ok = Save(notice.grab(), dir, QStringLiteral("13-preparing-notice.png"));
    notice.hide();

    CProgressDialog& progress = transfer.ProgressDialog();
    progress.Prepare(QString::fromUtf8("ダウンロード中..."), {});
    progress.SetProgress(57 * 1024);
    progress.setModal(false);
    progress.move(120, 120);
    progress.show();
    Settle();
    ok = Save(progress.grab(), dir, QStringLiteral("14-progress.png")) && ok;
    progress.hide();
    progress.setModal(true);
    return ok;
}

// The upload's confirmation with its backup check box, and the restore dialog listing three sample backups of
// the phonebook shown (in the tour's own folder), the newest chosen.
bool PhotographBackups(CUtilityView* view, const QDir& dir) {
    std::unique_ptr<QMessageBox> box = MessageService::Build(
        ViewBackupCommands::WithBackupCheckBox(ViewTransferCommands::UploadConfirmation(TerminalListing{}), true),
        view);
    box->setModal(false);
    box->show();
    Settle();
    bool ok = Save(box->grab(), dir, QStringLiteral("20-upload-confirmation.png"));
    box->hide();

    // The sample phonebook as the terminal would hold it, and an older one of half as many entries.
    auto image = std::make_unique<DeviceImage>();
    ok = view->GetDocument()->Store().WriteDeviceImage(*image) == 0 && ok;
    auto fewer = std::make_unique<DeviceImage>(*image);
    const std::size_t half = DeviceImageEntries(*image).size() / 2;
    std::fill(fewer->begin() + static_cast<std::ptrdiff_t>(half * kImageRecordSize), fewer->end(), std::uint8_t{0});
    const PhonebookBackups backups;
    const std::time_t now = std::time(nullptr);
    ok = backups.Keep(*fewer, PhonebookBackups::Kind::Download, now - 9 * 86400 - 3600).Ok() && ok;
    ok = backups.Keep(*image, PhonebookBackups::Kind::Download, now - 2 * 86400 - 600).Ok() && ok;
    ok = backups.Keep(*image, PhonebookBackups::Kind::BeforeUpload, now - 300).Ok() && ok;
    CRestoreBackupDialog restore(backups.Directory(), view);
    restore.SetComparison([](const QString&, const QString&, QWidget*) {}); // 比較 as with a phonebook open
    // The folder as a user's dialog shows it, not the tour's own.
    restore.findChild<QLabel*>(QStringLiteral("backupFolder"))
        ->setText(
            StringTable::Text(Ids::RestoreFolder).arg(QStringLiteral("~/.local/share/brisolet-phonebook/backups")));
    restore.setModal(false);
    restore.show();
    Settle();
    ok = Save(restore.grab(), dir, QStringLiteral("21-restore-dialog.png")) && ok;
    restore.hide();
    return ok;
}

// アップロードの確認 as it shows after the backup, when the terminal holds the sample as it was before a few edits
// (two entries since deleted, two numbers since changed, one entry since added), and the download's question
// over the sample.
bool PhotographChanges(CUtilityView* view, const QDir& dir) {
    std::vector<PhoneEntry> now;
    view->GetDocument()->Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                              [&](const PhoneEntry& entry) { now.push_back(entry); });
    if (now.size() < 10) {
        std::fprintf(stderr, "the sample is too small for the upload's preview\n");
        return false;
    }
    std::vector<PhoneEntry> terminal(now.begin(), now.end() - 1);
    terminal[2].phone1 = "0312340000";
    terminal[7].phone2 = "";
    const std::pair<const char*, const char*> gone[] = {{"中村 健一", "ﾅｶﾑﾗ ｹﾝｲﾁ"}, {"小林 恵子", "ｺﾊﾞﾔｼ ｹｲｺ"}};
    for (const auto& [name, reading] : gone) {
        terminal.push_back({0, ShiftJisText::FromQString(QString::fromUtf8(name)).value_or(std::string()),
                            ShiftJisText::FromQString(QString::fromUtf8(reading)).value_or(std::string()), "0455550000",
                            "", "", 1});
    }
    const PhonebookDiff diff(terminal, now);
    CPhonebookDiffDialog preview(diff, CPhonebookDiffDialog::Purpose::ConfirmUpload,
                                 StringTable::Text(Ids::UploadPreviewIntro), now.size(), view);
    preview.setModal(false);
    preview.move(60, 40);
    preview.show();
    Settle();
    bool ok = Save(preview.grab(), dir, QStringLiteral("24-upload-preview.png"));
    preview.hide();

    std::unique_ptr<QMessageBox> box =
        MessageService::Build(ViewTransferCommands::DownloadChoice(now.size(), true), view);
    box->setModal(false);
    box->show();
    Settle();
    ok = Save(box->grab(), dir, QStringLiteral("25-download-choice.png")) && ok;
    box->hide();
    return ok;
}

// 連絡先のインポート's preview of a phone's vCard file, where the sample's first entry comes again (登録済み), its
// 鈴木 一郎 with a new mobile number (番号を追加), and other contacts carry warnings, then the preview of a
// spreadsheet's CSV file with the use of its columns above the list. Both read from bytes of their own; nothing is
// added.
bool PhotographContactImport(CUtilityView* view, const QDir& dir) {
    CDbPhoneCtrl& store = view->GetDocument()->Store();
    PhoneEntry first;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true, [&](const PhoneEntry& entry) {
        if (first.memoryNumber == 0) {
            first = entry;
        }
    });
    const std::string cards =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:佐藤;花子;;;\r\nFN:佐藤 花子\r\nX-PHONETIC-LAST-NAME:さとう\r\n"
        "X-PHONETIC-FIRST-NAME:はなこ\r\nTEL;TYPE=CELL;TYPE=pref:+81 90-1234-5678\r\nTEL;TYPE=HOME:03-1111-2222\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" +
        ShiftJisText::ToQString(first.name).toStdString() + "\r\nTEL:" + first.phone1 +
        "\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:田中;一郎;;;\r\nFN:田中 一郎\r\nTEL;TYPE=WORK:045-222-3333\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:鈴木一郎\r\nTEL;TYPE=CELL:090-2222-3333\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Emma Brown\r\nTEL;TYPE=CELL:+1 415 555 0100\r\nTEL;TYPE=HOME:"
        "03-5555-0101\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:鈴木;次郎;;;\r\nFN:鈴木 次郎\r\nX-PHONETIC-LAST-NAME:すずき\r\n"
        "X-PHONETIC-FIRST-NAME:じろう\r\nTEL;TYPE=CELL:080-1111-2222\r\nTEL;TYPE=HOME:06-3333-4444\r\n"
        "TEL;TYPE=WORK:06-5555-6666\r\nTEL;TYPE=FAX:06-5555-6667\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:株式会社クイルモア 東京営業所\r\nTEL;TYPE=WORK:0120-123-456\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Café Lumière\r\nTEL;TYPE=WORK:03-6666-7777\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nEMAIL:info@example.invalid\r\nEND:VCARD\r\n";
    ContactSource vcard = ContactSource::Read(cards);
    CContactImportDialog preview(vcard, QStringLiteral("iPhone.vcf"), ListedEntriesOf(store), store.UsedNumbers(),
                                 view);
    preview.setModal(false);
    preview.move(60, 60);
    preview.show();
    Settle();
    bool ok = Save(preview.grab(), dir, QStringLiteral("22-contact-import-preview.png"));
    preview.hide();

    const std::string table = "\xEF\xBB\xBF氏名,フリガナ,電話番号,携帯電話,グループ,メモ\r\n"
                              "高橋 美咲,たかはし みさき,03-2222-1111,090-8765-4321,2,取引先\r\n"
                              "伊藤 翔太,いとう しょうた,,080-2468-1357,3,\r\n"
                              "渡辺 太郎,,(045) 123-4567,,1,友人\r\n";
    ContactSource csv = ContactSource::Read(table);
    CContactImportDialog mapping(csv, QString::fromUtf8("連絡先.csv"), ListedEntriesOf(store), store.UsedNumbers(),
                                 view);
    mapping.setModal(false);
    mapping.move(60, 60);
    mapping.show();
    Settle();
    ok = Save(mapping.grab(), dir, QStringLiteral("23-contact-import-mapping.png")) && ok;
    mapping.hide();
    return ok;
}

// 重複の検索's dialog over the sample with a few entries of its own added (nothing is stored): 佐藤 太郎 typed
// again, 相川 一郎 from a phone by reading and number, 山田 花子 again with a fourth number, and an office's
// second line.
bool PhotographDuplicates(CUtilityView* view, const QDir& dir) {
    std::vector<PhoneEntry> entries;
    view->GetDocument()->Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                              [&](const PhoneEntry& entry) { entries.push_back(entry); });
    const struct {
        int number;
        const char* name;
        const char* reading;
        const char* phone1;
        const char* phone2;
    } added[] = {
        {51, "佐藤太郎", "ｻﾄｳ ﾀﾛｳ", "09077778888", ""},
        {52, "ｱｲｶﾜ ｲﾁﾛｳ", "ｱｲｶﾜｲﾁﾛｳ", "09011112222", "0355550000"},
        {53, "山田花子", "ﾔﾏﾀﾞ ﾊﾅｺ", "08012120000", ""},
        {54, "ケンタ 事務所", "ｹﾝﾀ ｼﾞﾑｼｮ", "0312349999", ""},
    };
    for (const auto& entry : added) {
        entries.push_back({entry.number, ShiftJisText::FromQString(QString::fromUtf8(entry.name)).value_or(""),
                           ShiftJisText::FromQString(QString::fromUtf8(entry.reading)).value_or(""), entry.phone1,
                           entry.phone2, "", 1});
    }
    CDuplicatesDialog dialog(entries, FindDuplicateGroups(entries), view);
    dialog.setModal(false);
    dialog.move(60, 60);
    dialog.show();
    Settle();
    const bool ok = Save(dialog.grab(), dir, QStringLiteral("26-duplicates-dialog.png"));
    dialog.hide();
    return ok;
}

// 印刷: the options, the preview of the sample by reading as they choose it, and the first page of each
// layout as it prints, drawn by the program itself.
bool PhotographPrint(CUtilityView* view, const QDir& dir) {
    using Range = ProgramSettings::PrintChoices::Range;
    CPrintOptionsDialog options(Ids::PrintPreviewCaption,
                                {static_cast<int>(view->GetDocument()->Store().UsedNumbers().count()), 0, {}, 0}, view);
    options.SetChoices({Range::All, true, false});
    options.setModal(false);
    options.show();
    Settle();
    bool ok = Save(options.grab(), dir, QStringLiteral("27-print-options.png"));
    options.hide();

    ViewPrintCommands& commands = view->PrintCommands();
    const std::unique_ptr<PhonebookPrint> list = commands.Prepare({Range::All, true, false});
    const std::unique_ptr<PhonebookPrint> quick = commands.Prepare({Range::All, true, true});
    if (!list || !quick) {
        std::fprintf(stderr, "nothing to print: the print font is missing\n");
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    commands.SetUpPrinter(printer);
    const std::unique_ptr<QPrintPreviewDialog> preview = ViewPrintCommands::MakePreview(*list, printer, view);
    preview->setModal(false);
    preview->resize(1000, 720);
    preview->show();
    preview->findChild<QPrintPreviewWidget*>()->fitToWidth();
    Settle();
    ok = Save(preview->grab(), dir, QStringLiteral("28-print-preview.png")) && ok;
    preview->hide();

    constexpr int kDotsPerInch = 100;
    ok = Save(QPixmap::fromImage(list->PageImage(0, kDotsPerInch)), dir, QStringLiteral("29-print-list.png")) && ok;
    ok = Save(QPixmap::fromImage(quick->PageImage(0, kDotsPerInch)), dir, QStringLiteral("30-print-quick.png")) && ok;
    return ok;
}

// A keyring for the pictures: there, with nothing kept, so the user's own keyring is never asked.
class TourKeyring : public PasswordKeyring {
public:
    void Read(const QString&, QObject* context, ReadDone done) override {
        QTimer::singleShot(0, context, [done] { done(Status::NotFound, {}, {}); });
    }
    void Write(const QString&, const QString&, QObject* context, Done done) override {
        QTimer::singleShot(0, context, [done] { done(Status::Ok, {}); });
    }
    void Remove(const QString&, QObject* context, Done done) override {
        QTimer::singleShot(0, context, [done] { done(Status::Ok, {}); });
    }
};

// 連絡先のインポート → アドレス帳サーバーから, as the manual explains it: the dialog filled for iCloud, then for
// Nextcloud with the address books a connection found, and the progress of reading one. No server is asked.
bool PhotographAddressBook(CUtilityView* view, const QDir& dir) {
    TourKeyring keyring;
    PasswordKeyring::SetStandIn(&keyring);
    bool ok = true;
    {
        CAddressBookDialog dialog(view);
        dialog.SelectPreset(CAddressBookDialog::ICloud);
        dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("hanako@icloud.com"));
        dialog.findChild<QLineEdit*>(QStringLiteral("password"))->setText(QStringLiteral("abcd-efgh-ijkl-mnop"));
        dialog.findChild<QCheckBox*>(QStringLiteral("savePassword"))->setChecked(true);
        dialog.setModal(false);
        dialog.move(60, 60);
        dialog.show();
        Settle();
        ok = Save(dialog.grab(), dir, QStringLiteral("31-address-book-icloud.png")) && ok;

        dialog.SelectPreset(CAddressBookDialog::Nextcloud);
        dialog.findChild<QLineEdit*>(QStringLiteral("serverUrl"))
            ->setText(QStringLiteral("https://cloud.example.jp/remote.php/dav"));
        dialog.findChild<QLineEdit*>(QStringLiteral("userName"))->setText(QStringLiteral("hanako"));
        const QString home = QStringLiteral("https://cloud.example.jp/remote.php/dav/addressbooks/users/hanako/");
        dialog.ShowAddressBooks({{QUrl(home + QStringLiteral("contacts/")), QString::fromUtf8("連絡先")},
                                 {QUrl(home + QStringLiteral("work/")), QString::fromUtf8("仕事")}});
        Settle();
        ok = Save(dialog.grab(), dir, QStringLiteral("32-address-book-nextcloud.png")) && ok;
        dialog.hide();
    }
    CAddressBookProgressDialog progress({}, view);
    progress.SetProgress(300, 1000);
    progress.setModal(false);
    progress.move(60, 60);
    progress.show();
    Settle();
    ok = Save(progress.grab(), dir, QStringLiteral("33-address-book-progress.png")) && ok;
    progress.hide();
    PasswordKeyring::SetStandIn(nullptr);
    return ok;
}

// The 編集 menu open after a delete, its first item naming the step; the delete is undone afterwards, so the
// later pictures show the sample as it was.
bool PhotographEditMenu(CMainFrame* frame, CUtilityView* view, const QDir& dir) {
    view->SelectRow(view->VisibleList(), 0);
    {
        // As 削除 does once its question is answered with OK.
        StoreChange change(*view->GetDocument(), Cmd::DataDelete);
        if (view->DeleteSelectedRows()) {
            change.Commit();
        }
    }
    QAction* editTitle = nullptr;
    for (QAction* title : frame->menuBar()->actions()) {
        if (title->menu() && title->menu()->actions().contains(frame->Action(Cmd::EditUndo))) {
            editTitle = title;
        }
    }
    if (!editTitle) {
        std::fprintf(stderr, "no edit menu to photograph\n");
        return false;
    }
    frame->menuBar()->setActiveAction(editTitle);
    Settle();
    std::fprintf(stderr, "edit menu: %s\n", qPrintable(frame->Action(Cmd::EditUndo)->text()));
    const bool ok = Save(Composite({frame, editTitle->menu()}), dir, QStringLiteral("16-edit-menu-undo.png"));
    editTitle->menu()->hide();
    frame->ExecuteCommand(Cmd::EditUndo);
    return ok;
}

// The manual in its window, open at the section on the windows with its first picture. Taken last, so the
// pictures that the manual shows are there already. A build that has not made the manual yet has none to show.
bool PhotographManualWindow(CUtilityApp& app, const QDir& dir) {
    if (!QFileInfo(CUtilityApp::ManualPath(QCoreApplication::applicationDirPath())).isFile()) {
        std::fprintf(stderr, "no manual built yet: its window is not photographed\n");
        return true;
    }
    CManualWindow* window = app.ShowManualWindow();
    if (!window) {
        return false;
    }
    window->move(60, 40);
    window->resize(1060, 700);
    Settle();
    const QList<QTreeWidgetItem*> windows =
        window->Contents()->findItems(QString::fromUtf8("画面の構成"), Qt::MatchExactly);
    if (!windows.isEmpty()) {
        window->Contents()->setCurrentItem(windows.front());
        window->ShowHeading(windows.front());
    }
    Settle();
    const bool ok = Save(window->grab(), dir, QStringLiteral("19-manual-window.png"));
    window->close();
    return ok;
}

} // namespace

int ScreenshotTour::Run(CUtilityApp& app, const QString& directory) {
    QDir dir(directory);
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(directory));
        return 1;
    }
    CMainFrame* frame = app.MainFrame();
    QCoreApplication::processEvents(); // the first window is painted
    std::fprintf(stderr, "start-up to the first window: %ld ms (reading dictionary %s)\n",
                 MillisecondsSinceProcessStart(), ReadingGuess::Shared().DictionaryOpened() ? "open" : "not open yet");
    frame->move(0, 0);
    frame->resize(1180, 720);
    Settle();
    CUtilityView* view = frame->ActiveView();
    if (!view) {
        std::fprintf(stderr, "no phonebook window to photograph\n");
        return 1;
    }
    std::fprintf(stderr, "main window title: %s\n", qPrintable(frame->windowTitle()));
    bool ok = Save(frame->grab(), dir, QStringLiteral("01-number-order.png"));

    emit view->NumberList()->Header()->sectionClicked(2); // by reading
    emit view->NumberList()->Header()->sectionClicked(2); // again: descending
    view->SelectRow(view->NumberList(), 3);
    Settle();
    ok = Save(frame->grab(), dir, QStringLiteral("02-number-order-by-reading-descending.png")) && ok;

    frame->ExecuteCommand(Cmd::KanaOrder);
    Settle();
    ok = Save(frame->grab(), dir, QStringLiteral("03-kana-order-a.png")) && ok;
    view->TabBar()->setCurrentIndex(1);
    Settle();
    ok = Save(frame->grab(), dir, QStringLiteral("04-kana-order-ka.png")) && ok;
    view->TabBar()->setCurrentIndex(10);
    Settle();
    ok = Save(frame->grab(), dir, QStringLiteral("05-kana-order-other.png")) && ok;

    view->TabBar()->setCurrentIndex(2);
    view->SelectRow(view->KanaList(), 0);
    QMenu* menu = view->PrepareContextMenu();
    QPoint at = view->KanaList()->viewport()->mapToGlobal(QPoint(120, 40));
    menu->popup(at);
    Settle();
    ok = Save(Composite({frame, menu}), dir, QStringLiteral("06-context-menu.png")) && ok;
    menu->hide();

    // The find bar, opened on さ: a reading typed in hiragana finds its entry on や and selects that tab.
    view->TabBar()->setCurrentIndex(2);
    frame->ExecuteCommand(Cmd::EditFind);
    FindBar* bar = view->GetFindBar();
    const QString typed = QString::fromUtf8("やまだ");
    bar->Field()->setText(typed);
    emit bar->textEdited(typed);
    Settle();
    ok = Save(frame->grab(), dir, QStringLiteral("15-find-bar.png")) && ok;
    view->FindCommands().Close();

    ok = PhotographEditMenu(frame, view, dir) && ok;
    ok = PhotographEntryDialog(view, dir) && ok;
    ok = PhotographTransferDialogs(view, dir) && ok;
    ok = PhotographReadingFill(view, dir) && ok;
    ok = PhotographBackups(view, dir) && ok;
    ok = PhotographChanges(view, dir) && ok;
    ok = PhotographContactImport(view, dir) && ok;
    ok = PhotographDuplicates(view, dir) && ok;
    ok = PhotographPrint(view, dir) && ok;
    ok = PhotographAddressBook(view, dir) && ok;

    CAboutDlg about(frame);
    about.show();
    Settle();
    ok = Save(about.grab(), dir, QStringLiteral("07-about.png")) && ok;
    about.hide();

    // The duplicate dialog of the import, filled with a clash and shown without its modal loop.
    CImportSelectDialog clash(frame);
    clash.memoryNumber = QStringLiteral("0012");
    clash.incoming = {QString::fromUtf8("佐藤 太郎"), QString::fromUtf8("ｻﾄｳ ﾀﾛｳ"), QStringLiteral("0312345699"),
                      QStringLiteral("09012345678"), QString()};
    clash.listed = {QString::fromUtf8("佐藤 太郎"), QString::fromUtf8("ｻﾄｳ ﾀﾛｳ"), QStringLiteral("0312345612"),
                    QStringLiteral("09077778888"), QStringLiteral("0312340000")};
    clash.OnInitDialog();
    clash.show();
    Settle();
    ok = Save(clash.grab(), dir, QStringLiteral("12-duplicate-dialog.png")) && ok;
    clash.hide();

    frame->ExecuteCommand(Cmd::NumberOrder);
    if (CChildFrame* child = frame->ActiveChild()) {
        child->showNormal();
        child->resize(700, 400);
    }
    frame->Action(Cmd::FileNew)->trigger();
    frame->ExecuteCommand(Cmd::WindowCascade);
    Settle();
    ok = Save(frame->grab(), dir, QStringLiteral("08-two-phonebooks-cascaded.png")) && ok;

    frame->CloseAllDocuments();
    Settle();
    ok = Save(frame->grab(), dir, QStringLiteral("09-no-phonebook.png")) && ok;

    ok = PhotographManualWindow(app, dir) && ok;
    return ok ? 0 : 1;
}
