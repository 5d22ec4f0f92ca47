// The process-wide environment: named values, program and seat facts, the
// focus highlight and the host's hooks.
#include "data/sBasis.h"

#include "data/sWinInfo.h"
#include "platform/system/DateFormat.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/KeyState.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>
#include <exception>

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

// Runs for every application object, also one created after BasisDef.
void connectFocusChanges()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && g_instance)
        QObject::connect(app, &QApplication::focusChanged, g_instance, &TBasisDef::ActiveControlChanged,
                         Qt::UniqueConnection);
}

QString runningProgram()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

// The classic colour names the settings use ("clLime"); other texts are read
// as Qt colour names or "#rrggbb".
QColor colorFromName(const QString& name)
{
    static const struct {
        const char* name;
        QRgb rgb;
    } names[] = {
        {"clBlack", 0x000000},      {"clMaroon", 0x800000},  {"clGreen", 0x008000}, {"clOlive", 0x808000},
        {"clNavy", 0x000080},       {"clPurple", 0x800080},  {"clTeal", 0x008080},  {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0},     {"clRed", 0xFF0000},     {"clLime", 0x00FF00},  {"clYellow", 0xFFFF00},
        {"clBlue", 0x0000FF},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},  {"clWhite", 0xFFFFFF},
        {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0}, {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
    };
    for (const auto& n : names)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QColor(n.rgb);
    return QColor(name);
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
    qAddPreRoutine(connectFocusChanges);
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
    try {
        // A control that was destroyed, or moved off its form, is left alone.
        if (HighlightControl && HighlightForm && HighlightForm->isAncestorOf(HighlightControl)) {
            QPalette palette = HighlightControl->palette();
            palette.setColor(QPalette::Base, HighlightColor);
            HighlightControl->setPalette(palette);
        }
        HighlightControl = nullptr;
        HighlightForm = nullptr;

        QWidget* focused = QApplication::focusWidget();
        QWidget* form = QApplication::activeWindow();
        if (!form && focused)
            form = focused->window();
        if (!Highlight || !focused || !form)
            return;
        if (IsClassNamed(focused, QStringLiteral("TsEdit"))) {
            HighlightControl = focused;
            HighlightForm = form;
            HighlightColor = focused->palette().color(QPalette::Base);
            QPalette palette = focused->palette();
            palette.setColor(QPalette::Base, colorFromName(GetValue(QStringLiteral("StdHighColor"))));
            focused->setPalette(palette);
        }
        QWidget* owner = focused->window();
        if (owner != focused && owner->objectName().compare(QLatin1String("FContextHelp"), Qt::CaseInsensitive) != 0 &&
            QLatin1String(focused->metaObject()->className()) != QLatin1String("TsTreeView"))
            DoContextHelp(owner, focused, QString());
    } catch (const std::exception& e) {
        Meldung(QStringLiteral("!O"), QStringLiteral("FOCUSControl"), QString::fromLocal8Bit(e.what()));
    }
}
