/*
 * Turns a file's bytes into lines with their line ends and back again. Reading takes off a
 * byte-order mark, settles the encoding, decodes and splits; what it found travels in TTextFile,
 * and writing puts the bytes together from it. Lines and LineEnds run side by side by index, so
 * code that inserts or removes a line has to change both lists, or the lines behind it take a
 * neighbour's ending.
 */
#include "app/session/TextFile.h"

#include "platform/system/AtomicFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

[[noreturn]] void Fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

}  // namespace

QStringList SplitLines(const QString& text, QStringList& lineEnds)
{
    QStringList lines;
    lineEnds.clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u'\n' && c != u'\r')
            continue;
        lines << text.mid(start, i - start);
        const qsizetype endStart = i;
        // CR LF counts as one end: "a\r\nb" gives the lines "a" and "b" with the ends "\r\n" and
        // "", and no empty line between them.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        lineEnds << text.mid(endStart, i + 1 - endStart);
        start = i + 1;
    }
    if (start < n) {
        lines << text.mid(start);
        // The empty entry keeps lineEnds as long as the list of lines.
        lineEnds << QString();
    }
    return lines;
}

QStringList SplitLines(const QString& text)
{
    QStringList lineEnds;
    return SplitLines(text, lineEnds);
}

TTextFile ReadTextFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Datei %1 kann nicht gelesen werden: %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Datei %1 kann nicht gelesen werden: %2").arg(fileName, file.errorString()));

    TTextFile result;
    if (bytes.startsWith(Utf8Bom)) {
        result.Bom = true;
        bytes.remove(0, Utf8Bom.size());
    }
    // Stateless makes a sequence cut off at the end of the bytes an error at once, instead of
    // holding it back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A byte E4 followed by an ASCII letter is not valid UTF-8 and leads here, where it reads as
    // "ä". Pure ASCII passes as UTF-8.
    if (utf8.hasError() && !result.Bom) {
        result.Utf8 = false;
        text = QStringDecoder("windows-1252").decode(bytes);
    }
    result.CrLf = bytes.contains("\r\n");
    result.Lines = SplitLines(text, result.LineEnds);
    return result;
}

void WriteTextFile(const QString& fileName, const TTextFile& file)
{
    const QString usualEnd = file.CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text;
    for (qsizetype i = 0; i < file.Lines.size(); ++i) {
        // value() gives an empty text past the end of LineEnds, so a shorter list is allowed. A
        // last line that was read without an end gets the usual one.
        const QString end = file.LineEnds.value(i);
        text += file.Lines.at(i) + (end.isEmpty() ? usualEnd : end);
    }

    QByteArray bytes;
    bool utf8 = file.Utf8;
    if (!utf8) {
        QStringEncoder cp1252("windows-1252");
        bytes = cp1252.encode(text);
        // A character the code page lacks: the whole file goes over to UTF-8
        // rather than losing that character.
        utf8 = cp1252.hasError();
    }
    if (utf8)
        bytes = (file.Bom ? Utf8Bom : QByteArray()) + text.toUtf8();

    sys::writeFileAtomically(fileName, bytes);
}
