#include "document/CUtilityDoc.h"

#include "document/FileArchive.h"
#include "platform/Files.h"
#include "res/ResourceIds.h"
#include "desktop/MessageService.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

CUtilityDoc::CUtilityDoc() = default;

CUtilityDoc::~CUtilityDoc() = default;

bool CUtilityDoc::IsCommaPath(const QString& path) {
    return path.endsWith(QStringLiteral(".csv"), Qt::CaseSensitive);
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
    // MFC's new-document step: empty contents, no path, not modified.
    store_.DeleteAllEntries();
    pathName_.clear();
    modified_ = false;
    return true;
}

bool CUtilityDoc::OnOpenDocument(const QString& path) {
    if (!store_.HasDatabase()) {
        MessageService::Ok(Ids::OpenRefusedCaption, Ids::OpenRefusedText, MessageService::Icon::Warning);
        return false;
    }
    commaSeparated_ = IsCommaPath(path) ? 1 : 0;
    loadOk_ = 1;
    if (!ReadFile(path)) {
        return false;
    }
    if (loadOk_ == 0) {
        MessageService::Ok(Ids::BadFileCaption, Ids::BadFileText, MessageService::Icon::Error);
        return false;
    }
    return true;
}

bool CUtilityDoc::ReadFile(const QString& path) {
    auto reportFailure = [] {
        MessageService::Ok(Ids::FrameworkAppTitle, Ids::FailedToOpenDoc, MessageService::Icon::Warning);
    };
    std::string bytes;
    std::string error;
    if (platform::ReadWholeFile(QFile::encodeName(path).toStdString(), bytes, error) != platform::ReadStatus::Ok) {
        reportFailure();
        return false;
    }
    try {
        store_.DeleteAllEntries();
        // An empty file is an empty phonebook: it is never handed to the reader.
        if (!bytes.empty()) {
            FileArchive archive(FileArchive::Mode::Load, std::move(bytes));
            Serialize(archive);
        }
    } catch (const std::exception&) {
        // A file too broken to read at all, or an engine error: the failed-open report that MFC shows.
        reportFailure();
        return false;
    }
    modified_ = false;
    return true;
}

bool CUtilityDoc::OnSaveDocument(const QString& path) {
    commaSeparated_ = IsCommaPath(path) ? 1 : 0;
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
    modified_ = false;
    return true;
}

void CUtilityDoc::Serialize(FileArchive& archive) {
    if (archive.IsStoring()) {
        if (store_.SaveCsv(archive.Bytes(), commaSeparated_ != 0) != 0) {
            MessageService::Ok(Ids::WriteFailedCaption, Ids::WriteFailedText, MessageService::Icon::Error);
            archive.Abort();
        }
    } else if (store_.LoadCsv(archive.Bytes(), commaSeparated_ != 0) != 0) {
        loadOk_ = 0;
    }
}
