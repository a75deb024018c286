#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

class CDbPhoneCtrl;
class ContactSource;

// The subcommands on contacts: import (a vCard file, or a CSV/TAB file with a header row, as the program's
// import reads it, or an address book on a CardDAV server, into a new phonebook file or a copy of one) and
// export (a phonebook file as vCard or as a spreadsheet's CSV). Each takes the arguments after its name and
// returns an exit status (Cli.h).

int RunContactImport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);
int RunContactExport(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The end of every import: the entries the preview would check added to the store, each warning on err as
// "NAME: card N: ..." or "NAME: line N: ...", the store saved as outPath and the totals on out; contacts passed
// over before the source was read (cards of an address book) count among those passed over.
int AddContactsAndSave(const ContactSource& source, const std::string& name, std::size_t passedOverBefore,
                       CDbPhoneCtrl& store, const std::string& outPath, std::ostream& out, std::ostream& err);
