#include "ui/ViewFindCommands.h"

#include "data/CDbPhoneCtrl.h"
#include "data/KanaRows.h"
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
    if (match.found && match.tab >= 0) {
        match.found = SelectTabOf(match, pattern, direction);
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

ViewFindCommands::Match ViewFindCommands::Locate(const FindPattern& pattern, Direction direction,
                                                 bool includeCurrent) const {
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

unsigned ViewFindCommands::TabsWithMatches(const FindPattern& pattern) const {
    // One pass over every entry in the store's own order (no sort): only which tabs hold a match counts here;
    // the row is then taken from the tab's list in the order it shows.
    unsigned tabs = 0;
    constexpr int kNoOrder = -1;
    view_.GetDocument()->Store().ForEachEntry(ListIndex::All, kNoOrder, true, [&](const PhoneEntry& entry) {
        if (pattern.Matches(entry)) {
            tabs |= 1u << KanaRowOfReading(entry.reading);
        }
    });
    return tabs;
}

bool ViewFindCommands::SelectTabOf(Match& match, const FindPattern& pattern, Direction direction) {
    if (match.tab < 0) {
        return match.row >= 0;
    }
    view_.SelectTab(match.tab);
    PhonebookList* list = view_.KanaList();
    view_.Refill(list, match.tab);
    const int count = list->Model()->rowCount();
    match.row = direction == Direction::Forward ? MatchIn(*list->Model(), pattern, 0, count - 1, true)
                                                : MatchIn(*list->Model(), pattern, count - 1, 0, false);
    match.tab = -1;
    emit view_.commandStateChanged();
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
