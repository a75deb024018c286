/*
 * Builds the program's open, save and export file dialogs on Qt's widget dialog, or answers them
 * from queues in test mode. Prepare sets up each real dialog with the proxy that rewrites the list
 * in the program's locale, the filter text, the all-files repair and a wider size column. Each Get
 * function first records its filter, title or suggested name in static state, then pops a queued
 * path or runs the dialog; an empty result means cancel.
 */
#include "desktop/FileDialogService.h"

#include "res/ResourceIds.h"
#include "res/StringTable.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <memory>

// Shared by every call: the recorded values describe only the latest Get call, and SetTestMode
// resets all of them.
bool FileDialogService::testMode_ = false;
std::deque<QString> FileDialogService::paths_;
std::deque<FileDialogService::ExportFilter> FileDialogService::exportFilters_;
int FileDialogService::saveCalls_ = 0;
QString FileDialogService::lastSuggested_;
FileDialogService::Filter FileDialogService::lastFilter_ = FileDialogService::Filter::Phonebook;
QString FileDialogService::lastTitle_;

namespace {

// Pops the front path; an empty queue answers with an empty string, which the Get functions pass
// on as a cancel.
QString NextQueued(std::deque<QString>& paths) {
    if (paths.empty()) {
        return {};
    }
    QString path = paths.front();
    paths.pop_front();
    return path;
}

// The columns of QFileSystemModel: name, size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// The file list's sizes and dates in the program's locale (Japanese). Qt's file system model writes them in
// the system locale, which the environment of the process sets (17 Dec, 224 bytes under LANG=C.UTF-8); and
// Qt's Japanese has no word for a folder's type, which it writes "Folder".
class LocalizedFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of the size, type and date columns is rewritten, and only over a
    // QFileSystemModel; every other role and column passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        const int column = index.column();
        if (role != Qt::DisplayRole || !files ||
            (column != kSizeColumn && column != kTypeColumn && column != kDateColumn)) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        const QLocale locale; // the program's default
        if (column == kDateColumn) {
            return locale.toString(files->lastModified(source), QLocale::ShortFormat);
        }
        if (column == kTypeColumn) {
            // A file's type is its kind in the desktop's words, which follow the program's language.
            return files->isDir(source) ? QVariant(QString::fromUtf8("フォルダー"))
                                        : QIdentityProxyModel::data(index, role);
        }
        // A folder has no size; the list leaves its cell empty.
        return files->isDir(source) ? QIdentityProxyModel::data(index, role)
                                    : QVariant(locale.formattedDataSize(files->size(source)));
    }
};

// The size column as wide as the widest size it writes: Japanese sizes ("999 バイト", "1,023.00 MiB") are
// wider than Qt's own, and were cut short.
void WidenSizeColumn(QFileDialog& dialog) {
    // The list is Qt's own child widget, found by its object name; without it the column keeps its
    // width.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) {
        return;
    }
    const QLocale locale;
    const QFontMetrics metrics = tree->fontMetrics();
    int widest = 0;
    // Measures sample sizes of 999 bytes, 1023 KiB, 1023 MiB and 1023 GiB in the locale's wording
    // and keeps the widest text.
    for (qint64 bytes : {qint64{999}, qint64{1023} * 1024, qint64{1023} * 1024 * 1024, qint64{1023} << 30}) {
        widest = std::max(widest, metrics.horizontalAdvance(locale.formattedDataSize(bytes)));
    }
    // Room for the cell's margins on both sides, as the list leaves them.
    const int margins =
        2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1) + metrics.averageCharWidth();
    // Only ever widens: a section already wider than the widest size plus margins keeps its width.
    tree->header()->resizeSection(kSizeColumn, std::max(tree->header()->sectionSize(kSizeColumn), widest + margins));
}

} // namespace

// The native-dialog option comes first, because the proxy model and the widgets that the later
// steps look up by name exist only in Qt's widget dialog.
void FileDialogService::Prepare(QFileDialog& dialog, Filter filter) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new LocalizedFileList(&dialog));
    dialog.setNameFilter(FilterText(filter));
    ShowEveryFileUnderAllFiles(dialog);
    WidenSizeColumn(dialog);
}

// Export's entries stand alone with no all-files entry, in the order of ExportFilter, since
// GetExportFileName turns the picked entry's index into that enum.
QString FileDialogService::FilterText(Filter filter) {
    QString csv = StringTable::TemplateField(3);
    if (filter == Filter::CsvOnly) {
        return csv;
    }
    if (filter == Filter::Contacts) {
        return StringTable::Text(Ids::ContactFileFilters) + QStringLiteral(";;") +
               StringTable::Text(Ids::AllFilesFilter);
    }
    if (filter == Filter::Export) {
        return StringTable::Text(Ids::ExportFileFilters);
    }
    // The template's filter name, followed by the all-files entry that MFC's file dialogs add.
    return csv + QStringLiteral(";;") + StringTable::Text(Ids::AllFilesFilter);
}

QString FileDialogService::WithDefaultExtension(const QString& path) {
    // Only the last path part is checked for a dot: "dir.v1/book" gains the extension, while
    // "book.txt" and an empty path (a cancel) stay as they are.
    if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        return path;
    }
    return path + StringTable::TemplateField(4);
}

void FileDialogService::ShowEveryFileUnderAllFiles(QFileDialog& dialog) {
    const QString allFiles = StringTable::Text(Ids::AllFilesFilter);
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // Shared by both handlers, which outlive this call; it keeps the last typed name that does not
    // end in ".*", so it can be restored after Qt rewrites it.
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
                         // The pattern "*" also matches names with no dot, which "*.*" hides;
                         // other filters are left to Qt.
                         if (auto* model = dialog.findChild<QFileSystemModel*>()) {
                             model->setNameFilters({QStringLiteral("*")});
                         }
                         // Undoes Qt's rewrite of the typed extension to ".*".
                         if (nameEdit && nameEdit->text().endsWith(QStringLiteral(".*"))) {
                             nameEdit->setText(*lastName);
                         }
                     });
}

QString FileDialogService::GetOpenFileName(QWidget* parent, Filter filter, const QString& title) {
    // Recorded before either path, so tests can check the filter and caption of the dialog they
    // answered.
    lastFilter_ = filter;
    lastTitle_ = title;
    if (testMode_) {
        return NextQueued(paths_);
    }
    QFileDialog dialog(parent);
    if (!title.isEmpty()) {
        dialog.setWindowTitle(title);
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    Prepare(dialog, filter);
    // A cancelled dialog, or one accepted with no file, answers with an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString FileDialogService::GetSaveFileName(QWidget* parent, const QString& suggestedName) {
    // Save As always uses the phonebook filter and Qt's own caption, so the recorded title is
    // cleared.
    lastFilter_ = Filter::Phonebook;
    lastTitle_.clear();
    if (testMode_) {
        ++saveCalls_;
        lastSuggested_ = suggestedName;
        // Test mode counts the call and keeps the suggested name; the queued path still gets the
        // default extension, as a typed name would.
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

QString FileDialogService::GetExportFileName(QWidget* parent, const QString& title, const QString& suggestedName,
                                             ExportFilter& chosen) {
    lastFilter_ = Filter::Export;
    lastTitle_ = title;
    lastSuggested_ = suggestedName;
    // Indexed by the ExportFilter value: both vCard formats write .vcf and CSV writes .csv, so
    // this order must match the enum's.
    static constexpr const char* kSuffixes[] = {"vcf", "vcf", "csv"};
    // Appends the filter's extension only when the file name has none: "out" with Csv gives
    // "out.csv", while "out.txt" and an empty path are kept.
    auto withSuffix = [](const QString& path, ExportFilter filter) {
        if (path.isEmpty() || QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
            return path;
        }
        return path + QLatin1Char('.') + QLatin1String(kSuffixes[static_cast<int>(filter)]);
    };
    if (testMode_) {
        ++saveCalls_;
        // In test mode chosen is set on every call, to VCard30 when no filter is queued, even when
        // the queued path is empty; the real dialog leaves chosen untouched on a cancel.
        chosen = exportFilters_.empty() ? ExportFilter::VCard30 : exportFilters_.front();
        if (!exportFilters_.empty()) {
            exportFilters_.pop_front();
        }
        return withSuffix(NextQueued(paths_), chosen);
    }
    QFileDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    Prepare(dialog, Filter::Export);
    // Read after Prepare has set them, so an entry's index here is its ExportFilter value.
    const QStringList filters = dialog.nameFilters();
    // The typed name follows the filter's extension, as the user would expect of the picked format.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
        // A filter not in the list (index -1) falls back to the first suffix.
        dialog.setDefaultSuffix(QLatin1String(kSuffixes[std::max<qsizetype>(0, filters.indexOf(filter))]));
    });
    dialog.setDefaultSuffix(QLatin1String(kSuffixes[0]));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // An unknown selected filter maps to index 0, VCard30.
    chosen = static_cast<ExportFilter>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())));
    return withSuffix(dialog.selectedFiles().constFirst(), chosen);
}

void FileDialogService::QueueExportFilter(ExportFilter filter) {
    exportFilters_.push_back(filter);
}

void FileDialogService::SetTestMode(bool on) {
    // Resets every queue and record whether the mode is turned on or off, so one test's leftovers
    // do not answer the next.
    testMode_ = on;
    paths_.clear();
    exportFilters_.clear();
    saveCalls_ = 0;
    lastSuggested_.clear();
    lastFilter_ = Filter::Phonebook;
    lastTitle_.clear();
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

QString FileDialogService::LastTitle() {
    return lastTitle_;
}
