/*
 * Drives DocumentManager and CUtilityDoc through the GuiTest seams, then checks what came out: the
 * message ids, the spied signals, the titles, the modified flag and the bytes on disk. Answers and
 * chosen paths must be queued with MessageService::QueueAnswer and FileDialogService::QueuePath
 * before the call that shows the prompt or the dialog. Store slots are shared by every store in
 * the process, not only by this manager, as StoreWithoutDatabaseFailsTheSaveWithOneMessage shows.
 * So the fixture closes whatever is still open in TearDown. Files are compared byte for byte as
 * Shift-JIS with CRLF line ends.
 */
#include "support/FileSizeLimit.h"
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "res/ResourceIds.h"

#include <QSignalSpy>

#include <filesystem>
#include <memory>
#include <optional>

namespace {

using Answer = MessageService::Answer;
using Icon = MessageService::Icon;

// Builds an entry with the two fields after the phone left empty and the group defaulting to 1.
// This matches the padding a save writes: Entry(1, "A", "\xB1") is saved as "0001,A,\xB1,,,,1",
// which is seven fields and six separators.
PhoneEntry Entry(int number, const std::string& name, const std::string& reading, const std::string& phone = "",
                 int group = 1) {
    return PhoneEntry{number, name, reading, phone, "", "", group};
}

// Collects the whole store sorted by memory number, so a comparison with an expected vector does
// not depend on the order in which entries were added or read.
std::vector<PhoneEntry> Entries(CUtilityDoc& document) {
    std::vector<PhoneEntry> entries;
    document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                  [&](const PhoneEntry& e) { entries.push_back(e); });
    return entries;
}

// Each test gets its own temporary directory and manager; the phonebooks it opens are closed again
// when it ends.
class DocumentTest : public GuiTest {
protected:
    TempDir dir;
    DocumentManager manager;

    // The manager takes absolute paths as QString, so file names are resolved inside the test's
    // directory.
    QString Path(const char* name) const { return QString::fromStdString(dir.file(name)); }

    void CloseAll() {
        for (CUtilityDoc* document : manager.Documents()) {
            manager.CloseDocument(document);
        }
    }
    // Open phonebooks hold store slots, and only five can exist at once, so a test that leaves
    // documents open must not starve the next one.
    void TearDown() override { CloseAll(); }
};

// Untitled phonebooks are numbered by a counter that only grows: after 1 and 2, closing 1 still
// gives 3 to the next New.
TEST_F(DocumentTest, NewPhonebooksAreTitledInTheOrderOfTheRun) {
    CUtilityDoc* first = manager.OnFileNew();
    CUtilityDoc* second = manager.OnFileNew();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), QString::fromUtf8("電話帳1"));
    EXPECT_EQ(second->GetTitle(), QString::fromUtf8("電話帳2"));
    manager.CloseDocument(first);
    CUtilityDoc* third = manager.OnFileNew();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->GetTitle(), QString::fromUtf8("電話帳3")) << "numbers are never reused within a run";
    // A new phonebook starts unmodified and without a path, so the first Save goes through Save
    // As.
    EXPECT_FALSE(third->IsModified());
    EXPECT_TRUE(third->GetPathName().isEmpty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, AStoreThatCannotHoldEntriesRefusesNewAndOpen) {
    // The store got its slot but can hold nothing: a phonebook on it would open the user's file as empty,
    // and a save would then overwrite the file with nothing. Two ways: a full disk (the database file is
    // created, but nothing can be written into it), and something that is not a file where it goes.
    WriteFileBytes(dir.file("two.csv"), "0001,A,\xB1\r\n0002,B,\xB2\r\n");
    // With fullDisk, a file size limit of 0 lets the database file be created but not written.
    // Otherwise a directory sits at .temp0.db inside the work directory, where the store's
    // database file would go.
    for (bool fullDisk : {true, false}) {
        MessageService::ClearShown();
        TempDir work;
        if (!fullDisk) {
            std::filesystem::create_directory(work.file(".temp0.db"));
        }
        // The previous work directory is put back before the next round and before the final New,
        // so only the two refused calls see the broken one.
        const std::string previous = CDbPhoneCtrl::DefaultWorkDirectory();
        CDbPhoneCtrl::SetDefaultWorkDirectory(work.path());
        QSignalSpy added(&manager, &DocumentManager::documentAdded);
        {
            // The optional holds the size limit only in the full-disk round, and the inner block
            // ends it before the messages are checked and the directory is restored.
            std::optional<ScopedFileSizeLimit> full;
            if (fullDisk) {
                full.emplace(0);
            }
            EXPECT_EQ(manager.OnFileNew(), nullptr) << fullDisk;
            EXPECT_EQ(manager.OpenDocumentFile(Path("two.csv")), nullptr) << fullDisk;
        }
        CDbPhoneCtrl::SetDefaultWorkDirectory(previous);
        // Both refusals show the framework's generic reports under the program's title:
        // CommandFailed for New and FailedToOpenDoc for Open. Neither gets the phonebook-specific
        // wording, and no documentAdded signal fires.
        EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::FrameworkAppTitle, Ids::CommandFailed},
                                                                {Ids::FrameworkAppTitle, Ids::FailedToOpenDoc}}))
            << fullDisk;
        EXPECT_EQ(added.count(), 0) << fullDisk;
    }
    // Once the work directory is usable again, New succeeds, and the CSV that could not be opened
    // is byte for byte unchanged.
    ASSERT_NE(manager.OnFileNew(), nullptr) << "the program carries on";
    EXPECT_EQ(ReadFileBytes(dir.file("two.csv")), "0001,A,\xB1\r\n0002,B,\xB2\r\n");
}

// Five phonebooks may be open; a sixth New and a further Open are each refused with their own
// caption and text, as warnings with only an OK button.
TEST_F(DocumentTest, AtMostFivePhonebooksWithTheTwoRefusals) {
    QSignalSpy added(&manager, &DocumentManager::documentAdded);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(manager.OnFileNew(), nullptr) << "phonebook " << i + 1;
    }
    EXPECT_EQ(manager.OnFileNew(), nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(LastMessage().captionId, Ids::NewRefusedCaption);
    EXPECT_EQ(LastMessage().textId, Ids::NewRefusedText);
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    EXPECT_EQ(LastMessage().buttons, MessageService::Buttons::Ok);

    WriteFileBytes(dir.file("a.csv"), "0001,A,\xB1\r\n");
    EXPECT_EQ(manager.OpenDocumentFile(Path("a.csv")), nullptr);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(LastMessage().captionId, Ids::OpenRefusedCaption);
    EXPECT_EQ(LastMessage().textId, Ids::OpenRefusedText);
    EXPECT_EQ(LastMessage().icon, Icon::Warning);
    EXPECT_EQ(added.count(), 5) << "a refused phonebook gets no window";
    EXPECT_EQ(manager.Documents().size(), 5u);

    // With 1 to 5 already given out, the next title is 電話帳6: the refused New took no number, and
    // the closed phonebook's number is not reused.
    manager.CloseDocument(manager.Documents().front());
    CUtilityDoc* again = manager.OnFileNew();
    ASSERT_NE(again, nullptr) << "closing one frees its slot";
    EXPECT_EQ(again->GetTitle(), QString::fromUtf8("電話帳6")) << "a refused New does not use up a number";
}

TEST_F(DocumentTest, OpenAndSaveRoundTripsWithBothSeparators) {
    const std::string name = ShiftJis("山田");
    // The second line's name is quoted because it holds a comma. The reading is half-width
    // katakana bytes, the first line's group is 3, and the empty fields stay empty.
    const std::string comma = "0002," + name + ",\xD4\xCF\xC0\xDE,0312345678,,,3\r\n0010,\"a,b\",\xB1,1,,,1\r\n";
    WriteFileBytes(dir.file("book.csv"), comma);
    CUtilityDoc* document = manager.OpenDocumentFile(Path("book.csv"));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetTitle(), QStringLiteral("book.csv"));
    EXPECT_FALSE(document->IsModified());
    auto entries = Entries(*document);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], Entry(2, name, "\xD4\xCF\xC0\xDE", "0312345678", 3));
    EXPECT_EQ(entries[1].name, "a,b");

    // Save As to a name without ".csv": TAB-separated from now on.
    FileDialogService::QueuePath(Path("book.txt"));
    // DoSave with true takes the new name from the queued dialog path. The name decides the
    // separator: book.txt is written with TABs, and the quotes around "a,b" are written as they
    // were read.
    ASSERT_TRUE(manager.DoSave(document, true));
    EXPECT_EQ(document->GetTitle(), QStringLiteral("book.txt"));
    EXPECT_EQ(ReadFileBytes(dir.file("book.txt")),
              "0002\t" + name + "\t\xD4\xCF\xC0\xDE\t0312345678\t\t\t3\r\n0010\t\"a,b\"\t\xB1\t1\t\t\t1\r\n");

    // A later Save As under .csv writes commas again, and the file reads back the same entries.
    FileDialogService::QueuePath(Path("again.csv"));
    ASSERT_TRUE(manager.DoSave(document, true));
    // Saving under .csv gives exactly the bytes that were first read, so the quoting and the empty
    // trailing fields round-trip.
    EXPECT_EQ(ReadFileBytes(dir.file("again.csv")), comma);
    manager.CloseDocument(document);
    // Reading book.txt back uses TABs again, chosen from its non-.csv name, and gives the same
    // entries as the CSV did.
    CUtilityDoc* reopened = manager.OpenDocumentFile(Path("book.txt"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Entries(*reopened), entries);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, CapitalCsvExtensionReadsTabSeparated) {
    // A comma line read with TAB separators is one field holding a full-width character: refused.
    WriteFileBytes(dir.file("CAPS.CSV"), "0001," + ShiftJis("山田") + "\r\n");
    // Only a lowercase ".csv" means commas, so this comma file is split on TABs and refused as a
    // bad file, with an error icon.
    EXPECT_EQ(manager.OpenDocumentFile(Path("CAPS.CSV")), nullptr);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(LastMessage().captionId, Ids::BadFileCaption);
    EXPECT_EQ(LastMessage().textId, Ids::BadFileText);
    EXPECT_EQ(LastMessage().icon, Icon::Error);

    // The same rule lets a TAB file named .CSV open; saving it in place keeps TABs and pads the
    // line to seven fields with group 1.
    WriteFileBytes(dir.file("TABS.CSV"), "0001\tA\t\xB1\r\n");
    CUtilityDoc* document = manager.OpenDocumentFile(Path("TABS.CSV"));
    ASSERT_NE(document, nullptr);
    ASSERT_TRUE(manager.DoFileSave(document));
    EXPECT_EQ(ReadFileBytes(dir.file("TABS.CSV")), "0001\tA\t\xB1\t\t\t\t1\r\n") << "saved with TABs too";
}

TEST_F(DocumentTest, RefusedFileLeavesNoWindow) {
    QSignalSpy added(&manager, &DocumentManager::documentAdded);
    // Two lines with memory number 0005 make the whole file invalid: nothing is opened, and the
    // bad-file message is shown instead of the framework's report.
    WriteFileBytes(dir.file("twice.csv"), "0005,A,\xB1\r\n0005,B,\xB2\r\n");
    EXPECT_EQ(manager.OpenDocumentFile(Path("twice.csv")), nullptr);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::BadFileCaption, Ids::BadFileText}}));
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(manager.Documents().empty());
    // Its store went with it: five phonebooks can still be started.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NE(manager.OnFileNew(), nullptr);
    }
}

TEST_F(DocumentTest, UnreadableFilesGetTheFrameworksReport) {
    WriteFileBytes(dir.file("short.csv"), ShiftJis("名前,x\r\nA,B\r\n")); // a foreign line too short
    const char* cases[] = {"missing.csv", "short.csv", ""};
    for (const char* name : cases) {
        MessageService::ClearShown();
        // An empty name stands for the test directory itself, which the open must reject because
        // it is no regular file.
        QString path = *name ? Path(name) : QString::fromStdString(dir.path()); // a directory is no file
        // A missing file, a foreign line with too few fields and a directory all end in the
        // framework's FailedToOpenDoc report, not in the bad-file message.
        EXPECT_EQ(manager.OpenDocumentFile(path), nullptr) << name;
        EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::FrameworkAppTitle, Ids::FailedToOpenDoc}}))
            << name;
    }
    EXPECT_TRUE(manager.Documents().empty());
}

TEST_F(DocumentTest, EmptyFileOpensAsAnEmptyPhonebook) {
    WriteFileBytes(dir.file("empty.csv"), "");
    // Zero bytes is a valid phonebook with no entries and gives no message.
    CUtilityDoc* document = manager.OpenDocumentFile(Path("empty.csv"));
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(Entries(*document).empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DocumentTest, OpeningAnOpenFileActivatesIt) {
    WriteFileBytes(dir.file("one.csv"), "0001,A,\xB1\r\n");
    CUtilityDoc* document = manager.OpenDocumentFile(Path("one.csv"));
    // The spy is made after the first open, so it counts only the second call.
    QSignalSpy activated(&manager, &DocumentManager::documentActivationRequested);
    // The "/./" spelling is matched to the already open document, which is returned again and
    // asked to be activated instead of being opened twice.
    EXPECT_EQ(manager.OpenDocumentFile(QString::fromStdString(dir.path() + "/./one.csv")), document);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(manager.Documents().size(), 1u);
}

TEST_F(DocumentTest, SavePromptAnswers) {
    struct Case {
        const char* what;
        Answer answer;
        const char* saveAs; // path chosen in Save As, "" for a cancelled dialog
        bool mayClose;
        bool saved;
    } cases[] = {
        {"Yes saves through Save As", Answer::Yes, "prompt.csv", true, true},
        {"Yes with a cancelled Save As keeps the window", Answer::Yes, "", false, false},
        {"No closes without saving", Answer::No, nullptr, true, false},
        {"Cancel keeps the window", Answer::Cancel, nullptr, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts without prompt.csv, so a case that does not save leaves nothing, which
        // the check below reads as empty bytes.
        std::remove(dir.file("prompt.csv").c_str());
        MessageService::ClearShown();
        CUtilityDoc* document = manager.OnFileNew();
        ASSERT_NE(document, nullptr);
        // Without the modified flag, SaveModified returns true at once and shows no prompt.
        EXPECT_TRUE(manager.SaveModified(document)) << "an unmodified phonebook asks nothing";
        EXPECT_TRUE(Messages().empty());

        document->Store().AddEntry(Entry(1, "A", "\xB1"));
        // The flag is set explicitly after the entry is added, so the prompt is sure to appear.
        document->SetModifiedFlag();
        const QString title = document->GetTitle();
        MessageService::QueueAnswer(c.answer);
        // A null saveAs means no Save As dialog opens (No and Cancel), so no path is queued. An
        // empty string queues an empty path, which acts as a cancelled dialog.
        if (c.saveAs) {
            FileDialogService::QueuePath(*c.saveAs ? Path(c.saveAs) : QString());
        }
        // A Yes whose Save As is cancelled counts as Cancel: the window must stay, and the flag
        // stays set.
        EXPECT_EQ(manager.SaveModified(document), c.mayClose) << c.what;
        ASSERT_EQ(Messages().size(), 1u) << c.what;
        const MessageService::Shown& prompt = LastMessage();
        EXPECT_EQ(prompt.textId, Ids::AskToSave);
        // The prompt's text is the document title followed by the question, for example 電話帳1
        // への変更を保存しますか?.
        EXPECT_EQ(prompt.text, title + QString::fromUtf8(" への変更を保存しますか?"));
        EXPECT_EQ(prompt.buttons, MessageService::Buttons::YesNoCancel);
        EXPECT_EQ(prompt.icon, Icon::Question);
        EXPECT_EQ(ReadFileBytes(dir.file("prompt.csv")), c.saved ? "0001,A,\xB1,,,,1\r\n" : "") << c.what;
        EXPECT_EQ(document->IsModified(), !c.saved) << c.what;
        manager.CloseDocument(document);
    }
}

TEST_F(DocumentTest, SaveAllModifiedAsksEachModifiedPhonebookUntilCancel) {
    CUtilityDoc* a = manager.OnFileNew();
    CUtilityDoc* b = manager.OnFileNew();
    CUtilityDoc* c = manager.OnFileNew();
    a->SetModifiedFlag();
    c->SetModifiedFlag();
    // One No is queued for each modified phonebook, a and c; b is unmodified and must be skipped
    // without using an answer.
    MessageService::QueueAnswer(Answer::No);
    MessageService::QueueAnswer(Answer::No);
    EXPECT_TRUE(manager.SaveAllModified());
    ASSERT_EQ(MessageService::ShownMessages().size(), 2u) << "the unmodified phonebook is not asked about";
    // 電話帳3 is four characters long, so the first four characters of the second prompt show that it
    // asked about c.
    EXPECT_EQ(MessageService::ShownMessages()[1].text.left(4), c->GetTitle());

    MessageService::ClearShown();
    // A single Cancel on the first prompt, about a, ends the round: SaveAllModified returns false
    // and does not ask about c.
    MessageService::QueueAnswer(Answer::Cancel);
    EXPECT_FALSE(manager.SaveAllModified());
    EXPECT_EQ(MessageService::ShownMessages().size(), 1u) << "Cancel stops the round";
    (void)b;
}

TEST_F(DocumentTest, FailedWriteKeepsTheOldFileAndTheModifiedFlag) {
    WriteFileBytes(dir.file("keep.csv"), "0001,A,\xB1\r\n");
    CUtilityDoc* document = manager.OpenDocumentFile(Path("keep.csv"));
    ASSERT_NE(document, nullptr);
    document->Store().AddEntry(Entry(2, "B", "\xB2"));
    document->SetModifiedFlag();

    {
        // An 8-byte limit is shorter than even the first saved line, "0001,A,\xB1,,,,1\r\n", so
        // the write fails partway through.
        ScopedFileSizeLimit full(8); // the new content does not fit
        EXPECT_FALSE(manager.DoFileSave(document));
    }
    // The failure gives one write-failed error, and the document keeps its modified flag and its
    // title.
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::WriteFailedCaption, Ids::WriteFailedText}}));
    EXPECT_EQ(LastMessage().icon, Icon::Error);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetTitle(), QStringLiteral("keep.csv"));
    // The file on disk still holds its earlier single line rather than a truncated new one. A file
    // that can be written is saved without a Save As dialog.
    EXPECT_EQ(ReadFileBytes(dir.file("keep.csv")), "0001,A,\xB1\r\n") << "the old file stays whole";
    EXPECT_EQ(FileDialogService::SaveCalls(), 0) << "a writable file is saved in place";
}

TEST_F(DocumentTest, SaveOfAReadOnlyOrVanishedFileAsksForANewName) {
    for (bool vanished : {false, true}) {
        MessageService::ClearShown();
        WriteFileBytes(dir.file("old.csv"), "0001,A,\xB1\r\n");
        CUtilityDoc* document = manager.OpenDocumentFile(Path("old.csv"));
        ASSERT_NE(document, nullptr);
        document->SetModifiedFlag();
        if (vanished) {
            std::filesystem::remove(dir.file("old.csv"));
        } else {
            // Leaving only owner_read makes the existing file unwritable, so Save has to ask for a
            // new name.
            std::filesystem::permissions(dir.file("old.csv"), std::filesystem::perms::owner_read);
        }
        const int calls = FileDialogService::SaveCalls();
        // A cancelled Save As here makes DoFileSave return false without any message and with the
        // modified flag still set.
        FileDialogService::QueuePath(QString()); // Save As cancelled: nothing happens, no message
        EXPECT_FALSE(manager.DoFileSave(document)) << vanished;
        EXPECT_EQ(FileDialogService::SaveCalls(), calls + 1) << vanished;
        // The dialog is offered the old full path as its suggested name.
        EXPECT_EQ(FileDialogService::LastSuggestedName(), Path("old.csv"));
        EXPECT_TRUE(Messages().empty()) << vanished;
        EXPECT_TRUE(document->IsModified());

        FileDialogService::QueuePath(Path("new.csv"));
        // With a new name the save succeeds: the title follows the new file, and the modified flag
        // is cleared.
        EXPECT_TRUE(manager.DoFileSave(document)) << vanished;
        EXPECT_EQ(document->GetTitle(), QStringLiteral("new.csv"));
        EXPECT_FALSE(document->IsModified());
        manager.CloseDocument(document);
        // The read-only old.csv is removed so the next round can write it afresh.
        std::filesystem::remove(dir.file("old.csv"));
    }
}

TEST_F(DocumentTest, StoreWithoutDatabaseFailsTheSaveWithOneMessage) {
    WriteFileBytes(dir.file("old.csv"), "0001,A,\xB1\r\n");
    std::vector<std::unique_ptr<CDbPhoneCtrl>> others;
    // Five live stores take every slot, so the store of the document made next gets no database.
    for (int i = 0; i < 5; ++i) {
        others.push_back(std::make_unique<CDbPhoneCtrl>());
    }
    CUtilityDoc document; // its store finds no slot
    ASSERT_FALSE(document.Store().HasDatabase());
    document.SetModifiedFlag();
    // Saving from a store without a database fails with exactly one write-failed message, and the
    // existing file and the modified flag stay as they were.
    EXPECT_FALSE(document.OnSaveDocument(Path("old.csv")));
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::WriteFailedCaption, Ids::WriteFailedText}}));
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(ReadFileBytes(dir.file("old.csv")), "0001,A,\xB1\r\n");
}

TEST_F(DocumentTest, SeparatorFollowsTheExactExtension) {
    // A directory named dir.csv is needed for the path dir.csv/a, whose own name has no extension.
    std::filesystem::create_directory(dir.file("dir.csv"));
    // Only a file name ending in exactly ".csv" gets commas. Capitals, a missing dot and a .csv
    // directory higher in the path all give TABs.
    const std::pair<const char*, bool> cases[] = {{"a.csv", true},  {"a.CSV", false}, {"a.Csv", false},
                                                  {"a.txt", false}, {"acsv", false},  {"dir.csv/a", false}};
    CUtilityDoc* document = manager.OnFileNew();
    ASSERT_NE(document, nullptr);
    document->Store().AddEntry(Entry(1, "A", "\xB1"));
    for (const auto& [name, comma] : cases) {
        ASSERT_TRUE(document->OnSaveDocument(Path(name))) << name;
        EXPECT_EQ(ReadFileBytes(dir.file(name)), comma ? "0001,A,\xB1,,,,1\r\n" : "0001\tA\t\xB1\t\t\t\t1\r\n") << name;
    }
}

TEST_F(DocumentTest, SaveAsSuggestsTheTitleWithTheDefaultExtension) {
    CUtilityDoc* document = manager.OnFileNew();
    FileDialogService::QueuePath(Path("typed"));
    // The queued path "typed" has no extension, so the saved path becomes typed.csv; the dialog
    // was offered the title plus .csv.
    ASSERT_TRUE(manager.DoFileSave(document));
    EXPECT_EQ(FileDialogService::LastSuggestedName(), QString::fromUtf8("電話帳1.csv"));
    EXPECT_EQ(document->GetPathName(), Path("typed.csv")) << "a name typed without extension gets .csv";
    EXPECT_EQ(document->GetTitle(), QStringLiteral("typed.csv"));
    // The phonebook is empty, so the file is created with zero bytes.
    EXPECT_EQ(ReadFileBytes(dir.file("typed.csv")), "");

    // With a path, Save does not ask.
    EXPECT_TRUE(manager.DoFileSave(document));
    // The second DoFileSave already has a path and opens no dialog, so the dialog count stays at
    // 1.
    EXPECT_EQ(FileDialogService::SaveCalls(), 1);
}

} // namespace

namespace {

// A phonebook file written in UTF-8 (an editor, a spreadsheet's "CSV UTF-8") opens as Shift-JIS; what
// Shift-JIS cannot hold is named before anyone saves over the file. A Shift-JIS file is read as it always was.
TEST_F(DocumentTest, AUtf8FileIsMadeShiftJisAndWhatItCannotHoldIsNamed) {
    // detail is the expected detail text of the warning; entries are what the store must hold, in
    // Shift-JIS.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<PhoneEntry> entries;
        std::string detail; // empty: no message
    };
    // bom.csv begins with a UTF-8 BOM. Its emoji has no Shift-JIS form, so it is dropped and
    // reported with its line. plain.csv is UTF-8 without a BOM and converts fully, so it shows no
    // message. sjis.csv is already Shift-JIS and is read unchanged.
    const Case cases[] = {
        {"bom.csv",
         "\xEF\xBB\xBF"
         "0001,山田😀,ﾔﾏﾀﾞ,03,,,1\r\n0002,佐藤,,06,,,2\r\n",
         {Entry(1, ShiftJis("山田"), ShiftJis("ﾔﾏﾀﾞ"), "03"), Entry(2, ShiftJis("佐藤"), "", "06", 2)},
         "UTF-8 から Shift-JIS への変換で、端末で使用できない次の 1 文字を削除しました。\n1 行目: 「😀」\n"},
        {"plain.csv", "0003,髙橋,,045,,,3\r\n", {Entry(3, ShiftJis("髙橋"), "", "045", 3)}, ""},
        {"sjis.csv", "0004," + ShiftJis("表示") + ",\xB1,1,,,1\r\n", {Entry(4, ShiftJis("表示"), "\xB1", "1")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::ClearShown();
        WriteFileBytes(dir.file(c.name), c.bytes);
        CUtilityDoc* document = manager.OpenDocumentFile(Path(c.name));
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(Entries(*document), c.entries);
        if (c.detail.empty()) {
            EXPECT_TRUE(Messages().empty());
        } else {
            // A lossy conversion still opens the phonebook, then warns once under the bad-file
            // caption with the converted-file text, and its detail lists each dropped character by
            // line.
            ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::BadFileCaption, Ids::OpenConvertedText}}));
            EXPECT_EQ(LastMessage().icon, Icon::Warning);
            EXPECT_TRUE(LastMessage().text.contains(QStringLiteral("UTF-8"))) << LastMessage().text.toStdString();
            EXPECT_EQ(LastMessage().detail.toStdString(), c.detail);
        }
        manager.CloseDocument(document);
    }
}

} // namespace
