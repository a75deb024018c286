#pragma once

#include "data/KanaRows.h"

#include <QWidget>

#include <array>
#include <string_view>

class CUtilityDoc;
class PhonebookList;
class QMenu;
class QStackedWidget;
class QTabBar;

// The view of one phonebook: the number list (every entry), or the kana list under eleven kana-row tabs.
// The rows always come from the document's store; the view keeps one sort state per ListIndex, sorts
// the rows itself, turns keys and clicks into commands and owns the rules that enable them.
// User-interface thread only.
class CUtilityView : public QWidget {
    Q_OBJECT
public:
    enum class DisplayMode { KanaOrder, NumberOrder };
    struct SortState {
        int column = SortColumn::MemoryNumber;
        bool ascending = true;
    };

    explicit CUtilityView(CUtilityDoc* document, QWidget* parent = nullptr);
    ~CUtilityView() override;

    CUtilityDoc* GetDocument() const { return document_; }

    // Refresh: refills the visible list from the store for the current ListIndex and sorts it.
    void OnUpdate();
    // The frame activated this view: the visible list takes the keyboard focus.
    void OnActivateView();
    void Sort(PhonebookList* list, int listIndex);
    // Makes row the only selected and focused row; one past the last selects the last.
    void SelectRow(PhonebookList* list, int row);
    // Selects the tab of a reading's first byte without a refresh; returns the tab now selected.
    int SelectTabOfReading(std::string_view reading);
    // Selects a tab without a refresh; the caller refreshes.
    void SelectTab(int kanaRow);
    void SwitchToKanaOrder();
    void SwitchToNumberOrder();

    // Runs a command routed to the view; false when the view does not handle it.
    bool OnCommand(int commandId);
    // True when the view handles the command; then enabled and checked say its state by the view's rules.
    bool CommandState(int commandId, bool& enabled, bool& checked) const;

    // The context menu with its item states set for the current selection, as it is about to open.
    QMenu* PrepareContextMenu();

    DisplayMode Mode() const { return mode_; }
    int CurrentListIndex() const;
    PhonebookList* VisibleList() const;
    PhonebookList* NumberList() const { return numberList_; }
    PhonebookList* KanaList() const { return kanaList_; }
    QTabBar* TabBar() const { return tabBar_; }
    const SortState& GetSortState(int listIndex) const { return sortStates_[static_cast<std::size_t>(listIndex)]; }

signals:
    // A command issued from the view's own keys, clicks or context menu, before it runs.
    void commandIssued(int commandId);
    // Something that the enabling rules read has changed (selection, rows, display mode).
    void commandStateChanged();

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
};
