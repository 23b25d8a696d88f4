#pragma once

#include <QtGlobal>

// Waits while the event loop runs: timer ticks, serial replies and clicks are handled meanwhile,
// so every caller must tolerate being re-entered. Ends at once after requestShutdown(); the loop
// always runs at least once. Measured on the Clock's 32-bit tick, so a wrap does not matter.
void Delay(quint32 ms);

// The program is shutting down (the main window is closing): from now on every Delay ends at once, and
// the code around the waits skips what would only matter to a program that goes on (the link's pause
// after a chunk, the schedule's commands to the transmitter, the main tick).
void requestShutdown();
bool shutdownRequested();
// For tests, which close windows and open new ones in one process.
void clearShutdownRequest();

// While one lives, the operator's clicks and keys that arrive during a Delay are held, and handed on to
// where they were going once the last one ends. For work that must not wait on the operator: a window
// opened from such a click (the plan editor, a question) runs its own event loop until it is closed, and
// the work waiting inside would wait with it. Windows opened inside the wait itself (an event loop of
// their own) take input as usual.
class OperatorInputHold
{
public:
    OperatorInputHold();
    ~OperatorInputHold();
    OperatorInputHold(const OperatorInputHold&) = delete;
    OperatorInputHold& operator=(const OperatorInputHold&) = delete;
};
