#pragma once
// The process-wide environment of every program of the suite, and the small
// helpers used all over the framework: the question dialog Meldung with its
// marker syntax, text splitting, path and key helpers, and the value
// formatter with its lenient readers.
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
                                             const QString& returnValue, const QString& filter,
                                             const QString& zusatz)>;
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
    fb::Connection* DefaultDatabase = nullptr;

    QString GetValue(const QString& name) const;
    void SetValue(const QString& name, const QString& value);
    TDateTime GetDateTime(const QString& name) const;
    void SetDateTime(const QString& name, TDateTime value);

    void SetHighlight(bool on);
    void DoAction(QWidget* control, const QString& actionName, bool flag, const QString& start,
                  const QString& defaultValue, const QString& returnValue, const QString& filter,
                  const QString& zusatz, QString& result);
    void DoContextHelp(QObject* form, QWidget* control, const QString& text);

    // Moves the focus highlight to the focused edit; connected to the
    // application's focus changes while a QApplication exists.
    void ActiveControlChanged();

    // Reads the program facts again from the given program file (the running
    // program by default); used at start and by tests.
    void InitProgramValues(const QString& programFile = QString());
};

// The one instance; created before main() runs, freed at process end.
extern TBasisDef* BasisDef;

// Process trace level: LeadingInt of the environment variable "ZAMtrace".
extern int ZAMTraceLevel;

// ---- helpers ----------------------------------------------------------------

// Shows a modal message through the questions seam; returns the modal result
// of the button pressed (Yes 6, No 7, OK 1, Cancel 2, Retry 4, Ignore 5, All 8).
// Marker: "?J_N", "?_JN", "_JN?", "!", "*O", ... (kind, buttons, "_" before
// the default). A Caption holding an integer shows "???".
int Meldung(const QString& marker, const QVariant& caption, const QVariant& text, const QVariantList& args = {});

bool IsClassNamed(const QObject* control, const QString& className);
// VirtualKey uses the classic key numbers (27 Escape, 13 Return, 16 Shift, ...).
bool KeyIsDown(int virtualKey);
QString RepeatChar(QChar ch, int count);
void SplitText(const QString& text, QStringList& list, QChar separator, bool trimmed);
QString TextItem(const QString& text, int index, QChar separator, bool trimmed);
void SplitQuoted(const QString& text, QChar separator, QStringList& list, bool keepQuotes);
QString TextBefore(const QString& text, QChar ch);
QString TextAfter(const QString& text, QChar ch);
// Folder of Path with a trailing separator, then FileName; "\" and "/" both
// end a folder; the separator added is the native "/".
QString MakePath(const QString& path, const QString& fileName);
// Removes the first waiting posted event of that type for that receiver.
void QuitPending(QObject* receiver, int eventType);
QVariant ArrayItem(const QVariant& values, int index);
QVariant NamedItem(const QVariant& values, const QString& name, const QString& names = QString());
