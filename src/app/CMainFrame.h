#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QStringList>

#include <functional>

class CChildFrame;
class CUtilityDoc;
class CUtilityView;
class DocumentManager;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

// The main window: the phonebook windows in an MDI area, the menu without a phonebook and the one while a
// phonebook is active, the accelerators, the toolbar and the status bar (with the active phonebook's count of
// entries and of selected rows beside "レディ"). It holds one
// QAction per command number and routes each command to the active view, then to itself (file, window
// and bar commands), then to the application; one update function sets every action's state. Files
// dropped on it open as the application opens the files it is given. User-interface thread only.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // The application's part of the routing: runs a command, or says whether it has a handler; and opens the
    // files dropped on the window as files given to the program are opened (a vCard file through the contacts
    // import). Without openFiles a dropped file opens as a phonebook.
    struct AppCommands {
        std::function<bool(int commandId)> run;
        std::function<bool(int commandId)> handles;
        std::function<void(const QStringList& files)> openFiles;
    };

    CMainFrame(DocumentManager& manager, AppCommands appCommands, QWidget* parent = nullptr);
    ~CMainFrame() override;

    QAction* Action(int commandId) const { return actions_.value(commandId); }
    // Runs a command as its menu item would.
    void ExecuteCommand(int commandId);
    void UpdateCommandStates();

    CChildFrame* ActiveChild() const;
    CUtilityView* ActiveView() const;
    QList<CChildFrame*> ChildFrames() const;
    QMdiArea* MdiArea() const { return mdiArea_; }
    // MenuId::NoDocument while no phonebook is active, MenuId::Document while one is.
    int CurrentMenuId() const { return currentMenuId_; }
    // The Window menu's list of open phonebooks, as it shows when opened.
    QList<QAction*> WindowListActions();

    // Closes every phonebook after the save prompts; false when one of them was cancelled.
    bool CloseAllDocuments();
    // Opens a backup of the terminal's phonebook as a new, unnamed phonebook; with uploadImage, the terminal's
    // image kept beside it is then uploaded from there, as it is.
    void OpenBackup(const QString& path, bool uploadImage);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    QList<QMenu*> BuildMenu(bool documentMenu);
    void CreateToolBar();
    void CreateStatusBar();
    void ShowMenu(int menuId);
    void OnDocumentAdded(CUtilityDoc* document);
    void OnActiveChildChanged();
    void ActivateChild(CChildFrame* child);
    CChildFrame* ChildOf(CUtilityDoc* document) const;
    void UpdateFrameTitle();
    void RebuildWindowList();
    void ArrangeIcons();
    bool RunFrameCommand(int commandId);
    bool FrameHandles(int commandId) const;

    DocumentManager& manager_;
    AppCommands app_;
    QMdiArea* mdiArea_;
    QToolBar* toolBar_ = nullptr;
    QLabel* idleLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QHash<int, QAction*> actions_;
    QList<QMenu*> noDocumentMenus_;
    QList<QMenu*> documentMenus_;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListActions_;
    int currentMenuId_ = 0;
};
