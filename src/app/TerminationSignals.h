#pragma once
// Turns SIGTERM and SIGINT into an orderly close of a window: the signal
// handler only writes the signal number into a socket pair, and the UI thread
// closes the window when it reads it (so the close runs its usual path and
// saves what it saves). Installed once per process, UI thread only.

class QWidget;

// Returns false when the signals cannot be caught (the defaults then stay).
bool CloseOnTerminationSignals(QWidget* window);
