/*
 * Builds the error for a failed XML parse by scanning the raw bytes backwards from the failing
 * offset, since no usable tree exists at that point. parseError clamps the offset once and hands
 * the same value to the line lookup and to both name scans, so all parts of the place describe one
 * spot. The two functions after it search the same bytes for the first element's name and for the
 * end of a root element.
 */
#include "platform/report/io/ParseErrors.h"

namespace rpt {

namespace {

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// Stops after 200 bytes, so damaged text without a delimiter cannot put an endless name into a
// message.
QByteArray nameAt(const QByteArray& bytes, qsizetype pos)
{
    qsizetype end = pos;
    while (end < bytes.size() && end - pos < 200 && isNameChar(bytes[end]))
        ++end;
    return bytes.mid(pos, end - pos);
}

// The element whose tag is open at offset, or the last one opened before it.
QByteArray elementBefore(const QByteArray& bytes, qsizetype offset)
{
    // The offset may equal the size when the text ends too early, so the scan starts at the last
    // byte at most. With empty text it starts at -1 and the loop does not run.
    for (qsizetype i = std::min(offset, bytes.size() - 1); i >= 0; --i) {
        if (bytes[i] != '<' || i + 1 >= bytes.size())
            continue;
        char next = bytes[i + 1];
        if (next == '/')
            return nameAt(bytes, i + 2);
        if (next != '!' && next != '?')
            return nameAt(bytes, i + 1);
    }
    return {};
}

// Inside a start tag: the attribute whose name or value holds offset.
QByteArray attributeBefore(const QByteArray& bytes, qsizetype offset)
{
    // A '>' after the last '<' means the tag is already closed and offset lies in content, where
    // no attribute applies.
    qsizetype tagStart = bytes.lastIndexOf('<', offset);
    if (tagStart < 0 || bytes.lastIndexOf('>', offset) > tagStart)
        return {};
    qsizetype equals = bytes.lastIndexOf('=', offset);
    if (equals <= tagStart)
        return {};
    // Walks back from '=' over blanks, then over the name. In <a b = "x the '=' is at 5, end moves
    // to 4 and start to 3, which gives b.
    qsizetype end = equals;
    while (end > tagStart &&
           (bytes[end - 1] == ' ' || bytes[end - 1] == '\t' || bytes[end - 1] == '\r' || bytes[end - 1] == '\n'))
        --end;
    qsizetype start = end;
    while (start > tagStart + 1 && isNameChar(bytes[start - 1]))
        --start;
    // A name that is the element's own is no attribute.
    if (start <= tagStart + 1)
        return {};
    return bytes.mid(start, end - start);
}

}  // namespace

Error parseError(const SourceDocument& source, const pugi::xml_parse_result& result)
{
    const QByteArray& bytes = source.bytes();
    qsizetype offset = std::clamp<qsizetype>(qsizetype(result.offset), 0, bytes.size());
    ErrorPlace place;
    place.file = source.fileName();
    std::tie(place.line, place.column) = source.lineAndColumn(offset);
    place.element = QString::fromUtf8(elementBefore(bytes, offset));
    place.attribute = QString::fromUtf8(attributeBefore(bytes, offset));
    QString message = QString::fromUtf8(result.description());
    if (result.status == pugi::status_end_element_mismatch || result.status == pugi::status_bad_end_element)
        message += QStringLiteral(" (the file may be cut off)");
    if (result.status == pugi::status_no_document_element)
        message = QStringLiteral("no report in the file (no root element)");
    return Error(message, place);
}

QByteArray firstElementName(const QByteArray& bytes)
{
    for (qsizetype i = bytes.indexOf('<'); i >= 0 && i + 1 < bytes.size(); i = bytes.indexOf('<', i + 1)) {
        char next = bytes[i + 1];
        if (next == '?' || next == '!')
            continue;
        return nameAt(bytes, i + 1);
    }
    return {};
}

qsizetype endOfRootElement(const QByteArray& bytes, const QByteArray& rootName, qsizetype limit)
{
    if (rootName.isEmpty())
        return -1;
    const QByteArray closing = "</" + rootName;
    // A longer name such as </reports> also matches </report, so the next character after blanks
    // must be '>', at limit or before it.
    for (qsizetype at = bytes.lastIndexOf(closing, limit); at >= 0; at = bytes.lastIndexOf(closing, at - 1)) {
        qsizetype i = at + closing.size();
        while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n'))
            ++i;
        if (i < bytes.size() && bytes[i] == '>' && i < limit + 1)
            return i + 1;
        // A next start of -1 would make lastIndexOf search from the end again and the loop would
        // not finish.
        if (at == 0)
            break;
    }
    return -1;
}

}  // namespace rpt
