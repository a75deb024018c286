#pragma once

#include "data/contacts/Contact.h"
#include "data/contacts/ContactColumns.h"
#include "data/contacts/ContactTable.h"
#include "data/files/TextEncoding.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The one reader of contact files, for the program's import and phonebook-cli import: it finds what a file
// is (a vCard file, a CSV or TAB file whose header row names its columns, or a file in the phonebook's own
// layout, which is not its business) and turns it into contacts. For a CSV file the mapping of its columns
// can be changed, and the contacts are made again under the new one. No Qt; one thread at a time.
class ContactSource {
public:
    enum class Format {
        VCard,
        HeaderCsv,
        PhonebookCsv, // no header this reader knows: the program's own layout, for the CSV import
    };

    // Reads a whole file. Files larger than kMaxContactFileBytes are refused by the callers, which read them.
    static ContactSource Read(std::string_view bytes);
    // What the file is, from its start only.
    static Format Detect(std::string_view bytes);

    Format GetFormat() const { return format_; }
    const std::vector<Contact>& Contacts() const { return contacts_; }
    // Contacts of the file beyond kMaxContacts, which were not read.
    std::size_t ContactsNotRead() const { return notRead_; }
    DetectedEncoding Encoding() const { return encoding_; }

    // vCard: how many fields of each kind the entries have no place for (mail, addresses, photos ...).
    const LeftOutCounts& LeftOut() const { return leftOut_; }

    // CSV: the table and the mapping of its columns; null and empty for a vCard file.
    const ContactTable* Table() const { return table_ ? &*table_ : nullptr; }
    const ColumnMapping& Mapping() const { return mapping_; }
    // CSV: true for a column whose use was inferred from its cells (a name not known, but numbers in it), until
    // a new mapping gives it another.
    bool Inferred(std::size_t column) const { return column < inferred_.size() && inferred_[column]; }
    // CSV: the columns (from 0) that hold something and are not used.
    std::vector<std::size_t> UnusedColumns() const;
    // CSV: makes the contacts again under another mapping (one role per column).
    void SetMapping(ColumnMapping mapping);

private:
    Format format_ = Format::PhonebookCsv;
    std::vector<Contact> contacts_;
    std::size_t notRead_ = 0;
    DetectedEncoding encoding_;
    LeftOutCounts leftOut_{};
    std::optional<ContactTable> table_;
    ColumnMapping mapping_;
    std::vector<bool> inferred_;
};

// The largest contact file read (the same limit as a phonebook file's).
inline constexpr std::size_t kMaxContactFileBytes = std::size_t{64} << 20;
