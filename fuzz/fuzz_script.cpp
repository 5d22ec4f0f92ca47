// libFuzzer target: arbitrary text through the script compiler (lexer,
// parser, binder). It must compile or throw ps::ParseError; it must never
// crash, hang or exhaust the memory. The script is not run.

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
    ps::Interpreter script;
    script.addObject(QStringLiteral("Host"), &host);
    try {
        script.compile(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    } catch (const ps::ParseError&) {
    }
    return 0;
}
