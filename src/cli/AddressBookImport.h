#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// phonebook-cli import from an address book on a CardDAV server (iCloud, Nextcloud, Radicale, ...), read only:
//   import URL OUT [--into BOOK] [--user NAME] [--addressbook NAME]
//   import URL --list [--user NAME]
// The password comes from the environment (PHONEBOOK_CARDDAV_PASSWORD) or is asked on the terminal without
// echo, never from the command line. The only part of the companion that uses Qt (Core and Network), with a
// QCoreApplication made for the import; the rest of the import is the file import's.

// True for an http:// or https:// URL where the import expects a contacts file.
bool IsAddressBookUrl(const std::string& argument);

int RunAddressBookImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
