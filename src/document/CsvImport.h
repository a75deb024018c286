#pragma once

class CUtilityDoc;
class QWidget;

// The document's CSV import: merges the entries of a comma-separated file into the phonebook, with the
// clashes of memory numbers resolved by the user. User-interface thread only.
class CsvImport {
public:
    explicit CsvImport(CUtilityDoc& document) : document_(document) {}

    // The whole command, from the file dialog to the end message; owner is the window of the dialogs.
    void Run(QWidget* owner);

private:
    CUtilityDoc& document_;
};
