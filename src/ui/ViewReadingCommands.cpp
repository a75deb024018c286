/*
 * Filling readings gathers the entries with an empty reading from the store's other-row list,
 * where such entries are filed, guesses a reading for each name through the shared ReadingGuess,
 * and shows them in CReadingFillDialog. The checked entries replace their stored versions inside
 * one StoreChange, so they are undone in one step. AnyEntryWithoutReading keeps its answer until
 * one of the two document signals connected in the constructor clears it.
 */
#include "ui/ViewReadingCommands.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/ReadingGuess.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "desktop/CommandErrors.h"
#include "desktop/MessageService.h"
#include "desktop/ShiftJisText.h"
#include "document/CUtilityDoc.h"
#include "document/StoreChange.h"
#include "res/ResourceIds.h"
#include "res/StringTable.h"
#include "ui/CReadingFillDialog.h"
#include "ui/CUtilityView.h"

#include <exception>
#include <set>

namespace {

// Why a name has no guess, as the dialog lists it.
QString Reason(const ReadingGuess::Result& result) {
    // A guessed name has no reason and gets an empty text; an unreadable one names its unreadable
    // part, converted from Shift JIS.
    switch (result.outcome) {
    case ReadingGuess::Outcome::Unreadable:
        return StringTable::Text(Ids::ReadingGuessUnreadable).arg(ShiftJisText::ToQString(result.unreadable));
    case ReadingGuess::Outcome::NoDictionary:
        return StringTable::Text(Ids::ReadingGuessNoDictionary);
    case ReadingGuess::Outcome::NoName:
        return StringTable::Text(Ids::ReadingGuessNoName);
    case ReadingGuess::Outcome::Guessed:
        break;
    }
    return {};
}

} // namespace

ViewReadingCommands::ViewReadingCommands(CUtilityView& view) : view_(view) {
    // Every change of the entries, an undo, a redo and opening a file are recorded in the history.
    QObject::connect(view_.GetDocument(), &CUtilityDoc::historyChanged, &view_, [this] { anyWithoutReading_.reset(); });
    // Both signals only clear the cache; the store is read again at the next query. The view is
    // the context, so the connections end with it.
    QObject::connect(view_.GetDocument(), &CUtilityDoc::updateViews, &view_, [this] { anyWithoutReading_.reset(); });
}

ViewReadingCommands::~ViewReadingCommands() = default;

bool ViewReadingCommands::OnCommand(int commandId) {
    if (commandId != Cmd::DataFillReadings) {
        return false;
    }
    FillReadings(false);
    return true;
}

bool ViewReadingCommands::AnyEntryWithoutReading() const {
    // Computed on first use after a change; the member is mutable so the const query can fill it.
    if (!anyWithoutReading_) {
        bool any = false;
        try {
            // An empty reading files the entry under 他: only that row needs reading.
            view_.GetDocument()->Store().ForEachEntry(
                ListIndex::OtherRow, SortColumn::MemoryNumber, true,
                [&any](const PhoneEntry& entry) { any |= entry.reading.empty(); });
        } catch (const std::exception&) {
            any = false; // a store that cannot be read offers nothing to fill; the command that uses it reports
        }
        // A failed reading is cached as false too, until the next change of the phonebook.
        anyWithoutReading_ = any;
    }
    return *anyWithoutReading_;
}

bool ViewReadingCommands::FillReadings(bool wholePhonebook) {
    CUtilityDoc& document = *view_.GetDocument();
    CDbPhoneCtrl& store = document.Store();
    // Without a database the failure is reported as NoDatabase and nothing is read.
    if (!CommandErrors::StoreUsable(store.HasDatabase() ? StoreResult::Ok : StoreResult::NoDatabase, &view_)) {
        return false;
    }
    std::set<std::string> selected;
    // The whole-phonebook call ignores the selection; with nothing selected the set stays empty
    // and every entry qualifies.
    if (!wholePhonebook) {
        for (const std::string& text : view_.SelectedNumberTexts()) {
            // Parsing and formatting again gives one key for the same number however its row text
            // writes it, matching the keys built from entry.memoryNumber below.
            selected.insert(MemoryNumberText(DecimalValue(text)));
        }
    }
    ReadingGuess& guess = ReadingGuess::Shared();
    std::vector<ReadingFillRow> rows;
    bool noDictionary = false;
    store.ForEachEntry(ListIndex::OtherRow, SortColumn::MemoryNumber, true, [&](const PhoneEntry& entry) {
        // Entries that already have a reading are skipped, and so are unselected ones when there
        // is a selection.
        if (!entry.reading.empty() ||
            (!selected.empty() && selected.count(MemoryNumberText(entry.memoryNumber)) == 0)) {
            return;
        }
        const ReadingGuess::Result result = guess.Guess(entry.name);
        // One missing dictionary is enough; the warning below is shown once for the whole list.
        noDictionary |= result.outcome == ReadingGuess::Outcome::NoDictionary;
        rows.push_back({entry, result.reading, Reason(result)});
    });
    // The message says whether the selection or the whole phonebook had nothing to fill.
    if (rows.empty()) {
        MessageService::Ok(Ids::FillReadingsCaption,
                           selected.empty() ? Ids::FillReadingsNoneText : Ids::FillReadingsNoneSelectedText,
                           MessageService::Icon::Warning, &view_);
        return false;
    }
    if (noDictionary) {
        MessageService::Message message;
        message.captionId = Ids::FillReadingsCaption;
        message.textId = Ids::DictionaryMissingText;
        message.icon = MessageService::Icon::Warning;
        message.detail = QString::fromStdString(guess.DictionaryError());
        MessageService::Show(message, &view_);
    }
    CReadingFillDialog dialog(&view_);
    // The second argument tells the dialog whether the rows come from a selection.
    dialog.SetRows(std::move(rows), !selected.empty());
    if (dialog.DoModal() != QDialog::Accepted) {
        return false;
    }
    const std::vector<PhoneEntry> entries = dialog.CheckedEntries();
    // OK with nothing checked counts as accepted but stores nothing.
    if (entries.empty()) {
        return true;
    }
    // numbers say which stored entries go; texts select the rewritten rows afterwards.
    std::vector<int> numbers;
    std::vector<std::string> texts;
    for (const PhoneEntry& entry : entries) {
        numbers.push_back(entry.memoryNumber);
        texts.push_back(MemoryNumberText(entry.memoryNumber));
    }
    // The readings go in as one change, one store transaction: one step to undo.
    StoreChange change(document, Cmd::DataFillReadings);
    // A failed store call returns before Commit, leaving the change uncommitted.
    if (!CommandErrors::StoreUsable(store.DeleteAndAddEntries(numbers, entries), &view_)) {
        return false;
    }
    // The view is refreshed and the filled rows selected again before the change is committed.
    view_.OnUpdate();
    view_.SelectRowsWithNumberTexts(std::move(texts));
    change.Commit();
    return true;
}
