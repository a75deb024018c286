/*
 * Compares two phonebooks entry by entry through PhonebookDiff and prints the differences.
 * RunDiffCommand reads both files into entry lists and hands them to PhonebookDiff. It then walks
 * the removed, changed and added index lists, looking each index up in OldEntries or NewEntries,
 * and converts text from Shift-JIS to UTF-8 only for output. DiffSummary gives the one-line totals
 * used both here and by TellUploadChanges, which runs the same comparison on two device images.
 */
#include "cli/DiffCommand.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "data/compare/PhonebookDiff.h"
#include "data/entry/KanaRows.h"
#include "platform/ShiftJisCodec.h"

#include <memory>

#include <ostream>

namespace {

using Field = PhonebookDiff::Field;

// Gives the word for a field in a change line; the return after the switch is reached only for a
// value outside the listed enumerators.
const char* FieldWord(Field field) {
    switch (field) {
    case Field::Name:
        return "name";
    case Field::Reading:
        return "reading";
    case Field::Phone1:
        return "phone1";
    case Field::Phone2:
        return "phone2";
    case Field::Phone3:
        return "phone3";
    case Field::Group:
        return "group";
    }
    return "";
}

// An empty field shows as (none), so an added or cleared number still reads as a change, as in
// "phone2 (none) -> ...".
std::string Shown(const std::string& text) {
    return text.empty() ? "(none)" : platform::ShiftJisCodec::ToUtf8(text);
}

std::string NameOf(const PhoneEntry& entry) {
    return entry.name.empty() ? "(no name)" : platform::ShiftJisCodec::ToUtf8(entry.name);
}

} // namespace

int RunDiffCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Options are not taken: any argument that is empty or starts with '-' makes the call a usage
    // error before either file is read.
    for (const std::string& arg : args) {
        if (arg.empty() || arg[0] == '-') {
            return kCliUsage;
        }
    }
    std::vector<PhoneEntry> before;
    std::vector<PhoneEntry> after;
    // The second file is read only when the first one was read; either failure ends with
    // kCliFailed.
    if (!ReadPhonebookEntries(args[0], before, err) || !ReadPhonebookEntries(args[1], after, err)) {
        return kCliFailed;
    }
    // The lists are moved into the diff, and the indices it reports refer to its own OldEntries
    // and NewEntries, not to the moved-from vectors.
    const PhonebookDiff diff(std::move(before), std::move(after));
    for (std::size_t i : diff.Removed()) {
        out << "- " << NameOf(diff.OldEntries()[i]) << '\n';
    }
    for (const PhonebookDiff::Change& change : diff.Changed()) {
        const PhoneEntry& was = diff.OldEntries()[change.oldIndex];
        const PhoneEntry& is = diff.NewEntries()[change.newIndex];
        // A change with several fields gives several ~ lines, each under the old entry's name.
        for (Field field : change.fields) {
            out << "~ " << NameOf(was) << ": " << FieldWord(field) << ' ' << Shown(PhonebookDiff::FieldText(was, field))
                << " -> " << Shown(PhonebookDiff::FieldText(is, field)) << '\n';
        }
    }
    for (std::size_t i : diff.Added()) {
        out << "+ " << NameOf(diff.NewEntries()[i]) << '\n';
    }
    out << DiffSummary(diff) << '\n';
    // Same decides the status, so two files holding the same entries exit with kCliOk and any
    // difference exits with kCliDifferent.
    return diff.Same() ? kCliOk : kCliDifferent;
}

std::string DiffSummary(const PhonebookDiff& diff) {
    return "added " + std::to_string(diff.Added().size()) + ", removed " + std::to_string(diff.Removed().size()) +
           ", changed " + std::to_string(diff.Changed().size()) + ", unchanged " + std::to_string(diff.Unchanged());
}

void TellUploadChanges(const DeviceImage& terminal, const DeviceImage& sent, std::ostream& err) {
    // Both lists as the terminal lists them, read from the images.
    const PhonebookDiff diff(DeviceImageEntries(terminal), DeviceImageEntries(sent));
    // std::endl flushes err, so the summary is out before the caller goes on.
    err << "changes on the terminal: " << DiffSummary(diff) << std::endl;
}
