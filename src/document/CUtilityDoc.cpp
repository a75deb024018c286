#include "document/CUtilityDoc.h"

#include "data/entry/CsvLine.h"
#include "data/entry/StoreResult.h"
#include "desktop/CommandErrors.h"
#include "desktop/MessageService.h"
#include "document/CsvImport.h"
#include "document/FileArchive.h"
#include "document/TransferEvent.h"
#include "platform/Files.h"
#include "res/ResourceIds.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

// Comma-separated when the path ends in exactly ".csv", compared as the file system's bytes.
int CommaFlag(const QString& path) {
    return IsCommaSeparatedPath(QFile::encodeName(path).toStdString()) ? 1 : 0;
}

} // namespace

int CUtilityDoc::withStore_ = 0;

CUtilityDoc::CUtilityDoc() : import_(std::make_unique<CsvImport>(*this)) {
    withStore_ += store_.HasDatabase() ? 1 : 0;
}

CUtilityDoc::~CUtilityDoc() {
    withStore_ -= store_.HasDatabase() ? 1 : 0;
}

void CUtilityDoc::SetTransferSink(QObject* sink) {
    if (!sink) {
        link_.DetachReports();
        return;
    }
    // On the worker thread: only posting, which is safe from any thread while the sink lives.
    link_.SetReportCallback(
        [sink](int code, int value) { QCoreApplication::postEvent(sink, new TransferEvent(code, value)); });
}

bool CUtilityDoc::OnCommand(int commandId, QWidget* owner) {
    switch (commandId) {
    case Cmd::CsvImport:
        import_->Run(owner);
        return true;
    case Cmd::EditUndo:
        Undo(owner);
        return true;
    case Cmd::EditRedo:
        Redo(owner);
        return true;
    default:
        return false;
    }
}

bool CUtilityDoc::CommandState(int commandId, bool& enabled) const {
    switch (commandId) {
    case Cmd::CsvImport:
        enabled = true;
        return true;
    case Cmd::EditUndo:
        enabled = history_.UndoStep() != nullptr;
        return true;
    case Cmd::EditRedo:
        enabled = history_.RedoStep() != nullptr;
        return true;
    default:
        return false;
    }
}

void CUtilityDoc::SetModifiedFlag(bool modified) {
    modified_ = modified;
    if (!modified) {
        history_.SetClean();
    }
    emit historyChanged();
}

void CUtilityDoc::StartClean() {
    history_.Clear();
    SetModifiedFlag(false);
}

void CUtilityDoc::RecordChange(int commandId, StoreJournal journal) {
    history_.Push(commandId, std::move(journal));
    modified_ = true;
    emit historyChanged();
}

bool CUtilityDoc::Undo(QWidget* owner) {
    return Restore(true, owner);
}

bool CUtilityDoc::Redo(QWidget* owner) {
    return Restore(false, owner);
}

bool CUtilityDoc::Restore(bool undo, QWidget* owner) {
    const UndoStack::Step* step = undo ? history_.UndoStep() : history_.RedoStep();
    if (!step) {
        return false;
    }
    const StoreRows& gone = undo ? step->journal.added : step->journal.removed;
    const StoreRows& back = undo ? step->journal.removed : step->journal.added;
    int rc = StoreResult::Ok;
    if (!CommandErrors::Run([&] { rc = store_.RestoreRows(gone, back); }, owner) ||
        !CommandErrors::StoreUsable(rc, owner)) {
        return false; // the store is as it was, and so is the stack
    }
    const std::vector<int> numbers = back.MemoryNumbers();
    if (undo) {
        history_.Undone();
    } else {
        history_.Redone();
    }
    modified_ = !history_.IsClean();
    UpdateAllViews();
    emit rowsRestored(QList<int>(numbers.begin(), numbers.end()));
    emit historyChanged();
    return true;
}

void CUtilityDoc::SetPathName(const QString& path) {
    pathName_ = path;
    title_ = QFileInfo(path).fileName();
}

bool CUtilityDoc::OnNewDocument() {
    if (!store_.HasDatabase()) {
        MessageService::Ok(Ids::NewRefusedCaption, Ids::NewRefusedText, MessageService::Icon::Warning);
        return false;
    }
    // A store whose database cannot be set up (a full disk) would hold nothing: no phonebook on it.
    if (!CommandErrors::StoreUsable(store_.EnsureTable())) {
        return false;
    }
    // MFC's new-document step: empty contents, no path, not modified.
    store_.DeleteAllEntries();
    pathName_.clear();
    StartClean();
    return true;
}

bool CUtilityDoc::OnOpenDocument(const QString& path) {
    if (!store_.HasDatabase()) {
        MessageService::Ok(Ids::OpenRefusedCaption, Ids::OpenRefusedText, MessageService::Icon::Warning);
        return false;
    }
    commaSeparated_ = CommaFlag(path);
    loadOk_ = 1;
    PhonebookEncoding converted;
    if (!ReadFile(path, converted)) {
        return false;
    }
    if (loadOk_ == 0) {
        MessageService::Ok(Ids::BadFileCaption, Ids::BadFileText, MessageService::Icon::Error);
        return false;
    }
    if (converted.lostCount > 0 || converted.badBytes > 0) {
        // Opened, but not all of it: what is missing is said before anyone saves over the file.
        MessageService::Message message;
        message.captionId = Ids::BadFileCaption;
        message.textId = Ids::OpenConvertedText;
        message.icon = MessageService::Icon::Warning;
        message.args = {CsvImport::EncodingName(converted.from)};
        message.detail = CsvImport::LostCharactersText(converted);
        MessageService::Show(message);
    }
    return true;
}

bool CUtilityDoc::ReadFile(const QString& path, PhonebookEncoding& converted) {
    auto reportFailure = [](const QString& detail) {
        MessageService::Message message;
        message.captionId = Ids::FrameworkAppTitle;
        message.textId = Ids::FailedToOpenDoc;
        message.icon = MessageService::Icon::Warning;
        message.detail = detail;
        MessageService::Show(message);
    };
    std::string bytes;
    std::string error;
    if (platform::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes, error) != platform::ReadStatus::Ok) {
        reportFailure(QString::fromLocal8Bit(error.c_str()));
        return false;
    }
    // A phonebook written in UTF-8 (an editor, a spreadsheet's CSV UTF-8) would read as mojibake; a Shift-JIS
    // file is left exactly as it is.
    converted = MakePhonebookShiftJis(bytes);
    // A store that cannot hold the entries would open the file as an empty phonebook, and a later save
    // would overwrite the user's file with nothing.
    if (int rc = store_.EnsureTable(); rc != StoreResult::Ok) {
        reportFailure(QStringLiteral("store code %1").arg(rc));
        return false;
    }
    try {
        store_.DeleteAllEntries();
        // An empty file is an empty phonebook: it is never handed to the reader.
        if (!bytes.empty()) {
            FileArchive archive(FileArchive::Mode::Load, std::move(bytes));
            Serialize(archive);
        }
    } catch (const std::exception& failure) {
        // A file too broken to read at all, or an engine error: the failed-open report that MFC shows.
        reportFailure(QString::fromLocal8Bit(failure.what()));
        return false;
    }
    StartClean();
    return true;
}

bool CUtilityDoc::OnSaveDocument(const QString& path) {
    commaSeparated_ = CommaFlag(path);
    FileArchive archive(FileArchive::Mode::Store);
    try {
        Serialize(archive);
    } catch (const std::exception&) {
        archive.Abort();
        MessageService::Ok(Ids::WriteFailedCaption, Ids::WriteFailedText, MessageService::Icon::Error);
    }
    if (archive.Aborted()) {
        return false; // already reported; the old file was not touched
    }
    if (!platform::WriteFileAtomically(QFile::encodeName(path).toStdString(), archive.Bytes()).empty()) {
        // The old file stays whole: the new content went to a temporary file that was never renamed.
        MessageService::Ok(Ids::WriteFailedCaption, Ids::WriteFailedText, MessageService::Icon::Error);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

void CUtilityDoc::Serialize(FileArchive& archive) {
    if (archive.IsStoring()) {
        if (store_.SaveCsv(archive.Bytes(), commaSeparated_ != 0) != 0) {
            MessageService::Ok(Ids::WriteFailedCaption, Ids::WriteFailedText, MessageService::Icon::Error);
            archive.Abort();
        }
    } else {
        const int rc = store_.LoadCsv(archive.Bytes(), commaSeparated_ != 0);
        if (rc == StoreResult::NoDatabase || rc == StoreResult::TableCreateFailed) {
            // Not the file's fault: the store could not take its entries.
            throw std::runtime_error("the phonebook store could not take the entries (store code " +
                                     std::to_string(rc) + ")");
        }
        if (rc != StoreResult::Ok) {
            loadOk_ = 0;
        }
    }
}
