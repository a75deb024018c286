#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "data/store/DeviceImage.h"

class CDbPhoneCtrl;
class PhonebookDiff;

// phonebook-cli diff OLD NEW: what changes when the phonebook file NEW replaces OLD on the terminal
// (PhonebookDiff: memory numbers and order do not count). One line per difference on out, removed entries
// first, then changed ones (a line per changed field), then added ones:
//   - NAME
//   ~ NAME: FIELD OLD -> NEW
//   + NAME
// then the summary line. Returns kCliOk when the two hold the same entries, kCliDifferent when they differ,
// kCliFailed when a file cannot be read as a phonebook (phonebook-cli exits 0, 1 and 2 then, as diff does).
int RunDiffCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "added N, removed M, changed K, unchanged U"
std::string DiffSummary(const PhonebookDiff& diff);

// Before an upload: what sending the image sent changes on the terminal whose phonebook image terminal is, the
// summary line on err.
void TellUploadChanges(const DeviceImage& terminal, const DeviceImage& sent, std::ostream& err);
