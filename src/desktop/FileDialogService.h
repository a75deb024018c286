#pragma once

#include <QString>

#include <deque>

class QFileDialog;
class QWidget;

// The program's file dialogs: Open and Save As of phonebook files (the CSV filter, the all-files filter and
// the default extension .csv), the CSV-only open dialog of the import, the open dialog of contact files and
// the save dialog of the export, whose filter picks the format. They are Qt's own dialogs, so they speak the
// program's language whatever the desktop. Tests queue the paths the user would choose (an empty path is a
// cancel) and the export's filter, so no modal loop runs. User-interface thread only.
class FileDialogService {
public:
    enum class Filter {
        Phonebook, // "CSV ファイル (*.csv);;すべてのファイル (*.*)"
        CsvOnly,   // "CSV ファイル (*.csv)"
        Contacts,  // vCard, CSV/TAB with a header row, all files
        Export,    // vCard 3.0, vCard 2.1 Shift-JIS, CSV with a header row
    };
    // The export's filters, in the order of Filter::Export.
    enum class ExportFilter { VCard30, VCard21, Csv };

    // The chosen file, or an empty string when the user cancelled. title: the dialog's caption, Qt's own
    // (開く) when empty.
    static QString GetOpenFileName(QWidget* parent, Filter filter = Filter::Phonebook,
                                   const QString& title = QString());
    static QString GetSaveFileName(QWidget* parent, const QString& suggestedName);
    // The export's save dialog (suggestedName without an extension): the chosen file, with the extension of
    // the chosen filter when its name has none, and the filter in chosen; empty when the user cancelled.
    static QString GetExportFileName(QWidget* parent, const QString& title, const QString& suggestedName,
                                     ExportFilter& chosen);

    // The name with ".csv" appended when its file name has no extension, as Save As does with a typed name.
    static QString WithDefaultExtension(const QString& path);
    static QString FilterText(Filter filter);

    // Qt reads the all-files pattern "*.*" as "names with a dot", and in a save dialog it turns the typed
    // name's extension into ".*" when that entry is picked: after this, the entry shows every file and
    // leaves the name alone.
    static void ShowEveryFileUnderAllFiles(QFileDialog& dialog);
    // A dialog of the program as the two Get functions make it: Qt's own widgets (so its texts come from the
    // program's translation), the filter, and sizes, types and dates written in the program's language rather
    // than in the process's locale, which Qt's file list follows, in a size column wide enough for them.
    static void Prepare(QFileDialog& dialog, Filter filter);

    // Test seam: while on, the dialogs answer from the queue (empty when it runs out).
    static void SetTestMode(bool on);
    static void QueuePath(const QString& path);
    // The filter the next export dialog answers with (VCard30 when none is queued).
    static void QueueExportFilter(ExportFilter filter);
    static int SaveCalls();
    static QString LastSuggestedName();
    static Filter LastFilter();
    static QString LastTitle();

private:
    static bool testMode_;
    static std::deque<QString> paths_;
    static std::deque<ExportFilter> exportFilters_;
    static int saveCalls_;
    static QString lastSuggested_;
    static Filter lastFilter_;
    static QString lastTitle_;
};
