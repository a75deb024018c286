#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

// バックアップから復元: the backups of the terminal's phonebook, newest first, each with its date and time, where
// it came from (ダウンロード, アップロード前), its number of entries and its first names. 開く (or a double click)
// chooses one, 比較 compares the selected one with the active phonebook (when there is one), フォルダを開く shows
// the folder in the desktop's file manager, 閉じる chooses none.
// User-interface thread only.
class CRestoreBackupDialog : public QDialog {
    Q_OBJECT
public:
    // Lists the backups of the folder (PhonebookBackups).
    explicit CRestoreBackupDialog(const std::string& directory, QWidget* parent = nullptr);

    // The backup chosen with 開く; empty until then.
    const QString& ChosenPath() const { return chosen_; }
    QTreeWidget* List() const { return list_; }
    // What opens the folder (the desktop's file manager; tests put their own): true when it could.
    void SetFolderOpener(std::function<bool(const QUrl&)> opener) { folderOpener_ = std::move(opener); }

    // What 比較 does with the selected backup: its path, its date and time as listed, and this dialog as the
    // owner of what it shows. Without it, 比較 is unavailable (no phonebook to compare with).
    using Comparison = std::function<void(const QString& path, const QString& when, QWidget* owner)>;
    void SetComparison(Comparison compare);

    // Runs the dialog on the user's backups: the path of the backup chosen, or empty.
    static QString Choose(QWidget* owner, Comparison compare = {});

private:
    void Fill();
    void Open();
    void OpenFolder();
    void UpdateButtons();

    QString directory_;
    QTreeWidget* list_;
    QLabel* none_;
    QPushButton* open_;
    QPushButton* folder_;
    QPushButton* compare_;
    Comparison compareWith_;
    QString chosen_;
    std::function<bool(const QUrl&)> folderOpener_;
};
