/*
 * Runs the document's CSV import command. It takes a file from the open dialog, hands a contacts
 * file to the view's own import when one is set, and asks for confirmation. It then merges the
 * rest into the store through MergeCsv, where each memory-number clash is settled by one
 * CImportSelectDialog reused for the whole run. A StoreChange wraps the merge, and it is committed
 * on the paths that keep what was stored. The end message gives the counts, with detail texts
 * built by the static helpers that open-document and paste also use.
 */
#include "document/CsvImport.h"

#include "data/contacts/ContactSource.h"
#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/files/CCsvFile.h"
#include "data/files/ClipboardText.h"
#include "data/files/CsvMerge.h"
#include "desktop/CommandErrors.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "document/CImportSelectDialog.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "platform/Files.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// A detail text of a hundred thousand lines helps nobody and takes a long time to show.
constexpr std::size_t kMaxListedLines = 1000;

// Turns a refusal code from the store or the clipboard reader into its Japanese sentence; any code
// not listed here, including ones added later, gets the general "cannot be registered" text rather
// than nothing.
QString Reason(int code) {
    switch (code) {
    case StoreResult::NumberHasDoubleByte:
        return QString::fromUtf8("メモリ番号に全角文字が含まれています。");
    case StoreResult::NumberNotDigits:
        return QString::fromUtf8("メモリ番号に数字以外の文字が含まれています。");
    case StoreResult::NumberOutOfRange:
        return QString::fromUtf8("メモリ番号が 1～1000 の範囲外です。");
    case StoreResult::TooFewFields:
        return QString::fromUtf8("データのある項目が 2 つ未満です。");
    case ClipboardText::kFewerThanSevenFields:
        return QString::fromUtf8("項目が 7 つ未満です。");
    case ClipboardText::kNotShiftJis:
        return QString::fromUtf8("端末で使用できない文字が含まれています。");
    default:
        return QString::fromUtf8("登録できないデータです。");
    }
}

// Copies one clash into the dialog's members before DoModal. The incoming side comes from the
// parsed line's fields by FieldIndex, so a line with fewer fields gives empty texts instead of
// reading past its end. The listed side comes from the stored entry.
void FillClash(CImportSelectDialog& dialog, const MergeClash& clash) {
    auto field = [&](int index) {
        const auto i = static_cast<std::size_t>(index);
        return i < clash.incoming.size() ? ShiftJisText::ToQString(clash.incoming[i]) : QString();
    };
    dialog.memoryNumber = QString::fromStdString(MemoryNumberText(clash.listed.memoryNumber));
    dialog.incoming = {field(FieldIndex::Name), field(FieldIndex::Reading), field(FieldIndex::Phone1),
                       field(FieldIndex::Phone2), field(FieldIndex::Phone3)};
    const PhoneEntry& listed = clash.listed;
    dialog.listed = {ShiftJisText::ToQString(listed.name), ShiftJisText::ToQString(listed.reading),
                     ShiftJisText::ToQString(listed.phone1), ShiftJisText::ToQString(listed.phone2),
                     ShiftJisText::ToQString(listed.phone3)};
}

} // namespace

// Builds a heading with the total, then one line per refused line up to kMaxListedLines, then one
// line with the remainder. For example, 1500 refused lines give 1000 listed lines and a last line
// counting the other 500.
QString CsvImport::RefusedLinesText(const std::vector<RefusedLine>& refused) {
    if (refused.empty()) {
        return {};
    }
    QString text = QString::fromUtf8("次の %1 行は登録されませんでした。\n").arg(refused.size());
    const std::size_t listed = std::min(refused.size(), kMaxListedLines);
    for (std::size_t i = 0; i < listed; ++i) {
        text += QString::fromUtf8("%1 行目: %2\n").arg(refused[i].lineNumber).arg(Reason(refused[i].code));
    }
    if (listed < refused.size()) {
        text += QString::fromUtf8("ほか %1 行\n").arg(refused.size() - listed);
    }
    return text;
}

// Both UTF-16 byte orders share one name. ShiftJis breaks out to the return after the switch,
// which also answers for any value outside the enum.
QString CsvImport::EncodingName(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16");
    case TextEncoding::ShiftJis:
        break;
    }
    return QStringLiteral("Shift-JIS");
}

// encoding.lost may hold fewer characters than lostCount says were lost; the difference goes on a
// last line. For example, lostCount 30 with 20 recorded gives 20 lines and one "30 − 20 = 10 more"
// line. Bad bytes add one line with their count, and when both counts are zero the text stays
// empty.
QString CsvImport::LostCharactersText(const PhonebookEncoding& encoding) {
    QString text;
    if (encoding.lostCount > 0) {
        text += StringTable::Text(Ids::LostCharactersDetail).arg(EncodingName(encoding.from)).arg(encoding.lostCount);
        text += QLatin1Char('\n');
        for (const LostCharacter& lost : encoding.lost) {
            text += QString::fromUtf8("%1 行目: 「%2」\n").arg(lost.line).arg(QString::fromStdString(lost.character));
        }
        if (encoding.lost.size() < encoding.lostCount) {
            text += QString::fromUtf8("ほか %1 文字\n").arg(encoding.lostCount - encoding.lost.size());
        }
    }
    if (encoding.badBytes > 0) {
        text += StringTable::Text(Ids::BadBytesDetail).arg(EncodingName(encoding.from)).arg(encoding.badBytes);
        text += QLatin1Char('\n');
    }
    return text;
}

void CsvImport::Run(QWidget* owner) {
    const QString path = FileDialogService::GetOpenFileName(owner, FileDialogService::Filter::CsvOnly,
                                                            StringTable::Text(Ids::ImportFileDialogTitle));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty()) {
        return;
    }
    // A spreadsheet's table with a header row (or a vCard file) has its own import, with a preview; merged
    // line by line it would give nothing but refusals of its header as a memory number.
    if (contactsImport_ && IsContactsFile(path)) {
        contactsImport_(path, owner);
        return;
    }
    RunFile(path, owner);
}

bool CsvImport::IsContactsFile(const QString& path) {
    std::string bytes;
    std::string error;
    if (platform::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes, error) != platform::ReadStatus::Ok) {
        return false; // the import says that it cannot open the file
    }
    // Anything Detect does not classify as a phonebook CSV goes to the contacts import.
    return ContactSource::Detect(bytes) != ContactSource::Format::PhonebookCsv;
}

void CsvImport::RunFile(const QString& path, QWidget* owner) {
    MessageService::Message confirm;
    confirm.captionId = Ids::ImportConfirmCaption;
    confirm.textId = Ids::ImportConfirmText;
    confirm.icon = MessageService::Icon::Question;
    confirm.buttons = MessageService::Buttons::OkCancel;
    // Cancel is the default answer, so pressing Enter alone does not start the merge.
    confirm.defaultButton = MessageService::Answer::Cancel;
    confirm.prefix = QFileInfo(path).fileName();
    if (MessageService::Show(confirm) != MessageService::Answer::Ok) {
        return;
    }
    CCsvFile file;
    if (!file.Open(QFile::encodeName(path).toStdString())) {
        MessageService::Ok(Ids::ImportOpenFailedCaption, Ids::ImportOpenFailedText, MessageService::Icon::Error);
        return;
    }

    // One dialog for the whole import: once OK closed it with the box ticked, its choice stands for every
    // later clash.
    CImportSelectDialog dialog(owner);
    // While the box has not been ticked, each clash refills and reopens the dialog. Once it is
    // ticked, the last choice is returned without showing anything. The choice is read whatever
    // DoModal returned.
    auto onClash = [&dialog](const MergeClash& clash) -> std::optional<DuplicatePolicy> {
        if (!dialog.continueFlag) {
            FillClash(dialog, clash);
            dialog.DoModal();
        }
        return dialog.choice;
    };
    // The store-failed branch below returns without calling Commit; the engine-error and normal
    // ends both commit.
    StoreChange change(document_, Cmd::CsvImport);
    MergeResult result;
    const bool ran = CommandErrors::Run([&] { result = MergeCsv(document_.Store(), file, onClash); }, owner);
    // The encoding report is read while the file is still open.
    const QString lost = LostCharactersText(file.Encoding());
    file.Close();
    if (!ran) {
        // An engine error ended the import: what was stored before it stays, and the views show it.
        document_.UpdateAllViews();
        change.Commit();
        return;
    }
    if (result.end == MergeResult::End::StoreFailed) {
        CommandErrors::StoreUsable(result.storeCode, owner);
        document_.UpdateAllViews();
        return;
    }

    // The end message, with what became of the lines under its text: added, overwritten, passed over.
    const bool limit = result.end == MergeResult::End::Limit;
    MessageService::Message end;
    end.captionId = limit ? Ids::ImportLimitCaption : Ids::ImportDoneCaption;
    end.prefix = StringTable::Text(limit ? Ids::ImportLimitText : Ids::ImportDoneText) + QStringLiteral("\r\n\r\n");
    end.textId = Ids::ImportCountsText;
    const std::size_t refused = result.refused.size();
    // The arguments are added, overwritten, passed over in total, skipped and refused. For
    // example, 3 skipped and 2 refused give a total of 5. The cast makes the sum in size_t.
    end.args = {QString::number(result.added), QString::number(result.overwritten),
                QString::number(static_cast<std::size_t>(result.skipped) + refused), QString::number(result.skipped),
                QString::number(refused)};
    end.icon = limit ? MessageService::Icon::Warning : MessageService::Icon::None;
    end.detail = lost + RefusedLinesText(result.refused);
    // Views are refreshed and the change committed before the modal end message opens, so the list
    // and the undo state are already current behind it.
    document_.UpdateAllViews();
    change.Commit();
    MessageService::Show(end);
}
