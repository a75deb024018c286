// Undo and redo of each command that changes a phonebook, driven as the user drives the commands: the view's
// commands with their dialogs and messages answered through the test seams, then 元に戻す and やり直し.
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"
#include "support/StoreState.h"
#include "support/TempDir.h"

#include "data/store/CDbPhoneCtrl.h"
#include "data/store/DeviceImage.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "res/ResourceIds.h"
#include "ui/CInputDataDialog.h"
#include "ui/CUtilityView.h"
#include "ui/EntryField.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/SortHeader.h"

#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>

namespace {

using Answer = MessageService::Answer;
using Strings = std::vector<std::string>;

constexpr int kA = 0;
constexpr int kKa = 1;
constexpr int kSa = 2;

// One phonebook with its view, shown, holding six entries over three kana rows that no command made.
struct Book : ShownPhonebook {
    // OnUpdate makes the lists show the six rows that AddSix put straight into the store, so no
    // command made them: the history starts with no step and the document starts unmodified.
    Book() : ShownPhonebook(AddSix) { view->OnUpdate(); }
    static void AddSix(CDbPhoneCtrl& store) {
        // Readings by number: 0001 ｱｲｶﾜ and 0006 ｱｵｷ fall under ア, 0002 ｶﾄｳ and 0004 ｶﾜﾉ under カ,
        // 0003 ｻﾄｳ under サ, and 0005 ﾀﾅｶ under none of the three tabs the tests use.
        const char* readings[] = {"ｱｲｶﾜ", "ｶﾄｳ", "ｻﾄｳ", "ｶﾜﾉ", "ﾀﾅｶ", "ｱｵｷ"};
        for (int n = 1; n <= 6; ++n) {
            // Group is 1 + n % 3, so 0001 and 0004 get group 2, 0002 and 0005 get group 3, and
            // 0003 and 0006 get group 1; every AddEntry is expected to return 0.
            EXPECT_EQ(store.AddEntry(PhoneEntry{n, "N" + std::to_string(n), ShiftJis(readings[n - 1]),
                                                "03" + std::to_string(n), "", "", 1 + n % 3}),
                      0);
        }
    }
    CDbPhoneCtrl& Store() { return document->Store(); }
    StoreState State() { return StoreState::Of(Store()); }
    // The command id is streamed into the failure message, so a command the view did not handle is
    // named.
    void Run(int command) { EXPECT_TRUE(view->OnCommand(command)) << command; }
    bool Undo() { return document->Undo(view.get()); }
    bool Redo() { return document->Redo(view.get()); }
    Strings Selected() const { return view->SelectedNumberTexts(); }
    // Matches column 0 of each row of the visible list against the numbers; clearing first leaves
    // only these rows selected, and a number the list does not show is skipped.
    void Select(Strings numbers) {
        PhonebookList* list = view->VisibleList();
        list->clearSelection();
        for (int row = 0; row < list->Model()->rowCount(); ++row) {
            if (std::find(numbers.begin(), numbers.end(), list->Model()->Row(row)[0]) != numbers.end()) {
                list->selectionModel()->select(list->Model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }
    // 0 stands for no step to undo, which is what the tests compare against once the history is
    // undone to its start.
    int UndoCommand() const {
        const UndoStack::Step* step = document->History().UndoStep();
        return step ? step->commandId : 0;
    }
    // Deletes the rows with these numbers as the user does: selected, 削除, OK.
    void Delete(Strings numbers) {
        Select(std::move(numbers));
        MessageService::QueueAnswer(Answer::Ok);
        Run(Cmd::DataDelete);
    }
};

// The next entry dialog gets these texts over its seven fields (null leaves one as it opened), then OK.
void TypeInTheNextEntryDialog(std::vector<const char*> texts, bool addAnother = false) {
    // The handler runs on the next dialog shown, not this one; field 0 takes the number, so null
    // there keeps the number the dialog offers, and the add button lets the command open another
    // dialog for the next queued handler.
    DialogService::QueueHandler([texts, addAnother](QDialog& d) {
        auto& dialog = static_cast<CInputDataDialog&>(d);
        for (std::size_t f = 0; f < texts.size(); ++f) {
            if (texts[f]) {
                dialog.Field(static_cast<int>(f))->setText(QString::fromUtf8(texts[f]));
            }
        }
        (addAnother ? dialog.AddButton() : dialog.OkButton())->click();
    });
}

// image{} starts zero-filled; each pair fills one record at k * kImageRecordSize, sets its first
// byte to 1, and copies the reading as Shift JIS and the name in without terminators, so the zeros
// that follow end them.
DeviceImage ImageOf(const std::vector<std::pair<const char*, const char*>>& nameAndReading) {
    DeviceImage image{};
    for (std::size_t k = 0; k < nameAndReading.size(); ++k) {
        std::uint8_t* record = image.data() + k * kImageRecordSize;
        record[0] = 1;
        const std::string reading = ShiftJis(nameAndReading[k].second);
        std::memcpy(record + 4, reading.data(), reading.size());
        std::memcpy(record + 21, nameAndReading[k].first, std::strlen(nameAndReading[k].first));
    }
    return image;
}

class UndoTest : public GuiTest {
protected:
    // Gives each test its own directory for the CSV files it writes and saves.
    TempDir dir;
};

struct CommandCase {
    const char* name;
    int commandId; // the step's name
    // Makes the change in the given book; the directory is used only by the import case.
    std::function<void(Book&, const TempDir&)> run;
    Strings selectedAfterUndo; // in the number list
    Strings selectedAfterRedo;
};

// Each case runs on a fresh Book and checks that its change is a single step named by its command,
// then undoes and redoes it twice to show both can be repeated.
TEST_F(UndoTest, EachCommandIsOneStepThatUndoTakesBackAndRedoDoesAgain) {
    const CommandCase cases[] = {
        {"add",
         Cmd::DataAdd,
         [](Book& b, const TempDir&) {
             // Number left as offered: the six numbers taken give 0007, the number selected after
             // redo.
             TypeInTheNextEntryDialog({nullptr, "New", "ｼﾝｷ", "0311"});
             b.Run(Cmd::DataAdd);
         },
         {},
         {"0007"}},
        {"edit to another number",
         Cmd::DataEdit,
         [](Book& b, const TempDir&) {
             b.Select({"0002"});
             // Renumbers 0002 as 0020 and changes two more fields, so undo must bring back the old
             // number as well as the old texts.
             TypeInTheNextEntryDialog({"0020", nullptr, nullptr, "099", nullptr, nullptr, "9"});
             b.Run(Cmd::DataEdit);
         },
         {"0002"},
         {"0020"}},
        {"delete",
         Cmd::DataDelete,
         [](Book& b, const TempDir&) {
             b.Delete({"0002", "0004"});
         },
         {"0002", "0004"},
         {}},
        {"delete all",
         Cmd::DataDeleteAll,
         [](Book& b, const TempDir&) {
             MessageService::QueueAnswer(Answer::Ok);
             b.Run(Cmd::DataDeleteAll);
         },
         {"0001", "0002", "0003", "0004", "0005", "0006"},
         {}},
        {"cut",
         Cmd::EditCut,
         [](Book& b, const TempDir&) {
             b.Select({"0003", "0005"});
             b.Run(Cmd::EditCut);
         },
         {"0003", "0005"},
         {}},
        {"paste of rows copied from the same phonebook",
         Cmd::EditPaste,
         [](Book& b, const TempDir&) {
             b.Select({"0001", "0002"});
             b.Run(Cmd::EditCopy);
             b.Run(Cmd::EditPaste); // the numbers are taken: 0007 and 0008
         },
         {},
         {"0007", "0008"}},
        {"import overwriting one entry and adding another",
         Cmd::CsvImport,
         [](Book& b, const TempDir& files) {
             // Two rows: 0003 already exists and clashes, 0010 is new and is simply added.
             WriteFileBytes(files.file("in.csv"), ShiftJis("0003,上書き,ｳﾜｶﾞｷ,0399,,,2\r\n0010,新規,ｼﾝｷ,0310,,,1\r\n"));
             FileDialogService::QueuePath(QString::fromStdString(files.file("in.csv")));
             // Answers the message the import shows before it reads the file.
             MessageService::QueueAnswer(Answer::Ok);
             // Return goes to the focused widget, or to the dialog if none has focus, and takes
             // the dialog's default button.
             DialogService::QueueHandler([](QDialog& clash) { // overwrite is the default
                 QTest::keyClick(clash.focusWidget() ? clash.focusWidget() : &clash, Qt::Key_Return);
             });
             // Runs through the document rather than the view, so the view's command path is not
             // needed for the import.
             b.document->OnCommand(Cmd::CsvImport, b.view.get());
             // Only the row for 0003 clashes, so exactly one dialog is expected.
             EXPECT_EQ(DialogService::ShownDialogs().size(), 1u);
         },
         {"0003"},
         {"0003", "0010"}},
        {"download",
         Cmd::Download,
         [](Book& b, const TempDir&) {
             // What the end of a successful download does with the received image.
             StoreChange change(*b.document, Cmd::Download);
             // The two records become the whole phonebook, so after redo only 0001 and 0002 are
             // selected.
             LoadDeviceImage(ImageOf({{"Dl1", "ﾀﾞｳﾝ"}, {"Dl2", "ﾛｰﾄﾞ"}}), b.Store());
             b.view->OnUpdate();
             // Commit ends the change, and the command's single step covers the load and the view
             // update.
             change.Commit();
         },
         {"0001", "0002", "0003", "0004", "0005", "0006"},
         {"0001", "0002"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again for each case because all cases share one test run.
        SetUp(); // no answers, dialogs or clipboard left from the case before
        Book book;
        // Taken before the command so undo can be compared with it.
        const StoreState before = book.State();
        ASSERT_FALSE(book.document->IsModified());

        c.run(book, dir);
        const StoreState after = book.State();
        ASSERT_NE(after, before) << "the command changed the phonebook";
        EXPECT_TRUE(book.document->IsModified());
        EXPECT_EQ(book.document->History().StepCount(), 1u) << "one command is one step";
        EXPECT_EQ(book.UndoCommand(), c.commandId);
        // Selections are expected as they show in the number list, so the view must show that list
        // before Selected is read.
        book.view->SwitchToNumberOrder();

        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(book.Undo());
            EXPECT_EQ(book.State(), before) << "undo, round " << round;
            EXPECT_FALSE(book.document->IsModified()) << "back to the state of the new phonebook";
            EXPECT_EQ(book.Selected(), c.selectedAfterUndo);
            // After undo there is no earlier step, so UndoCommand gives 0.
            EXPECT_EQ(book.UndoCommand(), 0);

            ASSERT_TRUE(book.Redo());
            EXPECT_EQ(book.State(), after) << "redo, round " << round;
            EXPECT_TRUE(book.document->IsModified());
            EXPECT_EQ(book.Selected(), c.selectedAfterRedo);
            EXPECT_EQ(book.UndoCommand(), c.commandId);
        }
    }
}

TEST_F(UndoTest, EachPassOfAddIsAStepOfItsOwn) {
    Book book;
    // The first dialog is confirmed with the add button, so the same command opens a second dialog
    // for the second handler: A takes 0007 and B takes 0008.
    TypeInTheNextEntryDialog({nullptr, "A", "ｴｰ", "01"}, true);
    TypeInTheNextEntryDialog({nullptr, "B", "ﾋﾞｰ", "02"});
    book.Run(Cmd::DataAdd);
    ASSERT_TRUE(book.Store().IsNumberUsed(8));
    EXPECT_EQ(book.document->History().StepCount(), 2u);
    // Undo takes back only B; A's pass stays as its own step, so the document is still modified.
    book.Undo();
    EXPECT_TRUE(book.Store().IsNumberUsed(7));
    EXPECT_FALSE(book.Store().IsNumberUsed(8));
    EXPECT_TRUE(book.document->IsModified());
    book.Undo();
    EXPECT_FALSE(book.Store().IsNumberUsed(7));
    EXPECT_FALSE(book.document->IsModified());
}

TEST_F(UndoTest, CommandsThatChangeNothingLeaveNoStep) {
    Book book;
    TypeInTheNextEntryDialog({nullptr, "X", "ｴｯｸｽ", "01"});
    book.Run(Cmd::DataAdd);
    // Rejecting the dialog cancels the second add.
    DialogService::QueueHandler([](QDialog& d) { d.reject(); });
    book.Run(Cmd::DataAdd); // cancelled
    book.Select({"0001"});
    MessageService::QueueAnswer(Answer::Cancel);
    book.Run(Cmd::DataDelete); // not confirmed
    // Text that is not phonebook rows, which the paste refuses.
    OfferClipboardText(QStringLiteral("not a phonebook"));
    book.Run(Cmd::EditPaste); // refused
    EXPECT_EQ(book.document->History().StepCount(), 1u) << "only the first add";
    EXPECT_EQ(book.UndoCommand(), Cmd::DataAdd);
}

TEST_F(UndoTest, UndoKeepsTheDisplayModeTabAndSortAndSelectsWhatItShows) {
    Book book;
    book.view->SwitchToKanaOrder();
    book.view->TabBar()->setCurrentIndex(kKa);
    // Sorts the か tab by group; the test later checks that undo keeps this sort.
    emit book.view->KanaList()->Header()->sectionClicked(SortColumn::Group); // か sorted by group
    book.Delete({"0002", "0004"});
    // Both deleted rows were the only rows in か.
    ASSERT_EQ(book.view->KanaList()->Model()->rowCount(), 0);

    // Undone while か shows: the rows come back there, selected, in the tab's own order.
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(book.view->Mode(), CUtilityView::DisplayMode::KanaOrder);
    EXPECT_EQ(book.view->CurrentListIndex(), kKa);
    EXPECT_EQ(book.view->GetSortState(kKa).column, SortColumn::Group);
    // 0004 has group 2 and 0002 has group 3, so the group sort shows 0004 first.
    EXPECT_EQ(book.Selected(), (Strings{"0004", "0002"})) << "group 2 before group 3";

    // Redone and undone again while さ shows: さ stays, and nothing there is selected.
    ASSERT_TRUE(book.Redo());
    book.view->TabBar()->setCurrentIndex(kSa);
    // Puts a selection on さ so the test can show that undo clears it when the restored rows are
    // not there.
    book.view->SelectRow(book.view->KanaList(), 0);
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(book.view->CurrentListIndex(), kSa);
    // The restored rows belong to か, not to the さ tab that shows.
    EXPECT_TRUE(book.Selected().empty());
    book.view->TabBar()->setCurrentIndex(kA);
    book.view->TabBar()->setCurrentIndex(kKa);
    // ｶﾄｳ and ｶﾜﾉ are back in か.
    EXPECT_EQ(book.view->KanaList()->Model()->rowCount(), 2);
}

TEST_F(UndoTest, UndoingBackToTheSavedStateIsUnmodifiedAndAnyOtherStateModified) {
    Book book;
    book.Delete({"0001"});
    // Saving marks the state with 0001 deleted as the one that counts as unmodified.
    ASSERT_TRUE(book.document->OnSaveDocument(QString::fromStdString(dir.file("saved.csv"))));
    EXPECT_FALSE(book.document->IsModified());
    book.Delete({"0002"});
    EXPECT_TRUE(book.document->IsModified());

    book.Undo();
    EXPECT_FALSE(book.document->IsModified()) << "as saved";
    book.Undo();
    EXPECT_TRUE(book.document->IsModified()) << "changed, saved, then undone";
    book.Redo();
    EXPECT_FALSE(book.document->IsModified());
    book.Redo();
    EXPECT_TRUE(book.document->IsModified());

    // Back before the saved state, then a new change: no state reached from here is the saved one.
    book.Undo();
    book.Undo();
    // This state has all six entries, not the saved state; the new delete then drops the steps
    // that led back to the save.
    book.Delete({"0003"});
    EXPECT_FALSE(book.document->History().RedoStep()) << "the new change dropped the steps to redo";
    book.Undo();
    // Back at six entries after the new change was undone, which differs from the saved state, so
    // the document counts as modified even with no step left.
    EXPECT_TRUE(book.document->IsModified());
    EXPECT_EQ(book.UndoCommand(), 0);
}

TEST_F(UndoTest, AnOpenedFileStartsWithoutStepsAndUndoingBackToItIsUnmodified) {
    // Two rows, 0001 and 0002, whose readings are single bytes.
    WriteFileBytes(dir.file("tel.csv"), "0001,a,\xB1\r\n0002,b,\xB2\r\n");
    CUtilityDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(QString::fromStdString(dir.file("tel.csv"))));
    // Opening a file leaves no step to undo.
    EXPECT_FALSE(opened.History().UndoStep());
    {
        // Built by hand around the store call, as a command would do it.
        StoreChange change(opened, Cmd::DataDeleteAll);
        opened.Store().DeleteAllEntries();
        change.Commit();
    }
    EXPECT_TRUE(opened.IsModified());
    // Undo takes a null view because no view shows this document.
    ASSERT_TRUE(opened.Undo(nullptr));
    EXPECT_FALSE(opened.IsModified());
    // Both opened rows are back.
    EXPECT_EQ(opened.Store().UsedNumbers().count(), 2u);
}

TEST_F(UndoTest, AnEngineErrorIsReportedAndLeavesStoreAndStepsAsTheyWere) {
    Book book;
    book.Delete({"0006"}); // the row added last: its rowid is the largest
    // A change that bypassed the history took that rowid again.
    ASSERT_EQ(book.Store().AddEntry(PhoneEntry{6, "other", "\xB1", "1", "", "", 1}), 0);
    const StoreState before = book.State();
    // Forgets earlier messages so that only the one from the failed undo is counted.
    MessageService::ClearShown();

    EXPECT_FALSE(book.Undo());
    // The failure is reported as one message, given as the pair (title id, text id).
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::FrameworkAppTitle, Ids::CommandFailed}}));
    EXPECT_EQ(book.State(), before);
    // A failed undo neither pops the step nor adds a step to redo.
    EXPECT_EQ(book.UndoCommand(), Cmd::DataDelete) << "the step can still be undone";
    EXPECT_FALSE(book.document->History().RedoStep());
    EXPECT_TRUE(book.document->IsModified());
}

TEST_F(UndoTest, AChangeCutShortByAnEngineErrorIsStillAStep) {
    Book book;
    const StoreState before = book.State();
    {
        // No Commit below: leaving the scope still records the step, because the store was already
        // changed.
        StoreChange change(*book.document, Cmd::Download);
        book.Store().DeleteAllEntries();
        // ... and the command ends here without committing, as after an engine error part way.
    }
    // The step was recorded when change went out of scope uncommitted.
    EXPECT_TRUE(book.document->IsModified()) << "the phonebook did change";
    EXPECT_EQ(book.UndoCommand(), Cmd::Download);
    ASSERT_TRUE(book.Undo());
    EXPECT_EQ(book.State(), before);
    EXPECT_FALSE(book.document->IsModified());
}

} // namespace
