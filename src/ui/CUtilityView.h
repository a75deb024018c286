#pragma once

#include "data/entry/KanaRows.h"

#include <QWidget>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CUtilityDoc;
class FindBar;
class PhonebookList;
class QMenu;
class QStackedWidget;
class QTabBar;
class ViewAddressBookCommands;
class ViewBackupCommands;
class ViewClipboardCommands;
class ViewContactCommands;
class ViewDuplicateCommands;
class ViewEditCommands;
class ViewFindCommands;
class ViewPrintCommands;
class ViewReadingCommands;
class ViewTransferCommands;

// The view of one phonebook: the number list (every entry), or the kana list under eleven kana-row tabs.
// The rows always come from the document's store; the view keeps one sort state per ListIndex, sorts
// the rows itself, turns keys and clicks into commands and owns the rules that enable them. The commands
// themselves live in groups that the view owns (editing, clipboard, transfer, find, readings, backups, contacts,
// duplicates, printing); the view offers them the operations they share. User-interface thread only.
class CUtilityView : public QWidget {
    Q_OBJECT
public:
    enum class DisplayMode { KanaOrder, NumberOrder };
    struct SortState {
        int column = SortColumn::MemoryNumber;
        bool ascending = true;
    };
    // What the enabling rules read, taken once per update of the command states.
    struct CommandContext {
        int selectedRows = 0; // in the visible list
        int entries = 0;      // of the phonebook
        bool anyRows = false; // in either list
        bool clipboardHasText = false;
        bool transferIdle = true; // no transfer runs or waits to be ended
        bool entriesWithoutReading = false;
    };

    explicit CUtilityView(CUtilityDoc* document, QWidget* parent = nullptr);
    ~CUtilityView() override;

    CUtilityDoc* GetDocument() const { return document_; }

    // Refresh: refills the visible list from the store for the current ListIndex and sorts it.
    void OnUpdate();
    // The frame activated this view: the visible list takes the keyboard focus.
    void OnActivateView();
    void Sort(PhonebookList* list, int listIndex);
    // Refills the list from the store for the ListIndex with that index's sort, then sorts it; no focus
    // change. False when the store could not be read (the list is then empty).
    bool Refill(PhonebookList* list, int listIndex);
    // Makes row the only selected and focused row; one past the last selects the last.
    void SelectRow(PhonebookList* list, int row);
    // Selects the tab of a reading's first byte without a refresh; returns the tab now selected.
    int SelectTabOfReading(std::string_view reading);
    // Selects a tab without a refresh; the caller refreshes.
    void SelectTab(int kanaRow);
    void SwitchToKanaOrder();
    void SwitchToNumberOrder();

    // Operations the command groups share.
    // The memory-number texts (column 0) of the visible list's selected rows, in row order.
    std::vector<std::string> SelectedNumberTexts() const;
    // The position of the first row of the list whose column 0 has the value number; the row count when
    // there is none.
    int FirstRowWithNumber(PhonebookList* list, int number) const;
    // Deletes the visible list's selected rows and their entries (no confirmation) and selects the row that
    // followed the last deleted one. False when the store could not be used (after its report). The caller
    // marks the change.
    bool DeleteSelectedRows();
    // Selects, in the visible list, every row whose column 0 is one of the texts (exact texts, each at most
    // once), brings the last of them into view with the focus; the first row when none matched.
    void SelectRowsWithNumberTexts(std::vector<std::string> texts);
    // After an undo or redo: selects the rows of those memory numbers that the visible list shows, and none
    // when it shows none of them.
    void SelectRestoredRows(const QList<int>& memoryNumbers);

    // Runs a command routed to the view; false when the view does not handle it.
    bool OnCommand(int commandId);
    // True when the view handles the command; then enabled and checked say its state by the view's rules.
    bool CommandState(int commandId, const CommandContext& context, bool& enabled, bool& checked) const;
    bool CommandState(int commandId, bool& enabled, bool& checked) const {
        return CommandState(commandId, Context(), enabled, checked);
    }
    CommandContext Context() const;

    // The context menu with its item states set for the current selection, as it is about to open.
    QMenu* PrepareContextMenu();

    DisplayMode Mode() const { return mode_; }
    int CurrentListIndex() const;
    PhonebookList* VisibleList() const;
    PhonebookList* NumberList() const { return numberList_; }
    PhonebookList* KanaList() const { return kanaList_; }
    QTabBar* TabBar() const { return tabBar_; }
    const SortState& GetSortState(int listIndex) const { return sortStates_[static_cast<std::size_t>(listIndex)]; }

    ViewEditCommands& EditCommands() { return *edit_; }
    ViewClipboardCommands& ClipboardCommands() { return *clipboard_; }
    ViewTransferCommands& TransferCommands() { return *transfer_; }
    ViewFindCommands& FindCommands() { return *find_; }
    ViewReadingCommands& ReadingCommands() { return *reading_; }
    ViewBackupCommands& BackupCommands() { return *backup_; }
    ViewContactCommands& ContactCommands() { return *contacts_; }
    ViewDuplicateCommands& DuplicateCommands() { return *duplicates_; }
    ViewPrintCommands& PrintCommands() { return *print_; }
    ViewAddressBookCommands& AddressBookCommands() { return *addressBook_; }
    FindBar* GetFindBar() const { return findBar_; }

signals:
    // A command issued from the view's own keys, clicks or context menu, before it runs.
    void commandIssued(int commandId);
    // Something that the enabling rules read has changed (selection, rows, display mode).
    void commandStateChanged();
    // A short notice for the status bar's message pane (the find's); empty clears it.
    void statusNotice(const QString& text);
    // A backup of the terminal's phonebook is to open as a new, unnamed phonebook (the frame opens it); with
    // uploadImage, the terminal's image kept beside it is then uploaded from there as it is.
    void backupOpenRequested(const QString& path, bool uploadImage);
    // The terminal's phonebook is to go to a new phonebook instead of this one (the frame opens it and runs its
    // Download).
    void downloadToNewRequested();

protected:
    void customEvent(QEvent* event) override;

private:
    void OnColumnClick(PhonebookList* list, int column);
    void OnDeleteKey(PhonebookList* list);
    void OnEnterKey(PhonebookList* list);
    void OnDoubleClick(PhonebookList* list);
    void ShowContextMenu(QWidget* source, const QPoint& pos);
    void Issue(int commandId);
    void ResetSortStates(int column);
    void SwitchMode(DisplayMode mode, QWidget* page, PhonebookList* list, int sortColumn);
    void ConnectList(PhonebookList* list);
    bool ClipboardHasText() const;

    CUtilityDoc* document_;
    DisplayMode mode_ = DisplayMode::NumberOrder;
    std::array<SortState, ListIndex::Count> sortStates_{};
    int sortingIndex_ = ListIndex::All;
    QStackedWidget* pages_;
    QWidget* kanaPage_;
    QTabBar* tabBar_;
    PhonebookList* kanaList_;
    PhonebookList* numberList_;
    QMenu* contextMenu_;
    FindBar* findBar_ = nullptr;
    std::unique_ptr<ViewEditCommands> edit_;
    std::unique_ptr<ViewClipboardCommands> clipboard_;
    std::unique_ptr<ViewTransferCommands> transfer_;
    std::unique_ptr<ViewFindCommands> find_;
    std::unique_ptr<ViewReadingCommands> reading_;
    std::unique_ptr<ViewBackupCommands> backup_;
    std::unique_ptr<ViewContactCommands> contacts_;
    std::unique_ptr<ViewDuplicateCommands> duplicates_;
    std::unique_ptr<ViewPrintCommands> print_;
    std::unique_ptr<ViewAddressBookCommands> addressBook_;
};
