// 通信 → バックアップから復元: the dialog's list of backups, opening one as a new unnamed phonebook, and the
// folder button.
#include "FrameTest.h"

#include "support/ImageOf.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/TestClocks.h"

#include "app/CChildFrame.h"
#include "data/entry/KanaRows.h"
#include "data/files/PhonebookBackups.h"
#include "desktop/DialogService.h"
#include "desktop/FileDialogService.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "termsim/TermSim.h"
#include "ui/CRestoreBackupDialog.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>

namespace {

using Kind = PhonebookBackups::Kind;

// 2024-03-05 06:07:08 UTC.
constexpr std::time_t kMoment = 1709618828;

PhoneEntry Entry(int number, const char* name) {
    return PhoneEntry{number, name, "\xB1", "0312345678", "", "", 1};
}

std::vector<PhoneEntry> Entries(CUtilityDoc& document) {
    std::vector<PhoneEntry> entries;
    document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                  [&](const PhoneEntry& e) { entries.push_back(e); });
    return entries;
}

class RestoreTest : public FrameTest {
protected:
    // The dialog as the user sees it: fn looks at it and presses its buttons.
    void WithDialog(std::function<void(CRestoreBackupDialog&)> fn) {
        DialogService::QueueHandler([fn](QDialog& dialog) { fn(static_cast<CRestoreBackupDialog&>(dialog)); });
    }
    static QStringList Row(QTreeWidget* list, int row) {
        QStringList texts;
        for (int column = 0; column < list->columnCount(); ++column) {
            texts << list->topLevelItem(row)->text(column);
        }
        return texts;
    }

    ScopedEnv utc{"TZ", std::string("UTC")};
    TempDir dir;
    ScopedEnv dataHome{"XDG_DATA_HOME", dir.file("data")};
};

// The backups newest first, with their time, kind, count and first names; 開く opens the chosen one as a new
// phonebook without a name, so Save asks for one and the backup itself is never written.
TEST_F(RestoreTest, OpensTheChosenBackupAsANewUnnamedPhonebook) {
    const std::vector<PhoneEntry> older = {Entry(1, "Aoki"), Entry(2, "Baba"), Entry(3, "Chiba"), Entry(4, "Doi")};
    const std::vector<PhoneEntry> newer = {Entry(1, "Endo")};
    const PhonebookBackups::Kept first = PhonebookBackups().Keep(ImageOf(older), Kind::Download, kMoment);
    ASSERT_TRUE(first.Ok()) << first.error;
    ASSERT_TRUE(PhonebookBackups().Keep(ImageOf(newer), Kind::BeforeUpload, kMoment + 90).Ok());
    const std::string backupBytes = ReadFileBytes(first.path);

    // The item sits in 通信, after the transfers.
    QStringList transferItems;
    for (QAction* title : frame.menuBar()->actions()) {
        if (title->text() == QString::fromUtf8("通信(&C)")) {
            for (QAction* item : title->menu()->actions()) {
                transferItems << (item->isSeparator() ? QStringLiteral("-") : item->text());
            }
        }
    }
    EXPECT_EQ(transferItems, (QStringList{QString::fromUtf8("ダウンロード(&D)"), QString::fromUtf8("アップロード(&U)"),
                                          QStringLiteral("-"), QString::fromUtf8("バックアップから復元(&R)...")}));
    EXPECT_TRUE(frame.Action(Cmd::RestoreBackup)->isEnabled());

    bool looked = false;
    WithDialog([&](CRestoreBackupDialog& dialog) {
        looked = true;
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("バックアップから復元"));
        QTreeWidget* list = dialog.List();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(Row(list, 0), (QStringList{QStringLiteral("2024/03/05 06:08:38"), QString::fromUtf8("アップロード前"),
                                             QStringLiteral("1"), QStringLiteral("Endo")}));
        EXPECT_EQ(Row(list, 1), (QStringList{QStringLiteral("2024/03/05 06:07:08"), QString::fromUtf8("ダウンロード"),
                                             QStringLiteral("4"), QString::fromUtf8("Aoki、Baba、Chiba、…")}));
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0)) << "the newest is chosen at first";
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("backupFolder"))
                        ->text()
                        .endsWith(QStringLiteral("data/brisolet-phonebook/backups")));
        list->setCurrentItem(list->topLevelItem(1));
        dialog.findChild<QPushButton*>(QStringLiteral("openButton"))->click();
    });
    MessageService::QueueAnswer(MessageService::Answer::No); // open it, rather than upload its image
    frame.ExecuteCommand(Cmd::RestoreBackup);
    ASSERT_TRUE(looked);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::RestoreCaption, Ids::RestoreImageText}}));
    EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::YesNoCancel);
    EXPECT_EQ(LastMessage().defaultButton, MessageService::Answer::No);

    ASSERT_EQ(manager.Documents().size(), 2u);
    CUtilityDoc* restored = manager.Documents().back();
    EXPECT_EQ(Entries(*restored), older);
    EXPECT_EQ(restored->GetPathName(), QString()) << "unnamed";
    EXPECT_EQ(restored->GetTitle(), QString::fromUtf8("電話帳2"));
    EXPECT_FALSE(restored->IsModified());
    EXPECT_EQ(frame.ActiveChild()->Document(), restored);

    // Save asks for a name (cancelled here): the backup stays as it was.
    const int asked = FileDialogService::SaveCalls();
    frame.ExecuteCommand(Cmd::FileSave);
    EXPECT_EQ(FileDialogService::SaveCalls(), asked + 1);
    EXPECT_EQ(FileDialogService::LastSuggestedName(), QString::fromUtf8("電話帳2.csv"));
    EXPECT_EQ(ReadFileBytes(first.path), backupBytes);
}

// Without backups the dialog says so; 開く and フォルダを開く have nothing to work on, and 閉じる opens nothing.
TEST_F(RestoreTest, WithoutBackupsNothingOpens) {
    bool looked = false;
    WithDialog([&](CRestoreBackupDialog& dialog) {
        looked = true;
        EXPECT_FALSE(dialog.List()->isVisibleTo(&dialog));
        EXPECT_TRUE(dialog.findChild<QLabel*>(QStringLiteral("noBackups"))->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("openButton"))->isEnabled());
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("folderButton"))->isEnabled());
        dialog.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    });
    frame.ExecuteCommand(Cmd::RestoreBackup);
    EXPECT_TRUE(looked);
    EXPECT_EQ(manager.Documents().size(), 1u);
    EXPECT_TRUE(Messages().empty());
}

// フォルダを開く hands the folder to the desktop; when nothing can show it, a message says so.
TEST_F(RestoreTest, TheFolderButtonShowsTheFolder) {
    ASSERT_TRUE(PhonebookBackups().Keep(ImageOf({Entry(1, "A")}), Kind::Download, kMoment).Ok());
    for (bool opens : {true, false}) {
        MessageService::ClearShown();
        QList<QUrl> asked;
        WithDialog([&](CRestoreBackupDialog& dialog) {
            dialog.SetFolderOpener([&](const QUrl& url) {
                asked << url;
                return opens;
            });
            dialog.findChild<QPushButton*>(QStringLiteral("folderButton"))->click();
            EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        });
        frame.ExecuteCommand(Cmd::RestoreBackup);
        EXPECT_EQ(asked, QList<QUrl>{
                             QUrl::fromLocalFile(QString::fromStdString(dir.file("data/brisolet-phonebook/backups")))});
        if (opens) {
            EXPECT_TRUE(Messages().empty());
        } else {
            EXPECT_EQ(Messages(),
                      (std::vector<std::pair<int, int>>{{Ids::RestoreCaption, Ids::RestoreFolderFailedText}}));
        }
        EXPECT_EQ(manager.Documents().size(), 1u) << "nothing opened";
    }
}

// A backup keeps the terminal's image beside it: はい uploads that image exactly as it is (after the upload's
// confirmation and its own backup), from a new phonebook that shows the backup; キャンセル does nothing.
TEST_F(RestoreTest, ABackupsImageIsUploadedAsItIs) {
    ScaledClock fast(3); // the link's pauses and time-outs; the line keeps its pace
    ScopedClock scopedClock(fast);
    // What the terminal once held: an entry without a reading, sent as it was, and one after it.
    const DeviceImage held = ImageOf({Entry(1, "Aoki"), PhoneEntry{2, "Baba", "", "1", "", "", 1}, Entry(3, "Chiba")});
    ASSERT_TRUE(PhonebookBackups().Keep(held, Kind::BeforeUpload, kMoment).Ok());
    const DeviceImage now = ImageOf({Entry(1, "Endo")});
    TermSimOptions options;
    options.imagePath = dir.file("pdata.bin");
    WriteFileBytes(options.imagePath, std::string(now.begin(), now.end()));
    TermSim sim(options);
    std::string error;
    ASSERT_TRUE(sim.Start(error)) << error;
    manager.SetPortPath(QString::fromStdString(sim.DevicePath()));

    auto choose = [this] {
        WithDialog([](CRestoreBackupDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("openButton"))->click();
        });
    };
    choose();
    MessageService::QueueAnswer(MessageService::Answer::Cancel);
    frame.ExecuteCommand(Cmd::RestoreBackup);
    EXPECT_EQ(manager.Documents().size(), 1u) << "nothing opened";

    choose();
    MessageService::QueueAnswer(MessageService::Answer::Yes);       // upload the image
    MessageService::QueueAnswer(MessageService::Answer::Ok, false); // the upload's confirmation, without a backup
    DialogService::QueueHandler([](QDialog& progress) { RunWhileVisible(progress); }); // until the upload ends
    frame.ExecuteCommand(Cmd::RestoreBackup);
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::UploadDoneCaption, Ids::UploadDoneText));
    ASSERT_EQ(manager.Documents().size(), 2u);
    EXPECT_EQ(Entries(*manager.Documents().back()).size(), 3u) << "the phonebook shows the backup";
    sim.Stop();
    EXPECT_EQ(sim.Image(), std::vector<std::uint8_t>(held.begin(), held.end())) << "byte for byte";
}

} // namespace
