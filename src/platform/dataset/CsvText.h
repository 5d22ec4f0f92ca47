#pragma once
// The text side of the CSV reader (CsvTable.h): the two encodings a CSV
// file comes in, and the records and items of the text, read straight from
// its bytes. Separators, quotes and line ends are ASCII and never part of a
// UTF-8 sequence, so the items are found on the bytes in either encoding and
// decoded only where a value needs it.
//
// Written here rather than taken from a library: RFC 4180 quoting is a few
// lines, and the CSV libraries Debian carries are no longer maintained.

#include "platform/dataset/Types.h"

#include <QByteArrayView>
#include <QString>
#include <string>

namespace ds::csv {

enum class Encoding { Utf8, Windows1252 };

// Valid UTF-8 by the Unicode standard (no overlong forms, no surrogates, at
// most U+10FFFF). O(bytes).
bool isValidUtf8(QByteArrayView bytes);

QString decode(QByteArrayView bytes, Encoding encoding);
// Appends the bytes to out as UTF-8.
void appendUtf8(std::string& out, QByteArrayView bytes, Encoding encoding);
// The length of the decoded text in UTF-16 units (QString::size()).
qsizetype decodedLength(QByteArrayView bytes, Encoding encoding);

struct Item {
    QByteArrayView bytes;  // in the text's encoding, quotes undone
    bool null = false;     // empty and not quoted
};

// Records of the text: a record ends at a line end outside quotes; CR LF
// counts as LF everywhere (also inside quotes, where it is kept as LF), and
// one line end at the very end of the text ends the last record without
// starting another.
class RecordScanner {
public:
    // The text after its byte-order mark.
    explicit RecordScanner(QByteArrayView text);

    bool atEnd() const { return m_at >= m_end; }
    // The bytes read so far, and all there are.
    qsizetype consumed() const { return m_at - m_begin; }
    qsizetype size() const { return m_end - m_begin; }
    // Lines read so far (the next record starts on line() + 1).
    int line() const { return m_line; }
    // The first of ',', ';' and tab in the first line; ',' when none is there.
    char separator() const { return m_separator; }

    // Reads the next record, handing each item to onItem(index, item) in
    // order; returns the number of items. An item's bytes stay valid until
    // the next item. Throws ds::Error when a quote is left open.
    template <typename OnItem> int next(OnItem&& onItem)
    {
        const int startLine = m_line + 1;
        for (int index = 0;; ++index) {
            onItem(index, readItem(startLine));
            if (m_at >= m_end || atLineEnd(m_at)) {
                skipLineEnd();
                return index + 1;
            }
            ++m_at;  // the separator
        }
    }

private:
    Item readItem(int startLine);
    void readQuoted(int startLine);
    void skipLineEnd();
    const char* skipItem(const char* p) const;
    // Past the bytes that cannot end an unquoted item: all but the separator, CR and LF.
    const char* skipPlain(const char* p) const
    {
        while (p < m_end && !m_ends[quint8(*p)])
            ++p;
        return p;
    }
    bool atLineEnd(const char* p) const { return *p == '\n' || (*p == '\r' && p + 1 < m_end && p[1] == '\n'); }

    const char* m_begin;
    const char* m_at;
    const char* m_end;
    int m_line = 0;
    char m_separator = ',';
    bool m_ends[256] = {};  // the separator, CR and LF
    std::string m_scratch;  // a quoted item with its quotes undone
};

}  // namespace ds::csv
