#pragma once

#include <exception>
#include <functional>

class QWidget;

// An error of the store's database engine (the scratch file cannot be created, the disk is full) ends the
// command that met it with a report of its own words, and the program carries on: the user's other phonebooks
// stay open with their unsaved changes. User-interface thread only.
namespace CommandErrors {

// Runs the command; an exception it throws is reported and swallowed. False when it threw.
bool Run(const std::function<void()>& command, QWidget* owner = nullptr);

// Shows the report of a failed command, with the engine's own words.
void Report(const std::exception& error, QWidget* owner = nullptr);

} // namespace CommandErrors
