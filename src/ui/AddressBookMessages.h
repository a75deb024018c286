#pragma once

#include "desktop/MessageService.h"
#include "net/CardDavClient.h"
#include "net/DavFailure.h"

#include <QString>

#include <vector>

// The messages of the import from an address book server, in the user's words: one for each way the
// conversation can fail, and the lines that name the cards that were passed over. User-interface thread only.
namespace AddressBookMessages {

// The message box for a failure (an error, or for Google's OAuth a notice), with Qt's words for a network error
// or the XML reader's in its details.
MessageService::Message ForFailure(const DavFailure& failure);

// A card that was passed over, or whose bytes were not all read: its path and why.
QString PassedOverLine(const PassedOverCard& card);

} // namespace AddressBookMessages
