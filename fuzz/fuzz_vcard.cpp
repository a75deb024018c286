// The vCard reader on any bytes, with the entries proposed for its contacts. Besides not crashing, it must
// keep at most kMaxContacts contacts while counting every card, and every entry proposed must be one the
// terminal takes unchanged.
#include "ContactChecks.h"

#include "data/contacts/VCardReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    const VCardFile read = ReadVCards(file);
    if (read.contacts.size() > kMaxContacts || read.cards < read.contacts.size()) {
        std::abort();
    }
    CheckProposedEntries(read.contacts);
    return 0;
}
