#pragma once

#include <QDialog>

// The notice shown while the terminal is woken up (template 212, "通信準備中"): no buttons, no close box; the
// program closes it when the wake-up has ended, whether the terminal answered or not.
// User-interface thread only.
class CwaitATOKDialog : public QDialog {
    Q_OBJECT
public:
    explicit CwaitATOKDialog(QWidget* parent = nullptr);

    // Shows the notice in front, without making it modal: the wait that it announces holds the input.
    void Create();

public slots:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;
};
