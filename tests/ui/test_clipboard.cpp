// Cut, copy and paste of entries through the clipboard service, and once through the real QClipboard.
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"

#include "data/files/ClipboardText.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <map>
#include <memory>

namespace {

// Tab indices of the kana display: the tests set the view's tab bar to these and compare its
// currentIndex with them. With everything selected on tab kKa, the copy takes entries 1 and 2 but
// not entry 3, whose reading is kSaReading.
constexpr int kKa = 1;
constexpr int kSa = 2;
const char* const kKaReading = "\xB6\xC4\xB3"; // ｶﾄｳ
const char* const kSaReading = "\xBB\xC4\xB3"; // ｻﾄｳ

// One phonebook with its view, shown.
struct Book : ShownPhonebook {
    // Adds one entry straight into the store; AddEntry returns 0 on success. Every entry gets the
    // phone 0311112222 and empty second and third numbers, which is why each copied row below
    // reads ...,0311112222,,,1. Tests that select rows right after adding call view->OnUpdate()
    // first so the list shows them.
    void Add(int number, const std::string& name, const std::string& reading, int group = 1) {
        EXPECT_EQ(document->Store().AddEntry(PhoneEntry{number, name, reading, "0311112222", "", "", group}), 0);
    }
    // Maps memory number to name over every entry, so a comparison depends neither on list order
    // nor on which tab is showing.
    std::map<int, std::string> Names() {
        std::map<int, std::string> names;
        document->Store().ForEachEntry(ListIndex::All, 0, true,
                                       [&](const PhoneEntry& e) { names[e.memoryNumber] = e.name; });
        return names;
    }
    // Asked for on each call, since the list the view shows changes with the display mode and the
    // current tab.
    PhonebookList* List() const { return view->VisibleList(); }
    // The column 0 texts of the selected rows of the visible list.
    std::vector<std::string> Selected() const {
        std::vector<std::string> texts;
        // Column 0 holds the memory number as the list writes it, four digits such as 0001.
        for (int row : List()->SelectedRows()) {
            texts.push_back(List()->Model()->Row(row)[0]);
        }
        return texts;
    }
    // Clears the old selection, then selects each row whose column 0 text equals one of numbers.
    // Matching is on text, so numbers must be written as the list writes them ("0001", not "1"); a
    // text that no row has selects nothing.
    void Select(std::initializer_list<const char*> numbers) {
        List()->clearSelection();
        for (int row = 0; row < List()->Model()->rowCount(); ++row) {
            for (const char* number : numbers) {
                if (List()->Model()->Row(row)[0] == number) {
                    List()->selectionModel()->select(List()->Model()->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
                }
            }
        }
    }
    // OnCommand returns whether the view handled the command; if it did not, the command id is
    // printed with the failed expectation.
    void Run(int command) { EXPECT_TRUE(view->OnCommand(command)) << command; }
};

// Each test gets a fresh GUI environment and one shown phonebook; tests that need a second
// phonebook make a local Book target beside it.
class ClipboardTest : public GuiTest {
protected:
    Book book;

    // The private bytes of what the service holds now.
    static std::string Copied() {
        // Reads what the clipboard service holds now, under the phonebook's private MIME type.
        // When the service holds nothing, the expectation fails and an empty string comes back, so
        // the caller's comparison fails instead of using a null pointer.
        const QMimeData* mime = ClipboardService::Instance().MimeData();
        EXPECT_TRUE(mime);
        if (!mime) {
            return {};
        }
        return mime->data(QString::fromLatin1(ClipboardText::kMimeType)).toStdString();
    }
    // Puts bytes on the clipboard under the private MIME type with no plain text, so a paste can
    // only read the private format; the service takes ownership of the data.
    static void OfferPhonebookBytes(const std::string& bytes) {
        auto data = std::make_unique<QMimeData>();
        data->setData(QString::fromLatin1(ClipboardText::kMimeType), QByteArray::fromStdString(bytes));
        ClipboardService::Instance().SetMimeData(std::move(data));
    }
};

TEST_F(ClipboardTest, CopyFromAKanaTabThenPasteIntoTheSamePhonebook) {
    book.Add(1, "Kato", kKaReading);
    book.Add(2, "Kimura", "\xB7\xD1\xD7");
    book.Add(3, "Sato", kSaReading);
    // Kana order shows the tabs; kKa is chosen before selecting, so selectAll takes only that
    // tab's rows.
    book.Run(Cmd::KanaOrder);
    book.view->TabBar()->setCurrentIndex(kKa);
    book.List()->selectAll();
    book.Run(Cmd::EditCopy);

    // A header line, then one CRLF-ended row per copied entry, with the four-digit number first.
    // Here the header ends in 1,1, while copies from number order later in this file end in 11,0;
    // the paste goes back to the display the header records, as the checks after the paste show.
    EXPECT_EQ(Copied(), std::string(",ZR PhoneBook,,1,1\r\n") + "0001,Kato," + kKaReading + ",0311112222,,,1\r\n" +
                            "0002,Kimura,\xB7\xD1\xD7,0311112222,,,1\r\n");
    // Other programs get the same text in UTF-8 with their own line ends.
    EXPECT_EQ(ClipboardService::Instance().MimeData()->text(),
              QString::fromUtf8(",ZR PhoneBook,,1,1\n0001,Kato,ｶﾄｳ,0311112222,,,1\n0002,Kimura,ｷﾑﾗ,0311112222,,,1\n"));
    EXPECT_FALSE(book.document->IsModified()) << "copy changes nothing";

    // The paste starts from another tab, so the view must move back to kKa by itself.
    book.view->TabBar()->setCurrentIndex(kSa);
    book.Run(Cmd::EditPaste);
    // Numbers 1 to 3 are taken, so the two pasted copies get 4 and 5, and the same names appear
    // twice.
    EXPECT_EQ(book.Names(),
              (std::map<int, std::string>{{1, "Kato"}, {2, "Kimura"}, {3, "Sato"}, {4, "Kato"}, {5, "Kimura"}}));
    EXPECT_EQ(book.view->CurrentListIndex(), kKa) << "the view goes back to where the entries came from";
    // Afterwards only the pasted rows are selected, in the tab the view went back to.
    EXPECT_EQ(book.Selected(), (std::vector<std::string>{"0004", "0005"}));
    EXPECT_TRUE(book.document->IsModified());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ClipboardTest, PasteShowsTheDisplayTheEntriesCameFrom) {
    Book target;
    // From the number list into a view in kana order: it switches to number order.
    book.Add(1, "Sato", kSaReading);
    // OnUpdate fills the list so that Select can find row 0001.
    book.view->OnUpdate();
    book.Select({"0001"});
    book.Run(Cmd::EditCopy);
    // The target starts in kana order so that the switch to number order can be seen.
    target.Run(Cmd::KanaOrder);
    target.Run(Cmd::EditPaste);
    EXPECT_EQ(target.view->Mode(), CUtilityView::DisplayMode::NumberOrder);
    EXPECT_EQ(target.Names(), (std::map<int, std::string>{{1, "Sato"}})) << "into an empty phonebook the numbers stay";
    EXPECT_EQ(target.Selected(), std::vector<std::string>{"0001"});

    // From tab さ into a view in number order: it stays there, and the hidden tabs show さ.
    book.Run(Cmd::KanaOrder);
    book.view->TabBar()->setCurrentIndex(kSa);
    book.List()->selectAll();
    book.Run(Cmd::EditCopy);
    target.Run(Cmd::EditPaste);
    EXPECT_EQ(target.view->Mode(), CUtilityView::DisplayMode::NumberOrder);
    EXPECT_EQ(target.view->TabBar()->currentIndex(), kSa);
    EXPECT_EQ(target.Selected(), std::vector<std::string>{"0002"});
    EXPECT_EQ(target.List()->Model()->rowCount(), 2) << "refreshed";
}

TEST_F(ClipboardTest, ANameWithACommaSurvives) {
    Book target;
    // The name holds a comma and quotes, which the copied CSV line must carry through intact;
    // group 4 checks the last field.
    const std::string name = ShiftJis("佐藤, \"花子\"");
    book.Add(7, name, kSaReading, 4);
    book.view->OnUpdate();
    book.Select({"0007"});
    book.Run(Cmd::EditCopy);
    target.Run(Cmd::EditPaste);
    PhoneEntry pasted;
    // The target is empty, so number 7 is kept and GetEntry finds the entry under it.
    target.document->Store().GetEntry(7, pasted);
    EXPECT_EQ(pasted, (PhoneEntry{7, name, kSaReading, "0311112222", "", "", 4}));
}

TEST_F(ClipboardTest, TextThatIsNotPhonebookDataIsRefused) {
    // The first text is not phonebook data at all; the second starts with the phonebook header but
    // has 12 where the copies in this file have 11 or 1; the third is empty. Each must give
    // exactly one error message and add nothing.
    const QString texts[] = {
        QStringLiteral("Hello from an editor"),
        QStringLiteral(",ZR PhoneBook,,12,1\n0001,a,,,,,1\n"),
        QString(),
    };
    for (const QString& text : texts) {
        // Cleared on each pass so that each check sees only this text's message.
        MessageService::ClearShown();
        OfferClipboardText(text);
        book.Run(Cmd::EditPaste);
        EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::PasteRefusedCaption, Ids::PasteRefusedText}}))
            << text.toStdString();
        EXPECT_EQ(LastMessage().icon, MessageService::Icon::Error);
    }
    EXPECT_TRUE(book.Names().empty());
    EXPECT_FALSE(book.document->IsModified());

    // No text on the clipboard: nothing at all.
    MessageService::ClearShown();
    // Only an image: the clipboard has neither text nor the private format, and the paste shows no
    // message at all.
    auto image = std::make_unique<QMimeData>();
    image->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
    ClipboardService::Instance().SetMimeData(std::move(image));
    book.Run(Cmd::EditPaste);
    EXPECT_TRUE(Messages().empty());
}

// Lines that the phonebook cannot hold are passed over, and the user is told which and why: on the status bar
// and in a message whose details list them as the import's do.
TEST_F(ClipboardTest, TextFromAnotherProgramIsPastedWhenShiftJisCanHoldIt) {
    // Catches the view's statusNotice so the status bar text can be checked.
    QSignalSpy notices(book.view.get(), &CUtilityView::statusNotice);
    OfferClipboardText(
        QString::fromUtf8(",ZR PhoneBook,,11,0\n0001,佐藤,ｻﾄｳ,0311112222,,,1\n0021,Zoë Smith,,0311112222,,,1\n"
                          "0003,short,,03\n0004,鈴木,,0311112222,,,2\n"));
    book.Run(Cmd::EditPaste);
    // Stored names are Shift JIS bytes, hence the conversion of the expected names; 0021 is absent
    // because its line was passed over.
    EXPECT_EQ(book.Names(), (std::map<int, std::string>{{1, ShiftJis("佐藤")}, {4, ShiftJis("鈴木")}}));
    EXPECT_EQ(book.Selected(), (std::vector<std::string>{"0001", "0004"}));
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::PastePassedOverCaption, Ids::PastePassedOverText}}));
    EXPECT_EQ(LastMessage().icon, MessageService::Icon::Warning);
    EXPECT_TRUE(LastMessage().text.startsWith(QString::fromUtf8("2 件のデータを貼り付けました。")))
        << LastMessage().text.toStdString();
    EXPECT_TRUE(LastMessage().text.contains(QString::fromUtf8("登録できない 2 行")))
        << LastMessage().text.toStdString();
    EXPECT_EQ(LastMessage().detail, QString::fromUtf8("次の 2 行は登録されませんでした。\n"
                                                      "3 行目: 端末で使用できない文字が含まれています。\n"
                                                      "4 行目: 項目が 7 つ未満です。\n"));
    ASSERT_FALSE(notices.isEmpty());
    EXPECT_EQ(notices.last().at(0).toString(),
              QString::fromUtf8("2 件を貼り付けました。登録できない 2 行は飛ばしました。"));

    // A paste that passes over nothing says nothing more.
    MessageService::ClearShown();
    notices.clear();
    OfferClipboardText(QString::fromUtf8(",ZR PhoneBook,,11,0\n0005,b,,,,,1\n"));
    book.Run(Cmd::EditPaste);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(notices.isEmpty());
    // The private bytes win over the text beside them.
    auto both = std::make_unique<QMimeData>();
    both->setText(QStringLiteral("not phonebook data"));
    both->setData(QString::fromLatin1(ClipboardText::kMimeType), ",ZR PhoneBook,,11,0\r\n0009,b,,,,,1\r\n");
    ClipboardService::Instance().SetMimeData(std::move(both));
    book.Run(Cmd::EditPaste);
    EXPECT_EQ(book.Names().at(9), "b");
}

TEST_F(ClipboardTest, CutThenPasteBringsTheEntriesBackUnderTheirNumbers) {
    // Entries 1 to 5; cutting 2, 3 and 5 leaves 1 and 4.
    for (int n = 1; n <= 5; ++n) {
        book.Add(n, "n" + std::to_string(n), kKaReading);
    }
    book.view->OnUpdate();
    book.Select({"0002", "0003", "0005"});
    book.Run(Cmd::EditCut);
    EXPECT_EQ(book.Names(), (std::map<int, std::string>{{1, "n1"}, {4, "n4"}}));
    EXPECT_TRUE(Messages().empty()) << "no confirmation";
    EXPECT_TRUE(book.Selected().empty());
    EXPECT_TRUE(book.List()->hasFocus());
    EXPECT_TRUE(book.document->IsModified());

    // Cleared here so that the check after the paste shows the paste itself marks the document
    // modified.
    book.document->SetModifiedFlag(false);
    book.Run(Cmd::EditPaste);
    // The cut numbers are free again, so each entry comes back under its own number and is
    // selected.
    EXPECT_EQ(book.Names(), (std::map<int, std::string>{{1, "n1"}, {2, "n2"}, {3, "n3"}, {4, "n4"}, {5, "n5"}}));
    EXPECT_EQ(book.Selected(), (std::vector<std::string>{"0002", "0003", "0005"}));
    EXPECT_TRUE(book.document->IsModified());
}

// The window system may keep the clipboard with another program: the rows stay, and the user is told.
TEST_F(ClipboardTest, ACopyTheClipboardRefusesMakesCutDeleteNothing) {
    book.Add(1, "a", kKaReading);
    book.view->OnUpdate();
    book.Select({"0001"});
    // Only the next copy fails. The cut must then leave both the store and the list untouched and
    // show the cut's own failure text.
    ClipboardService::Instance().FailNextCopy();
    book.Run(Cmd::EditCut);
    EXPECT_EQ(book.Names().size(), 1u);
    EXPECT_EQ(book.List()->Model()->rowCount(), 1);
    EXPECT_FALSE(book.document->IsModified());
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::CopyFailedCaption, Ids::CutFailedText}}));
    EXPECT_EQ(LastMessage().icon, MessageService::Icon::Error);

    MessageService::ClearShown();
    // A failed Copy shows CopyFailedText under the same caption; the copy right after it succeeds
    // because only one failure was asked for.
    ClipboardService::Instance().FailNextCopy();
    book.Run(Cmd::EditCopy);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::CopyFailedCaption, Ids::CopyFailedText}}));
    MessageService::ClearShown();
    book.Run(Cmd::EditCopy);
    EXPECT_TRUE(Messages().empty()) << "taken this time";
}

// Names that hold control bytes (as readers let them through before): cut and paste move every row, and a
// paste never plants a line end in a name, so the phonebook saves into a file that opens again.
TEST_F(ClipboardTest, CutAndPasteMoveEveryRowWhateverItsNameHolds) {
    // Names with a CR, a NUL and a LF in the middle; the NUL one is built with an explicit length
    // of 5, since a C string would end at the NUL.
    for (const std::string& odd : {std::string("AB\rCD"), std::string("AB\0CD", 5), std::string("AB\nCD")}) {
        // A fresh target on each pass, and the source emptied, so each pass starts from ten
        // entries and an empty target.
        Book target;
        book.document->Store().DeleteAllEntries();
        for (int n = 1; n <= 10; ++n) {
            book.Add(n, n == 4 ? odd : "n" + std::to_string(n), kKaReading);
        }
        book.view->OnUpdate();
        book.List()->selectAll();
        book.Run(Cmd::EditCut);
        target.Run(Cmd::EditPaste);
        const auto names = target.Names();
        EXPECT_EQ(names.size(), 10u);
        // count guards at(), which would throw if entry 4 had been lost; the control byte is
        // dropped and ABCD remains.
        EXPECT_EQ(names.count(4) ? names.at(4) : "", "ABCD");
        EXPECT_TRUE(Messages().empty());
    }
    Book target;
    // The row ends in CRLF, so the bare LF sits inside the name field of the single row; the saved
    // file must then hold that row with the name AB.
    OfferPhonebookBytes(",ZR PhoneBook,,11,0\r\n0001,A\nB,,0311112222,,,1\r\n");
    target.Run(Cmd::EditPaste);
    std::string file;
    // SaveCsv returns 0 on success; the expected text holds the row alone, without the header line
    // the clipboard uses.
    ASSERT_EQ(target.document->Store().SaveCsv(file, true), 0);
    EXPECT_EQ(file, "0001,AB,,0311112222,,,1\r\n");
}

TEST_F(ClipboardTest, AtTheLimitOneIsAddedAndTheWarningShown) {
    std::vector<PhoneEntry> entries;
    // Entries 1 to 999 are stored, so 1000 is the one number a paste can still use.
    for (int n = 1; n <= 999; ++n) {
        entries.push_back(PhoneEntry{n, "old", "", "", "", "", 1});
    }
    ASSERT_EQ(book.document->Store().AddEntries(entries), 0);
    book.view->OnUpdate();
    // All three numbers are taken: a gets 1000, the limit is then reached, b and c are not added,
    // and one warning says so.
    OfferPhonebookBytes(",ZR PhoneBook,,11,0\r\n0001,a,,,,,1\r\n0002,b,,,,,1\r\n0003,c,,,,,1\r\n");
    book.Run(Cmd::EditPaste);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::PasteLimitCaption, Ids::PasteLimitText}}));
    EXPECT_EQ(LastMessage().icon, MessageService::Icon::Warning);
    EXPECT_EQ(book.Names().at(1000), "a");
    EXPECT_EQ(book.Selected(), std::vector<std::string>{"1000"});
    EXPECT_TRUE(book.document->IsModified());
}

TEST_F(ClipboardTest, ANumberWrittenOtherwiseThanTheListsSelectsNoRow) {
    book.Add(2, "b", kKaReading);
    // Numbers 5 and 0007 are both free, so each is kept; the list writes them as 0005 and 0007.
    OfferPhonebookBytes(",ZR PhoneBook,,11,0\r\n5,e,,,,,1\r\n0007,g,,,,,1\r\n");
    book.Run(Cmd::EditPaste);
    EXPECT_EQ(book.Names(), (std::map<int, std::string>{{2, "b"}, {5, "e"}, {7, "g"}}));
    EXPECT_EQ(book.Selected(), std::vector<std::string>{"0007"}) << "5 is not the list's 0005";
    // Number order gives rows 0002, 0005, 0007, so the current row 2 is 0007.
    EXPECT_EQ(book.List()->currentIndex().row(), 2);

    // Entry 9 is pasted, but no row's text reads 9, so the selection falls back to the first row.
    OfferPhonebookBytes(",ZR PhoneBook,,11,0\r\n9,i,,,,,1\r\n");
    book.Run(Cmd::EditPaste);
    EXPECT_EQ(book.Selected(), std::vector<std::string>{"0002"}) << "no match: the first row";
}

TEST_F(ClipboardTest, APasteThatAddsNothingLeavesTheDocumentAlone) {
    book.Add(1, "a", kKaReading);
    book.view->OnUpdate();
    book.Select({"0001"});
    // The first line has a single field and the second uses number 0; both are passed over, so
    // nothing is added.
    OfferPhonebookBytes(",ZR PhoneBook,,11,0\r\n0001\r\n0,a,,,,,1\r\n");
    book.Run(Cmd::EditPaste);
    EXPECT_EQ(book.Names().size(), 1u);
    EXPECT_FALSE(book.document->IsModified());
    // The selection made before the paste stays, since the list is not refreshed when nothing was
    // added.
    EXPECT_EQ(book.Selected(), std::vector<std::string>{"0001"}) << "not refreshed";
    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::PastePassedOverCaption, Ids::PastePassedOverText}}))
        << "the two lines passed over are named";
    EXPECT_TRUE(LastMessage().text.startsWith(QString::fromUtf8("0 件"))) << LastMessage().text.toStdString();
}

TEST_F(ClipboardTest, AStoreThatCannotBeUsedIsReported) {
    // The documents are kept alive in others, so the sixth is created while five are open; the
    // assert shows that its store has no database.
    std::vector<std::unique_ptr<CUtilityDoc>> others;
    for (int i = 0; i < 4; ++i) { // with the fixture's phonebook, five
        others.push_back(std::make_unique<CUtilityDoc>());
    }
    CUtilityDoc sixth;
    ASSERT_FALSE(sixth.Store().HasDatabase());
    CUtilityView view(&sixth);
    OfferPhonebookBytes(",ZR PhoneBook,,11,0\r\n0001,a,,,,,1\r\n");
    // The paste there must end in the general command failure message and leave the document
    // unmodified.
    view.OnCommand(Cmd::EditPaste);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::FrameworkAppTitle, Ids::CommandFailed}}));
    EXPECT_FALSE(sixth.IsModified());
}

// Copy and paste between two phonebooks through the platform's real clipboard.
TEST_F(ClipboardTest, BetweenTwoPhonebooksThroughTheSystemClipboard) {
    // Switches the service from its test store to the platform clipboard, for this test only.
    ClipboardService::Instance().SetTestMode(false);
    // Restore's destructor runs when the test returns, even after a failed ASSERT. It clears the
    // system clipboard and goes back to test mode, so later tests do not see this one's data.
    struct Restore {
        ~Restore() {
            QApplication::clipboard()->clear();
            ClipboardService::Instance().SetTestMode(true);
        }
    } restore;
    // Spies on the service's changed signal, which the copy must emit.
    QSignalSpy changed(&ClipboardService::Instance(), &ClipboardService::changed);
    Book target;
    book.Add(3, ShiftJis("佐藤"), kSaReading);
    book.Add(4, "Kato", kKaReading);
    book.view->OnUpdate();
    book.Select({"0003", "0004"});
    book.Run(Cmd::EditCopy);
    EXPECT_GE(changed.size(), 1) << "the frame updates paste's state on this";
    // The data placed on QClipboard carries both the private format and a text whose header is the
    // number-order one.
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(offered);
    EXPECT_TRUE(offered->hasFormat(QString::fromLatin1(ClipboardText::kMimeType)));
    EXPECT_TRUE(offered->text().startsWith(QStringLiteral(",ZR PhoneBook,,11,0\n0003,")));
    bool enabled = false;
    bool checked = false;
    // CommandState fills enabled and checked; paste must be enabled in the other phonebook's view
    // because the clipboard now holds phonebook data.
    target.view->CommandState(Cmd::EditPaste, enabled, checked);
    EXPECT_TRUE(enabled);

    target.Run(Cmd::EditPaste);
    // The target is empty, so numbers 3 and 4 are kept.
    EXPECT_EQ(target.Names(), (std::map<int, std::string>{{3, ShiftJis("佐藤")}, {4, "Kato"}}));
    EXPECT_EQ(target.Selected(), (std::vector<std::string>{"0003", "0004"}));
}

} // namespace
