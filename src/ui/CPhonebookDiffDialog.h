#pragma once

#include <QDialog>

#include <cstddef>

class PhonebookDiff;
class PhonebookDiffModel;
class QLabel;
class QPushButton;
class QTableView;

// What changes from one phonebook to another (PhonebookDiff), for the user to see before it happens: the
// counts (追加 N 件 / 削除 M 件 / 変更 K 件 / 変更なし U 件) over the list of PhonebookDiffModel, removed entries
// first. The window is sized to its rows and columns, within the screen: every column shows its longest text,
// and the list at least 15 rows when it has them.
// As the upload's confirmation (アップロードの確認) it has アップロード and キャンセル, キャンセル the default
// when an entry would be removed, and says under the list whether what is removed can be taken back from the
// backup kept before the upload or, when the user goes on without one, cannot; as a comparison, 閉じる.
// User-interface thread only.
class CPhonebookDiffDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { ConfirmUpload, ConfirmUploadWithoutBackup, Compare };
    static constexpr int kMinVisibleRows = 15;

    // intro is the text over the counts. newEntries is the number of entries of the new phonebook: those beyond
    // the diff's new list, which the terminal does not list (they follow an entry without a reading), are
    // counted apart.
    CPhonebookDiffDialog(const PhonebookDiff& diff, Purpose purpose, const QString& intro, std::size_t newEntries,
                         QWidget* parent = nullptr);
    ~CPhonebookDiffDialog() override;

    QTableView* List() const { return list_; }
    QLabel* Counts() const { return counts_; }
    const PhonebookDiffModel& Model() const { return *model_; }

private:
    // Each column as wide as its longest text, the window as large as the list needs, within the screen.
    void FitToContents();

    PhonebookDiffModel* model_;
    QTableView* list_;
    QLabel* counts_;
};
