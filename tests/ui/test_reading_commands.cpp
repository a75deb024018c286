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
#include <QMenu>

#include <map>

namespace {

// What the dialog listed: number, name, reading, checked, reason (UTF-8).
struct Listed {
    std::string number, name, reading;
    bool checked;
    std::string reason;
    bool operator==(const Listed&) const = default;
};

void PrintTo(const Listed& l, std::ostream* os) {
    *os << l.number << ' ' << l.name << ' ' << l.reading << (l.checked ? " [x] " : " [ ] ") << l.reason;
}

class ReadingCommandsTest : public GuiTest, public ShownPhonebook {
protected:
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

    std::map<int, std::string> Readings() {
        std::map<int, std::string> readings;
        document->Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                       [&](const PhoneEntry& e) { readings[e.memoryNumber] = e.reading; });
        return readings;
    }
    bool Enabled() {
        bool enabled = false;
        bool checked = false;
        view->CommandState(Cmd::DataFillReadings, enabled, checked);
        return enabled;
    }
    // Queues the user's work in the dialog: work runs on its model, then OK or キャンセル; listed gets the rows
    // as the dialog opened.
    void Queue(std::vector<Listed>* listed, std::function<void(ReadingFillModel&)> work, bool ok) {
        DialogService::QueueHandler([=](QDialog& d) {
            ReadingFillModel& model = *static_cast<CReadingFillDialog&>(d).Model();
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

TEST_F(ReadingCommandsTest, TheDialogListsTheEntriesWithoutAReadingAndOkStoresTheCheckedOnesAsOneStep) {
    std::vector<Listed> listed;
    Queue(
        &listed,
        [](ReadingFillModel& model) {
            // ｽｽﾞｷ is corrected by hand; 佐藤花子 is left unchecked.
            EXPECT_TRUE(model.setData(model.index(2, ReadingFillModel::Reading), QString::fromUtf8("すずきー")));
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
    EXPECT_EQ(view->SelectedNumberTexts(), std::vector<std::string>{"0004"}) << "the filled rows are selected";
    const UndoStack::Step* step = document->History().UndoStep();
    EXPECT_EQ(step ? step->commandId : 0, Cmd::DataFillReadings) << "one step, named after the command";
    EXPECT_TRUE(document->IsModified());

    ASSERT_TRUE(document->Undo(view.get()));
    EXPECT_EQ(Readings()[4], "") << "one undo takes the readings back";
    EXPECT_EQ(Readings()[1], ShiftJis("ﾔﾏﾀﾞ"));
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ReadingCommandsTest, CancelChangesNothing) {
    Queue(nullptr, {}, false);
    view->OnCommand(Cmd::DataFillReadings);
    EXPECT_EQ(Readings()[2], "");
    EXPECT_TRUE(document->History().UndoStep() == nullptr);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ReadingCommandsTest, OnlyTheSelectedEntriesWithoutAReadingAreListed) {
    view->OnUpdate();
    view->SelectRowsWithNumberTexts({"0001", "0004"});
    ASSERT_EQ(view->SelectedNumberTexts(), (std::vector<std::string>{"0001", "0004"}));
    std::vector<Listed> listed;
    Queue(&listed, {}, true);
    view->OnCommand(Cmd::DataFillReadings);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].number, "0004");
    EXPECT_EQ(Readings()[2], "") << "not selected";

    view->SelectRowsWithNumberTexts({"0001"});
    view->OnCommand(Cmd::DataFillReadings);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::FillReadingsCaption, Ids::FillReadingsNoneText}}));
}

TEST_F(ReadingCommandsTest, AReadingTheTerminalCannotHoldIsRefusedWithTheEntryDialogsMessages) {
    Queue(
        nullptr,
        [](ReadingFillModel& model) {
            EXPECT_FALSE(model.setData(model.index(0, ReadingFillModel::Reading), QString::fromUtf8("佐藤")));
            EXPECT_FALSE(
                model.setData(model.index(0, ReadingFillModel::Reading), QString::fromUtf8("ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ")));
            EXPECT_TRUE(model.setData(model.index(1, ReadingFillModel::Reading), QString::fromUtf8("タカハシ")));
            EXPECT_TRUE(model.Checked(1)) << "a reading typed checks its row";
            EXPECT_TRUE(model.setData(model.index(2, ReadingFillModel::Reading), QString()));
            EXPECT_FALSE(model.Checked(2)) << "an emptied reading cannot be stored";
        },
        true);
    view->OnCommand(Cmd::DataFillReadings);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::EntryCheckCaption, Ids::ReadingCharsText},
                                                            {Ids::EntryCheckCaption, Ids::ReadingLengthText}}));
    EXPECT_EQ(Readings()[2], ShiftJis("ｻﾄｳﾊﾅｺ"));
    EXPECT_EQ(Readings()[3], ShiftJis("ﾀｶﾊｼ"));
    EXPECT_EQ(Readings()[4], "");
}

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
    for (QAction* action : view->PrepareContextMenu()->actions()) {
        if (action->data().toInt() == Cmd::DataFillReadings) {
            listedInMenu = action->isEnabled() && action->text() == QString::fromUtf8("読みの自動入力(&Y)");
        }
    }
    EXPECT_TRUE(listedInMenu);
}

} // namespace
