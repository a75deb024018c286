// 元に戻す and やり直し in the main window: their place in the 編集 menu, their texts and enabling, their keys.
#include "support/GuiTest.h"

#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

class UndoMenuTest : public GuiTest {
protected:
    DocumentManager manager;
    std::unique_ptr<CMainFrame> frame;
    CUtilityDoc* document = nullptr;

    void SetUp() override {
        GuiTest::SetUp();
        // The frame works on the test's manager and is given an empty set of app commands.
        frame = std::make_unique<CMainFrame>(manager, CMainFrame::AppCommands{});
        frame->resize(900, 600);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        // The frame is shown, exposed and made active so that key clicks sent to it reach the
        // actions' shortcuts.
        QApplication::setActiveWindow(frame.get());
        document = manager.OnFileNew();
        ASSERT_NE(document, nullptr);
        // Entries are put straight into the store, so the document starts with no step.
        for (int n = 1; n <= 3; ++n) {
            document->Store().AddEntry(PhoneEntry{n, "N", "\xB1", "1", "", "", 1});
        }
        // Refresh the view so its number list shows the three rows added above.
        frame->ActiveView()->OnUpdate();
    }
    void TearDown() override {
        frame->CloseAllDocuments();
        frame.reset();
        // Deleted later by deleteLater, the windows are destroyed here so that none is left for
        // the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QAction* Undo() const { return frame->Action(Cmd::EditUndo); }
    QAction* Redo() const { return frame->Action(Cmd::EditRedo); }
    // An item's text as the menu shows it left of the keys.
    static QString Shown(QAction* action) { return action->text().section(QLatin1Char('\t'), 0, 0); }
    // Deletes the first row with the Delete key of the list, confirmed: the view runs it, not the frame.
    void DeleteFirstRowByKey() {
        PhonebookList* list = frame->ActiveView()->NumberList();
        // Row 0 of the number list is 0001, which the tests then check as gone.
        frame->ActiveView()->SelectRow(list, 0);
        // Answers the confirmation message that the delete shows.
        MessageService::QueueAnswer(MessageService::Answer::Ok);
        QTest::keyClick(list, Qt::Key_Delete);
    }
};

TEST_F(UndoMenuTest, TheEditMenuStartsWithUndoAndRedoDisabledWithoutAName) {
    QMenu* edit = nullptr;
    for (QAction* title : frame->menuBar()->actions()) {
        // The menu is found by its title text in the menu bar.
        if (title->text() == QString::fromUtf8("編集(&E)")) {
            edit = title->menu();
        }
    }
    ASSERT_NE(edit, nullptr);
    QStringList items;
    for (QAction* item : edit->actions()) {
        // Separators are listed as "-" so the expected list can show where they fall.
        items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(items,
              (QStringList{QString::fromUtf8("元に戻す\tCtrl+Z(&U)"), QString::fromUtf8("やり直し\tCtrl+Y(&R)"), "-",
                           QString::fromUtf8("切り取り\tCtrl+X(&T)"), QString::fromUtf8("コピー\tCtrl+C(&C)"),
                           QString::fromUtf8("貼り付け\tCtrl+V(&P)"), "-", QString::fromUtf8("検索(&F)...\tCtrl+F")}));
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_FALSE(Redo()->isEnabled());

    EXPECT_EQ(Undo()->statusTip(), QString::fromUtf8("直前の操作を元に戻します"));
    EXPECT_EQ(Undo()->toolTip(), QString::fromUtf8("元に戻す"));
    EXPECT_EQ(Redo()->statusTip(), QString::fromUtf8("元に戻した操作をやり直します"));
    EXPECT_EQ(Redo()->toolTip(), QString::fromUtf8("やり直し"));
    // Each item has a second shortcut besides the one its text shows.
    EXPECT_EQ(Undo()->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z")),
                                                        QKeySequence(QStringLiteral("Alt+Backspace"))}));
    EXPECT_EQ(Redo()->shortcuts(), (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                                        QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
}

TEST_F(UndoMenuTest, TheItemsNameTheStepAndTheKeysUndoAndRedo) {
    DeleteFirstRowByKey();
    ASSERT_FALSE(document->Store().IsNumberUsed(1));
    // The frame was not asked to update: the document's history told it.
    EXPECT_TRUE(Undo()->isEnabled());
    EXPECT_EQ(Shown(Undo()), QString::fromUtf8("元に戻す: 削除"));
    EXPECT_EQ(Undo()->text(), QString::fromUtf8("元に戻す: 削除\tCtrl+Z(&U)"));
    EXPECT_FALSE(Redo()->isEnabled());
    EXPECT_EQ(Shown(Redo()), QString::fromUtf8("やり直し"));

    // Ctrl+Z undoes the delete: 0001 is back, and the step moves over to redo.
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(document->Store().IsNumberUsed(1));
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_EQ(Shown(Undo()), QString::fromUtf8("元に戻す"));
    EXPECT_TRUE(Redo()->isEnabled());
    EXPECT_EQ(Shown(Redo()), QString::fromUtf8("やり直し: 削除"));

    QTest::keyClick(frame.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(document->Store().IsNumberUsed(1));
    // Alt+Backspace and Ctrl+Shift+Z are the second keys for undo and redo.
    QTest::keyClick(frame.get(), Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_TRUE(document->Store().IsNumberUsed(1));
    QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(document->Store().IsNumberUsed(1));
    EXPECT_EQ(Shown(Undo()), QString::fromUtf8("元に戻す: 削除"));
}

TEST_F(UndoMenuTest, EachCommandGivesTheItemItsName) {
    const std::pair<int, const char*> names[] = {
        {Cmd::DataAdd, "新規追加"},     {Cmd::DataEdit, "編集"},         {Cmd::DataDelete, "削除"},
        {Cmd::DataDeleteAll, "全削除"}, {Cmd::EditCut, "切り取り"},      {Cmd::EditPaste, "貼り付け"},
        {Cmd::CsvImport, "インポート"}, {Cmd::Download, "ダウンロード"},
    };
    for (const auto& [command, name] : names) {
        StoreJournal journal; // a step as the command would leave it; it is only named here, never undone
        // One added entry, so the journal has content and the step takes the command's name.
        journal.added.Append(1, PhoneEntry{});
        document->RecordChange(command, std::move(journal));
        // The item's name follows the command of each new step as it is recorded.
        EXPECT_EQ(Shown(Undo()), QString::fromUtf8("元に戻す: ") + QString::fromUtf8(name)) << command;
    }
}

TEST_F(UndoMenuTest, EachPhonebookHasItsOwnSteps) {
    DeleteFirstRowByKey();
    CUtilityDoc* second = manager.OnFileNew();
    ASSERT_NE(second, nullptr);
    // The new document's view becomes the active one, which the undo and redo items follow.
    ASSERT_EQ(frame->ActiveView()->GetDocument(), second);
    EXPECT_FALSE(Undo()->isEnabled());
    EXPECT_EQ(Shown(Undo()), QString::fromUtf8("元に戻す"));
    // Undo works only on the active document, so the first document's delete stays.
    frame->ExecuteCommand(Cmd::EditUndo); // nothing to undo in the second
    EXPECT_FALSE(document->Store().IsNumberUsed(1));

    // The first child frame holds the first document.
    frame->MdiArea()->setActiveSubWindow(frame->ChildFrames().front());
    ASSERT_EQ(frame->ActiveView()->GetDocument(), document);
    EXPECT_TRUE(Undo()->isEnabled());
    frame->ExecuteCommand(Cmd::EditUndo);
    EXPECT_TRUE(document->Store().IsNumberUsed(1));
    // Undoing its only step puts the first document back in the state it started in.
    EXPECT_FALSE(document->IsModified());
}

} // namespace
