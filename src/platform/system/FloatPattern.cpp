// formatFloat: the classic number pattern language.
#include "platform/system/DecimalDigits.h"
#include "platform/system/NumberFormat.h"

#include <cmath>

namespace sys {

using detail::DecimalDigits;

namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// An E counts as an exponent only with a sign right behind it; otherwise it is literal text.
bool isExponentAt(const QString& text, qsizetype i)
{
    return (text[i] == QLatin1Char('E') || text[i] == QLatin1Char('e')) && i + 1 < text.size() &&
           (text[i + 1] == QLatin1Char('+') || text[i + 1] == QLatin1Char('-'));
}

// Index just past the literal that starts with the quote at i.
qsizetype skipQuoted(const QString& text, qsizetype i)
{
    const QChar quote = text[i];
    qsizetype end = text.indexOf(quote, i + 1);
    // An unclosed quote runs to the end of the text, which also ends the callers' loops.
    return end < 0 ? text.size() : end + 1;
}

// positive;negative;zero; a ";" inside quotes belongs to the literal.
QStringList splitSections(const QString& pattern)
{
    QStringList sections;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pattern.size();) {
        if (isQuote(pattern[i])) {
            i = skipQuoted(pattern, i);
        } else if (pattern[i] == QLatin1Char(';')) {
            sections << pattern.mid(start, i - start);
            start = ++i;
        } else {
            ++i;
        }
    }
    // Added even when empty, so the list has at least one entry and index 0 is valid for
    // formatFloat.
    sections << pattern.mid(start);
    return sections;
}

// What one section asks for. "#,##0.0#" has 4 integer placeholders with the first zero at index 3,
// so at least 1 integer digit, and 2 fraction placeholders with the last zero at index 0, so 1 to
// 2 decimals.
struct Section {
    QString text;
    int intPlaceholders = 0;
    int decPlaceholders = 0;
    int firstIntZero = -1; // among the integer placeholders
    int lastDecZero = -1;  // among the fraction placeholders
    bool thousands = false;
    bool scientific = false;

    int placeholders() const { return intPlaceholders + decPlaceholders; }
    int minIntDigits() const { return firstIntZero < 0 ? 0 : intPlaceholders - firstIntZero; }
    int minDecimals() const { return lastDecZero + 1; }
};

// Counts placeholders by the same quote and exponent rules as Renderer::run; if the two differed,
// the digits would land on the wrong placeholders.
Section scanSection(const QString& text)
{
    Section s;
    s.text = text;
    bool afterPoint = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (isQuote(c)) {
            i = skipQuoted(text, i);
            continue;
        }
        if (isExponentAt(text, i)) {
            s.scientific = true; // the zeros behind it are exponent digits, no placeholders
            break;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            bool zero = c == QLatin1Char('0');
            if (!afterPoint) {
                if (zero && s.firstIntZero < 0)
                    s.firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            } else {
                if (zero)
                    s.lastDecZero = s.decPlaceholders;
                ++s.decPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // One comma anywhere before the exponent turns on grouping for the whole integer part;
            // its position does not matter.
            s.thousands = true;
        }
        ++i;
    }
    return s;
}

// A scientific section limits the significant digits to its number of placeholders, and 9999
// leaves the decimals open. A fixed section limits the decimals and keeps up to 18 significant
// digits.
DecimalDigits round(double magnitude, const Section& s)
{
    return s.scientific ? detail::toDecimal(magnitude, s.placeholders(), 9999)
                        : detail::toDecimal(magnitude, 18, s.decPlaceholders);
}

QString latin(const std::string& digits)
{
    return QString::fromLatin1(digits.data(), qsizetype(digits.size()));
}

// The digits a section shows: integer text, fraction text, exponent.
struct Parts {
    QString integer;
    QString fraction;
    int exponent = 0;
};

// Cuts the digit string at the decimal point. Fixed: 1234.5 is "12345" with exponent 4, giving
// "1234" and "5". Scientific with "0.00E+00": 1234.5 is rounded to "123", giving "1", "23" and
// exponent 4 - 1 = 3. Zero yields no digits here and gets only the zeros that the pattern demands.
Parts partsOf(const DecimalDigits& d, const Section& s)
{
    Parts p;
    const std::string& all = d.digits;
    if (s.scientific) {
        if (!d.isZero()) {
            std::string head = all.substr(0, std::min(all.size(), size_t(s.intPlaceholders)));
            head.append(size_t(s.intPlaceholders) - head.size(), '0');
            p.integer = latin(head);
            if (all.size() > size_t(s.intPlaceholders))
                p.fraction = latin(all.substr(size_t(s.intPlaceholders)));
            p.exponent = d.exponent - s.intPlaceholders;
        }
    } else if (!d.isZero()) {
        if (d.exponent > 0) {
            std::string head = all.substr(0, std::min(all.size(), size_t(d.exponent)));
            // Puts back the trailing zeros that DecimalDigits drops: 1200 is "12" with exponent 4.
            head.append(size_t(d.exponent) - head.size(), '0');
            p.integer = latin(head);
            if (all.size() > size_t(d.exponent))
                p.fraction = latin(all.substr(size_t(d.exponent)));
        } else {
            // 0.05 is "5" with exponent -1, so one zero goes in front: "05".
            p.fraction = QString(-d.exponent, QLatin1Char('0')) + latin(all);
        }
    }
    if (p.integer.size() < s.minIntDigits())
        p.integer.prepend(QString(s.minIntDigits() - p.integer.size(), QLatin1Char('0')));
    p.fraction = p.fraction.left(s.decPlaceholders);
    // Fills up to the full width first, then drops zeros down to the required minimum: with
    // "0.0#", 1.5 goes from "5" to "50" and back to "5".
    p.fraction = p.fraction.leftJustified(s.decPlaceholders, QLatin1Char('0'));
    qsizetype keep = p.fraction.size();
    while (keep > s.minDecimals() && p.fraction[keep - 1] == QLatin1Char('0'))
        --keep;
    p.fraction.truncate(keep);
    return p;
}

// Walks the section text once and replaces placeholders with digits, copying the rest. It keeps
// references only, so the section, parts and settings must outlive run().
class Renderer {
public:
    Renderer(const Section& s, const Parts& p, const FormatSettings& settings) : m_s(s), m_p(p), m_settings(settings) {}

    QString run()
    {
        const QString& text = m_s.text;
        for (qsizetype i = 0; i < text.size();) {
            const QChar c = text[i];
            if (isQuote(c)) {
                // An unclosed quote makes the rest of the section literal.
                qsizetype close = text.indexOf(c, i + 1);
                qsizetype end = close < 0 ? text.size() : close;
                m_out += text.mid(i + 1, end - i - 1);
                i = close < 0 ? text.size() : close + 1;
            } else if (!m_exponentDone && isExponentAt(text, i)) {
                i = exponent(i);
            } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                // Zeros and hashes behind the exponent are swallowed, since scanSection did not
                // count them.
                if (!m_exponentDone)
                    placeholder();
                ++i;
            } else if (c == QLatin1Char('.')) {
                point();
                ++i;
            } else if (c == QLatin1Char(',')) {
                ++i;
            } else {
                m_out += c;
                ++i;
            }
        }
        return m_out;
    }

private:
    // Writes integer digit j, then a separator if a multiple of three digits follows: in 1234567
    // after the 1 (six left) and the 4 (three left).
    void digit(qsizetype j)
    {
        const QString& integer = m_p.integer;
        m_out += integer[j];
        qsizetype right = integer.size() - j - 1;
        if (m_s.thousands && right > 0 && right % 3 == 0)
            m_out += m_settings.thousandSeparator;
    }

    void placeholder()
    {
        if (m_afterPoint) {
            if (m_decIndex < m_p.fraction.size())
                m_out += m_p.fraction[m_decIndex];
            ++m_decIndex;
            return;
        }
        const qsizetype length = m_p.integer.size();
        const qsizetype k = m_intIndex++;
        // Aligns the digits to the right. With "####" and 42 the offset is 2, so the first two
        // placeholders write nothing. With "##-##" and 12345 it is -1: the first placeholder
        // writes 1 and 2, and the result is "123-45".
        const qsizetype offset = m_s.intPlaceholders - length;
        if (k == 0)
            for (qsizetype j = 0; j < -offset; ++j) // more digits than placeholders: all go here
                digit(j);
        if (k - offset >= 0)
            digit(k - offset);
    }

    void point()
    {
        if (m_afterPoint)
            return;
        if (m_s.intPlaceholders == 0) // ".00": the integer digits stand before the point
            for (qsizetype j = 0; j < m_p.integer.size(); ++j)
                digit(j);
        m_afterPoint = true;
        // With no fraction digits left the separator is dropped too: "0.##" shows 5 as "5".
        if (!m_p.fraction.isEmpty())
            m_out += m_settings.decimalSeparator;
    }

    qsizetype exponent(qsizetype i)
    {
        const QString& text = m_s.text;
        m_exponentDone = true;
        m_out += text[i];
        const bool alwaysSign = text[i + 1] == QLatin1Char('+');
        i += 2;
        int minDigits = 0;
        // Takes at most four zeros as the minimum width. Exponent 3 becomes "+03" with "E+00" and
        // plain "3" with "E-0"; longer exponents are not cut.
        while (i < text.size() && text[i] == QLatin1Char('0') && minDigits < 4) {
            ++minDigits;
            ++i;
        }
        if (m_p.exponent < 0)
            m_out += QLatin1Char('-');
        else if (alwaysSign)
            m_out += QLatin1Char('+');
        m_out += QString::number(std::abs(m_p.exponent)).rightJustified(minDigits, QLatin1Char('0'));
        return i;
    }

    const Section& m_s;
    const Parts& m_p;
    const FormatSettings& m_settings;
    QString m_out;
    qsizetype m_intIndex = 0;
    qsizetype m_decIndex = 0;
    bool m_afterPoint = false;
    bool m_exponentDone = false;
};

}  // namespace

QString formatFloat(const QString& pattern, double value, const FormatSettings& settings)
{
    if (pattern.isEmpty() || !std::isfinite(value))
        return floatToStr(value, settings);
    const QStringList sections = splitSections(pattern);
    // An empty or missing negative or zero section falls back to the first.
    auto pick = [&](int index) { return index < sections.size() && !sections[index].isEmpty() ? index : 0; };
    // Negative zero compares equal to 0 and so takes the zero section, without a minus.
    int index = value < 0 ? pick(1) : value == 0 ? pick(2) : 0;
    Section section = scanSection(sections[index]);
    DecimalDigits d = round(std::fabs(value), section);
    // A value that rounds to nothing is shown as zero: 0.4 with "0;;'none'" gives "none". It is
    // rounded again because the zero section may have other placeholders.
    if (d.isZero() && value != 0 && pick(2) != index) {
        index = pick(2);
        section = scanSection(sections[index]);
        d = round(std::fabs(value), section);
    }
    // From 10^18 on (exponent 19) a fixed section would need more than the 18 digits available.
    if (section.text.isEmpty() || (!section.scientific && d.exponent > 18))
        return floatToStr(value, settings);
    // A section of literals gets empty parts; otherwise point() would write the integer digits at
    // a bare ".".
    QString text = section.placeholders() == 0 && !section.scientific
                       ? Renderer(section, Parts{}, settings).run()
                       : Renderer(section, partsOf(d, section), settings).run();
    // Only the first section gets an automatic minus; a negative section brings its own marks, so
    // -5 with "0;(0)" is "(5)". A value rounded to zero gets none.
    if (value < 0 && index == 0 && !d.isZero())
        text.prepend(QLatin1Char('-'));
    return text;
}

}  // namespace sys
