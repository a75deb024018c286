#pragma once

#include <QString>

#include <deque>
#include <functional>
#include <vector>

class QDialog;
class QDialogButtonBox;

// Every modal dialog of the program runs through here, so tests can work a dialog as a user would without a
// modal loop: in test mode the dialog is shown without blocking, the next queued handler fills its fields
// and presses its buttons, and Exec returns the result the dialog closed with. A dialog that no handler
// closes is closed as Escape would close it. User-interface thread only.
class DialogService {
public:
    using Handler = std::function<void(QDialog& dialog)>;

    // The dialog's exec(): QDialog::Accepted or QDialog::Rejected (or its own done() code).
    static int Exec(QDialog& dialog);
    // The dialog's OK and キャンセル buttons (object names okButton, cancelButton), accepting and rejecting it.
    static QDialogButtonBox* OkCancelButtons(QDialog& dialog);

    // Test seam: while on, Exec answers with the queued handlers in order; without one, the dialog is
    // rejected at once. The object names of the dialogs shown are recorded.
    static void SetTestMode(bool on);
    static bool TestMode() { return testMode_; }
    static void QueueHandler(Handler handler);
    static const std::vector<QString>& ShownDialogs();
    static std::size_t PendingHandlers() { return handlers_.size(); }

private:
    static bool testMode_;
    static std::deque<Handler> handlers_;
    static std::vector<QString> shown_;
};
