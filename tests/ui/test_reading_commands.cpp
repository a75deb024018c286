// 読みの自動入力 through the view: the dialog's list, editing and checking in it, storing as one undo step,
// and the command's state.
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"

#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CReadingFillDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ReadingFillModel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>

#include <map>

namespace {

// What the dialog listed: number, name, reading, checked, reason (UTF-8).
struct Listed {
    std::string number, name, reading;
    bool checked;
    std::string reason;
    bool operator==(const Listed&) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a mismatched Listed
// as readable text rather than raw bytes.
void PrintTo(const Listed& l, std::ostream* os) {
    *os << l.number << ' ' << l.name << ' ' << l.reading << (l.checked ? " [x] " : " [ ] ") << l.reason;
}

class ReadingCommandsTest : public GuiTest, public ShownPhonebook {
protected:
    // The store is seeded with five entries. Numbers 1 and 5 have readings, while 2, 3 and 4 have
    // none, so the command lists those three in number order as rows 0, 1 and 2. Names and
    // readings are stored through ShiftJis().
    ReadingCommandsTest()
        : ShownPhonebook([](CDbPhoneCtrl& store) {
              for (const auto& [number, name, reading] :
                   std::vector<std::tuple<int, const char*, const char*>>{{1, "山田", "ﾔﾏﾀﾞ"},
                                                                          {2, "佐藤花子", ""},
                                                                          {3, "髙橋", ""},
                                                                          {4, "すずき", ""},
                                                                          {5, "田中", "ﾀﾅｶ"}}) {
                  EXPECT_EQ(store.AddEntry(PhoneEntry{number, ShiftJis(name), ShiftJis(reading), "03", "", "", 1}), 0);
              }
          }) {}

    // Maps each memory number to its stored reading as Shift_JIS bytes, so expected values are
    // written with ShiftJis() and an empty string means no reading.
    std::map<int, std::string> Readings() {
        std::map<int, std::string> readings;
        document->Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                       [&](const PhoneEntry& e) { readings[e.memoryNumber] = e.reading; });
        return readings;
    }
    // Only the enabled flag matters here; the checked flag CommandState fills in is ignored.
    bool Enabled() {
        bool enabled = false;
        bool checked = false;
        view->CommandState(Cmd::DataFillReadings, enabled, checked);
        return enabled;
    }
    // Queues the user's work in the dialog: work runs on its model, then OK or キャンセル; listed gets the rows
    // as the dialog opened.
    void Queue(std::vector<Listed>* listed, std::function<void(ReadingFillModel&)> work, bool ok) {
        // The handler is captured by value so listed and work are still valid when the command
        // later opens the dialog, after Queue has returned.
        DialogService::QueueHandler([=](QDialog& d) {
            ReadingFillModel& model = *static_cast<CReadingFillDialog&>(d).Model();
            // Rows are recorded before work runs, so listed shows the dialog as it opened. A null
            // listed skips the recording.
            for (int r = 0; listed && r < model.rowCount(); ++r) {
                auto text = [&](int column) { return model.index(r, column).data().toString().toStdString(); };
                listed->push_back({text(ReadingFillModel::Number), text(ReadingFillModel::Name),
                                   text(ReadingFillModel::Reading), model.Checked(r), text(ReadingFillModel::Reason)});
            }
            if (work) {
                work(model);
            }
            ok ? d.accept() : d.reject();
        });
    }
};

// Row 2 (0004) gets hiragana that is stored as half-width ｽｽﾞｷｰ. Row 0 (0002) is unchecked, and
// row 1 (0003) could not be guessed, so only 0004 changes.
TEST_F(ReadingCommandsTest, TheDialogListsTheEntriesWithoutAReadingAndOkStoresTheCheckedOnesAsOneStep) {
    std::vector<Listed> listed;
    Queue(
        &listed,
        [](ReadingFillModel& model) {
            // ｽｽﾞｷ is corrected by hand; 佐藤花子 is left unchecked.
            EXPECT_TRUE(model.setData(model.index(2, ReadingFillModel::Reading), QString::fromUtf8("すずきー")));
            // The check box sits in the Number column, so unchecking goes through that index with
            // CheckStateRole.
            model.setData(model.index(0, ReadingFillModel::Number), Qt::Unchecked, Qt::CheckStateRole);
        },
        true);
    ASSERT_TRUE(Enabled());
    view->OnCommand(Cmd::DataFillReadings);
    const std::vector<Listed> expected = {
        {"0002", "佐藤花子", "ｻﾄｳﾊﾅｺ", true, ""},
        {"0003", "髙橋", "", false, "読みを推定できません (「髙橋」の読みが辞書にありません)"},
        {"0004", "すずき", "ｽｽﾞｷ", true, ""},
    };
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(Readings(), (std::map<int, std::string>{
                              {1, ShiftJis("ﾔﾏﾀﾞ")}, {2, ""}, {3, ""}, {4, ShiftJis("ｽｽﾞｷｰ")}, {5, ShiftJis("ﾀﾅｶ")}}));
    // Only 0004 was stored, so only 0004 is selected afterwards.
    EXPECT_EQ(view->SelectedNumberTexts(), std::vector<std::string>{"0004"}) << "the filled rows are selected";
    const UndoStack::Step* step = document->History().UndoStep();
    EXPECT_EQ(step ? step->commandId : 0, Cmd::DataFillReadings) << "one step, named after the command";
    EXPECT_TRUE(document->IsModified());

    // Undo must restore both the reading and the unmodified state, because the fill was the only
    // change.
    ASSERT_TRUE(document->Undo(view.get()));
    EXPECT_EQ(Readings()[4], "") << "one undo takes the readings back";
    EXPECT_EQ(Readings()[1], ShiftJis("ﾔﾏﾀﾞ"));
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ReadingCommandsTest, CancelChangesNothing) {
    // No rows are recorded and no work is run; the dialog is just rejected.
    Queue(nullptr, {}, false);
    view->OnCommand(Cmd::DataFillReadings);
    EXPECT_EQ(Readings()[2], "");
    EXPECT_TRUE(document->History().UndoStep() == nullptr);
    EXPECT_FALSE(document->IsModified());
}

// 0001 already has a reading, so of the two selected rows only 0004 qualifies.
TEST_F(ReadingCommandsTest, OnlyTheSelectedEntriesWithoutAReadingAreListed) {
    view->OnUpdate();
    view->SelectRowsWithNumberTexts({"0001", "0004"});
    ASSERT_EQ(view->SelectedNumberTexts(), (std::vector<std::string>{"0001", "0004"}));
    std::vector<Listed> listed;
    QString intro;
    DialogService::QueueHandler([&intro](QDialog& d) {
        intro = d.findChild<QLabel*>(QStringLiteral("introText"))->text();
        d.reject();
    });
    // This first run uses up the handler that reads the intro label; the listing run follows with
    // the handler queued next.
    view->OnCommand(Cmd::DataFillReadings);
    Queue(&listed, {}, true);
    view->OnCommand(Cmd::DataFillReadings);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].number, "0004");
    EXPECT_EQ(Readings()[2], "") << "not selected";

    // The dialog says that it lists the selection; a selection without such an entry is said so.
    EXPECT_TRUE(intro.contains(QString::fromUtf8("選択した行"))) << intro.toStdString();
    // With only 0001 selected there is nothing to list. A message box shows instead of the dialog,
    // and Messages() gives its caption and text resource ids.
    view->SelectRowsWithNumberTexts({"0001"});
    view->OnCommand(Cmd::DataFillReadings);
    EXPECT_EQ(Messages(),
              (std::vector<std::pair<int, int>>{{Ids::FillReadingsCaption, Ids::FillReadingsNoneSelectedText}}));
    EXPECT_EQ(LastMessage().text, QString::fromUtf8("選択した行に読みのないデータはありません。"));
}

// A reading the terminal cannot hold stays in the list to be corrected; its box cannot be checked, and the
// row says why, without a message in the way of the next row.
TEST_F(ReadingCommandsTest, AReadingTheTerminalCannotHoldSaysWhyItsBoxCannotBeChecked) {
    std::vector<std::string> reasons;
    Queue(
        nullptr,
        [&reasons](ReadingFillModel& model) {
            const auto reason = [&model](int row) {
                return model.index(row, ReadingFillModel::Reason).data().toString().toStdString();
            };
            // Kanji and the backquote cannot be held, so the reason names each such character with
            // its code point. The typed text stays in the cell unconverted.
            EXPECT_TRUE(model.setData(model.index(0, ReadingFillModel::Reading), QString::fromUtf8("佐藤`")));
            EXPECT_FALSE(model.Checked(0));
            EXPECT_FALSE(model.flags(model.index(0, ReadingFillModel::Number)) & Qt::ItemIsUserCheckable);
            EXPECT_EQ(model.index(0, ReadingFillModel::Reading).data().toString(), QString::fromUtf8("佐藤`"));
            reasons.push_back(reason(0));
            // Seventeen half-width kana take one Shift_JIS byte each, giving 17 bytes, which is
            // one over the 16-byte limit.
            model.setData(model.index(0, ReadingFillModel::Reading), QString::fromUtf8("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ"));
            reasons.push_back(reason(0));
            // Full-width katakana is stored as ﾀｶﾊｼ. Typing a valid reading checks the row even
            // though the guess had left it unchecked.
            EXPECT_TRUE(model.setData(model.index(1, ReadingFillModel::Reading), QString::fromUtf8("タカハシ")));
            EXPECT_TRUE(model.Checked(1)) << "a reading typed checks its row";
            EXPECT_TRUE(model.setData(model.index(2, ReadingFillModel::Reading), QString()));
            EXPECT_FALSE(model.Checked(2)) << "an emptied reading cannot be stored";
            reasons.push_back(reason(2));
        },
        true);
    view->OnCommand(Cmd::DataFillReadings);
    // Rows that cannot be checked report their reason in the Reason column, not in a message box.
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "読みに使えない文字 佐 (U+4F50), 藤 (U+85E4), ` (U+0060) があるためチェックできません",
                           "読みが 16 バイトを超えているためチェックできません", "読みが空のためチェックできません"}));
    // Row 0 (0002) stayed unchecked and row 2 (0004) was emptied and unchecked, so only 0003 is
    // stored.
    EXPECT_EQ(Readings()[2], "");
    EXPECT_EQ(Readings()[3], ShiftJis("ﾀｶﾊｼ"));
    EXPECT_EQ(Readings()[4], "");
}

// The dialog opens at the size of its list: at least 15 rows, every column's text whole.
TEST_F(ReadingCommandsTest, TheDialogOpensAtTheSizeOfItsList) {
    DialogService::QueueHandler([](QDialog& d) {
        auto& dialog = static_cast<CReadingFillDialog&>(d);
        // The dialog is shown so that the table is laid out before its sizes are measured.
        dialog.show();
        QTableView* table = dialog.Table();
        const int rowHeight = table->verticalHeader()->defaultSectionSize();
        // With only three rows, the viewport must still be tall enough for 15 rows at the default
        // row height.
        EXPECT_GE(table->viewport()->height(), 15 * rowHeight);
        // The last column is left out of the width check.
        for (int column = 0; column + 1 < ReadingFillModel::ColumnCount; ++column) {
            for (int row = 0; row < table->model()->rowCount(); ++row) {
                EXPECT_GE(table->columnWidth(column),
                          table->sizeHintForIndex(table->model()->index(row, column)).width())
                    << "row " << row << " column " << column;
            }
        }
        d.reject();
    });
    view->OnCommand(Cmd::DataFillReadings);
}

// Here only row 1 (0003) is typed, while rows 0 and 2 keep their guessed readings checked, so OK
// gives every entry a reading.
TEST_F(ReadingCommandsTest, TheCommandIsEnabledWhileAnEntryHasNoReadingAndSitsInTheContextMenu) {
    EXPECT_TRUE(Enabled());
    Queue(
        nullptr,
        [](ReadingFillModel& model) {
            model.setData(model.index(1, ReadingFillModel::Reading), QString::fromUtf8("ﾀｶﾊｼ"));
        },
        true);
    view->OnCommand(Cmd::DataFillReadings);
    EXPECT_FALSE(Enabled()) << "every entry has a reading now";
    document->Undo(view.get());
    EXPECT_TRUE(Enabled()) << "after the undo";

    bool listedInMenu = false;
    // Context menu actions carry the command id in data(). The command counts as listed only when
    // its action is enabled and has the expected text, including the &Y mnemonic.
    for (QAction* action : view->PrepareContextMenu()->actions()) {
        if (action->data().toInt() == Cmd::DataFillReadings) {
            listedInMenu = action->isEnabled() && action->text() == QString::fromUtf8("読みの自動入力(&Y)");
        }
    }
    EXPECT_TRUE(listedInMenu);
}

} // namespace
