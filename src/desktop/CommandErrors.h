#pragma once

#include <exception>
#include <functional>

class QWidget;

// A phonebook whose working database fails (the scratch file cannot be created, the disk is full) ends the
// command that met it with a report, and the program carries on: the user's other phonebooks stay open with
// their unsaved changes. The report's text is the program's; the engine's own words go into its detail.
// User-interface thread only.
namespace CommandErrors {

// Runs the command; an exception it throws is reported and swallowed. False when it threw.
bool Run(const std::function<void()>& command, QWidget* owner = nullptr);

// Shows the report of a failed command, with the engine's own words as detail.
void Report(const std::exception& error, QWidget* owner = nullptr);

// A store's code: true for every code but the two that say the store cannot be used (1 no database, 2 the
// database cannot be set up), which are reported here.
bool StoreUsable(int storeCode, QWidget* owner = nullptr);

} // namespace CommandErrors
