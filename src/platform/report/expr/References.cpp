/*
 * Walks an expression once from left to right, building the script text and the list of references
 * side by side. run() picks a reader by the current character: copyString() for a quote,
 * angleReference() for '<', name() for a letter or underscore; other characters are copied singly.
 * The readers share m_pos and m_out. When angleReference() refuses, it leaves both untouched, so
 * the '<' is copied as an ordinary character. References are cut out through record(), which keeps
 * list index and placeholder number equal.
 */
#include "platform/report/expr/References.h"

namespace rpt::expr {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Characters of a name in angle brackets: dataset names may hold blanks,
// system values end in "#".
bool isAngleNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u' ' || c == u'-';
}

QString placeholderName(size_t index, qsizetype width)
{
    // Base 36 keeps the names short: index 35 gives _z, index 36 gives _10. A reference of 7
    // characters such as <Line#> becomes _0 and five blanks.
    QString name = u'_' + QString::number(qulonglong(index), 36);
    if (name.size() < width)
        name += QString(width - name.size(), u' ');
    return name;
}

class Scanner {
public:
    explicit Scanner(const QString& text) : m_text(text) {}

    ScannedExpression run()
    {
        while (m_pos < m_text.size()) {
            QChar c = m_text.at(m_pos);
            if (c == u'\'')
                copyString();
            else if (c == u'<' && angleReference())
                continue;
            else if (isNameStart(c))
                name();
            else
                m_out.scriptText += m_text.at(m_pos++);
        }
        return std::move(m_out);
    }

private:
    QChar at(qsizetype pos) const { return pos < m_text.size() ? m_text.at(pos) : QChar(); }

    void copyString()
    {
        // A doubled quote needs no case of its own: 'it''s' is copied as two strings in a row. An
        // unclosed string runs to the end of the text.
        qsizetype end = m_pos + 1;
        while (end < m_text.size() && m_text.at(end) != u'\'')
            ++end;
        end = std::min(end + 1, m_text.size());
        m_out.scriptText += m_text.mid(m_pos, end - m_pos);
        m_pos = end;
    }

    void record(Reference ref, qsizetype end)
    {
        ref.written = m_text.mid(m_pos, end - m_pos);
        ref.offset = int(m_pos);
        ref.placeholder = placeholderName(m_out.references.size(), ref.written.size());
        m_out.scriptText += ref.placeholder;
        m_out.references.push_back(std::move(ref));
        m_pos = end;
    }

    // The quoted field after 'Dataset.' at pos (on '"'): the end past the quote, or -1.
    qsizetype quotedField(qsizetype pos, QString& field) const
    {
        qsizetype close = m_text.indexOf(u'"', pos + 1);
        if (close < 0 || m_text.mid(pos, close - pos).contains(u'\n'))
            return -1;
        field = m_text.mid(pos + 1, close - pos - 1);
        return close + 1;
    }

    // <Name>, <Dataset."Field">, <Dataset.Field>
    bool angleReference()
    {
        qsizetype end = m_pos + 1;
        while (end < m_text.size() && isAngleNameChar(m_text.at(end)))
            ++end;
        QString name = m_text.mid(m_pos + 1, end - m_pos - 1);
        // Tells a comparison from a name: in a < b the blank after '<' refuses it, and a<b fails
        // further down for want of '>'.
        if (name.isEmpty() || name.front() == u' ' || name.back() == u' ')
            return false;
        Reference ref;
        ref.kind = Reference::Kind::Variable;
        ref.name = name;
        if (at(end) == u'.') {
            ref.kind = Reference::Kind::Field;
            ref.dataset = name;
            if (at(end + 1) == u'"') {
                end = quotedField(end + 1, ref.name);
            } else {
                qsizetype start = ++end;
                while (end < m_text.size() && isNameChar(m_text.at(end)))
                    ++end;
                ref.name = m_text.mid(start, end - start);
            }
            // quotedField() gives -1 when it finds no usable quote. This has to be tested before
            // at(end), which checks the upper bound only.
            if (end < 0 || ref.name.isEmpty())
                return false;
        }
        if (at(end) != u'>')
            return false;
        record(std::move(ref), end + 1);
        return true;
    }

    // A name; Dataset."Field" and Page# become references.
    void name()
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && isNameChar(m_text.at(end)))
            ++end;
        const QString word = m_text.mid(m_pos, end - m_pos);
        QString field;
        qsizetype fieldEnd = at(end) == u'.' && at(end + 1) == u'"' ? quotedField(end + 1, field) : -1;
        if (fieldEnd > 0) {
            record(Reference{Reference::Kind::Field, word, field, {}, {}, 0}, fieldEnd);
            return;
        }
        // A '#' before a digit or '$' stays in the script text, so x#13 is not split into x# and
        // 13.
        if (at(end) == u'#' && !at(end + 1).isDigit() && at(end + 1) != u'$') {
            record(Reference{Reference::Kind::Variable, {}, word + u'#', {}, {}, 0}, end + 1);
            return;
        }
        m_out.scriptText += word;
        m_pos = end;
    }

    const QString& m_text;
    qsizetype m_pos = 0;
    ScannedExpression m_out;
};

}  // namespace

ScannedExpression scanReferences(const QString& expression)
{
    return Scanner(expression).run();
}

}  // namespace rpt::expr
