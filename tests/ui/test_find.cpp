#include "FrameTest.h"
#include "Typing.h"
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"

#include "app/CMainFrame.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "res/CommandTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CUtilityView.h"
#include "ui/FindBar.h"
#include "ui/FindPattern.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/ViewFindCommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <optional>

namespace {

const char* const kNone = nullptr;

class FindTest : public GuiTest, public ShownPhonebook {
protected:
    FindBar* bar = nullptr;

    void SetUp() override {
        GuiTest::SetUp();
        bar = view->GetFindBar();
    }

    // Texts in UTF-8, stored as Shift-JIS.
    void Add(int number, const char* name, const char* reading, const char* phone1, const char* phone2 = "") {
        ASSERT_EQ(
            document->Store().AddEntry(PhoneEntry{number, ShiftJis(name), ShiftJis(reading), phone1, phone2, "", 1}),
            0);
    }
    // The bar opened and the text typed into it key by key, each key a search step.
    void Type(const char* text) {
        if (!bar->IsOpen()) {
            view->OnCommand(Cmd::EditFind);
        }
        TypeText(bar->Field(), QString::fromUtf8(text));
    }
    void Retype(const char* text) {
        bar->Field()->clear();
        Type(text);
    }
    // The memory number of the one selected row, or none.
    std::optional<std::string> Selected() const {
        std::vector<std::string> texts = view->SelectedNumberTexts();
        if (texts.empty()) {
            return std::nullopt;
        }
        EXPECT_EQ(texts.size(), 1u);
        return texts.front();
    }
    // The notice the status bar shows after the last step, by string number: 0 cleared, -1 nothing said yet,
    // -2 another text.
    static int LastNotice(const QSignalSpy& notices) {
        if (notices.isEmpty()) {
            return -1;
        }
        const QString text = notices.back().at(0).toString();
        for (int id : {Ids::FindNotFound, Ids::FindWrappedToTop, Ids::FindWrappedToBottom}) {
            if (text == StringTable::Text(id)) {
                return id;
            }
        }
        return text.isEmpty() ? 0 : -2;
    }
    std::vector<PhoneEntry> Entries() {
        std::vector<PhoneEntry> entries;
        document->Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                       [&](const PhoneEntry& e) { entries.push_back(e); });
        return entries;
    }
};

// Entries whose fields tell the cases apart: every text below is in one entry's field only, unless the case
// says which comes first in number order.
class FindTableTest : public FindTest {
protected:
    void SetUp() override {
        FindTest::SetUp();
        Add(3, "山田 花子", "ﾔﾏﾀﾞ ﾊﾅｺ", "0355550000");
        Add(12, "佐藤", "ｻﾄｳ", "09044443333");
        Add(45, "abc商事", "ABC ｼｮｳｼﾞ", "0120999888");
        Add(120, "Ｄｅｌｔａ", "ﾃﾞﾙﾀ", "0666", "#31*P2");
        Add(300, "鈴木", "ｽｽﾞｷ", "0312341111");
        Add(500, "ヌマ", "ﾇﾏ", "0777"); // ヌ is 0x83 0x6B: its second byte is the letter k
        view->OnUpdate();
    }
};

TEST_F(FindTableTest, FindsByNameReadingPhoneOrMemoryNumber) {
    const std::pair<const char*, const char*> cases[] = {
        // A reading in hiragana, full-width or half-width katakana.
        {"やまだ", "0003"},
        {"ヤマダ", "0003"},
        {"ﾔﾏﾀﾞ", "0003"},
        {"でる", "0120"},
        {"ﾃﾙ", kNone}, // ﾃﾞﾙ: the voiced mark is a character of the reading
        {"しょうじ", "0045"},
        {"abc ｼｮ", "0045"}, // the reading's Latin letters without case
        // A phone number without the hyphens and spaces typed in the text.
        {"03-1234", "0300"},
        {"03 1234", "0300"},
        {"０３－１２３４", "0300"},
        {"03ー1234", "0300"}, // the hyphen key of a kana input method
        {"*p2", "0120"},
        {"03-99", kNone},
        // The memory number as four digits.
        {"12", "0012"},
        {"0120", "0045"}, // phone 0120999888 of 0045 comes before memory number 0120
        {"0500", "0500"},
        {"00500", kNone},
        // A part of the name, Latin letters without case and in either width.
        {"花子", "0003"},
        {"田 花", "0003"},
        {"ABC", "0045"},
        {"ａｂｃ", "0045"},
        {"delta", "0120"},
        {"ＤＥＬ", "0120"},
        {"ヌ", "0500"},
        {"k", kNone}, // not the second byte of ヌ
        // Nothing.
        {"田中", kNone},
        {"😀", kNone}, // code page 932 cannot hold it
        {"Café", kNone},
    };
    for (const auto& [text, expected] : cases) {
        view->OnUpdate(); // no current row: the search starts at the first
        QSignalSpy notices(view.get(), &CUtilityView::statusNotice);
        Retype(text);
        if (expected) {
            EXPECT_EQ(Selected(), std::optional<std::string>(expected)) << text;
            EXPECT_FALSE(bar->NotFound()) << text;
            EXPECT_EQ(LastNotice(notices), 0) << text;
        } else {
            // The selection stays where the text's beginning had put it.
            EXPECT_TRUE(bar->NotFound()) << text;
            EXPECT_EQ(LastNotice(notices), Ids::FindNotFound) << text;
        }
    }
}

TEST_F(FindTableTest, TypingKeepsTheCurrentRowWhileItStillMatches) {
    view->SelectRow(view->NumberList(), 4); // 0300 鈴木, phone 0312341111
    Type("03");
    EXPECT_EQ(Selected(), std::optional<std::string>("0300")) << "the current row itself matches";
    Type("1");
    EXPECT_EQ(Selected(), std::optional<std::string>("0300"));
    Type("x");
    EXPECT_EQ(Selected(), std::optional<std::string>("0300")) << "no match leaves the selection";
    EXPECT_TRUE(bar->NotFound());
    QTest::keyClick(bar->Field(), Qt::Key_Backspace);
    EXPECT_FALSE(bar->NotFound());
    Retype("03");
    EXPECT_EQ(Selected(), std::optional<std::string>("0300"));
    Retype("ｻ");
    EXPECT_EQ(Selected(), std::optional<std::string>("0012")) << "on from the current row, round to the first";
    bar->Field()->clear();
    emit bar->textEdited(QString());
    EXPECT_FALSE(bar->NotFound()) << "an empty text finds nothing and is no failure";
    EXPECT_EQ(Selected(), std::optional<std::string>("0012"));
}

TEST_F(FindTableTest, NextAndPreviousWrapAroundWithANotice) {
    QSignalSpy notices(view.get(), &CUtilityView::statusNotice);
    Type("03"); // 0003 (its number and phone) and 0300 (its number and phone)
    EXPECT_EQ(Selected(), std::optional<std::string>("0003"));
    const char* forward[] = {"0300", "0003", "0300"};
    const int forwardNotices[] = {0, Ids::FindWrappedToTop, 0};
    for (int i = 0; i < 3; ++i) {
        view->OnCommand(Cmd::EditRepeat);
        EXPECT_EQ(Selected(), std::optional<std::string>(forward[i])) << i;
        EXPECT_EQ(LastNotice(notices), forwardNotices[i]) << i;
    }
    const char* backward[] = {"0003", "0300", "0003"};
    const int backwardNotices[] = {0, Ids::FindWrappedToBottom, 0};
    for (int i = 0; i < 3; ++i) {
        view->OnCommand(Cmd::EditFindPrevious);
        EXPECT_EQ(Selected(), std::optional<std::string>(backward[i])) << i;
        EXPECT_EQ(LastNotice(notices), backwardNotices[i]) << i;
    }
    // Enter and Shift+Enter in the field, and the buttons, are the same steps.
    QTest::keyClick(bar->Field(), Qt::Key_Return);
    EXPECT_EQ(Selected(), std::optional<std::string>("0300"));
    QTest::keyClick(bar->Field(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), std::optional<std::string>("0003"));
    QTest::mouseClick(bar->findChild<QWidget*>(QStringLiteral("findNext")), Qt::LeftButton);
    EXPECT_EQ(Selected(), std::optional<std::string>("0300"));

    // The only match is the current row: the next is itself, after going round.
    Retype("ｽｽﾞｷ");
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Selected(), std::optional<std::string>("0300"));
    EXPECT_EQ(LastNotice(notices), Ids::FindWrappedToTop);
}

class KanaFindTest : public FindTest {
protected:
    void SetUp() override {
        FindTest::SetUp();
        Add(1, "相川", "ｱｲｶﾜ", "0311");   // あ
        Add(2, "青木", "ｱｵｷ", "0322");    // あ
        Add(3, "加藤", "ｶﾄｳ", "0333");    // か
        Add(4, "木村", "ｷﾑﾗ", "0344");    // か
        Add(5, "佐藤", "ｻﾄｳ", "0355");    // さ
        Add(6, "山田", "ﾔﾏﾀﾞ", "0366");   // や
        Add(7, "ABC商事", "ABC", "0377"); // 他
        view->OnCommand(Cmd::KanaOrder);
    }
    int Tab() const { return view->TabBar()->currentIndex(); }
};

TEST_F(KanaFindTest, AMatchOnAnotherTabSelectsThatTab) {
    ASSERT_EQ(Tab(), 0);
    Type("やまだ");
    EXPECT_EQ(Tab(), 7);
    EXPECT_EQ(view->CurrentListIndex(), 7);
    EXPECT_EQ(view->KanaList()->Model()->rowCount(), 1) << "the kana list shows the tab's rows";
    EXPECT_EQ(Selected(), std::optional<std::string>("0006"));

    // The following tabs in order: from か, さ comes before や.
    view->TabBar()->setCurrentIndex(1);
    Retype("ﾄｳ"); // ｶﾄｳ on か, ｻﾄｳ on さ
    EXPECT_EQ(Selected(), std::optional<std::string>("0003")) << "the current tab first";
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 2);
    EXPECT_EQ(Selected(), std::optional<std::string>("0005"));
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 1) << "round through 他 and あ back to か";
    EXPECT_EQ(Selected(), std::optional<std::string>("0003"));
    view->OnCommand(Cmd::EditFindPrevious);
    EXPECT_EQ(Tab(), 2) << "going back from か passes あ and 他 first";
    EXPECT_EQ(Selected(), std::optional<std::string>("0005"));
}

TEST_F(KanaFindTest, PassingFromOtherToTheFirstTabIsAWrap) {
    QSignalSpy notices(view.get(), &CUtilityView::statusNotice);
    view->TabBar()->setCurrentIndex(10);
    Type("03");
    EXPECT_EQ(Selected(), std::optional<std::string>("0007"));
    EXPECT_EQ(LastNotice(notices), 0);
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 0);
    EXPECT_EQ(Selected(), std::optional<std::string>("0001"));
    EXPECT_EQ(LastNotice(notices), Ids::FindWrappedToTop);
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Selected(), std::optional<std::string>("0002"));
    EXPECT_EQ(LastNotice(notices), 0);
    view->OnCommand(Cmd::EditFindPrevious);
    view->OnCommand(Cmd::EditFindPrevious);
    EXPECT_EQ(Tab(), 10);
    EXPECT_EQ(Selected(), std::optional<std::string>("0007"));
    EXPECT_EQ(LastNotice(notices), Ids::FindWrappedToBottom);
}

TEST_F(KanaFindTest, TheCurrentTabIsSearchedAgainUpToWhereItStarted) {
    // ｱｲｶﾜ and ｱｵｷ both hold ｱ; no other tab does.
    QSignalSpy notices(view.get(), &CUtilityView::statusNotice);
    view->SelectRow(view->KanaList(), 1);
    Type("ｱ");
    EXPECT_EQ(Selected(), std::optional<std::string>("0002"));
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 0);
    EXPECT_EQ(Selected(), std::optional<std::string>("0001"));
    EXPECT_EQ(LastNotice(notices), Ids::FindWrappedToTop);
}

TEST_F(KanaFindTest, AMatchOnAnotherTabFollowsThatTabsSortOrder) {
    // か sorted by memory number descending: its first row in the list is 0004.
    view->TabBar()->setCurrentIndex(1);
    emit view->KanaList()->columnClicked(0);
    emit view->KanaList()->columnClicked(0);
    view->TabBar()->setCurrentIndex(0);
    Type("03");
    view->SelectRow(view->KanaList(), 1);
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 1);
    EXPECT_EQ(Selected(), std::optional<std::string>("0004"));
}

TEST_F(KanaFindTest, FindSeesWhatChangedInTheStoreSinceTheLastSearch) {
    view->TabBar()->setCurrentIndex(1);
    Type("とう"); // ｶﾄｳ on か, ｻﾄｳ on さ
    EXPECT_EQ(Selected(), std::optional<std::string>("0003"));
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 2);

    // An entry that no list shows yet, on あ.
    Add(8, "江藤", "ｴﾄｳ", "0388");
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 0);
    EXPECT_EQ(Selected(), std::optional<std::string>("0008"));

    // An entry changed in place (its number stays) and the views told.
    std::vector<std::string> number{"0003"};
    ASSERT_EQ(
        document->Store().ReplaceEntry(1, number, PhoneEntry{3, ShiftJis("加藤"), ShiftJis("ｶﾜｲ"), "0333", "", "", 1}),
        0);
    document->UpdateAllViews();
    view->SelectRow(view->KanaList(), 2); // 0008 again, after the refresh
    view->OnCommand(Cmd::EditRepeat);
    EXPECT_EQ(Tab(), 2) << "か holds no match any more";
    EXPECT_EQ(Selected(), std::optional<std::string>("0005"));
}

TEST_F(KanaFindTest, FindingChangesNothingInThePhonebook) {
    const std::vector<PhoneEntry> before = Entries();
    Type("やまだ");
    view->OnCommand(Cmd::EditRepeat);
    view->OnCommand(Cmd::EditFindPrevious);
    Retype("03");
    for (int i = 0; i < 9; ++i) {
        view->OnCommand(Cmd::EditRepeat);
    }
    view->OnCommand(Cmd::NumberOrder);
    Retype("zz");
    EXPECT_EQ(Entries(), before);
    EXPECT_FALSE(document->IsModified());
}

TEST(FindPatternTest, MatchesTheRowsOfTheListsAndTheEntriesOfTheStoreAlike) {
    const PhoneEntry entry{45, ShiftJis("abc商事"), ShiftJis("ABC ｼｮｳｼﾞ"), "0120999888", "", "P1", 3};
    const ListTarget::RowTexts row{"0045", entry.name, entry.reading, entry.phone1, "", "P1", "3"};
    for (const char* text : {"ABC", "しょう", "0120-99", "p1", "45", "0045", "3", "商", "x", "", "🙂"}) {
        const FindPattern pattern(QString::fromUtf8(text));
        EXPECT_EQ(pattern.Matches(entry), pattern.Matches(row)) << text;
    }
    EXPECT_FALSE(FindPattern(QStringLiteral("3")).Matches(row)) << "the group is not searched";
    EXPECT_TRUE(FindPattern(QString()).IsEmpty());
}

// The bar in the program's window: its keys, the focus and the status bar.
using FindInFrameTest = FrameTest;

TEST_F(FindInFrameTest, CtrlFOpensTheBarAndEscapeClosesItWithTheFocusBackInTheList) {
    for (int n = 1; n <= 40; ++n) {
        const std::string reading = n == 33 ? ShiftJis("ﾔﾏﾀﾞ") : ShiftJis("ｱｲ");
        ASSERT_EQ(document->Store().AddEntry(PhoneEntry{n, "N", reading, "0311", "", "", 1}), 0);
    }
    CUtilityView* view = frame.ActiveView();
    view->OnUpdate();
    FindBar* bar = view->GetFindBar();
    ASSERT_FALSE(bar->IsOpen());
    EXPECT_FALSE(frame.Action(Cmd::EditRepeat)->isEnabled()) << "F3 belongs to the open bar";

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(bar->IsOpen());
    EXPECT_EQ(QApplication::focusWidget(), bar->Field());
    EXPECT_TRUE(frame.Action(Cmd::EditRepeat)->isEnabled());

    // Typing moves the selection and the view, not the focus.
    TypeText(QApplication::focusWidget(), QString::fromUtf8("やまだ"));
    EXPECT_EQ(view->SelectedNumberTexts(), std::vector<std::string>{"0033"});
    EXPECT_EQ(QApplication::focusWidget(), bar->Field());
    const QRect rowRect = view->NumberList()->visualRect(view->NumberList()->Model()->index(32, 0));
    EXPECT_TRUE(view->NumberList()->viewport()->rect().contains(rowRect)) << "the match is scrolled into view";

    // F3 goes round to the same row with the notice on the status bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    EXPECT_EQ(view->SelectedNumberTexts(), std::vector<std::string>{"0033"});
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8("リストの先頭から検索しました"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8("リストの末尾から検索しました"));
    TypeText(QApplication::focusWidget(), QStringLiteral("x"));
    EXPECT_EQ(frame.statusBar()->currentMessage(), QString::fromUtf8("見つかりません"));
    EXPECT_EQ(QApplication::focusWidget(), bar->Field());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(bar->IsOpen());
    EXPECT_EQ(QApplication::focusWidget(), view->NumberList());
    EXPECT_TRUE(frame.statusBar()->currentMessage().isEmpty());
    EXPECT_FALSE(frame.Action(Cmd::EditRepeat)->isEnabled());
    EXPECT_FALSE(document->IsModified());

    // Open again: the last text, selected, so typing replaces it.
    frame.ExecuteCommand(Cmd::EditFind);
    EXPECT_EQ(bar->Field()->selectedText(), QString::fromUtf8("やまだx"));
}

TEST_F(FindInFrameTest, FindComesAfterCutCopyAndPasteInTheEditMenu) {
    for (const CommandTable::Popup& popup : CommandTable::DocumentMenu()) {
        if (QString::fromUtf8(popup.title) == QString::fromUtf8("編集(&E)")) {
            const QList<int> tail = popup.items.mid(popup.items.indexOf(Cmd::EditCut));
            EXPECT_EQ(tail, (QList<int>{Cmd::EditCut, Cmd::EditCopy, Cmd::EditPaste, 0, Cmd::EditFind}));
        }
    }
    EXPECT_EQ(CommandTable::MenuText(Cmd::EditFind), QString::fromUtf8("検索(&F)...\tCtrl+F"));
    EXPECT_EQ(CommandTable::Accelerators(Cmd::EditRepeat), QList<QKeySequence>{QKeySequence(Qt::Key_F3)});
    EXPECT_FALSE(StringTable::StatusText(Cmd::EditFind).isEmpty());
    EXPECT_EQ(StringTable::ToolTip(Cmd::EditFind), QString::fromUtf8("検索"));
}

} // namespace
