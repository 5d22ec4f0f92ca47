// The process-wide environment: named values, program and seat facts and the
// host's hooks. The focus highlight works on widgets and lives in data/ui.
#include "data/sBasis.h"

#include "data/sWinInfo.h"
#include "platform/system/DateFormat.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/KeyState.h"

#include <QCoreApplication>
#include <QFileInfo>

int ZAMTraceLevel = 0;

namespace {

// The unit's start: trace level and the process's date and time formats.
void initialiseUnit()
{
    ZAMTraceLevel = LeadingInt(qEnvironmentVariable("ZAMtrace").left(100));
    sys::FormatSettings& f = sys::formatSettings();
    f.shortDateFormat = QStringLiteral("dd.mm.yyyy");
    f.shortTimeFormat = QStringLiteral("hh:mm");
    f.longDateFormat = QStringLiteral("dd.mm.yyyy hh:nn:ss");
    f.longTimeFormat = QStringLiteral("hh:mm:ss");
}

TBasisDef* g_instance = nullptr;

// Made while the unit's static objects are initialised, so BasisDef exists
// before main() even when nothing else asks for it early.
[[maybe_unused]] const bool g_madeAtStart = (basisDef(), true);

QString runningProgram()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

}  // namespace

TBasisDef& basisDef()
{
    // The unit's start runs before the object is made; both happen once, on
    // first use, and the object is freed at process end.
    struct UnitStart {
        UnitStart() { initialiseUnit(); }
    };
    struct Unit : UnitStart {
        TBasisDef instance;
    };
    static Unit unit;
    return unit.instance;
}

TBasisDef::TBasisDef()
{
    g_instance = this;
    SetValue(QStringLiteral("StdHighColor"), QStringLiteral("clLime"));
    InitProgramValues();
    sys::installKeyTracker();

    QString terminalName;
    TWinVersion_Info version;
    GetWinVersion(version);
    if (version.TerminalServices())
        terminalName = GetTerminalClientName(QString(), -1);
    InitSeatValues(GetComputerName(), terminalName);
}

TBasisDef::~TBasisDef()
{
    if (g_instance == this)
        g_instance = nullptr;
}

void TBasisDef::InitProgramValues(const QString& programFile)
{
    const QString file = programFile.isEmpty() ? runningProgram() : programFile;
    const qsizetype cut = std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    const QString exeName = file.mid(cut + 1);
    const qsizetype dot = exeName.lastIndexOf(QLatin1Char('.'));
    QString progName = exeName;
    if (dot >= 0)
        progName.replace(exeName.mid(dot), QString());
    SetValue(QStringLiteral("ProgName"), progName);
    SetValue(QStringLiteral("ExePath"), MakePath(file.left(cut + 1), QString()));
    SetValue(QStringLiteral("ExeName"), exeName);
}

void TBasisDef::InitSeatValues(const QString& rechnerName, const QString& terminalName)
{
    SetValue(QStringLiteral("RechnerName"), rechnerName);
    SetValue(QStringLiteral("TerminalName"), terminalName);
    SetValue(QStringLiteral("ClientName"),
             terminalName.isEmpty() ? rechnerName : terminalName + QLatin1Char('@') + rechnerName);
}

// ---- named values -------------------------------------------------------------

namespace {

qsizetype indexOfName(const QStringList& values, const QString& name)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString& line = values[i];
        qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq == name.size() && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

QString TBasisDef::GetValue(const QString& name) const
{
    qsizetype i = indexOfName(Values, name);
    return i < 0 ? QString() : Values[i].mid(name.size() + 1);
}

// As with a classic string list, storing an empty text removes the line.
void TBasisDef::SetValue(const QString& name, const QString& value)
{
    qsizetype i = indexOfName(Values, name);
    if (value.isEmpty()) {
        if (i >= 0)
            Values.removeAt(i);
    } else if (i >= 0) {
        Values[i] = name + QLatin1Char('=') + value;
    } else {
        Values.append(name + QLatin1Char('=') + value);
    }
}

TDateTime TBasisDef::GetDateTime(const QString& name) const
{
    return ParseDate(GetValue(name));
}

void TBasisDef::SetDateTime(const QString& name, TDateTime value)
{
    const sys::FormatSettings& f = sys::formatSettings();
    SetValue(name, sys::formatDateTime(f.shortDateFormat, value) + QLatin1Char(' ') +
                       sys::formatDateTime(f.longTimeFormat, value));
}

// ---- host hooks ----------------------------------------------------------------

void TBasisDef::DoAction(QWidget* control, const QString& actionName, bool flag, const QString& start,
                         const QString& defaultValue, const QString& returnValue, const QString& filter,
                         const QString& zusatz, QString& result)
{
    result.clear();
    if (OnAction)
        OnAction(control, actionName, flag, result, start, defaultValue, returnValue, filter, zusatz);
}

void TBasisDef::DoContextHelp(QObject* form, QWidget* control, const QString& text)
{
    if (OnContextHelp)
        OnContextHelp(form, control, text);
}

// ---- focus highlight -------------------------------------------------------------

void TBasisDef::SetHighlight(bool on)
{
    Highlight = on;
    ActiveControlChanged();
}

void TBasisDef::ActiveControlChanged()
{
    if (FFocusHandler)
        FFocusHandler();
}
