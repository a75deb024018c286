/*
 * Cuts, copies and pastes phonebook rows through the system clipboard. Copy puts the rows there
 * twice: as this program's own bytes under its MIME type, and as plain text for other programs.
 * Paste prefers the program's bytes and falls back to plain text, adds the lines to the store
 * through ClipboardText, shows the list the rows came from and selects them. Cut is Copy followed
 * by deletion, and deletes only when the copy succeeded. Each store change runs inside a
 * StoreChange that is committed only on success.
 */
#include "ui/ViewClipboardCommands.h"

#include "data/entry/StoreResult.h"
#include "data/files/ClipboardText.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/ClipboardService.h"
#include "desktop/CommandErrors.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "document/CUtilityDoc.h"
#include "document/CsvImport.h"
#include "document/StoreChange.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QMimeData>
#include <QTabBar>

#include <memory>

namespace {

const QString& MimeType() {
    // Built once, on the first call.
    static const QString type = QString::fromLatin1(ClipboardText::kMimeType);
    return type;
}

// The lines of what the clipboard offers: this program's bytes when it has them, else another program's text.
std::vector<ClipboardText::PastedLine> ClipboardLines(const QMimeData& mime) {
    if (mime.hasFormat(MimeType())) {
        const QByteArray bytes = mime.data(MimeType());
        return ClipboardText::LinesOfPhonebookBytes(std::string_view(bytes.constData(), bytes.size()));
    }
    const QByteArray utf8 = mime.text().toUtf8();
    return ClipboardText::LinesOfPlainText(std::string_view(utf8.constData(), utf8.size()));
}

} // namespace

bool ViewClipboardCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::EditCut:
        Cut();
        return true;
    case Cmd::EditCopy:
        // A failed copy is reported here; Cut reports its own text instead.
        if (!Copy()) {
            MessageService::Ok(Ids::CopyFailedCaption, Ids::CopyFailedText, MessageService::Icon::Error, &view_);
        }
        return true;
    case Cmd::EditPaste:
        Paste();
        return true;
    default:
        return false;
    }
}

bool ViewClipboardCommands::Copy() {
    PhonebookList* list = view_.VisibleList();
    std::vector<FieldList> rows;
    // The rows follow SelectedRows' order, each copied from the model's row texts.
    for (int row : list->SelectedRows()) {
        const ListTarget::RowTexts& cells = list->Model()->Row(row);
        rows.emplace_back(cells.begin(), cells.end());
    }
    // The display order is recorded in the copied text, so a paste can return to it.
    const int mode =
        view_.Mode() == CUtilityView::DisplayMode::KanaOrder ? ClipboardText::kKanaOrder : ClipboardText::kNumberOrder;
    const std::string text = ClipboardText::CopyText(view_.CurrentListIndex(), mode, rows);

    auto data = std::make_unique<QMimeData>();
    // The bytes go under the program's own type as they are, and are converted from Shift-JIS for
    // the plain text.
    data->setData(MimeType(), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Other programs on this system end their lines with LF alone.
    data->setText(ShiftJisText::ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return ClipboardService::Instance().SetMimeData(std::move(data));
}

void ViewClipboardCommands::Cut() {
    if (!Copy()) {
        // Nothing copied, so nothing is deleted: the rows would be lost.
        MessageService::Ok(Ids::CopyFailedCaption, Ids::CutFailedText, MessageService::Icon::Error, &view_);
        return;
    }
    // The change is opened before deleting and committed only when DeleteSelectedRows reports a
    // usable store.
    StoreChange change(*view_.GetDocument(), Cmd::EditCut);
    const bool usable = view_.DeleteSelectedRows();
    if (usable) {
        change.Commit();
    }
    // The selection is cleared and focus restored even when the delete failed, and
    // commandStateChanged lets command states follow.
    PhonebookList* list = view_.VisibleList();
    list->clearSelection();
    list->setFocus();
    emit view_.commandStateChanged();
}

void ViewClipboardCommands::Paste() {
    const QMimeData* mime = ClipboardService::Instance().MimeData();
    // A clipboard with neither the program's type nor text makes the paste do nothing.
    if (!mime || (!mime->hasFormat(MimeType()) && !mime->hasText())) {
        return;
    }
    const std::vector<ClipboardText::PastedLine> lines = ClipboardLines(*mime);

    CUtilityDoc& document = *view_.GetDocument();
    // The change is opened before the paste, so everything the paste writes belongs to it.
    StoreChange change(document, Cmd::EditPaste);
    const ClipboardText::PasteResult result = ClipboardText::PasteIntoStore(document.Store(), lines);
    // A refused paste returns before Commit.
    if (!result.accepted) {
        MessageService::Ok(Ids::PasteRefusedCaption, Ids::PasteRefusedText, MessageService::Icon::Error, &view_);
        return;
    }
    if (!CommandErrors::StoreUsable(result.storeCode, &view_)) {
        return;
    }
    // Reaching the limit only warns; whatever was pasted up to it still goes on.
    if (result.limitReached) {
        MessageService::Ok(Ids::PasteLimitCaption, Ids::PasteLimitText, MessageService::Icon::Warning, &view_);
    }
    // With nothing pasted, only the passed-over lines are reported and nothing is committed.
    if (result.pastedNumbers.empty()) {
        ReportPassedOver(result);
        return;
    }
    // Show the place the entries were copied from.
    if (view_.Mode() == CUtilityView::DisplayMode::KanaOrder && result.sourceMode == ClipboardText::kNumberOrder) {
        view_.SwitchToNumberOrder();
    } else {
        if (view_.CurrentListIndex() != result.sourceListIndex) {
            view_.SelectTab(result.sourceListIndex);
        }
        view_.OnUpdate();
    }
    // The change is committed once the view shows the target list, and the pasted rows are then
    // selected by their number texts.
    change.Commit();
    view_.SelectRowsWithNumberTexts(result.pastedNumbers);
    ReportPassedOver(result);
}

void ViewClipboardCommands::ReportPassedOver(const ClipboardText::PasteResult& result) {
    // A paste with no refused lines reports nothing.
    if (result.refused.empty()) {
        return;
    }
    // Both the status line and the message use these counts: pasted first, then refused, for
    // example 3 and 2.
    const QStringList counts = {QString::number(result.pastedNumbers.size()), QString::number(result.refused.size())};
    emit view_.statusNotice(StringTable::Text(Ids::PastePassedOverStatus).arg(counts[0], counts[1]));
    MessageService::Message message;
    message.captionId = Ids::PastePassedOverCaption;
    message.textId = Ids::PastePassedOverText;
    message.icon = MessageService::Icon::Warning;
    message.args = counts;
    message.detail = CsvImport::RefusedLinesText(result.refused);
    MessageService::Show(message, &view_);
}
