#pragma once

#include "data/files/TextEncoding.h"
#include "data/store/PendingEntries.h"

#include <QString>

#include <functional>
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
    // The command for a file already chosen: the confirmation, the merge and the end message.
    void RunFile(const QString& path, QWidget* owner);

    // The import of contacts (a vCard file, or a CSV file whose header row names its columns), which the
    // command hands such a file to. Set by the phonebook's view, which has the preview; unset, every file is
    // merged as a phonebook file.
    using ContactsImport = std::function<void(const QString& path, QWidget* owner)>;
    void SetContactsImport(ContactsImport import) { contactsImport_ = std::move(import); }

    // The detail text of the end message (and of paste's): each line passed over and why, in Japanese; empty
    // when none was.
    static QString RefusedLinesText(const std::vector<RefusedLine>& refused);
    // The detail text of what a file in UTF-8 or UTF-16 lost on its way to Shift-JIS: each character that
    // Shift-JIS cannot hold with its line, and the bytes its encoding does not define; empty when nothing.
    static QString LostCharactersText(const PhonebookEncoding& encoding);
    // The encoding's name as messages give it: UTF-8, UTF-16, Shift-JIS.
    static QString EncodingName(TextEncoding encoding);

private:
    static bool IsContactsFile(const QString& path);

    CUtilityDoc& document_;
    ContactsImport contactsImport_;
};
