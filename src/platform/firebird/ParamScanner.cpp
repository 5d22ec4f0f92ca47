/*
 * Walks the SQL text once from left to right, copying it in pieces and putting a question mark
 * where a colon and name stood. The main loop and the skip methods share one cursor, m_i, and each
 * branch must move it forward or the loop would not end. The skip methods carry it past a whole
 * literal or comment, so markers inside are not seen. Names are collected in the order of the
 * question marks, so entry i belongs to marker i.
 */
#include "platform/firebird/ParamScanner.h"

namespace fb {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('$'); }
bool isNamePart(QChar c) { return isNameStart(c) || c.isDigit(); }

// Closing delimiter of a q-string: q'{...}', q'(...)', q'[...]', q'<...>',
// otherwise the opening character itself.
QChar qStringCloser(QChar open)
{
    switch (open.unicode()) {
    case '{': return QLatin1Char('}');
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

// Good for one run() only, as the cursor is not reset. The text is held by reference and must
// outlive the object.
class Scanner {
public:
    explicit Scanner(const QString& text) : m_text(text), m_n(text.size()) {}

    ScannedSql run()
    {
        ScannedSql result;
        result.sql.reserve(m_n);
        // Everything before this index is already in result.sql. For "a=:X+1" the colon is at 2:
        // "a=" and "?" are appended, copied becomes 4, and the tail "+1" follows after the loop.
        qsizetype copied = 0;
        while (m_i < m_n) {
            QChar c = m_text[m_i];
            if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                skipQuoted(c);
            } else if (isQString()) {
                // Has to be caught at the q: from the quote onwards, the apostrophe in q'{it's}'
                // would end the literal early.
                skipQString();
            } else if (c == QLatin1Char('-') && peek(1) == QLatin1Char('-')) {
                skipUntil(QStringLiteral("\n"));
            } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('*')) {
                m_i += 2;
                skipUntil(QStringLiteral("*/"));
            } else if (c == QLatin1Char(':') && isNameStart(peek(1))) {
                qsizetype start = m_i++;
                while (m_i < m_n && isNamePart(m_text[m_i]))
                    ++m_i;
                result.sql += QStringView(m_text).mid(copied, start - copied);
                result.sql += QLatin1Char('?');
                result.positions << m_text.mid(start + 1, m_i - start - 1);
                copied = m_i;
            } else if (c == QLatin1Char('?')) {
                // The empty name keeps positions aligned with the markers; the "?" itself is
                // copied with the surrounding text.
                result.positions << QString();
                ++m_i;
            } else {
                ++m_i;
            }
        }
        result.sql += QStringView(m_text).mid(copied);
        return result;
    }

private:
    QChar peek(qsizetype ahead) const { return m_i + ahead < m_n ? m_text[m_i + ahead] : QChar(); }

    // 'it''s' and "say ""hi""": a doubled quote stays inside the literal.
    void skipQuoted(QChar quote)
    {
        ++m_i;
        while (m_i < m_n) {
            if (m_text[m_i] == quote) {
                if (peek(1) == quote) {
                    m_i += 2;
                    continue;
                }
                ++m_i;
                return;
            }
            ++m_i;
        }
    }

    bool isQString() const
    {
        QChar c = m_text[m_i];
        if (c != QLatin1Char('q') && c != QLatin1Char('Q'))
            return false;
        if (m_i > 0 && isNamePart(m_text[m_i - 1]))
            return false;  // part of a longer word such as "seq'..."
        // The length test guarantees the delimiter that skipQString() reads without a check of its
        // own.
        return peek(1) == QLatin1Char('\'') && m_i + 2 < m_n;
    }

    void skipQString()
    {
        QChar closer = qStringCloser(m_text[m_i + 2]);
        m_i += 3;
        while (m_i < m_n) {
            // The closer counts only directly before a quote, so q'{a}b}' ends at the second
            // brace.
            if (m_text[m_i] == closer && peek(1) == QLatin1Char('\'')) {
                m_i += 2;
                return;
            }
            ++m_i;
        }
    }

    void skipUntil(const QString& end)
    {
        qsizetype at = m_text.indexOf(end, m_i);
        m_i = at < 0 ? m_n : at + end.size();
    }

    const QString& m_text;
    qsizetype m_n;
    qsizetype m_i = 0;
};

}  // namespace

ScannedSql scanParameters(const QString& sql) { return Scanner(sql).run(); }

}  // namespace fb
