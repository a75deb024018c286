#include "document/DocumentManager.h"

#include "desktop/CommandErrors.h"
#include "desktop/FileDialogService.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "platform/Files.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

DocumentManager::DocumentManager(QObject* parent) : QObject(parent) {}

DocumentManager::~DocumentManager() = default;

CUtilityDoc* DocumentManager::Add(std::unique_ptr<CUtilityDoc> document) {
    document->SetPortPath(portPath_);
    CUtilityDoc* raw = document.get();
    documents_.push_back(std::move(document));
    emit documentAdded(raw);
    return raw;
}

CUtilityDoc* DocumentManager::OnFileNew() {
    auto document = std::make_unique<CUtilityDoc>();
    bool started = false;
    CommandErrors::Run([&] { started = document->OnNewDocument(); });
    if (!started) {
        return nullptr; // refused, or the scratch database could not be made: no window opens
    }
    // The counter moves only for phonebooks that were started.
    document->SetTitle(NextUntitledTitle());
    document->SetModifiedFlag(false);
    return Add(std::move(document));
}

QString DocumentManager::NextUntitledTitle() {
    ++untitledCount_;
    return StringTable::TemplateField(1) + QString::number(untitledCount_);
}

CUtilityDoc* DocumentManager::OnFileOpen(QWidget* dialogParent) {
    QString path = FileDialogService::GetOpenFileName(dialogParent);
    if (path.isEmpty()) {
        return nullptr;
    }
    return OpenDocumentFile(path);
}

CUtilityDoc* DocumentManager::OpenDocumentFile(const QString& path) {
    QString full = QFileInfo(path).absoluteFilePath();
    for (const auto& document : documents_) {
        if (!document->GetPathName().isEmpty() && QFileInfo(document->GetPathName()) == QFileInfo(full)) {
            emit documentActivationRequested(document.get());
            return document.get();
        }
    }
    auto document = std::make_unique<CUtilityDoc>();
    if (!document->OnOpenDocument(full)) {
        return nullptr;
    }
    document->SetPathName(full);
    document->SetModifiedFlag(false);
    return Add(std::move(document));
}

CUtilityDoc* DocumentManager::OpenUntitledCopy(const QString& path) {
    auto document = std::make_unique<CUtilityDoc>();
    if (!document->OnOpenDocument(QFileInfo(path).absoluteFilePath())) {
        return nullptr;
    }
    // No path: the phonebook is a new one that holds what the file held.
    document->SetTitle(NextUntitledTitle());
    document->SetModifiedFlag(false);
    return Add(std::move(document));
}

bool DocumentManager::DoFileSave(CUtilityDoc* document, QWidget* dialogParent) {
    // As MFC saves: a phonebook without a file, or whose file is read-only or gone, is saved under a name
    // the user chooses (the old one suggested) instead of failing on every attempt.
    const QString& path = document->GetPathName();
    const bool inPlace = !path.isEmpty() && platform::IsWritableFile(QFile::encodeName(path).toStdString());
    return DoSave(document, !inPlace, dialogParent);
}

bool DocumentManager::DoSave(CUtilityDoc* document, bool askForName, QWidget* dialogParent) {
    QString path = document->GetPathName();
    if (askForName || path.isEmpty()) {
        // The suggested name: the file's name, or the title with the template's extension.
        QString suggested = path.isEmpty() ? FileDialogService::WithDefaultExtension(document->GetTitle()) : path;
        path = FileDialogService::GetSaveFileName(dialogParent, suggested);
        if (path.isEmpty()) {
            return false;
        }
        path = QFileInfo(path).absoluteFilePath();
    }
    if (!document->OnSaveDocument(path)) {
        return false; // the document keeps its path, its title and its modified flag
    }
    if (path != document->GetPathName()) {
        document->SetPathName(path);
        emit documentTitleChanged(document);
    }
    return true;
}

bool DocumentManager::SaveModified(CUtilityDoc* document, QWidget* dialogParent) {
    if (!document->IsModified()) {
        return true;
    }
    MessageService::Answer answer = MessageService::Show(
        Ids::FrameworkAppTitle, Ids::AskToSave, MessageService::Icon::Question, MessageService::Buttons::YesNoCancel,
        MessageService::Answer::Yes, dialogParent, {document->GetTitle()});
    switch (answer) {
    case MessageService::Answer::Yes:
        return DoFileSave(document, dialogParent);
    case MessageService::Answer::No:
        return true;
    default:
        return false;
    }
}

bool DocumentManager::SaveAllModified(QWidget* dialogParent) {
    for (CUtilityDoc* document : Documents()) {
        if (!document->IsModified()) {
            continue;
        }
        // The user sees the phonebook that the question names.
        emit documentActivationRequested(document);
        if (!SaveModified(document, dialogParent)) {
            return false;
        }
    }
    return true;
}

void DocumentManager::CloseDocument(CUtilityDoc* document) {
    auto it = std::find_if(documents_.begin(), documents_.end(),
                           [document](const std::unique_ptr<CUtilityDoc>& d) { return d.get() == document; });
    if (it != documents_.end()) {
        documents_.erase(it);
    }
}

std::vector<CUtilityDoc*> DocumentManager::Documents() const {
    std::vector<CUtilityDoc*> list;
    for (const auto& document : documents_) {
        list.push_back(document.get());
    }
    return list;
}
