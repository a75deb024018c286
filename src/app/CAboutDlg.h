#pragma once

#include <QDialog>

class QLabel;

// The About box (dialog 100): the product name, the version line with the program's file version, and
// the copyright line, laid out in the dialog units of the original dialog. User-interface thread only.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The version line: string 130 followed by the file version as "%d.%02d" (major, minor).
    static QString VersionText();

    QString ProductName() const;
    QString Version() const;
    QString Copyright() const;

private:
    QLabel* product_;
    QLabel* version_;
    QLabel* copyright_;
};
