// The focus highlight of the environment, on widgets.
#include "data/ui/sBasisFocus.h"

#include "data/sBasis.h"

#include <QApplication>
#include <QWidget>
#include <exception>

namespace {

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
    // Case does not matter: "cllime" gives 00FF00. The table needs no alpha, since QColor makes a
    // plain QRgb opaque; a name Qt does not know either gives an invalid colour.
    for (const auto& n : names)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QColor(n.rgb);
    return QColor(name);
}

// The highlight itself: the body of BasisDef->ActiveControlChanged().
void moveHighlight(TBasisDef& env)
{
    // This runs from a Qt signal, and exceptions must not pass through Qt's event handling, so
    // they are reported below.
    try {
        // A control that was destroyed, or moved off its form, is left alone.
        if (env.HighlightControl && env.HighlightForm && env.HighlightForm->isAncestorOf(env.HighlightControl)) {
            QPalette palette = env.HighlightControl->palette();
            palette.setColor(QPalette::Base, env.HighlightColor);
            env.HighlightControl->setPalette(palette);
        }
        // The old control is restored and forgotten before the new one is looked at. If the same
        // edit gets the focus again, its own colour is read below and not the highlight.
        env.HighlightControl = nullptr;
        env.HighlightForm = nullptr;

        QWidget* focused = QApplication::focusWidget();
        QWidget* form = QApplication::activeWindow();
        // The focused widget's window stands in when no window is active.
        if (!form && focused)
            form = focused->window();
        // With Highlight off, painting and context help are both skipped, but the previous edit
        // already has its colour back.
        if (!env.Highlight || !focused || !form)
            return;
        if (IsClassNamed(focused, QStringLiteral("TsEdit"))) {
            env.HighlightControl = focused;
            env.HighlightForm = form;
            // Must be read before the palette is changed, as this is the colour the next call
            // restores.
            env.HighlightColor = focused->palette().color(QPalette::Base);
            QPalette palette = focused->palette();
            palette.setColor(QPalette::Base, colorFromName(env.GetValue(QStringLiteral("StdHighColor"))));
            focused->setPalette(palette);
        }
        QWidget* owner = focused->window();
        // A focused widget that is itself a window asks for no help. The tree view is matched by
        // its exact class name, so a derived class with its own meta-object still asks.
        if (owner != focused && owner->objectName().compare(QLatin1String("FContextHelp"), Qt::CaseInsensitive) != 0 &&
            QLatin1String(focused->metaObject()->className()) != QLatin1String("TsTreeView"))
            env.DoContextHelp(owner, focused, QString());
    } catch (const std::exception& e) {
        Meldung(QStringLiteral("!O"), QStringLiteral("FOCUSControl"), QString::fromLocal8Bit(e.what()));
    }
}

// Runs for every application object, also one created after the installation.
void connectFocusChanges()
{
    // The cast gives null without an application object or with one that has no widgets; then
    // nothing is connected.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The unique connection keeps repeated calls for the same application from running the handler
    // twice per focus change.
    if (app)
        QObject::connect(app, &QApplication::focusChanged, &basisDef(), &TBasisDef::ActiveControlChanged,
                         Qt::UniqueConnection);
}

}  // namespace

void InstallFocusHighlight()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    BasisDef->SetFocusHandler([] { moveHighlight(basisDef()); });
    // Covers an application created later, while the direct call below covers one that already
    // exists.
    qAddPreRoutine(connectFocusChanges);
    connectFocusChanges();
}
