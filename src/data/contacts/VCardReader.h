#pragma once

#include "data/contacts/Contact.h"
#include "data/files/TextEncoding.h"

#include <string_view>
#include <vector>

// The contacts of a vCard file (2.1, 3.0 or 4.0; several cards; UTF-8, UTF-16 with a byte-order mark, or raw
// Shift-JIS as Japanese phones write 2.1): names (FN, N, ORG), readings (X-PHONETIC-*, SOUND;X-IRMC-N,
// SORT-STRING, SORT-AS), numbers (TEL with their TYPE, PREF and Apple's group labels, tel: URIs) and the
// feature phones' group number (X-GNO). A property's value is quoted-printable decoded first, then its charset,
// and its escapes last, so that a Shift-JIS second byte 0x5C is never taken for a backslash. The charset is
// decided per property and per card: a CHARSET parameter wins; the values without one are read together, as
// UTF-8 in a 3.0 or 4.0 card whose bytes are UTF-8 (or in a file with a UTF-8 byte-order mark), else as
// GuessCharset finds them, noted on the card when that was a guess. A UTF-16 file is decoded whole and its
// CHARSET parameters no longer apply. A card whose END is missing ends at the next BEGIN or at the end of the
// file. The fields that an entry cannot hold (mail, addresses, photos ...) are counted. No Qt; any thread.
struct VCardFile {
    std::vector<Contact> contacts; // at most kMaxContacts
    std::size_t cards = 0;         // every card of the file, those beyond kMaxContacts included
    DetectedEncoding encoding;     // by the byte-order mark: Shift-JIS stands for none
    LeftOutCounts leftOut{};       // over the cards kept
};

VCardFile ReadVCards(std::string_view bytes);

// True when the bytes start (after a byte-order mark and blank lines) with BEGIN:VCARD, in any case.
bool LooksLikeVCard(std::string_view bytes);
