/*
 * Turns byte offsets into lines and columns through a table of line starts, built once and then
 * searched by bisection.
 */
#include "platform/report/model/SourceDocument.h"

#include <algorithm>

namespace rpt {

SourceDocument::SourceDocument(QString fileName, QByteArray bytes)
    : m_fileName(std::move(fileName)), m_bytes(std::move(bytes))
{
}

SourceDocument::~SourceDocument() = default;

std::pair<int, int> SourceDocument::lineAndColumn(qsizetype offset) const
{
    std::call_once(m_linesOnce, [this] {
        m_lineStarts.push_back(0);
        for (qsizetype i = 0; i < m_bytes.size(); ++i)
            if (m_bytes[i] == '\n')
                m_lineStarts.push_back(i + 1);
    });
    offset = std::clamp<qsizetype>(offset, 0, m_bytes.size());
    auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    int line = int(it - m_lineStarts.begin());
    qsizetype start = *(it - 1);
    // Columns count characters: UTF-8 continuation bytes do not start one.
    int column = 1;
    for (qsizetype i = start; i < offset; ++i)
        if ((static_cast<unsigned char>(m_bytes[i]) & 0xC0) != 0x80)
            ++column;
    return {line, column};
}

}  // namespace rpt
