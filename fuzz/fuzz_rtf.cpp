// libFuzzer target: arbitrary bytes as the RTF of a rich-text view. Reading
// must end without a crash, a hang or unbounded memory, and the document
// must lay out (as the engine lays it out, to a width in pixels).

#include "OffscreenGui.h"
#include "platform/report/engine/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    startOffscreenGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument document;
    rpt::engine::readRtf(bytes, document, {}, 20000);
    document.setTextWidth(300);
    document.documentLayout()->documentSize();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (const QTextLayout* layout = block.layout())
            for (int i = 0; i < layout->lineCount(); ++i)
                layout->lineAt(i).cursorToX(layout->lineAt(i).textStart());
    return 0;
}
