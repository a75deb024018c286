#include "ui/ViewEditCommands.h"

#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/CommandErrors.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "res/ResourceIds.h"
#include "ui/CInputDataDialog.h"
#include "ui/CUtilityView.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QTabBar>

#include <cctype>

namespace {

// The entry of the dialog's accepted texts, phone numbers upper-cased (p becomes P) in the dialog's texts
// as well.
PhoneEntry EntryOfDialog(FieldList fields) {
    for (int f : {FieldIndex::Phone1, FieldIndex::Phone2, FieldIndex::Phone3}) {
        for (char& c : fields[static_cast<std::size_t>(f)]) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return EntryFromFields(fields);
}

ListTarget::RowTexts RowOfEntry(const PhoneEntry& entry) {
    FieldList fields = FieldsFromEntry(entry);
    ListTarget::RowTexts row;
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = std::move(fields[i]);
    }
    return row;
}

bool Confirm(int captionId, int textId, QWidget* owner) {
    return MessageService::Show(captionId, textId, MessageService::Icon::Question, MessageService::Buttons::OkCancel,
                                MessageService::Answer::Cancel, owner) == MessageService::Answer::Ok;
}

} // namespace

ViewEditCommands::ViewEditCommands(CUtilityView& view) : view_(view) {}

ViewEditCommands::~ViewEditCommands() = default;

bool ViewEditCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::DataAdd:
        OnAdd();
        return true;
    case Cmd::DataEdit:
        OnEdit();
        return true;
    case Cmd::DataDelete:
        OnDelete();
        return true;
    case Cmd::DataDeleteAll:
        OnDeleteAll();
        return true;
    default:
        return false;
    }
}

bool ViewEditCommands::StoreUsable() {
    // A store without a database holds nothing and takes nothing: say so before the user types an entry.
    const int code = view_.GetDocument()->Store().HasDatabase() ? StoreResult::Ok : StoreResult::NoDatabase;
    return CommandErrors::StoreUsable(code, &view_);
}

void ViewEditCommands::OnAdd() {
    if (!StoreUsable()) {
        return;
    }
    CUtilityDoc* document = view_.GetDocument();
    CDbPhoneCtrl& store = document->Store();
    CInputDataDialog dialog(&view_);
    dialog.SetDocument(document);
    // One pass per entry, for as long as the user leaves the dialog with 追加(&A).
    for (;;) {
        const int number = store.FirstFreeNumber();
        if (number == 0) {
            MessageService::Ok(Ids::AddLimitCaption, Ids::AddLimitText, MessageService::Icon::Warning, &view_);
            return;
        }
        dialog.SetCaption(QString::fromUtf8("データの追加"));
        dialog.SetFields({MemoryNumberText(number), "", "", "", "", "", "1"});
        if (dialog.DoModal() != QDialog::Accepted) {
            return;
        }
        const PhoneEntry entry = EntryOfDialog(dialog.Fields());
        // Each pass is a change of its own: entries added before a later pass is cancelled stay added.
        StoreChange change(*document, Cmd::DataAdd);
        if (!CommandErrors::StoreUsable(store.AddEntry(entry), &view_)) {
            return;
        }
        ShowEntry(entry, false);
        change.Commit();
        if (!dialog.AddAnother()) {
            return;
        }
    }
}

void ViewEditCommands::OnEdit() {
    PhonebookList* list = view_.VisibleList();
    const int listIndex = view_.CurrentListIndex();
    const QList<int> selected = list->SelectedRows();
    if (selected.isEmpty()) {
        return;
    }
    const ListTarget::RowTexts row = list->Model()->Row(selected.front());
    CUtilityDoc* document = view_.GetDocument();
    CInputDataDialog dialog(&view_);
    dialog.SetCaption(QString::fromUtf8("データの編集"));
    dialog.SetDocument(document);
    dialog.SetFields(FieldList(row.begin(), row.end()));
    dialog.SetEditedNumber(DecimalValue(row[0]));
    if (dialog.DoModal() != QDialog::Accepted) {
        return;
    }
    const PhoneEntry entry = EntryOfDialog(dialog.Fields());
    if (entry == EntryFromFields(FieldList(row.begin(), row.end()))) {
        return; // nothing changed: no change to record, and the phonebook stays as it was
    }
    StoreChange change(*document, Cmd::DataEdit);
    // The old entry goes and the new one comes in one store transaction: an engine error between the two
    // (reported by the command's caller) leaves the old entry in the store and its row in the list.
    std::vector<std::string> texts{row[0]};
    if (!CommandErrors::StoreUsable(document->Store().ReplaceEntry(listIndex, texts, entry), &view_)) {
        return;
    }
    PhonebookListModel* model = list->Model();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->Row(r)[0] == row[0]) {
            model->RemoveRows({r});
            break;
        }
    }
    ShowEntry(entry, true);
    change.Commit();
}

void ViewEditCommands::ShowEntry(const PhoneEntry& entry, bool appendRow) {
    const int oldTab = view_.TabBar()->currentIndex();
    const int newTab = view_.SelectTabOfReading(entry.reading);
    PhonebookList* list = view_.VisibleList();
    if (view_.Mode() == CUtilityView::DisplayMode::KanaOrder && newTab != oldTab) {
        view_.OnUpdate(); // the kana list now shows the tab of the new reading
    } else if (appendRow) {
        list->Model()->AddRow(RowOfEntry(entry));
        view_.Sort(list, view_.CurrentListIndex());
    } else {
        view_.Refill(list, view_.CurrentListIndex());
    }
    view_.SelectRow(list, view_.FirstRowWithNumber(list, entry.memoryNumber));
}

void ViewEditCommands::OnDelete() {
    // The command is disabled without a selected row; run anyway, it would only mark an unchanged phonebook.
    if (view_.VisibleList()->SelectedCount() == 0 || !Confirm(Ids::DeleteCaption, Ids::DeleteText, &view_)) {
        return;
    }
    StoreChange change(*view_.GetDocument(), Cmd::DataDelete);
    if (view_.DeleteSelectedRows()) {
        change.Commit();
    }
}

void ViewEditCommands::OnDeleteAll() {
    if (!Confirm(Ids::DeleteAllCaption, Ids::DeleteAllText, &view_) || !StoreUsable()) {
        return;
    }
    StoreChange change(*view_.GetDocument(), Cmd::DataDeleteAll);
    view_.GetDocument()->Store().DeleteAllEntries();
    view_.OnUpdate();
    change.Commit();
}
