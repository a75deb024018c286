// Seeing before the terminal changes: アップロードの確認 after the upload's backup, the download's choice of a
// new phonebook, and a backup compared with a phonebook; against the simulated terminal on a pseudo-terminal.
#include "FrameTest.h"

#include "support/ImageOf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"

#include "app/CChildFrame.h"
#include "data/compare/PhonebookDiff.h"
#include "data/entry/KanaRows.h"
#include "data/files/PhonebookBackups.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "termsim/TermSim.h"
#include "ui/CPhonebookDiffDialog.h"
#include "ui/CRestoreBackupDialog.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookDiffModel.h"

#include <QEventLoop>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

using Answer = MessageService::Answer;
using Ids2 = std::vector<std::pair<int, int>>;
using Names = std::vector<std::string>;

PhoneEntry Entry(int number, const char* name, const char* reading, const char* phone) {
    return PhoneEntry{number, name, reading, phone, "", "", 1};
}

std::vector<PhoneEntry> Entries(CUtilityDoc& document) {
    std::vector<PhoneEntry> entries;
    document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                  [&](const PhoneEntry& e) { entries.push_back(e); });
    return entries;
}

// The terminal holds Aoki, Baba and Chiba.
const std::vector<PhoneEntry> kTerminal = {Entry(1, "Aoki", "\xB1", "0311111111"),
                                           Entry(2, "Baba", "\xCA", "0322222222"),
                                           Entry(3, "Chiba", "\xC1", "0333333333")};

class PreviewTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        QSettings(QStringLiteral("brisolet-phonebook"), QStringLiteral("phonebook")).clear(); // the backup box on
    }
    void TearDown() override {
        if (sim) {
            sim->Stop();
        }
    }

    // The terminal holding the entries; every phonebook of the test finds it.
    void StartTerminal(const std::vector<PhoneEntry>& entries) {
        TermSimOptions options;
        options.imagePath = dir.file("pdata.bin");
        CDbPhoneCtrl store(dir.file("terminal"));
        ASSERT_EQ(store.AddEntries(entries), 0);
        auto image = std::make_unique<DeviceImage>();
        ASSERT_EQ(store.WriteDeviceImage(*image), 0);
        WriteFileBytes(options.imagePath, std::string(image->begin(), image->end()));
        sim = std::make_unique<TermSim>(options);
        std::string error;
        ASSERT_TRUE(sim->Start(error)) << error;
        const QString port = QString::fromStdString(sim->DevicePath());
        manager.SetPortPath(port);
        document->SetPortPath(port);
    }
    void Add(const std::vector<PhoneEntry>& entries) {
        for (const PhoneEntry& entry : entries) {
            ASSERT_EQ(document->Store().AddEntry(entry), 0);
        }
        document->SetModifiedFlag(false);
    }

    // A progress dialog left open until its transfer closes it.
    static void QueueProgress() {
        DialogService::QueueHandler([](QDialog& dialog) {
            QEventLoop loop;
            QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a transfer that never ends fails the test
            if (dialog.isVisible()) {
                loop.exec();
            }
        });
    }
    // アップロードの確認: fn looks at it and presses one of its buttons.
    static void QueuePreview(std::function<void(CPhonebookDiffDialog&)> fn) {
        DialogService::QueueHandler([fn](QDialog& dialog) {
            ASSERT_EQ(dialog.objectName(), QStringLiteral("phonebookDiffDialog"));
            fn(static_cast<CPhonebookDiffDialog&>(dialog));
        });
    }
    static void Press(QDialog& dialog, const char* button) {
        QPushButton* pressed = dialog.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(pressed, nullptr) << button;
        pressed->click();
    }
    static QStringList Row(const CPhonebookDiffDialog& dialog, int row) {
        QStringList texts;
        for (int column = 0; column < PhonebookDiffModel::ColumnCount; ++column) {
            texts << dialog.Model().Text(row, column);
        }
        return texts;
    }
    static QString Text(const QDialog& dialog, const char* label) {
        const QLabel* shown = dialog.findChild<QLabel*>(QString::fromLatin1(label));
        return shown ? shown->text() : QString();
    }
    std::string TerminalImage() { return ReadFileBytes(dir.file("pdata.bin")); }

    ScaledClock fast{3};
    ScopedClock scoped{fast};
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("data")};
    std::unique_ptr<TermSim> sim;
};

// After the backup's download the program shows what the upload changes: counts, then the entries removed,
// changed (old → new) and added, and apart those the terminal will not list. アップロード sends the phonebook.
TEST_F(PreviewTest, ThePreviewCountsWhatTheUploadChanges) {
    StartTerminal(kTerminal);
    Add({Entry(1, "Aoki", "\xB1", "0311111111"), Entry(2, "Baba", "\xCA", "09099999999"),
         Entry(3, "Doi", "\xC4", "0344444444"), Entry(4, "Endo", "", "0355555555")});
    MessageService::QueueAnswer(Answer::No); // the readings question: upload as it is, with the backup
    QueueProgress();
    bool looked = false;
    QueuePreview([&](CPhonebookDiffDialog& dialog) {
        looked = true;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("アップロードの確認"));
        EXPECT_EQ(dialog.Counts()->text(), QString::fromUtf8("追加 1 件 / 削除 1 件 / 変更 1 件 / 変更なし 1 件"));
        EXPECT_TRUE(Text(dialog, "diffHidden").contains(QStringLiteral("1 ")))
            << Text(dialog, "diffHidden").toStdString();
        EXPECT_EQ(Text(dialog, "diffRemovedNote"), StringTable::Text(Ids::UploadPreviewRemoved))
            << "the backup gets back what is removed";
        ASSERT_EQ(dialog.Model().rowCount(), 3);
        EXPECT_EQ(Row(dialog, 0),
                  (QStringList{QString::fromUtf8("削除"), "Chiba", QString::fromUtf8("ﾁ"), "0333333333", "", "", "1"}));
        EXPECT_EQ(Row(dialog, 1), (QStringList{QString::fromUtf8("変更"), "Baba", QString::fromUtf8("ﾊ"),
                                               QString::fromUtf8("0322222222 → 09099999999"), "", "", "1"}));
        EXPECT_TRUE(dialog.Model().Changed(1, PhonebookDiffModel::Phone1));
        EXPECT_FALSE(dialog.Model().Changed(1, PhonebookDiffModel::Name));
        EXPECT_EQ(Row(dialog, 2),
                  (QStringList{QString::fromUtf8("追加"), "Doi", QString::fromUtf8("ﾄ"), "0344444444", "", "", "1"}));
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton"))->isDefault())
            << "キャンセル is the default when entries would be removed";
        Press(dialog, "uploadButton");
    });
    QueueProgress();
    frame.ExecuteCommand(Cmd::Upload);

    ASSERT_TRUE(looked);
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadWithoutReadingsText},
                                {Ids::UploadDoneCaption, Ids::UploadDoneText}}));
    const Names session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 1);
    sim->Stop();
    auto expected = std::make_unique<DeviceImage>();
    ASSERT_EQ(document->Store().WriteDeviceImage(*expected), 0);
    EXPECT_TRUE(TerminalImage() == std::string(expected->begin(), expected->end())) << "the phonebook was sent";
}

// キャンセル at the preview: the backup stays, and nothing more reaches the terminal (no second preparation, no
// PUT_FILE); its phonebook is as it was.
TEST_F(PreviewTest, CancelAtThePreviewLeavesTheTerminalAsItWas) {
    StartTerminal(kTerminal);
    const std::string before = TerminalImage();
    Add({Entry(1, "Aoki", "\xB1", "0311111111")});
    MessageService::QueueAnswer(Answer::Ok);
    QueueProgress();
    QueuePreview([](CPhonebookDiffDialog& dialog) {
        EXPECT_EQ(dialog.Counts()->text(), QString::fromUtf8("追加 0 件 / 削除 2 件 / 変更 0 件 / 変更なし 1 件"));
        Press(dialog, "cancelButton");
    });
    frame.ExecuteCommand(Cmd::Upload);

    EXPECT_EQ(DialogService::PendingHandlers(), 0u);
    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText}})) << "nothing to report";
    EXPECT_EQ(PhonebookBackups().List().size(), 1u) << "the backup is kept";
    sim->Stop();
    const Names session = sim->Session();
    EXPECT_EQ(std::count(session.begin(), session.end(), "AT"), 1) << "no second preparation";
    EXPECT_EQ(std::count(session.begin(), session.end(), "PUT_FILE"), 0);
    EXPECT_EQ(session.back(), "END");
    EXPECT_TRUE(TerminalImage() == before) << "the terminal keeps its phonebook";
}

// A backup that cannot be written, and the user goes on without it: the preview does not promise that what
// is removed can be taken back.
TEST_F(PreviewTest, WithoutABackupThePreviewSaysRemovedEntriesCannotBeTakenBack) {
    StartTerminal(kTerminal);
    Add({Entry(1, "Aoki", "\xB1", "0311111111")});
    WriteFileBytes(dir.file("blocked"), "a file where the backups folder would be");
    ScopedEnv blocked("XDG_DATA_HOME", dir.file("blocked"));
    MessageService::QueueAnswer(Answer::Ok);
    MessageService::QueueAnswer(Answer::Yes); // upload without a backup
    QueueProgress();
    QString note;
    QueuePreview([&](CPhonebookDiffDialog& dialog) {
        EXPECT_EQ(dialog.Counts()->text(), QString::fromUtf8("追加 0 件 / 削除 2 件 / 変更 0 件 / 変更なし 1 件"));
        note = Text(dialog, "diffRemovedNote");
        Press(dialog, "cancelButton");
    });
    frame.ExecuteCommand(Cmd::Upload);

    EXPECT_EQ(Messages(), (Ids2{{Ids::UploadConfirmCaption, Ids::UploadConfirmText},
                                {Ids::BackupFailedCaption, Ids::BackupNotWrittenText}}));
    EXPECT_EQ(note, StringTable::Text(Ids::UploadPreviewRemovedNoBackup));
    EXPECT_FALSE(note.contains(QString::fromUtf8("取り戻せます")));
}

// The list's column titles write the numbers of 電話番号 in full-width digits, as the duplicates' list does.
TEST_F(PreviewTest, TheColumnTitlesNumberThePhonesInFullWidth) {
    const PhonebookDiff diff(kTerminal, {});
    CPhonebookDiffDialog dialog(diff, CPhonebookDiffDialog::Purpose::Compare, QStringLiteral("intro"), 0);
    QStringList titles;
    for (int column = 0; column < PhonebookDiffModel::ColumnCount; ++column) {
        titles << dialog.Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    EXPECT_EQ(titles, (QStringList{QString::fromUtf8("区分"), QString::fromUtf8("名前"), QString::fromUtf8("読み"),
                                   QString::fromUtf8("電話番号１"), QString::fromUtf8("電話番号２"),
                                   QString::fromUtf8("電話番号３"), QString::fromUtf8("グループ")}));
}

// Nothing would change: the window says so, and アップロード stays available as the default.
TEST_F(PreviewTest, WhenNothingChangesThePreviewSaysSo) {
    StartTerminal(kTerminal);
    Add(kTerminal);
    MessageService::QueueAnswer(Answer::Ok);
    QueueProgress();
    bool looked = false;
    QueuePreview([&](CPhonebookDiffDialog& dialog) {
        looked = true;
        EXPECT_EQ(dialog.Counts()->text(), QString::fromUtf8("追加 0 件 / 削除 0 件 / 変更 0 件 / 変更なし 3 件"));
        EXPECT_EQ(Text(dialog, "diffSame"), StringTable::Text(Ids::UploadPreviewSame));
        EXPECT_FALSE(dialog.List()->isVisibleTo(&dialog)) << "no rows to list";
        const QPushButton* upload = dialog.findChild<QPushButton*>(QStringLiteral("uploadButton"));
        EXPECT_TRUE(upload->isEnabled());
        EXPECT_TRUE(upload->isDefault());
        Press(dialog, "cancelButton"); // uploading from here is the first test's
    });
    frame.ExecuteCommand(Cmd::Upload);
    EXPECT_TRUE(looked);
}

// A phonebook that holds entries asks where the terminal's phonebook goes, saved or not; 新しい電話帳にダウンロード
// opens a new phonebook with it and leaves this one as it was.
TEST_F(PreviewTest, TheDownloadIntoANewPhonebookLeavesTheActiveOneUntouched) {
    StartTerminal(kTerminal);
    const std::vector<PhoneEntry> mine = {Entry(5, "Mine", "\xCF", "0312345678"),
                                          Entry(9, "Ours", "\xB5", "0398765432")};
    Add(mine);
    MessageService::QueueAnswer(Answer::Yes);
    QueueProgress();
    frame.ExecuteCommand(Cmd::Download);

    ASSERT_GE(MessageService::ShownMessages().size(), 1u);
    const MessageService::Shown& asked = MessageService::ShownMessages()[0];
    EXPECT_EQ(asked.captionId, Ids::DownloadConfirmCaption);
    EXPECT_EQ(asked.textId, Ids::DownloadReplaceText);
    EXPECT_TRUE(asked.text.contains(QString::fromUtf8("この電話帳の 2 件のデータ"))) << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, MessageService::Buttons::YesNoCancel);
    EXPECT_EQ(asked.defaultButton, Answer::Cancel);
    EXPECT_EQ(asked.buttonTexts, (std::vector<std::pair<Answer, QString>>{
                                     {Answer::Yes, QString::fromUtf8("新しい電話帳にダウンロード(&N)")},
                                     {Answer::No, QString::fromUtf8("置き換える(&R)")}}));
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadConfirmCaption, Ids::DownloadReplaceText},
                                {Ids::DownloadDoneCaption, Ids::DownloadDoneText}}));
    ASSERT_EQ(manager.Documents().size(), 2u);
    CUtilityDoc* added = manager.Documents().back();
    EXPECT_EQ(Entries(*added).size(), kTerminal.size());
    EXPECT_EQ(Entries(*added)[2].name, "Chiba");
    EXPECT_EQ(frame.ActiveChild()->Document(), added);
    EXPECT_EQ(Entries(*document), mine) << "the active phonebook is untouched";
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(document->History().StepCount(), 0u);
}

// A phonebook without entries but with unsaved changes (its entries deleted) is asked as before; one without
// changes downloads at once, as the transfer tests show.
TEST_F(PreviewTest, AnEmptyPhonebookWithChangesIsAskedAsBefore) {
    StartTerminal(kTerminal);
    document->SetModifiedFlag();
    MessageService::QueueAnswer(Answer::Cancel);
    frame.ExecuteCommand(Cmd::Download);
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadConfirmCaption, Ids::DownloadConfirmText}}));
    EXPECT_TRUE(LastMessage().buttonTexts.empty());
    EXPECT_TRUE(sim->Session().empty()) << "the port was not opened";
}

// With five phonebooks open no sixth can start: the choice is only to replace, and キャンセル touches nothing.
TEST_F(PreviewTest, WithFivePhonebooksOpenTheDownloadOnlyOffersToReplace) {
    StartTerminal(kTerminal);
    Add({Entry(1, "Mine", "\xCF", "0312345678")});
    while (manager.Documents().size() < 5) {
        ASSERT_NE(manager.OnFileNew(), nullptr);
    }
    MessageService::QueueAnswer(Answer::Cancel);
    const QList<CChildFrame*> children = frame.ChildFrames();
    const auto first = std::find_if(children.begin(), children.end(),
                                    [this](CChildFrame* child) { return child->Document() == document; });
    ASSERT_NE(first, children.end());
    (*first)->View()->OnCommand(Cmd::Download);
    EXPECT_EQ(Messages(), (Ids2{{Ids::DownloadConfirmCaption, Ids::DownloadReplaceNoRoomText}}));
    EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::OkCancel);
    EXPECT_EQ(LastMessage().buttonTexts,
              (std::vector<std::pair<Answer, QString>>{{Answer::Ok, QString::fromUtf8("置き換える(&R)")}}));
    EXPECT_TRUE(sim->Session().empty()) << "the port was not opened";
    EXPECT_EQ(manager.Documents().size(), 5u);
}

// バックアップから復元 → 比較: the chosen backup against the active phonebook, in the same list.
TEST_F(PreviewTest, RestoreComparesTheChosenBackupWithThePhonebook) {
    ASSERT_TRUE(PhonebookBackups().Keep(ImageOf(kTerminal), PhonebookBackups::Kind::Download, 1709618828).Ok());
    Add({Entry(1, "Aoki", "\xB1", "0311111111"), Entry(2, "Baba", "\xCA", "0322222222")});
    bool compared = false;
    DialogService::QueueHandler([](QDialog& dialog) {
        ASSERT_EQ(dialog.objectName(), QStringLiteral("restoreBackupDialog"));
        Press(dialog, "compareButton"); // the comparison runs on top of the restore dialog
        dialog.reject();
    });
    QueuePreview([&](CPhonebookDiffDialog& dialog) {
        compared = true;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("バックアップとの比較"));
        EXPECT_TRUE(Text(dialog, "diffIntro").contains(QString::fromUtf8("電話帳1")))
            << Text(dialog, "diffIntro").toStdString();
        EXPECT_EQ(dialog.Counts()->text(), QString::fromUtf8("追加 0 件 / 削除 1 件 / 変更 0 件 / 変更なし 2 件"));
        EXPECT_EQ(dialog.Model().Text(0, PhonebookDiffModel::Name), QStringLiteral("Chiba"));
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("uploadButton")), nullptr) << "nothing to send";
        Press(dialog, "closeButton");
    });
    frame.ExecuteCommand(Cmd::RestoreBackup);
    EXPECT_TRUE(compared);
    EXPECT_EQ(manager.Documents().size(), 1u) << "nothing opened";

    // Without a phonebook to compare with, 比較 is unavailable.
    CRestoreBackupDialog alone(PhonebookBackups::DefaultDirectory());
    const QPushButton* compare = alone.findChild<QPushButton*>(QStringLiteral("compareButton"));
    EXPECT_FALSE(compare->isEnabled());
    EXPECT_FALSE(compare->toolTip().isEmpty());
}

// The window fits what it lists: every column shows its longest text, the list at least 15 rows, all within
// the screen.
TEST_F(PreviewTest, ThePreviewIsSizedToItsRowsAndColumns) {
    std::vector<PhoneEntry> before;
    std::vector<PhoneEntry> after;
    for (int n = 0; n < 40; ++n) {
        // The longest fields the terminal holds: 16-byte names and readings, 24-byte numbers.
        const std::string tail = std::to_string(1000 + n);
        PhoneEntry entry{n + 1,
                         "\x8D\xB2\x93\xA1\x89\xD4\x8E\x71\x8D\xB2\x93\xA1" + tail,
                         "\xBB\xC4\xB3\xCA\xC5\xBA\xBB\xC4\xB3\xCA\xC5\xBA" + tail,
                         "09012345678901234567" + tail,
                         "",
                         "0120" + tail,
                         9};
        before.push_back(entry);
        if (n % 2 == 0) {
            entry.phone2 = "03123456789012345678" + tail;
            after.push_back(entry);
        }
    }
    const PhonebookDiff diff(before, after);
    CPhonebookDiffDialog dialog(diff, CPhonebookDiffDialog::Purpose::ConfirmUpload, QStringLiteral("intro"),
                                after.size());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QTableView* list = dialog.List();
    QFont bold = list->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (int column = 0; column < PhonebookDiffModel::ColumnCount; ++column) {
        for (int row = 0; row < dialog.Model().rowCount(); ++row) {
            EXPECT_GE(list->columnWidth(column), metrics.horizontalAdvance(dialog.Model().Text(row, column)))
                << "column " << column << ", row " << row;
        }
    }
    EXPECT_GE(list->viewport()->height(), CPhonebookDiffDialog::kMinVisibleRows * list->rowHeight(0));
    const QRect screen = dialog.screen()->availableGeometry();
    EXPECT_LE(dialog.frameGeometry().width(), screen.width());
    EXPECT_LE(dialog.frameGeometry().height(), screen.height());
}

} // namespace
