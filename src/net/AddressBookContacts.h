#pragma once

#include "data/contacts/ContactSource.h"
#include "net/CardDavClient.h"

#include <string>
#include <vector>

// The contacts of the cards fetched from an address book, read by the same vCard reader as a vCard file, as one
// file of those cards in their order: every rule and warning of the file import holds, and "card N" is the Nth
// card. Each card is made UTF-8 text first. A card out of an XML answer is text already: the server decoded its
// bytes, so a CHARSET that its lines still name describes bytes that are gone and is taken out (a server that
// took a Shift-JIS card converts it but keeps CHARSET=SHIFT_JIS); a quoted-printable or base64 value keeps its
// CHARSET, which still describes the bytes encoded in it. A card fetched with GET is decoded as a file of its
// own would be. The file of the cards is UTF-8 and starts with its byte-order mark. No Qt widgets; any thread.
struct AddressBookContacts {
    ContactSource source;
    std::vector<PassedOverCard> passedOver; // cards that are no vCard, and cards whose bytes were not all read
};

AddressBookContacts ReadAddressBookCards(const std::vector<FetchedCard>& cards);

// The card's lines with the CHARSET parameters that no longer describe their values taken out (see above).
std::string WithoutSpentCharsets(std::string_view card);
