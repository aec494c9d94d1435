#pragma once

#include <atomic>

// Ctrl-C (SIGINT) and SIGTERM do not kill the renderer outright: they are noted, the render
// stops at its next chunk, the temporaries are deleted, and the process exits with the status a
// shell expects of a process ended by that signal (128 + the signal's number).
void installCancelHandlers();

// The signal that asked to stop, 0 while none did.
const std::atomic<int>& cancelRequest();

// 130 for SIGINT, 143 for SIGTERM.
int cancelledExitCode();
