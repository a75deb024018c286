#pragma once

#include <functional>

// Runs a slow step (waking the terminal, ending a transfer, restarting the terminal) on a thread of its own
// while the user-interface thread waits in an event loop: the windows keep painting and posted events are
// delivered, so the desktop never takes the program for hung, while the user's input (keys, clicks,
// closing windows) is swallowed until the step is done, as a modal wait would hold it. The thread is
// joined before Run returns; an exception of work is thrown again by Run. work must not touch a widget.
// User-interface thread only.
namespace BlockingWork {

void Run(const std::function<void()>& work);

// True while Run waits (a command that comes in through a posted event must not start another step).
bool Running();

} // namespace BlockingWork
