/*
 * Wraps QFileDialog behind static functions that share a test switch, a queue of answers and call
 * counters. In test mode the Open and Save As calls pop the next queued path instead of showing a
 * dialog. Both modes send a saved name through WithDefaultExtension, so tests see the same names
 * users get.
 */
#include "ui/FileDialogService.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFileDialog>
#include <QFileInfo>

bool FileDialogService::testMode_ = false;
std::deque<QString> FileDialogService::paths_;
int FileDialogService::openCalls_ = 0;
int FileDialogService::saveCalls_ = 0;
QString FileDialogService::lastSuggested_;

namespace {

QString NextQueued(std::deque<QString>& paths) {
    if (paths.empty()) {
        // An exhausted queue answers as a cancel.
        return {};
    }
    QString path = paths.front();
    paths.pop_front();
    return path;
}

} // namespace

QString FileDialogService::Filter() {
    // The template's filter name, followed by the framework's all-files entry.
    return StringTable::TemplateField(3) + QStringLiteral(";;") + StringTable::Text(Ids::AllFilesFilter);
}

QString FileDialogService::WithDefaultExtension(const QString& path) {
    // Only the file name is checked, so a dot in a directory name does not count as an extension;
    // an empty path, a cancel, stays empty.
    if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        return path;
    }
    return path + StringTable::TemplateField(4);
}

QString FileDialogService::GetOpenFileName(QWidget* parent) {
    if (testMode_) {
        ++openCalls_;
        return NextQueued(paths_);
    }
    return QFileDialog::getOpenFileName(parent, QString(), QString(), Filter());
}

QString FileDialogService::GetSaveFileName(QWidget* parent, const QString& suggestedName) {
    if (testMode_) {
        ++saveCalls_;
        lastSuggested_ = suggestedName;
        return WithDefaultExtension(NextQueued(paths_));
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(Filter());
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(suggestedName);
    // A rejected dialog and an empty selection both read as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return WithDefaultExtension(dialog.selectedFiles().constFirst());
}

void FileDialogService::SetTestMode(bool on) {
    testMode_ = on;
    // Turning test mode on or off clears the queue and the counters alike, so each test starts
    // from nothing.
    paths_.clear();
    openCalls_ = 0;
    saveCalls_ = 0;
    lastSuggested_.clear();
}

void FileDialogService::QueuePath(const QString& path) {
    paths_.push_back(path);
}

int FileDialogService::OpenCalls() {
    return openCalls_;
}

int FileDialogService::SaveCalls() {
    return saveCalls_;
}

QString FileDialogService::LastSuggestedName() {
    return lastSuggested_;
}
