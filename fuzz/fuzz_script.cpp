// libFuzzer target: arbitrary text through the script compiler (lexer,
// parser, binder), as a script and as a standalone expression, with a host
// resolver that answers names ending in "#" with a place, data references
// with a reader and everything else with nothing. It must compile or throw
// ps::ParseError; it must never crash, hang or exhaust the memory. Nothing
// is run or evaluated.

#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"

#include <QObject>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    static QObject host;
    static ps::Value hostValue;
    ps::Interpreter script;
    script.addObject(QStringLiteral("Host"), &host);
    script.setNameResolver([](const ps::HostName& n) -> std::optional<ps::HostBinding> {
        if (n.isField())
            return ps::HostBinding::reader([] { return ps::Value(); });
        if (n.name.endsWith(QLatin1Char('#')))
            return ps::HostBinding::writableAt(&hostValue);
        return std::nullopt;
    });
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        script.compile(text);
    } catch (const ps::ParseError&) {
    }
    try {
        script.compileExpression(text);
    } catch (const ps::ParseError&) {
    }
    return 0;
}
