#include "platform/report/engine/ScriptRuntime.h"

#include "platform/script/Errors.h"
#include "platform/script/Parser.h"

namespace rpt::engine {

namespace {

// Generated functions of expressions are named so no script can mean them.
QString expressionFunction(int id)
{
    return QStringLiteral("_fwExpr%1").arg(id);
}

// The position of the main block's "begin" (0-based offset), or -1.
qsizetype mainBlockOffset(const QString& script)
{
    try {
        ps::Program program = ps::Parser(script).parseProgram();
        if (!program.main)
            return -1;
        int line = 1;
        qsizetype offset = 0;
        while (line < program.main->line) {
            offset = script.indexOf(u'\n', offset);
            if (offset < 0)
                return -1;
            ++offset;
            ++line;
        }
        return offset + program.main->column - 1;
    } catch (const ps::Error&) {
        return -1;
    }
}

}  // namespace

Error scriptError(const ps::Error& error, const QString& objectName, const QString& what)
{
    ErrorPlace place;
    place.objectName = objectName;
    place.attribute = what;
    place.line = error.line();
    place.column = error.column();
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
    return Error(parts.join(QStringLiteral(": ")), place);
}

ScriptRuntime::ScriptRuntime()
{
    for (auto it = constants().cbegin(); it != constants().cend(); ++it) {
        const qint64 value = it.value();
        m_interpreter.addFunction(QStringLiteral("function %1: Integer").arg(it.key()),
                                  [value](const QString&, ps::Args) { return ps::Value(value); });
        m_names.insert(it.key().toLower());
    }
}

void ScriptRuntime::addObject(const QString& name, QObject* object)
{
    m_interpreter.addObject(name, object);
    m_names.insert(name.toLower());
}

bool ScriptRuntime::hasName(const QString& name) const
{
    return m_names.contains(name.toLower());
}

void ScriptRuntime::addHostValue(const QString& name, std::function<ps::Value()> read)
{
    m_interpreter.addFunction(QStringLiteral("function %1: Variant").arg(name),
                              [read = std::move(read)](const QString&, ps::Args) { return read(); });
    m_names.insert(name.toLower());
}

int ScriptRuntime::addExpression(const QString& scriptText)
{
    m_expressions.push_back(scriptText);
    return int(m_expressions.size()) - 1;
}

QString ScriptRuntime::generatedCode(const QSet<int>& skip, std::vector<std::pair<qsizetype, int>>& spans) const
{
    // On one line, so the lines of the script keep their numbers.
    QString code;
    for (int id = 0; id < int(m_expressions.size()); ++id) {
        if (skip.contains(id))
            continue;
        QString text = m_expressions[size_t(id)];
        text.replace(u'\r', u' ').replace(u'\n', u' ');
        spans.push_back({code.size(), id});
        code += QStringLiteral("function %1: Variant; begin Result := (%2); end; ").arg(expressionFunction(id), text);
    }
    return code;
}

void ScriptRuntime::compile(const QString& scriptText)
{
    const QString script = scriptText.trimmed().isEmpty() ? QStringLiteral("begin end.") : scriptText;
    // The script alone first: its own errors are the author's and stop the run.
    try {
        m_interpreter.compile(script);
    } catch (const ps::Error& e) {
        throw scriptError(e, QStringLiteral("script"), QString());
    }
    qsizetype at = mainBlockOffset(script);
    const QString base = at < 0 ? script + u'\n' : script;
    if (at < 0)
        at = base.size();
    const qsizetype lineStart = base.lastIndexOf(u'\n', at - 1) + 1;
    QSet<int> skip;
    while (skip.size() < int(m_expressions.size())) {
        std::vector<std::pair<qsizetype, int>> spans;
        const QString generated = generatedCode(skip, spans);
        try {
            m_interpreter.compile(base.left(at) + generated + base.mid(at));
            return;
        } catch (const ps::Error& e) {
            // The generated function whose text holds the error's column.
            const qsizetype offset = lineStart + e.column() - 1 - at;
            int failed = -1;
            for (const auto& [spanStart, id] : spans)
                if (offset >= spanStart)
                    failed = id;
            if (failed < 0 || offset >= generated.size())
                throw scriptError(e, QStringLiteral("script"), QString());
            m_expressionErrors.insert(failed, e.message());
            skip.insert(failed);
        }
    }
    m_interpreter.compile(script);
}

void ScriptRuntime::runMain()
{
    try {
        m_interpreter.run();
    } catch (const ps::Error& e) {
        throw scriptError(e, QStringLiteral("script"), QStringLiteral("main block"));
    }
}

ps::Value ScriptRuntime::evaluate(int expression)
{
    return m_interpreter.call(expressionFunction(expression), std::vector<ps::Value>{});
}

void ScriptRuntime::callEvent(const QString& procedure, QObject* sender, const QString& objectName,
                              const QString& event)
{
    try {
        m_interpreter.call(procedure, std::vector<ps::Value>{ps::Value::object(sender)});
    } catch (const ps::Error& e) {
        throw scriptError(e, objectName, event);
    }
}

const QHash<QString, qint64>& ScriptRuntime::constants()
{
    static const QHash<QString, qint64> table = [] {
        QHash<QString, qint64> t;
        const struct {
            const char* name;
            qint64 value;
        } items[] = {
            // colours (0x00BBGGRR)
            {"clBlack", 0x000000},
            {"clMaroon", 0x000080},
            {"clGreen", 0x008000},
            {"clOlive", 0x008080},
            {"clNavy", 0x800000},
            {"clPurple", 0x800080},
            {"clTeal", 0x808000},
            {"clGray", 0x808080},
            {"clSilver", 0xC0C0C0},
            {"clRed", 0x0000FF},
            {"clLime", 0x00FF00},
            {"clYellow", 0x00FFFF},
            {"clBlue", 0xFF0000},
            {"clFuchsia", 0xFF00FF},
            {"clAqua", 0xFFFF00},
            {"clWhite", 0xFFFFFF},
            {"clMoneyGreen", 0xC0DCC0},
            {"clSkyBlue", 0xF0CAA6},
            {"clCream", 0xF0FBFF},
            {"clMedGray", 0xA4A0A0},
            {"clNone", 0x1FFFFFFF},
            {"clDefault", 0x20000000},
            {"clWindow", qint64(qint32(0xFF000005))},
            {"clWindowText", qint64(qint32(0xFF000008))},
            {"clBtnFace", qint64(qint32(0xFF00000F))},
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
        return t;
    }();
    return table;
}

}  // namespace rpt::engine
