/*
 * Answers whether a key is down from a set of Qt key codes that an application-wide event filter
 * keeps up to date. Virtual key numbers are translated to Qt codes first; modifiers ask the
 * windowing system before they fall back on the set. The filter belongs to the application object
 * and goes with it, and a routine registered with Qt attaches a new one to the next application. A
 * key pressed before the filter is attached is unknown until another press event arrives.
 */
#include "platform/system/KeyState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSet>

namespace sys {

namespace {

class KeyTracker : public QObject {
public:
    using QObject::QObject;
    QSet<int> down;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // A key that triggers a shortcut arrives only as ShortcutOverride.
        case QEvent::KeyPress:
        // One press may arrive as both events; the set keeps a single entry, so one release clears
        // it.
        case QEvent::ShortcutOverride:
            down.insert(static_cast<QKeyEvent*>(event)->key());
            break;
        case QEvent::KeyRelease: {
            auto* key = static_cast<QKeyEvent*>(event);
            // A held key can produce repeated releases marked as auto-repeat; taking those as real
            // would make it look released in between.
            if (!key->isAutoRepeat())
                down.remove(key->key());
            break;
        }
        case QEvent::ApplicationDeactivate:
            // Releases while another program has the keyboard never reach us.
            down.clear();
            break;
        default:
            break;
        }
        // The base class returns false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }
};

// The QPointer turns null when the application deletes the tracker as its child, so no dangling
// pointer stays behind between two applications.
QPointer<KeyTracker>& tracker()
{
    static QPointer<KeyTracker> instance;
    return instance;
}

void attachToApplication()
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without this check a repeated call would install a second filter on the same application.
    if (!app || (tracker() && tracker()->parent() == app))
        return;
    auto* filter = new KeyTracker(app);
    app->installEventFilter(filter);
    tracker() = filter;
}

// Returns 0 for numbers without a Qt key, which virtualKeyDown takes as not down. Keypad digits
// map to the ordinary digits: 101 gives Qt::Key_0 + 5.
int qtKeyFor(int virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return virtualKey; // Qt::Key_0.. and Qt::Key_A.. share the character codes
    if (virtualKey >= 96 && virtualKey <= 105)
        return Qt::Key_0 + (virtualKey - 96);
    if (virtualKey >= 112 && virtualKey <= 123)
        return Qt::Key_F1 + (virtualKey - 112);
    switch (virtualKey) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 19:
        return Qt::Key_Pause;
    case 20:
        return Qt::Key_CapsLock;
    case 27:
        return Qt::Key_Escape;
    case 32:
        return Qt::Key_Space;
    case 33:
        return Qt::Key_PageUp;
    case 34:
        return Qt::Key_PageDown;
    case 35:
        return Qt::Key_End;
    case 36:
        return Qt::Key_Home;
    case 37:
        return Qt::Key_Left;
    case 38:
        return Qt::Key_Up;
    case 39:
        return Qt::Key_Right;
    case 40:
        return Qt::Key_Down;
    case 45:
        return Qt::Key_Insert;
    case 46:
        return Qt::Key_Delete;
    case 106:
        return Qt::Key_Asterisk;
    case 107:
        return Qt::Key_Plus;
    case 109:
        return Qt::Key_Minus;
    case 110:
        return Qt::Key_Period;
    case 111:
        return Qt::Key_Slash;
    case 144:
        return Qt::Key_NumLock;
    case 145:
        return Qt::Key_ScrollLock;
    default:
        return 0;
    }
}

// Shift, Control and Alt, with their left and right variants.
bool modifierDown(int virtualKey)
{
    Qt::KeyboardModifier modifier;
    int qtKey;
    switch (virtualKey) {
    // Left and right variants share one Qt key, so 160 and 161 both report either Shift.
    case 16:
    case 160:
    case 161:
        modifier = Qt::ShiftModifier, qtKey = Qt::Key_Shift;
        break;
    case 17:
    case 162:
    case 163:
        modifier = Qt::ControlModifier, qtKey = Qt::Key_Control;
        break;
    case 18:
    case 164:
    case 165:
        modifier = Qt::AltModifier, qtKey = Qt::Key_Alt;
        break;
    default:
        return false;
    }
    // The query needs a GUI application; with a plain QCoreApplication only the recorded set
    // counts.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QGuiApplication::queryKeyboardModifiers().testFlag(modifier))
        return true;
    return qtKeyDown(qtKey);
}

// Must cover the same numbers as the switch in modifierDown; qtKeyFor has no entry for them and
// would report them as not down.
bool isModifier(int virtualKey)
{
    return (virtualKey >= 16 && virtualKey <= 18) || (virtualKey >= 160 && virtualKey <= 165);
}

}  // namespace

void installKeyTracker()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        // Runs now when an application exists, and for every one created later.
        qAddPreRoutine(attachToApplication);
    }
    // Does nothing if the routine has just attached the filter.
    attachToApplication();
}

bool qtKeyDown(int qtKey)
{
    // Installs on demand, but recording starts only then; call installKeyTracker early to catch
    // keys already pressed by the first query.
    installKeyTracker();
    return tracker() && tracker()->down.contains(qtKey);
}

bool virtualKeyDown(int virtualKey)
{
    if (isModifier(virtualKey))
        return modifierDown(virtualKey);
    int qtKey = qtKeyFor(virtualKey);
    if (qtKey == 0)
        return false;
    if (qtKeyDown(qtKey))
        return true;
    if (virtualKey == 13)
        return qtKeyDown(Qt::Key_Enter); // the keypad's Enter is the same key
    // Qt reports Tab with Shift held as Key_Backtab.
    if (virtualKey == 9)
        return qtKeyDown(Qt::Key_Backtab);
    return false;
}

}  // namespace sys
