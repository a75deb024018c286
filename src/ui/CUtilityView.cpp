#include "ui/CUtilityView.h"

#include "data/CDbPhoneCtrl.h"
#include "data/FieldRules.h"
#include "data/StoreResult.h"
#include "document/CUtilityDoc.h"
#include "res/CommandTable.h"
#include "res/ResourceIds.h"
#include "desktop/ClipboardService.h"
#include "desktop/CommandErrors.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"
#include "ui/SortHeader.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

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
                                Cmd::DataDeleteAll,
                                0,
                                Cmd::Download,
                                Cmd::Upload};

// The row comparison of the sort: numbers by value, readings by the reading collation with ties broken
// by memory number; any other column compares equal.
int CompareRows(const ListTarget::RowTexts& a, const ListTarget::RowTexts& b, int column) {
    auto value = [](const std::string& text) { return static_cast<long long>(DecimalValue(text)); };
    switch (column) {
    case SortColumn::MemoryNumber:
    case SortColumn::Group: {
        long long d = value(a[static_cast<std::size_t>(column)]) - value(b[static_cast<std::size_t>(column)]);
        return d < 0 ? -1 : (d > 0 ? 1 : 0);
    }
    case SortColumn::Reading: {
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

CUtilityView::CUtilityView(CUtilityDoc* document, QWidget* parent)
    : QWidget(parent), document_(document), pages_(new QStackedWidget(this)), kanaPage_(new QWidget),
      tabBar_(new QTabBar), kanaList_(new PhonebookList), numberList_(new PhonebookList),
      contextMenu_(new QMenu(this)) {
    setObjectName(QStringLiteral("phonebookView"));
    tabBar_->setObjectName(QStringLiteral("tabControl"));
    kanaList_->setObjectName(QStringLiteral("kanaList"));
    numberList_->setObjectName(QStringLiteral("numberList"));
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));

    tabBar_->setShape(QTabBar::RoundedSouth);
    tabBar_->setExpanding(false);
    tabBar_->setDrawBase(true);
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
    pages_->setCurrentWidget(numberList_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    for (int id : kContextMenu) {
        if (id == 0) {
            contextMenu_->addSeparator();
            continue;
        }
        QAction* action = contextMenu_->addAction(CommandTable::MenuText(id));
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { Issue(id); });
    }

    ConnectList(kanaList_);
    ConnectList(numberList_);
    connect(tabBar_, &QTabBar::currentChanged, this, [this] { OnUpdate(); });
    connect(tabBar_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(tabBar_, pos); });
    setFocusProxy(numberList_);
}

CUtilityView::~CUtilityView() = default;

void CUtilityView::ConnectList(PhonebookList* list) {
    connect(list, &PhonebookList::columnClicked, this, [this, list](int column) { OnColumnClick(list, column); });
    connect(list, &PhonebookList::deleteKeyPressed, this, [this, list] { OnDeleteKey(list); });
    connect(list, &PhonebookList::enterKeyPressed, this, [this, list] { OnEnterKey(list); });
    connect(list, &PhonebookList::rowDoubleClicked, this, [this, list] { OnDoubleClick(list); });
    connect(list, &PhonebookList::selectionChangedByUser, this, &CUtilityView::commandStateChanged);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { ShowContextMenu(list->viewport(), pos); });
}

int CUtilityView::CurrentListIndex() const {
    return mode_ == DisplayMode::KanaOrder ? tabBar_->currentIndex() : ListIndex::All;
}

PhonebookList* CUtilityView::VisibleList() const {
    return mode_ == DisplayMode::KanaOrder ? kanaList_ : numberList_;
}

void CUtilityView::OnUpdate() {
    int index = CurrentListIndex();
    PhonebookList* list = VisibleList();
    const SortState& state = sortStates_[static_cast<std::size_t>(index)];
    int filled = StoreResult::NoDatabase;
    CommandErrors::Run(
        [&] { filled = document_->Store().FillList(list->Model(), index, state.column, state.ascending); }, this);
    if (filled != StoreResult::Ok) {
        // A store without a usable database holds no rows, so the list shows none rather than the rows of
        // an earlier fill.
        list->Model()->BeginFill();
        list->Model()->EndFill();
    }
    Sort(list, index);
    list->setFocus();
    emit commandStateChanged();
}

void CUtilityView::OnActivateView() {
    VisibleList()->setFocus();
}

void CUtilityView::Sort(PhonebookList* list, int listIndex) {
    sortingIndex_ = listIndex;
    const SortState state = sortStates_[static_cast<std::size_t>(sortingIndex_)];
    list->Model()->SortRows([&state](const ListTarget::RowTexts& a, const ListTarget::RowTexts& b) {
        int r = CompareRows(a, b, state.column);
        return state.ascending ? r : -r;
    });
    list->Header()->SetSortMark(state.column, state.ascending);
}

void CUtilityView::OnColumnClick(PhonebookList* list, int column) {
    if (column != SortColumn::MemoryNumber && column != SortColumn::Reading && column != SortColumn::Group) {
        return;
    }
    int index = list == kanaList_ ? tabBar_->currentIndex() : ListIndex::All;
    SortState& state = sortStates_[static_cast<std::size_t>(index)];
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
    if (row >= count) {
        row = count - 1;
    }
    if (row < 0) {
        row = 0;
    }
    QModelIndex index = list->Model()->index(row, 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index, QAbstractItemView::EnsureVisible);
    list->setFocus();
}

int CUtilityView::SelectTabOfReading(std::string_view reading) {
    SelectTab(KanaRowOfReading(reading));
    return tabBar_->currentIndex();
}

void CUtilityView::SelectTab(int kanaRow) {
    QSignalBlocker block(tabBar_);
    tabBar_->setCurrentIndex(kanaRow);
}

void CUtilityView::ResetSortStates(int column) {
    for (SortState& state : sortStates_) {
        state.column = column;
        state.ascending = true;
    }
}

void CUtilityView::SwitchToKanaOrder() {
    SwitchMode(DisplayMode::KanaOrder, kanaPage_, kanaList_, SortColumn::Reading);
}

void CUtilityView::SwitchToNumberOrder() {
    SwitchMode(DisplayMode::NumberOrder, numberList_, numberList_, SortColumn::MemoryNumber);
}

void CUtilityView::SwitchMode(DisplayMode mode, QWidget* page, PhonebookList* list, int sortColumn) {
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
    if (list->SelectedCount() >= 1) {
        Issue(Cmd::DataDelete);
    }
}

void CUtilityView::OnEnterKey(PhonebookList* list) {
    if (list->SelectedCount() == 1) {
        Issue(Cmd::DataEdit);
    }
}

void CUtilityView::OnDoubleClick(PhonebookList* list) {
    int selected = list->SelectedCount();
    if (selected == 0) {
        Issue(Cmd::DataAdd);
    } else if (selected == 1) {
        Issue(Cmd::DataEdit);
    }
}

void CUtilityView::Issue(int commandId) {
    emit commandIssued(commandId);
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
    // The editing, clipboard and transfer commands of the view; their work is added with those features.
    case Cmd::DataAdd:
    case Cmd::DataEdit:
    case Cmd::DataDelete:
    case Cmd::DataDeleteAll:
    case Cmd::EditCut:
    case Cmd::EditCopy:
    case Cmd::EditPaste:
    case Cmd::Download:
    case Cmd::Upload:
        return true;
    default:
        return false;
    }
}

bool CUtilityView::ClipboardHasText() const {
    const QMimeData* mime = ClipboardService::Instance().MimeData();
    return mime && mime->hasText();
}

bool CUtilityView::CommandState(int commandId, bool& enabled, bool& checked) const {
    // Selected rows are always counted in the list of the current display mode.
    int selected = VisibleList()->SelectedCount();
    enabled = true;
    checked = false;
    switch (commandId) {
    case Cmd::DataDelete:
    case Cmd::EditCut:
    case Cmd::EditCopy:
        enabled = selected >= 1;
        return true;
    case Cmd::DataEdit:
        enabled = selected == 1;
        return true;
    case Cmd::DataDeleteAll:
        // The hidden list keeps the rows of its last fill, so it counts too.
        enabled = numberList_->Model()->rowCount() > 0 || kanaList_->Model()->rowCount() > 0;
        return true;
    case Cmd::EditPaste:
        enabled = ClipboardHasText();
        return true;
    case Cmd::KanaOrder:
        checked = mode_ == DisplayMode::KanaOrder;
        return true;
    case Cmd::NumberOrder:
        checked = mode_ == DisplayMode::NumberOrder;
        return true;
    case Cmd::DataAdd:
    case Cmd::Download:
    case Cmd::Upload:
        return true;
    default:
        return false;
    }
}

QMenu* CUtilityView::PrepareContextMenu() {
    for (QAction* action : contextMenu_->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        bool enabled = true;
        bool checked = false;
        CommandState(action->data().toInt(), enabled, checked);
        action->setEnabled(enabled);
        action->setCheckable(checked);
        action->setChecked(checked);
    }
    return contextMenu_;
}

void CUtilityView::ShowContextMenu(QWidget* source, const QPoint& pos) {
    PrepareContextMenu()->exec(source->mapToGlobal(pos));
}
