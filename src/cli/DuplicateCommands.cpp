/*
 * Runs the duplicates and dedupe subcommands over a phonebook file loaded into a scratch store.
 * Both first collect every entry in memory-number order into a Duplicates value and group them
 * with FindDuplicateGroups, whose member indices point into that entry list. RunDuplicates only
 * prints the groups. RunDedupe merges each same-person group with MergeEntries, replaces all of
 * those entries in the store in one DeleteAndAddEntries call, saves the result to the second path
 * and reports what was merged and which numbers were dropped.
 */
#include "cli/DuplicateCommands.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/ScratchStore.h"

#include "data/compare/DuplicateGroups.h"
#include "data/compare/EntryMerge.h"
#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "platform/ShiftJisCodec.h"

#include <ostream>

namespace {

using Codec = platform::ShiftJisCodec;

// SharedNumberOnly breaks out of the switch to share the return after it, which also answers any
// value outside the enumerators.
const char* KindText(DuplicateKind kind) {
    switch (kind) {
    case DuplicateKind::SameName:
        return "same name";
    case DuplicateKind::SameReadingAndNumber:
        return "same reading and number";
    case DuplicateKind::SharedNumberOnly:
        break;
    }
    return "shared number only";
}

// Names an entry in messages by its memory number text and its name in quotes, the name converted
// from Shift-JIS to UTF-8.
std::string Named(const PhoneEntry& entry) {
    return MemoryNumberText(entry.memoryNumber) + " \"" + Codec::ToUtf8(entry.name) + "\"";
}

// The entries of a phonebook file in memory-number order, and their groups.
struct Duplicates {
    std::vector<PhoneEntry> entries;
    std::vector<DuplicateGroup> groups;

    // Copies the group's members out of entries by index, in the order the group lists them; the
    // indices hold only for the entries of this same value.
    std::vector<PhoneEntry> Members(const DuplicateGroup& group) const {
        std::vector<PhoneEntry> members;
        for (std::size_t i : group.members) {
            members.push_back(entries[i]);
        }
        return members;
    }
};

// The group indices depend on this order: FindDuplicateGroups is given the entries exactly as
// ForEachEntry produced them.
Duplicates DuplicatesOf(CDbPhoneCtrl& store) {
    Duplicates found;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                       [&found](const PhoneEntry& entry) { found.entries.push_back(entry); });
    found.groups = FindDuplicateGroups(found.entries);
    return found;
}

} // namespace

int RunDuplicates(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    ScratchStore scratch;
    if (!LoadPhonebookFile(arguments[0], scratch.store(), err)) {
        return kCliFailed;
    }
    const Duplicates found = DuplicatesOf(scratch.store());
    // One block a group, a blank line between: its kind, then a line for each entry, TAB-separated: memory
    // number, name, reading and the numbers it has.
    for (const DuplicateGroup& group : found.groups) {
        // The blank line goes before every group but the first, found by comparing the group's
        // address with the first element's.
        out << (&group == &found.groups.front() ? "" : "\n") << KindText(group.kind) << '\n';
        for (const PhoneEntry& entry : found.Members(group)) {
            out << MemoryNumberText(entry.memoryNumber) << '\t' << Codec::ToUtf8(entry.name) << '\t'
                << Codec::ToUtf8(entry.reading);
            // Empty numbers are left out, so a line has from three to six TAB-separated fields.
            for (const std::string* number : {&entry.phone1, &entry.phone2, &entry.phone3}) {
                if (!number->empty()) {
                    out << '\t' << *number;
                }
            }
            out << '\n';
        }
    }
    return found.groups.empty() ? kCliOk : kCliDifferent; // exits as diff: 1 with groups, 2 on trouble
}

int RunDedupe(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    ScratchStore scratch;
    CDbPhoneCtrl& store = scratch.store();
    if (!LoadPhonebookFile(arguments[0], store, err)) {
        return kCliFailed;
    }
    const Duplicates found = DuplicatesOf(store);
    std::vector<int> numbers; // every entry of the merged groups: the kept ones come back merged
    std::vector<PhoneEntry> merged;
    // Groups that only share a number are counted for the summary, not merged; IsSamePerson
    // decides which kinds are merged.
    std::size_t sharedOnly = 0;
    for (const DuplicateGroup& group : found.groups) {
        if (!IsSamePerson(group.kind)) {
            ++sharedOnly;
            continue;
        }
        const std::vector<PhoneEntry> members = found.Members(group);
        // DefaultKept gives the index within members of the entry that survives; the others are
        // named on err as merged into it.
        const std::size_t kept = DefaultKept(members);
        MergedEntry result = MergeEntries(members, kept);
        err << "phonebook-cli: " << KindText(group.kind) << ":";
        for (std::size_t i = 0; i < members.size(); ++i) {
            numbers.push_back(members[i].memoryNumber);
            // Every member's memory number goes to numbers, the kept one too, because its entry is
            // deleted and comes back as the merged result.
            if (i != kept) {
                err << " " << Named(members[i]);
            }
        }
        err << " merged into " << Named(result.entry) << "\n";
        // Each number MergeEntries could not place in the merged entry is reported under the kept
        // entry's memory number.
        for (const std::string& number : result.lostNumbers) {
            err << "phonebook-cli: " << MemoryNumberText(result.entry.memoryNumber) << ": number " << number
                << " dropped: the entry holds three numbers already\n";
        }
        merged.push_back(std::move(result.entry));
    }
    // All deletions and additions go through one call; when nothing was merged the store is left
    // as loaded and still saved to the second path.
    if (!merged.empty() && store.DeleteAndAddEntries(numbers, merged) != 0) {
        err << "phonebook-cli: the phonebook store could not be changed\n";
        return kCliFailed;
    }
    if (!SavePhonebookFile(arguments[1], store, err)) {
        return kCliFailed;
    }
    // Each merged group removes all its members but one: a group of three and a group of two give
    // 5 numbers and 2 merged entries, so 3 entries removed.
    const std::size_t removed = numbers.size() - merged.size();
    out << merged.size() << " merged, " << removed << (removed == 1 ? " entry" : " entries") << " removed, "
        << sharedOnly << " sharing only a number left alone; " << store.UsedNumbers().count() << " entries\n";
    return kCliOk;
}
