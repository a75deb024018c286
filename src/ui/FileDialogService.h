#pragma once

#include <QString>

#include <deque>

class QWidget;

// The Open and Save As dialogs of phonebook files, with the CSV filter, the all-files filter and the
// default extension .csv. Tests queue the paths the user would choose (an empty path is a cancel), so no
// modal loop runs. User-interface thread only.
class FileDialogService {
public:
    // The chosen file, or an empty string when the user cancelled.
    static QString GetOpenFileName(QWidget* parent);
    static QString GetSaveFileName(QWidget* parent, const QString& suggestedName);

    // The name with ".csv" appended when its file name has no extension, as Save As does with a typed name.
    static QString WithDefaultExtension(const QString& path);
    // "CSV ファイル (*.csv);;すべてのファイル (*.*)"
    static QString Filter();

    // Test seam: while on, the dialogs answer from the queue (empty when it runs out) and count their calls.
    static void SetTestMode(bool on);
    static void QueuePath(const QString& path);
    static int OpenCalls();
    static int SaveCalls();
    static QString LastSuggestedName();

private:
    static bool testMode_;
    static std::deque<QString> paths_;
    static int openCalls_;
    static int saveCalls_;
    static QString lastSuggested_;
};
