#pragma once

#include "data/contacts/ContactEntry.h"

#include <QString>

#include <vector>

// The Japanese words of a contact's warning, as the preview and the import's end message show it.
QString ContactWarningText(const ContactWarning& warning);
// All warnings of a contact, one after the other, parted by " / ".
QString ContactWarningsText(const std::vector<ContactWarning>& warnings);
