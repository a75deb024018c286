/*
 * Builds the main window around an MDI area of phonebook windows and keeps its menus, toolbar,
 * status bar and title in step with whichever phonebook window is active. Each command number gets
 * one QAction, made once and shared by both menu sets and the toolbar. Triggering an action calls
 * ExecuteCommand, which offers the command to the active view, its document, the frame and then
 * the application callbacks, stopping at the first that takes it. UpdateCommandStates asks the
 * same chain in the same order to set every action's enabled and checked state. It runs after each
 * command, on activation changes, on clipboard changes and on document history changes.
 */
#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "data/files/PhonebookBackups.h"
#include "desktop/ClipboardService.h"
#include "desktop/CommandErrors.h"
#include "desktop/MessageService.h"
#include "document/CUtilityDoc.h"
#include "document/DocumentManager.h"
#include "res/CommandTable.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "res/ToolbarIcons.h"
#include "ui/CUtilityView.h"
#include "ui/ViewTransferCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {

// The toolbar in order; 0 is a separator.
constexpr int kToolBar[] = {Cmd::FileNew,
                            Cmd::FileOpen,
                            Cmd::FileSave,
                            Cmd::Print,
                            0,
                            Cmd::EditCut,
                            Cmd::EditCopy,
                            Cmd::EditPaste,
                            0,
                            Cmd::KanaOrder,
                            Cmd::NumberOrder,
                            0,
                            Cmd::DataAdd,
                            0,
                            Cmd::Download,
                            Cmd::Upload,
                            0,
                            Cmd::Manual,
                            Cmd::About};

// Every command that has a menu item, a button or an accelerator.
constexpr int kCommands[] = {Cmd::FileNew,       Cmd::FileOpen,      Cmd::FileClose,
                             Cmd::FileSave,      Cmd::FileSaveAs,    Cmd::CsvImport,
                             Cmd::AppExit,       Cmd::EditCut,       Cmd::EditCopy,
                             Cmd::EditPaste,     Cmd::EditUndo,      Cmd::ViewToolbar,
                             Cmd::ViewStatusBar, Cmd::KanaOrder,     Cmd::NumberOrder,
                             Cmd::DataAdd,       Cmd::DataEdit,      Cmd::DataDelete,
                             Cmd::DataDeleteAll, Cmd::Download,      Cmd::Upload,
                             Cmd::WindowCascade, Cmd::WindowTile,    Cmd::WindowArrange,
                             Cmd::NextPane,      Cmd::PrevPane,      Cmd::About,
                             Cmd::HelpFinder,    Cmd::Help,          Cmd::ManualNoDocument,
                             Cmd::Manual,        Cmd::EditRedo,      Cmd::DataFillReadings,
                             Cmd::RestoreBackup, Cmd::ContactImport, Cmd::ContactExport,
                             Cmd::Print,         Cmd::PrintPreview,  Cmd::DataFindDuplicates};

// The undo or redo item names the step it would take back or do again: "元に戻す: 削除".
QString UndoItemText(int commandId, const UndoStack::Step* step) {
    // A step's name goes in before the tab that separates the label from its shortcut, or at the
    // end when there is no tab, so "Label\tKey" becomes "Label: Step\tKey". With no step, the
    // plain menu text comes back.
    QString text = CommandTable::MenuText(commandId);
    if (step) {
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        text.insert(tab < 0 ? text.size() : tab, QStringLiteral(": ") + StringTable::ToolTip(step->commandId));
    }
    return text;
}

// The find bar's commands: Find in the Edit menu, next and previous by their keys only.
constexpr int kFindCommands[] = {Cmd::EditFind, Cmd::EditRepeat, Cmd::EditFindPrevious};

// The fixed list comes first, then the find commands, then submenu items. Only the submenu items
// are checked against what is already listed, so a submenu item that is also in the fixed list
// gets no second entry.
QList<int> AllCommands() {
    QList<int> ids(std::begin(kCommands), std::end(kCommands));
    ids.append(QList<int>(std::begin(kFindCommands), std::end(kFindCommands)));
    // And the items of the submenus (連絡先のインポート's) that the list does not name.
    for (const CommandTable::Popup& popup : CommandTable::DocumentMenu()) {
        for (int id : popup.items) {
            // Only the items of the document menu's popups are looked at here. An item with a
            // submenu adds that submenu's entries rather than itself.
            if (const std::optional<CommandTable::Popup> sub = CommandTable::Submenu(id)) {
                for (int item : sub->items) {
                    if (!ids.contains(item)) {
                        ids.append(item);
                    }
                }
            }
        }
    }
    return ids;
}

// Keeps a toolbar button from showing a tooltip: Qt would make one from the menu text when the command's
// string has none (the manual's button).
class NoToolTip : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning true for a ToolTip event consumes it, so the button never shows a tooltip. Every
    // other event goes on as usual.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

} // namespace

CMainFrame::CMainFrame(DocumentManager& manager, AppCommands appCommands, QWidget* parent)
    : QMainWindow(parent), manager_(manager), app_(std::move(appCommands)), mdiArea_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(ToolbarIcons::Application());
    setAcceptDrops(true);
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    // Makes the area's activation order follow which window was active last rather than creation
    // order.
    mdiArea_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(mdiArea_);

    // The actions must exist first, because BuildMenu and CreateToolBar look them up in actions_
    // by command number.
    CreateActions();
    noDocumentMenus_ = BuildMenu(false);
    documentMenus_ = BuildMenu(true);
    CreateToolBar();
    CreateStatusBar();
    ShowMenu(MenuId::NoDocument);

    // The activated window passed by the signal is ignored. OnActiveChildChanged reads the area's
    // current window itself, which also covers a null activation when the last window goes.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { OnActiveChildChanged(); });
    connect(&manager_, &DocumentManager::documentAdded, this, &CMainFrame::OnDocumentAdded);
    // ChildOf gives null when no window holds the document, and ActivateChild then does nothing.
    connect(&manager_, &DocumentManager::documentActivationRequested, this,
            [this](CUtilityDoc* document) { ActivateChild(ChildOf(document)); });
    connect(&manager_, &DocumentManager::documentTitleChanged, this, [this](CUtilityDoc* document) {
        if (CChildFrame* child = ChildOf(document)) {
            child->UpdateTitle();
        }
        UpdateFrameTitle();
    });
    // Command states are worked out again whenever the clipboard reports a change.
    connect(&ClipboardService::Instance(), &ClipboardService::changed, this, &CMainFrame::UpdateCommandStates);
    // Sets the title and states for the state with no phonebook open, before any window exists.
    UpdateFrameTitle();
    UpdateCommandStates();
}

CMainFrame::~CMainFrame() {
    // The phonebook windows go before the rest of the frame, each with its view and its document, and
    // without telling a frame that is half gone (a closed window may still wait for its deletion).
    disconnect(mdiArea_, nullptr, this, nullptr);
    for (CChildFrame* child : findChildren<CChildFrame*>()) {
        // Without this, the destroyed connection made in OnDocumentAdded would run
        // OnActiveChildChanged while this frame is being torn down.
        disconnect(child, nullptr, this, nullptr);
        if (child->View()) {
            disconnect(child->View(), nullptr, this, nullptr);
        }
        // CChildFrame's destructor releases its view first and then hands its document back to the
        // manager.
        delete child;
    }
}

void CMainFrame::CreateActions() {
    for (int id : AllCommands()) {
        auto* action = new QAction(CommandTable::MenuText(id), this);
        action->setObjectName(QStringLiteral("command%1").arg(id));
        // The command number stored in the action's data lets code holding only the QAction find
        // its command.
        action->setData(id);
        action->setStatusTip(StringTable::StatusText(id));
        action->setToolTip(StringTable::ToolTip(id));
        action->setIcon(ToolbarIcons::ForCommand(id));
        action->setIconVisibleInMenu(false);
        action->setShortcuts(CommandTable::Accelerators(id));
        connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
        addAction(action); // the accelerators work whichever menu shows
        actions_.insert(id, action);
    }
    // These two are made checkable so that UpdateCommandStates can show whether each bar is
    // visible.
    actions_[Cmd::ViewToolbar]->setCheckable(true);
    actions_[Cmd::ViewStatusBar]->setCheckable(true);
    // A QActionGroup is exclusive by default, so checking one sort order unchecks the other.
    auto* modes = new QActionGroup(this);
    for (int id : {Cmd::KanaOrder, Cmd::NumberOrder}) {
        actions_[id]->setCheckable(true);
        actions_[id]->setActionGroup(modes);
    }
}

// Builds one menu bar's worth of menus from the command table. A 0 becomes a separator, an id with
// a submenu becomes a nested menu and any other id adds its shared action. Because the document
// and no-document menus hold the same QAction objects, one state update shows in both.
QList<QMenu*> CMainFrame::BuildMenu(bool documentMenu) {
    QList<QMenu*> menus;
    const auto popups = documentMenu ? CommandTable::DocumentMenu() : CommandTable::NoDocumentMenu();
    for (const CommandTable::Popup& popup : popups) {
        auto* menu = new QMenu(QString::fromUtf8(popup.title), this);
        for (int id : popup.items) {
            if (id == 0) {
                menu->addSeparator();
            } else if (const std::optional<CommandTable::Popup> sub = CommandTable::Submenu(id)) {
                QMenu* submenu = menu->addMenu(QString::fromUtf8(sub->title));
                submenu->setObjectName(QStringLiteral("menu%1").arg(id));
                for (int item : sub->items) {
                    submenu->addAction(actions_.value(item));
                }
                // Submenus refresh the states on their own too, since opening one does not reopen
                // its parent menu.
                connect(submenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
            } else {
                menu->addAction(actions_.value(id));
            }
        }
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
        // The document menu's popup that holds the cascade command is taken as the Window menu.
        // Its list of open phonebooks is rebuilt each time it opens, after the state refresh
        // connected just above.
        if (documentMenu && popup.items.contains(Cmd::WindowCascade)) {
            windowMenu_ = menu;
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RebuildWindowList);
        }
        menus.append(menu);
    }
    return menus;
}

void CMainFrame::CreateToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    // Sets a 16 by 15 pixel icon size for the toolbar buttons.
    toolBar_->setIconSize(QSize(16, 15));
    toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
    toolBar_->setMovable(true);
    for (int id : kToolBar) {
        if (id == 0) {
            toolBar_->addSeparator();
        } else {
            toolBar_->addAction(actions_.value(id));
            if (StringTable::ToolTip(id).isEmpty()) {
                // The filter is parented to the toolbar, so it is deleted along with the toolbar.
                toolBar_->widgetForAction(actions_.value(id))->installEventFilter(new NoToolTip(toolBar_));
            }
        }
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    idleLabel_ = new QLabel(StringTable::Text(Ids::IdleMessage));
    idleLabel_->setObjectName(QStringLiteral("idleMessage"));
    // The stretch factor of 1 lets the idle text take all the width the permanent panes leave.
    bar->addWidget(idleLabel_, 1); // hidden while a status text shows
    // The active phonebook's entries (and selected rows), shown whatever the message pane says.
    countLabel_ = new QLabel;
    countLabel_->setObjectName(QStringLiteral("entryCount"));
    bar->addPermanentWidget(countLabel_);
    for (int id : {Ids::IndicatorCaps, Ids::IndicatorNum, Ids::IndicatorScroll}) {
        auto* indicator = new QLabel(StringTable::Text(id));
        indicator->setObjectName(QStringLiteral("indicator%1").arg(id));
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        // Each pane is at least as wide as the text "SCRL" plus 10 pixels, so all three panes
        // match whatever their own text.
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 10);
        // The state of the lock keys is not available to a portable program: the panes stay grey.
        indicator->setEnabled(false);
        bar->addPermanentWidget(indicator);
    }
}

void CMainFrame::ShowMenu(int menuId) {
    // Returning early when nothing changes avoids clearing and refilling the menu bar on every
    // activation.
    if (menuId == currentMenuId_) {
        return;
    }
    currentMenuId_ = menuId;
    QMenuBar* bar = menuBar();
    // clear only takes the menus off the bar. The QMenu objects are children of this frame, so
    // they stay alive and can be added again.
    bar->clear();
    for (QMenu* menu : menuId == MenuId::Document ? documentMenus_ : noDocumentMenus_) {
        bar->addMenu(menu);
    }
}

QList<CChildFrame*> CMainFrame::ChildFrames() const {
    QList<CChildFrame*> children;
    // A closed window stays in the area until it is deleted, but it has already released its
    // document. Windows with a null Document are therefore skipped here, and ActiveChild skips
    // them the same way.
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* child = qobject_cast<CChildFrame*>(window); child && child->Document()) {
            children.append(child);
        }
    }
    return children;
}

CChildFrame* CMainFrame::ActiveChild() const {
    auto* child = qobject_cast<CChildFrame*>(mdiArea_->currentSubWindow());
    return child && child->Document() ? child : nullptr;
}

CUtilityView* CMainFrame::ActiveView() const {
    CChildFrame* child = ActiveChild();
    return child ? child->View() : nullptr;
}

// Finds the window by a linear search of ChildFrames, so a window that is closing never matches.
CChildFrame* CMainFrame::ChildOf(CUtilityDoc* document) const {
    for (CChildFrame* child : ChildFrames()) {
        if (child->Document() == document) {
            return child;
        }
    }
    return nullptr;
}

void CMainFrame::OnDocumentAdded(CUtilityDoc* document) {
    // The window is made without a parent; addSubWindow puts it into the area.
    auto* child = new CChildFrame(document, manager_);
    mdiArea_->addSubWindow(child);
    connect(child->View(), &CUtilityView::commandStateChanged, this, &CMainFrame::UpdateCommandStates);
    connect(child->View(), &CUtilityView::statusNotice, this, [this](const QString& text) {
        // An empty notice clears the temporary message, which brings the idle text back.
        if (text.isEmpty()) {
            statusBar()->clearMessage();
        } else {
            statusBar()->showMessage(text);
        }
    });
    connect(child->View(), &CUtilityView::backupOpenRequested, this, &CMainFrame::OpenBackup);
    connect(child->View(), &CUtilityView::downloadToNewRequested, this, [this] {
        // As ダウンロード without a phonebook: a new one, which is empty, so its Download asks nothing.
        CUtilityDoc* added = manager_.OnFileNew();
        // OnFileNew may give no document, and then no download starts.
        if (CChildFrame* frame = added ? ChildOf(added) : nullptr) {
            frame->View()->OnCommand(Cmd::Download);
        }
    });
    // History changes update the undo and redo item texts, the command states and the modified
    // mark in the title.
    connect(document, &CUtilityDoc::historyChanged, this, &CMainFrame::UpdateCommandStates);
    connect(document, &CUtilityDoc::historyChanged, this, &CMainFrame::UpdateFrameTitle);
    // When a window is deleted, the menus, title and states are worked out again for whatever
    // window is active then.
    connect(child, &QObject::destroyed, this, [this] { OnActiveChildChanged(); });
    connect(child, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::UpdateFrameTitle);
    child->showMaximized();
    // The window is activated explicitly after it is maximized, so the menu switch and keyboard
    // focus do not depend on the area's own activation.
    ActivateChild(child);
    child->View()->OnUpdate(); // the first refresh fills the number list
}

void CMainFrame::OpenBackup(const QString& path, bool uploadImage) {
    CUtilityDoc* document = manager_.OpenUntitledCopy(path);
    CChildFrame* child = document ? ChildOf(document) : nullptr;
    if (uploadImage && child && child->View()) {
        // The backup path is converted to the local 8-bit file name encoding for
        // PhonebookBackups::ImagePath, and the result is decoded back. If the backup fails to
        // open, or no window holds the copy, nothing is uploaded.
        child->View()->TransferCommands().UploadImageFile(
            QFile::decodeName(PhonebookBackups::ImagePath(QFile::encodeName(path).toStdString()).c_str()));
    }
}

void CMainFrame::ActivateChild(CChildFrame* child) {
    if (!child) {
        return;
    }
    mdiArea_->setActiveSubWindow(child);
    // The refresh runs directly, so it happens whether or not the area reports an activation, for
    // example when the window was already active.
    OnActiveChildChanged();
}

void CMainFrame::OnActiveChildChanged() {
    // The menu bar switches according to whether an active window still holds a document.
    ShowMenu(ActiveChild() ? MenuId::Document : MenuId::NoDocument);
    if (CUtilityView* view = ActiveView()) {
        view->OnActivateView();
    }
    UpdateFrameTitle();
    UpdateCommandStates();
}

void CMainFrame::UpdateFrameTitle() {
    // As MFC's frame adds the active document's title: "App - title" for a normal window, and
    // "App - [title]" when the phonebook window is maximized into the main window.
    // The active phonebook's unsaved changes show as "*" after its title, by Qt's placeholder.
    QString title = StringTable::Text(Ids::AppTitle);
    bool modified = false;
    if (CChildFrame* child = ActiveChild()) {
        QString document = child->Document()->GetTitle();
        // Qt shows "[*][*]" as a literal "[*]", so a title that really contains "[*]" survives.
        // The single "[*]" appended at the end is the placeholder that shows as "*" while the
        // phonebook is modified.
        document.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
        document += QStringLiteral("[*]");
        // Taking "Book" as an example, a maximized window gives "App - [Book*]" while modified,
        // and a normal window gives "App - Book".
        title += child->isMaximized() ? QStringLiteral(" - [%1]").arg(document) : QStringLiteral(" - ") + document;
        modified = child->Document()->IsModified();
    }
    setWindowTitle(title);
    setWindowModified(modified);
}

// Says whether the frame itself runs a command. Exit, bar toggles and help always qualify.
// Closing, saving and window arrangement qualify only while an active phonebook exists; otherwise
// routing goes on to the application.
bool CMainFrame::FrameHandles(int commandId) const {
    switch (commandId) {
    case Cmd::AppExit:
    case Cmd::ViewToolbar:
    case Cmd::ViewStatusBar:
    case Cmd::Help:
        return true;
    case Cmd::FileClose:
    case Cmd::FileSave:
    case Cmd::FileSaveAs:
    case Cmd::WindowCascade:
    case Cmd::WindowTile:
    case Cmd::WindowArrange:
        return ActiveChild() != nullptr;
    default:
        return false;
    }
}

bool CMainFrame::RunFrameCommand(int commandId) {
    if (!FrameHandles(commandId)) {
        return false;
    }
    // The commands below that use child only reach here when FrameHandles found an active child,
    // so child is not null for them.
    CChildFrame* child = ActiveChild();
    switch (commandId) {
    case Cmd::AppExit:
        close();
        break;
    case Cmd::ViewToolbar:
        toolBar_->setVisible(!toolBar_->isVisible());
        break;
    case Cmd::ViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        break;
    case Cmd::Help:
        // The program brings no help content, so starting help fails as MFC reports it.
        MessageService::Ok(Ids::FrameworkAppTitle, Ids::FailedToLaunchHelp, MessageService::Icon::Warning, this);
        break;
    case Cmd::FileClose:
        // Closing goes through CChildFrame::closeEvent, so an unfinished transfer is finished
        // first and the save prompt still appears.
        child->close();
        break;
    case Cmd::FileSave:
        manager_.DoFileSave(child->Document(), this);
        break;
    case Cmd::FileSaveAs:
        manager_.DoSave(child->Document(), true, this);
        break;
    case Cmd::WindowCascade:
        mdiArea_->cascadeSubWindows();
        break;
    case Cmd::WindowTile:
        mdiArea_->tileSubWindows();
        break;
    case Cmd::WindowArrange:
        ArrangeIcons();
        break;
    default:
        break;
    }
    return true;
}

void CMainFrame::ExecuteCommand(int commandId) {
    // As MFC routes a command: the active view, its document, this frame, then the application.
    CommandErrors::Run(
        [&] {
            CUtilityView* view = ActiveView();
            // The document only gets the command through an active view. With no phonebook open,
            // routing goes straight to the frame and then the application.
            if (view && view->OnCommand(commandId)) {
                return;
            }
            if (view && view->GetDocument()->OnCommand(commandId, this)) {
                return;
            }
            // The value returned by the application's run callback is not used.
            if (!RunFrameCommand(commandId) && app_.run) {
                app_.run(commandId);
            }
        },
        this);
    // States are refreshed after every command, including one that the error handler caught.
    UpdateCommandStates();
}

// Sets each action's enabled and checked state through the same chain that ExecuteCommand uses. It
// then fills in the count pane and names the undo and redo steps in their menu items.
void CMainFrame::UpdateCommandStates() {
    CUtilityView* view = ActiveView();
    // The view's state is read once for all commands: a selection of many rows is counted once.
    const CUtilityView::CommandContext context = view ? view->Context() : CUtilityView::CommandContext{};
    for (auto it = actions_.cbegin(); it != actions_.cend(); ++it) {
        int id = it.key();
        QAction* action = it.value();
        bool enabled = false;
        bool checked = false;
        if (view && view->CommandState(id, context, enabled, checked)) {
            // the view's rules
        } else if (view && view->GetDocument()->CommandState(id, enabled)) {
            // the document's
        } else if (FrameHandles(id)) {
            // Only the two bar toggles have a checked state here, which follows whether their bar
            // is hidden.
            enabled = true;
            checked = (id == Cmd::ViewToolbar && toolBar_ && !toolBar_->isHidden()) ||
                      (id == Cmd::ViewStatusBar && !statusBar()->isHidden());
        } else {
            // A command without a handler is shown disabled, as MFC shows it.
            enabled = app_.handles && app_.handles(id);
        }
        action->setEnabled(enabled);
        if (action->isCheckable()) {
            action->setChecked(checked);
        }
    }
    if (!view) {
        countLabel_->clear();
    } else if (context.selectedRows > 0) {
        // For example, with 120 entries and 3 selected rows, the selected-rows text gets 120 for
        // its first argument and 3 for its second.
        countLabel_->setText(
            StringTable::Text(Ids::StatusEntriesSelected).arg(context.entries).arg(context.selectedRows));
    } else {
        countLabel_->setText(StringTable::Text(Ids::StatusEntries).arg(context.entries));
    }
    // Without an active view there is no history, so both items fall back to their plain menu
    // text.
    const UndoStack* history = view ? &view->GetDocument()->History() : nullptr;
    actions_[Cmd::EditUndo]->setText(UndoItemText(Cmd::EditUndo, history ? history->UndoStep() : nullptr));
    actions_[Cmd::EditRedo]->setText(UndoItemText(Cmd::EditRedo, history ? history->RedoStep() : nullptr));
}

QList<QAction*> CMainFrame::WindowListActions() {
    // Rebuilding first makes the returned list match the open windows, just as the Window menu
    // does when it opens.
    RebuildWindowList();
    return windowListActions_;
}

// Removes the entries from the last rebuild, then adds a separator and one checkable entry per
// window in creation order. The active window's entry is checked, and an entry's text carries its
// number as a keyboard mnemonic and "*" when modified. For example, the second window, titled "B"
// and modified, shows as "&2 B*".
void CMainFrame::RebuildWindowList() {
    for (QAction* action : windowListActions_) {
        windowMenu_->removeAction(action);
        // deleteLater rather than delete, since this runs inside the menu's aboutToShow handling.
        action->deleteLater();
    }
    windowListActions_.clear();
    const QList<CChildFrame*> children = ChildFrames();
    if (children.isEmpty()) {
        return;
    }
    windowListActions_.append(windowMenu_->addSeparator());
    CChildFrame* active = ActiveChild();
    int number = 1;
    for (CChildFrame* child : children) {
        QString text =
            QStringLiteral("&%1 %2%3")
                .arg(number)
                .arg(child->Document()->GetTitle(), child->Document()->IsModified() ? QStringLiteral("*") : QString());
        QAction* action = windowMenu_->addAction(text);
        action->setData(Cmd::FirstMdiChild + number - 1);
        action->setCheckable(true);
        action->setChecked(child == active);
        connect(action, &QAction::triggered, this, [this, child] {
            // The captured pointer is only compared against the current windows before use. A
            // window that was closed after the menu was built is ignored rather than touched.
            if (ChildFrames().contains(child)) {
                ActivateChild(child);
            }
        });
        windowListActions_.append(action);
        ++number;
    }
}

// Lines the minimized windows up from the left along the bottom of the viewport and leaves other
// windows where they are. For example, with a viewport 500 high, two minimized windows of 160 by
// 30 go to (0,470) and (160,470). Nothing wraps to a second row.
void CMainFrame::ArrangeIcons() {
    // Minimized windows in a row along the bottom of the area, as the system arranges icons.
    int x = 0;
    for (QMdiSubWindow* window : mdiArea_->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) {
            continue;
        }
        QSize size = window->size();
        window->move(x, mdiArea_->viewport()->height() - size.height());
        x += size.width();
    }
}

bool CMainFrame::CloseAllDocuments() {
    // Transfers still running end first (worker stopped, port closed) and report their ends.
    for (CChildFrame* child : ChildFrames()) {
        if (child->View()) {
            child->View()->TransferCommands().FinishBeforeClose();
        }
    }
    // One prompt pass covers every phonebook. If it is cancelled, no window closes.
    if (!manager_.SaveAllModified(this)) {
        return false;
    }
    for (CChildFrame* child : ChildFrames()) {
        // The prompt was already answered above, so each window closes without asking again and
        // releases its document in its own closeEvent.
        child->SetSkipSavePrompt(true);
        child->close();
    }
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!CloseAllDocuments()) {
        event->ignore();
        return;
    }
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Only drags that carry URLs are accepted; any other drag is refused.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
    }
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList files;
    // URLs that are not local files are dropped without notice.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            files << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    // The application's callback receives the list even when it is empty.
    if (app_.openFiles) {
        app_.openFiles(files);
        return;
    }
    for (const QString& file : files) {
        manager_.OpenDocumentFile(file);
    }
}
