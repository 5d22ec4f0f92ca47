#pragma once
// The file an object tree was read from. Objects keep it alive as long as
// their attributes are views into it; it also turns a byte offset into the
// line and column that error messages name.

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace rpt {

class SourceDocument {
public:
    SourceDocument(QString fileName, QByteArray bytes);
    virtual ~SourceDocument();

    const QString& fileName() const { return m_fileName; }
    const QByteArray& bytes() const { return m_bytes; }

    // 1-based line and column (in characters) of a byte offset; O(log lines)
    // after a first O(size) scan made on the first call.
    std::pair<int, int> lineAndColumn(qsizetype offset) const;

    // The parser's copy of the text, in which attribute values are views;
    // its offsets are those of bytes().
    void setParsedText(const char* begin, qsizetype size)
    {
        m_parsedBegin = begin;
        m_parsedSize = size;
    }
    // The offset of a pointer into the parser's copy; -1 when it points elsewhere.
    qsizetype offsetOf(const char* pointer) const
    {
        return m_parsedBegin && pointer >= m_parsedBegin && pointer < m_parsedBegin + m_parsedSize
                   ? pointer - m_parsedBegin
                   : -1;
    }

private:
    QString m_fileName;
    QByteArray m_bytes;  // as read, before any parsing
    const char* m_parsedBegin = nullptr;
    qsizetype m_parsedSize = 0;
    mutable std::once_flag m_linesOnce;
    mutable std::vector<qsizetype> m_lineStarts;
};

using SourcePtr = std::shared_ptr<const SourceDocument>;

}  // namespace rpt
