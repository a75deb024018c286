/*
 * Exercises the phonebook view through GUI tests: entries go into the document's store, the view
 * is refreshed with OnUpdate, and its two lists, tab bar, sort headers, key and mouse handling,
 * command states and context menu are checked. The ViewTest fixture combines a GUI environment
 * with a shown document and view. It adds helpers that read a column's texts, read every column's
 * sort mark, click a header section and query a command's state. The tests call OnUpdate after
 * changing the store and before reading the lists. A last group checks the triangle pixmap and
 * where the sort mark is painted in the header.
 */
#include "support/GuiTest.h"
#include "support/ShownPhonebook.h"

#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/SortHeader.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

using Mark = SortHeader::Mark;

class ViewTest : public GuiTest, public ShownPhonebook {
protected:
    // ASSERT_EQ inside a void helper only returns from this helper on failure. The calling test
    // keeps running against a store that lacks the entry, so later expectations report the real
    // cause less directly.
    void Add(int number, const std::string& reading, int group = 1, const std::string& name = "N") {
        ASSERT_EQ(document->Store().AddEntry(PhoneEntry{number, name, reading, "1", "", "", group}), 0);
    }

    // Reads the model's raw row strings in their current display order, so after a sort the vector
    // shows the sorted sequence of that column.
    static std::vector<std::string> Column(PhonebookList* list, int column) {
        std::vector<std::string> texts;
        for (int r = 0; r < list->Model()->rowCount(); ++r) {
            texts.push_back(list->Model()->Row(r)[static_cast<std::size_t>(column)]);
        }
        return texts;
    }
    // One mark per column in column order, so the result compares directly against a full
    // seven-entry expectation.
    static std::vector<Mark> Marks(PhonebookList* list) {
        std::vector<Mark> marks;
        for (int c = 0; c < PhonebookListModel::kColumnCount; ++c) {
            marks.push_back(list->Header()->SortMark(c));
        }
        return marks;
    }
    // Clicks the middle of the section in header viewport coordinates, which go through the
    // header's own click handling like a user's click; sectionViewportPosition allows for
    // horizontal scrolling.
    static void ClickHeader(PhonebookList* list, int column) {
        QHeaderView* header = list->horizontalHeader();
        int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // Fails the test, naming the command id, when CommandState returns false for the command.
    bool Enabled(int command) const {
        bool enabled = false;
        bool checked = false;
        EXPECT_TRUE(view->CommandState(command, enabled, checked)) << command;
        return enabled;
    }
    // Unlike Enabled, the return value is ignored, so a command the view does not handle reads as
    // unchecked.
    bool Checked(int command) const {
        bool enabled = false;
        bool checked = false;
        view->CommandState(command, enabled, checked);
        return checked;
    }
};

// Checks the state right after construction: number order, the column layout of both lists and the
// eleven tabs.
TEST_F(ViewTest, StartsInNumberOrderWithTheSevenColumns) {
    // Group 3 and name "Name" are chosen so the shown name and group cells can be told apart from
    // the defaults of Add.
    Add(12, "\xB6\xC5", 3, "Name");
    view->OnUpdate();
    EXPECT_EQ(view->Mode(), CUtilityView::DisplayMode::NumberOrder);
    EXPECT_TRUE(view->NumberList()->isVisible());
    EXPECT_FALSE(view->KanaList()->isVisible());
    EXPECT_FALSE(view->TabBar()->isVisible());

    // Titles and widths are checked on the hidden kana list as well, so both lists must be set up
    // at construction, not only when first shown.
    const char* titles[] = {"番号", "名前", "読み", "電話番号１", "電話番号２", "電話番号3", "グループ"};
    const int widths[] = {100, 140, 140, 180, 180, 180, 100};
    for (PhonebookList* list : {view->NumberList(), view->KanaList()}) {
        ASSERT_EQ(list->Model()->columnCount(), 7);
        for (int c = 0; c < 7; ++c) {
            EXPECT_EQ(list->Model()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(titles[c])) << c;
            EXPECT_EQ(list->horizontalHeader()->sectionSize(c), widths[c]) << c;
        }
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        EXPECT_TRUE(list->showGrid());
    }
    PhonebookListModel* model = view->NumberList()->Model();
    ASSERT_EQ(model->rowCount(), 1);
    // The memory number is shown zero-padded to four digits: 12 becomes "0012".
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("0012"));
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model->data(model->index(0, 2)).toString(), QString::fromUtf8("ｶﾅ"));
    EXPECT_EQ(model->data(model->index(0, 6)).toString(), QStringLiteral("3"));
    // At the start only the number column carries a mark, Up for ascending.
    EXPECT_EQ(Marks(view->NumberList()),
              (std::vector<Mark>{Mark::Up, Mark::None, Mark::None, Mark::None, Mark::None, Mark::None, Mark::None}));

    const char* tabs[] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ", "他"};
    ASSERT_EQ(view->TabBar()->count(), 11);
    for (int t = 0; t < 11; ++t) {
        EXPECT_EQ(view->TabBar()->tabText(t), QString::fromUtf8(tabs[t]));
    }
    // RoundedSouth places the tabs below the list.
    EXPECT_EQ(view->TabBar()->shape(), QTabBar::RoundedSouth);
}

TEST_F(ViewTest, SortingByReadingFollowsTheReadingCollation) {
    // number, reading: prefixes first, ﾞ after kana, ﾝ before the small kana, ｦ between ﾜ and ﾝ, equal
    // readings by memory number.
    Add(1, "\xB1\xB2\xB3"); // ｱｲｳ
    Add(2, "\xB1\xB2");     // ｱｲ
    Add(3, "\xB6\xDE");     // ｶﾞ
    Add(4, "\xB6\xB7");     // ｶｷ
    Add(5, "\xA7");         // ｧ
    Add(6, "\xDD");         // ﾝ
    Add(7, "\xA6");         // ｦ
    Add(8, "\xDC");         // ﾜ
    Add(9, "\xB6\xB7");     // ｶｷ again
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    // The first click on a new column sorts it ascending and moves the mark away from column 0.
    ClickHeader(list, 2);
    EXPECT_EQ(Column(list, 0),
              (std::vector<std::string>{"0002", "0001", "0004", "0009", "0003", "0008", "0007", "0006", "0005"}));
    EXPECT_EQ(list->Header()->SortMark(2), Mark::Up);
    EXPECT_EQ(list->Header()->SortMark(0), Mark::None);

    // A second click on the same column turns the order to descending.
    ClickHeader(list, 2);
    EXPECT_EQ(Column(list, 0),
              (std::vector<std::string>{"0005", "0006", "0007", "0008", "0003", "0009", "0004", "0001", "0002"}))
        << "descending reverses the tie-break by memory number too";
    EXPECT_EQ(list->Header()->SortMark(2), Mark::Down);
}

// Groups 2, 9 and 1 give the order entry 2 (group 1), entry 3 (group 2), entry 1 (group 9) when
// sorted by group.
TEST_F(ViewTest, OnlyNumberReadingAndGroupColumnsSort) {
    Add(3, "\xB1", 2);
    Add(1, "\xB2", 9);
    Add(2, "\xB3", 1);
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    ClickHeader(list, 6);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"0002", "0003", "0001"}));
    // Clicking the name and phone columns must change neither the rows nor the marks left by the
    // group sort.
    for (int column : {1, 3, 4, 5}) {
        ClickHeader(list, column);
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"0002", "0003", "0001"})) << column;
        EXPECT_EQ(Marks(list),
                  (std::vector<Mark>{Mark::None, Mark::None, Mark::None, Mark::None, Mark::None, Mark::None, Mark::Up}))
            << column;
    }
    // Column 0 is a new column here, so the first click gives ascending and the second descending.
    ClickHeader(list, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"0001", "0002", "0003"}));
    ClickHeader(list, 0);
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"0003", "0002", "0001"}));
    // ListIndex::All names the sort state of the number list, which records the last click.
    EXPECT_EQ(view->GetSortState(ListIndex::All).column, 0);
    EXPECT_FALSE(view->GetSortState(ListIndex::All).ascending);
}

TEST_F(ViewTest, NumericColumnsCompareByValue) {
    // Rows as a file or another program might leave them: the comparison reads values, not texts.
    PhonebookList* list = view->NumberList();
    // Rows are put straight into the model between BeginFill and EndFill, without the store, so
    // their texts need not be zero-padded.
    list->Model()->BeginFill();
    list->Model()->AppendRow({"10", "", "", "", "", "", "10"});
    list->Model()->AppendRow({"0002", "", "", "", "", "", "2"});
    list->Model()->AppendRow({"9", "", "", "", "", "", "09"});
    list->Model()->EndFill();
    ClickHeader(list, 6);
    // By text "09" < "10" < "2"; by value 2 < 9 < 10, which is the order expected.
    EXPECT_EQ(Column(list, 6), (std::vector<std::string>{"2", "09", "10"}));
    ClickHeader(list, 0);
    // A text compare would put "10" before "9"; by value "0002", "9", "10".
    EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"0002", "9", "10"}));
}

TEST_F(ViewTest, SortingKeepsTheSelectionWithItsRows) {
    Add(1, "\xB3");
    Add(2, "\xB2");
    Add(3, "\xB1");
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    // Row 0 is entry 1; the reading sort puts it last, so both the selection and the current index
    // must end on row 2.
    view->SelectRow(list, 0); // entry 1
    ClickHeader(list, 2);
    EXPECT_EQ(list->SelectedRows(), QList<int>{2});
    EXPECT_EQ(list->currentIndex().row(), 2);
}

TEST_F(ViewTest, KanaDisplayShowsOneRowPerTabAndKeepsEachTabsSort) {
    Add(1, "\xB1");         // ｱ   あ
    Add(2, "\xA7\xB2");     // ｧｲ  あ
    Add(3, "\xB6\xDE\xAF"); // ｶﾞｯ か
    Add(4, "\xAF");         // ｯ   た
    Add(5, "\xA6\xC0");     // ｦﾀ  わ
    Add(6, "");             //     他
    Add(7, "ABC");          //     他
    view->OnUpdate();
    // The spy is attached before the switch so that it catches the state change caused by
    // KanaOrder.
    QSignalSpy state(view.get(), &CUtilityView::commandStateChanged);
    view->OnCommand(Cmd::KanaOrder);
    EXPECT_EQ(view->Mode(), CUtilityView::DisplayMode::KanaOrder);
    EXPECT_TRUE(view->KanaList()->isVisible());
    EXPECT_TRUE(view->TabBar()->isVisible());
    EXPECT_FALSE(view->NumberList()->isVisible());
    EXPECT_GE(state.count(), 1);
    // Switching to kana order sets every list's sort to the reading column.
    for (int index = 0; index < ListIndex::Count; ++index) {
        EXPECT_EQ(view->GetSortState(index).column, SortColumn::Reading) << index;
    }
    EXPECT_EQ(view->CurrentListIndex(), 0);
    EXPECT_EQ(Column(view->KanaList(), 0), (std::vector<std::string>{"0001", "0002"})) << "ｱ before ｧ";
    EXPECT_EQ(view->KanaList()->Header()->SortMark(2), Mark::Up);

    // Pairs of tab index and the memory numbers that tab must list; tab 4 has no entries and shows
    // an empty list.
    const std::pair<int, std::vector<std::string>> tabs[] = {
        {1, {"0003"}}, {3, {"0004"}}, {9, {"0005"}}, {10, {"0006", "0007"}}, {4, {}}};
    for (const auto& [tab, numbers] : tabs) {
        // Changing the tab makes it the current list index and refills the kana list with that
        // tab's rows.
        view->TabBar()->setCurrentIndex(tab);
        EXPECT_EQ(view->CurrentListIndex(), tab);
        EXPECT_EQ(Column(view->KanaList(), 0), numbers) << "tab " << tab;
    }

    // あ sorted by number descending survives a visit to another tab.
    view->TabBar()->setCurrentIndex(0);
    // Two clicks on column 0: ascending, then descending.
    ClickHeader(view->KanaList(), 0);
    ClickHeader(view->KanaList(), 0);
    // Tab 10 was never re-sorted, so it still shows the reading mark set by the display switch.
    view->TabBar()->setCurrentIndex(10);
    EXPECT_EQ(view->KanaList()->Header()->SortMark(2), Mark::Up) << "tab 他 keeps its own sort";
    view->TabBar()->setCurrentIndex(0);
    EXPECT_EQ(Column(view->KanaList(), 0), (std::vector<std::string>{"0002", "0001"}));
    EXPECT_EQ(view->KanaList()->Header()->SortMark(0), Mark::Down);

    // Switching displays resets every sort state.
    view->OnCommand(Cmd::NumberOrder);
    for (int index = 0; index < ListIndex::Count; ++index) {
        EXPECT_EQ(view->GetSortState(index).column, SortColumn::MemoryNumber) << index;
        EXPECT_TRUE(view->GetSortState(index).ascending) << index;
    }
    // The number list shows all seven entries, whatever tab they fall under.
    EXPECT_EQ(Column(view->NumberList(), 0).size(), 7u);
    // Returning to kana order keeps tab 0 but gives it the reading sort again, dropping the
    // descending number sort set earlier.
    view->OnCommand(Cmd::KanaOrder);
    EXPECT_EQ(view->CurrentListIndex(), 0) << "the selected tab stays";
    EXPECT_EQ(Column(view->KanaList(), 0), (std::vector<std::string>{"0001", "0002"}));
    EXPECT_EQ(view->GetSortState(0).column, SortColumn::Reading);
}

TEST_F(ViewTest, RefreshShowsOnlyWhatTheStoreHolds) {
    Add(1, "\xB1");
    Add(2, "\xB2");
    view->OnUpdate();
    // Entry 1 is removed from the store only; the list keeps its row until the next OnUpdate.
    document->Store().DeleteEntry(1);
    view->OnUpdate();
    EXPECT_EQ(Column(view->NumberList(), 0), (std::vector<std::string>{"0002"}));
    EXPECT_EQ(view->NumberList()->SelectedCount(), 0) << "nothing is selected after a refresh";
}

TEST_F(ViewTest, SelectRowAndSelectTabOfReading) {
    // With no rows, SelectRow must not select anything or fail.
    view->SelectRow(view->NumberList(), 0); // empty list: nothing happens
    EXPECT_EQ(view->NumberList()->SelectedCount(), 0);
    Add(1, "\xB1");
    Add(2, "\xB2");
    Add(3, "\xB3");
    view->OnUpdate();
    view->NumberList()->selectAll();
    // Index 3 with three rows is clamped to the last row, 2, and the earlier select-all is
    // replaced by that single row.
    view->SelectRow(view->NumberList(), 3); // one past the last
    EXPECT_EQ(view->NumberList()->SelectedRows(), QList<int>{2});
    EXPECT_EQ(view->NumberList()->currentIndex().row(), 2);

    // Each pair is a reading and the tab index it must map to; tab 10 takes readings that fit none
    // of the other tabs, the empty one included.
    const std::pair<const char*, int> readings[] = {
        {"\xB1", 0}, {"\xAB", 0},  {"\xB6\xDE", 1}, {"\xBF", 2}, {"\xAF", 3}, {"\xC4", 3}, {"\xC5", 4},
        {"\xCE", 5}, {"\xCF", 6},  {"\xAC", 7},     {"\xD6", 7}, {"\xD7", 8}, {"\xDC", 9}, {"\xDD", 9},
        {"\xA6", 9}, {"\xB0", 10}, {"\xDE", 10},    {"1", 10},   {"A", 10},   {"", 10},    {"\xA1", 10},
    };
    QSignalSpy refreshed(view.get(), &CUtilityView::commandStateChanged);
    for (const auto& [reading, tab] : readings) {
        // On failure the first byte of the reading is printed as a number, since the bytes do not
        // print readably.
        EXPECT_EQ(view->SelectTabOfReading(reading), tab) << static_cast<int>(static_cast<unsigned char>(*reading));
    }
    // The spy was attached before the lookups, so any state change caused by SelectTabOfReading
    // would be counted.
    EXPECT_EQ(refreshed.count(), 0) << "selecting a tab this way does not refresh";
}

TEST_F(ViewTest, KeysAndDoubleClickIssueTheirCommands) {
    Add(1, "\xB1");
    Add(2, "\xB2");
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    QSignalSpy issued(view.get(), &CUtilityView::commandIssued);
    // Returns the command id of the most recent commandIssued and removes that entry from the spy,
    // or 0 when nothing was issued.
    auto last = [&issued] { return issued.isEmpty() ? 0 : issued.takeLast().at(0).toInt(); };

    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(last(), 0) << "Delete with no selected row does nothing";
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(last(), 0) << "Enter with no selected row does nothing";

    // Both rows are selected: Enter needs exactly one row, Delete accepts several.
    list->selectAll();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(last(), 0) << "Enter with two selected rows does nothing";
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(last(), Cmd::DataDelete);

    // SelectRow leaves only row 1 selected, so Enter now edits.
    view->SelectRow(list, 1);
    QTest::keyClick(list, Qt::Key_Enter);
    EXPECT_EQ(last(), Cmd::DataEdit);

    // Double click on a row selects it and edits it; on the empty area below the rows it adds.
    QRect row = list->visualRect(list->Model()->index(0, 1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(last(), Cmd::DataEdit);
    // A point 10 pixels below the last row; the ASSERT makes sure the viewport is tall enough for
    // it to be outside every row, and prints the height if not.
    QPoint below(10, list->visualRect(list->Model()->index(1, 0)).bottom() + 10);
    ASSERT_FALSE(list->indexAt(below).isValid()) << list->viewport()->height();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(last(), Cmd::DataAdd);
}

TEST_F(ViewTest, KeypadKeysCountAsTheirMainKeys) {
    Add(1, "\xB1");
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    view->SelectRow(list, 0);
    QSignalSpy issued(view.get(), &CUtilityView::commandIssued);
    // With KeypadModifier the same key codes must still give Delete and Edit, in that order.
    QTest::keyClick(list, Qt::Key_Delete, Qt::KeypadModifier); // Del on the keypad with NumLock off
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(issued.size(), 2);
    EXPECT_EQ(issued.at(0).at(0).toInt(), Cmd::DataDelete);
    EXPECT_EQ(issued.at(1).at(0).toInt(), Cmd::DataEdit);
}

TEST_F(ViewTest, CopyKeyWithoutSelectionLeavesTheClipboardAlone) {
    // With no row selected the copy command is disabled; the key must not reach the table, which would
    // put the text of its current cell on the clipboard.
    Add(1, "\xB1", 1, "Name");
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    list->setCurrentIndex(list->Model()->index(0, 1));
    list->clearSelection();
    ASSERT_EQ(list->SelectedCount(), 0);
    // The table's own copy goes to the system clipboard, whatever the program's service does.
    ClipboardService::Instance().SetTestMode(false);
    QApplication::clipboard()->setText(QStringLiteral("entries of another phonebook"));
    // Both copy shortcuts, Ctrl+C and Ctrl+Insert, are tried.
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("entries of another phonebook"));
    // The test's own text is cleared so it does not stay on the clipboard.
    QApplication::clipboard()->clear();
    ClipboardService::Instance().SetTestMode(true);
}

TEST_F(ViewTest, DoubleClickWithSeveralSelectedRowsDoesNothing) {
    Add(1, "\xB1");
    Add(2, "\xB2");
    view->OnUpdate();
    PhonebookList* list = view->NumberList();
    list->selectAll();
    QSignalSpy issued(view.get(), &CUtilityView::commandIssued);
    // The signal is emitted directly rather than by a mouse double click, so the click cannot
    // change the selection of two rows first.
    emit list->rowDoubleClicked();
    EXPECT_TRUE(issued.isEmpty());
}

TEST_F(ViewTest, EnablingRules) {
    // With an empty store, no selection and no clipboard text, every data and edit command except
    // Add is disabled.
    EXPECT_FALSE(Enabled(Cmd::DataDelete));
    EXPECT_FALSE(Enabled(Cmd::EditCut));
    EXPECT_FALSE(Enabled(Cmd::EditCopy));
    EXPECT_FALSE(Enabled(Cmd::DataEdit));
    EXPECT_FALSE(Enabled(Cmd::DataDeleteAll));
    EXPECT_FALSE(Enabled(Cmd::EditPaste));
    for (int always : {Cmd::DataAdd, Cmd::Download, Cmd::Upload, Cmd::KanaOrder, Cmd::NumberOrder}) {
        EXPECT_TRUE(Enabled(always)) << always;
    }
    EXPECT_TRUE(Checked(Cmd::NumberOrder));
    EXPECT_FALSE(Checked(Cmd::KanaOrder));

    // Paste depends only on text being offered on the clipboard, not on rows or selection.
    OfferClipboardText(QStringLiteral("text"));
    EXPECT_TRUE(Enabled(Cmd::EditPaste));

    Add(1, "\xB1");
    Add(2, "\xB2");
    view->OnUpdate();
    // Delete All needs only rows in a list, with no selection.
    EXPECT_TRUE(Enabled(Cmd::DataDeleteAll));
    view->SelectRow(view->NumberList(), 0);
    EXPECT_TRUE(Enabled(Cmd::DataEdit));
    EXPECT_TRUE(Enabled(Cmd::DataDelete));
    // With two rows selected Edit is disabled but Copy stays enabled.
    view->NumberList()->selectAll();
    EXPECT_FALSE(Enabled(Cmd::DataEdit));
    EXPECT_TRUE(Enabled(Cmd::EditCopy));

    // In kana order the selection is counted in the kana list; the hidden number list still holds rows.
    view->OnCommand(Cmd::KanaOrder);
    // Tab 5 has no entries, so the kana list is empty while the number list still holds both rows.
    view->SelectTab(5); // は: empty
    view->OnUpdate();
    EXPECT_TRUE(Checked(Cmd::KanaOrder));
    EXPECT_FALSE(Enabled(Cmd::DataDelete));
    EXPECT_TRUE(Enabled(Cmd::DataDeleteAll)) << "grayed only when both lists are empty";
}

TEST_F(ViewTest, ContextMenuItemsAndStates) {
    Add(1, "\xB1");
    view->OnUpdate();
    // The menu is built from the current command states; texts carry the shortcut after a tab and
    // the access key in brackets.
    QMenu* menu = view->PrepareContextMenu();
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(texts.join(QLatin1Char('|')),
              QString::fromUtf8("切り取り\tCtrl+X(&T)|コピー\tCtrl+C(&C)|貼り付け\tCtrl+V(&P)|-|五十音順表示(&K)|"
                                "番号順表示(&N)|-|新規追加(&A)|編集(&E)|削除(&D)|-|読みの自動入力(&Y)|"
                                "重複の検索(&U)...|-|全削除(&C)|-|ダウンロード(&D)|アップロード(&U)"));
    // Finds the action whose data holds the command id; it returns null when no action matches,
    // and dereferencing that would crash the test.
    auto item = [menu](int id) {
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->data().toInt() == id) {
                return action;
            }
        }
        return static_cast<QAction*>(nullptr);
    };
    EXPECT_FALSE(item(Cmd::EditCut)->isEnabled());
    EXPECT_FALSE(item(Cmd::EditPaste)->isEnabled());
    EXPECT_FALSE(item(Cmd::DataEdit)->isEnabled());
    EXPECT_TRUE(item(Cmd::DataDeleteAll)->isEnabled());
    EXPECT_TRUE(item(Cmd::NumberOrder)->isChecked());
    EXPECT_FALSE(item(Cmd::KanaOrder)->isChecked());
    EXPECT_TRUE(item(Cmd::Upload)->isEnabled());
    EXPECT_FALSE(item(Cmd::DataFillReadings)->isEnabled()) << "every entry has a reading";

    view->SelectRow(view->NumberList(), 0);
    menu = view->PrepareContextMenu();
    EXPECT_TRUE(item(Cmd::EditCut)->isEnabled());
    EXPECT_TRUE(item(Cmd::DataEdit)->isEnabled());

    // Choosing an item runs the view's command.
    item(Cmd::KanaOrder)->trigger();
    EXPECT_EQ(view->Mode(), CUtilityView::DisplayMode::KanaOrder);
    menu = view->PrepareContextMenu();
    EXPECT_TRUE(item(Cmd::KanaOrder)->isChecked());
    EXPECT_FALSE(item(Cmd::NumberOrder)->isChecked());
}

TEST_F(ViewTest, ARightClickOnTheListOrItsHeaderOpensTheContextMenu) {
    Add(1, "\xB1");
    view->OnUpdate();
    // The menu is looked up by its object name among the view's children.
    auto* menu = view->findChild<QMenu*>(QStringLiteral("contextMenu"));
    ASSERT_NE(menu, nullptr);
    for (QWidget* source :
         {static_cast<QWidget*>(view->NumberList()->horizontalHeader()), static_cast<QWidget*>(view->NumberList())}) {
        // The menu is hidden before each request, so its visibility shows that this source opened
        // it.
        menu->hide();
        emit source->customContextMenuRequested(QPoint(20, 5));
        EXPECT_TRUE(menu->isVisible()) << source->metaObject()->className();
    }
    menu->hide();
}

TEST_F(ViewTest, StoreWithoutDatabaseLeavesNoRowsAfterARefresh) {
    // A document whose store found no slot holds no entries: rows of an earlier fill do not stay.
    std::vector<std::unique_ptr<CDbPhoneCtrl>> others;
    // The view holds a pointer to the document, so it is released first.
    view.reset();
    document.reset();
    // The five stores stay alive in others until the test ends, so they exist while the new
    // document's store is created; the ASSERT confirms that store then has no database.
    for (int i = 0; i < 5; ++i) {
        others.push_back(std::make_unique<CDbPhoneCtrl>());
    }
    document = std::make_unique<CUtilityDoc>();
    ASSERT_FALSE(document->Store().HasDatabase());
    view = std::make_unique<CUtilityView>(document.get());
    PhonebookList* list = view->NumberList();
    // Rows filled straight into the model, which the following OnUpdate must remove even without a
    // database.
    list->Model()->BeginFill();
    list->Model()->AppendRow({"0002", "", "", "", "", "", "1"});
    list->Model()->AppendRow({"0001", "", "", "", "", "", "1"});
    list->Model()->EndFill();
    view->OnUpdate();
    EXPECT_TRUE(Column(list, 0).empty());
    EXPECT_EQ(list->Header()->SortMark(0), Mark::Up) << "the refresh still sorts and marks the header";
    // The view is released before the document for the same reason as above.
    view.reset();
    document.reset();
}

TEST(SortHeaderPicture, TrianglesAreNineBySixBlackOnClear) {
    // The up triangle has its wide row at the bottom (row 5) and tip at row 1; the down triangle
    // is mirrored, wide at row 0 and tip at row 4.
    for (bool up : {true, false}) {
        QImage image = SortHeader::TrianglePixmap(up).toImage();
        ASSERT_EQ(image.size(), QSize(9, 6));
        int wideRow = up ? 5 : 0;
        int tipRow = up ? 1 : 4;
        for (int x = 0; x < 9; ++x) {
            // Every pixel of the wide row is opaque.
            EXPECT_EQ(qAlpha(image.pixel(x, wideRow)), 255) << x;
        }
        // The tip is one opaque pixel at the centre column 4; its left neighbour and the pixel
        // beyond the tip are clear.
        EXPECT_EQ(qAlpha(image.pixel(4, tipRow)), 255);
        EXPECT_EQ(qAlpha(image.pixel(3, tipRow)), 0);
        EXPECT_EQ(qAlpha(image.pixel(4, up ? 0 : 5)), 0);
    }
}

} // namespace

namespace {

// Black pixels in the header section of a column, where only the sort mark is black (titles are drawn
// in the palette's text colour, which the test sets apart).
int BlackPixels(PhonebookList* list, int column) {
    // Counts exactly black pixels over the full height of the column's section in a grabbed image
    // of the header.
    QHeaderView* header = list->horizontalHeader();
    QImage image = header->grab().toImage();
    int count = 0;
    int left = header->sectionViewportPosition(column);
    for (int x = left; x < left + header->sectionSize(column); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == Qt::black) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(ViewTest, SortMarkIsDrawnRightOfTheTitle) {
    // Title text is set to blue so that no title pixel counts as black.
    QPalette palette = view->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 200));
    palette.setColor(QPalette::WindowText, QColor(0, 0, 200));
    view->NumberList()->horizontalHeader()->setPalette(palette);
    view->OnUpdate();
    // 25 pixels are rows of 9, 7, 5, 3 and 1, one full triangle, drawn in column 0, which starts
    // sorted.
    EXPECT_EQ(BlackPixels(view->NumberList(), 0), 9 + 7 + 5 + 3 + 1);
    EXPECT_EQ(BlackPixels(view->NumberList(), 2), 0);
    // After the click the mark moves to column 2 and none is left in column 0.
    ClickHeader(view->NumberList(), 2);
    EXPECT_EQ(BlackPixels(view->NumberList(), 0), 0);
    EXPECT_EQ(BlackPixels(view->NumberList(), 2), 9 + 7 + 5 + 3 + 1);
}

} // namespace
