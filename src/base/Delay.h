#pragma once

#include <QtGlobal>

// Waits while the event loop runs: timer ticks, serial replies and clicks are handled meanwhile,
// so every caller must tolerate being re-entered. Ends at once when StopRequested is set; the loop
// always runs at least once. Measured on the Clock's 32-bit tick, so a wrap does not matter.
void Delay(quint32 ms);
