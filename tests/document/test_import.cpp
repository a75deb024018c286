// The CSV import (command 32798) with its duplicate dialog, worked through the test seams.
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CImportSelectDialog.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

namespace {

using Answer = MessageService::Answer;
using Icon = MessageService::Icon;

// Builds an entry in group 1; the reading and the phone are optional, because most of these tests
// compare names only.
PhoneEntry Entry(int number, const std::string& name, const std::string& reading = "", const std::string& phone = "") {
    return PhoneEntry{number, name, reading, phone, "", "", 1};
}

// A missing field records a failure and yields an empty string, so Read can go on collecting the
// other fields.
QString Text(QDialog& dialog, const char* name) {
    auto* edit = dialog.findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_TRUE(edit) << name;
    return edit ? edit->text() : QString();
}

// Finds a named child of the dialog and records a failure when none exists.
template <typename T>
T* Child(QDialog& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(child) << name;
    return child;
}

// What a dialog showed when it opened.
struct Shown {
    QString memoryNumber;
    QStringList incoming;
    QStringList listed;
    bool overwriteChecked = false;
    bool continueChecked = true;
    bool okHasFocus = false;
};

Shown Read(QDialog& dialog) {
    Shown shown;
    shown.memoryNumber = Text(dialog, "memoryNumberEdit");
    // Each field is read from the pair of edits named "incoming" and "listed" plus its suffix, for
    // example incomingNameEdit and listedNameEdit.
    for (const char* field : {"NameEdit", "ReadingEdit", "Phone1Edit", "Phone2Edit", "Phone3Edit"}) {
        shown.incoming << Text(dialog, (std::string("incoming") + field).c_str());
        shown.listed << Text(dialog, (std::string("listed") + field).c_str());
    }
    shown.overwriteChecked = Child<QRadioButton>(dialog, "overwriteRadio")->isChecked();
    shown.continueChecked = Child<QCheckBox>(dialog, "continueCheck")->isChecked();
    shown.okHasFocus = dialog.focusWidget() == Child<QPushButton>(dialog, "okButton");
    return shown;
}

class ImportTest : public GuiTest {
protected:
    TempDir dir;
    // The document is made directly, not through a DocumentManager, so these tests drive OnCommand
    // on it alone.
    std::unique_ptr<CUtilityDoc> document = std::make_unique<CUtilityDoc>();
    std::vector<Shown> dialogs;

    void SetUp() override {
        GuiTest::SetUp();
        // OnNewDocument must succeed for the document's store to be usable before any import runs.
        ASSERT_TRUE(document->OnNewDocument());
    }

    // Chooses the file, answers the confirmation with OK, runs the command.
    void Import(const std::string& bytes, const char* name = "tel.csv") {
        WriteFileBytes(dir.file(name), bytes);
        // The command shows the file dialog and then the confirmation, so both answers are queued
        // before it runs.
        FileDialogService::QueuePath(QString::fromStdString(dir.file(name)));
        MessageService::QueueAnswer(Answer::Ok);
        ASSERT_TRUE(document->OnCommand(Cmd::CsvImport, nullptr));
    }
    // The next dialog: records what it showed, then clicks the radio button (if any), ticks the box (if
    // asked) and presses the key.
    void Answer(const char* radio, bool continueAll = false, Qt::Key key = Qt::Key_Return) {
        // The handler runs when the duplicate dialog opens. Each clash uses the next queued
        // handler, so a test queues one per dialog it expects.
        DialogService::QueueHandler([=, this](QDialog& dialog) {
            dialogs.push_back(Read(dialog));
            if (radio) {
                QTest::mouseClick(Child<QRadioButton>(dialog, radio), Qt::LeftButton);
            }
            if (continueAll) {
                Child<QCheckBox>(dialog, "continueCheck")->setChecked(true);
            }
            // The key goes to the focused widget, the OK button when nothing was clicked, so
            // Return acts as pressing OK.
            QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, key);
        });
    }
    // Maps each memory number to its name, so a test can check which line ended up under which
    // number.
    std::map<int, std::string> Names() {
        std::map<int, std::string> names;
        document->Store().ForEachEntry(ListIndex::All, 0, true,
                                       [&](const PhoneEntry& e) { names[e.memoryNumber] = e.name; });
        return names;
    }
    void Fill(int count) {
        std::vector<PhoneEntry> entries;
        for (int n = 1; n <= count; ++n) {
            entries.push_back(Entry(n, "old"));
        }
        // Fill stores entries numbered 1 to count, all named "old".
        ASSERT_EQ(document->Store().AddEntries(entries), 0);
    }
};

TEST_F(ImportTest, ConfirmationNamesTheFileAndCancelIsItsDefault) {
    WriteFileBytes(dir.file("tel.csv"), "0001,a\r\n");
    FileDialogService::QueuePath(QString::fromStdString(dir.file("tel.csv")));
    // No answer is queued, so the confirmation takes its default button, Cancel, and nothing is
    // imported.
    ASSERT_TRUE(document->OnCommand(Cmd::CsvImport, nullptr)); // the confirmation answered with its default
    EXPECT_EQ(FileDialogService::LastFilter(), FileDialogService::Filter::CsvOnly);
    EXPECT_EQ(FileDialogService::LastTitle(), QString::fromUtf8("インポートするファイルの選択")) << "not 開く as Open";
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ImportConfirmCaption, Ids::ImportConfirmText}}));
    const MessageService::Shown& confirm = LastMessage();
    // The confirmation names the file without its directory and uses CRLF line breaks.
    EXPECT_EQ(confirm.text, QString::fromUtf8("tel.csv\r\nをインポートします。\r\n\r\nよろしいですか？"));
    EXPECT_EQ(confirm.icon, Icon::Question);
    EXPECT_EQ(confirm.buttons, MessageService::Buttons::OkCancel);
    EXPECT_EQ(confirm.defaultButton, Answer::Cancel);
    EXPECT_TRUE(Names().empty());
    EXPECT_FALSE(document->IsModified());

    // A cancelled file dialog asks nothing.
    MessageService::ClearShown();
    // An empty path is a cancelled file dialog: no confirmation appears, and the document stays
    // unmodified.
    FileDialogService::QueuePath(QString());
    document->OnCommand(Cmd::CsvImport, nullptr);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ImportTest, AFileThatCannotBeOpenedChangesNothing) {
    FileDialogService::QueuePath(QString::fromStdString(dir.file("gone.csv")));
    MessageService::QueueAnswer(Answer::Ok);
    // gone.csv was never written, so after OK the open fails with an error, and the document stays
    // unmodified.
    document->OnCommand(Cmd::CsvImport, nullptr);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[1], std::make_pair(Ids::ImportOpenFailedCaption, Ids::ImportOpenFailedText));
    EXPECT_EQ(LastMessage().icon, Icon::Error);
    EXPECT_FALSE(document->IsModified());
}

TEST_F(ImportTest, TwoPassesThenTheViewsRefreshAndTheEndMessage) {
    QSignalSpy refreshed(document.get(), &CUtilityDoc::updateViews);
    // Lines with a number go in first. The line without a number then takes the first free one: 1
    // and 3 are taken, so b gets 2.
    Import("0003,c\r\n,b\r\n0001,a,,,,,12\r\n");
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "a"}, {2, "b"}, {3, "c"}}));
    PhoneEntry first;
    document->Store().GetEntry(1, first);
    // An out-of-range group such as 12 is stored as group 1.
    EXPECT_EQ(first.group, 1) << "group 12 is stored as 1";
    // The views are refreshed once for the whole import, not once per line.
    EXPECT_EQ(refreshed.size(), 1);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::ImportDoneCaption, Ids::ImportCountsText));
    EXPECT_EQ(LastMessage().icon, Icon::None);
    EXPECT_EQ(LastMessage().detail, QString()) << "no line was passed over";
    EXPECT_TRUE(DialogService::ShownDialogs().empty());
}

TEST_F(ImportTest, PassedOverLinesAreListedInTheEndMessagesDetail) {
    // Line by line: "0005" has only one field; "0" and "1001" are outside 1 to 1000; "番号" is
    // full-width; "0009,ok" is the one accepted line; "7a" holds a letter.
    Import(ShiftJis("0005\r\n0,a\r\n1001,a\r\n番号,名前\r\n0009,ok\r\n7a,b\r\n"));
    EXPECT_EQ(Names(), (std::map<int, std::string>{{9, "ok"}}));
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::ImportDoneCaption, Ids::ImportCountsText));
    EXPECT_EQ(LastMessage().text,
              StringTable::Text(Ids::ImportDoneText) +
                  QString::fromUtf8("\r\n\r\n追加: 1 件\r\n上書き: 0 件\r\n取り込まなかった行: 5 行 "
                                    "(重複のためスキップ 0 行、登録できない行 5 行)"))
        << "the message keeps its text, the counts under it";
    EXPECT_EQ(LastMessage().detail, QString::fromUtf8("次の 5 行は登録されませんでした。\n"
                                                      "1 行目: データのある項目が 2 つ未満です。\n"
                                                      "2 行目: メモリ番号が 1～1000 の範囲外です。\n"
                                                      "3 行目: メモリ番号が 1～1000 の範囲外です。\n"
                                                      "4 行目: メモリ番号に全角文字が含まれています。\n"
                                                      "6 行目: メモリ番号に数字以外の文字が含まれています。\n"));
}

// The end message says what became of the lines: added, overwritten, and passed over (skipped as clashes, or
// refused).
TEST_F(ImportTest, TheEndMessageCountsWhatBecameOfTheLines) {
    Fill(2);
    Answer("skipRadio", true); // every clash skipped
    // Numbers 1 and 2 clash and are both skipped after one dialog. 0007 is added, and ",free"
    // takes the first free number, 3. "bad,x" is refused. That gives 2 added and 3 passed over, 2
    // as skips and 1 as refused.
    Import("0001,one\r\n0002,two\r\n0007,seven\r\n,free\r\nbad,x\r\n");
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::ImportDoneCaption, Ids::ImportCountsText));
    EXPECT_TRUE(LastMessage().text.endsWith(QString::fromUtf8("追加: 2 件\r\n上書き: 0 件\r\n取り込まなかった行: 3 行 "
                                                              "(重複のためスキップ 2 行、登録できない行 1 行)")))
        << LastMessage().text.toStdString();

    MessageService::ClearShown();
    Answer("overwriteRadio", true);
    // Overwrite with the box ticked replaces both clashing entries after one dialog, which counts
    // 2 overwritten and nothing passed over.
    Import("0001,one\r\n0002,two\r\n");
    EXPECT_TRUE(LastMessage().text.endsWith(QString::fromUtf8("追加: 0 件\r\n上書き: 2 件\r\n取り込まなかった行: 0 行 "
                                                              "(重複のためスキップ 0 行、登録できない行 0 行)")))
        << LastMessage().text.toStdString();
}

TEST_F(ImportTest, AFileWithoutAUsableLineStillEndsNormally) {
    // The import splits on commas, so each TAB line is one field and refused. The second case is
    // an empty file.
    for (const std::string& bytes : {std::string("0001\ta\t\xB1\r\n0002\tb\r\n"), std::string()}) {
        document->SetModifiedFlag(false);
        MessageService::ClearShown();
        Import(bytes);
        EXPECT_TRUE(Names().empty());
        // Even with nothing imported, the document ends up modified, and the end message is shown.
        EXPECT_TRUE(document->IsModified());
        EXPECT_EQ(Messages().back(), std::make_pair(Ids::ImportDoneCaption, Ids::ImportCountsText));
    }
}

TEST_F(ImportTest, TheDialogShowsBothEntriesAndEnterOverwrites) {
    Answer(nullptr);
    // The first line adds 0005; the second clashes with it and opens the dialog.
    Import(ShiftJis("0005,山田,ﾔﾏﾀﾞ,0311112222,,,1\r\n0005,鈴木\r\n"));
    ASSERT_EQ(dialogs.size(), 1u);
    const Shown& shown = dialogs[0];
    EXPECT_EQ(shown.memoryNumber, QStringLiteral("0005"));
    EXPECT_EQ(shown.incoming, (QStringList{QString::fromUtf8("鈴木"), "", "", "", ""}));
    EXPECT_EQ(shown.listed, (QStringList{QString::fromUtf8("山田"), QString::fromUtf8("ﾔﾏﾀﾞ"), "0311112222", "", ""}));
    EXPECT_TRUE(shown.overwriteChecked);
    EXPECT_FALSE(shown.continueChecked);
    EXPECT_TRUE(shown.okHasFocus);
    // Return with the defaults untouched overwrites the listed entry with the incoming one.
    EXPECT_EQ(Names(), (std::map<int, std::string>{{5, ShiftJis("鈴木")}}));
}

TEST_F(ImportTest, EscapeOverwritesWhateverWasSelected) {
    document->Store().AddEntry(Entry(1, "listed"));
    // Skip is chosen and the box ticked, yet Escape still ends the dialog as an overwrite.
    Answer("skipRadio", true, Qt::Key_Escape);
    Import("0001,in\r\n");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "in"}}));
}

TEST_F(ImportTest, EachOpeningStartsFromOverwriteWithTheBoxClear) {
    document->Store().AddEntry(Entry(1, "one"));
    document->Store().AddEntry(Entry(2, "two"));
    // The first clash, for 0001, is answered with add elsewhere; the second, for 0002, keeps the
    // dialog's reset default of overwrite.
    Answer("addElsewhereRadio");
    Answer(nullptr);
    Import("0001,x\r\n0002,y\r\n,z\r\n");
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[1].overwriteChecked);
    EXPECT_FALSE(dialogs[1].continueChecked);
    // x went to the first free number at the end of the first pass, before z got its number.
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "one"}, {2, "y"}, {3, "x"}, {4, "z"}}));
}

TEST_F(ImportTest, SkipWithTheBoxTickedSkipsEveryLaterClashWithoutAsking) {
    // Numbers 1 to 3 are taken, so the first three lines clash and only the first clash opens a
    // dialog.
    Fill(3);
    Answer("skipRadio", true);
    Import("0001,a\r\n0002,b\r\n0003,c\r\n0004,d\r\n");
    EXPECT_EQ(DialogService::ShownDialogs(), std::vector<QString>{QStringLiteral("importSelectDialog")});
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "old"}, {2, "old"}, {3, "old"}, {4, "d"}}));

    // The next import asks again.
    dialogs.clear();
    Answer(nullptr);
    // The ticked box applied to one import only: the next clash opens the dialog again, with
    // overwrite as its default.
    Import("0001,again\r\n");
    EXPECT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Names().at(1), "again");
}

TEST_F(ImportTest, AddingElsewhereInAFullPhonebookEndsAtTheLimit) {
    // Numbers 1 to 1000 are all taken, so adding the clash elsewhere finds no free number, and the
    // import stops there.
    Fill(1000);
    QSignalSpy refreshed(document.get(), &CUtilityDoc::updateViews);
    Answer("addElsewhereRadio");
    Import("0005,x\r\n,y\r\n");
    // Stopping at the limit ends with a warning under its own caption instead of the normal end
    // message. The views are still refreshed once, and the document is marked modified.
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::ImportLimitCaption, Ids::ImportCountsText));
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    for (const auto& ids : Messages()) {
        EXPECT_NE(ids.first, Ids::ImportDoneCaption) << "no end message after the limit";
    }
    EXPECT_EQ(refreshed.size(), 1);
    EXPECT_TRUE(document->IsModified());
    // The listed entry at 5 is kept.
    EXPECT_EQ(Names().at(5), "old");
}

TEST_F(ImportTest, AStoreThatCannotBeUsedIsReported) {
    std::vector<std::unique_ptr<CUtilityDoc>> others;
    // The fixture's document and these four take all five slots, so sixth has no database.
    for (int i = 0; i < 4; ++i) {
        others.push_back(std::make_unique<CUtilityDoc>());
    }
    CUtilityDoc sixth;
    ASSERT_FALSE(sixth.Store().HasDatabase());
    WriteFileBytes(dir.file("tel.csv"), "0001,a\r\n");
    FileDialogService::QueuePath(QString::fromStdString(dir.file("tel.csv")));
    MessageService::QueueAnswer(Answer::Ok);
    sixth.OnCommand(Cmd::CsvImport, nullptr);
    // The import then fails with the framework's CommandFailed report and leaves sixth unmodified.
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::FrameworkAppTitle, Ids::CommandFailed));
    EXPECT_FALSE(sixth.IsModified());
}

TEST_F(ImportTest, TheDialogsTextsAndLayout) {
    CImportSelectDialog dialog;
    dialog.memoryNumber = QStringLiteral("0005");
    dialog.incoming[0] = QStringLiteral("ABCDEFGHIJKLMNOP"); // 16 half-width characters scroll in their field
    dialog.choice = DuplicatePolicy::Skip;
    dialog.continueFlag = true;
    // OnInitDialog resets choice to Overwrite and clears continueFlag, whatever was set before it
    // ran.
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("CSV ファイルのインポート"));
    EXPECT_EQ(dialog.choice, DuplicatePolicy::Overwrite);
    EXPECT_FALSE(dialog.continueFlag);
    EXPECT_EQ(Child<QLabel>(dialog, "messageText")->text(),
              QString::fromUtf8("リストに登録済みのデータとメモリ番号が重複しています。"));
    EXPECT_EQ(Child<QGroupBox>(dialog, "incomingGroup")->title(), QString::fromUtf8("インポートするデータ"));
    EXPECT_EQ(Child<QGroupBox>(dialog, "methodGroup")->title(), QString::fromUtf8("インポートするデータの登録方法"));
    EXPECT_FALSE(Child<QPushButton>(dialog, "cancelButton")->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    auto* name = Child<QLineEdit>(dialog, "incomingNameEdit");
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(name->text(), QStringLiteral("ABCDEFGHIJKLMNOP"));
    // The cursor starts at 0, so a value longer than the field shows from its first character.
    EXPECT_EQ(name->cursorPosition(), 0);
    // The radio buttons are no tab stops: from OK, Tab goes to the box.
    EXPECT_EQ(Child<QPushButton>(dialog, "okButton")->nextInFocusChain(), Child<QCheckBox>(dialog, "continueCheck"));
    EXPECT_EQ(Child<QRadioButton>(dialog, "skipRadio")->focusPolicy(), Qt::ClickFocus);
    // The three choices keep their order top to bottom, each below the previous one.
    const int y1 = Child<QRadioButton>(dialog, "overwriteRadio")->y();
    const int y2 = Child<QRadioButton>(dialog, "addElsewhereRadio")->y();
    const int y3 = Child<QRadioButton>(dialog, "skipRadio")->y();
    EXPECT_LT(y1, y2);
    EXPECT_LT(y2, y3);
    // Whatever the font, no text is cut off.
    for (QWidget* widget : dialog.findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget)) {
            EXPECT_LE(widget->sizeHint().width(), widget->width())
                << widget->objectName().toStdString() << " " << widget->property("text").toString().toStdString();
        }
    }
}

} // namespace

namespace {

// A file of the program's own layout written in UTF-8 is made Shift-JIS before the merge; the characters
// Shift-JIS cannot hold are named in the end message's details, before the lines passed over.
TEST_F(ImportTest, AUtf8FileIsMadeShiftJisAndItsLostCharactersAreListed) {
    // The BOM marks the file as UTF-8. The emoji is dropped, and "0002" on its own is refused for
    // having one field.
    Import("\xEF\xBB\xBF"
           "0001,山田😀,ﾔﾏﾀﾞ,03\r\n0002\r\n");
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, ShiftJis("山田")}}));
    EXPECT_EQ(Messages().back(), std::make_pair(Ids::ImportDoneCaption, Ids::ImportCountsText));
    // The detail lists the dropped characters first, then the lines that were not imported.
    EXPECT_EQ(LastMessage().detail.toStdString(),
              "UTF-8 から Shift-JIS への変換で、端末で使用できない次の 1 文字を削除しました。\n"
              "1 行目: 「😀」\n"
              "次の 1 行は登録されませんでした。\n"
              "2 行目: データのある項目が 2 つ未満です。\n");
}

} // namespace
