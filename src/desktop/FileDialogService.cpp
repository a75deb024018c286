#include "desktop/FileDialogService.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>

#include <memory>

bool FileDialogService::testMode_ = false;
std::deque<QString> FileDialogService::paths_;
int FileDialogService::saveCalls_ = 0;
QString FileDialogService::lastSuggested_;
FileDialogService::Filter FileDialogService::lastFilter_ = FileDialogService::Filter::Phonebook;

namespace {

QString NextQueued(std::deque<QString>& paths) {
    if (paths.empty()) {
        return {};
    }
    QString path = paths.front();
    paths.pop_front();
    return path;
}

// A Qt file dialog of the program: Qt's own widgets, so its texts come from the program's translation.
void Prepare(QFileDialog& dialog, FileDialogService::Filter filter) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(FileDialogService::FilterText(filter));
    FileDialogService::ShowEveryFileUnderAllFiles(dialog);
}

} // namespace

QString FileDialogService::FilterText(Filter filter) {
    QString csv = StringTable::TemplateField(3);
    if (filter == Filter::CsvOnly) {
        return csv;
    }
    // The template's filter name, followed by the all-files entry that MFC's file dialogs add.
    return csv + QStringLiteral(";;") + StringTable::Text(Ids::AllFilesFilter);
}

QString FileDialogService::WithDefaultExtension(const QString& path) {
    if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        return path;
    }
    return path + StringTable::TemplateField(4);
}

void FileDialogService::ShowEveryFileUnderAllFiles(QFileDialog& dialog) {
    const QString allFiles = StringTable::Text(Ids::AllFilesFilter);
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto lastName = std::make_shared<QString>(nameEdit ? nameEdit->text() : QString());
    if (nameEdit) {
        QObject::connect(nameEdit, &QLineEdit::textChanged, &dialog, [lastName](const QString& text) {
            if (!text.endsWith(QStringLiteral(".*"))) {
                *lastName = text;
            }
        });
    }
    // The dialog applies the picked filter first, then reports it: this runs after it.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog, nameEdit, lastName, allFiles](const QString& filter) {
                         if (filter != allFiles) {
                             return;
                         }
                         if (auto* model = dialog.findChild<QFileSystemModel*>()) {
                             model->setNameFilters({QStringLiteral("*")});
                         }
                         if (nameEdit && nameEdit->text().endsWith(QStringLiteral(".*"))) {
                             nameEdit->setText(*lastName);
                         }
                     });
}

QString FileDialogService::GetOpenFileName(QWidget* parent, Filter filter) {
    lastFilter_ = filter;
    if (testMode_) {
        return NextQueued(paths_);
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    Prepare(dialog, filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString FileDialogService::GetSaveFileName(QWidget* parent, const QString& suggestedName) {
    lastFilter_ = Filter::Phonebook;
    if (testMode_) {
        ++saveCalls_;
        lastSuggested_ = suggestedName;
        return WithDefaultExtension(NextQueued(paths_));
    }
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    Prepare(dialog, Filter::Phonebook);
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return WithDefaultExtension(dialog.selectedFiles().constFirst());
}

void FileDialogService::SetTestMode(bool on) {
    testMode_ = on;
    paths_.clear();
    saveCalls_ = 0;
    lastSuggested_.clear();
    lastFilter_ = Filter::Phonebook;
}

void FileDialogService::QueuePath(const QString& path) {
    paths_.push_back(path);
}

int FileDialogService::SaveCalls() {
    return saveCalls_;
}

QString FileDialogService::LastSuggestedName() {
    return lastSuggested_;
}

FileDialogService::Filter FileDialogService::LastFilter() {
    return lastFilter_;
}
