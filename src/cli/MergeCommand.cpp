/*
 * Runs the merge subcommand. It parses the options, loads the phonebook into a scratch store,
 * opens the second file's bytes as a CCsvFile and lets MergeCsv merge its lines into the store.
 * MergeCsv asks the callback what to do on each memory-number clash, and the callback always
 * answers with the policy from --on-clash, empty when the option is absent. MergeResult's end then
 * tells how the merge finished, and only a Done end goes on to save the store to the third path
 * and print the totals.
 */
#include "cli/MergeCommand.h"

#include "cli/Cli.h"
#include "cli/CliFiles.h"
#include "cli/ScratchStore.h"
#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/files/CCsvFile.h"
#include "data/files/CsvMerge.h"

#include <optional>
#include <ostream>

namespace {

// Maps an --on-clash value to a policy; any other word gives nullopt, which the caller turns into
// a usage error.
std::optional<DuplicatePolicy> PolicyNamed(const std::string& name) {
    if (name == "overwrite") {
        return DuplicatePolicy::Overwrite;
    }
    if (name == "add") {
        return DuplicatePolicy::AddElsewhere;
    }
    if (name == "skip") {
        return DuplicatePolicy::Skip;
    }
    return std::nullopt;
}

} // namespace

int RunMergeCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::vector<std::string> files;
    std::optional<DuplicatePolicy> policy;
    // --on-clash may stand anywhere among the file names, but only once and with a value after it;
    // every other argument is taken as a path, in order.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--on-clash") {
            if (policy || i + 1 >= arguments.size()) {
                return kCliUsage;
            }
            policy = PolicyNamed(arguments[++i]);
            if (!policy) {
                return kCliUsage;
            }
        } else {
            files.push_back(arguments[i]);
        }
    }
    // Exactly three paths, book, input and output, as in "merge a.pb b.csv c.pb --on-clash skip".
    if (files.size() != 3) {
        return kCliUsage;
    }
    const std::string& bookPath = files[0];
    const std::string& inPath = files[1];
    const std::string& outPath = files[2];

    ScratchStore scratch;
    if (!LoadPhonebookFile(bookPath, scratch.store(), err)) {
        return kCliFailed;
    }
    std::string inBytes;
    if (!ReadInputFile(inPath, inBytes, err)) {
        return kCliFailed;
    }
    CCsvFile in;
    in.OpenBytes(std::move(inBytes));
    // ReportConversion is given the encoding the CCsvFile found in the bytes.
    ReportConversion(inPath, in.Encoding(), err);
    int clashNumber = 0;
    // The callback records the clashing entry's memory number before answering, so the Stopped
    // message can name it; the last clash seen is the one reported.
    const MergeResult result = MergeCsv(scratch.store(), in, [&](const MergeClash& clash) {
        clashNumber = clash.listed.memoryNumber;
        return policy;
    });
    // Passed-over lines are named whatever the end, before any message about how the merge ended.
    for (const RefusedLine& refused : result.refused) {
        err << "phonebook-cli: " << inPath << ": line " << refused.lineNumber
            << " passed over: " << StoreResult::Describe(refused.code) << " (code " << refused.code << ")\n";
    }
    switch (result.end) {
    case MergeResult::End::Done:
        break;
    case MergeResult::End::Stopped:
        err << "phonebook-cli: " << inPath << ": line " << result.endLine << ": memory number "
            << MemoryNumberText(clashNumber) << " is already used in " << bookPath
            << "; choose --on-clash overwrite, add or skip (" << outPath << " not written)\n";
        return kCliFailed;
    case MergeResult::End::Limit:
        err << "phonebook-cli: " << inPath << ": the phonebook is full (1000 entries)";
        // When endLine is 0 the message names no line.
        if (result.endLine != 0) {
            err << " at line " << result.endLine;
        }
        err << "; " << outPath << " not written\n";
        return kCliFailed;
    case MergeResult::End::StoreFailed:
        err << "phonebook-cli: " << StoreResult::Describe(result.storeCode) << "\n";
        return kCliFailed;
    }
    // Reached only after a Done end; every other end returns first, so the output file is not
    // written.
    if (!SavePhonebookFile(outPath, scratch.store(), err)) {
        return kCliFailed;
    }
    out << result.added << " added, " << result.overwritten << " overwritten, " << result.skipped << " skipped, "
        << result.refused.size() << " passed over; " << scratch.store().UsedNumbers().count() << " entries\n";
    return kCliOk;
}
