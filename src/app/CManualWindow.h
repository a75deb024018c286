#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;
class QTreeWidget;
class QTreeWidgetItem;

// The user manual in a window of the program: the installed HTML page with its pictures and links, the
// headings as a table of contents beside it, and a button that opens the page in the desktop's browser
// instead. It needs no other program, so the manual can be read everywhere. User-interface thread only.
class CManualWindow : public QWidget {
    Q_OBJECT
public:
    // manualPath: the installed index.html. openInBrowser: what the button calls; true when it could.
    CManualWindow(const QString& manualPath, std::function<bool(const QUrl&)> openInBrowser, QWidget* parent = nullptr);

    QTextBrowser* Browser() const { return browser_; }
    QTreeWidget* Contents() const { return contents_; }
    // Scrolls the page so the heading of the contents' item stands at the top.
    void ShowHeading(QTreeWidgetItem* item);
    // The button's command: the page in the desktop's browser, or a message that it cannot be shown there.
    void OpenInBrowser();

    // The widest a picture is shown: the screenshots are wider than the page.
    static constexpr int kMaxPictureWidth = 720;

private:
    void FillContents();

    QString manualPath_;
    std::function<bool(const QUrl&)> openInBrowser_;
    QTextBrowser* browser_;
    QTreeWidget* contents_;
};
