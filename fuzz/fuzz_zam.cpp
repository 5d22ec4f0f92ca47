// libFuzzer target: the lenient readers and the mask formatter of the script
// function library. The input's first line is the mask, the rest the text;
// every reader also gets the whole input. None of them may throw or crash.

#include "platform/system/DateTime.h"
#include "scriptfuncs/frxZAMFunction.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    static sys::ScopedFixedNow today(sys::encodeDate(2024, 6, 15));
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype newline = input.indexOf(QLatin1Char('\n'));
    const QString mask = newline < 0 ? QString() : input.left(newline);
    const QString text = newline < 0 ? input : input.mid(newline + 1);
    TextToInt(input);
    TextToFloat(input);
    TextToDate(input);
    TextToTime(input);
    DateOrder(input);
    ListItem(input, static_cast<int>(size % 8));
    FormatMask(mask, text);
    return 0;
}
