#include "ui/ViewContactCommands.h"

#include "data/contacts/ContactExport.h"
#include "data/contacts/ContactImport.h"
#include "data/contacts/ContactSource.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/CommandErrors.h"
#include "desktop/DialogService.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "document/CUtilityDoc.h"
#include "document/CsvImport.h"
#include "document/StoreChange.h"
#include "platform/Files.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CContactImportDialog.h"
#include "ui/CExportDialog.h"
#include "ui/CUtilityView.h"
#include "ui/ContactImportModel.h"
#include "ui/ContactWarningText.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <map>
#include <set>

namespace {

// A detail text of a hundred thousand lines helps nobody and takes a long time to show.
constexpr std::size_t kMaxListedRows = 1000;

QString RowName(const ContactRow& row) {
    return row.entry.name.empty() ? QString::fromUtf8("(名前なし)") : ShiftJisText::ToQString(row.entry.name);
}

// One line of the end message's details: where the contact is (its line in a file, its place in an address
// book), its name, and what there is to say.
QString DetailLine(const ContactRow& row, const QString& what, bool cards) {
    const QString where = cards ? StringTable::Text(Ids::AddressBookCardPlace).arg(row.index)
                                : QString::fromUtf8("%1 行目").arg(row.line);
    return QStringLiteral("%1 %2: %3\n").arg(where, RowName(row), what);
}

// The details of the import's end: each contact not added and why, then the warnings of those added.
QString EndDetails(const ContactImportModel& model, const ContactAddResult& result, std::size_t notRead,
                   const ContactOrigin& origin) {
    const std::vector<ContactRow>& rows = model.Rows();
    const std::set<int> noRoom(result.notAdded.begin(), result.notAdded.end());
    std::set<int> added(result.addedRows.begin(), result.addedRows.end());
    added.insert(result.numberRows.begin(), result.numberRows.end());
    std::map<int, QStringList> numbersLost; // row: the numbers its entry had no place for
    for (const auto& [row, number] : result.numbersNotAdded) {
        numbersLost[row].append(ContactWarningText({ContactWarning::Kind::NumberBeyondThree, number}));
    }
    QString notAdded;
    QString warnings;
    std::size_t listed = 0;
    std::size_t count = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const ContactRow& row = rows[r];
        const int index = static_cast<int>(r);
        if (added.count(index) > 0) {
            QStringList texts = numbersLost[index];
            if (!row.warnings.empty()) {
                texts.prepend(ContactWarningsText(row.warnings));
            }
            if (!texts.isEmpty() && ++listed <= kMaxListedRows) {
                warnings += DetailLine(row, texts.join(QStringLiteral(" / ")), origin.cards);
            }
            continue;
        }
        ++count;
        if (++listed > kMaxListedRows) {
            continue;
        }
        QString why = ContactWarningsText(row.warnings);
        if (noRoom.count(index) > 0) {
            why =
                StringTable::Text(Ids::ContactNoRoomReason) + (why.isEmpty() ? QString() : QStringLiteral(" / ") + why);
        } else if (CheckedByDefault(row)) {
            why = StringTable::Text(Ids::ContactUncheckedReason) +
                  (why.isEmpty() ? QString() : QStringLiteral(" / ") + why);
        }
        notAdded += DetailLine(row, why, origin.cards);
    }
    QString text;
    if (count + origin.passedOver > 0) {
        text += StringTable::Text(Ids::ContactNotAddedDetail).arg(count + origin.passedOver) + QLatin1Char('\n') +
                origin.passedOverDetail + notAdded;
    }
    if (notRead > 0) {
        text += StringTable::Text(Ids::ContactNotReadDetail).arg(notRead) + QLatin1Char('\n');
    }
    if (!warnings.isEmpty()) {
        text += StringTable::Text(Ids::ContactWarningsDetail) + QLatin1Char('\n') + warnings;
    }
    if (listed > kMaxListedRows) {
        text += QString::fromUtf8("ほか %1 件\n").arg(listed - kMaxListedRows);
    }
    return text;
}

// The format of the export: the name's extension wins over the filter, since a name typed as .csv is meant
// to be a spreadsheet's file, and one typed as .vcf a vCard file.
ContactFormat FormatOf(const QString& path, FileDialogService::ExportFilter filter) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool vcard = suffix == QStringLiteral("vcf") ||
                       (suffix != QStringLiteral("csv") && filter != FileDialogService::ExportFilter::Csv);
    if (!vcard) {
        return ContactFormat::SpreadsheetCsv;
    }
    return filter == FileDialogService::ExportFilter::VCard21 ? ContactFormat::VCard21 : ContactFormat::VCard30;
}

} // namespace

ViewContactCommands::ViewContactCommands(CUtilityView& view) : view_(view) {
    // The CSV import hands the contacts files it is given to this import, with its preview.
    view_.GetDocument()->Import().SetContactsImport([this](const QString& path, QWidget*) { ImportFile(path); });
}

ViewContactCommands::~ViewContactCommands() {
    view_.GetDocument()->Import().SetContactsImport({});
}

bool ViewContactCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::ContactImport: {
        const QString path = FileDialogService::GetOpenFileName(&view_, FileDialogService::Filter::Contacts,
                                                                StringTable::Text(Ids::ContactFileDialogTitle));
        if (!path.isEmpty()) {
            ImportFile(path);
        }
        return true;
    }
    case Cmd::ContactExport:
        Export();
        return true;
    default:
        return false;
    }
}

void ViewContactCommands::ImportFile(const QString& path) {
    CUtilityDoc& document = *view_.GetDocument();
    CDbPhoneCtrl& store = document.Store();
    if (!CommandErrors::StoreUsable(store.EnsureTable(), &view_)) {
        return;
    }
    std::string bytes;
    std::string error;
    const platform::ReadStatus status =
        platform::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes, error, kMaxContactFileBytes);
    if (status == platform::ReadStatus::TooLarge) {
        MessageService::Ok(Ids::ContactImportCaption, Ids::ContactTooLargeText, MessageService::Icon::Warning, &view_);
        return;
    }
    if (status != platform::ReadStatus::Ok) {
        MessageService::Message message;
        message.captionId = Ids::ImportOpenFailedCaption;
        message.textId = Ids::ImportOpenFailedText;
        message.icon = MessageService::Icon::Error;
        message.detail = QString::fromLocal8Bit(error.c_str());
        MessageService::Show(message, &view_);
        return;
    }
    ContactSource source = ContactSource::Read(bytes);
    bytes = std::string(); // the source holds what it needs
    if (source.GetFormat() == ContactSource::Format::PhonebookCsv) {
        // The phonebook's own layout: the CSV import, with its clashes of memory numbers.
        document.Import().RunFile(path, &view_);
        return;
    }
    if (source.Contacts().empty() && source.ContactsNotRead() == 0) {
        MessageService::Ok(Ids::ContactImportCaption, Ids::ContactNoneText, MessageService::Icon::Warning, &view_);
        return;
    }
    ContactOrigin origin;
    origin.name = QFileInfo(path).fileName();
    ImportContacts(source, origin);
}

void ViewContactCommands::ImportContacts(ContactSource& source, const ContactOrigin& origin) {
    CUtilityDoc& document = *view_.GetDocument();
    CDbPhoneCtrl& store = document.Store();
    CContactImportDialog dialog(source, origin.name, ListedEntriesOf(store), store.UsedNumbers(), &view_);
    if (dialog.DoModal() != QDialog::Accepted) {
        return;
    }
    const ContactImportModel& model = *dialog.Model();
    // The checked contacts go in as one change, one store transaction: one step to undo.
    StoreChange change(document, Cmd::ContactImport);
    const ContactAddResult result = AddContactRows(store, model.Rows(), model.Checked());
    if (!CommandErrors::StoreUsable(result.storeCode, &view_)) {
        return;
    }
    std::vector<std::string> texts;
    for (int number : result.numbers) {
        texts.push_back(MemoryNumberText(number));
    }
    for (int number : result.amended) {
        texts.push_back(MemoryNumberText(number));
    }
    view_.OnUpdate();
    view_.SelectRowsWithNumberTexts(std::move(texts));
    change.Commit();

    if (!result.notAdded.empty()) {
        // The import stopped at the 1000th entry, as the CSV import does; the end message follows with the counts.
        MessageService::Ok(Ids::ImportLimitCaption, Ids::ImportLimitText, MessageService::Icon::Warning, &view_);
    }
    MessageService::Message end;
    end.captionId = Ids::ContactImportCaption;
    end.textId = result.amended.empty() ? Ids::ContactDoneText : Ids::ContactDoneWithNumbersText;
    end.icon = MessageService::Icon::None;
    const std::size_t notAdded = model.Rows().size() - result.numbers.size() - result.numberRows.size() +
                                 source.ContactsNotRead() + origin.passedOver;
    end.args = {QString::number(result.numbers.size()), QString::number(notAdded),
                QString::number(result.amended.size())};
    end.detail = EndDetails(model, result, source.ContactsNotRead(), origin);
    MessageService::Show(end, &view_);
}

void ViewContactCommands::Export() {
    CUtilityDoc& document = *view_.GetDocument();
    std::set<int> selected;
    for (const std::string& text : view_.SelectedNumberTexts()) {
        selected.insert(DecimalValue(text));
    }
    std::vector<PhoneEntry> all;
    document.Store().ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                                  [&all](const PhoneEntry& entry) { all.push_back(entry); });
    if (all.empty()) {
        return; // the command is enabled only while the phonebook has entries
    }
    // Said before the file is chosen, so that a selection left over from other work is no surprise.
    CExportDialog scope(static_cast<int>(selected.size()), static_cast<int>(all.size()), &view_);
    if (DialogService::Exec(scope) != QDialog::Accepted) {
        return;
    }
    std::vector<PhoneEntry> entries;
    for (PhoneEntry& entry : all) {
        if (!scope.SelectedOnly() || selected.count(entry.memoryNumber) > 0) {
            entries.push_back(std::move(entry));
        }
    }
    const QString suggested = QFileInfo(document.GetTitle()).completeBaseName();
    FileDialogService::ExportFilter filter = FileDialogService::ExportFilter::VCard30;
    const QString path =
        FileDialogService::GetExportFileName(&view_, StringTable::Text(Ids::ExportFileDialogTitle), suggested, filter);
    if (path.isEmpty()) {
        return;
    }
    const std::string bytes = ExportContacts(entries, FormatOf(path, filter));
    const std::string error = platform::WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes);
    if (!error.empty()) {
        // The file there before, if any, is whole: nothing was renamed over it.
        MessageService::Message message;
        message.captionId = Ids::WriteFailedCaption;
        message.textId = Ids::WriteFailedText;
        message.icon = MessageService::Icon::Error;
        message.detail = QString::fromLocal8Bit(error.c_str());
        MessageService::Show(message, &view_);
        return;
    }
    emit view_.statusNotice(
        StringTable::Text(Ids::ExportDoneStatus).arg(entries.size()).arg(QFileInfo(path).fileName()));
}
