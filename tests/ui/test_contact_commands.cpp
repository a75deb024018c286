// 連絡先のインポート and エクスポート through the view: the preview's rows, check boxes and totals, the column
// mapping of a CSV file applied as it changes, adding as one undo step up to the 1000-entry limit, the end
// message, the three export formats read back by the import, and the CSV import handing such files over.
#include "support/GuiTest.h"
#include "support/ShiftJis.h"
#include "support/ShownPhonebook.h"
#include "support/TempDir.h"

#include "data/contacts/ContactSource.h"
#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/DialogService.h"
#include "document/CUtilityDoc.h"
#include "document/CsvImport.h"
#include "res/ResourceIds.h"
#include "ui/CContactImportDialog.h"
#include "ui/CExportDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ContactImportModel.h"
#include "ui/PhonebookList.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

#include <filesystem>
#include <functional>

namespace {

using Icon = MessageService::Icon;

// Builds an entry from UTF-8 text. Name and reading go through ShiftJis, the form in which the
// tests compare stored entries; phone numbers are kept as given, and group defaults to 1.
PhoneEntry Entry(int number, const char* name, const char* reading, std::string phone1 = "", std::string phone2 = "",
                 std::string phone3 = "", int group = 1) {
    return {number, ShiftJis(name), ShiftJis(reading), std::move(phone1), std::move(phone2), std::move(phone3), group};
}

// Every entry of the document in ascending memory-number order, so with all 1000 numbers used,
// index 499 is entry 500.
std::vector<PhoneEntry> Entries(CUtilityDoc& document) {
    std::vector<PhoneEntry> entries;
    document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                  [&](const PhoneEntry& e) { entries.push_back(e); });
    return entries;
}

// One row of the preview as the user reads it (UTF-8): number, checked, name, reading, its source, the three
// numbers, group, warnings.
struct Previewed {
    // Empty when the row gets no memory number, for instance when it is unchecked.
    std::string number;
    // Taken from the model's Checked() list, not from the cell's check state.
    bool checked;
    std::string name, reading, origin, phone1, phone2, phone3, group, warnings;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of rows.
    bool operator==(const Previewed&) const = default;
};

// googletest calls this to print a Previewed when an expectation fails: the number, a check mark,
// then the fields separated by |.
void PrintTo(const Previewed& p, std::ostream* os) {
    *os << p.number << (p.checked ? " [x] " : " [ ] ") << p.name << '|' << p.reading << '|' << p.origin << '|'
        << p.phone1 << '|' << p.phone2 << '|' << p.phone3 << '|' << p.group << '|' << p.warnings;
}

// Reads the display text of each column of every row, and the checked flag from the model's
// Checked vector at the same row.
std::vector<Previewed> Preview(const ContactImportModel& model) {
    std::vector<Previewed> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        auto text = [&](int column) { return model.index(r, column).data().toString().toStdString(); };
        using M = ContactImportModel;
        rows.push_back({text(M::Number), model.Checked()[static_cast<std::size_t>(r)], text(M::Name), text(M::Reading),
                        text(M::ReadingOrigin), text(M::Phone1), text(M::Phone2), text(M::Phone3), text(M::Group),
                        text(M::Warnings)});
    }
    return rows;
}

class ContactCommandsTest : public GuiTest, public ShownPhonebook {
protected:
    // By default the phonebook starts with entry 0001 山田 太郎 and one number, which the vCard tests
    // meet as an existing entry; subclasses pass another fill.
    explicit ContactCommandsTest(const std::function<void(CDbPhoneCtrl&)>& fill =
                                     [](CDbPhoneCtrl& store) {
                                         EXPECT_EQ(store.AddEntry(Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678")), 0);
                                     })
        : ShownPhonebook(fill) {}

    // Holds the files the tests write and export.
    TempDir dir;

    // Writes the file and queues it as the file dialog's answer.
    void Choose(const std::string& name, const std::string& bytes) {
        // QueuePath makes the file dialog's next question answer with this path.
        WriteFileBytes(dir.file(name), bytes);
        FileDialogService::QueuePath(QString::fromStdString(dir.file(name)));
    }
    // Chooses the file in the import's file dialog and works the preview with work, then OK or キャンセル.
    void Import(const std::string& name, const std::string& bytes, std::function<void(CContactImportDialog&)> work,
                bool ok = true) {
        Choose(name, bytes);
        // The handler runs when the preview dialog is shown. work may be empty, and then the
        // dialog is just accepted or rejected.
        DialogService::QueueHandler([work, ok](QDialog& d) {
            auto& dialog = static_cast<CContactImportDialog&>(d);
            if (work) {
                work(dialog);
            }
            ok ? dialog.accept() : dialog.reject();
        });
        // ContactImport first asks for the file, taking the queued path, then shows the preview
        // that the queued handler works on.
        view->OnCommand(Cmd::ContactImport);
    }
};

const char kCards[] = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田 太郎\r\nTEL:03-1234-5678\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nN:佐藤;花子;;;\r\nFN:佐藤 花子\r\n"
                      "X-PHONETIC-LAST-NAME:さとう\r\nX-PHONETIC-FIRST-NAME:はなこ\r\n"
                      "TEL;TYPE=HOME:03-1111-2222\r\nTEL;TYPE=CELL:+81 90-1234-5678\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:すずき😀\r\nTEL:+1 415 555 0100\r\nTEL:045-111-2222\r\n"
                      "END:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nothing else\r\nEND:VCARD\r\n";

TEST_F(ContactCommandsTest, ThePreviewShowsEachContactAndOkAddsTheCheckedOnesAsOneStep) {
    std::vector<Previewed> preview;
    QString intro;
    QString totals;
    QString leftOut;
    bool hasMapping = true;
    Import("contacts.vcf", kCards, [&](CContactImportDialog& dialog) {
        preview = Preview(*dialog.Model());
        leftOut = dialog.LeftOutLabel()->text();
        intro = dialog.findChild<QLabel*>(QStringLiteral("introText"))->text();
        totals = dialog.TotalsLabel()->text();
        hasMapping = dialog.MappingTable() != nullptr;
    });
    // The first row is 登録済み, so it is unchecked and has no number. The checked rows get the next
    // free numbers, 0002 and 0003, in row order; the cell number comes before the home one; the
    // note-only contact gets no number.
    const std::vector<Previewed> expected = {
        {"", false, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "推定", "0312345678", "", "", "1", "登録済み (0001 山田 太郎)"},
        {"0002", true, "佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "ファイル", "09012345678", "0311112222", "", "1", ""},
        {"0003", true, "すずき", "ｽｽﾞｷ", "推定", "01014155550100", "0451112222", "", "1",
         "名前から端末で使用できない文字を削除: 😀 (U+1F600) / "
         "海外の電話番号「+1 415 555 0100」を日本からかける番号 01014155550100 に変換"},
        {"", false, "", "", "", "", "", "", "", "名前も電話番号もないため取り込まない"},
    };
    EXPECT_EQ(preview, expected);
    EXPECT_EQ(leftOut, QString::fromUtf8("端末に入らないため取り込まない項目: メモ 1 件"));
    EXPECT_TRUE(intro.contains(QStringLiteral("contacts.vcf"))) << intro.toStdString();
    EXPECT_TRUE(intro.contains(QStringLiteral("vCard"))) << intro.toStdString();
    // 取り込む counts the two checked rows, and 取り込まない the first and the last.
    EXPECT_EQ(totals, QString::fromUtf8("取り込む 2 件、警告 3 件、取り込まない 2 件"));
    EXPECT_FALSE(hasMapping) << "a vCard file has no columns to map";

    // After OK the store holds the old entry and the two checked contacts, under the numbers the
    // preview showed.
    EXPECT_EQ(Entries(*document), (std::vector<PhoneEntry>{
                                      Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678"),
                                      Entry(2, "佐藤 花子", "ｻﾄｳ ﾊﾅｺ", "09012345678", "0311112222"),
                                      Entry(3, "すずき", "ｽｽﾞｷ", "01014155550100", "0451112222"),
                                  }));
    EXPECT_EQ(view->SelectedNumberTexts(), (std::vector<std::string>{"0002", "0003"})) << "the added rows";
    // The whole import is recorded as one undo step tagged with the command.
    const UndoStack::Step* step = document->History().UndoStep();
    EXPECT_EQ(step ? step->commandId : 0, Cmd::ContactImport);
    EXPECT_TRUE(document->IsModified());

    ASSERT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ContactImportCaption, Ids::ContactDoneText}}));
    EXPECT_EQ(LastMessage().text,
              QString::fromUtf8("2 件のデータを追加しました。\r\n\r\n追加しなかった連絡先は 2 件です。"));
    // The details list the contacts not added and the warnings of those added, each named by the
    // line its card starts on.
    EXPECT_EQ(LastMessage().detail.toStdString(), "追加しなかった連絡先 (2 件):\n"
                                                  "1 行目 山田 太郎: 登録済み (0001 山田 太郎)\n"
                                                  "21 行目 (名前なし): 名前も電話番号もないため取り込まない\n"
                                                  "追加したデータの警告:\n"
                                                  "15 行目 すずき: 名前から端末で使用できない文字を削除: 😀 (U+1F600) / "
                                                  "海外の電話番号「+1 415 555 0100」を日本からかける番号 "
                                                  "01014155550100 に変換\n");

    // One Undo removes both added entries and clears the modified flag.
    ASSERT_TRUE(document->Undo(view.get()));
    EXPECT_EQ(Entries(*document).size(), 1u) << "one undo takes every added entry back";
    EXPECT_FALSE(document->IsModified());
}

// The same person as an entry, with a number that entry lacks: the number goes into the entry, in the same
// step as the entries added; unchecked, the entry stays as it is.
TEST_F(ContactCommandsTest, ANewNumberOfAPersonInThePhonebookGoesIntoItsEntry) {
    // The first card is the existing person, written without the space, with the known number and
    // a new cell number. The second has the same number but another name, so it becomes a new
    // entry.
    const std::string cards = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田太郎\r\nTEL:03-1234-5678\r\n"
                              "TEL;TYPE=CELL:090-9999-0000\r\nEND:VCARD\r\n"
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:佐藤\r\nTEL:03-1234-5678\r\nEND:VCARD\r\n";
    std::vector<Previewed> preview;
    QString totals;
    Import("phone.vcf", cards, [&](CContactImportDialog& dialog) {
        preview = Preview(*dialog.Model());
        totals = dialog.TotalsLabel()->text();
    });
    // The first row shows 0001, the entry the new number goes into. The store keeps that entry's
    // own number first and puts the new one in the next empty place, as Entries checks below.
    const std::vector<Previewed> expected = {
        {"0001", true, "山田太郎", "ﾔﾏﾀﾞﾀﾛｳ", "推定", "09099990000", "0312345678", "", "1",
         "番号を追加 (0001 山田 太郎)"},
        {"0002", true, "佐藤", "ｻﾄｳ", "推定", "0312345678", "", "", "1", ""},
    };
    EXPECT_EQ(preview, expected) << "the row that adds a number shows the entry it goes into";
    EXPECT_EQ(totals, QString::fromUtf8("取り込む 2 件、警告 1 件、取り込まない 0 件"));
    EXPECT_EQ(Entries(*document),
              (std::vector<PhoneEntry>{Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "09099990000"),
                                       Entry(2, "佐藤", "ｻﾄｳ", "0312345678")}));
    EXPECT_EQ(view->SelectedNumberTexts(), (std::vector<std::string>{"0001", "0002"}));
    // A separate done text is chosen when numbers were added to existing entries.
    ASSERT_EQ(Messages(),
              (std::vector<std::pair<int, int>>{{Ids::ContactImportCaption, Ids::ContactDoneWithNumbersText}}));
    EXPECT_EQ(LastMessage().text, QString::fromUtf8("1 件のデータを追加し、1 件のデータに電話番号を追加しました。"
                                                    "\r\n\r\n追加しなかった連絡先は 0 件です。"));

    ASSERT_TRUE(document->Undo(view.get()));
    EXPECT_EQ(Entries(*document), std::vector<PhoneEntry>{Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678")})
        << "one undo takes the number and the new entry back";

    MessageService::ClearShown();
    // A second run after the undo with only the first row unchecked: the entry keeps its single
    // number, 佐藤 is added again as 0002, and the plain done text is shown.
    Import("phone.vcf", cards, [](CContactImportDialog& dialog) {
        EXPECT_TRUE(dialog.Model()->setData(dialog.Model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole));
    });
    EXPECT_EQ(Entries(*document), (std::vector<PhoneEntry>{Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678"),
                                                           Entry(2, "佐藤", "ｻﾄｳ", "0312345678")}));
    EXPECT_EQ(LastMessage().textId, Ids::ContactDoneText);
}

// Two contacts of one person bring more numbers than the entry has places for: the first fills them, the
// number of the second that found none is named in the end message's details.
TEST_F(ContactCommandsTest, ANumberWithoutAPlaceLeftIsNamedInTheDetails) {
    // The entry already has one number, so the first card's two numbers fill the second and third
    // places. The second card's number finds no place and is only reported; the empty work just
    // presses OK.
    Import("phone.vcf",
           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田太郎\r\nTEL:090-1111-0001\r\nTEL:090-1111-0002\r\nEND:VCARD\r\n"
           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田 太郎\r\nTEL:080-2222-0003\r\nEND:VCARD\r\n",
           {});
    EXPECT_EQ(Entries(*document),
              std::vector<PhoneEntry>{Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "09011110001", "09011110002")});
    ASSERT_FALSE(MessageService::ShownMessages().empty());
    EXPECT_TRUE(LastMessage().detail.contains(QString::fromUtf8("電話番号「08022220003」は 4 つ目以降のため除外")))
        << LastMessage().detail.toStdString();
}

TEST_F(ContactCommandsTest, UncheckingAndCheckingRenumbersTheRowsAndCancelAddsNothing) {
    std::vector<Previewed> preview;
    QString totals;
    Import(
        "contacts.vcf", kCards,
        [&](CContactImportDialog& dialog) {
            ContactImportModel& model = *dialog.Model();
            EXPECT_FALSE(model.flags(model.index(3, ContactImportModel::Number)) & Qt::ItemIsUserCheckable)
                << "a contact with nothing to add cannot be checked";
            // Unchecking row 1 and checking row 0 keeps two rows checked. Numbers are handed out
            // again in row order, so row 0 now takes 0002 and the unchecked row 1 has none.
            EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
            EXPECT_TRUE(model.setData(model.index(0, 0), Qt::Checked, Qt::CheckStateRole)) << "登録済み, added anyway";
            preview = Preview(model);
            totals = dialog.TotalsLabel()->text();
        },
        false);
    ASSERT_EQ(preview.size(), 4u);
    EXPECT_EQ(preview[0].number, "0002");
    EXPECT_EQ(preview[1].number, "");
    EXPECT_EQ(preview[2].number, "0003");
    // The counts stay as before, because the number of checked rows did not change.
    EXPECT_EQ(totals, QString::fromUtf8("取り込む 2 件、警告 3 件、取り込まない 2 件"));
    // キャンセル leaves the store, the undo history and the modified flag as they were, and shows no
    // end message.
    EXPECT_EQ(Entries(*document).size(), 1u);
    EXPECT_TRUE(document->History().UndoStep() == nullptr);
    EXPECT_FALSE(document->IsModified());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ContactCommandsTest, ACsvFilesColumnsAreShownWithTheirUseAndAChangeIsAppliedAtOnce) {
    // A spreadsheet's table in UTF-8 without a byte-order mark: the column 区分 is not known.
    const std::string csv = "氏名,フリガナ,電話番号,携帯電話,区分\r\n"
                            "はなこ,ﾔﾏﾀﾞ ﾊﾅｺ,03-1234-0000,090-0000-1111,5\r\n"
                            "たろう,,06-1111-2222,,12\r\n";
    std::vector<Previewed> before;
    std::vector<Previewed> after;
    QStringList headers;
    QStringList uses;
    QStringList samples;
    QString intro;
    Import("table.csv", csv, [&](CContactImportDialog& dialog) {
        intro = dialog.findChild<QLabel*>(QStringLiteral("introText"))->text();
        // Row 0 of the mapping table holds one combo box per column with that column's use; row 1
        // holds the column's first cell.
        QTableWidget* mapping = dialog.MappingTable();
        ASSERT_NE(mapping, nullptr);
        for (int column = 0; column < mapping->columnCount(); ++column) {
            headers << mapping->horizontalHeaderItem(column)->text();
            uses << qobject_cast<QComboBox*>(mapping->cellWidget(0, column))->currentText();
            samples << mapping->item(1, column)->text();
        }
        before = Preview(*dialog.Model());
        // The user picks グループ for 区分 in its list, and stops using the reading column.
        auto* group = qobject_cast<QComboBox*>(mapping->cellWidget(0, 4));
        // A change in the combo applies at once, as does SetColumnRole below, which also moves the
        // reading column's combo to (使わない).
        group->setCurrentIndex(group->findText(QString::fromUtf8("グループ")));
        dialog.SetColumnRole(1, ColumnRole::None);
        EXPECT_EQ(qobject_cast<QComboBox*>(mapping->cellWidget(0, 1))->currentText(), QString::fromUtf8("(使わない)"));
        after = Preview(*dialog.Model());
    });
    EXPECT_TRUE(intro.contains(QString::fromUtf8("CSV、UTF-8"))) << intro.toStdString();
    EXPECT_EQ(headers.join(QLatin1Char('|')), QString::fromUtf8("氏名|フリガナ|電話番号|携帯電話|区分"));
    // 区分 is not a known header, so it starts unused; the mobile column's number comes first in the
    // preview.
    EXPECT_EQ(uses.join(QLatin1Char('|')), QString::fromUtf8("名前|読み|電話 (その他)|電話 (携帯)|(使わない)"));
    EXPECT_EQ(samples.join(QLatin1Char('|')), QString::fromUtf8("はなこ|ﾔﾏﾀﾞ ﾊﾅｺ|03-1234-0000|090-0000-1111|5"));
    // Before the changes, はなこ takes its reading from the file; たろう's reading cell is empty, so its
    // reading is inferred from the name.
    EXPECT_EQ(before, (std::vector<Previewed>{
                          {"0002", true, "はなこ", "ﾔﾏﾀﾞ ﾊﾅｺ", "ファイル", "09000001111", "0312340000", "", "1", ""},
                          {"0003", true, "たろう", "ﾀﾛｳ", "推定", "0611112222", "", "", "1", ""},
                      }));
    // Without a reading column, both readings are inferred, and 区分 now gives the groups; 12 is
    // outside 1 to 9, so it becomes 1 with a warning.
    EXPECT_EQ(after, (std::vector<Previewed>{
                         {"0002", true, "はなこ", "ﾊﾅｺ", "推定", "09000001111", "0312340000", "", "5", ""},
                         {"0003", true, "たろう", "ﾀﾛｳ", "推定", "0611112222", "", "", "1",
                          "グループ「12」は 1～9 でないため 1 に設定"},
                     }));
    // OK stores what the preview showed last, after the changes.
    EXPECT_EQ(Entries(*document).back(), Entry(3, "たろう", "ﾀﾛｳ", "0611112222")) << "stored as last previewed";
    EXPECT_EQ(Entries(*document)[1].group, 5);
}

// A column whose name is not known but whose cells are numbers is used for them, marked 推定; the columns left
// unused are named under the list (a % in a header or the file's name shown as it is); a contact without a name
// or a number is flagged and starts unchecked.
TEST_F(ContactCommandsTest, InferredColumnsUnusedColumnsAndFlaggedContacts) {
    // A known name header, an unknown header whose cells are phone numbers, and a header with %
    // that stays unused; row 2 has no name and row 3 has no number.
    const std::string csv = "氏名,私用ケータイ番号,割引%1\r\n"
                            "鈴木花子,090-1111-2222,1割\r\n"
                            ",080-3333-4444,\r\n"
                            "田中,,2割\r\n";
    QString intro;
    QString header;
    QString tip;
    QString leftOut;
    std::vector<Previewed> preview;
    // The file name holds %1 too; the intro must show it as it is.
    Import("sheet%1.csv", csv, [&](CContactImportDialog& dialog) {
        intro = dialog.findChild<QLabel*>(QStringLiteral("introText"))->text();
        header = dialog.MappingTable()->horizontalHeaderItem(1)->text();
        tip = dialog.MappingTable()->horizontalHeaderItem(1)->toolTip();
        leftOut = dialog.LeftOutLabel()->text();
        preview = Preview(*dialog.Model());
        ContactImportModel& model = *dialog.Model();
        EXPECT_TRUE(model.flags(model.index(1, ContactImportModel::Number)) & Qt::ItemIsUserCheckable)
            << "a contact without a name can still be checked";
        // Choosing a role for the inferred column drops the (推定) mark from its header.
        dialog.SetColumnRole(1, ColumnRole::PhoneHome);
        EXPECT_EQ(dialog.MappingTable()->horizontalHeaderItem(1)->text(), QString::fromUtf8("私用ケータイ番号"))
            << "the user's choice now";
        dialog.SetColumnRole(2, ColumnRole::Organization);
        EXPECT_TRUE(dialog.LeftOutLabel()->isHidden()) << "every column used";
        dialog.reject();
    });
    // The unknown column was inferred from its cells, so its header carries (推定) and a tooltip.
    EXPECT_EQ(header, QString::fromUtf8("私用ケータイ番号 (推定)"));
    EXPECT_FALSE(tip.isEmpty());
    EXPECT_TRUE(intro.startsWith(QString::fromUtf8("sheet%1.csv (CSV、UTF-8) の連絡先 3 件です。")))
        << intro.toStdString();
    // (2 件) counts the non-empty cells of the unused column, 1割 and 2割.
    EXPECT_EQ(leftOut, QString::fromUtf8("使わない列: 3 列目「割引%1」(2 件)"));
    // The contacts without a name or a number start unchecked and unnumbered, each with its flag
    // under warnings.
    EXPECT_EQ(preview, (std::vector<Previewed>{
                           {"0002", true, "鈴木花子", "ｽｽﾞｷﾊﾅｺ", "推定", "09011112222", "", "", "1", ""},
                           {"", false, "", "", "", "08033334444", "", "", "1", "名前なし"},
                           {"", false, "田中", "ﾀﾅｶ", "推定", "", "", "", "1", "番号なし"},
                       }));
}

// The preview opens at the size of its list: at least 15 rows, and every column's text whole where the screen
// has room (it opened four rows tall, its numbers shown as "…").
TEST_F(ContactCommandsTest, ThePreviewOpensAtTheSizeOfItsList) {
    std::string cards;
    for (int i = 0; i < 40; ++i) {
        // Forty identical cards with a long name, a long reading and three numbers, so both the
        // row count and the column widths push the dialog's size.
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:寿限無寿限無五劫\r\nX-PHONETIC-LAST-NAME:ジュゲムジュゲムゴコウ\r\n"
                 "TEL:090-1234-5678\r\nTEL:03-1234-5678\r\nTEL:06-1234-5678\r\nEND:VCARD\r\n";
    }
    Import("many.vcf", cards, [](CContactImportDialog& dialog) {
        // Shown so that the dialog is laid out at its opening size before it is measured.
        dialog.show();
        QTableView* table = dialog.Table();
        const int rowHeight = table->verticalHeader()->defaultSectionSize();
        // At least 15 rows of the default height must fit in the viewport.
        EXPECT_GE(table->viewport()->height(), 15 * rowHeight)
            << "rows shown: " << table->viewport()->height() / rowHeight;
        // Every column but the last must be as wide as its first cell and its header ask for.
        for (int column = 0; column + 1 < table->model()->columnCount(); ++column) {
            const QModelIndex cell = table->model()->index(0, column);
            EXPECT_GE(table->columnWidth(column), table->sizeHintForIndex(cell).width()) << "column " << column;
            EXPECT_GE(table->columnWidth(column), table->horizontalHeader()->sectionSizeHint(column))
                << "column " << column;
        }
    });
}

class FullContactCommandsTest : public ContactCommandsTest {
protected:
    // 998 entries: two numbers are free, 0500 and 1000.
    FullContactCommandsTest()
        : ContactCommandsTest([](CDbPhoneCtrl& store) {
              std::vector<PhoneEntry> entries;
              for (int n = 1; n <= kMaxEntries; ++n) {
                  // The loop leaves out 500 and kMaxEntries, so an import can use only those two
                  // numbers.
                  if (n != 500 && n != kMaxEntries) {
                      entries.push_back(PhoneEntry{n, "x", "", std::to_string(n), "", "", 1});
                  }
              }
              EXPECT_EQ(store.AddEntries(entries), 0);
          }) {}
};

TEST_F(FullContactCommandsTest, TheImportStopsAtTheLimitWithTheLimitMessageAndListsWhatItLeft) {
    std::string cards;
    for (const char* name : {"あ", "い", "う", "え"}) {
        cards += std::string("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:") + name + "\r\nTEL:0120\r\nEND:VCARD\r\n";
    }
    std::vector<Previewed> preview;
    QString totals;
    Import("four.vcf", cards, [&](CContactImportDialog& dialog) {
        preview = Preview(*dialog.Model());
        totals = dialog.TotalsLabel()->text();
    });
    // All four rows are checked, but only two numbers are free: 0500 and 1000 go to the first two
    // rows in order, and the rest show none.
    ASSERT_EQ(preview.size(), 4u);
    EXPECT_EQ(preview[0].number, "0500");
    EXPECT_EQ(preview[1].number, "1000");
    EXPECT_EQ(preview[2].number, "") << "checked, but no number is left for it";
    EXPECT_TRUE(preview[3].checked);
    // A second line of totals warns that the checked contacts outnumber the free places.
    EXPECT_EQ(totals.toStdString(), "取り込む 2 件、警告 0 件、取り込まない 2 件\n"
                                    "電話帳の空きは 2 件です。チェックした連絡先のうち 2 件は追加されません。");

    EXPECT_EQ(document->Store().UsedNumbers().count(), static_cast<std::size_t>(kMaxEntries));
    EXPECT_EQ(Entries(*document)[499], Entry(500, "あ", "ｱ", "0120"));
    EXPECT_EQ(Entries(*document)[999], Entry(1000, "い", "ｲ", "0120"));
    // The limit warning comes first, then the end message.
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ImportLimitCaption, Ids::ImportLimitText},
                                                            {Ids::ContactImportCaption, Ids::ContactDoneText}}));
    EXPECT_EQ(MessageService::ShownMessages()[0].icon, Icon::Warning);
    EXPECT_EQ(LastMessage().text,
              QString::fromUtf8("2 件のデータを追加しました。\r\n\r\n追加しなかった連絡先は 2 件です。"));
    EXPECT_EQ(LastMessage().detail.toStdString(), "追加しなかった連絡先 (2 件):\n"
                                                  "11 行目 う: メモリ番号の空きなし\n"
                                                  "16 行目 え: メモリ番号の空きなし\n");
    // Undo frees the two numbers again.
    ASSERT_TRUE(document->Undo(view.get()));
    EXPECT_EQ(document->Store().UsedNumbers().count(), static_cast<std::size_t>(kMaxEntries - 2));
}

TEST_F(ContactCommandsTest, FilesThatAreNoContactsOrTooLargeAreRefusedWithAMessage) {
    // No contact at all.
    Choose("none.csv", "氏名,電話番号\r\n");
    view->OnCommand(Cmd::ContactImport);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ContactImportCaption, Ids::ContactNoneText}}));

    // Over 64 MiB: refused before it is read (the file is sparse, nothing is written).
    MessageService::ClearShown();
    const std::string big = dir.file("big.vcf");
    WriteFileBytes(big, "BEGIN:VCARD\r\n");
    // resize_file extends the file past kMaxContactFileBytes without writing the bytes, and the
    // command must refuse it before any preview is shown.
    std::filesystem::resize_file(big, kMaxContactFileBytes + 1);
    FileDialogService::QueuePath(QString::fromStdString(big));
    view->OnCommand(Cmd::ContactImport);
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::ContactImportCaption, Ids::ContactTooLargeText}}));
    EXPECT_TRUE(DialogService::ShownDialogs().empty()) << "no preview";
    EXPECT_EQ(Entries(*document).size(), 1u);

    // A file in the phonebook's own layout goes to the CSV import, with its confirmation.
    MessageService::ClearShown();
    // The CSV import's confirmation is answered with Cancel, so nothing is imported.
    MessageService::QueueAnswer(MessageService::Answer::Cancel);
    // A row in the phonebook's own seven-field layout, with no header row.
    Choose("own.csv", "0005,A,\xB1,1,,,1\r\n");
    view->OnCommand(Cmd::ContactImport);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(LastMessage().textId, Ids::ImportConfirmText);
    EXPECT_TRUE(DialogService::ShownDialogs().empty()) << "no preview";
}

TEST_F(ContactCommandsTest, TheCsvImportHandsAFileWithAHeaderRowToThePreview) {
    // A file with a header row, given to the CSV import command, which must open the contact
    // preview instead.
    WriteFileBytes(dir.file("sheet.csv"), "氏名,電話番号\r\nはなこ,03-1234-0000\r\n");
    FileDialogService::QueuePath(QString::fromStdString(dir.file("sheet.csv")));
    DialogService::QueueHandler([](QDialog& d) { d.accept(); });
    // This command goes to the document, not to the view.
    document->OnCommand(Cmd::CsvImport, view.get());
    EXPECT_EQ(DialogService::ShownDialogs(), std::vector<QString>{QStringLiteral("contactImportDialog")});
    // The reading is inferred from the name, and the undo step is tagged ContactImport even though
    // CsvImport started it.
    EXPECT_EQ(Entries(*document).back(), Entry(2, "はなこ", "ﾊﾅｺ", "0312340000"));
    EXPECT_EQ(document->History().UndoStep()->commandId, Cmd::ContactImport);
}

// The entries of the other phonebook that the import of file gives, numbered from 1.
std::vector<PhoneEntry> ImportedInto(const std::string& file) {
    ShownPhonebook other;
    FileDialogService::QueuePath(QString::fromStdString(file));
    // The preview must show no warnings, so the file reads back without changes, before OK is
    // pressed.
    DialogService::QueueHandler([](QDialog& d) {
        const auto& dialog = static_cast<CContactImportDialog&>(d);
        EXPECT_TRUE(dialog.TotalsLabel()->text().contains(QString::fromUtf8("警告 0 件")))
            << dialog.TotalsLabel()->text().toStdString();
        d.accept();
    });
    other.view->OnCommand(Cmd::ContactImport);
    return Entries(*other.document);
}

class ExportTest : public ContactCommandsTest {
protected:
    // The fill stores the four entries of Exported().
    ExportTest() : ContactCommandsTest([](CDbPhoneCtrl& store) { EXPECT_EQ(store.AddEntries(Exported()), 0); }) {}

    static std::vector<PhoneEntry> Exported() {
        // The names hold characters the formats must escape or keep: a semicolon and a backslash,
        // a comma and quotes, and 表, ソ and 能, whose Shift JIS forms each end in the byte of a
        // backslash. One phone holds P, and the groups go beyond 1.
        return {Entry(1, "山田 太郎", "ﾔﾏﾀﾞ ﾀﾛｳ", "0312345678", "09011112222", "", 1),
                Entry(2, "表ソ能;予\\定", "ﾋｮｳｿﾉｳ", "09022223333", "0311112222", "08044445555", 2),
                Entry(3, "A,B \"C\" 商事", "ｴｰﾋﾞｰｼｰｼｮｳｼﾞ", "0120P123", "", "", 9),
                Entry(4, "ﾊﾟｰｸｻｲﾄﾞ", "ﾊﾟｰｸ ｻｲﾄﾞ(ｶﾌﾞ)", "0456667777", "", "", 3)};
    }

    // Exports through the command to name with the filter chosen, the entries as the first step proposes them
    // (the selected rows when there are some); the status bar's notice.
    QString Export(const std::string& name, FileDialogService::ExportFilter filter,
                   std::function<void(CExportDialog&)> choose = {}) {
        // Catches the status bar notice that reports the written file.
        QSignalSpy notices(view.get(), &CUtilityView::statusNotice);
        // The first step's dialog: choose may pick the selected rows or all of them, and then the
        // dialog is accepted.
        DialogService::QueueHandler([choose](QDialog& d) {
            if (choose) {
                choose(static_cast<CExportDialog&>(d));
            }
            d.accept();
        });
        // An empty name queues a null path, which the test at the end uses as キャンセル in the file
        // dialog.
        FileDialogService::QueuePath(name.empty() ? QString() : QString::fromStdString(dir.file(name)));
        FileDialogService::QueueExportFilter(filter);
        view->OnCommand(Cmd::ContactExport);
        // Empty when no notice came, as when nothing was written.
        return notices.isEmpty() ? QString() : notices.back().at(0).toString();
    }
};

TEST_F(ExportTest, EachFormatReadBackByTheImportGivesTheSameEntries) {
    struct Case {
        const char* file;
        FileDialogService::ExportFilter filter;
        const char* start;
    };
    using F = FileDialogService::ExportFilter;
    // Each case gives the file name, the filter chosen in the save dialog, and the bytes the file
    // must begin with; the CSV starts with a UTF-8 byte order mark and a header.
    const Case cases[] = {
        {"v30.vcf", F::VCard30, "BEGIN:VCARD\r\nVERSION:3.0\r\n"},
        {"v21.vcf", F::VCard21, "BEGIN:VCARD\r\nVERSION:2.1\r\n"},
        {"sheet.csv", F::Csv, "\xEF\xBB\xBFメモリ番号,名前,読み,電話番号1,電話番号2,電話番号3,グループ\r\n"},
        // The name's extension wins over the filter.
        {"typed.csv", F::VCard30, "\xEF\xBB\xBFメモリ番号,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Export(c.file, c.filter), QString::fromUtf8("4 件のデータを %1 に書き出しました。").arg(c.file));
        // rfind from position 0 returns 0 only when the file begins with start.
        EXPECT_EQ(ReadFileBytes(dir.file(c.file)).rfind(c.start, 0), 0u);
        // The entries read back into an empty phonebook, numbered from 1, must equal Exported()
        // field for field.
        EXPECT_EQ(ImportedInto(dir.file(c.file)), Exported());
    }
    EXPECT_TRUE(Messages().size() == 4u) << "the four imports' end messages, nothing else";
}

// The first step says how many entries each choice writes, before the file is chosen: a selection left over
// from other work is no surprise.
TEST_F(ExportTest, TheSelectedRowsOrAllAsTheUserChoosesAndAFailedWriteKeepsTheOldFile) {
    // Fills the list so that rows 0002 and 0004 can be selected.
    view->OnUpdate();
    view->SelectRowsWithNumberTexts({"0002", "0004"});
    QString selectedText;
    QString allText;
    Export("two.vcf", FileDialogService::ExportFilter::VCard30, [&](CExportDialog& dialog) {
        selectedText = dialog.SelectedButton()->text();
        allText = dialog.AllButton()->text();
        EXPECT_TRUE(dialog.SelectedButton()->isChecked()) << "the selection first";
    });
    EXPECT_EQ(selectedText, QString::fromUtf8("選択した行 (2 件)"));
    EXPECT_EQ(allText, QString::fromUtf8("すべてのデータ (4 件)"));
    // Imported into an empty phonebook, the two exported entries are numbered 1 and 2, so the
    // expected entries are copies with those numbers.
    std::vector<PhoneEntry> selected{Exported()[1], Exported()[3]};
    selected[0].memoryNumber = 1;
    selected[1].memoryNumber = 2;
    EXPECT_EQ(ImportedInto(dir.file("two.vcf")), selected);

    EXPECT_EQ(Export("all.vcf", FileDialogService::ExportFilter::VCard30,
                     [](CExportDialog& dialog) { dialog.AllButton()->setChecked(true); }),
              QString::fromUtf8("4 件のデータを all.vcf に書き出しました。"));

    // Without a selection only all can be chosen; キャンセル there writes nothing and asks for no file.
    view->VisibleList()->clearSelection();
    ASSERT_TRUE(view->SelectedNumberTexts().empty());
    // With no selection, the first step offers only all; rejecting it ends the command.
    DialogService::QueueHandler([](QDialog& d) {
        auto& dialog = static_cast<CExportDialog&>(d);
        EXPECT_FALSE(dialog.SelectedButton()->isEnabled());
        EXPECT_TRUE(dialog.AllButton()->isChecked());
        d.reject();
    });
    view->OnCommand(Cmd::ContactExport);
    // Only the two exports before asked for a file; the rejected step asked for none.
    EXPECT_EQ(FileDialogService::SaveCalls(), 2);

    // A folder where the file should go: the write fails, nothing is left behind, the error is shown.
    MessageService::ClearShown();
    // A folder with the file's name makes the write fail.
    std::filesystem::create_directory(dir.file("taken.vcf"));
    // No notice comes when the write fails.
    EXPECT_EQ(Export("taken.vcf", FileDialogService::ExportFilter::VCard30), QString());
    EXPECT_EQ(Messages(), (std::vector<std::pair<int, int>>{{Ids::WriteFailedCaption, Ids::WriteFailedText}}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3)
        << "two.vcf, all.vcf and the folder";

    // キャンセル in the file dialog writes nothing.
    MessageService::ClearShown();
    // An empty name answers the file dialog with キャンセル: no notice and no message.
    EXPECT_EQ(Export("", FileDialogService::ExportFilter::VCard30), QString());
    EXPECT_TRUE(Messages().empty());
}

} // namespace
