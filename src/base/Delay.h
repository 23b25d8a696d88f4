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
