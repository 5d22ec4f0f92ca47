#pragma once
// Turns SIGTERM and SIGINT into an orderly close of a window: the signal
// handler notes the signal, cuts short a wait for a database server that
// does not answer (fb::abortServerWait), and writes the signal number into a
// socket pair; the UI thread closes the window when it reads it (so the close
// runs its usual path and saves what it saves). The Firebird client
// library's own reaction to these signals is switched off. Work that runs for long
// without returning to the event loop (a print job) asks
// TerminationSignal() between its steps. Installed once per process, UI
// thread only.

class QWidget;

// Returns false when the signals cannot be caught (the defaults then stay).
bool CloseOnTerminationSignals(QWidget* window);

// The signal that asked the program to end (SIGTERM or SIGINT); 0 while none
// came. Any thread.
int TerminationSignal();
