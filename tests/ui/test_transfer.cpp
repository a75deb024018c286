// Download and upload in the program against the simulated terminal on a pseudo-terminal: the view's
// commands with their confirmations, the progress dialog, every result message, the restart, and ending
// a transfer when its phonebook closes. The link's pauses run on a faster clock; the line keeps its pace.
#include "support/GuiTest.h"
#include "support/ProcessState.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"

#include "data/entry/KanaRows.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "desktop/ProgramSettings.h"
#include "document/CUtilityDoc.h"
#include "document/TransferEvent.h"
#include "link/CTransferLink.h"
#include "link/LinkResult.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "termsim/TermSim.h"
#include "ui/CProgressDialog.h"
#include "ui/CUtilityView.h"
#include "ui/CwaitATOKDialog.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/ViewBackupCommands.h"
#include "ui/ViewTransferCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using Answer = MessageService::Answer;
using Icon = MessageService::Icon;
using Names = std::vector<std::string>;
using Ids2 = std::vector<std::pair<int, int>>;

PhoneEntry Entry(int number, const char* reading, const char* name = "N") {
    return PhoneEntry{number, name, reading, "0312345678", "", "", 1};
}

std::vector<PhoneEntry> Entries(CUtilityDoc& document) {
    std::vector<PhoneEntry> entries;
    document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                  [&](const PhoneEntry& e) { entries.push_back(e); });
    return entries;
}

// What the terminal receives from a whole transfer (a download of 118 frames, an upload of 118 frames),
// ended with the EndFrame.
Names WholeSession(bool download) {
    Names s = {"AT", "AT*S", "FT_START", "DEL", download ? "GET_FILE" : "PUT_FILE"};
    s.insert(s.end(), download ? 117 : 118, download ? "ACK" : "DATA");
    s.push_back("END");
    return s;
}

// Holds back the end of a transfer on its way to the view, as a busy event queue would: the time between a
// cancel (the progress dialog closes at once) and the end being handled. Release posts it again.
class HeldEnd : public QObject {
public:
    explicit HeldEnd(QObject& view) : QObject(&view), view_(view) { view.installEventFilter(this); }
    void Release() {
        view_.removeEventFilter(this);
        for (auto [code, value] : held_) {
            QCoreApplication::postEvent(&view_, new TransferEvent(code, value));
        }
        held_.clear();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != TransferEvent::EventType()) {
            return false;
        }
        const auto* report = static_cast<TransferEvent*>(event);
        if (report->Code() == CTransferLink::kProgress) {
            return false;
        }
        held_.emplace_back(report->Code(), report->Value());
        return true;
    }

private:
    QObject& view_;
    std::vector<std::pair<int, int>> held_;
};

class TransferTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The settings as on the first run: the backup box ticked.
        QSettings(QStringLiteral("brisolet-phonebook"), QStringLiteral("phonebook")).clear();
    }
    void TearDown() override {
        view.reset(); // the view goes first, as its window does
        document.reset();
        if (sim) {
            sim->Stop();
        }
    }

    // The terminal, holding the entries when given, and a phonebook whose port is the terminal's.
    void Start(TermSimOptions options, const std::vector<PhoneEntry>& terminalEntries = {}) {
        options.imagePath = dir.file("pdata.bin");
        if (!terminalEntries.empty()) {
            CDbPhoneCtrl store(dir.path());
            for (const PhoneEntry& entry : terminalEntries) {
                ASSERT_EQ(store.AddEntry(entry), 0);
            }
            auto image = std::make_unique<DeviceImage>();
            ASSERT_EQ(store.WriteDeviceImage(*image), 0);
            WriteFileBytes(options.imagePath, std::string(image->begin(), image->end()));
        }
        sim = std::make_unique<TermSim>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(error)) << error;
        OpenView(QString::fromStdString(sim->DevicePath()));
    }
    void OpenView(const QString& port) {
        view.reset(); // a view goes before its document
        document = std::make_unique<CUtilityDoc>();
        ASSERT_TRUE(document->OnNewDocument());
        document->SetPortPath(port);
        view = std::make_unique<CUtilityView>(document.get());
        view->resize(800, 400);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        if (threads_ == 0) {
            // Counted once the window system's own threads run, before any link exists.
            threads_ = ThreadCount() - (sim ? 1 : 0);
        }
    }

    ViewTransferCommands& Transfer() { return view->TransferCommands(); }

    // The progress dialog as the user sees it: the event loop runs while it is open; with cancelAt, 中断 is
    // pressed once the bar has reached that many bytes.
    void QueueProgress(int cancelAt = -1) {
        DialogService::QueueHandler([this, cancelAt](QDialog& dialog) {
            auto& progress = static_cast<CProgressDialog&>(dialog);
            QEventLoop loop;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
                maxPosition = std::max(maxPosition, progress.Position());
                if (!progress.isVisible()) {
                    loop.quit();
                } else if (cancelAt >= 0 && progress.Position() >= cancelAt) {
                    progress.findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
                }
            });
            poll.start(5);
            QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a transfer that never ends fails the test
            loop.exec();
            captionSeen = progress.windowTitle();
            captionsSeen.push_back(captionSeen);
            percentAtClose = progress.PercentText();
        });
    }

    // アップロードの確認 after the backup, answered アップロード.
    static void QueuePreview() {
        DialogService::QueueHandler([](QDialog& dialog) { dialog.accept(); });
    }

    // The port is free again: not exclusive, and an ordinary open takes it at once.
    void ExpectPortFree() {
        int exclusive = 1;
        ioctl(sim->SlaveFd(), TIOCGEXCL, &exclusive);
        EXPECT_EQ(exclusive, 0) << "the tty was left exclusive";
        int fd = open(sim->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the port is still held";
        close(fd);
    }
    // No thread of the link left: only the simulator's.
    void ExpectNoLinkThread() { EXPECT_EQ(ThreadCount(), threads_ + (sim ? 1 : 0)); }
    // After a 中断 the dialog closes at once; the end comes after the current frame.
    void WaitUntilIdle() {
        QElapsedTimer waited;
        waited.start();
        while (!Transfer().Idle() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
    // The backups kept in the test's own folder, newest first.
    std::vector<PhonebookBackups::Backup> Kept() const { return PhonebookBackups().List(); }
    // The phonebook file of the entries, as Save writes it.
    std::string SavedAs(const std::vector<PhoneEntry>& entries) {
        CDbPhoneCtrl store(dir.file("saved"));
        EXPECT_EQ(store.AddEntries(entries), 0);
        std::string bytes;
        EXPECT_EQ(store.SaveCsv(bytes, true), 0);
        return bytes;
    }

    ScaledClock fast{3}; // a third of the pauses and time-outs: an answer still has a second to come
    ScopedClock scoped{fast};
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("data")}; // the backups this test keeps
    std::unique_ptr<TermSim> sim;
    std::unique_ptr<CUtilityDoc> document;
    std::unique_ptr<CUtilityView> view;
    int threads_ = 0;
    int maxPosition = 0;
    QString captionSeen;
    QStringList captionsSeen;
    QString percentAtClose;
};

TEST_F(TransferTest, ADownloadReplacesTheListAndMarksThePhonebookModified) {
    Start({}, {Entry(3, "\xB1", "A"), Entry(7, "\xB2", "B"), Entry(12, "\xB3", "C")});
    document->Store().AddEntry(Entry(1, "\xB6", "old"));
    document->SetModifiedFlag();
    MessageService::QueueAnswer(Answer::No); // 置き換える: the download over the phonebook's entry
    QueueProgress();
    EXPECT_TRUE(view->OnCommand(Cmd::Download));

    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadConfirmCaption, Ids::DownloadReplaceText},
                                {Ids::DownloadDoneCaption, Ids::DownloadDoneText}}));
    EXPECT_EQ(MessageService::ShownMessages()[0].defaultButton, Answer::Cancel);
    EXPECT_EQ(LastMessage().icon, Icon::None);
    // The terminal numbers its entries 1, 2, 3 in order.
    const auto entries = Entries(*document);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], Entry(1, "\xB1", "A"));
    EXPECT_EQ(entries[2], Entry(3, "\xB3", "C"));
    EXPECT_EQ(view->NumberList()->Model()->rowCount(), 3) << "the view shows the new list";
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(captionSeen, QString::fromUtf8("ダウンロード中..."));
    EXPECT_EQ(maxPosition, 120000);
    EXPECT_EQ(percentAtClose, QStringLiteral("100%"));
    EXPECT_TRUE(Transfer().Idle());
    EXPECT_EQ(sim->Session(), WholeSession(true));
    EXPECT_EQ(sim->Violations(), Names{});
    ExpectPortFree();
    ExpectNoLinkThread();
    // The terminal's phonebook is kept as a backup too.
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, PhonebookBackups::Kind::Download);
    EXPECT_EQ(ReadFileBytes(kept[0].path), SavedAs(entries));
}

// Between the wake-up and the progress dialog the terminal is asked for its phonebook and the file service is
// opened (more than a second on the real clock): the notice stays up until the progress dialog is shown.
TEST_F(TransferTest, TheNoticeStaysUpUntilTheProgressDialogShows) {
    Start({}, {Entry(1, "\xB1")});
    struct Watch : QObject {
        ViewTransferCommands* transfer = nullptr;
        bool shown = false;
        bool hiddenBeforeProgress = false;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show) {
                shown = true;
            } else if (event->type() == QEvent::Hide && !transfer->ProgressDialog().isVisible()) {
                hiddenBeforeProgress = true;
            }
            return false;
        }
    } watch;
    watch.transfer = &Transfer();
    Transfer().PreparingNotice().installEventFilter(&watch);
    bool noticeWithProgress = false;
    DialogService::QueueHandler([&](QDialog& dialog) {
        noticeWithProgress = Transfer().PreparingNotice().isVisible();
        RunWhileVisible(dialog);
    });
    view->OnCommand(Cmd::Download);
    Transfer().PreparingNotice().removeEventFilter(&watch);
    EXPECT_TRUE(watch.shown);
    EXPECT_FALSE(watch.hiddenBeforeProgress) << "a gap with nothing on the screen";
    EXPECT_FALSE(noticeWithProgress) << "the progress dialog replaces the notice";
    EXPECT_FALSE(Transfer().PreparingNotice().isVisible());
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadDoneCaption, Ids::DownloadDoneText}}));
}

TEST_F(TransferTest, CancellingTheDownloadConfirmationTouchesNothing) {
    Start({}, {Entry(1, "\xB1")});
    document->Store().AddEntry(Entry(5, "\xB6", "mine"));
    document->SetModifiedFlag();
    MessageService::QueueAnswer(Answer::Cancel);
    view->OnCommand(Cmd::Download);
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadConfirmCaption, Ids::DownloadReplaceText}}));
    EXPECT_EQ(Entries(*document).size(), 1u);
    EXPECT_TRUE(sim->Session().empty()) << "the port was not opened";
}

TEST_F(TransferTest, AnUploadRestartsTheTerminalOnceTheMessageIsClosed) {
    Start({});
    for (int n : {2, 5, 9}) {
        document->Store().AddEntry(Entry(n, "\xB1"));
    }
    auto expected = std::make_unique<DeviceImage>();
    ASSERT_EQ(document->Store().WriteDeviceImage(*expected), 0);
    MessageService::QueueAnswer(Answer::Ok, false); // the upload's question, without the backup
    QueueProgress();
    view->OnCommand(Cmd::Upload);

    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadDoneCaption, Ids::UploadDoneText}}));
    EXPECT_EQ(captionSeen, QString::fromUtf8("アップロード中..."));
    EXPECT_FALSE(document->IsModified()) << "an upload changes nothing here";
    Names session = WholeSession(false);
    session.insert(session.end(), {"AT", "!!restart"}); // after the message was closed
    EXPECT_EQ(sim->Session(), session);
    ExpectPortFree();
    ExpectNoLinkThread();
    sim->Stop();
    EXPECT_EQ(sim->Image(), std::vector<std::uint8_t>(expected->begin(), expected->end()));
}

TEST_F(TransferTest, AnUploadWhoseLastFrameIsRefusedFailsAndNothingRestartsTheTerminal) {
    // The answer to frame 117 comes in two bursts, and the terminal refuses frame 118: its phonebook was
    // never replaced, whatever came before.
    TermSimOptions options;
    options.splitFrame = 117;
    options.refuseFrame = 118;
    Start(options);
    document->Store().AddEntry(Entry(1, "\xB1"));
    MessageService::QueueAnswer(Answer::Ok, false); // without the backup, whose download would meet the refusal
    QueueProgress();
    view->OnCommand(Cmd::Upload);
    // The terminal may be half-written; with no backup there is none to offer.
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadFailedCaption, Ids::UploadIncompleteText}}));
    EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::Ok);
    EXPECT_TRUE(LastMessage().text.startsWith(StringTable::Text(Ids::UploadFailedText)))
        << LastMessage().text.toStdString();
    EXPECT_EQ(sim->Session(), WholeSession(false)) << "no restart after the failure";
    EXPECT_EQ(sim->Violations(), Names{});
    ExpectPortFree();
    ExpectNoLinkThread();
}

TEST_F(TransferTest, CancellingAnUploadBeforeItsAnnouncementAnnouncesNothing) {
    Start({});
    document->Store().AddEntry(Entry(1, "\xB1"));
    MessageService::QueueAnswer(Answer::Ok, false);
    QueueProgress(0); // 中断 as soon as the dialog shows, in the pause before the announcement
    view->OnCommand(Cmd::Upload);
    WaitUntilIdle();
    // Nothing was announced: the terminal's phonebook was not touched, and the message says so.
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadCancelledCaption, Ids::UploadUntouchedText}}));
    EXPECT_TRUE(LastMessage().text.startsWith(StringTable::Text(Ids::UploadCancelledText)));
    EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::Ok) << "no backup to offer";
    EXPECT_EQ(sim->Session(), (Names{"AT", "AT*S", "FT_START", "DEL", "END"}));
    ExpectPortFree();
    ExpectNoLinkThread();
}

// The terminal lists its entries up to the first one without a reading: the confirmation says how many
// entries have none and how many will not show, counted as the terminal then lists them.
TEST_F(TransferTest, TheUploadWarnsOfEntriesWithoutAReadingAsTheTerminalWillListThem) {
    Start({});
    for (int n = 1; n <= 10; ++n) {
        document->Store().AddEntry(Entry(n, n == 3 || n == 7 ? "" : "\xB1"));
    }
    MessageService::QueueAnswer(Answer::No, false); // upload as it is (without the backup)
    QueueProgress();
    view->OnCommand(Cmd::Upload);

    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadWithoutReadingsText},
                                {Ids::UploadDoneCaption, Ids::UploadDoneText}}));
    const MessageService::Shown& asked = MessageService::ShownMessages()[0];
    EXPECT_EQ(asked.buttons, MessageService::Buttons::YesNoCancel);
    EXPECT_EQ(asked.defaultButton, Answer::Cancel);
    EXPECT_EQ(asked.checkBox, StringTable::Text(Ids::BackupCheckBox)) << "the backup's check box there too";
    EXPECT_TRUE(asked.text.contains(QString::fromUtf8("読みが入力されていないデータが 2 件")))
        << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QString::fromUtf8("(メモリ番号 0003)"))) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains(QString::fromUtf8("合わせて 8 件が表示されません"))) << asked.text.toStdString();
    sim->Stop();
    const std::vector<std::uint8_t> image = sim->Image();
    int listed = 0;
    while (listed < 1000 && image[static_cast<std::size_t>(listed) * 120 + 4] != 0) {
        ++listed; // the terminal's list: up to the first record without a reading
    }
    EXPECT_EQ(listed, 10 - 8);
}

TEST_F(TransferTest, YesFillsTheReadingsFirstAndCancelInEitherStepSendsNothing) {
    Start({});
    document->Store().AddEntry(Entry(1, "\xB1"));
    document->Store().AddEntry(Entry(2, "", "\x8D\xB2\x93\xA1")); // 佐藤
    MessageService::QueueAnswer(Answer::Cancel);
    view->OnCommand(Cmd::Upload);
    MessageService::QueueAnswer(Answer::Yes);
    DialogService::QueueHandler([](QDialog& dialog) { dialog.reject(); }); // 読みの自動入力 cancelled
    view->OnCommand(Cmd::Upload);
    EXPECT_TRUE(sim->Session().empty()) << "the port was not touched";
    EXPECT_EQ(Entries(*document)[1].reading, "");

    MessageService::QueueAnswer(Answer::Yes, false); // without the backup
    DialogService::QueueHandler([](QDialog& dialog) { dialog.accept(); });
    QueueProgress();
    view->OnCommand(Cmd::Upload);
    EXPECT_EQ(Entries(*document)[1].reading, "\xBB\xC4\xB3"); // ｻﾄｳ
    EXPECT_EQ(LastMessage().textId, Ids::UploadDoneText);
    sim->Stop();
    EXPECT_EQ(sim->Image()[120 + 4], 0xBB) << "the reading went to the terminal";
}

TEST_F(TransferTest, AnEmptyPhonebookIsNotUploaded) {
    Start({});
    view->OnCommand(Cmd::Upload);
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadEmptyCaption, Ids::UploadEmptyText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    EXPECT_TRUE(sim->Session().empty()) << "the port was not touched";
}

TEST_F(TransferTest, CancellingADownloadLeavesTheListAsItWas) {
    Start({}, {Entry(1, "\xB1"), Entry(2, "\xB2")});
    document->Store().AddEntry(Entry(9, "\xB6", "mine"));
    MessageService::QueueAnswer(Answer::No); // 置き換える
    QueueProgress(30 * 1024);
    view->OnCommand(Cmd::Download);
    // The dialog closed at once; the end comes after the current frame.
    QElapsedTimer waited;
    waited.start();
    while (!Transfer().Idle() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadConfirmCaption, Ids::DownloadReplaceText},
                                {Ids::DownloadCancelledCaption, Ids::DownloadCancelledText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    EXPECT_EQ(Entries(*document), (std::vector<PhoneEntry>{Entry(9, "\xB6", "mine")}));
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(Kept().empty()) << "no backup of a part";
    EXPECT_EQ(sim->Session().back(), "END");
    ExpectPortFree();
    ExpectNoLinkThread();
}

TEST_F(TransferTest, StartFailuresShowTheirMessages) {
    struct Case {
        const char* what;
        TermSimOptions options;
        int caption;
        int text;
    };
    TermSimOptions locked;
    locked.locked = true;
    TermSimOptions refused;
    refused.refuseCommand = "FT_START";
    const Case cases[] = {
        {"locked phonebook", locked, Ids::LinkLockedCaption, Ids::LinkLockedText},
        {"a framed command refused", refused, Ids::NoAnswerCaption, Ids::NoAnswerText},
    };
    for (const Case& c : cases) {
        MessageService::ClearShown();
        Start(c.options);
        // The window's menus and toolbar follow the view's signal: its last one must leave them enabled.
        bool idleAtLastSignal = false;
        QObject::connect(view.get(), &CUtilityView::commandStateChanged, [&] { idleAtLastSignal = Transfer().Idle(); });
        view->OnCommand(Cmd::Download);
        EXPECT_TRUE(idleAtLastSignal) << c.what;
        EXPECT_EQ(Messages(), (Ids2{{c.caption, c.text}})) << c.what;
        EXPECT_EQ(LastMessage().icon, Icon::Error) << c.what;
        EXPECT_EQ(sim->Session().back(), "END") << c.what << ": the link is ended";
        ExpectPortFree();
        ExpectNoLinkThread();
        view.reset();
        document.reset();
        sim->Stop();
    }
}

TEST_F(TransferTest, ATerminalThatNeverWakesShowsTheNoticeThenNoAnswer) {
    ScaledClock fastest(30); // the minute of the wake-up passes in two seconds
    ScopedClock scopedFastest(fastest);
    TermSimOptions never;
    never.wakeNever = true;
    Start(never);
    // The event loop turns during the wake-up: the notice is painted and the windows repaint.
    bool noticeSeen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { noticeSeen = noticeSeen || Transfer().PreparingNotice().isVisible(); });
    watch.start(10);
    view->OnCommand(Cmd::Download);
    watch.stop();
    EXPECT_TRUE(noticeSeen);
    EXPECT_FALSE(Transfer().PreparingNotice().isVisible()) << "closed when the wake-up ended";
    EXPECT_EQ(Messages(), (Ids2{{Ids::NoAnswerCaption, Ids::NoAnswerText}}));
    ExpectPortFree();
}

TEST_F(TransferTest, APortThatCannotBeUsedIsNamedInTheMessagesDetail) {
    OpenView(QString::fromStdString(dir.file("ttyUSB9")));
    view->OnCommand(Cmd::Download);
    EXPECT_EQ(Messages(), (Ids2{{Ids::PortOpenFailedCaption, Ids::PortOpenFailedText}}));
    EXPECT_TRUE(LastMessage().detail.contains(QString::fromStdString(dir.file("ttyUSB9"))))
        << LastMessage().detail.toStdString();
    EXPECT_TRUE(LastMessage().detail.contains(QStringLiteral("errno 2"))) << LastMessage().detail.toStdString();
    EXPECT_TRUE(LastMessage().detail.contains(QString::fromUtf8("デバイスがありません")));

    // Without a port named, the terminal is looked for by its USB id: there is none here.
    MessageService::ClearShown();
    OpenView(QString());
    view->OnCommand(Cmd::Download);
    EXPECT_EQ(Messages(), (Ids2{{Ids::PortNotFoundCaption, Ids::PortNotFoundText}}));
    EXPECT_TRUE(LastMessage().detail.contains(QStringLiteral("075E:0029")));
    // The desktop user is told how to check the cable and the port; --port is the command line's business.
    EXPECT_FALSE(LastMessage().detail.contains(QStringLiteral("--port"))) << LastMessage().detail.toStdString();
    EXPECT_TRUE(LastMessage().detail.contains(QString::fromUtf8("USB ケーブル")));
    EXPECT_TRUE(LastMessage().detail.contains(QStringLiteral("/dev/ttyACM0")));
}

TEST_F(TransferTest, BetweenACancelAndItsEndNoSecondTransferStartsAndClosingReportsTheEnd) {
    Start({}, {Entry(1, "\xB1")});
    HeldEnd held(*view); // the end is not handled before the test acts
    QueueProgress(10 * 1024);
    view->OnCommand(Cmd::Download);
    ASSERT_FALSE(Transfer().Idle()) << "the end has not been handled";
    bool enabled = true;
    bool checked = false;
    view->CommandState(Cmd::Download, enabled, checked);
    EXPECT_FALSE(enabled) << "no second transfer meanwhile";
    view->CommandState(Cmd::Upload, enabled, checked);
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(view->OnCommand(Cmd::Download)); // issued anyway (an accelerator): nothing happens
    EXPECT_TRUE(Messages().empty()) << "no box for a transfer that did not start";
    // Nor in another phonebook: one transfer at a time.
    CUtilityDoc other;
    ASSERT_TRUE(other.OnNewDocument());
    other.SetPortPath(QString::fromStdString(sim->DevicePath()));
    CUtilityView otherView(&other);
    otherView.CommandState(Cmd::Download, enabled, checked);
    EXPECT_FALSE(enabled) << "no transfer in another phonebook meanwhile";
    EXPECT_TRUE(otherView.OnCommand(Cmd::Download));
    EXPECT_TRUE(Messages().empty());

    // Closing the phonebook ends the transfer first and reports it, once.
    held.Release();
    Transfer().FinishBeforeClose();
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadCancelledCaption, Ids::DownloadCancelledText}}));
    EXPECT_TRUE(Transfer().Idle());
    otherView.CommandState(Cmd::Download, enabled, checked);
    EXPECT_TRUE(enabled) << "the other phonebook may transfer now";
    Names session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "END"), 1) << "the link was ended once";
    EXPECT_EQ(session.back(), "END");
    ExpectPortFree();
    ExpectNoLinkThread();
}

// A terminal that refuses at once can end the transfer before the user-interface thread has seen its start
// return: the end is kept and handled then, and no progress dialog waits for an end that already came.
TEST_F(TransferTest, AnEndReportedBeforeTheStartReturnedIsHandled) {
    Start({}, {Entry(1, "\xB1")});
    bool posted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!posted && Transfer().PreparingNotice().isVisible()) {
            QCoreApplication::postEvent(view.get(),
                                        new TransferEvent(CTransferLink::kDownloadEnded, LinkResult::NoAnswer));
            posted = true;
        }
    });
    watch.start(5);
    view->OnCommand(Cmd::Download);
    watch.stop();
    ASSERT_TRUE(posted);
    EXPECT_EQ(Messages(), (Ids2{{Ids::NoAnswerCaption, Ids::NoAnswerText}}));
    EXPECT_TRUE(DialogService::ShownDialogs().empty()) << "no progress dialog waited for it";
    EXPECT_TRUE(Transfer().Idle());
    EXPECT_FALSE(document->Link().Busy());
    EXPECT_EQ(sim->Session().back(), "END");
    ExpectPortFree();
    ExpectNoLinkThread();
}

TEST_F(TransferTest, AViewClosedDuringATransferLeavesNoThreadAndThePortClosed) {
    Start({}, {Entry(1, "\xB1")});
    new HeldEnd(*view); // goes with the view
    QueueProgress(4 * 1024);
    view->OnCommand(Cmd::Download);
    ASSERT_FALSE(Transfer().Idle());
    view.reset(); // the window goes without a word: the document stops its link
    document.reset();
    EXPECT_EQ(sim->Session().back(), "END");
    ExpectPortFree();
    ExpectNoLinkThread();
}

// With the box ticked (as it is at first), the upload downloads the terminal's phonebook first, on a
// transfer of its own under its own caption, keeps it, and only then uploads.
TEST_F(TransferTest, AnUploadFirstKeepsTheTerminalsPhonebook) {
    const std::vector<PhoneEntry> before = {Entry(1, "\xB1", "A"), Entry(2, "\xB2", "B"), Entry(3, "\xB3", "C")};
    Start({}, before);
    for (int n : {2, 5, 9}) {
        document->Store().AddEntry(Entry(n, "\xB6"));
    }
    auto expected = std::make_unique<DeviceImage>();
    ASSERT_EQ(document->Store().WriteDeviceImage(*expected), 0);
    MessageService::QueueAnswer(Answer::Ok);
    QueueProgress();
    QueuePreview();
    QueueProgress();
    view->OnCommand(Cmd::Upload);

    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadDoneCaption, Ids::UploadDoneText}}));
    const MessageService::Shown& confirmation = MessageService::ShownMessages()[0];
    EXPECT_EQ(confirmation.checkBox, QString::fromUtf8("アップロードの前に端末の電話帳をバックアップする"));
    EXPECT_TRUE(confirmation.checked) << "on at first";
    EXPECT_EQ(captionsSeen, (QStringList{QString::fromUtf8("アップロード前のバックアップ中..."),
                                         QString::fromUtf8("アップロード中...")}));
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].kind, PhonebookBackups::Kind::BeforeUpload);
    EXPECT_EQ(ReadFileBytes(kept[0].path), SavedAs(before)) << "what the terminal held";
    Names session = WholeSession(true);
    const Names upload = WholeSession(false);
    session.insert(session.end(), upload.begin(), upload.end());
    session.insert(session.end(), {"AT", "!!restart"});
    EXPECT_EQ(sim->Session(), session);
    EXPECT_EQ(sim->Violations(), Names{});
    EXPECT_TRUE(ProgramSettings::BackupBeforeUpload());
    ExpectPortFree();
    ExpectNoLinkThread();
    sim->Stop();
    EXPECT_EQ(sim->Image(), std::vector<std::uint8_t>(expected->begin(), expected->end()));
}

// A backup that cannot be had stops the upload before anything that erases: the terminal gets one preparation
// (the backup's download), no second DEL and no PUT_FILE, and keeps its phonebook.
TEST_F(TransferTest, WithoutItsBackupTheUploadLeavesTheTerminalUntouched) {
    struct Case {
        const char* what;
        TermSimOptions options;
        int cancelAt;       // 中断 during the backup's download
        bool folderBlocked; // the backups folder cannot be made
        Ids2 messages;
    };
    TermSimOptions corrupt;
    corrupt.corruptFrame = 4;
    const Ids2 confirm = {{Ids::UploadConfirmCaption, Ids::UploadConfirmText}};
    auto then = [&](int caption, int text) {
        Ids2 ids = confirm;
        ids.emplace_back(caption, text);
        return ids;
    };
    const Case cases[] = {
        {"the backup's download fails", corrupt, -1, false,
         then(Ids::BackupFailedCaption, Ids::BackupDownloadFailedText)},
        {"the backup's download is cancelled",
         {},
         20 * 1024,
         false,
         then(Ids::BackupCancelledCaption, Ids::BackupCancelledText)},
        {"the backup cannot be written, and the user does not go on",
         {},
         -1,
         true,
         then(Ids::BackupFailedCaption, Ids::BackupNotWrittenText)},
    };
    const std::vector<PhoneEntry> held = {Entry(1, "\xB1", "A"), Entry(2, "\xB2", "B")};
    for (const Case& c : cases) {
        MessageService::ClearShown();
        Start(c.options, held);
        const std::string image = ReadFileBytes(dir.file("pdata.bin"));
        document->Store().AddEntry(Entry(7, "\xB6", "new"));
        WriteFileBytes(dir.file("blocked"), "a file where the folder would be");
        ScopedEnv blocked("XDG_DATA_HOME", c.folderBlocked ? dir.file("blocked") : dir.file("data"));
        MessageService::QueueAnswer(Answer::Ok);
        QueueProgress(c.cancelAt);
        view->OnCommand(Cmd::Upload);
        WaitUntilIdle();
        EXPECT_EQ(Messages(), c.messages) << c.what;
        if (c.folderBlocked) {
            EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::YesNo) << c.what;
            EXPECT_EQ(LastMessage().defaultButton, Answer::No) << c.what;
            EXPECT_TRUE(LastMessage().detail.contains(QString::fromStdString(dir.file("blocked")))) << c.what;
        }
        EXPECT_EQ(DialogService::PendingHandlers(), 0u) << c.what << ": no progress dialog for an upload";
        ExpectPortFree();
        ExpectNoLinkThread();
        sim->Stop();
        const Names session = sim->Session();
        EXPECT_EQ(std::count(session.begin(), session.end(), "AT"), 1) << c.what << ": no second preparation";
        EXPECT_EQ(std::count(session.begin(), session.end(), "DEL"), 1) << c.what;
        EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 0) << c.what;
        EXPECT_EQ(session.back(), "END") << c.what;
        EXPECT_TRUE(ReadFileBytes(dir.file("pdata.bin")) == image) << c.what << ": the terminal keeps its phonebook";
        view.reset();
        document.reset();
    }
}

// A backup that cannot be written is reported; the user may then upload without one.
TEST_F(TransferTest, TheUserMayUploadWithoutABackupThatCannotBeWritten) {
    Start({}, {Entry(1, "\xB1", "A")});
    document->Store().AddEntry(Entry(4, "\xB6"));
    WriteFileBytes(dir.file("blocked"), "a file where the folder would be");
    ScopedEnv blocked("XDG_DATA_HOME", dir.file("blocked"));
    MessageService::QueueAnswer(Answer::Ok);
    MessageService::QueueAnswer(Answer::Yes); // upload without a backup
    QueueProgress();
    QueuePreview();
    QueueProgress();
    view->OnCommand(Cmd::Upload);
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::BackupFailedCaption, Ids::BackupNotWrittenText},
                                {Ids::UploadDoneCaption, Ids::UploadDoneText}}));
    const Names session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 1);
    ExpectPortFree();
}

// Why a backup could not be kept, as the message's detail gives it: in Japanese, with the folder or the file, never
// the system's English words.
TEST(BackupNotKept, TheReasonIsGivenInJapanese) {
    using Kind = platform::DirectoryTrouble::Kind;
    auto kept = [](Kind folder, int folderError, int systemError) {
        PhonebookBackups::Kept k;
        k.error = "cannot save it: some English words";
        k.folder.kind = folder;
        k.folder.path = "/data/backups";
        k.folder.error = folderError;
        if (folder == Kind::None) {
            k.unwritten = "/data/backups/20240305-060708-download.csv";
            k.systemError = systemError;
        }
        return k;
    };
    const struct {
        PhonebookBackups::Kept kept;
        const char* text;
    } cases[] = {
        {kept(Kind::None, 0, ENOSPC),
         "バックアップを /data/backups/20240305-060708-download.csv に書き込めませんでした (ディスクの空き容量が"
         "足りません)。"},
        {kept(Kind::None, 0, EROFS),
         "バックアップを /data/backups/20240305-060708-download.csv に書き込めませんでした (読み取り専用のファイル "
         "システムです)。"},
        {kept(Kind::None, 0, EIO),
         "バックアップを /data/backups/20240305-060708-download.csv に書き込めませんでした (エラー番号 5)。"},
        {kept(Kind::NotCreated, EACCES, 0),
         "バックアップのフォルダ /data/backups を作成できませんでした (アクセスする権限がありません)。"},
        {kept(Kind::SymbolicLink, 0, 0), "バックアップのフォルダ /data/backups はシンボリック リンクです。このユーザー"
                                         "自身の実際のフォルダである必要があります。"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ViewBackupCommands::KeptErrorText(c.kept), QString::fromUtf8(c.text));
    }
}

// An upload cancelled part-way may leave the terminal half-written: the message says so and offers the backup
// taken before it, which はい opens as a new phonebook.
TEST_F(TransferTest, ACancelledUploadOffersTheBackupTakenBeforeIt) {
    Start({}, {Entry(1, "\xB1", "A"), Entry(2, "\xB2", "B")});
    document->Store().AddEntry(Entry(4, "\xB6"));
    QStringList opened;
    QObject::connect(view.get(), &CUtilityView::backupOpenRequested, [&](const QString& path, bool uploadImage) {
        opened << path;
        EXPECT_FALSE(uploadImage);
    });
    MessageService::QueueAnswer(Answer::Ok);
    MessageService::QueueAnswer(Answer::Yes); // open the backup
    QueueProgress();
    QueuePreview();
    QueueProgress(30 * 1024); // 中断 once the upload's data moves
    view->OnCommand(Cmd::Upload);
    WaitUntilIdle();
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadCancelledCaption, Ids::UploadIncompleteOpenBackupText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::YesNo);
    EXPECT_TRUE(LastMessage().text.startsWith(StringTable::Text(Ids::UploadCancelledText)))
        << LastMessage().text.toStdString();
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(opened, QStringList{QString::fromStdString(kept[0].path)});
    const Names session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 1);
    EXPECT_EQ(session.back(), "END");
    ExpectPortFree();
    ExpectNoLinkThread();
}

// A data frame that comes twice would be taken for the next block, and a second OK for the answer to the next
// frame: the transfer fails, says the exchange was out of step, and changes nothing here (no list loaded, no
// backup of a wrong phonebook, no restart).
TEST_F(TransferTest, AFrameOrAnAnswerThatComesTwiceFailsTheTransfer) {
    TermSimOptions copied;
    copied.lateCopy = 20;
    Start(copied, {Entry(1, "\xB1", "A"), Entry(2, "\xB2", "B")});
    document->Store().AddEntry(Entry(9, "\xB6", "mine"));
    MessageService::QueueAnswer(Answer::No); // 置き換える
    QueueProgress();
    view->OnCommand(Cmd::Download);
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadConfirmCaption, Ids::DownloadReplaceText},
                                {Ids::DownloadFailedCaption, Ids::ProtocolFaultDownloadText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Error);
    EXPECT_EQ(Entries(*document), (std::vector<PhoneEntry>{Entry(9, "\xB6", "mine")}));
    EXPECT_TRUE(Kept().empty());
    view.reset();
    document.reset();
    sim->Stop();

    MessageService::ClearShown();
    TermSimOptions secondOk;
    secondOk.refuseFrame = 118;
    secondOk.lateCopy = 117;
    Start(secondOk);
    document->Store().AddEntry(Entry(1, "\xB1"));
    MessageService::QueueAnswer(Answer::Ok, false); // without the backup
    QueueProgress();
    view->OnCommand(Cmd::Upload);
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadFailedCaption, Ids::UploadIncompleteText}}));
    EXPECT_TRUE(LastMessage().text.startsWith(StringTable::Text(Ids::ProtocolFaultUploadText)))
        << LastMessage().text.toStdString();
    EXPECT_EQ(sim->Session(), WholeSession(false)) << "no restart";
    ExpectPortFree();
    ExpectNoLinkThread();
}

// A refusal is told as a refusal, not as a terminal that did not answer; a refused announcement leaves the
// terminal's phonebook as it was.
TEST_F(TransferTest, ARefusalIsToldAsARefusal) {
    TermSimOptions refusedDownload;
    refusedDownload.refuseFrame = 1;
    Start(refusedDownload, {Entry(1, "\xB1")});
    QueueProgress();
    view->OnCommand(Cmd::Download);
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadFailedCaption, Ids::DownloadRefusedText}}));
    view.reset();
    document.reset();
    sim->Stop();

    MessageService::ClearShown();
    TermSimOptions refusedUpload;
    refusedUpload.refuseCommand = "PUT_FILE";
    Start(refusedUpload);
    document->Store().AddEntry(Entry(1, "\xB1"));
    MessageService::QueueAnswer(Answer::Ok, false);
    QueueProgress();
    view->OnCommand(Cmd::Upload);
    WaitUntilIdle();
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadFailedCaption, Ids::UploadUntouchedText}}));
    EXPECT_TRUE(LastMessage().text.startsWith(StringTable::Text(Ids::UploadRefusedText)));
}

// The terminal takes the new phonebook only when it restarts: a restart that gets no answer is told, with
// what to do.
TEST_F(TransferTest, ARestartThatIsNotAnsweredIsTold) {
    TermSimOptions silent;
    silent.restartSilent = true;
    Start(silent);
    document->Store().AddEntry(Entry(1, "\xB1"));
    MessageService::QueueAnswer(Answer::Ok, false);
    QueueProgress();
    view->OnCommand(Cmd::Upload);
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::UploadDoneCaption, Ids::UploadDoneText},
                                {Ids::RestartFailedCaption, Ids::RestartFailedText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    ExpectPortFree();
}

// Records after the end of the terminal's list (an entry without a reading sent as it was, and the entries
// after it) are offered with the download's success: はい reads them too, numbered on after the list.
TEST_F(TransferTest, RecordsAfterTheEndOfTheListAreOffered) {
    const std::vector<PhoneEntry> held = {Entry(1, "\xB1", "A"), Entry(2, "", "B"), Entry(3, "\xB3", "C"),
                                          Entry(4, "\xB4", "D")};
    for (Answer answer : {Answer::Yes, Answer::No}) {
        MessageService::ClearShown();
        Start({}, held);
        MessageService::QueueAnswer(answer);
        QueueProgress();
        view->OnCommand(Cmd::Download);
        EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadDoneCaption, Ids::RecordsAfterListText}}));
        EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::YesNo);
        EXPECT_EQ(LastMessage().defaultButton, Answer::Yes);
        EXPECT_TRUE(LastMessage().text.contains(QString::fromUtf8("読みのない 2 件目のデータの手前で終わっています")))
            << LastMessage().text.toStdString();
        EXPECT_TRUE(LastMessage().text.contains(QString::fromUtf8("その後ろにも 3 件のデータがあります")));
        EXPECT_EQ(Entries(*document).size(), answer == Answer::Yes ? 4u : 1u);
        EXPECT_TRUE(document->IsModified());
        view.reset();
        document.reset();
        sim->Stop();
    }
    // The backups hold every record, and the terminal's image beside them.
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(PhonebookBackups::Read(kept[0].path).entries, 4u);
    EXPECT_EQ(ReadFileBytes(kept[0].imagePath), ReadFileBytes(dir.file("pdata.bin")));
}

// The check box keeps what the user last chose, in the program's settings (here the test's own folder).
TEST_F(TransferTest, TheBackupChoiceIsRemembered) {
    EXPECT_FALSE(QSettings(QStringLiteral("brisolet-phonebook"), QStringLiteral("phonebook"))
                     .fileName()
                     .startsWith(QDir::homePath() + QStringLiteral("/.config")))
        << "tests never touch the user's settings";
    Start({});
    document->Store().AddEntry(Entry(1, "\xB1"));
    ProgramSettings::SetBackupBeforeUpload(true);
    MessageService::QueueAnswer(Answer::Cancel, false); // cleared, then cancelled: not remembered
    view->OnCommand(Cmd::Upload);
    EXPECT_TRUE(ProgramSettings::BackupBeforeUpload());
    MessageService::QueueAnswer(Answer::Ok, false);
    QueueProgress();
    view->OnCommand(Cmd::Upload);
    EXPECT_FALSE(ProgramSettings::BackupBeforeUpload());
    EXPECT_TRUE(Kept().empty());
    MessageService::ClearShown();
    MessageService::QueueAnswer(Answer::Cancel);
    view->OnCommand(Cmd::Upload);
    ASSERT_EQ(MessageService::ShownMessages().size(), 1u);
    EXPECT_FALSE(MessageService::ShownMessages()[0].checked) << "shown as last left";
    ProgramSettings::SetBackupBeforeUpload(true);
}

// A backup's image that cannot be uploaded as it is: the message's detail names the file and says why, in the
// program's own words.
TEST_F(TransferTest, ABackupsImageThatCannotBeReadIsNamedWithAReasonInJapanese) {
    OpenView(QString());
    WriteFileBytes(dir.file("short.bin"), "too short");
    const struct {
        std::string path;
        QString reason;
    } cases[] = {
        {dir.file("short.bin"), QString::fromUtf8(" は 9 バイトのファイルです。電話帳イメージは 120000 バイトです。")},
        {dir.file("gone.bin"), QString::fromUtf8(" を読み込めませんでした (ファイルまたはフォルダが見つかりません)。")},
    };
    for (const auto& c : cases) {
        MessageService::ClearShown();
        Transfer().UploadImageFile(QString::fromStdString(c.path));
        EXPECT_EQ(Messages(), (Ids2{{Ids::UploadFailedCaption, Ids::RestoreImageUnreadableText}})) << c.path;
        EXPECT_EQ(LastMessage().detail, QString::fromStdString(c.path) + c.reason);
    }
    EXPECT_EQ(DialogService::PendingHandlers(), 0u);
}

// An image restored while the previous transfer is still being ended is not uploaded unsaid: the user is told
// that the transfer has not ended, and nothing is asked or sent.
TEST_F(TransferTest, ARestoredImageWhileATransferEndsIsToldNotDropped) {
    Start({}, {Entry(1, "\xB1")});
    HeldEnd held(*view);
    QueueProgress(10 * 1024);
    view->OnCommand(Cmd::Download);
    ASSERT_FALSE(Transfer().Idle()) << "the end has not been handled";
    WriteFileBytes(dir.file("held.bin"), std::string(kDeviceImageSize, '\0'));
    CUtilityDoc restored; // the backup, opened as a new phonebook
    ASSERT_TRUE(restored.OnNewDocument());
    CUtilityView restoredView(&restored);
    restoredView.TransferCommands().UploadImageFile(QString::fromStdString(dir.file("held.bin")));
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadFailedCaption, Ids::TransferNotEndedText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Warning);

    held.Release();
    Transfer().FinishBeforeClose();
    const Names session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 0) << "nothing was uploaded";
}

TEST(ProgressDialog, ShowsThePercentOfTheImage) {
    CProgressDialog dialog;
    bool cancelled = false;
    dialog.Prepare(QStringLiteral("x"), [&] { cancelled = true; });
    const std::pair<int, const char*> cases[] = {{0, "0%"},      {1199, "0%"},     {1200, "1%"},
                                                 {60000, "50%"}, {120000, "100%"}, {122880, "100%"}};
    for (const auto& [bytes, text] : cases) {
        dialog.SetProgress(bytes);
        EXPECT_EQ(dialog.PercentText(), QString::fromLatin1(text)) << bytes;
        EXPECT_EQ(dialog.Position(), std::min(bytes, 120000)) << bytes;
    }
    dialog.show();
    dialog.close(); // the close box does nothing
    dialog.activateWindow();
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Keys pressed out of habit do nothing either, wherever the focus is.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &dialog, key);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(cancelled);
    QTest::keyClick(&dialog, Qt::Key_Escape); // Escape: the transfer is cancelled
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(dialog.isVisible());
    dialog.Prepare(QStringLiteral("y"), {});
    EXPECT_EQ(dialog.PercentText(), QStringLiteral("0%")) << "each transfer starts again from 0%";
}

} // namespace
