#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of a download or an upload (template 134): a bar over the 120000 bytes of the terminal's
// phonebook, the percentage beside it, and 中断(&A). 中断 and Escape cancel the transfer and close the dialog
// at once; the window's close box does nothing. The caller closes it when the transfer ends.
// User-interface thread only.
class CProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDialog(QWidget* parent = nullptr);

    // The caption ("ダウンロード中..." or "アップロード中...") and what 中断 does, set before each transfer;
    // the dialog starts again from 0%.
    void Prepare(const QString& caption, std::function<void()> onCancel);
    // Bytes transferred so far (0 to 120000; a download's count may pass 120000 for a moment).
    void SetProgress(int bytes);

    int Position() const;
    QString PercentText() const;

    // Closes the dialog for the end of the transfer, without cancelling it.
    void Finish();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QProgressBar* bar_;
    QLabel* percent_;
    QPushButton* cancel_;
    std::function<void()> onCancel_;
};
