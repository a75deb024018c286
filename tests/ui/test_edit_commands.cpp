/*
 * Runs the phonebook view's data commands (add, edit, delete and delete all) through
 * CUtilityView::OnCommand or key presses on a list. The entry dialog and the message boxes are
 * answered by handlers and answers queued beforehand, so nothing waits for a user.
 * EditCommandsTest gets the document, the view and the Messages and LastMessage helpers from its
 * bases. Its Add writes entries straight into the store, so tests call view->OnUpdate where the
 * lists must show them. Queue must come before the command whose dialog it works, because each
 * queued handler serves the next dialog shown.
 */
#include "Typing.h"
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"

#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CInputDataDialog.h"
#include "ui/CUtilityView.h"
#include "ui/EntryField.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace {

using Answer = MessageService::Answer;
using Icon = MessageService::Icon;
using Strings = std::vector<std::string>;

// Which of the entry dialog's three buttons a queued handler clicks after it has filled the
// fields.
enum class Press { Ok, Add, Cancel };

// What the entry dialog showed when it opened.
struct Seen {
    // The window title tells the two modes apart: データの追加 for an add and データの編集 for an edit.
    QString caption;
    // The seven field texts in field-index order, read before the handler types anything.
    QStringList texts;
    // True in add mode; an edit opens with the 追加 button hidden.
    bool addVisible = false;
};

// Fixture whose helpers reach the store of the base's document and drive the base's view.
class EditCommandsTest : public GuiTest, public ShownPhonebook {
protected:
    CDbPhoneCtrl& Store() { return document->Store(); }
    // Bypasses the view. The entry gets the name "N<number>", the reading converted to Shift JIS
    // and group 1, and the store's return of 0 is asserted as success.
    void Add(int number, const char* readingUtf8, const std::string& phone = "1") {
        ASSERT_EQ(
            Store().AddEntry(PhoneEntry{number, "N" + std::to_string(number), ShiftJis(readingUtf8), phone, "", "", 1}),
            0);
    }
    // Sends the command id straight to the view's command handler. Any dialog or question it
    // raises is answered by what was queued before the call.
    void Run(int command) { view->OnCommand(command); }

    // Queues what the user does in the next entry dialog: the texts typed over the seven fields (UTF-8; a
    // null leaves the field as it opened), then the button pressed.
    void Queue(std::vector<const char*> texts, Press press, Seen* seen = nullptr) {
        // texts and press are copied into the lambda, but seen is a raw pointer, so the Seen must
        // outlive the command that shows the dialog.
        DialogService::QueueHandler([texts, press, seen](QDialog& d) {
            // The downcast depends on the dialog that the data commands open being a
            // CInputDataDialog.
            auto& dialog = static_cast<CInputDataDialog&>(d);
            if (seen) {
                seen->caption = dialog.windowTitle();
                seen->texts.clear();
                // Recorded before any typing, so seen holds the opening state; for example, an add
                // in an empty store opens on 0001 with group 1.
                for (int f = 0; f < FieldIndex::Count; ++f) {
                    seen->texts << dialog.Field(f)->text();
                }
                seen->addVisible = dialog.AddButton()->isVisible();
            }
            // texts may be shorter than the seven fields, and an empty vector, as used with
            // Cancel, touches none of them.
            for (std::size_t f = 0; f < texts.size(); ++f) {
                // A null entry leaves that field with the text it opened with.
                if (texts[f]) {
                    dialog.Field(static_cast<int>(f))->setText(QString::fromUtf8(texts[f]));
                }
            }
            (press == Press::Ok    ? dialog.OkButton()
             : press == Press::Add ? dialog.AddButton()
                                   : dialog.CancelButton())
                ->click();
        });
    }

    // Reads the texts of one column from every model row, top to bottom. Column 0 holds the
    // four-digit memory number and column 3 the first phone.
    static Strings Column(PhonebookList* list, int column) {
        Strings texts;
        for (int r = 0; r < list->Model()->rowCount(); ++r) {
            texts.push_back(list->Model()->Row(r)[static_cast<std::size_t>(column)]);
        }
        return texts;
    }
    // The memory-number texts of the selected rows of the visible list.
    Strings Selected() const { return view->SelectedNumberTexts(); }
    // The return of GetEntry is ignored; callers compare the result with an expected PhoneEntry.
    PhoneEntry Get(int number) {
        PhoneEntry entry;
        Store().GetEntry(number, entry);
        return entry;
    }
};

// Add proposes the lowest free number, not one past the highest: 0001 in an empty store, and 0003
// once 1, 2 and 4 are taken.
TEST_F(EditCommandsTest, AddOffersTheFirstFreeNumberWithGroupOne) {
    Seen seen;
    Queue({}, Press::Cancel, &seen);
    Run(Cmd::DataAdd);
    EXPECT_EQ(seen.caption, QString::fromUtf8("データの追加"));
    EXPECT_EQ(seen.texts, (QStringList{"0001", "", "", "", "", "", "1"}));
    EXPECT_TRUE(seen.addVisible);
    EXPECT_FALSE(document->IsModified()) << "a cancelled add changes nothing";

    // Numbers 1, 2 and 4 leave a gap at 3.
    Add(1, "ｱ");
    Add(2, "ｲ");
    Add(4, "ｳ");
    Queue({}, Press::Cancel, &seen);
    Run(Cmd::DataAdd);
    EXPECT_EQ(seen.texts.value(0), QStringLiteral("0003"));
    // The cancelled add stored nothing: only the three entries put in directly remain.
    EXPECT_EQ(Store().UsedNumbers().count(), 3u);
    EXPECT_FALSE(document->IsModified());
}

// Pressing 追加 stores the entry and opens a fresh dialog for the next one, and OK ends the loop.
// Both entries are checked in the store and in the list.
TEST_F(EditCommandsTest, AddGoesOnWhileTheUserPressesAdd) {
    Seen first;
    Seen second;
    // The nulls in the first and last fields keep the offered 0001 and group 1, and the typed
    // 03p1234 is stored as 03P1234.
    Queue({nullptr, "山田", "ﾔﾏﾀﾞ", "03p1234", "", "", nullptr}, Press::Add, &first);
    // Group 3 and only the third phone are filled; the second pass again opens on the next free
    // number, 0002.
    Queue({nullptr, "佐藤", "ｻﾄｳ", "", "", "0312", "3"}, Press::Ok, &second);
    Run(Cmd::DataAdd);
    // One dialog for each pass of the add loop.
    EXPECT_EQ(DialogService::ShownDialogs().size(), 2u);
    EXPECT_EQ(first.texts.value(0), QStringLiteral("0001"));
    EXPECT_EQ(second.texts, (QStringList{"0002", "", "", "", "", "", "1"})) << "each pass starts afresh";
    EXPECT_EQ(Get(1), (PhoneEntry{1, ShiftJis("山田"), ShiftJis("ﾔﾏﾀﾞ"), "03P1234", "", "", 1}));
    EXPECT_EQ(Get(2), (PhoneEntry{2, ShiftJis("佐藤"), ShiftJis("ｻﾄｳ"), "", "", "0312", 3}));
    EXPECT_EQ(Column(view->NumberList(), 3), (Strings{"03P1234", ""})) << "the row shows the upper-cased phone";
    // After the loop, the row of the entry added last is selected.
    EXPECT_EQ(Selected(), Strings{"0002"});
    EXPECT_TRUE(document->IsModified());
}

// With 999 numbers used, the add that takes 1000 succeeds and then the loop stops with a warning
// instead of opening another dialog. A later add gives the warning without any dialog.
TEST_F(EditCommandsTest, AddStopsAtAThousandEntries) {
    // Fills 1 to 999 so that 1000 is the only free number.
    for (int n = 1; n <= 999; ++n) {
        Add(n, "ｱ");
    }
    view->OnUpdate();
    // Press::Add would ask for one more pass, but the limit warning ends the loop instead.
    Queue({nullptr, "Last", "ﾗｽﾄ", "1", "", "", nullptr}, Press::Add);
    Run(Cmd::DataAdd);
    EXPECT_TRUE(Store().IsNumberUsed(1000));
    EXPECT_EQ(DialogService::ShownDialogs().size(), 1u);
    // Messages lists the caption id and text id of each message shown.
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::AddLimitCaption, Ids::AddLimitText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    EXPECT_EQ(Selected(), Strings{"1000"});

    // Clears the recorded messages so the next check sees only what the second add shows.
    MessageService::ClearShown();
    Run(Cmd::DataAdd);
    EXPECT_EQ(DialogService::ShownDialogs().size(), 1u) << "no dialog once every number is used";
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::AddLimitCaption, Ids::AddLimitText}}));
}

// In kana order, the add switches to the tab of the new reading's kana row. In number order, the
// tab bar still moves to that row.
TEST_F(EditCommandsTest, AddSelectsTheTabOfTheNewReading) {
    Add(1, "ｱ");
    // Entry 1 reads ｱ, so the kana list opens on tab 0, the あ row.
    view->OnCommand(Cmd::KanaOrder);
    ASSERT_EQ(view->CurrentListIndex(), 0);
    // ｶﾄｳ belongs to the か row, tab index 1, which becomes current and holds only the new entry.
    Queue({nullptr, "加藤", "ｶﾄｳ", "1", "", "", nullptr}, Press::Ok);
    Run(Cmd::DataAdd);
    EXPECT_EQ(view->CurrentListIndex(), 1) << "か";
    EXPECT_EQ(Column(view->KanaList(), 0), Strings{"0002"});
    EXPECT_EQ(Selected(), Strings{"0002"});

    view->OnCommand(Cmd::NumberOrder);
    Queue({nullptr, "佐藤", "ｻﾄｳ", "1", "", "", nullptr}, Press::Ok);
    Run(Cmd::DataAdd);
    // The number list shows every entry whatever its reading.
    EXPECT_EQ(Column(view->NumberList(), 0), (Strings{"0001", "0002", "0003"}));
    EXPECT_EQ(Selected(), Strings{"0003"});
    EXPECT_EQ(view->TabBar()->currentIndex(), 2) << "the hidden tabs now show さ";
}

// An edit that changes the memory number moves the entry from 12 to 20. Fields that were not typed
// over keep their old values, and the list re-sorts with the moved row selected.
TEST_F(EditCommandsTest, EditReplacesTheEntryAndSelectsItsRow) {
    Add(12, "ｶﾄｳ", "0312");
    Add(13, "ｷﾀ");
    view->OnUpdate();
    // Row 0 of the number list is entry 12, which the edit command opens.
    view->SelectRow(view->NumberList(), 0);
    Seen seen;
    // Sets number 20, the phone 03p9 (stored as 03P9) and group 2; the name and reading stay as
    // they were.
    Queue({"0020", nullptr, nullptr, "03p9", nullptr, nullptr, "2"}, Press::Ok, &seen);
    Run(Cmd::DataEdit);
    EXPECT_EQ(seen.caption, QString::fromUtf8("データの編集"));
    EXPECT_EQ(seen.texts, (QStringList{"0012", "N12", QString::fromUtf8("ｶﾄｳ"), "0312", "", "", "1"}));
    EXPECT_FALSE(seen.addVisible);
    EXPECT_FALSE(Store().IsNumberUsed(12));
    EXPECT_EQ(Get(20), (PhoneEntry{20, "N12", ShiftJis("ｶﾄｳ"), "03P9", "", "", 2}));
    // The list re-sorts: 0013 now comes before 0020.
    EXPECT_EQ(Column(view->NumberList(), 0), (Strings{"0013", "0020"}));
    EXPECT_EQ(Column(view->NumberList(), 3), (Strings{"1", "03P9"}));
    EXPECT_EQ(Selected(), Strings{"0020"});
    EXPECT_TRUE(document->IsModified());
}

// Changing only the reading keeps the entry in the あ tab but re-sorts it. ｱﾏ sorts after ｱｶ and
// ｱｻ, so entry 1 moves from the top to the bottom.
TEST_F(EditCommandsTest, EditKeepingTheNumberInTheSameTabSortsTheRowIn) {
    Add(1, "ｱｲ");
    Add(2, "ｱｶ");
    Add(3, "ｱｻ");
    view->OnCommand(Cmd::KanaOrder);
    view->SelectRow(view->KanaList(), 0); // entry 1, ｱｲ
    // Only the reading changes, and the memory number stays 1, which the store already holds for
    // this same entry.
    Queue({nullptr, nullptr, "ｱﾏ", nullptr, nullptr, nullptr, nullptr}, Press::Ok);
    Run(Cmd::DataEdit);
    EXPECT_TRUE(MessageService::ShownMessages().empty()) << "its own number passes";
    EXPECT_EQ(Column(view->KanaList(), 0), (Strings{"0002", "0003", "0001"}));
    EXPECT_EQ(Selected(), Strings{"0001"});
    EXPECT_EQ(Get(1).reading, ShiftJis("ｱﾏ"));
    // An edit replaces the entry rather than adding one, so there are still three numbers.
    EXPECT_EQ(Store().UsedNumbers().count(), 3u);

    // A reading of another row moves the entry there.
    view->SelectRow(view->KanaList(), 0);
    // Row 0 is now entry 2. ﾜﾀﾞ puts it in the わ row, tab 9, and the view follows it there with
    // the entry selected.
    Queue({nullptr, nullptr, "ﾜﾀﾞ", nullptr, nullptr, nullptr, nullptr}, Press::Ok);
    Run(Cmd::DataEdit);
    EXPECT_EQ(view->CurrentListIndex(), 9) << "わ";
    EXPECT_EQ(Column(view->KanaList(), 0), Strings{"0002"});
    EXPECT_EQ(Selected(), Strings{"0002"});
}

// OK on the entry as it was, or typed again the same (the number without its zeros): nothing changed, so the
// phonebook is not modified and there is no step to undo.
TEST_F(EditCommandsTest, AnEditThatChangesNothingIsNoChange) {
    // The phone is stored upper-case, so a retyped 03p12 has to compare equal to it.
    Add(12, "ｶﾄｳ", "03P12");
    Add(13, "ｷﾀ");
    view->OnUpdate();
    // In the first pass nothing is typed. In the second every field is retyped, with 12 for 0012
    // and a lower-case p, and both passes must count as no change.
    for (std::vector<const char*> typed :
         {std::vector<const char*>{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
          std::vector<const char*>{"12", "N12", "ｶﾄｳ", "03p12", "", "", "1"}}) {
        // Row 0 is entry 12 in both passes.
        view->SelectRow(view->NumberList(), 0);
        Queue(typed, Press::Ok);
        Run(Cmd::DataEdit);
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(document->History().UndoStep(), nullptr);
        EXPECT_EQ(Column(view->NumberList(), 0), (Strings{"0012", "0013"}));
        EXPECT_EQ(Selected(), Strings{"0012"});
    }
}

// Cancel in the edit dialog and in the questions of delete and delete all leaves the list, the
// store and the modified flag as they were.
TEST_F(EditCommandsTest, CancelledCommandsChangeNothing) {
    Add(1, "ｱ");
    Add(2, "ｲ");
    view->OnUpdate();
    view->SelectRow(view->NumberList(), 0);
    // The typed 0009 and x are thrown away with Cancel and never reach the store.
    Queue({"0009", "x", nullptr, nullptr, nullptr, nullptr, nullptr}, Press::Cancel);
    Run(Cmd::DataEdit);
    // Answers the delete question with Cancel.
    MessageService::QueueAnswer(Answer::Cancel);
    Run(Cmd::DataDelete);
    MessageService::QueueAnswer(Answer::Cancel);
    Run(Cmd::DataDeleteAll);
    EXPECT_EQ(Column(view->NumberList(), 0), (Strings{"0001", "0002"}));
    EXPECT_EQ(Get(1).name, "N1");
    EXPECT_EQ(Store().UsedNumbers().count(), 2u);
    EXPECT_FALSE(document->IsModified());
}

// While alive, SQLite's allocations fail: the next store operation meets an engine error.
class NoMemoryForTheEngine {
public:
    // Sets SQLite's hard heap limit to the memory already in use, so any further allocation by the
    // engine fails. The call returns the previous limit, which is kept here.
    NoMemoryForTheEngine() : previous_(sqlite3_hard_heap_limit64(sqlite3_memory_used())) {}
    // Puts back the limit that was in force before construction.
    ~NoMemoryForTheEngine() { sqlite3_hard_heap_limit64(previous_); }
    // Not copyable, so exactly one object restores the saved limit.
    NoMemoryForTheEngine(const NoMemoryForTheEngine&) = delete;
    NoMemoryForTheEngine& operator=(const NoMemoryForTheEngine&) = delete;

private:
    sqlite3_int64 previous_;
};

// An edit whose store operation fails is reported as a failed command. The old entry, the list and
// the modified flag stay as they were, and the same edit succeeds once memory is available again.
TEST_F(EditCommandsTest, AnEditTheStoreCannotCompleteKeepsTheOldEntry) {
    Add(5, "ｱ");
    view->OnUpdate();
    view->SelectRow(view->NumberList(), 0);
    // Engaged inside the handler just before OK, so the limit covers what OK sets off and nothing
    // done earlier.
    std::optional<NoMemoryForTheEngine> failing;
    // failing is captured by reference; it is a local of the test, so it outlives the command.
    DialogService::QueueHandler([&failing](QDialog& d) {
        auto& dialog = static_cast<CInputDataDialog&>(d);
        dialog.Field(FieldIndex::MemoryNumber)->setText(QStringLiteral("6"));
        dialog.Field(FieldIndex::Name)->setText(QStringLiteral("new"));
        failing.emplace();
        dialog.OkButton()->click();
    });
    // As the list's Enter key issues it: a failing command ends with a report.
    QTest::keyClick(view->NumberList(), Qt::Key_Return);
    // Lifts the limit before the checks below, which read the store.
    failing.reset();
    // The failure shows as the general command-failed message under the application title.
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::FrameworkAppTitle, Ids::CommandFailed}}));
    EXPECT_EQ(Get(5).name, "N5");
    EXPECT_FALSE(Store().IsNumberUsed(6));
    EXPECT_EQ(Column(view->NumberList(), 0), Strings{"0005"});
    EXPECT_FALSE(document->IsModified());

    // The store carries on.
    view->SelectRow(view->NumberList(), 0);
    // The same edit, now without the limit: entry 5 becomes 6 named new.
    Queue({"6", "new", nullptr, nullptr, nullptr, nullptr, nullptr}, Press::Ok);
    QTest::keyClick(view->NumberList(), Qt::Key_Return);
    EXPECT_EQ(Get(6).name, "new");
    EXPECT_EQ(Column(view->NumberList(), 0), Strings{"0006"});
    EXPECT_TRUE(document->IsModified());
}

// The delete asks once, with Cancel as the default answer. It then selects the row after the last
// deleted one, or the new last row when the deletion reached the end, or nothing when no rows are
// left.
TEST_F(EditCommandsTest, DeleteAsksThenSelectsTheRowAfterTheLastDeleted) {
    struct Case {
        std::vector<int> rows; // selected before the delete
        Strings left;
        Strings selected;
    };
    // Rows index 0001 to 0005. For example, {0, 2, 4} removes 0001, 0003 and 0005, and because the
    // end was reached, 0004, the new last row, is selected.
    const Case cases[] = {
        {{1, 2}, {"0001", "0004", "0005"}, {"0004"}},
        {{3, 4}, {"0001", "0002", "0003"}, {"0003"}},
        {{0, 1, 2, 3, 4}, {}, {}},
        {{0, 2, 4}, {"0002", "0004"}, {"0004"}},
    };
    for (const Case& c : cases) {
        // Each case starts again from the same five entries.
        Store().DeleteAllEntries();
        for (int n = 1; n <= 5; ++n) {
            Add(n, "ｱ");
        }
        view->OnUpdate();
        // Cleared so that each case checks the modification of its own delete.
        document->SetModifiedFlag(false);
        MessageService::ClearShown();
        PhonebookList* list = view->NumberList();
        for (int row : c.rows) {
            // Select adds to the current selection, so several rows are chosen without modifier
            // keys.
            list->selectionModel()->select(list->Model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        MessageService::QueueAnswer(Answer::Ok);
        // Pressing Delete on the list issues the delete command.
        QTest::keyClick(list, Qt::Key_Delete);
        ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::DeleteCaption, Ids::DeleteText}}));
        EXPECT_EQ(LastMessage().icon, Icon::Question);
        EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::OkCancel);
        // Cancel is the default answer, so pressing Enter on the question would keep the entries.
        EXPECT_EQ(LastMessage().defaultButton, Answer::Cancel);
        EXPECT_EQ(Column(list, 0), c.left);
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(Store().UsedNumbers().count(), c.left.size());
        EXPECT_TRUE(document->IsModified());
    }
}

// Delete all removes the entries in every kana tab, not only in the current one, and empties the
// number list as well.
TEST_F(EditCommandsTest, DeleteAllEmptiesEveryTab) {
    Add(1, "ｱ");
    Add(2, "ｻｲ");
    Add(3, "ｿﾗ");
    Add(4, "ﾜ");
    Add(5, "");
    view->OnCommand(Cmd::KanaOrder);
    // Tab 2, the さ row, shows ｻｲ and ｿﾗ, while the other entries sit in other tabs and must go
    // too.
    view->TabBar()->setCurrentIndex(2); // さ
    ASSERT_EQ(Column(view->KanaList(), 0), (Strings{"0002", "0003"}));
    MessageService::QueueAnswer(Answer::Ok);
    Run(Cmd::DataDeleteAll);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::DeleteAllCaption, Ids::DeleteAllText}}));
    EXPECT_EQ(LastMessage().defaultButton, Answer::Cancel);
    EXPECT_EQ(Store().UsedNumbers().count(), 0u);
    // Visits every tab from 0 up to ListIndex::RowCount.
    for (int tab = 0; tab < ListIndex::RowCount; ++tab) {
        view->TabBar()->setCurrentIndex(tab);
        EXPECT_TRUE(Column(view->KanaList(), 0).empty()) << tab;
    }
    view->OnCommand(Cmd::NumberOrder);
    EXPECT_TRUE(Column(view->NumberList(), 0).empty());
    EXPECT_TRUE(document->IsModified());
}

// When the document's store has no database, add and delete all end in the command-failed message,
// with no dialog opened and the document left unmodified.
TEST_F(EditCommandsTest, AStoreWithoutADatabaseSaysSo) {
    // The view is destroyed before the document it was built on.
    view.reset();
    document.reset();
    // Five stores are alive while the new document is made, and the assertion below confirms that
    // its store then has no database.
    std::vector<std::unique_ptr<CDbPhoneCtrl>> others;
    for (int i = 0; i < 5; ++i) {
        others.push_back(std::make_unique<CDbPhoneCtrl>());
    }
    document = std::make_unique<CUtilityDoc>();
    ASSERT_FALSE(Store().HasDatabase());
    view = std::make_unique<CUtilityView>(document.get());
    for (int command : {Cmd::DataAdd, Cmd::DataDeleteAll}) {
        MessageService::ClearShown();
        MessageService::QueueAnswer(Answer::Ok); // the confirmation of Delete all
        Run(command);
        EXPECT_EQ(Messages().back(), std::make_pair(Ids::FrameworkAppTitle, Ids::CommandFailed)) << command;
    }
    EXPECT_TRUE(DialogService::ShownDialogs().empty());
    EXPECT_FALSE(document->IsModified());
    // Reset here, view first, while the five other stores are still alive.
    view.reset();
    document.reset();
}

} // namespace
