#pragma once
// Window messages of the suite as Qt events. A message keeps its classic
// number as the event type (WM_USER = 1024 based: 1029, 1041, ..., 0x47B) and
// carries its two parameters, so code posting a message to a window reads
// like the message it stands for:
//
//   QCoreApplication::postEvent(window, new sys::WindowMessage(0x47B, 0x47C, 0));
//
// Receivers handle it in event() by its type. UI thread only.

#include <QEvent>
#include <QtGlobal>

namespace sys {

// The first message number free for programs.
constexpr int WM_USER = 1024;

class WindowMessage : public QEvent {
public:
    WindowMessage(int message, qintptr wParam, qintptr lParam)
        : QEvent(static_cast<QEvent::Type>(message)), wParam(wParam), lParam(lParam)
    {
    }

    int message() const { return static_cast<int>(type()); }
    // Copies keep both parameters (QuitPending posts copies again).
    WindowMessage* clone() const override { return new WindowMessage(*this); }

    const qintptr wParam;
    const qintptr lParam;
};

} // namespace sys
