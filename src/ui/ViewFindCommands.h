#pragma once

#include "data/entry/PhoneEntry.h"
#include "data/store/ListTarget.h"

#include <bitset>
#include <vector>

class CUtilityView;
class FindBar;
class FindPattern;

// The find commands of a phonebook view: Ctrl+F opens the find bar under the list, typing selects the first
// matching row from the current one on, F3 and Shift+F3 (and the bar's buttons and Enter) the next and the
// previous match, wrapping around with a notice. In kana-order display the search goes on through the
// following tabs and selects the tab of the match. Finding reads the lists and the store and changes
// nothing in the phonebook. Which tabs hold a match is looked up in a copy of the store's rows with their kana
// rows: reading the store takes longer than a keystroke may, so the copy is read again only after the rows of
// a list or the store's memory numbers changed, and while the bar is open in kana order that happens as soon
// as the program is idle, before the next keystroke. User-interface thread only.
class ViewFindCommands {
public:
    enum class Direction { Forward, Backward };
    // Where a search step ends.
    struct Match {
        bool found = false;
        int tab = -1;         // kana order: the match is on this other tab, which must be selected first
        int row = -1;         // the row of the visible list (after the tab is selected)
        bool wrapped = false; // the search passed the end of the list (the start, going back)
    };

    ViewFindCommands(CUtilityView& view, FindBar& bar);
    ~ViewFindCommands();

    // Runs Find (open the bar), Find next or Find previous; false for any other command.
    bool OnCommand(int commandId);
    // True for the three find commands; enabled then says whether the command can run.
    bool CommandState(int commandId, bool& enabled) const;

    void Open();
    // Hides the bar and gives the visible list the keyboard focus.
    void Close();
    // One search step for the bar's text: from the current row (that row included when includeCurrent is
    // set) in the direction; selects the match, or marks the field when there is none, and reports on the
    // status bar.
    void Find(Direction direction, bool includeCurrent);

    // The steps of Find, apart so that they can be measured and tested on their own.
    // Where the next match is, selecting nothing. Looks at the other tabs only when the match is not in the
    // visible list from the starting row on.
    Match Locate(const FindPattern& pattern, Direction direction, bool includeCurrent);
    // Selects the tab of a match on another tab (a refresh of the kana list from the store) and sets
    // match.row to the tab's first matching row (the last, going back). False when the refreshed list holds no match
    // after all; the copy of the store is then read again.
    bool SelectTabOf(Match& match, const FindPattern& pattern, Direction direction);

private:
    struct IndexedRow {
        int kanaRow;
        ListTarget::RowTexts texts;
    };

    // Which kana rows hold a matching entry, bit by bit.
    unsigned TabsWithMatches(const FindPattern& pattern);
    // The store's rows, read again when they may have changed since the last reading.
    const std::vector<IndexedRow>& Index();
    void DropIndex();
    // Reads the index when the program is next idle, if the bar is open in kana order by then.
    void ScheduleIndex();
    void SelectRow(int row);
    void Notice(int stringId);

    CUtilityView& view_;
    FindBar& bar_;
    std::vector<IndexedRow> index_;
    std::bitset<kMaxEntries> indexedNumbers_; // the store's memory numbers when the index was read
    bool indexValid_ = false;
    bool switchingTab_ = false; // a refill of our own reads the store again and changes nothing in it
    bool indexScheduled_ = false;
};
