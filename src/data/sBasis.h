#pragma once
// The process-wide environment of every program of the suite, and the small
// helpers used all over the framework: the question dialog Meldung with its
// marker syntax, text splitting, path and key helpers, and the value
// formatter with its lenient readers.
//
// This library links no widgets: controls are only passed on (DoAction,
// DoContextHelp) and the focus highlight, which paints them, is installed by
// the programs that show windows (data/ui/sBasisFocus.h).
//
// UI thread only. Nothing here throws except where stated.

#include "platform/system/DateTime.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

namespace fb {
class Connection;
}

// ---- value formatting and lenient readers ---------------------------------

// Writes Value as text under a field format code ("C30", "N12.2", "D10", ...).
// forDisplay: the edits' showing of values; false: the text written back to a
// field (the code is lower-cased first).
QString FormatValue(const QString& code, const QVariant& value, bool forDisplay);
// The leading integer of a text: "9.0" gives 9, " .2" gives 0; never fails.
int LeadingInt(const QString& text);
// A number with "." or the process's decimal separator; "12abc" gives 12; never fails.
double ParseNumber(const QString& text);
// Day-month-year text with optional time to a date-time; 0 when it holds no date.
double ParseDate(const QString& text);

// ---- the environment -------------------------------------------------------

// Persistent description of an edit control's pick dialog.
struct TsDialogDef {
    bool Locate = false;
    QString Start;
    QString Dialog;
    QString Default;
    QString Return;
    QString Filter;
    QString Zusatz;
};

class TBasisDef : public QObject {
    Q_OBJECT
public:
    using ActionHandler = std::function<void(QWidget* control, const QString& actionName, bool flag, QString& result,
                                             const QString& start, const QString& defaultValue,
                                             const QString& returnValue, const QString& filter, const QString& zusatz)>;
    using ContextHelpHandler = std::function<void(QObject* form, QWidget* control, const QString& text)>;

    TBasisDef();
    ~TBasisDef() override;

    // name=value lines; names compare without regard to case.
    QStringList Values;
    bool Highlight = true;
    QPointer<QWidget> HighlightControl;
    QPointer<QWidget> HighlightForm;
    QColor HighlightColor;
    ActionHandler OnAction;
    ContextHelpHandler OnContextHelp;
    // The connection of SQL-backed tables that have none of their own; the
    // workbench session sets it to its FIB_Main while that is connected.
    fb::Connection* DefaultDatabase = nullptr;

    QString GetValue(const QString& name) const;
    void SetValue(const QString& name, const QString& value);
    TDateTime GetDateTime(const QString& name) const;
    void SetDateTime(const QString& name, TDateTime value);

    void SetHighlight(bool on);
    void DoAction(QWidget* control, const QString& actionName, bool flag, const QString& start,
                  const QString& defaultValue, const QString& returnValue, const QString& filter, const QString& zusatz,
                  QString& result);
    void DoContextHelp(QObject* form, QWidget* control, const QString& text);

    // Moves the focus highlight to the focused edit. The highlight works on
    // widgets: programs that show windows install it (data/ui/sBasisFocus.h),
    // which also runs this on every focus change; until then it does nothing.
    void ActiveControlChanged();
    // What ActiveControlChanged runs (empty: nothing).
    void SetFocusHandler(std::function<void()> handler) { FFocusHandler = std::move(handler); }

    // Reads the program facts again from the given program file (the running
    // program by default); used at start and by tests. "ExePath" ends with
    // the separator the path uses ("/" here, "\" for a Windows path).
    void InitProgramValues(const QString& programFile = QString());
    // Stores "RechnerName", "TerminalName" and "ClientName" (terminal@computer
    // when there is a terminal client, else the computer name).
    void InitSeatValues(const QString& rechnerName, const QString& terminalName);

private:
    std::function<void()> FFocusHandler;
};

// The one instance. It is made on first use, and the unit's own static
// initialiser uses it, so it exists before main() runs; other static
// initialisers may use it too. Freed at process end. Making it also fixes the
// process's date and time formats (short date "dd.mm.yyyy", short time
// "hh:mm", long date "dd.mm.yyyy hh:nn:ss", long time "hh:mm:ss") and reads
// ZAMTraceLevel.
TBasisDef& basisDef();

// BasisDef->GetValue(...) reaches the instance; BasisDef also converts to
// TBasisDef*. A constant, so it is usable from any static initialiser.
struct TBasisDefAccess {
    TBasisDef* operator->() const { return &basisDef(); }
    TBasisDef& operator*() const { return basisDef(); }
    operator TBasisDef*() const { return &basisDef(); }
};
inline constexpr TBasisDefAccess BasisDef{};

// Process trace level: LeadingInt of the environment variable "ZAMtrace"
// (0 when it is not set); set when BasisDef is made. Nothing consults it yet.
extern int ZAMTraceLevel;

// ---- helpers ----------------------------------------------------------------

// Shows a modal message through the questions seam; returns the modal result
// of the button pressed (Yes 6, No 7, OK 1, Cancel 2, Retry 4, Ignore 5, All 8).
// Marker (any case): an optional kind first ("!" warning, "X" error, "*"
// information, "?" confirmation; anything else: no symbol), button letters
// J Yes, N No, O OK, A Cancel, W Retry, I Ignore, L All (none: OK), and a "_"
// whose position in the marker after the kind names the default button,
// counted in the fixed order Yes, No, OK, Cancel, Abort, Retry, Ignore, All.
// Without "_" (or with one past the last button) the default is OK, else
// Yes, else Retry, else the first button, so an unattended run always has an
// answer. An empty marker is "*O".
// A Caption holding an integer shows "???". With Args, Text is a format
// pattern (sys::formatText), and a pattern that does not fit the arguments
// throws sys::FormatError.
int Meldung(const QString& marker, const QVariant& caption, const QVariant& text, const QVariantList& args = {});

// The object's class or one of its base classes below QObject has that name
// (without regard to case; a namespace prefix may be left out). False for null.
bool IsClassNamed(const QObject* control, const QString& className);
// VirtualKey uses the classic key numbers (27 Escape, 13 Return, 16 Shift, ...;
// see platform/system/KeyState.h).
bool KeyIsDown(int virtualKey);
QString RepeatChar(QChar ch, int count);
// Items separated by Separator; an item in double quotes may hold the
// separator ("" inside stands for one quote). Trimmed: blanks and control
// characters around items are dropped and also end an unquoted item.
// An empty text, and a separator at the very end, add no item.
void SplitText(const QString& text, QStringList& list, QChar separator, bool trimmed);
// Item Index (from 0) of SplitText; empty when there is none.
QString TextItem(const QString& text, int index, QChar separator, bool trimmed);
// Items separated by Separator, blanks and control characters between items
// skipped, blanks inside unquoted items kept; keepQuotes keeps a quoted item
// in its quotes (inner quotes doubled).
void SplitQuoted(const QString& text, QChar separator, QStringList& list, bool keepQuotes);
QString TextBefore(const QString& text, QChar ch);
QString TextAfter(const QString& text, QChar ch);
// Folder of Path with a trailing separator, then FileName; "\" and "/" both
// end a folder; the separator added is the native "/". A Path that names an
// existing file whose name has a "." is cut to its folder first.
QString MakePath(const QString& path, const QString& fileName);
// Removes the first waiting posted event of that type for that receiver; a
// removed QEvent::Quit is posted again, so a quit request is never lost.
// UI thread only.
void QuitPending(QObject* receiver, int eventType);
// Element Index of a QVariantList or QStringList (empty text past its end or
// before its start), Values itself when it is no list; null gives empty text.
QVariant ArrayItem(const QVariant& values, int index);
// The value named Name (any case) in Values: with Names, Names lists the
// names of the elements ("A;B"); without, element 0 holds them and the values
// follow from element 1. Empty text when the name is not there.
QVariant NamedItem(const QVariant& values, const QString& name, const QString& names = QString());
