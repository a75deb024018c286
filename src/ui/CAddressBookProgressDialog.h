#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of reading an address book: the cards fetched of the cards listed, and 中断(&A), which (as
// Escape) ends the requests at once and closes the dialog; the window's close box does nothing. The caller
// closes it when the fetch ends. User-interface thread only.
class CAddressBookProgressDialog : public QDialog {
    Q_OBJECT
public:
    CAddressBookProgressDialog(std::function<void()> onCancel, QWidget* parent = nullptr);

    // Cards fetched of those listed (total 0: still listing).
    void SetProgress(int done, int total);
    QString Text() const;
    // Closes the dialog for the end of the fetch, without cancelling it.
    void Finish();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* text_;
    QProgressBar* bar_;
    QPushButton* cancel_;
    std::function<void()> onCancel_;
};
