#pragma once

#include "data/files/TextEncoding.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/DeviceImage.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing the user's files for the subcommands, with messages in plain words on err. Every
// write replaces its file whole or leaves it as it was. Called on the companion's one thread.

// Reads an input file whole; a stop signal ends the wait for it (a named pipe nobody writes to). False, with
// the reason on err, when it cannot be read.
bool ReadInputFile(const std::string& path, std::string& bytes, std::ostream& err);

// Loads the phonebook file into the (empty) store as the program opens it: comma or TAB by the name, a file in
// UTF-8 or UTF-16 made Shift-JIS (each character Shift-JIS cannot hold named on err). False, with the reason and
// the refused line on err, when the program would refuse it.
bool LoadPhonebookFile(const std::string& path, CDbPhoneCtrl& store, std::ostream& err);

// The entries of a phonebook file in memory-number order, read as LoadPhonebookFile reads it (in a scratch store
// of its own). False, with the reason on err, when the program would refuse the file.
bool ReadPhonebookEntries(const std::string& path, std::vector<PhoneEntry>& entries, std::ostream& err);

// Names on err what a phonebook file in UTF-8 or UTF-16 lost on its way to Shift-JIS.
void ReportConversion(const std::string& path, const PhonebookEncoding& encoding, std::ostream& err);

// Saves the store as a phonebook file, comma or TAB by the name.
bool SavePhonebookFile(const std::string& path, CDbPhoneCtrl& store, std::ostream& err);

// Reads a file that must be a whole terminal image of exactly 120000 bytes.
bool ReadImageFile(const std::string& path, DeviceImage& image, std::ostream& err);

// Writes bytes as the whole new content of the file; writes nothing once a stop signal was caught.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::ostream& err);

// How many entries the terminal will show of the store's: its list ends at the first entry (in memory-number
// order) without a reading. When that cuts the list short, a warning on err says where and how many entries
// will not show.
std::size_t EntriesTheTerminalShows(CDbPhoneCtrl& store, std::ostream& err);
