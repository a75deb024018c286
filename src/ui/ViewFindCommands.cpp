#include "ui/ViewFindCommands.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/CommandErrors.h"
#include "document/CUtilityDoc.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CUtilityView.h"
#include "ui/FindBar.h"
#include "ui/FindPattern.h"
#include "ui/PhonebookList.h"
#include "ui/PhonebookListModel.h"

#include <QObject>
#include <QTimer>

#include <exception>

namespace {

// The first row from `from` towards `to` (inclusive, either direction) that matches; -1 when none does.
int FirstMatchingRow(const PhonebookListModel& model, const FindPattern& pattern, int from, int to) {
    const int step = from <= to ? 1 : -1;
    for (int row = from;; row += step) {
        if (pattern.Matches(model.Row(row))) {
            return row;
        }
        if (row == to) {
            return -1;
        }
    }
}

// FirstMatchingRow over a range that may be empty (from past to in the direction of the search).
int MatchIn(const PhonebookListModel& model, const FindPattern& pattern, int from, int to, bool forward) {
    const int count = model.rowCount();
    if (forward) {
        from = std::max(from, 0);
        to = std::min(to, count - 1);
        return from <= to ? FirstMatchingRow(model, pattern, from, to) : -1;
    }
    from = std::min(from, count - 1);
    to = std::max(to, 0);
    return from >= to ? FirstMatchingRow(model, pattern, from, to) : -1;
}

} // namespace

ViewFindCommands::ViewFindCommands(CUtilityView& view, FindBar& bar) : view_(view), bar_(bar) {
    bar_.hide();
    auto run = [this](Direction direction, bool includeCurrent) {
        CommandErrors::Run([&] { Find(direction, includeCurrent); }, &view_);
    };
    QObject::connect(&bar_, &FindBar::textEdited, &view_, [run] { run(Direction::Forward, true); });
    QObject::connect(&bar_, &FindBar::findNext, &view_, [run] { run(Direction::Forward, false); });
    QObject::connect(&bar_, &FindBar::findPrevious, &view_, [run] { run(Direction::Backward, false); });
    QObject::connect(&bar_, &FindBar::closeRequested, &view_, [this] { Close(); });

    // Every change to the store shows in a list (or comes with an update of all views), so a change of
    // rows in either list means the index may be behind the store.
    for (PhonebookList* list : {view_.NumberList(), view_.KanaList()}) {
        PhonebookListModel* model = list->Model();
        QObject::connect(model, &QAbstractItemModel::modelReset, &view_, [this] { DropIndex(); });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, &view_, [this] { DropIndex(); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, &view_, [this] { DropIndex(); });
        QObject::connect(model, &QAbstractItemModel::dataChanged, &view_, [this] { DropIndex(); });
    }
    QObject::connect(view_.GetDocument(), &CUtilityDoc::updateViews, &view_, [this] { DropIndex(); });
}

ViewFindCommands::~ViewFindCommands() = default;

bool ViewFindCommands::OnCommand(int commandId) {
    switch (commandId) {
    case Cmd::EditFind:
        Open();
        return true;
    case Cmd::EditRepeat:
        Find(Direction::Forward, false);
        return true;
    case Cmd::EditFindPrevious:
        Find(Direction::Backward, false);
        return true;
    default:
        return false;
    }
}

bool ViewFindCommands::CommandState(int commandId, bool& enabled) const {
    switch (commandId) {
    case Cmd::EditFind:
        enabled = true;
        return true;
    case Cmd::EditRepeat:
    case Cmd::EditFindPrevious:
        // F3 and Shift+F3 belong to the open bar.
        enabled = bar_.IsOpen();
        return true;
    default:
        return false;
    }
}

void ViewFindCommands::Open() {
    bar_.Open();
    ScheduleIndex();
    emit view_.commandStateChanged();
}

void ViewFindCommands::Close() {
    bar_.hide();
    bar_.SetNotFound(false);
    Notice(0);
    view_.VisibleList()->setFocus();
    emit view_.commandStateChanged();
}

void ViewFindCommands::Find(Direction direction, bool includeCurrent) {
    if (!bar_.IsOpen()) {
        return;
    }
    if (bar_.Text().isEmpty()) {
        bar_.SetNotFound(false);
        Notice(0);
        return;
    }
    const FindPattern pattern(bar_.Text());
    Match match = Locate(pattern, direction, includeCurrent);
    if (match.found && match.tab >= 0 && !SelectTabOf(match, pattern, direction)) {
        // The index was behind the store after all: look again from the tab now shown, on a fresh index.
        match = Locate(pattern, direction, includeCurrent);
        match.found = match.found && SelectTabOf(match, pattern, direction);
    }
    bar_.SetNotFound(!match.found);
    if (!match.found) {
        Notice(Ids::FindNotFound);
        return;
    }
    SelectRow(match.row);
    const bool forward = direction == Direction::Forward;
    Notice(match.wrapped ? (forward ? Ids::FindWrappedToTop : Ids::FindWrappedToBottom) : 0);
}

ViewFindCommands::Match ViewFindCommands::Locate(const FindPattern& pattern, Direction direction, bool includeCurrent) {
    Match match;
    if (pattern.IsEmpty()) {
        return match;
    }
    const bool forward = direction == Direction::Forward;
    const PhonebookListModel& model = *view_.VisibleList()->Model();
    const int count = model.rowCount();
    const QModelIndex currentIndex = view_.VisibleList()->currentIndex();
    const int current = currentIndex.isValid() ? currentIndex.row() : -1;
    // Without a current row the search covers the list once from its first row (its last, going back).
    int from = forward ? 0 : count - 1;
    if (current >= 0) {
        from = includeCurrent ? current : current + (forward ? 1 : -1);
    }

    // The visible list from the starting row to its end (its first row, going back).
    match.row = MatchIn(model, pattern, from, forward ? count - 1 : 0, forward);
    if (match.row >= 0) {
        match.found = true;
        return match;
    }
    // In kana order, the following tabs in order, round from 他 to あ (the preceding ones, going back).
    if (view_.Mode() == CUtilityView::DisplayMode::KanaOrder) {
        const int tab = view_.CurrentListIndex();
        const unsigned tabs = TabsWithMatches(pattern);
        for (int step = 1; step < ListIndex::RowCount; ++step) {
            const int other =
                forward ? (tab + step) % ListIndex::RowCount : (tab - step + ListIndex::RowCount) % ListIndex::RowCount;
            if (tabs & (1u << other)) {
                match.found = true;
                match.tab = other;
                match.row = -1;
                match.wrapped = forward ? other < tab : other > tab;
                return match;
            }
        }
    }
    // The rest of the visible list, from the other end up to where the search started.
    match.row =
        forward ? MatchIn(model, pattern, 0, from - 1, true) : MatchIn(model, pattern, count - 1, from + 1, false);
    match.found = match.row >= 0;
    match.wrapped = match.found;
    return match;
}

unsigned ViewFindCommands::TabsWithMatches(const FindPattern& pattern) {
    unsigned tabs = 0;
    for (const IndexedRow& row : Index()) {
        if (pattern.Matches(row.texts)) {
            tabs |= 1u << row.kanaRow;
        }
    }
    return tabs;
}

const std::vector<ViewFindCommands::IndexedRow>& ViewFindCommands::Index() {
    CDbPhoneCtrl& store = view_.GetDocument()->Store();
    // Entries added or deleted without a list showing it still make the index old.
    if (indexValid_ && indexedNumbers_ == store.UsedNumbers()) {
        return index_;
    }
    index_.clear();
    indexValid_ = false;
    // The store's own order (no sort): only which tabs hold a match is read here; the row is then taken from
    // the tab's list in the order it shows.
    constexpr int kNoOrder = -1;
    const int rc = store.ForEachEntry(ListIndex::All, kNoOrder, true, [&](const PhoneEntry& entry) {
        IndexedRow row{KanaRowOfReading(entry.reading), {}};
        FieldList fields = FieldsFromEntry(entry);
        for (std::size_t i = 0; i < row.texts.size(); ++i) {
            row.texts[i] = std::move(fields[i]);
        }
        index_.push_back(std::move(row));
    });
    indexValid_ = rc == StoreResult::Ok;
    indexedNumbers_ = store.UsedNumbers();
    return index_;
}

void ViewFindCommands::DropIndex() {
    if (!switchingTab_) {
        indexValid_ = false;
        ScheduleIndex();
    }
}

void ViewFindCommands::ScheduleIndex() {
    if (indexScheduled_ || indexValid_ || !bar_.IsOpen() || view_.Mode() != CUtilityView::DisplayMode::KanaOrder) {
        return;
    }
    indexScheduled_ = true;
    QTimer::singleShot(0, &view_, [this] {
        indexScheduled_ = false;
        if (!bar_.IsOpen() || view_.Mode() != CUtilityView::DisplayMode::KanaOrder) {
            return;
        }
        try {
            Index();
        } catch (const std::exception&) {
            // The index stays unread; the next search reads the store itself and reports the failure.
        }
    });
}

bool ViewFindCommands::SelectTabOf(Match& match, const FindPattern& pattern, Direction direction) {
    view_.SelectTab(match.tab);
    PhonebookList* list = view_.KanaList();
    switchingTab_ = true;
    view_.Refill(list, match.tab);
    switchingTab_ = false;
    const int count = list->Model()->rowCount();
    match.row = direction == Direction::Forward ? MatchIn(*list->Model(), pattern, 0, count - 1, true)
                                                : MatchIn(*list->Model(), pattern, count - 1, 0, false);
    match.tab = -1;
    emit view_.commandStateChanged();
    if (match.row < 0) {
        indexValid_ = false;
    }
    return match.row >= 0;
}

void ViewFindCommands::SelectRow(int row) {
    // As the view selects a row, but the focus stays where the user types.
    PhonebookList* list = view_.VisibleList();
    const QModelIndex index = list->Model()->index(row, 0);
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ViewFindCommands::Notice(int stringId) {
    emit view_.statusNotice(stringId ? StringTable::Text(stringId) : QString());
}
