/*
 * Binds one interpreter to the report: names get their meaning while code compiles, and a
 * ps::Error becomes an rpt::Error when code fails. Objects go straight to the interpreter, while
 * host names and constants wait in tables that resolve reads when asked. Since a name is bound at
 * compile time, it must be registered before the script or expression that uses it is compiled.
 * After that runMain and callEvent run the compiled code.
 */
#include "platform/report/engine/ScriptRuntime.h"

#include "platform/report/model/Color.h"
#include "platform/script/Errors.h"

namespace rpt::engine {

Error scriptError(const ps::Error& error, const QString& objectName, const QString& what)
{
    QStringList parts;
    if (!objectName.isEmpty())
        parts << objectName;
    if (!what.isEmpty())
        parts << what;
    QString position;
    if (error.line() > 0)
        position = error.column() > 0 ? QStringLiteral("line %1, column %2").arg(error.line()).arg(error.column())
                                      : QStringLiteral("line %1").arg(error.line());
    if (!position.isEmpty())
        parts << position;
    parts << error.message();
    return Error(parts.join(QStringLiteral(": ")));
}

ScriptRuntime::ScriptRuntime()
{
    m_interpreter.setNameResolver([this](const ps::HostName& name) { return resolve(name); });
}

// The order decides which meaning wins: a host name hides a constant of the same name, and the
// resolver gets what neither table knows. Fields skip both tables.
std::optional<ps::HostBinding> ScriptRuntime::resolve(const ps::HostName& name)
{
    if (!name.isField()) {
        auto it = m_hostNames.constFind(name.name.toLower());
        if (it != m_hostNames.constEnd())
            return it.value();
        // The table keeps the constants' own spelling, so clRed costs one look-up and clred is
        // found by the scan.
        auto constant = constants().constFind(name.name);
        if (constant == constants().constEnd())
            for (auto c = constants().constBegin(); c != constants().constEnd(); ++c)
                if (c.key().compare(name.name, Qt::CaseInsensitive) == 0)
                    constant = c;
        if (constant != constants().constEnd())
            return ps::HostBinding::constant(ps::Value(constant.value())).typed(ps::VarType::Int);
    }
    return m_resolver ? m_resolver(name) : std::nullopt;
}

void ScriptRuntime::addObject(const QString& name, QObject* object)
{
    m_interpreter.addObject(name, object);
    m_names.insert(name.toLower());
}

bool ScriptRuntime::hasName(const QString& name) const
{
    return m_names.contains(name.toLower()) || m_hostNames.contains(name.toLower());
}

void ScriptRuntime::addHostName(const QString& name, ps::HostBinding binding)
{
    m_hostNames.insert(name.toLower(), std::move(binding));
}

void ScriptRuntime::compile(const QString& scriptText)
{
    // Trimming serves the test alone: the script compiles with its leading blank lines, so the
    // lines in errors match the user's text. A blank script still becomes a program that
    // expressions can compile against.
    const QString script = scriptText.trimmed().isEmpty() ? QStringLiteral("begin end.") : scriptText;
    try {
        m_interpreter.compile(script);
    } catch (const ps::Error& e) {
        throw scriptError(e, QStringLiteral("script"), QString());
    }
}

ps::CompiledExpression ScriptRuntime::compileExpression(const QString& text)
{
    return m_interpreter.compileExpression(text);
}

void ScriptRuntime::runMain()
{
    try {
        m_interpreter.run();
    } catch (const ps::Error& e) {
        throw scriptError(e, QStringLiteral("script"), QStringLiteral("main block"));
    }
}

void ScriptRuntime::callEvent(const QString& procedure, QObject* sender, const QString& objectName,
                              const QString& event)
{
    // The destructor lowers the depth on a throw too; otherwise the next outermost event would not
    // count as depth 1 and an old nested error would stay.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_eventDepth);
    if (m_eventDepth == 1)
        m_nestedError.reset();
    try {
        m_interpreter.call(procedure, std::vector<ps::Value>{ps::Value::object(sender)});
    } catch (const ps::Error& e) {
        // An inner event failed, and its finished text came back as this error's message. Throwing
        // the kept error spares it a second prefix of object, event and line. Another message, say
        // after the script handled the inner error, is reported as this event's own.
        if (m_nestedError && e.message() == m_nestedError->text())
            throw *m_nestedError;
        Error error = scriptError(e, objectName, event);
        if (m_eventDepth > 1)
            m_nestedError = error;
        throw error;
    }
}

const QHash<QString, qint64>& ScriptRuntime::constants()
{
    static const QHash<QString, qint64> table = [] {
        QHash<QString, qint64> t;
        // Frame sides and font styles have values that add up without clashing, as ftLeft + ftTop
        // = 5; line styles and alignments are plain numbers, used one at a time.
        const struct {
            const char* name;
            qint64 value;
        } items[] = {
            // frame sides and styles
            {"ftLeft", 1},
            {"ftRight", 2},
            {"ftTop", 4},
            {"ftBottom", 8},
            {"fsSolid", 0},
            {"fsDash", 1},
            {"fsDot", 2},
            {"fsDashDot", 3},
            {"fsDashDotDot", 4},
            {"fsDouble", 5},
            // font styles
            {"fsBold", 1},
            {"fsItalic", 2},
            {"fsUnderline", 4},
            {"fsStrikeOut", 8},
            // alignments, stretch and shift modes
            {"haLeft", 0},
            {"haRight", 1},
            {"haCenter", 2},
            {"haBlock", 3},
            {"vaTop", 0},
            {"vaBottom", 1},
            {"vaCenter", 2},
            {"smDontStretch", 0},
            {"smActualHeight", 1},
            {"smMaxHeight", 2},
            {"smDontShift", 0},
            {"smAlways", 1},
            {"smWhenOverlapped", 2},
            // shapes
            {"skRectangle", 0},
            {"skRoundRectangle", 1},
            {"skEllipse", 2},
            {"skTriangle", 3},
            {"skDiamond", 4},
            {"skDiagonal1", 5},
            {"skDiagonal2", 6},
            // message boxes
            {"mbOK", 4},
            {"mrOk", 1},
            {"mrCancel", 2},
            {"mrYes", 6},
            {"mrNo", 7},
        };
        for (const auto& item : items)
            t.insert(QString::fromLatin1(item.name), item.value);
        for (const Color::Named& colour : Color::named())  // 0x00BBGGRR, system colours negative
            t.insert(QString::fromLatin1(colour.name), colour.value);
        return t;
    }();
    return table;
}

}  // namespace rpt::engine
