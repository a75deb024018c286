/*
 * Shows the phonebook in one of two lists held in a stacked widget: the number-order list alone,
 * or a kana page with its own list over a tab bar of kana rows, with a find bar under both and one
 * shared context menu. Context menu items, Delete, Enter and double clicks all go through Issue,
 * which emits commandIssued and then dispatches OnCommand; the display-mode commands are handled
 * here and every other id is offered to each command helper in turn. OnUpdate refills the visible
 * list from the document's store for the current list index and sorts it by that index's
 * SortState; the document's updateViews and tab changes trigger it. Context and CommandState work
 * out what each command allows, and the selection helpers find rows again by their memory-number
 * text.
 */
#include "ui/CUtilityView.h"

#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/ClipboardService.h"
#include "desktop/CommandErrors.h"
#include "document/CUtilityDoc.h"
#include "res/CommandTable.h"
#include "res/ResourceIds.h"
#include "ui/FindBar.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/SortHeader.h"
#include "ui/ViewAddressBookCommands.h"
#include "ui/ViewBackupCommands.h"
#include "ui/ViewClipboardCommands.h"
#include "ui/ViewContactCommands.h"
#include "ui/ViewDuplicateCommands.h"
#include "ui/ViewEditCommands.h"
#include "ui/ViewFindCommands.h"
#include "ui/ViewPrintCommands.h"
#include "ui/ViewReadingCommands.h"
#include "ui/ViewTransferCommands.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <bitset>
#include <unordered_map>

namespace {

// One tab text per list index; a tab's position is the list index that Refill and DeleteEntries
// pass to the store.
const char* const kTabTexts[ListIndex::RowCount] = {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "わ", "他"};

// The context menu's items in order; 0 is a separator.
constexpr int kContextMenu[] = {Cmd::EditCut,
                                Cmd::EditCopy,
                                Cmd::EditPaste,
                                0,
                                Cmd::KanaOrder,
                                Cmd::NumberOrder,
                                0,
                                Cmd::DataAdd,
                                Cmd::DataEdit,
                                Cmd::DataDelete,
                                0,
                                Cmd::DataFillReadings,
                                Cmd::DataFindDuplicates,
                                0,
                                Cmd::DataDeleteAll,
                                0,
                                Cmd::Download,
                                Cmd::Upload};

// The row comparison of the sort: numbers by value, readings by the reading collation with ties broken
// by memory number; any other column compares equal.
int CompareRows(const ListTarget::RowTexts& a, const ListTarget::RowTexts& b, int column) {
    // Values are widened to long long before subtracting, and the sign of the difference becomes
    // -1, 0 or 1.
    auto value = [](const std::string& text) { return static_cast<long long>(DecimalValue(text)); };
    switch (column) {
    case SortColumn::MemoryNumber:
    case SortColumn::Group: {
        // The column number serves as the index into the row's texts, so these SortColumn values
        // are also text positions.
        long long d = value(a[static_cast<std::size_t>(column)]) - value(b[static_cast<std::size_t>(column)]);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    case SortColumn::Reading: {
        // Example: equal readings with memory numbers 12 and 3 give 12 − 3 > 0, so 1, and the row
        // of 3 comes first when ascending.
        int r = CompareReadings(a[SortColumn::Reading], b[SortColumn::Reading]);
        if (r != 0) {
            return r;
        }
        long long d = value(a[SortColumn::MemoryNumber]) - value(b[SortColumn::MemoryNumber]);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    default:
        return 0;
    }
}

} // namespace

// Each command helper gets the view itself; find_ is built later in the body because it also needs
// the find bar.
CUtilityView::CUtilityView(CUtilityDoc* document, QWidget* parent)
    : QWidget(parent), document_(document), pages_(new QStackedWidget(this)), kanaPage_(new QWidget),
      tabBar_(new QTabBar), kanaList_(new PhonebookList), numberList_(new PhonebookList), contextMenu_(new QMenu(this)),
      edit_(std::make_unique<ViewEditCommands>(*this)), clipboard_(std::make_unique<ViewClipboardCommands>(*this)),
      transfer_(std::make_unique<ViewTransferCommands>(*this)), reading_(std::make_unique<ViewReadingCommands>(*this)),
      backup_(std::make_unique<ViewBackupCommands>(*this)), contacts_(std::make_unique<ViewContactCommands>(*this)),
      duplicates_(std::make_unique<ViewDuplicateCommands>(*this)), print_(std::make_unique<ViewPrintCommands>(*this)),
      addressBook_(std::make_unique<ViewAddressBookCommands>(*this)) {
    setObjectName(QStringLiteral("phonebookView"));
    tabBar_->setObjectName(QStringLiteral("tabControl"));
    kanaList_->setObjectName(QStringLiteral("kanaList"));
    numberList_->setObjectName(QStringLiteral("numberList"));
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));

    // The tabs sit under the kana list with their edge drawn, sized to their texts rather than
    // stretched across.
    tabBar_->setShape(QTabBar::RoundedSouth);
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(true);
    // A right click on the tab bar opens the same context menu as the lists.
    tabBar_->setContextMenuPolicy(Qt::CustomContextMenu);
    for (const char* text : kTabTexts) {
        tabBar_->addTab(QString::fromUtf8(text));
    }
    auto* kanaLayout = new QVBoxLayout(kanaPage_);
    kanaLayout->setContentsMargins(0, 0, 0, 0);
    kanaLayout->setSpacing(0);
    kanaLayout->addWidget(kanaList_, 1);
    kanaLayout->addWidget(tabBar_);
    pages_->addWidget(numberList_);
    pages_->addWidget(kanaPage_);
    // The number-order list is shown first, and the focus proxy below points at it to match.
    pages_->setCurrentWidget(numberList_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);
    // findBar_ must exist before find_, which keeps a reference to it.
    findBar_ = new FindBar(this); // under the list, hidden until Ctrl+F
    layout->addWidget(findBar_);
    find_ = std::make_unique<ViewFindCommands>(*this, *findBar_);

    for (int id : kContextMenu) {
        if (id == 0) {
            contextMenu_->addSeparator();
            continue;
        }
        QAction* action = contextMenu_->addAction(CommandTable::MenuText(id));
        // The command id rides on the action, so PrepareContextMenu can read it back to set the
        // item's state.
        action->setData(id);
        // A menu item runs through Issue, the same path as the keys and double clicks.
        connect(action, &QAction::triggered, this, [this, id] { Issue(id); });
    }

    ConnectList(kanaList_);
    ConnectList(numberList_);
    // Changing the tab refills the visible list for the new tab's list index.
    connect(tabBar_, &QTabBar::currentChanged, this, [this] { OnUpdate(); });
    connect(document_, &CUtilityDoc::updateViews, this, &CUtilityView::OnUpdate);
    // Rows brought back by the document are selected in the visible list.
    connect(document_, &CUtilityDoc::rowsRestored, this, &CUtilityView::SelectRestoredRows);
    connect(tabBar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(tabBar_, pos); });
    // Focus given to the view goes to the list of the current mode; SwitchMode moves the proxy.
    setFocusProxy(numberList_);
}

CUtilityView::~CUtilityView() = default;

// Both lists are wired alike; each lambda captures its list, so the handlers know which list the
// event came from.
void CUtilityView::ConnectList(PhonebookList* list) {
    connect(list, &PhonebookList::columnClicked, this, [this, list](int column) { OnColumnClick(list, column); });
    connect(list, &PhonebookList::deleteKeyPressed, this, [this, list] { OnDeleteKey(list); });
    connect(list, &PhonebookList::enterKeyPressed, this, [this, list] { OnEnterKey(list); });
    connect(list, &PhonebookList::rowDoubleClicked, this, [this, list] { OnDoubleClick(list); });
    connect(list, &PhonebookList::selectionChangedByUser, this, &CUtilityView::commandStateChanged);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { ShowContextMenu(list->viewport(), pos); });
    // The header belongs to the list: a right click on it opens the same menu.
    list->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header's right click shows the menu at the header's own position.
    connect(list->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { ShowContextMenu(list->horizontalHeader(), pos); });
}

int CUtilityView::CurrentListIndex() const {
    // In kana order the tab's index is the list index; number order always uses ListIndex::All.
    return mode_ == DisplayMode::KanaOrder ? tabBar_->currentIndex() : ListIndex::All;
}

PhonebookList* CUtilityView::VisibleList() const {
    return mode_ == DisplayMode::KanaOrder ? kanaList_ : numberList_;
}

void CUtilityView::OnUpdate() {
    PhonebookList* list = VisibleList();
    // The list's focus is set and the command state announced whether or not the fill succeeded.
    Refill(list, CurrentListIndex());
    list->setFocus();
    emit commandStateChanged();
}

bool CUtilityView::Refill(PhonebookList* list, int listIndex) {
    // One SortState per list index, so every kana tab and the full list keep their own sort.
    const SortState& state = sortStates_[static_cast<std::size_t>(listIndex)];
    int filled = StoreResult::NoDatabase;
    // filled starts as NoDatabase, so if the lambda does not reach its assignment the list is
    // emptied below.
    CommandErrors::Run(
        [&] { filled = document_->Store().FillList(list->Model(), listIndex, state.column, state.ascending); }, this);
    if (filled != StoreResult::Ok) {
        // A store without a usable database holds no rows, so the list shows none rather than the rows of
        // an earlier fill.
        list->Model()->BeginFill();
        list->Model()->EndFill();
    }
    // The rows are sorted even after a failed fill, which also sets the header's sort mark.
    Sort(list, listIndex);
    return filled == StoreResult::Ok;
}

void CUtilityView::OnActivateView() {
    VisibleList()->setFocus();
}

void CUtilityView::Sort(PhonebookList* list, int listIndex) {
    sortingIndex_ = listIndex;
    // A copy of the state, so the comparator uses fixed values through the whole sort.
    const SortState state = sortStates_[static_cast<std::size_t>(sortingIndex_)];
    list->Model()->SortRows([&state](const ListTarget::RowTexts& a, const ListTarget::RowTexts& b) {
        int r = CompareRows(a, b, state.column);
        // Descending order negates the comparison.
        return state.ascending ? r : -r;
    });
    list->Header()->SetSortMark(state.column, state.ascending);
}

void CUtilityView::OnColumnClick(PhonebookList* list, int column) {
    // Only memory number, reading and group sort; clicks on other columns are ignored.
    if (column != SortColumn::MemoryNumber && column != SortColumn::Reading && column != SortColumn::Group) {
        return;
    }
    // The kana list sorts by the current tab's state, the number list by ListIndex::All's.
    int index = list == kanaList_ ? tabBar_->currentIndex() : ListIndex::All;
    SortState& state = sortStates_[static_cast<std::size_t>(index)];
    // Clicking the sorted column flips its direction; another column starts ascending. Example:
    // Reading clicked twice gives ascending, then descending.
    if (state.column == column) {
        state.ascending = !state.ascending;
    } else {
        state.column = column;
        state.ascending = true;
    }
    Sort(list, index);
}

void CUtilityView::SelectRow(PhonebookList* list, int row) {
    int count = list->Model()->rowCount();
    if (count == 0) {
        return;
    }
    // Example: with 5 rows, row 7 becomes 4 and row -1 becomes 0.
    if (row >= count) {
        row = count - 1;
    }
    if (row < 0) {
        row = 0;
    }
    QModelIndex index = list->Model()->index(row, 0);
    // The whole row becomes selected and current, replacing any earlier selection.
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index, QAbstractItemView::EnsureVisible);
    list->setFocus();
}

int CUtilityView::SelectTabOfReading(std::string_view reading) {
    // KanaRowOfReading gives the tab index; the tab bar's current index after the change is
    // returned.
    SelectTab(KanaRowOfReading(reading));
    return tabBar_->currentIndex();
}

void CUtilityView::SelectTab(int kanaRow) {
    // The blocker keeps currentChanged from firing, so this tab change does not start OnUpdate's
    // refill.
    QSignalBlocker block(tabBar_);
    tabBar_->setCurrentIndex(kanaRow);
}

void CUtilityView::ResetSortStates(int column) {
    // Every list index is reset, not only the visible one.
    for (SortState& state : sortStates_) {
        state.column = column;
        state.ascending = true;
    }
}

void CUtilityView::SwitchToKanaOrder() {
    // The kana page holds both the list and the tab bar; kana order starts sorted by reading.
    SwitchMode(DisplayMode::KanaOrder, kanaPage_, kanaList_, SortColumn::Reading);
}

void CUtilityView::SwitchToNumberOrder() {
    // In number order the list is the page itself, sorted by memory number.
    SwitchMode(DisplayMode::NumberOrder, numberList_, numberList_, SortColumn::MemoryNumber);
}

void CUtilityView::SwitchMode(DisplayMode mode, QWidget* page, PhonebookList* list, int sortColumn) {
    // Choosing the current mode again does nothing, so its sort states survive.
    if (mode_ == mode) {
        return;
    }
    pages_->setCurrentWidget(page);
    mode_ = mode;
    setFocusProxy(list);
    ResetSortStates(sortColumn); // every SortState starts again from the mode's own column
    OnUpdate();
}

void CUtilityView::OnDeleteKey(PhonebookList* list) {
    // Delete acts on one or more selected rows.
    if (list->SelectedCount() >= 1) {
        Issue(Cmd::DataDelete);
    }
}

void CUtilityView::OnEnterKey(PhonebookList* list) {
    // Enter edits only when exactly one row is selected.
    if (list->SelectedCount() == 1) {
        Issue(Cmd::DataEdit);
    }
}

void CUtilityView::OnDoubleClick(PhonebookList* list) {
    // A double click with nothing selected adds an entry, with one selected edits it, and with
    // several does nothing.
    int selected = list->SelectedCount();
    if (selected == 0) {
        Issue(Cmd::DataAdd);
    } else if (selected == 1) {
        Issue(Cmd::DataEdit);
    }
}

void CUtilityView::Issue(int commandId) {
    // The signal goes out before the command runs, whether or not any handler takes it.
    emit commandIssued(commandId);
    // The command runs inside CommandErrors::Run with this view as its owner.
    CommandErrors::Run([&] { OnCommand(commandId); }, this);
}

bool CUtilityView::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::KanaOrder:
        SwitchToKanaOrder();
        return true;
    case Cmd::NumberOrder:
        SwitchToNumberOrder();
        return true;
    default:
        // The first helper returning true stops the chain, so an id one helper handles never
        // reaches the helpers after it.
        return edit_->OnCommand(commandId) || clipboard_->OnCommand(commandId) || transfer_->OnCommand(commandId) ||
               find_->OnCommand(commandId) || reading_->OnCommand(commandId) || backup_->OnCommand(commandId) ||
               contacts_->OnCommand(commandId) || duplicates_->OnCommand(commandId) || print_->OnCommand(commandId) ||
               addressBook_->OnCommand(commandId);
    }
}

void CUtilityView::customEvent(QEvent* event) {
    // Custom events are offered to the transfer helper first; the rest go to QWidget.
    if (!transfer_->OnEvent(event)) {
        QWidget::customEvent(event);
    }
}

bool CUtilityView::ClipboardHasText() const {
    const QMimeData* mime = ClipboardService::Instance().MimeData();
    // No mime data on the clipboard counts as no text.
    return mime && mime->hasText();
}

CUtilityView::CommandContext CUtilityView::Context() const {
    CommandContext context;
    // Selected rows are always counted in the list of the current display mode; the hidden list keeps the
    // rows of its last fill, so it counts for "any rows" too.
    context.selectedRows = VisibleList()->SelectedCount();
    // The number of memory numbers in use in the store.
    context.entries = static_cast<int>(document_->Store().UsedNumbers().count());
    context.anyRows = numberList_->Model()->rowCount() > 0 || kanaList_->Model()->rowCount() > 0;
    context.clipboardHasText = ClipboardHasText();
    context.transferIdle = transfer_->Idle();
    context.entriesWithoutReading = reading_->AnyEntryWithoutReading();
    return context;
}

// Returns true for commands decided here, starting from enabled and unchecked; any other id is
// left to the find helper.
bool CUtilityView::CommandState(int commandId, const CommandContext& context, bool& enabled, bool& checked) const {
    enabled = true;
    checked = false;
    switch (commandId) {
    case Cmd::DataDelete:
    case Cmd::EditCut:
    case Cmd::EditCopy:
        enabled = context.selectedRows >= 1;
        return true;
    case Cmd::DataEdit:
        enabled = context.selectedRows == 1;
        return true;
    case Cmd::DataDeleteAll:
    case Cmd::ContactExport:
    case Cmd::DataFindDuplicates:
    case Cmd::Print:
    case Cmd::PrintPreview:
        enabled = context.anyRows;
        return true;
    case Cmd::DataFillReadings:
        enabled = context.entriesWithoutReading;
        return true;
    case Cmd::EditPaste:
        enabled = context.clipboardHasText;
        return true;
    case Cmd::KanaOrder:
        checked = mode_ == DisplayMode::KanaOrder;
        return true;
    case Cmd::NumberOrder:
        checked = mode_ == DisplayMode::NumberOrder;
        return true;
    case Cmd::Download:
    case Cmd::Upload:
        // Unavailable until the previous transfer has been ended: a second one must not start meanwhile.
        enabled = context.transferIdle;
        return true;
    // These commands are always enabled.
    case Cmd::DataAdd:
    case Cmd::RestoreBackup:
    case Cmd::ContactImport:
    case Cmd::ContactImportServer:
        return true;
    default:
        return find_->CommandState(commandId, enabled);
    }
}

// One Context is worked out for all items, each time the menu is about to show.
QMenu* CUtilityView::PrepareContextMenu() {
    const CommandContext context = Context();
    for (QAction* action : contextMenu_->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        bool enabled = true;
        bool checked = false;
        CommandState(action->data().toInt(), context, enabled, checked);
        action->setEnabled(enabled);
        // Only the checked display mode is made checkable, so the other shows no check box.
        action->setCheckable(checked);
        action->setChecked(checked);
    }
    return contextMenu_;
}

void CUtilityView::ShowContextMenu(QWidget* source, const QPoint& pos) {
    // A popup: the chosen item runs through the view's own command handling when it is triggered.
    PrepareContextMenu()->popup(source->mapToGlobal(pos));
}

// Column 0 holds the memory-number text, in the order SelectedRows gives.
std::vector<std::string> CUtilityView::SelectedNumberTexts() const {
    PhonebookList* list = VisibleList();
    std::vector<std::string> texts;
    for (int row : list->SelectedRows()) {
        texts.push_back(list->Model()->Row(row)[0]);
    }
    return texts;
}

// With no match it returns the row count, one past the last row: 10 rows and no match give 10.
int CUtilityView::FirstRowWithNumber(PhonebookList* list, int number) const {
    const int count = list->Model()->rowCount();
    for (int row = 0; row < count; ++row) {
        if (DecimalValue(list->Model()->Row(row)[0]) == number) {
            return row;
        }
    }
    return count;
}

bool CUtilityView::DeleteSelectedRows() {
    PhonebookList* list = VisibleList();
    const QList<int> rows = list->SelectedRows();
    // No selection deletes nothing and counts as success.
    if (rows.isEmpty()) {
        return true;
    }
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(rows.size()));
    for (int row : rows) {
        texts.push_back(list->Model()->Row(row)[0]);
    }
    int rc = StoreResult::Ok;
    // The texts go to the store with the current list index, as one call.
    const bool ran =
        CommandErrors::Run([&] { rc = document_->Store().DeleteEntries(CurrentListIndex(), texts); }, this);
    // On failure the list is refilled from the store rather than left with rows removed.
    if (!ran || !CommandErrors::StoreUsable(rc, this)) {
        // The store kept its entries (the deletion is one transaction): the list shows what it holds.
        OnUpdate();
        return false;
    }
    // The rows leave the list in one step (one repaint); the row that followed the last deleted one moves up
    // to the position of the last deleted row less the deleted rows before it.
    const int lastDeleted = rows.back() - static_cast<int>(rows.size() - 1);
    list->Model()->RemoveRows(rows);
    // SelectRow clamps the row, so deleting the last rows selects the new last row.
    SelectRow(list, lastDeleted);
    emit commandStateChanged();
    return true;
}

void CUtilityView::SelectRestoredRows(const QList<int>& memoryNumbers) {
    // One bit per memory number, indexed by the number itself; numbers outside 1 to kMaxEntries
    // are dropped.
    std::bitset<kMaxEntries + 1> wanted;
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(memoryNumbers.size()));
    for (int number : memoryNumbers) {
        if (number >= 1 && number <= kMaxEntries) {
            wanted.set(static_cast<std::size_t>(number));
            texts.push_back(MemoryNumberText(number));
        }
    }
    PhonebookListModel* model = VisibleList()->Model();
    // The selection is only replaced when at least one restored number shows in the visible list,
    // such as on another kana tab; otherwise it is left as it was.
    for (int row = 0; row < model->rowCount(); ++row) {
        const int number = DecimalValue(model->Row(row)[0]);
        if (number >= 1 && number <= kMaxEntries && wanted.test(static_cast<std::size_t>(number))) {
            // The texts are moved on and the search ends at the first visible match.
            SelectRowsWithNumberTexts(std::move(texts));
            return;
        }
    }
}

void CUtilityView::SelectRowsWithNumberTexts(std::vector<std::string> texts) {
    PhonebookList* list = VisibleList();
    PhonebookListModel* model = list->Model();
    QItemSelection selection;
    int last = -1;
    int runStart = -1; // rows in a run of matches go into the selection as one range: the header's column
                       // checks cost a pass over every range, and a thousand one-row ranges take 50 ms
    auto closeRun = [&](int end) {
        // An open run becomes one selection range across every column; with no run open nothing is
        // added.
        if (runStart >= 0) {
            selection.select(model->index(runStart, 0), model->index(end, PhonebookListModel::kColumnCount - 1));
            runStart = -1;
        }
    };
    // Each text selects at most one row: how many of each are left, so a thousand texts cost no search.
    std::unordered_map<std::string, int> left;
    // Duplicates are counted, so two equal texts can select two rows that show that text.
    for (std::string& text : texts) {
        ++left[std::move(text)];
    }
    std::size_t remaining = texts.size();
    // The scan stops once every text has found its row.
    for (int row = 0; row < model->rowCount() && remaining > 0; ++row) {
        auto match = left.find(model->Row(row)[0]);
        if (match != left.end() && match->second > 0) {
            --match->second;
            --remaining;
            if (runStart < 0) {
                runStart = row;
            }
            last = row;
        } else {
            // A row that does not match ends any open run at the row before it.
            closeRun(row - 1);
        }
    }
    // The last run still open ends at the last matched row.
    closeRun(last);
    if (model->rowCount() == 0) {
        return;
    }
    // With no match at all, the first row is selected and made current.
    if (last < 0) {
        last = 0;
        selection.select(model->index(0, 0), model->index(0, PhonebookListModel::kColumnCount - 1));
    }
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    QModelIndex current = model->index(last, 0);
    // NoUpdate moves the current row to the last match without changing the selection just made.
    list->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    list->scrollTo(current, QAbstractItemView::EnsureVisible);
    list->setFocus();
    emit commandStateChanged();
}
