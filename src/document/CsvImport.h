#pragma once

#include "data/PendingEntries.h"

#include <QString>

#include <vector>

class CUtilityDoc;
class QWidget;

// The document's CSV import: merges the entries of a comma-separated file into the phonebook, with the
// clashes of memory numbers resolved by the user in the duplicate dialog, once per clash or once for all.
// User-interface thread only.
class CsvImport {
public:
    explicit CsvImport(CUtilityDoc& document) : document_(document) {}

    // The whole command, from the file dialog to the end message; owner is the window of the dialogs.
    void Run(QWidget* owner);

    // The detail text of the end message (and of paste's): each line passed over and why, in Japanese; empty
    // when none was.
    static QString RefusedLinesText(const std::vector<RefusedLine>& refused);

private:
    CUtilityDoc& document_;
};
