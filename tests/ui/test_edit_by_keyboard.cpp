#include "FrameTest.h"
#include "Typing.h"
#include "support/GuiTest.h"
#include "support/ShiftJis.h"

#include "app/CMainFrame.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

#include <variant>

namespace {

// One thing a user does at the keyboard: type a text or press a key, in whatever has the focus.
using Keystroke = std::variant<const char*, Qt::Key>;

void Press(const std::vector<Keystroke>& keys) {
    for (const Keystroke& key : keys) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (const char* const* text = std::get_if<const char*>(&key)) {
            TypeText(focus, QString::fromUtf8(*text));
        } else {
            QTest::keyClick(focus, std::get<Qt::Key>(key));
        }
    }
}

// The next entry dialog is worked with these keys.
void InTheNextDialog(std::vector<Keystroke> keys) {
    DialogService::QueueHandler([keys](QDialog&) { Press(keys); });
}

using KeyboardTest = FrameTest;

TEST_F(KeyboardTest, ANewUserAddsEditsAndDeletesWithTheKeyboardAlone) {
    CUtilityView* view = frame.ActiveView();
    ASSERT_NE(view, nullptr);
    auto chooseFromDataMenu = [this](char mnemonic) {
        QTest::keyClick(&frame, Qt::Key_D, Qt::AltModifier); // データ(&D)
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(qobject_cast<QMenu*>(menu), nullptr) << "the Data menu opens";
        QTest::keyClick(menu, mnemonic);
    };

    // Three entries: Enter means 追加(&A) for the first two; the third goes to OK with Tab.
    const Qt::Key Tab = Qt::Key_Tab;
    const Qt::Key Enter = Qt::Key_Return;
    InTheNextDialog({Tab, "山田", Tab, "ﾔﾏﾀﾞ", Tab, "0312345678", Enter});
    InTheNextDialog({Tab, "佐藤", Tab, "さとう", Tab, "09011112222", Enter});
    InTheNextDialog({Tab, "加藤", Tab, "ｶﾄｳ", Tab, "03p1", Tab, Tab, Tab, "2", Tab, Enter});
    chooseFromDataMenu('a'); // 新規追加(&A)
    EXPECT_EQ(DialogService::ShownDialogs().size(), 3u);
    EXPECT_EQ(DialogService::PendingHandlers(), 0u);
    EXPECT_EQ(view->SelectedNumberTexts(), std::vector<std::string>{"0003"});

    // Edit the second entry from the list: Up, Enter, a new name, Enter.
    InTheNextDialog({Tab, "佐藤花子", Enter});
    Press({Qt::Key_Up, Enter});
    // Delete the first: Up, Delete, and OK to the question.
    MessageService::QueueAnswer(MessageService::Answer::Ok);
    Press({Qt::Key_Up, Qt::Key_Delete});

    EXPECT_EQ(DialogService::ShownDialogs().size(), 4u);
    EXPECT_EQ(MessageService::ShownMessages().size(), 1u) << "only the question of the delete";
    CDbPhoneCtrl& store = document->Store();
    EXPECT_FALSE(store.IsNumberUsed(1));
    PhoneEntry entry;
    store.GetEntry(2, entry);
    EXPECT_EQ(entry, (PhoneEntry{2, ShiftJis("佐藤花子"), ShiftJis("ｻﾄｳ"), "09011112222", "", "", 1}));
    store.GetEntry(3, entry);
    EXPECT_EQ(entry, (PhoneEntry{3, ShiftJis("加藤"), ShiftJis("ｶﾄｳ"), "03P1", "", "", 2}));
    PhonebookListModel* model = view->NumberList()->Model();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->Row(0)[0], "0002");
    EXPECT_EQ(model->Row(1)[0], "0003");
    EXPECT_EQ(view->SelectedNumberTexts(), std::vector<std::string>{"0002"});
    EXPECT_TRUE(document->IsModified());
    document->SetModifiedFlag(false); // no save prompt when the frame closes
}

} // namespace
