#include "data/contacts/ContactSource.h"

#include "data/contacts/VCardReader.h"
#include "data/entry/FieldRules.h"

#include <algorithm>

namespace {

// A header row names its columns in words, never a memory number as a line of the phonebook's own layout
// starts with.
bool StartsWithMemoryNumber(const ContactTable& table) {
    if (table.Columns() == 0) {
        return false;
    }
    const std::string& first = table.Header(0);
    return !first.empty() && std::all_of(first.begin(), first.end(), [](char c) { return DigitChars.Contains(c); });
}

} // namespace

ContactSource ContactSource::Read(std::string_view bytes) {
    ContactSource source;
    if (LooksLikeVCard(bytes)) {
        VCardFile file = ReadVCards(bytes);
        source.format_ = Format::VCard;
        source.encoding_ = file.encoding;
        source.notRead_ = file.cards - file.contacts.size();
        source.contacts_ = std::move(file.contacts);
        source.leftOut_ = file.leftOut;
        return source;
    }
    ContactTable table = ContactTable::Read(bytes);
    source.encoding_ = table.Encoding();
    ColumnMapping mapping = GuessColumnMapping(table, &source.inferred_);
    if (StartsWithMemoryNumber(table) || !MapsContacts(mapping)) {
        return source; // PhonebookCsv
    }
    source.format_ = Format::HeaderCsv;
    source.notRead_ = table.RowsNotKept();
    source.table_ = std::move(table);
    source.mapping_ = std::move(mapping);
    source.contacts_ = ContactsOfTable(*source.table_, source.mapping_);
    return source;
}

ContactSource::Format ContactSource::Detect(std::string_view bytes) {
    // The header row and a card's BEGIN come first: the start of a file tells its kind.
    constexpr std::size_t kStart = 64 * 1024;
    if (bytes.size() <= kStart) {
        return Read(bytes).GetFormat();
    }
    // Whole lines (whole UTF-16 units), so that no character is cut and the encoding is found as for the file.
    std::string_view start = bytes.substr(0, kStart);
    const DetectedEncoding encoding = DetectEncoding(start.substr(0, 4));
    if (encoding.encoding == TextEncoding::Utf16LE || encoding.encoding == TextEncoding::Utf16BE) {
        start = start.substr(0, start.size() & ~std::size_t{1});
    } else if (const std::size_t lineEnd = start.rfind('\n'); lineEnd != std::string_view::npos) {
        start = start.substr(0, lineEnd + 1);
    }
    return Read(start).GetFormat();
}

void ContactSource::SetMapping(ColumnMapping mapping) {
    if (!table_) {
        return;
    }
    mapping.resize(table_->Columns(), ColumnRole::None);
    inferred_.resize(mapping.size(), false);
    for (std::size_t column = 0; column < mapping.size(); ++column) {
        if (column >= mapping_.size() || mapping[column] != mapping_[column]) {
            inferred_[column] = false; // the user's choice now
        }
    }
    mapping_ = std::move(mapping);
    contacts_ = ContactsOfTable(*table_, mapping_);
}

std::vector<std::size_t> ContactSource::UnusedColumns() const {
    return table_ ? ::UnusedColumns(*table_, mapping_) : std::vector<std::size_t>();
}
