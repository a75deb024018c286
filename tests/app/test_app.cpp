/*
 * Tests that start a whole CUtilityApp and check its main frame, its phonebook windows, its menus,
 * its messages and the hand-over of files from a second start. Each test gets a fresh temporary
 * folder and an app that is made but not started. The test starts it through Start or
 * InitInstance, then drives it with ExecuteCommand, key clicks or events it sends itself. Answers
 * to message boxes, dialogs and file choosers are queued before the command that will ask for
 * them, because the command runs to its end inside ExecuteCommand. TearDown destroys the app and
 * delivers the deferred deletions before the next test builds its own app.
 */
#include "support/GuiTest.h"
#include "support/ImageOf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include "app/CAboutDlg.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CUtilityApp.h"
#include "app/CommandLine.h"
#include "app/InstanceChannel.h"
#include "data/entry/ReadingGuess.h"
#include "data/files/PhonebookBackups.h"
#include "desktop/DialogService.h"
#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "platform/InstanceLock.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QUrl>

#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

using Answer = MessageService::Answer;

// A window's title as the window system shows it: Qt's placeholder [*] becomes "*" while the window is
// marked modified, and goes otherwise.
QString Title(const QWidget* window) {
    // windowTitle still holds Qt's "[*]" placeholder, so it is swapped by hand. For example,
    // "電話帳2[*]" becomes "電話帳2*" while the window is marked modified, and "電話帳2" otherwise. The
    // star test and the chopped(1) in the quitting test depend on this form.
    QString title = window->windowTitle();
    return title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
}

// A lock name of this test process, so no test meets a program the user is running.
QString TestLockName() {
    // getpid makes the name differ between test processes. Tests that build a second app in the
    // same process append a suffix, a number or "-2", so each instance takes a lock of its own.
    return QStringLiteral("pb-test-lock-%1").arg(getpid());
}

// Making the app does not take the lock. SecondInstanceIsRefused takes it after the fixture's app
// exists, and InstanceLockIsReleasedWithItsHolder finds it held only after Start.
class AppTest : public GuiTest {
protected:
    TempDir dir;
    // Only constructed here: no window and no lock exist until a test calls Start or InitInstance.
    std::unique_ptr<CUtilityApp> app = std::make_unique<CUtilityApp>(TestLockName());

    void TearDown() override {
        // The app goes first, so that the objects its teardown hands to deleteLater are posted
        // before the flush that follows.
        app.reset();
        // Delivers the deferred deletions now, so no window of this test is still alive when the
        // next test creates its app.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns nullptr when InitInstance refused the start, as the refusal tests assert.
    CMainFrame* Frame() const { return app->MainFrame(); }
    QString Path(const char* name) const { return QString::fromStdString(dir.file(name)); }
    // With an empty name the command line carries no files. Returns InitInstance's result, which
    // is false when the start is refused.
    bool Start(const QString& file = QString()) {
        CommandLine line;
        if (!file.isEmpty()) {
            line.files << file;
        }
        return app->InitInstance(line);
    }
    // The top-level menu titles in order; the set follows the active phonebook's menu (Document or
    // NoDocument).
    QStringList MenuTitles() const {
        QStringList titles;
        for (QAction* action : Frame()->menuBar()->actions()) {
            titles << action->text();
        }
        return titles;
    }
    // Closing a phonebook window deletes it later, so tests call this before asserting that
    // ActiveChild is null or that no documents remain.
    void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

// A plain start makes exactly one phonebook, "電話帳1", maximized, in number order and empty, and
// shows no message.
TEST_F(AppTest, StartsWithOneMaximizedEmptyPhonebook) {
    ASSERT_TRUE(Start());
    CChildFrame* child = Frame()->ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->isMaximized());
    EXPECT_EQ(Title(child), QString::fromUtf8("電話帳1"));
    EXPECT_EQ(Frame()->CurrentMenuId(), MenuId::Document);
    EXPECT_EQ(child->View()->Mode(), CUtilityView::DisplayMode::NumberOrder);
    EXPECT_EQ(child->View()->NumberList()->Model()->rowCount(), 0);
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(MenuTitles().join(QLatin1Char(' ')),
              QString::fromUtf8("ファイル(&F) 編集(&E) 表示(&V) データ(&D) 通信(&C) ウィンドウ(&W) ヘルプ(&H)"));
    EXPECT_FALSE(ReadingGuess::Shared().DictionaryOpened()) << "the dictionary opens on the first guess only";
}

// The test holds the lock under the app's name before starting it, so InitInstance meets a holder.
// It returns false with the warning and builds no main frame, and the test's own lock stays held.
TEST_F(AppTest, SecondInstanceIsRefused) {
    platform::InstanceLock first(TestLockName().toStdString());
    ASSERT_TRUE(first.Acquired());
    EXPECT_FALSE(Start());
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::SecondStartCaption, Ids::SecondStartText}}));
    EXPECT_EQ(LastMessage().icon, MessageService::Icon::Warning);
    EXPECT_EQ(LastMessage().text, QString::fromUtf8("「Brisolet 電話帳ソフト」はすでに起動しています。\r\n\r\n起動中の"
                                                    "「Brisolet 電話帳ソフト」を終了してから、再起動してください。"));
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(first.Acquired()) << "the first keeps running";
}

// A work folder that cannot be used (here a symbolic link where the folder would be) refuses the start with
// what is wrong with it, not as a second start: no program runs.
TEST_F(AppTest, AWorkFolderThatCannotBeUsedIsNamedNotTakenForASecondStart) {
    // A symbolic link is made under the name the work folder takes inside XDG_RUNTIME_DIR, which
    // the next lines point at the temporary folder.
    std::filesystem::create_directory(dir.file("elsewhere"));
    std::filesystem::create_directory_symlink(dir.file("elsewhere"), dir.file("brisolet-phonebook"));
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path());
    // The refusal is the work folder's error, with an error icon and the link's full path in the
    // text, and not the second-start warning.
    EXPECT_FALSE(Start());
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::WorkFolderCaption, Ids::WorkFolderText}}));
    EXPECT_EQ(LastMessage().icon, MessageService::Icon::Error);
    EXPECT_TRUE(LastMessage().text.contains(
        QString::fromUtf8("作業用のフォルダ %1 はシンボリック リンクです").arg(Path("brisolet-phonebook"))))
        << LastMessage().text.toStdString();
    EXPECT_EQ(Frame(), nullptr);
}

// What a second start does: hand its files to the running program over the lock's channel. Run on a thread
// of its own here, since the running program answers on this one.
bool HandOverFromAnotherThread(const QStringList& files, int timeoutMs = 5000) {
    // taken is written by the thread and read only after join, so it needs no atomic; done is
    // polled while the event loop runs.
    bool taken = false;
    std::atomic<bool> done{false};
    std::thread start([&] {
        taken = InstanceChannel::HandOver(TestLockName(), files, timeoutMs);
        done = true;
    });
    // qWaitFor keeps this thread's event loop turning, which is where the running program answers
    // the hand-over. The extra 5000 ms lets HandOver's own timeout expire first, so a refusal is
    // seen as a false result rather than a hung wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, timeoutMs + 5000));
    // join comes after the wait: if the wait timed out, join still blocks until HandOver returns.
    start.join();
    return taken;
}

TEST_F(AppTest, ASecondStartHandsItsFilesToTheRunningProgram) {
    ASSERT_TRUE(Start());
    WriteFileBytes(dir.file("one.csv"), "0001,A,\xB1\r\n");
    WriteFileBytes(dir.file("two.csv"), "0002,B,\xB2\r\n");
    // Minimized first, so the check after the hand-over shows that the program brings its window
    // back.
    Frame()->showMinimized();
    ASSERT_TRUE(HandOverFromAnotherThread({Path("one.csv"), Path("two.csv")})) << "the running program answers";
    // Three children: the phonebook of the start plus the two handed files, opened asynchronously,
    // hence the wait. The last file handed becomes the active one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame()->ChildFrames().size() == 3; }, 5000));
    EXPECT_EQ(Title(Frame()->ActiveChild()), QStringLiteral("two.csv"));
    EXPECT_FALSE(Frame()->isMinimized()) << "the window comes to the front";
    EXPECT_TRUE(Messages().empty());

    // Without file names: only the window.
    Frame()->showMinimized();
    // An empty list is still taken; it only raises the window, and no phonebook is added.
    ASSERT_TRUE(HandOverFromAnotherThread({}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Frame()->isMinimized(); }, 5000));
    EXPECT_EQ(Frame()->ChildFrames().size(), 3);
}

TEST_F(AppTest, HandedOverFilesOpenUpToFiveOnceNoDialogWaits) {
    ASSERT_TRUE(Start());
    // Two more phonebooks make three, so of the three handed files two fit under the limit of five
    // and the third is refused.
    Frame()->ExecuteCommand(Cmd::FileNew);
    Frame()->ExecuteCommand(Cmd::FileNew);
    QStringList files;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "handed" + std::to_string(i) + ".csv";
        WriteFileBytes(dir.file(name), "0001,A,\xB1\r\n");
        files << QString::fromStdString(dir.file(name));
    }
    // A dialog of the program waits for the user: its command must finish on the phonebooks it began with.
    QDialog waiting(Frame());
    waiting.setModal(true);
    waiting.show();
    // The hand-over itself is answered while the modal dialog is shown; opening the files is
    // retried later.
    ASSERT_TRUE(HandOverFromAnotherThread(files)) << "taken at once, opened later";
    // Three retry intervals give the retry several chances to run, and it must open nothing while
    // the dialog is shown.
    QTest::qWait(3 * CUtilityApp::kHandedOverRetryMs);
    EXPECT_EQ(Frame()->ChildFrames().size(), 3) << "nothing opens under the dialog";
    waiting.hide();
    // Hiding the dialog lets the next retry open two files, reaching five windows; the refusal
    // message for the third comes after that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame()->ChildFrames().size() == 5; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Messages().empty(); }, 5000));
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::OpenRefusedCaption, Ids::OpenRefusedText}}))
        << "the files beyond five are refused as on the command line";
}

TEST_F(AppTest, AHolderThatDoesNotAnswerIsNotHandedTheFiles) {
    // The lock is acquired without an app behind it, so a connection is made but never answered.
    platform::InstanceLock silent(TestLockName().toStdString()); // listens, but nobody takes the connection
    ASSERT_TRUE(silent.Acquired());
    // The 200 ms timeout expires unanswered, so HandOver reports false and the files are not
    // taken.
    EXPECT_FALSE(InstanceChannel::HandOver(TestLockName(), {Path("x.csv")}, 200));
    EXPECT_FALSE(InstanceChannel::HandOver(TestLockName() + QStringLiteral("-nobody"), {}, 200)) << "no holder";
}

TEST_F(AppTest, InstanceLockIsReleasedWithItsHolder) {
    ASSERT_TRUE(Start());
    platform::InstanceLock other(TestLockName().toStdString());
    EXPECT_FALSE(other.Acquired());
    // ExitInstance releases the lock while the app object still exists, so a new lock under the
    // same name succeeds.
    app->ExitInstance();
    platform::InstanceLock after(TestLockName().toStdString());
    EXPECT_TRUE(after.Acquired());
}

TEST_F(AppTest, OldSystemIsRefused) {
    // Classes below 8 are refused with an error message; 8 and 10 start. The injected function
    // replaces the system's real version.
    for (int osClass : {7, 8, 10}) {
        // Each probe has its own lock name, and its unique_ptr ends with the loop body, so an
        // accepted probe does not keep a lock for the next one.
        auto probe = std::make_unique<CUtilityApp>(TestLockName() + QString::number(osClass));
        probe->SetOsVersionClass([osClass] { return osClass; });
        // Cleared on each pass, so Messages holds only this pass's messages.
        MessageService::ClearShown();
        EXPECT_EQ(probe->InitInstance(CommandLine{}), osClass >= 8) << osClass;
        if (osClass < 8) {
            EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::OsRefusedCaption, Ids::OsRefusedText}}));
            EXPECT_EQ(LastMessage().icon, MessageService::Icon::Error);
        }
    }
}

TEST_F(AppTest, FileOnTheCommandLineOpensOrEndsTheProgram) {
    WriteFileBytes(dir.file("start.csv"), "0003,A,\xB1\r\n");
    ASSERT_TRUE(Start(Path("start.csv")));
    ASSERT_NE(Frame()->ActiveView(), nullptr);
    EXPECT_EQ(Title(Frame()->ActiveChild()), QStringLiteral("start.csv"));
    // Row 0, column 0 of the number list holds the number text as the file gave it, with its
    // leading zeros kept.
    EXPECT_EQ(Frame()->ActiveView()->NumberList()->Model()->Row(0)[0], "0003");

    // The number 0003 appears twice, which the start refuses as a bad file.
    WriteFileBytes(dir.file("bad.csv"), "0003,A,\xB1\r\n0003,B,\xB2\r\n");
    auto second = std::make_unique<CUtilityApp>(TestLockName() + QStringLiteral("-2"));
    CommandLine line;
    line.files << Path("bad.csv");
    // A start whose only file is refused fails altogether: InitInstance returns false after the
    // BadFile message.
    EXPECT_FALSE(second->InitInstance(line));
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::BadFileCaption, Ids::BadFileText}}));
}

TEST_F(AppTest, SeveralFilesOnTheCommandLineOpenUpToFive) {
    CommandLine line;
    for (int i = 1; i <= 7; ++i) {
        const std::string name = "book" + std::to_string(i) + ".csv";
        WriteFileBytes(dir.file(name), "000" + std::to_string(i) + ",A,\xB1\r\n");
        line.files << QString::fromStdString(dir.file(name));
    }
    // book2 is rewritten with a duplicate number before the start. It is refused, and the other
    // six go on: five open and book7 is beyond the limit.
    WriteFileBytes(dir.file("book2.csv"), "0002,A,\xB1\r\n0002,B,\xB2\r\n"); // refused, the others go on
    ASSERT_TRUE(app->InitInstance(line));
    QStringList titles;
    for (CChildFrame* child : Frame()->ChildFrames()) {
        titles << Title(child);
    }
    EXPECT_EQ(titles, (QStringList{"book1.csv", "book3.csv", "book4.csv", "book5.csv", "book6.csv"}));
    // The messages come in file order: book2's BadFile first, then a single OpenRefused for the
    // file beyond five.
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::BadFileCaption, Ids::BadFileText},
                                                            {Ids::OpenRefusedCaption, Ids::OpenRefusedText}}))
        << "one limit message for the files beyond five";
}

TEST_F(AppTest, CommandLineOptions) {
    // The first argument is skipped as the program name. "--port" takes the next argument, and any
    // other non-option argument is a file.
    CommandLine line = CommandLine::Parse({"phonebook", "--port", "/dev/ttyUSB3", "book.csv"});
    EXPECT_EQ(line.port, QStringLiteral("/dev/ttyUSB3"));
    EXPECT_EQ(line.files, QStringList{QStringLiteral("book.csv")});
    EXPECT_TRUE(line.error.isEmpty());
    EXPECT_EQ(CommandLine::Parse({"phonebook", "--port=/dev/x"}).port, QStringLiteral("/dev/x"));
    // "--" ends the options, so a following name that begins with dashes is taken as a file.
    EXPECT_EQ(CommandLine::Parse({"phonebook", "--", "--odd.csv"}).files, QStringList{QStringLiteral("--odd.csv")});
    // A "--port" without a value, like an unknown option, leaves the parse with a non-empty error
    // rather than files or a port.
    EXPECT_FALSE(CommandLine::Parse({"phonebook", "--port"}).error.isEmpty());
    EXPECT_FALSE(CommandLine::Parse({"phonebook", "--bogus"}).error.isEmpty());
    EXPECT_EQ(CommandLine::Parse({"phonebook", "a.csv", "b.csv"}).files, (QStringList{"a.csv", "b.csv"}));

    CommandLine withPort;
    withPort.port = QStringLiteral("/dev/pts/7");
    ASSERT_TRUE(app->InitInstance(withPort));
    // The port from the command line reaches the started phonebook's document unchanged.
    EXPECT_EQ(Frame()->ActiveView()->GetDocument()->PortPath(), QStringLiteral("/dev/pts/7"));
}

TEST_F(AppTest, DownloadWithoutAPhonebookStartsOneAndDownloadsIntoIt) {
    CommandLine line;
    // The path names nothing in the temporary folder, so the download fails when it opens the
    // port.
    line.port = Path("ttyNone"); // no terminal there: the download ends at the port
    ASSERT_TRUE(app->InitInstance(line));
    Frame()->ExecuteCommand(Cmd::FileClose);
    Flush();
    ASSERT_EQ(Frame()->ActiveChild(), nullptr);
    EXPECT_TRUE(Frame()->Action(Cmd::Download)->isEnabled());
    // Without a phonebook Download stays available, since it can make one, while Upload has
    // nothing to send.
    EXPECT_FALSE(Frame()->Action(Cmd::Upload)->isEnabled());
    Frame()->ExecuteCommand(Cmd::Download);
    ASSERT_NE(Frame()->ActiveChild(), nullptr);
    // The name is "電話帳2" because the closed phonebook took "電話帳1"; only the port failure is shown,
    // with no question before it.
    EXPECT_EQ(Title(Frame()->ActiveChild()), QString::fromUtf8("電話帳2"));
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::PortOpenFailedCaption, Ids::PortOpenFailedText}}))
        << "no question for the new phonebook, then its download";
}

// Without a phonebook, バックアップから復元 still opens a backup: as a new phonebook.
TEST_F(AppTest, RestoreWithoutAPhonebookOpensTheBackupAsANewOne) {
    // XDG_DATA_HOME points into the temporary folder, so the backup kept here is the one the
    // restore dialog lists, and nothing of the user's is touched.
    ScopedEnv dataHome("XDG_DATA_HOME", dir.file("data"));
    ASSERT_TRUE(PhonebookBackups()
                    .Keep(ImageOf({PhoneEntry{5, "A", "\xB1", "1", "", "", 1}}), PhonebookBackups::Kind::Download)
                    .Ok());
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(Cmd::FileClose);
    Flush();
    ASSERT_EQ(Frame()->ActiveChild(), nullptr);
    EXPECT_TRUE(Frame()->Action(Cmd::RestoreBackup)->isEnabled());
    // Queued before the command: the restore's dialog is answered by clicking its open button,
    // which opens the backup chosen at first.
    DialogService::QueueHandler([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("openButton"))->click(); // the newest, chosen at first
    });
    Frame()->ExecuteCommand(Cmd::RestoreBackup); // its image is not uploaded: the default
    // No answer is queued for this question, so it gets the message service's default answer.
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::RestoreCaption, Ids::RestoreImageText}}));
    ASSERT_NE(Frame()->ActiveChild(), nullptr);
    EXPECT_EQ(Title(Frame()->ActiveChild()), QString::fromUtf8("電話帳2"));
    EXPECT_TRUE(Frame()->ActiveChild()->Document()->Store().IsNumberUsed(1)) << "numbered as the terminal held it";
    // The restored phonebook has no file name; it is a new, unsaved phonebook.
    EXPECT_TRUE(Frame()->ActiveChild()->Document()->GetPathName().isEmpty());
}

// Beside レディ, the status bar shows how many entries the active phonebook has, and how many rows are
// selected.
TEST_F(AppTest, TheStatusBarCountsTheEntriesAndTheSelectedRows) {
    WriteFileBytes(dir.file("three.csv"), "0001,A,\xB1\r\n0002,B,\xB2\r\n0005,C,\xB3\r\n");
    ASSERT_TRUE(Start(Path("three.csv")));
    auto* count = Frame()->statusBar()->findChild<QLabel*>(QStringLiteral("entryCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(Frame()->statusBar()->findChild<QLabel*>(QStringLiteral("idleMessage"))->text(),
              QString::fromUtf8("レディ"));
    CUtilityView* view = Frame()->ActiveView();
    // The selection is cleared first, so the label shows only the total.
    view->NumberList()->clearSelection();
    EXPECT_EQ(count->text(), QString::fromUtf8("3 件"));
    // Two of the three rows selected turns the label into the "of N, M selected" form.
    view->SelectRowsWithNumberTexts({"0001", "0005"});
    EXPECT_EQ(count->text(), QString::fromUtf8("3 件中 2 件を選択"));
    EXPECT_TRUE(count->isVisible());
    Frame()->ExecuteCommand(Cmd::FileClose);
    Flush();
    // After the last phonebook closes, the label is emptied rather than hidden with a stale count.
    EXPECT_EQ(count->text(), QString()) << "no phonebook, no count";
}

TEST_F(AppTest, MenusSwitchWithTheActivePhonebook) {
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(Cmd::FileClose);
    Flush();
    EXPECT_EQ(Frame()->ActiveChild(), nullptr);
    EXPECT_EQ(Frame()->CurrentMenuId(), MenuId::NoDocument);
    // Without a phonebook only four menus remain: 編集, データ and ウィンドウ are dropped.
    EXPECT_EQ(MenuTitles().join(QLatin1Char(' ')), QString::fromUtf8("ファイル(&F) 表示(&V) 通信(&C) ヘルプ(&H)"));
    // Without a phonebook, commands without a handler are disabled.
    for (int off :
         {Cmd::FileClose, Cmd::Upload, Cmd::HelpFinder, Cmd::FileSave, Cmd::EditCopy, Cmd::DataAdd, Cmd::KanaOrder}) {
        EXPECT_FALSE(Frame()->Action(off)->isEnabled()) << off;
    }
    for (int on : {Cmd::FileNew, Cmd::FileOpen, Cmd::AppExit, Cmd::Download, Cmd::About, Cmd::ManualNoDocument,
                   Cmd::ViewToolbar, Cmd::ViewStatusBar}) {
        EXPECT_TRUE(Frame()->Action(on)->isEnabled()) << on;
    }
    EXPECT_EQ(Title(Frame()), QString::fromUtf8("Brisolet 電話帳ソフト"));

    // Ctrl+N starts a phonebook as 新規電話帳作成 does.
    QApplication::setActiveWindow(Frame());
    QTest::keyClick(Frame(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(Frame()->ActiveChild(), nullptr);
    EXPECT_EQ(Title(Frame()->ActiveChild()), QString::fromUtf8("電話帳2"));
    EXPECT_EQ(Frame()->CurrentMenuId(), MenuId::Document);
    EXPECT_TRUE(Frame()->Action(Cmd::FileSave)->isEnabled());
    EXPECT_TRUE(Frame()->Action(Cmd::NumberOrder)->isChecked());

    // The phonebook's file menu carries the imports and the export after Save As, then printing; 連絡先のインポート
    // offers a file or an address book server.
    QStringList fileItems;
    QStringList contactItems;
    // Walks the first menu, ファイル; separators are written as "-" and the items of any submenu are
    // gathered apart.
    for (QAction* item : Frame()->menuBar()->actions().first()->menu()->actions()) {
        fileItems << (item->isSeparator() ? QStringLiteral("-") : item->text());
        if (item->menu()) {
            for (QAction* sub : item->menu()->actions()) {
                contactItems << sub->text();
            }
        }
    }
    EXPECT_EQ(fileItems.join(QLatin1Char('|')),
              QString::fromUtf8("新規電話帳作成\tCtrl+N(&N)|開く...\tCtrl+O(&O)|閉じる(&C)|上書き保存\tCtrl+S(&S)|"
                                "名前を付けて保存(&A)...|CSV ファイルのインポート(&I)...|連絡先のインポート(&M)|"
                                "エクスポート(&E)...|-|印刷(&P)...\tCtrl+P|印刷プレビュー(&V)...|-|"
                                "アプリケーションの終了(&X)"));
    EXPECT_EQ(contactItems.join(QLatin1Char('|')),
              QString::fromUtf8("ファイルから(&F)...|アドレス帳サーバーから(&S)..."));
    EXPECT_TRUE(Frame()->Action(Cmd::CsvImport)->isEnabled());
    EXPECT_TRUE(Frame()->Action(Cmd::ContactImport)->isEnabled());
    EXPECT_TRUE(Frame()->Action(Cmd::ContactImportServer)->isEnabled());
    EXPECT_FALSE(Frame()->Action(Cmd::ContactExport)->isEnabled()) << "nothing to export in an empty phonebook";
    EXPECT_FALSE(Frame()->Action(Cmd::Print)->isEnabled()) << "nothing to print in an empty phonebook";
}

TEST_F(AppTest, EnablingFollowsTheSelection) {
    ASSERT_TRUE(Start());
    CUtilityView* view = Frame()->ActiveView();
    // Entries are added straight to the store, which does not refresh the lists; OnUpdate does
    // that before the checks.
    view->GetDocument()->Store().AddEntry(PhoneEntry{1, "A", "\xB1", "1", "", "", 1});
    view->GetDocument()->Store().AddEntry(PhoneEntry{2, "B", "\xB2", "1", "", "", 1});
    view->OnUpdate();
    // DataEdit needs exactly one selected row: it is off with none and off again once both rows
    // are selected.
    EXPECT_FALSE(Frame()->Action(Cmd::DataEdit)->isEnabled());
    EXPECT_TRUE(Frame()->Action(Cmd::DataDeleteAll)->isEnabled());
    view->SelectRow(view->NumberList(), 0);
    EXPECT_TRUE(Frame()->Action(Cmd::DataEdit)->isEnabled()) << "selection changes update the toolbar and menus";
    EXPECT_TRUE(Frame()->Action(Cmd::EditCut)->isEnabled());
    view->NumberList()->selectAll();
    EXPECT_FALSE(Frame()->Action(Cmd::DataEdit)->isEnabled());

    Frame()->ExecuteCommand(Cmd::KanaOrder);
    EXPECT_TRUE(Frame()->Action(Cmd::KanaOrder)->isChecked());
    EXPECT_FALSE(Frame()->Action(Cmd::NumberOrder)->isChecked());
    // The selection was made in the number list; the kana list now shown has none, so EditCut
    // turns off.
    EXPECT_FALSE(Frame()->Action(Cmd::EditCut)->isEnabled()) << "counted in the kana list now";
}

TEST_F(AppTest, ToolbarStatusTextsAndAccelerators) {
    ASSERT_TRUE(Start());
    auto* toolBar = Frame()->findChild<QToolBar*>(QStringLiteral("toolBar"));
    ASSERT_NE(toolBar, nullptr);
    QList<int> buttons;
    for (QAction* action : toolBar->actions()) {
        // Each button's action carries its command id in data(); separators are written as 0 to
        // compare the layout.
        buttons << (action->isSeparator() ? 0 : action->data().toInt());
    }
    EXPECT_EQ(buttons, (QList<int>{Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, Cmd::Print, 0, Cmd::EditCut,
                                   Cmd::EditCopy, Cmd::EditPaste, 0, Cmd::KanaOrder, Cmd::NumberOrder, 0, Cmd::DataAdd,
                                   0, Cmd::Download, Cmd::Upload, 0, Cmd::Manual, Cmd::About}));
    for (QAction* action : toolBar->actions()) {
        if (!action->isSeparator()) {
            EXPECT_FALSE(action->icon().isNull()) << action->data().toInt();
        }
    }
    EXPECT_EQ(toolBar->iconSize(), QSize(16, 15));

    struct {
        int id;
        const char* status;
        const char* tip;
    } texts[] = {
        {Cmd::FileNew, "新規に電話帳を作成", "新規電話帳"},
        {Cmd::FileSaveAs, "作業中のファイルを新しい名前で保存", "名前をつけて保存"},
        {Cmd::Download, "端末から PC にダウンロードします", "ダウンロード"},
        {Cmd::About, "プログラム情報、バージョン、著作権を表示します。", "バージョン情報"},
        {Cmd::Manual, "マニュアルを表示します。", nullptr},
        {Cmd::WindowArrange, "ウィンドウの下部にアイコンを整列", "アイコンの整列"},
        {Cmd::CsvImport, "CSV ファイルをリストへインポート", "インポート"},
        {Cmd::RestoreBackup, "保存してある端末の電話帳のバックアップを、新しい電話帳として開きます",
         "バックアップから復元"},
    };
    // Entries with a null tip check only the status text; the manual's tooltip is checked in the
    // next test.
    for (const auto& t : texts) {
        EXPECT_EQ(Frame()->Action(t.id)->statusTip(), QString::fromUtf8(t.status)) << t.id;
        if (t.tip) {
            EXPECT_EQ(Frame()->Action(t.id)->toolTip(), QString::fromUtf8(t.tip)) << t.id;
        }
    }
    EXPECT_TRUE(Frame()->Action(Cmd::ManualNoDocument)->statusTip().isEmpty());

    // Copy has two shortcuts in this order; Cut and Paste are checked only on their second one.
    EXPECT_EQ(Frame()->Action(Cmd::EditCopy)->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))}));
    EXPECT_EQ(Frame()->Action(Cmd::EditCut)->shortcuts().value(1), QKeySequence(QStringLiteral("Shift+Del")));
    EXPECT_EQ(Frame()->Action(Cmd::EditPaste)->shortcuts().value(1), QKeySequence(QStringLiteral("Shift+Ins")));
    EXPECT_EQ(Frame()->Action(Cmd::FileSave)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));

    auto* idle = Frame()->findChild<QLabel*>(QStringLiteral("idleMessage"));
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(idle->text(), QString::fromUtf8("レディ"));
    QStringList indicators;
    for (int id : {Ids::IndicatorCaps, Ids::IndicatorNum, Ids::IndicatorScroll}) {
        // The indicator labels are found by object names built from their string ids.
        auto* label = Frame()->findChild<QLabel*>(QStringLiteral("indicator%1").arg(id));
        ASSERT_NE(label, nullptr);
        indicators << label->text();
    }
    EXPECT_EQ(indicators, (QStringList{"CAP", "NUM", "SCRL"}));

    Frame()->ExecuteCommand(Cmd::ViewToolbar);
    EXPECT_TRUE(toolBar->isHidden());
    EXPECT_FALSE(Frame()->Action(Cmd::ViewToolbar)->isChecked());
    Frame()->ExecuteCommand(Cmd::ViewToolbar);
    EXPECT_TRUE(Frame()->Action(Cmd::ViewToolbar)->isChecked());
}

TEST_F(AppTest, ToolbarButtonsShowTheirTooltipsAndTheManualNone) {
    ASSERT_TRUE(Start());
    auto* toolBar = Frame()->findChild<QToolBar*>(QStringLiteral("toolBar"));
    ASSERT_NE(toolBar, nullptr);
    auto tipShown = [this, toolBar](int id) {
        QWidget* button = toolBar->widgetForAction(Frame()->Action(id));
        // A tooltip help event at a point inside the button; the test then reads what QToolTip
        // shows, an empty string when nothing is visible.
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(button, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The manual first: a tooltip label that was shown lingers while it fades.
    EXPECT_EQ(tipShown(Cmd::Manual), QString()) << "the manual's button has no tooltip";
    EXPECT_EQ(tipShown(Cmd::About), QString::fromUtf8("バージョン情報"));
}

TEST_F(AppTest, HelpKeyReportsThatHelpCannotStart) {
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(Cmd::Help);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::FrameworkAppTitle, Ids::FailedToLaunchHelp}}));
}

TEST_F(AppTest, TitlesFollowTheActivePhonebook) {
    ASSERT_TRUE(Start());
    const QString appTitle = QString::fromUtf8("Brisolet 電話帳ソフト");
    // While the child is maximized its name stands in brackets in the frame's title; shown normal,
    // the brackets go.
    EXPECT_EQ(Title(Frame()), appTitle + QString::fromUtf8(" - [電話帳1]"));
    Frame()->ActiveChild()->showNormal();
    EXPECT_EQ(Title(Frame()), appTitle + QString::fromUtf8(" - 電話帳1"));
    Frame()->ActiveChild()->showMaximized();
    EXPECT_EQ(Title(Frame()), appTitle + QString::fromUtf8(" - [電話帳1]"));

    // Queued before Save As, so the file chooser returns this path and the phonebook takes its
    // file name as its title.
    FileDialogService::QueuePath(Path("named.csv"));
    Frame()->ExecuteCommand(Cmd::FileSaveAs);
    EXPECT_EQ(Title(Frame()->ActiveChild()), QStringLiteral("named.csv"));
    EXPECT_EQ(Title(Frame()), appTitle + QStringLiteral(" - [named.csv]"));
}

// Unsaved changes show as "*" after the phonebook's title: on its window, on the main window while it is the
// active one, and in the ウィンドウ menu's list.
TEST_F(AppTest, UnsavedChangesShowAStarInTheTitlesAndTheWindowMenu) {
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(Cmd::FileNew);
    const auto children = Frame()->ChildFrames();
    auto windowList = [this] {
        QStringList items;
        for (QAction* action : Frame()->WindowListActions()) {
            if (!action->isSeparator()) {
                items << action->text();
            }
        }
        return items;
    };
    const QString appTitle = QString::fromUtf8("Brisolet 電話帳ソフト");
    CUtilityView* view = children[1]->View();
    // The second phonebook gets an entry, and a confirmed DataDelete removes it, which marks only
    // that phonebook modified.
    view->GetDocument()->Store().AddEntry(PhoneEntry{1, "A", "\xB1", "", "", "", 1});
    view->OnUpdate();
    view->SelectRow(view->NumberList(), 0);
    MessageService::QueueAnswer(Answer::Ok);
    Frame()->ExecuteCommand(Cmd::DataDelete);
    EXPECT_EQ(Title(children[1]), QString::fromUtf8("電話帳2*"));
    EXPECT_EQ(Title(children[0]), QString::fromUtf8("電話帳1"));
    EXPECT_EQ(Title(Frame()), appTitle + QString::fromUtf8(" - [電話帳2*]"));
    EXPECT_EQ(windowList(), (QStringList{QString::fromUtf8("&1 電話帳1"), QString::fromUtf8("&2 電話帳2*")}));

    // Undo returns it to the state it started in, which clears the modified mark everywhere it
    // showed.
    Frame()->ExecuteCommand(Cmd::EditUndo); // back to the state it started in
    EXPECT_EQ(Title(children[1]), QString::fromUtf8("電話帳2"));
    EXPECT_EQ(Title(Frame()), appTitle + QString::fromUtf8(" - [電話帳2]"));
    EXPECT_EQ(windowList(), (QStringList{QString::fromUtf8("&1 電話帳1"), QString::fromUtf8("&2 電話帳2")}));
}

TEST_F(AppTest, SecondWindowOpensMaximizedOnTopAndTheWindowMenuListsBoth) {
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(Cmd::FileNew);
    ASSERT_EQ(Frame()->ChildFrames().size(), 2);
    EXPECT_EQ(Frame()->ActiveChild(), Frame()->ChildFrames().at(1));
    EXPECT_TRUE(Frame()->ActiveChild()->isMaximized());
    QStringList items;
    for (QAction* action : Frame()->WindowListActions()) {
        if (!action->isSeparator()) {
            // Here "*" marks the checked item, the active window, and not unsaved changes as in
            // Title.
            items << action->text() + (action->isChecked() ? QStringLiteral("*") : QString());
        }
    }
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("&1 電話帳1"), QString::fromUtf8("&2 電話帳2*")}));
    // WindowListActions is indexed here without skipping separators; the next assertion expects
    // the first phonebook to become active.
    Frame()->WindowListActions().at(1)->trigger();
    EXPECT_EQ(Frame()->ActiveChild(), Frame()->ChildFrames().at(0));

    Frame()->ExecuteCommand(Cmd::WindowCascade);
    EXPECT_FALSE(Frame()->ActiveChild()->isMaximized());
    Frame()->ExecuteCommand(Cmd::WindowTile);
    Frame()->ActiveChild()->showMinimized();
    Frame()->ExecuteCommand(Cmd::WindowArrange);
    // The arrange commands run without any message.
    EXPECT_EQ(Messages().size(), 0u);
}

TEST_F(AppTest, LimitOfFiveWindows) {
    ASSERT_TRUE(Start());
    for (int i = 0; i < 4; ++i) {
        Frame()->ExecuteCommand(Cmd::FileNew);
    }
    ASSERT_EQ(Frame()->ChildFrames().size(), 5);
    // With five windows both New and Open are refused, each with its own message, and no sixth
    // window appears.
    Frame()->ExecuteCommand(Cmd::FileNew);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::NewRefusedCaption, Ids::NewRefusedText}}));
    WriteFileBytes(dir.file("six.csv"), "0001,A,\xB1\r\n");
    FileDialogService::QueuePath(Path("six.csv"));
    Frame()->ExecuteCommand(Cmd::FileOpen);
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::OpenRefusedCaption, Ids::OpenRefusedText));
    EXPECT_EQ(Frame()->ChildFrames().size(), 5) << "no sixth window";

    // Closing one frees a place, so the same Open now succeeds.
    Frame()->ExecuteCommand(Cmd::FileClose);
    FileDialogService::QueuePath(Path("six.csv"));
    Frame()->ExecuteCommand(Cmd::FileOpen);
    EXPECT_EQ(Frame()->ChildFrames().size(), 5);
    EXPECT_EQ(Title(Frame()->ActiveChild()), QStringLiteral("six.csv"));
}

TEST_F(AppTest, ClosingAPhonebookAsksOnlyWhenModified) {
    ASSERT_TRUE(Start());
    CChildFrame* child = Frame()->ActiveChild();
    child->Document()->SetModifiedFlag();
    // Only a modified phonebook asks; Cancel keeps it, and No closes it without saving.
    MessageService::QueueAnswer(Answer::Cancel);
    Frame()->ExecuteCommand(Cmd::FileClose);
    EXPECT_EQ(Frame()->ChildFrames().size(), 1) << "Cancel keeps the window";
    MessageService::QueueAnswer(Answer::No);
    Frame()->ExecuteCommand(Cmd::FileClose);
    Flush();
    EXPECT_TRUE(Frame()->ChildFrames().isEmpty());
    EXPECT_TRUE(app->Documents().Documents().empty()) << "the document went with its window";
    // One question per close attempt: two in all.
    EXPECT_EQ(MessageService::ShownMessages().size(), 2u);
}

TEST_F(AppTest, QuittingAsksForEachModifiedPhonebook) {
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(Cmd::FileNew);
    Frame()->ExecuteCommand(Cmd::FileNew);
    auto children = Frame()->ChildFrames();
    children[0]->Document()->SetModifiedFlag();
    children[2]->Document()->SetModifiedFlag();
    // The third phonebook gets an entry, so its Save As has content to write.
    children[2]->Document()->Store().AddEntry(PhoneEntry{1, "A", "\xB1", "", "", "", 1});

    // Cancel on the first prompt: nothing closes.
    MessageService::QueueAnswer(Answer::Cancel);
    // close returns false when the first question is cancelled, and all three windows stay.
    EXPECT_FALSE(Frame()->close());
    EXPECT_EQ(Frame()->ChildFrames().size(), 3);

    // No for the first, Yes (Save As) for the third: everything closes, the third was saved.
    MessageService::ClearShown();
    MessageService::QueueAnswer(Answer::No);
    // Answers are used in order: No for the first modified phonebook, Yes for the third, with Save
    // As taking the queued path.
    MessageService::QueueAnswer(Answer::Yes);
    FileDialogService::QueuePath(Path("quit.csv"));
    EXPECT_TRUE(Frame()->close());
    Flush();
    EXPECT_EQ(MessageService::ShownMessages().size(), 2u) << "asked once per modified phonebook";
    EXPECT_TRUE(app->Documents().Documents().empty());
    // The written file holds the one entry added to the third phonebook.
    EXPECT_EQ(ReadFileBytes(dir.file("quit.csv")), "0001,A,\xB1,,,,1\r\n");
}

// Each question names a phonebook: its window is the active one while the question is asked.
TEST_F(AppTest, QuittingShowsEachPhonebookItAsksAbout) {
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(Cmd::FileNew);
    Frame()->ExecuteCommand(Cmd::FileNew);
    auto children = Frame()->ChildFrames();
    children[0]->Document()->SetModifiedFlag();
    children[1]->Document()->SetModifiedFlag();
    ASSERT_EQ(Frame()->ActiveChild(), children[2]);
    // Each activation with the number of questions asked before it.
    std::vector<std::pair<QString, std::size_t>> activations{{Title(children[2]), 0}};
    // Each activation records the window's title and how many questions had been shown before it.
    QObject::connect(Frame()->MdiArea(), &QMdiArea::subWindowActivated, Frame(), [&](QMdiSubWindow* window) {
        if (window) {
            activations.emplace_back(Title(window), MessageService::ShownMessages().size());
        }
    });
    MessageService::QueueAnswer(Answer::No);
    MessageService::QueueAnswer(Answer::Cancel);
    EXPECT_FALSE(Frame()->close());
    ASSERT_EQ(MessageService::ShownMessages().size(), 2u);
    QStringList activeAtQuestion;
    // For question q the active window is the last one activated with at most q questions before
    // it. For example, with activations of 電話帳3 at 0, 電話帳1* at 0 and 電話帳2* at 1, question 0 picks
    // 電話帳1* and question 1 picks 電話帳2*.
    for (std::size_t question = 0; question < 2; ++question) {
        QString active;
        for (const auto& [title, askedBefore] : activations) {
            if (askedBefore <= question) {
                active = title;
            }
        }
        activeAtQuestion << active;
        // chopped(1) drops the star from the title; the question's text must begin with the name
        // and a space.
        EXPECT_TRUE(MessageService::ShownMessages()[question].text.startsWith(active.chopped(1) + QStringLiteral(" ")))
            << MessageService::ShownMessages()[question].text.toStdString();
    }
    EXPECT_EQ(activeAtQuestion, (QStringList{QString::fromUtf8("電話帳1*"), QString::fromUtf8("電話帳2*")}));
}

TEST_F(AppTest, DroppedFilesOpenAsPhonebooks) {
    ASSERT_TRUE(Start());
    WriteFileBytes(dir.file("drop1.csv"), "0001,A,\xB1\r\n");
    WriteFileBytes(dir.file("drop2.csv"), "0002,B,\xB2\r\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("drop1.csv")), QUrl::fromLocalFile(Path("drop2.csv"))});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Straight to the window: the application routes drops only while a drag is under way.
    static_cast<QObject*>(Frame())->event(&drop);
    ASSERT_EQ(Frame()->ChildFrames().size(), 3);
    EXPECT_EQ(Title(Frame()->ChildFrames().at(2)), QStringLiteral("drop2.csv"));
}

TEST_F(AppTest, FocusGoesToTheVisibleListAfterMaximizeAndRestore) {
    ASSERT_TRUE(Start());
    QApplication::setActiveWindow(Frame());
    CChildFrame* child = Frame()->ActiveChild();
    // Switching to kana order shows the kana list, which should get the focus again after each
    // change of the window's state.
    child->View()->OnCommand(Cmd::KanaOrder);
    child->showNormal();
    EXPECT_EQ(QApplication::focusWidget(), child->View()->KanaList());
    // The focus is moved away on purpose, so the check after showMaximized shows that maximizing
    // gives it back to the list.
    child->View()->TabBar()->setFocus();
    child->showMaximized();
    EXPECT_EQ(QApplication::focusWidget(), child->View()->KanaList());
}

TEST_F(AppTest, AboutBoxTexts) {
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QString::fromUtf8("バージョン情報 Brisolet 電話帳ソフト"));
    EXPECT_EQ(about.ProductName(), QString::fromUtf8("Brisolet 電話帳ソフト"));
    const QString ideographicSpace(QChar(0x3000));
    // The version line is padded with ideographic spaces, 7 before and 13 between its two parts,
    // and is compared exactly.
    EXPECT_EQ(about.Version(), ideographicSpace.repeated(7) + QStringLiteral("Version 1.0.0") +
                                   ideographicSpace.repeated(13) + QStringLiteral("1.00"));
    EXPECT_FALSE(about.Copyright().isEmpty());
}

} // namespace

namespace {

// The desktop opens a vCard file with the program (its desktop entry names text/vcard): the contacts go into a
// new phonebook through the import's preview instead of being refused as a phonebook file.
TEST_F(AppTest, AVCardFileGivenToTheProgramIsImportedIntoANewPhonebook) {
    // This file begins with extra bytes before BEGIN:VCARD that the dropped file in the next test
    // lacks; both are imported.
    WriteFileBytes(dir.file("phone.vcf"),
                   "\xEF\xBB\xBF"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:すずき\r\nTEL:090-1111-2222\r\nEND:VCARD\r\n");
    // The queued handler accepts the import's preview, the only dialog shown, which adds the
    // contact to the new phonebook.
    DialogService::QueueHandler([](QDialog& dialog) { dialog.accept(); });
    ASSERT_TRUE(Start(Path("phone.vcf")));
    EXPECT_EQ(DialogService::ShownDialogs(), std::vector<QString>{QStringLiteral("contactImportDialog")});
    CChildFrame* child = Frame()->ActiveChild();
    ASSERT_NE(child, nullptr);
    // The star shows that the new phonebook is modified by the import; it has one row for the one
    // card.
    EXPECT_EQ(Title(child), QString::fromUtf8("電話帳1*")) << "a new phonebook, changed by the import";
    EXPECT_EQ(child->View()->NumberList()->Model()->rowCount(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ContactImportCaption, Ids::ContactDoneText}}));
}

// The same file dropped on the window goes the same way.
TEST_F(AppTest, AVCardFileDroppedOnTheWindowIsImportedIntoANewPhonebook) {
    ASSERT_TRUE(Start());
    WriteFileBytes(dir.file("phone.vcf"),
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:すずき\r\nTEL:090-1111-2222\r\nEND:VCARD\r\n");
    DialogService::QueueHandler([](QDialog& dialog) { dialog.accept(); });
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("phone.vcf"))});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(Frame())->event(&drop);
    EXPECT_EQ(DialogService::ShownDialogs(), std::vector<QString>{QStringLiteral("contactImportDialog")});
    // The phonebook of the start plus the new one for the dropped card.
    ASSERT_EQ(Frame()->ChildFrames().size(), 2);
    CChildFrame* child = Frame()->ActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Title(child), QString::fromUtf8("電話帳2*")) << "a new phonebook, changed by the import";
    EXPECT_EQ(child->View()->NumberList()->Model()->rowCount(), 1);
}

} // namespace
