#pragma once
// Turns SIGTERM and SIGINT into an orderly end: the signal handler notes the
// signal, cuts short a wait for a database server that does not answer
// (fb::abortServerWait), and writes the signal number into a socket pair;
// the UI thread runs the program's handler when it reads it (the main window
// closes there, so the close runs its usual path and saves what it saves).
// The Firebird client library's own reaction to these signals is switched
// off. Work that runs for long without returning to the event loop (a print
// job) asks TerminationSignal() between its steps. Installed once per
// process, UI thread only.

#include <functional>

class QObject;

// Runs handler on the UI thread after SIGTERM or SIGINT, for as long as
// context lives. Returns false when the signals cannot be caught (the
// defaults then stay) or were taken already.
bool OnTerminationSignals(QObject* context, std::function<void()> handler);

// The signal that asked the program to end (SIGTERM or SIGINT); 0 while none
// came. Any thread.
int TerminationSignal();
