#pragma once
// Which keys are held down at this moment. An event filter on the
// application records key presses and releases as they are delivered; the
// modifier keys are asked from the windowing system. The filter is installed
// when the first application object is created (or at once when one exists
// already) and follows every later application object. UI thread only.

namespace sys {

// Installs the recording filter; cheap and safe to call any number of times,
// also before an application object exists.
void installKeyTracker();

// A Qt key (Qt::Key_Escape, Qt::Key_A, ...) is held down.
bool qtKeyDown(int qtKey);

// The classic virtual key numbers: 8 Backspace, 9 Tab, 13 Return, 16 Shift,
// 17 Control, 18 Alt, 27 Escape, 32 Space, 33-40 paging and arrows, 45 Insert,
// 46 Delete, 48-57 digits, 65-90 letters, 96-105 keypad digits, 112-123 F1-F12,
// 160-165 left and right Shift, Control, Alt. Unknown numbers are never down.
bool virtualKeyDown(int virtualKey);

}  // namespace sys
