/*
 * Tests CInputDataDialog on its own, on a fresh document and mostly without a modal loop. It
 * covers the layout and tab order, the check made on each key typed or text set, and the
 * whole-entry check behind OK and 追加. It also covers how the reading field is filled from the name
 * field's input-method compositions or guessed from the name. Open repeats the steps of DoModal
 * and clears the messages recorded so far, so that each case sees only its own. DoModal itself
 * runs where Enter or Escape must end the loop. Messages are caught by MessageService and compared
 * by resource id and icon.
 */
#include "Typing.h"
#include "support/GuiTest.h"
#include "support/ShiftJis.h"

#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CInputDataDialog.h"
#include "ui/EntryField.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Icon = MessageService::Icon;

// An entry that passes every check. The name and reading are in Shift JIS as the store keeps them,
// with one phone and group 1.
const FieldList kGoodEntry = {"0001", ShiftJis("山田"), ShiftJis("ﾔﾏﾀﾞ"), "0312345678", "", "", "1"};

class EntryDialogTest : public GuiTest {
protected:
    // Declared before dialog, so the dialog is destroyed first, the same order TearDown resets
    // them in.
    std::unique_ptr<CUtilityDoc> document = std::make_unique<CUtilityDoc>();
    std::unique_ptr<CInputDataDialog> dialog = std::make_unique<CInputDataDialog>();

    void SetUp() override {
        GuiTest::SetUp();
        // A new document, whose store the dialog checks memory numbers against.
        ASSERT_TRUE(document->OnNewDocument());
        dialog->SetDocument(document.get());
    }
    void TearDown() override {
        dialog.reset();
        document.reset();
    }

    // Opens the dialog on the texts as DoModal would, without a modal loop; no message is left recorded.
    void Open(const FieldList& fields, int editedNumber = 0) {
        // A fixed caption, which the layout test compares.
        dialog->SetCaption(QString::fromUtf8("データの追加"));
        dialog->SetFields(fields);
        dialog->SetEditedNumber(editedNumber);
        // OnInitDialog runs before show, as in DoModal. Its opening check of the texts may record
        // a message, which the clear below discards.
        dialog->OnInitDialog();
        dialog->show();
        // Makes the dialog the active window so that focus and focusWidget behave as they would
        // for a shown dialog.
        QApplication::setActiveWindow(dialog.get());
        MessageService::ClearShown();
    }
    EntryField* Field(int index) const { return dialog->Field(index); }
    QString Text(int index) const { return Field(index)->text(); }
    // The message numbers shown so far, with the icon of each.
    static std::vector<std::pair<int, Icon>> Shown() {
        std::vector<std::pair<int, Icon>> shown;
        for (const MessageService::Shown& message : MessageService::ShownMessages()) {
            EXPECT_EQ(message.captionId, Ids::EntryCheckCaption);
            shown.emplace_back(message.textId, message.icon);
        }
        return shown;
    }
    // Returns 0 when nothing has been shown, which the cases use to mean no message.
    static int LastTextId() {
        return MessageService::ShownMessages().empty() ? 0 : MessageService::ShownMessages().back().textId;
    }
    // Returns (start, length). The start is -1 when nothing is selected, as QLineEdit reports, and
    // the length counts UTF-16 units, so one emoji counts 2.
    std::pair<int, int> Selection(int index) const {
        return {Field(index)->selectionStart(), static_cast<int>(Field(index)->selectedText().size())};
    }
};

TEST_F(EntryDialogTest, FieldsButtonsAndTheirOrder) {
    Open(kGoodEntry);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("データの追加"));
    const char* labels[] = {"メモリ番号 ：", "名前 ：",       "読み ：",    "電話番号１ ：",
                            "電話番号２ ：", "電話番号３ ：", "グループ ："};
    // Relies on findChildren returning the labels in field order.
    QList<QLabel*> shownLabels = dialog->findChildren<QLabel*>();
    ASSERT_EQ(shownLabels.size(), 7);
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(shownLabels[f]->text(), QString::fromUtf8(labels[f]));
        EXPECT_EQ(shownLabels[f]->buddy(), Field(f));
        // The labels are right-aligned, and each one's buddy is its field.
        EXPECT_TRUE(shownLabels[f]->alignment() & Qt::AlignRight);
    }
    EXPECT_EQ(dialog->OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog->CancelButton()->text(), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(dialog->AddButton()->text(), QString::fromUtf8("追加(&A)"));

    // Tab order: the seven fields, OK, キャンセル, 追加(&A), and round again.
    std::vector<QWidget*> expected;
    for (int f = 0; f < 7; ++f) {
        expected.push_back(Field(f));
    }
    // The Field(0) appended at the end checks that Tab from 追加 wraps back to the first field.
    expected.insert(expected.end(), {dialog->OkButton(), dialog->CancelButton(), dialog->AddButton(), Field(0)});
    ASSERT_EQ(QApplication::focusWidget(), Field(0)) << "the memory number has the focus";
    // The opening number is selected, so typing replaces it.
    EXPECT_EQ(Field(0)->selectedText(), QStringLiteral("0001"));
    for (std::size_t i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i]) << i;
    }

    // The input method: only the name and the reading take one.
    const bool takesInputMethod[] = {false, true, true, false, false, false, false};
    for (int f = 0; f < 7; ++f) {
        EXPECT_EQ(Field(f)->inputMethodQuery(Qt::ImEnabled).toBool(), takesInputMethod[f]) << f;
    }

    // The template's proportions: the number field shorter than the name, the name shorter than a phone.
    EXPECT_LT(Field(0)->width(), Field(1)->width());
    EXPECT_LT(Field(1)->width(), Field(3)->width());
    EXPECT_EQ(Field(3)->width(), Field(6)->width());
    // 追加 sits left of OK, and OK sits left of キャンセル.
    EXPECT_LT(dialog->AddButton()->x(), dialog->OkButton()->x());
    EXPECT_LT(dialog->OkButton()->x(), dialog->CancelButton()->x());
}

// In add mode 追加 is the default button, so Enter adds. With an edited number of 1 the button is
// hidden and OK becomes the default.
TEST_F(EntryDialogTest, AddModeAndEditModeButtons) {
    Open(kGoodEntry);
    EXPECT_TRUE(dialog->AddButton()->isVisible());
    EXPECT_TRUE(dialog->AddButton()->isDefault());
    EXPECT_FALSE(dialog->OkButton()->isDefault());
    // Hidden before reopening in the other mode.
    dialog->hide();
    Open(kGoodEntry, 1);
    EXPECT_FALSE(dialog->AddButton()->isVisible());
    EXPECT_TRUE(dialog->OkButton()->isDefault());
}

// Typing, one key at a time, into one field.
struct TypingCase {
    int field;
    const char* typed; // UTF-8
    int message;       // 0: none
    const char* left;  // the field's text afterwards
    // Checked only when a message is expected; for a refused character it covers that character,
    // and for an overlong text it covers the whole text.
    std::pair<int, int> selection;
};

// Each case is typed one key at a time. A refused key shows an error, keeps the focus and selects
// what is wrong, while punctuation in a phone is dropped without any message.
TEST_F(EntryDialogTest, ChecksWhileTyping) {
    // Lengths count Shift JIS bytes. Eight full-width kana make 16 bytes and pass, nine make 18
    // and are refused, and 16 ASCII letters pass. The reading refuses its 17th half-width kana and
    // a phone its 25th character.
    const TypingCase cases[] = {
        {FieldIndex::MemoryNumber, "12a", Ids::NumberCharsText, "12a", {2, 1}},
        {FieldIndex::Group, "x", Ids::GroupCharsText, "x", {0, 1}},
        {FieldIndex::Phone1, "03-1234", 0, "031234", {-1, 0}},
        {FieldIndex::Phone2, "03p1#*P", 0, "03p1#*P", {-1, 0}},
        {FieldIndex::Phone3, "(03)1", 0, "031", {-1, 0}},
        {FieldIndex::Name, "あいうえおかきく", 0, "あいうえおかきく", {-1, 0}},
        {FieldIndex::Name, "あいうえおかきくけ", Ids::NameLengthText, "あいうえおかきくけ", {0, 9}},
        {FieldIndex::Name, "abcdefghijklmnop", 0, "abcdefghijklmnop", {-1, 0}},
        {FieldIndex::Reading, "ｱ`", Ids::ReadingCharsText, "ｱ`", {1, 1}},
        {FieldIndex::Reading, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ", Ids::ReadingLengthText, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ", {0, 17}},
        {FieldIndex::Reading, "A (1)", 0, "A (1)", {-1, 0}},
        {FieldIndex::Phone1, "0123456789012345678901234", Ids::Phone1LengthText, "0123456789012345678901234", {0, 25}},
        {FieldIndex::Phone2, "0123456789012345678901234", Ids::Phone2LengthText, "0123456789012345678901234", {0, 25}},
        {FieldIndex::Phone3, "0123456789012345678901234", Ids::Phone3LengthText, "0123456789012345678901234", {0, 25}},
        {FieldIndex::Phone1, "012345678901234567890123", 0, "012345678901234567890123", {-1, 0}},
    };
    for (const TypingCase& c : cases) {
        // Reopening on empty fields clears the previous case's text and messages.
        Open({});
        Field(c.field)->setFocus();
        // TypeText sends the text one key at a time, unlike setText.
        TypeText(Field(c.field), QString::fromUtf8(c.typed));
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(Text(c.field), QString::fromUtf8(c.left));
        EXPECT_EQ(LastTextId(), c.message);
        EXPECT_LE(MessageService::ShownMessages().size(), 1u) << "one message for the one refused key";
        if (c.message != 0) {
            EXPECT_EQ(QApplication::focusWidget(), Field(c.field));
            EXPECT_EQ(Selection(c.field), c.selection);
            EXPECT_EQ(MessageService::ShownMessages().back().icon, Icon::Error);
        }
        // Covers phones that dropped characters too: 03-1234 becomes 031234 with the caret after
        // the 4.
        if (c.field >= FieldIndex::Phone1 && c.field <= FieldIndex::Phone3 && c.message == 0) {
            EXPECT_EQ(Field(c.field)->cursorPosition(), Text(c.field).size()) << "the caret stays at the end";
        }
    }
}

// A text put into a field at once (pasted, or set by the caller): the selection runs from the first to the
// last refused character.
struct PastedCase {
    int field;
    const char* text;
    int message;
    std::pair<int, int> selection;
};

TEST_F(EntryDialogTest, RefusedCharactersAreSelectedFromFirstToLast) {
    // A selection runs from the first to the last refused character: for 1x2y3 that is {1, 3},
    // from x to y. A character outside the Basic Multilingual Plane counts two units, so 山😀 gives
    // {1, 2}.
    const PastedCase cases[] = {
        {FieldIndex::Group, "a1b", Ids::GroupCharsText, {0, 3}},
        {FieldIndex::MemoryNumber, "1x2y3", Ids::NumberCharsText, {1, 3}},
        {FieldIndex::MemoryNumber, "１", Ids::NumberCharsText, {0, 1}},
        {FieldIndex::Reading, "ｱあｲ", Ids::ReadingCharsText, {1, 1}},
        {FieldIndex::Reading, "山ｱ", Ids::ReadingCharsText, {0, 1}},
        // Characters that code page 932 cannot hold are never turned into others: refused in every field.
        {FieldIndex::Name, "山😀", Ids::UnsupportedCharText, {1, 2}},
        {FieldIndex::Name, "a𠮷b", Ids::UnsupportedCharText, {1, 2}},
        {FieldIndex::Name, "é", Ids::UnsupportedCharText, {0, 1}},
        {FieldIndex::MemoryNumber, "1😀", Ids::UnsupportedCharText, {1, 2}},
        {FieldIndex::Reading, "ｱé😀", Ids::UnsupportedCharText, {1, 3}},
        {FieldIndex::Phone1, "03😀1", Ids::UnsupportedCharText, {2, 2}},
        {FieldIndex::Group, "ñ", Ids::UnsupportedCharText, {0, 1}},
        // Control characters (a pasted line break) would split the entry's line in a saved file.
        {FieldIndex::Name, "山\n田", Ids::UnsupportedCharText, {1, 1}},
        {FieldIndex::Name, "a\tb\rc", Ids::UnsupportedCharText, {1, 3}},
        {FieldIndex::Name, "x\x7f", Ids::UnsupportedCharText, {1, 1}},
    };
    for (const PastedCase& c : cases) {
        Open({});
        // setText checks the whole text at once rather than key by key.
        Field(c.field)->setText(QString::fromUtf8(c.text));
        SCOPED_TRACE(c.text);
        ASSERT_EQ(Shown(), (std::vector<std::pair<int, Icon>>{{c.message, Icon::Error}}));
        EXPECT_EQ(Text(c.field), QString::fromUtf8(c.text)) << "the text stays for the user to mend";
        EXPECT_EQ(QApplication::focusWidget(), Field(c.field));
        EXPECT_EQ(Selection(c.field), c.selection);
    }
}

// A phone set by the program is cleaned of its dashes, and the cleaned text it sets in turn is not
// treated as one more change to clean.
TEST_F(EntryDialogTest, APhoneTextReplacedByTheProgramIsCheckedOnce) {
    Open({});
    // Counts textChanged, so a cleanup that kept resetting its own text would show as extra
    // changes.
    QSignalSpy changes(Field(FieldIndex::Phone1), &QLineEdit::textChanged);
    Field(FieldIndex::Phone1)->setText(QStringLiteral("03-1234-5678"));
    EXPECT_EQ(Text(FieldIndex::Phone1), QStringLiteral("0312345678"));
    EXPECT_EQ(changes.count(), 2) << "the text set, then its cleaned form, and no further change";
    EXPECT_TRUE(MessageService::ShownMessages().empty());
}

// The whole entry, checked by OK: what each set of texts shows, in the order of the checks.
struct EntryCase {
    FieldList fields;
    // 0 for an add; otherwise the number of the entry being edited, which that entry may keep.
    int editedNumber;
    int message; // 0: accepted
    Icon icon;
};

// OK checks the whole entry and, on the first fault, shows it and keeps the dialog open. Numbers
// run from 1 to 1000 with leading zeros allowed, groups run from 1 to 9, one phone of the three is
// enough, and a taken number is only a warning.
TEST_F(EntryDialogTest, WholeEntryCheckOnOk) {
    const std::string name = ShiftJis("山田");
    const std::string reading = ShiftJis("ﾔﾏﾀﾞ");
    // Numbers 5 and 6 are taken, for the taken-number cases.
    ASSERT_EQ(document->Store().AddEntry(PhoneEntry{5, "five", reading, "1", "", "", 1}), 0);
    ASSERT_EQ(document->Store().AddEntry(PhoneEntry{6, "six", reading, "1", "", "", 1}), 0);
    // The order of checks shows in the cases: group 0 is reported before the empty name. Editing 5
    // may keep 5, written either as 0005 or as 5, but may not take 6.
    const EntryCase cases[] = {
        {{"", name, reading, "1", "", "", "1"}, 0, Ids::NumberMissingText, Icon::Error},
        {{"0000", name, reading, "1", "", "", "1"}, 0, Ids::NumberRangeText, Icon::Error},
        {{"1001", name, reading, "1", "", "", "1"}, 0, Ids::NumberRangeText, Icon::Error},
        {{"99999999999", name, reading, "1", "", "", "1"}, 0, Ids::NumberRangeText, Icon::Error},
        {{"00000007", name, reading, "1", "", "", "1"}, 0, 0, Icon::None},
        {{"1", name, reading, "1", "", "", "1"}, 0, 0, Icon::None},
        {{"1000", name, reading, "", "", "#", "9"}, 0, 0, Icon::None},
        {{"0001", "", "", "", "", "", "0"}, 0, Ids::GroupRangeText, Icon::Error},
        {{"0001", "", "", "", "", "", ""}, 0, Ids::GroupRangeText, Icon::Error},
        {{"0001", name, reading, "1", "", "", "10"}, 0, Ids::GroupRangeText, Icon::Error},
        {{"0001", "", reading, "1", "", "", "1"}, 0, Ids::NameMissingText, Icon::Error},
        {{"0001", name, "", "1", "", "", "1"}, 0, Ids::ReadingMissingText, Icon::Error},
        {{"0001", name, reading, "", "", "", "1"}, 0, Ids::PhoneMissingText, Icon::Error},
        {{"0005", name, reading, "1", "", "", "1"}, 0, Ids::NumberTakenText, Icon::Warning},
        {{"0005", name, reading, "1", "", "", "1"}, 5, 0, Icon::None},
        {{"5", name, reading, "1", "", "", "1"}, 5, 0, Icon::None},
        {{"0006", name, reading, "1", "", "", "1"}, 5, Ids::NumberTakenText, Icon::Warning},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.fields[0] + " group " + c.fields[6] + " edited " + std::to_string(c.editedNumber));
        // Reset to Rejected so that an accepted case cannot pass its result on to the next.
        dialog->setResult(QDialog::Rejected);
        Open(c.fields, c.editedNumber);
        ASSERT_TRUE(MessageService::ShownMessages().empty());
        dialog->OkButton()->click();
        if (c.message == 0) {
            EXPECT_TRUE(MessageService::ShownMessages().empty()) << LastTextId();
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_FALSE(dialog->isVisible());
            // OK, not 追加, so no further entry is asked for.
            EXPECT_FALSE(dialog->AddAnother());
            // Accepted texts come back as they were put in; 00000007, for example, is not
            // rewritten.
            EXPECT_EQ(dialog->Fields(), c.fields);
        } else {
            EXPECT_EQ(Shown(), (std::vector<std::pair<int, Icon>>{{c.message, c.icon}}));
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
        }
        // A number that is out of range or taken is selected whole in the focused number field, so
        // typing replaces it.
        if (c.message == Ids::NumberRangeText || c.message == Ids::NumberTakenText) {
            EXPECT_EQ(QApplication::focusWidget(), Field(FieldIndex::MemoryNumber));
            EXPECT_EQ(Field(FieldIndex::MemoryNumber)->selectedText(), QString::fromStdString(c.fields[0]));
        }
        // Hidden so that the next Open shows the dialog afresh.
        dialog->hide();
    }
}

TEST_F(EntryDialogTest, WholeEntryCheckRunsTheFieldChecksInOrderAndCleansPhones) {
    // Both the reading and the group break their rules: the reading is reported first.
    Open({"0001", ShiftJis("名前"), ShiftJis("ｱ`"), "1", "", "", "1x"});
    // The reading breaks its rule at ` and the group at x, but only the first in the order of
    // checks is shown.
    dialog->OkButton()->click();
    EXPECT_EQ(LastTextId(), Ids::ReadingCharsText);
    EXPECT_EQ(QApplication::focusWidget(), Field(FieldIndex::Reading));

    Field(FieldIndex::Reading)->setText(QString::fromUtf8("ﾒｲ"));
    MessageService::ClearShown();
    dialog->OkButton()->click();
    EXPECT_EQ(LastTextId(), Ids::GroupCharsText);
    EXPECT_EQ(QApplication::focusWidget(), Field(FieldIndex::Group));
    // In 1x the refused x is at position 1, with length 1.
    EXPECT_EQ(Selection(FieldIndex::Group), std::make_pair(1, 1));

    Field(FieldIndex::Group)->setText(QStringLiteral("2"));
    // 03p-1 is cleaned to 03p1 when it is set. Its case is kept here, whereas the store
    // upper-cases it.
    Field(FieldIndex::Phone2)->setText(QStringLiteral("03p-1"));
    MessageService::ClearShown();
    // 追加 runs the same checks as OK and also sets AddAnother.
    dialog->AddButton()->click();
    EXPECT_TRUE(MessageService::ShownMessages().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->AddAnother());
    EXPECT_EQ(dialog->Fields(), (FieldList{"0001", ShiftJis("名前"), ShiftJis("ﾒｲ"), "1", "03p1", "", "2"}));
}

TEST_F(EntryDialogTest, EnterAddsInAddModeAndConfirmsInEditMode) {
    for (int edited : {0, 1}) {
        SCOPED_TRACE(edited);
        dialog->SetFields(kGoodEntry);
        dialog->SetEditedNumber(edited);
        // Enter in a field presses the default button: 追加 in add mode, so AddAnother is true, and
        // OK in edit mode.
        for (int field : {FieldIndex::MemoryNumber, FieldIndex::Name, FieldIndex::Group}) {
            DialogService::QueueHandler([this, field](QDialog&) {
                Field(field)->setFocus();
                QTest::keyClick(Field(field), Qt::Key_Return);
            });
            // DoModal runs the queued handler once the dialog is shown.
            EXPECT_EQ(dialog->DoModal(), QDialog::Accepted) << field;
            EXPECT_EQ(dialog->AddAnother(), edited == 0) << field;
        }
    }
    // Escape cancels without a check.
    dialog->SetFields({"x", "", "", "", "", "", ""});
    MessageService::ClearShown();
    DialogService::QueueHandler([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(dialog->DoModal(), QDialog::Rejected);
    // The only message is the one from the opening check: Escape rejects without the OK checks
    // adding another.
    EXPECT_EQ(LastTextId(), Ids::NumberCharsText) << "only the opening check of the texts put in";
}

TEST_F(EntryDialogTest, TheReadingFollowsTheCompositionsOfTheName) {
    Open({"0001", "", "", "", "", "", "1"});
    EntryField* name = Field(FieldIndex::Name);
    name->setFocus();
    QInputMethodEvent focusIn;
    QApplication::sendEvent(name, &focusIn);
    // Compose sends each preedit string and then commits 山田. The reading takes the last preedit,
    // やまだ, as half-width katakana.
    Compose(name, {"ｙ", "や", "やｍ", "やま", "やまｄ", "やまだ"}, "山田");
    EXPECT_EQ(Text(FieldIndex::Name), QString::fromUtf8("山田"));
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞ"));
    // A second composition appends its own reading: ﾔﾏﾀﾞ plus ﾀﾛｳ.
    Compose(name, {"ｔ", "た", "たｒ", "たろ", "たろう"}, "太郎");
    EXPECT_EQ(Text(FieldIndex::Name), QString::fromUtf8("山田太郎"));
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞﾀﾛｳ"));

    // A cancelled composition adds nothing.
    QApplication::sendEvent(name, PreeditEvent(QString::fromUtf8("じ")).get());
    // An empty QInputMethodEvent after a preedit ends the composition with nothing committed, so じ
    // adds nothing.
    QInputMethodEvent cancel;
    QApplication::sendEvent(name, &cancel);
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞﾀﾛｳ"));
    EXPECT_TRUE(MessageService::ShownMessages().empty());

    // The filled reading is cut to 16 bytes, after what the user typed into the field.
    Field(FieldIndex::Reading)->setText(QString::fromUtf8("ｱｲｳｴｵｶｷｸｹｺｻｼｽ"));
    Compose(name, {"やまだ"}, "山田");
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｱｲｳｴｵｶｷｸｹｺｻｼｽﾔﾏﾀ"));
    EXPECT_TRUE(MessageService::ShownMessages().empty());
}

// katouken Space Enter: the n still waits for its vowel when Space converts; Mozc reads it ん, and so does the
// reading.
TEST_F(EntryDialogTest, ANameEndingInNKeepsItsN) {
    // The last preedit ends in an unfinished ｎ, which the reading turns into ﾝ.
    Open({"0001", "", "", "", "", "", "1"});
    EntryField* name = Field(FieldIndex::Name);
    name->setFocus();
    Compose(name, {"ｋ", "か", "かｔ", "かと", "かとう", "かとうｋ", "かとうけ", "かとうけｎ"}, "加藤健");
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｶﾄｳｹﾝ"));
    // Reopening puts fresh texts into the fields for a second name.
    Open({"0001", "", "", "", "", "", "1"});
    name->setFocus();
    Compose(name, {"わたなべ"}, "渡辺");
    // The second composition ends in じゅｎ, giving ﾜﾀﾅﾍﾞ plus ｼﾞｭﾝ.
    Compose(name, {"じゅ", "じゅｎ"}, "順");
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾜﾀﾅﾍﾞｼﾞｭﾝ"));
}

// yamada, hanako, BackSpace twice, yoshiko: 山田佳子 reads ﾔﾏﾀﾞﾖｼｺ. An edit the compositions cannot explain (a
// paste) hands the reading to the guess from the whole name when the name field loses the focus.
TEST_F(EntryDialogTest, TheReadingFollowsCorrectionsOfTheName) {
    Open({"0001", "", "", "", "", "", "1"});
    EntryField* name = Field(FieldIndex::Name);
    name->setFocus();
    Compose(name, {"やまだ"}, "山田");
    Compose(name, {"はなこ"}, "花子");
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞﾊﾅｺ"));
    // Each BackSpace removes one character of the name together with the reading that came with
    // it, so the two presses take 花子 and ﾊﾅｺ.
    QTest::keyClick(name, Qt::Key_Backspace);
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞ"));
    Compose(name, {"よしこ"}, "佳子");
    EXPECT_EQ(Text(FieldIndex::Name), QString::fromUtf8("山田佳子"));
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞﾖｼｺ"));
    // Leaving with Tab would replace the reading only if some character of the name had no reading
    // from a composition.
    Field(FieldIndex::Phone1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞﾖｼｺ")) << "every character explained: no guess";

    name->setFocus();
    // Selects 佳子, at position 2 with length 2.
    name->setSelection(2, 2);
    name->insert(QString::fromUtf8("花子 佐藤")); // pasted over 佳子
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞ")) << "佳子 took its reading with it";
    // The pasted text has no composed reading, so leaving the field replaces the reading with the
    // guess for the whole name, space included.
    Field(FieldIndex::Phone1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾔﾏﾀﾞﾊﾅｺ ｻﾄｳ")) << "the guess from the whole name";
    EXPECT_TRUE(MessageService::ShownMessages().empty());
}

TEST_F(EntryDialogTest, CompositionsOutsideTheNameLeaveTheReadingAlone) {
    Open({"0001", "", "", "", "", "", "1"});
    EntryField* reading = Field(FieldIndex::Reading);
    reading->setFocus();
    // Hiragana composed into the reading field is stored as half-width katakana, with the small っ
    // becoming ｯ.
    Compose(reading, {"がっこう"}, "がっこう");
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｶﾞｯｺｳ")) << "kana typed into the reading become half-width";
    // ヶ becomes ｹ, ヵ becomes ｶ, ゐ becomes ｲ, ゑ becomes ｴ and ゎ becomes ﾜ.
    Compose(reading, {"ヶヵゐゑゎ"}, "ヶヵゐゑゎ");
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｶﾞｯｺｳｹｶｲｴﾜ"));
    EXPECT_TRUE(MessageService::ShownMessages().empty());
    TypeText(reading, QString::fromUtf8("ア"));
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｶﾞｯｺｳｹｶｲｴﾜｱ")) << "kana as key text too";

    // A committed 山 is not converted, so the reading check refuses it.
    Compose(reading, {"やま"}, "山");
    EXPECT_EQ(LastTextId(), Ids::ReadingCharsText) << "a kanji stays a kanji and is refused";
}

// A name that came without an input method (pasted, typed on a keyboard without one) gets the reading guessed
// from it when the focus moves on, selected so that typing replaces it.
TEST_F(EntryDialogTest, ANameWithoutAnInputMethodGetsTheGuessedReadingOnLeaving) {
    Open({"0001", "", "", "", "", "", "1"});
    EntryField* name = Field(FieldIndex::Name);
    EntryField* reading = Field(FieldIndex::Reading);
    name->setFocus();
    name->setText(QString::fromUtf8("佐藤 花子")); // pasted
    // Tab out of the name moves the focus to the reading, fills it with the guess and selects all
    // of it.
    QTest::keyClick(name, Qt::Key_Tab);
    ASSERT_TRUE(reading->hasFocus());
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｻﾄｳ ﾊﾅｺ"));
    EXPECT_EQ(reading->selectedText(), QString::fromUtf8("ｻﾄｳ ﾊﾅｺ"));
    // The selected guess is overwritten by what is typed.
    TypeText(reading, QString::fromUtf8("ｻﾄｰ"));
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｻﾄｰ")) << "typing replaces the guess";

    // A reading already there stays, whatever the name becomes.
    name->setFocus();
    // The reading ｻﾄｰ is already there, so moving to it by mouse keeps it, even though the name
    // has changed.
    name->setText(QString::fromUtf8("鈴木"));
    reading->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ｻﾄｰ"));
    EXPECT_TRUE(MessageService::ShownMessages().empty());
}

TEST_F(EntryDialogTest, TheReadingFromTheInputMethodIsNeverReplacedByAGuess) {
    Open({"0001", "", "", "", "", "", "1"});
    EntryField* name = Field(FieldIndex::Name);
    name->setFocus();
    QInputMethodEvent focusIn;
    QApplication::sendEvent(name, &focusIn);
    // The reading comes from what was composed, ﾋｶﾞｼｳﾐ, and leaving the name field keeps it.
    Compose(name, {"ひがしうみ"}, "東海林"); // the user's own reading, not the dictionary's ｼｮｳｼﾞ
    Field(FieldIndex::Phone1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(FieldIndex::Reading), QString::fromUtf8("ﾋｶﾞｼｳﾐ"));
    // Emptied by hand: a later leave still makes no guess, because the name's characters already
    // have readings from the input method.
    Field(FieldIndex::Reading)->clear();
    name->setFocus();
    Field(FieldIndex::Phone1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(FieldIndex::Reading), QString()) << "emptied by the user after the input method filled it";
}

TEST_F(EntryDialogTest, NoGuessLeavesTheReadingEmptyAndSaysWhyInIt) {
    Open({"0001", "", "", "", "", "", "1"});
    EntryField* name = Field(FieldIndex::Name);
    name->setFocus();
    // A name set without the input method, for which no guess is found.
    name->setText(QString::fromUtf8("髙橋"));
    Field(FieldIndex::Phone1)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(Text(FieldIndex::Reading), QString());
    // The placeholder opens with words saying that no reading could be guessed.
    EXPECT_TRUE(Field(FieldIndex::Reading)->placeholderText().startsWith(QString::fromUtf8("読みを推定できません")))
        << Field(FieldIndex::Reading)->placeholderText().toStdString();
    EXPECT_TRUE(MessageService::ShownMessages().empty()) << "no message in the way of typing";

    // Another window taking the focus is no step to the next field: the name may be half typed.
    name->setFocus();
    name->setText(QString::fromUtf8("山田"));
    // ActiveWindowFocusReason stands for losing the focus to another window, which does not set
    // off a guess.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(name, &away);
    EXPECT_EQ(Text(FieldIndex::Reading), QString());
}

} // namespace
