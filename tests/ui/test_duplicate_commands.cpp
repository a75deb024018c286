// 重複の検索 through the view: the groups side by side in the dialog with their defaults, the user's choices,
// the merge as one undo step, キャンセル, no duplicates, and where the command is offered.
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"

#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "document/CUtilityDoc.h"
#include "res/CommandTable.h"
#include "res/ResourceIds.h"
#include "ui/CDuplicatesDialog.h"
#include "ui/CUtilityView.h"
#include "ui/DuplicateGroupsModel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTreeView>

#include <functional>

namespace {

using Model = DuplicateGroupsModel;

// Builds a PhoneEntry in field order: memory number, name, reading, three phone numbers, then
// group. Name and reading pass through ShiftJis, the unused phone slots default to empty, and the
// group defaults to 1.
PhoneEntry Entry(int number, const char* name, const char* reading, std::string phone1, std::string phone2 = "",
                 std::string phone3 = "", int group = 1) {
    return {number, ShiftJis(name), ShiftJis(reading), std::move(phone1), std::move(phone2), std::move(phone3), group};
}

// 佐藤花子 typed and imported from the phone; 鈴木一郎 three times, with four numbers among them; a family's
// landline.
const std::vector<PhoneEntry> kBook = {
    Entry(1, "佐藤花子", "ｻﾄｳﾊﾅｺ", "09012345678"),
    Entry(2, "鈴木一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222"),
    Entry(4, "佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "09012345678", "0311110000", "", 2),
    Entry(5, "鈴木 一郎", "", "0311112222", "09099998888", "08011112222"),
    Entry(6, "ｽｽﾞｷ ｲﾁﾛｳ", "ｽｽﾞｷ ｲﾁﾛｳ", "0311112222", "07011112222"),
    Entry(7, "田中太郎", "ﾀﾅｶﾀﾛｳ", "0455556666"),
    Entry(8, "田中花子", "ﾀﾅｶﾊﾅｺ", "0455556666", "09033334444"),
};

// A row of the dialog's tree as the user reads it (UTF-8), its cells joined by "|".
std::string RowText(const Model& model, const QModelIndex& row) {
    // A prefix is added only when the row carries a check state. Group and entry rows get "(x) "
    // or "( ) ", while the 統合後 row has none and starts with its label.
    std::string text = row.data(Qt::CheckStateRole).isValid()
                           ? (row.data(Qt::CheckStateRole).toInt() == Qt::Checked ? "(x) " : "( ) ")
                           : "";
    for (int column = 0; column < Model::ColumnCount; ++column) {
        // Each cell is looked up with row.parent(), so a child row is read inside its own group.
        // Empty cells still add a "|", which is why a group row ends in a run of bars.
        text += (column == 0 ? "" : "|") + model.index(row.row(), column, row.parent()).data().toString().toStdString();
    }
    return text;
}

// Every row of the tree: a group's row, then its entries and the merged entry.
std::vector<std::string> Rows(const Model& model) {
    std::vector<std::string> rows;
    // Top-level rows are the groups and their children are indented by two spaces. The test reads
    // only one level of nesting.
    for (int group = 0; group < model.rowCount(); ++group) {
        const QModelIndex groupRow = model.index(group, 0);
        rows.push_back(RowText(model, groupRow));
        for (int row = 0; row < model.rowCount(groupRow); ++row) {
            rows.push_back("  " + RowText(model, model.index(row, 0, groupRow)));
        }
    }
    return rows;
}

// The book passed in is added to the store through the ShownPhonebook callback before each test,
// and the callback expects AddEntries to return 0. The default book is kBook.
class DuplicateCommandsTest : public GuiTest, public ShownPhonebook {
protected:
    explicit DuplicateCommandsTest(const std::vector<PhoneEntry>& book = kBook)
        : ShownPhonebook([&book](CDbPhoneCtrl& store) { EXPECT_EQ(store.AddEntries(book), 0); }) {}

    // Reads every entry sorted by memory number. Comparing against kBook therefore relies on kBook
    // already being in that order (1, 2, 4 to 8).
    std::vector<PhoneEntry> Entries() {
        std::vector<PhoneEntry> entries;
        document->Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                       [&](const PhoneEntry& e) { entries.push_back(e); });
        return entries;
    }
    // Works the dialog with work, then OK or キャンセル.
    void Run(std::function<void(CDuplicatesDialog&)> work, bool ok = true) {
        // The handler is queued before the command because the dialog is shown from inside
        // OnCommand. A null work, as in Run({}, false), goes straight to accept or reject.
        DialogService::QueueHandler([work, ok](QDialog& d) {
            auto& dialog = static_cast<CDuplicatesDialog&>(d);
            if (work) {
                work(dialog);
            }
            ok ? dialog.accept() : dialog.reject();
        });
        view->OnCommand(Cmd::DataFindDuplicates);
    }
};

// In the expected rows, 1 and 4 match by name and 4 is kept with its two numbers. Of 2, 5 and 6, 5
// is kept and its empty reading is taken from 2. Its three slots fill with 0311112222, 09099998888
// and 08011112222, so 07011112222 is reported lost. The Tanakas share only a number and start
// unchecked. Totals are 2 groups and 1 + 2 = 3 deletions.
TEST_F(DuplicateCommandsTest, TheGroupsAreShownSideBySideAndOkMergesThePeopleAsOneStep) {
    std::vector<std::string> rows;
    QString intro;
    QString totals;
    bool spanned = false;
    Run([&](CDuplicatesDialog& dialog) {
        rows = Rows(*dialog.Model());
        intro = dialog.findChild<QLabel*>(QStringLiteral("introText"))->text();
        totals = dialog.TotalsLabel()->text();
        spanned = dialog.Tree()->isFirstColumnSpanned(0, QModelIndex());
    });
    const std::vector<std::string> expected = {
        "(x) 同じ名前 (2 件)|||||||",
        "  ( ) |0001|佐藤花子|ｻﾄｳﾊﾅｺ|09012345678|||1",
        "  (x) |0004|佐藤 花子|ｻﾄｳ ﾊﾅｺ|09012345678|0311110000||2",
        "  統合後|0004|佐藤 花子|ｻﾄｳ ﾊﾅｺ|09012345678|0311110000||2",
        "(x) 同じ読みと番号 (3 件)  入りきらない電話番号 07011112222 は統合すると失われます|||||||",
        "  ( ) |0002|鈴木一郎|ｽｽﾞｷｲﾁﾛｳ|0311112222|||1",
        "  (x) |0005|鈴木 一郎||0311112222|09099998888|08011112222|1",
        "  ( ) |0006|ｽｽﾞｷ ｲﾁﾛｳ|ｽｽﾞｷ ｲﾁﾛｳ|0311112222|07011112222||1",
        "  統合後|0005|鈴木 一郎|ｽｽﾞｷｲﾁﾛｳ|0311112222|09099998888|08011112222|1",
        "( ) 同じ番号のみ (2 件)|||||||",
        "  ( ) |0007|田中太郎|ﾀﾅｶﾀﾛｳ|0455556666|||1",
        "  (x) |0008|田中花子|ﾀﾅｶﾊﾅｺ|0455556666|09033334444||1",
        "  統合後|0008|田中花子|ﾀﾅｶﾊﾅｺ|0455556666|09033334444||1",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(intro.contains(QString::fromUtf8("同じ人と思われるデータが 2 組、電話番号だけが同じデータが 1 組")))
        << intro.toStdString();
    EXPECT_EQ(totals, QString::fromUtf8("統合する組 2、削除するデータ 3 件"));
    EXPECT_TRUE(spanned) << "a group's row spans the columns";

    EXPECT_EQ(Entries(), (std::vector<PhoneEntry>{
                             Entry(4, "佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "09012345678", "0311110000", "", 2),
                             Entry(5, "鈴木 一郎", "ｽｽﾞｷｲﾁﾛｳ", "0311112222", "09099998888", "08011112222"),
                             kBook[5],
                             kBook[6],
                         }))
        << "no memory number changes";
    // After the merge the view selects the surviving entries of the merged groups.
    EXPECT_EQ(view->SelectedNumberTexts(), (std::vector<std::string>{"0004", "0005"})) << "the kept entries";
    const UndoStack::Step* step = document->History().UndoStep();
    EXPECT_EQ(step ? step->commandId : 0, Cmd::DataMergeDuplicates);
    EXPECT_TRUE(document->IsModified());

    // Undo must restore all three deleted entries and both rewritten ones in one step. It must
    // also clear the modified flag, and redo must bring back the four-entry result.
    ASSERT_TRUE(document->Undo(view.get()));
    EXPECT_EQ(Entries(), kBook) << "one undo puts every entry back as it was";
    EXPECT_FALSE(document->IsModified());
    ASSERT_TRUE(document->Redo(view.get()));
    EXPECT_EQ(Entries().size(), 4u);
}

// 佐藤 is left unmerged. In the 鈴木 group, 6 is made the kept entry, so the merged row takes 6's name
// and reading. Its slots fill with 0311112222, 07011112222 and then 09099998888, which leaves
// 08011112222 as the lost number. Checking the Tanaka group keeps the totals at 2 groups and 3
// deletions (2 + 1).
TEST_F(DuplicateCommandsTest, TheUsersChoicesAreMergedAndTheStatusBarSaysHowMany) {
    QSignalSpy notices(view.get(), &CUtilityView::statusNotice);
    std::vector<std::string> group1;
    QString totals;
    Run([&](CDuplicatesDialog& dialog) {
        Model& model = *dialog.Model();
        // 佐藤花子 stays twice; of 鈴木一郎 the phone's entry is kept; the Tanakas are one person after all,
        // kept as the entry with more numbers.
        EXPECT_TRUE(model.setData(model.index(0, Model::Choice), Qt::Unchecked, Qt::CheckStateRole));
        const QModelIndex suzuki = model.index(1, Model::Choice);
        EXPECT_TRUE(model.setData(model.index(2, Model::Choice, suzuki), Qt::Checked, Qt::CheckStateRole));
        // Unchecking the only kept entry is accepted, yet the merged row below still shows 0006 as
        // kept.
        EXPECT_TRUE(model.setData(model.index(2, Model::Choice, suzuki), Qt::Unchecked, Qt::CheckStateRole))
            << "one entry is always kept";
        EXPECT_FALSE(model.setData(model.index(3, Model::Choice, suzuki), Qt::Checked, Qt::CheckStateRole))
            << "the merged row is no choice";
        EXPECT_TRUE(model.setData(model.index(2, Model::Choice), Qt::Checked, Qt::CheckStateRole));
        // RowText uses only the index's row and parent, so the Choice column of suzuki works for
        // the group row. Child 3 is the merged row.
        group1 = {RowText(model, suzuki), RowText(model, model.index(3, 0, suzuki))};
        totals = dialog.TotalsLabel()->text();
    });
    EXPECT_EQ(group1, (std::vector<std::string>{
                          "(x) 同じ読みと番号 (3 件)  入りきらない電話番号 08011112222 は統合すると失われます|||||||",
                          "統合後|0006|ｽｽﾞｷ ｲﾁﾛｳ|ｽｽﾞｷ ｲﾁﾛｳ|0311112222|07011112222|09099998888|1"}));
    EXPECT_EQ(totals, QString::fromUtf8("統合する組 2、削除するデータ 3 件"));
    EXPECT_EQ(Entries(), (std::vector<PhoneEntry>{
                             kBook[0],
                             kBook[2],
                             Entry(6, "ｽｽﾞｷ ｲﾁﾛｳ", "ｽｽﾞｷ ｲﾁﾛｳ", "0311112222", "07011112222", "09099998888"),
                             kBook[6],
                         }));
    ASSERT_EQ(notices.count(), 1);
    // The reported count is 2, the number of merged groups, not the three deleted entries.
    EXPECT_EQ(notices[0][0].toString(), QString::fromUtf8("2 件を統合しました"));
}

TEST_F(DuplicateCommandsTest, CancelOrNothingCheckedChangesNothing) {
    // The first run cancels without touching the dialog. The second unchecks every group and then
    // presses OK, so both paths must leave the book, the undo history and the modified flag
    // untouched.
    Run({}, false);
    Run([](CDuplicatesDialog& dialog) {
        Model& model = *dialog.Model();
        for (int group = 0; group < model.GroupCount(); ++group) {
            model.SetMerge(group, false);
        }
        EXPECT_EQ(dialog.TotalsLabel()->text(), QString::fromUtf8("統合する組 0、削除するデータ 0 件"));
    });
    EXPECT_EQ(DialogService::ShownDialogs(),
              (std::vector<QString>{QStringLiteral("duplicatesDialog"), QStringLiteral("duplicatesDialog")}));
    EXPECT_EQ(Entries(), kBook);
    EXPECT_TRUE(document->History().UndoStep() == nullptr);
    EXPECT_FALSE(document->IsModified());
}

class NoDuplicatesTest : public DuplicateCommandsTest {
protected:
    // Entries 1, 2 and 7 share no name, reading or number, so no group can form.
    NoDuplicatesTest() : DuplicateCommandsTest({kBook[0], kBook[1], kBook[5]}) {}
};

TEST_F(NoDuplicatesTest, AMessageSaysSoAndNoDialogOpens) {
    // No handler is queued, since the command must end in a message box instead of the dialog.
    // Messages records the caption and text resource ids that were shown.
    view->OnCommand(Cmd::DataFindDuplicates);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::DuplicatesCaption, Ids::DuplicatesNoneText}}));
    EXPECT_TRUE(DialogService::ShownDialogs().empty());
    EXPECT_FALSE(document->IsModified());
}

TEST_F(DuplicateCommandsTest, TheCommandIsInTheDataMenuAndTheContextMenuWhileThereAreEntries) {
    EXPECT_EQ(CommandTable::MenuText(Cmd::DataFindDuplicates), QString::fromUtf8("重複の検索(&U)..."));
    bool inDataMenu = false;
    for (const CommandTable::Popup& popup : CommandTable::DocumentMenu()) {
        inDataMenu |= QString::fromUtf8(popup.title) == QString::fromUtf8("データ(&D)") &&
                      popup.items.contains(Cmd::DataFindDuplicates);
    }
    EXPECT_TRUE(inDataMenu);
    // The menu is fetched again on each call, so the check sees the state set by the latest
    // OnUpdate.
    const auto contextItem = [this]() -> QAction* {
        for (QAction* action : view->PrepareContextMenu()->actions()) {
            if (action->data().toInt() == Cmd::DataFindDuplicates) {
                return action;
            }
        }
        return nullptr;
    };
    // OnUpdate runs before each check because the item's enabled state is taken from the document
    // at update time.
    view->OnUpdate();
    ASSERT_NE(contextItem(), nullptr);
    EXPECT_TRUE(contextItem()->isEnabled());
    document->Store().DeleteAllEntries();
    view->OnUpdate();
    EXPECT_FALSE(contextItem()->isEnabled()) << "an empty phonebook has nothing to compare";
}

} // namespace
