// The reader of CSV and TAB files with a header row on any bytes, with the contacts of its rows under the
// mapping found from the header or, as the user may pick in the preview, under any other: the first byte
// chooses. Besides not crashing, every cell asked for must lie inside the table and every entry proposed must
// be one the terminal takes unchanged.
#include "ContactChecks.h"

#include "data/contacts/ContactColumns.h"
#include "data/contacts/ContactTable.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t choice = data[0];
    const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
    const ContactTable table = ContactTable::Read(file);
    if (table.Columns() > ContactTable::kMaxColumns || table.Rows() > kMaxContacts) {
        std::abort();
    }
    ColumnMapping mapping = GuessColumnMapping(table);
    if ((choice & 1) != 0) {
        // Any roles, repeated or not, as the user may pick them column by column.
        constexpr auto kRoles = static_cast<unsigned>(ColumnRole::Count);
        for (std::size_t column = 0; column < mapping.size(); ++column) {
            mapping[column] = static_cast<ColumnRole>((choice / 2u + column * 7u) % kRoles);
        }
    }
    const std::vector<Contact> contacts = ContactsOfTable(table, mapping);
    if (contacts.size() > table.Rows()) {
        std::abort();
    }
    CheckProposedEntries(contacts);
    return 0;
}
