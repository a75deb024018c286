#include "document/CsvImport.h"

#include "data/CCsvFile.h"
#include "data/ClipboardText.h"
#include "data/CsvMerge.h"
#include "data/FieldRules.h"
#include "data/StoreResult.h"
#include "desktop/CommandErrors.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "document/CImportSelectDialog.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

// A detail text of a hundred thousand lines helps nobody and takes a long time to show.
constexpr std::size_t kMaxListedLines = 1000;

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

void CsvImport::Run(QWidget* owner) {
    const QString path = FileDialogService::GetOpenFileName(owner, FileDialogService::Filter::CsvOnly,
                                                            StringTable::Text(Ids::ImportFileDialogTitle));
    if (path.isEmpty()) {
        return;
    }
    MessageService::Message confirm;
    confirm.captionId = Ids::ImportConfirmCaption;
    confirm.textId = Ids::ImportConfirmText;
    confirm.icon = MessageService::Icon::Question;
    confirm.buttons = MessageService::Buttons::OkCancel;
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
    auto onClash = [&dialog](const MergeClash& clash) -> std::optional<DuplicatePolicy> {
        if (!dialog.continueFlag) {
            FillClash(dialog, clash);
            dialog.DoModal();
        }
        return dialog.choice;
    };
    StoreChange change(document_, Cmd::CsvImport);
    MergeResult result;
    const bool ran = CommandErrors::Run([&] { result = MergeCsv(document_.Store(), file, onClash); }, owner);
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

    MessageService::Message end;
    end.detail = RefusedLinesText(result.refused);
    if (result.end == MergeResult::End::Limit) {
        end.captionId = Ids::ImportLimitCaption;
        end.textId = Ids::ImportLimitText;
        end.icon = MessageService::Icon::Warning;
        MessageService::Show(end);
        document_.UpdateAllViews();
        change.Commit();
        return;
    }
    document_.UpdateAllViews();
    change.Commit();
    end.captionId = Ids::ImportDoneCaption;
    end.textId = Ids::ImportDoneText;
    end.icon = MessageService::Icon::None;
    MessageService::Show(end);
}
