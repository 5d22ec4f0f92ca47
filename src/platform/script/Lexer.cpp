/*
 * Turns script text into a list of tokens that ends with Tok::End, or throws a ParseError.
 * tokenize() calls next() repeatedly; next() skips blanks and comments, notes where the token
 * starts and lets the first character choose between names, numbers, strings and operators. Text
 * position, line and column move together in advance() alone, while the saved token start gives
 * make() and fail() their position. Readers that may find no match look ahead without moving, so
 * that the same characters can still be read another way.
 */
#include "platform/script/Lexer.h"

#include "platform/script/Errors.h"

#include <QHash>
#include <cmath>

namespace ps {

namespace {

struct Keyword {
    const char* text;
    Tok kind;
};

const Keyword kKeywords[] = {
    {"and", Tok::KwAnd},
    {"array", Tok::KwArray},
    {"begin", Tok::KwBegin},
    {"break", Tok::KwBreak},
    {"case", Tok::KwCase},
    {"const", Tok::KwConst},
    {"continue", Tok::KwContinue},
    {"div", Tok::KwDiv},
    {"do", Tok::KwDo},
    {"downto", Tok::KwDownto},
    {"else", Tok::KwElse},
    {"end", Tok::KwEnd},
    {"except", Tok::KwExcept},
    {"exit", Tok::KwExit},
    {"finally", Tok::KwFinally},
    {"for", Tok::KwFor},
    {"function", Tok::KwFunction},
    {"if", Tok::KwIf},
    {"in", Tok::KwIn},
    {"is", Tok::KwIs},
    {"mod", Tok::KwMod},
    {"nil", Tok::KwNil},
    {"not", Tok::KwNot},
    {"of", Tok::KwOf},
    {"or", Tok::KwOr},
    {"procedure", Tok::KwProcedure},
    {"program", Tok::KwProgram},
    {"raise", Tok::KwRaise},
    {"repeat", Tok::KwRepeat},
    {"shl", Tok::KwShl},
    {"shr", Tok::KwShr},
    {"then", Tok::KwThen},
    {"to", Tok::KwTo},
    {"try", Tok::KwTry},
    {"until", Tok::KwUntil},
    {"uses", Tok::KwUses},
    {"var", Tok::KwVar},
    {"while", Tok::KwWhile},
    {"with", Tok::KwWith},
    {"xor", Tok::KwXor},
};

// Built at the first call and kept. The keys are spelled as in kKeywords, so a name has to be
// lowered before the lookup and a new keyword must be entered there in lower case.
const QHash<QString, Tok>& keywordTable()
{
    static const QHash<QString, Tok> table = [] {
        QHash<QString, Tok> t;
        for (const Keyword& k : kKeywords)
            t.insert(QString::fromLatin1(k.text), k.kind);
        return t;
    }();
    return table;
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
// Takes ASCII digits alone. isNameChar() also accepts the digits of other writing systems, which
// may therefore continue a name but not start a number.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
// Names in angle brackets may hold blanks and dashes (dataset names) and "#" (Line#).
bool isBracketedNameChar(QChar c)
{
    return isNameChar(c) || c == QLatin1Char('#') || c == QLatin1Char(' ') || c == QLatin1Char('-');
}

}  // namespace

QString tokenName(Tok kind)
{
    switch (kind) {
    case Tok::End:
        return QStringLiteral("end of file");
    case Tok::Ident:
        return QStringLiteral("identifier");
    case Tok::Integer:
    case Tok::Float:
        return QStringLiteral("number");
    case Tok::String:
        return QStringLiteral("string");
    case Tok::HostName:
        return QStringLiteral("data reference");
    case Tok::Plus:
        return QStringLiteral("'+'");
    case Tok::Minus:
        return QStringLiteral("'-'");
    case Tok::Star:
        return QStringLiteral("'*'");
    case Tok::Slash:
        return QStringLiteral("'/'");
    case Tok::Assign:
        return QStringLiteral("':='");
    case Tok::Equal:
        return QStringLiteral("'='");
    case Tok::NotEqual:
        return QStringLiteral("'<>'");
    case Tok::Less:
        return QStringLiteral("'<'");
    case Tok::LessEqual:
        return QStringLiteral("'<='");
    case Tok::Greater:
        return QStringLiteral("'>'");
    case Tok::GreaterEqual:
        return QStringLiteral("'>='");
    case Tok::LParen:
        return QStringLiteral("'('");
    case Tok::RParen:
        return QStringLiteral("')'");
    case Tok::LBracket:
        return QStringLiteral("'['");
    case Tok::RBracket:
        return QStringLiteral("']'");
    case Tok::Comma:
        return QStringLiteral("','");
    case Tok::Semicolon:
        return QStringLiteral("';'");
    case Tok::Colon:
        return QStringLiteral("':'");
    case Tok::Dot:
        return QStringLiteral("'.'");
    case Tok::DotDot:
        return QStringLiteral("'..'");
    case Tok::Caret:
        return QStringLiteral("'^'");
    case Tok::At:
        return QStringLiteral("'@'");
    default:
        break;
    }
    // Keywords have no case above; their spelling comes from the table the lexer itself uses, so a
    // new keyword needs no change here.
    for (const Keyword& k : kKeywords)
        if (k.kind == kind)
            return QStringLiteral("'%1'").arg(QLatin1String(k.text));
    return QStringLiteral("token");
}

Lexer::Lexer(const QString& source) : m_src(source) {}

// Past the end it gives a null QChar, which the callers take as the end of the text; looking ahead
// therefore needs no bounds check of its own.
QChar Lexer::peek(int ahead) const
{
    qsizetype p = m_pos + ahead;
    return p < m_src.size() ? m_src.at(p) : QChar();
}

// Every move through the text goes through here, one character at a time, even where the target is
// already known; setting m_pos directly would leave line and column behind. At the end of the text
// it does nothing.
void Lexer::advance()
{
    if (m_pos >= m_src.size())
        return;
    if (m_src.at(m_pos) == QLatin1Char('\n')) {
        ++m_line;
        m_col = 1;
    } else {
        ++m_col;
    }
    ++m_pos;
}

// Reports the start of the current token, not the character reached: a string opened in column 5
// and never closed is an error at column 5.
void Lexer::fail(const QString& message) const
{
    throw ParseError(message, m_tokLine, m_tokCol);
}

Token Lexer::make(Tok kind) const
{
    Token t;
    t.kind = kind;
    t.line = m_tokLine;
    t.column = m_tokCol;
    return t;
}

std::vector<Token> Lexer::tokenize()
{
    std::vector<Token> tokens;
    for (;;) {
        tokens.push_back(next());
        // The token covers the text from offset up to but not including end, so that its source
        // can be cut out later: in "ab := 1" the name has 0 and 2, the assignment 3 and 5.
        tokens.back().offset = int(m_tokStart);
        tokens.back().end = int(m_pos);
        if (tokens.back().kind == Tok::End)
            return tokens;
    }
}

// Loops because blanks and comments may follow each other in any order. A line comment stops in
// front of its line break, which the next round skips as a blank. Comments do not nest: the first
// closing mark ends one, whatever was opened inside it.
void Lexer::skipBlanksAndComments()
{
    for (;;) {
        QChar c = peek();
        if (c.isNull())
            return;
        if (c.isSpace()) {
            advance();
        } else if (c == QLatin1Char('/') && peek(1) == QLatin1Char('/')) {
            while (!peek().isNull() && peek() != QLatin1Char('\n'))
                advance();
        } else if (c == QLatin1Char('{')) {
            // An unterminated comment is noticed at the end of the text; saving the position here
            // makes the error point to where it was opened.
            m_tokLine = m_line;
            m_tokCol = m_col;
            while (!peek().isNull() && peek() != QLatin1Char('}'))
                advance();
            if (peek().isNull())
                fail(QStringLiteral("Unterminated comment"));
            advance();
        } else if (c == QLatin1Char('(') && peek(1) == QLatin1Char('*')) {
            m_tokLine = m_line;
            m_tokCol = m_col;
            // Both characters of the opening are passed before the search, so that the star in
            // "(*)" does not count for the closing mark as well.
            advance();
            advance();
            while (!peek().isNull() && !(peek() == QLatin1Char('*') && peek(1) == QLatin1Char(')')))
                advance();
            if (peek().isNull())
                fail(QStringLiteral("Unterminated comment"));
            advance();
            advance();
        } else {
            return;
        }
    }
}

Token Lexer::next()
{
    skipBlanksAndComments();
    // Has to follow the skipping, which uses the same two fields for the start of a comment.
    m_tokLine = m_line;
    m_tokCol = m_col;
    m_tokStart = m_pos;
    QChar c = peek();
    if (c.isNull())
        return make(Tok::End);
    if (isNameStart(c))
        return readName();
    if (isDigit(c) || c == QLatin1Char('$'))
        return readNumber();
    // A "#" that ends a name such as Line# was taken by readName(), so one met here starts a
    // character code.
    if (c == QLatin1Char('\'') || c == QLatin1Char('#'))
        return readString();

    // Prefers the longer operator: ":=" gives Assign, while ":" before anything else gives Colon
    // and leaves the next character unread.
    auto two = [&](QChar second, Tok both, Tok single) {
        advance();
        if (peek() == second) {
            advance();
            return make(both);
        }
        return make(single);
    };
    switch (c.unicode()) {
    case '+':
        advance();
        return make(Tok::Plus);
    case '-':
        advance();
        return make(Tok::Minus);
    case '*':
        advance();
        return make(Tok::Star);
    case '/':
        advance();
        return make(Tok::Slash);
    case '=':
        advance();
        return make(Tok::Equal);
    case '(':
        advance();
        return make(Tok::LParen);
    case ')':
        advance();
        return make(Tok::RParen);
    case '[':
        advance();
        return make(Tok::LBracket);
    case ']':
        advance();
        return make(Tok::RBracket);
    case ',':
        advance();
        return make(Tok::Comma);
    case ';':
        advance();
        return make(Tok::Semicolon);
    case '^':
        advance();
        return make(Tok::Caret);
    case '@':
        advance();
        return make(Tok::At);
    case ':':
        return two(QLatin1Char('='), Tok::Assign, Tok::Colon);
    case '.':
        return two(QLatin1Char('.'), Tok::DotDot, Tok::Dot);
    case '>':
        return two(QLatin1Char('='), Tok::GreaterEqual, Tok::Greater);
    case '<': {
        // The bracketed form is tried first and leaves the position alone when it does not fit.
        // "<>" and "<=" have no name after the "<", and in "a < b" the blank cannot start a name,
        // so these go on to the operators below.
        Token ref = make(Tok::HostName);
        if (readBracketed(ref))
            return ref;
        advance();
        if (peek() == QLatin1Char('=')) {
            advance();
            return make(Tok::LessEqual);
        }
        if (peek() == QLatin1Char('>')) {
            advance();
            return make(Tok::NotEqual);
        }
        return make(Tok::Less);
    }
    default:
        break;
    }
    fail(QStringLiteral("Illegal character '%1'").arg(c));
}

Token Lexer::readName()
{
    qsizetype start = m_pos;
    while (isNameChar(peek()))
        advance();
    // Page#, Line#; "#" and a digit or "$" is a character code, never part of a name.
    if (peek() == QLatin1Char('#') && !isDigit(peek(1)) && peek(1) != QLatin1Char('$'))
        advance();
    QString name = m_src.mid(start, m_pos - start);
    // Only the lookup ignores letter case: BEGIN is found as begin, while the token's text keeps
    // the spelling of the script.
    auto it = keywordTable().constFind(name.toLower());
    Token t = make(it != keywordTable().constEnd() ? it.value() : Tok::Ident);
    t.text = name;
    // A keyword or a name ending in "#" cannot be a dataset here, so a following quoted field is
    // not joined to it.
    if (t.kind == Tok::Ident && !name.endsWith(QLatin1Char('#')))
        readQuotedField(t);
    return t;
}

// Extends a name just read to a data reference when a dot and a quoted field follow directly. On
// false neither the token nor the position has changed, and the dot is left to be read as an
// operator.
bool Lexer::readQuotedField(Token& t)
{
    if (peek() != QLatin1Char('.') || peek(1) != QLatin1Char('"'))
        return false;
    qsizetype close = m_pos + 2;
    while (close < m_src.size() && m_src.at(close) != QLatin1Char('"') && m_src.at(close) != QLatin1Char('\n'))
        ++close;
    // The field must close on the same line and hold at least one character; close still at m_pos
    // + 2 means an empty pair of quotes.
    if (close >= m_src.size() || m_src.at(close) != QLatin1Char('"') || close == m_pos + 2)
        return false;
    t.kind = Tok::HostName;
    // For Rows."Betrag" at the start of the text, m_pos is 4 at the dot and close is 12, so six
    // characters from 6 on are taken and reading goes on at 13.
    t.field = m_src.mid(m_pos + 2, close - m_pos - 2);
    while (m_pos <= close)
        advance();
    return true;
}

// <Name>, <Dataset."Field">, <Dataset.Field> on one line; blanks only inside names.
bool Lexer::readBracketed(Token& t)
{
    // The whole form is checked with end while m_pos stays on the "<", so that each return of
    // false lets next() read an operator instead. In <Line#> end stops at 6, and five characters
    // from 1 on are the name.
    qsizetype end = m_pos + 1;
    while (end < m_src.size() && isBracketedNameChar(m_src.at(end)))
        ++end;
    const QString name = m_src.mid(m_pos + 1, end - m_pos - 1);
    if (name.isEmpty() || !isNameStart(name.front()) || name.back() == QLatin1Char(' '))
        return false;
    QString field;
    if (end < m_src.size() && m_src.at(end) == QLatin1Char('.')) {
        qsizetype start = ++end;
        const bool quoted = end < m_src.size() && m_src.at(end) == QLatin1Char('"');
        if (quoted) {
            start = ++end;
            // Between quotes a field may hold any character but a quote or a line break, even ">"
            // or a dot, and its blanks are kept.
            while (end < m_src.size() && m_src.at(end) != QLatin1Char('"') && m_src.at(end) != QLatin1Char('\n'))
                ++end;
            if (end >= m_src.size() || m_src.at(end) != QLatin1Char('"'))
                return false;
            field = m_src.mid(start, end - start);
            ++end;
        } else {
            while (end < m_src.size() && isBracketedNameChar(m_src.at(end)))
                ++end;
            // Without quotes blanks around the field are dropped, so one made of blanks alone
            // becomes empty and is refused below.
            field = m_src.mid(start, end - start).trimmed();
        }
        if (field.isEmpty())
            return false;
    }
    if (end >= m_src.size() || m_src.at(end) != QLatin1Char('>'))
        return false;
    t.text = name;
    t.field = field;
    // Marks the bracketed form: readQuotedField() yields the same kind of token for Rows."Betrag"
    // but does not set this.
    t.intValue = 1;
    while (m_pos <= end)
        advance();
    return true;
}

Token Lexer::readNumber()
{
    if (peek() == QLatin1Char('$')) {
        advance();
        qint64 v = 0;
        int digits = 0;
        while (isDigit(peek()) || (peek().toLower() >= QLatin1Char('a') && peek().toLower() <= QLatin1Char('f'))) {
            int d = isDigit(peek()) ? peek().unicode() - '0' : peek().toLower().unicode() - 'a' + 10;
            // Sixteen hexadecimal digits fill the 64 bits; leading zeros count too.
            if (++digits > 16)
                fail(QStringLiteral("Number too large"));
            // Shifted as unsigned, so that the top bit may be set without signed overflow: $1F
            // gives 1, then 16 + 15 = 31, and $FFFFFFFFFFFFFFFF becomes -1.
            v = static_cast<qint64>((static_cast<quint64>(v) << 4) | static_cast<quint64>(d));
            advance();
        }
        if (digits == 0)
            fail(QStringLiteral("Hexadecimal digits expected"));
        Token t = make(Tok::Integer);
        t.intValue = v;
        return t;
    }
    qsizetype start = m_pos;
    while (isDigit(peek()))
        advance();
    bool isFloat = false;
    // The dot belongs to the number only when a digit follows; in "1..5" it is left, so that
    // next() can read the range operator.
    if (peek() == QLatin1Char('.') && isDigit(peek(1))) {
        isFloat = true;
        advance();
        while (isDigit(peek()))
            advance();
    }
    // An "e" counts as an exponent only with a digit behind it or behind its sign. The "e" of "1e"
    // stays unread and is refused below as a character after a number.
    if (peek().toLower() == QLatin1Char('e') &&
        (isDigit(peek(1)) || ((peek(1) == QLatin1Char('+') || peek(1) == QLatin1Char('-')) && isDigit(peek(2))))) {
        isFloat = true;
        advance();
        // What stands here without being a digit is the sign, as the condition above has made
        // sure.
        if (!isDigit(peek()))
            advance();
        while (isDigit(peek()))
            advance();
    }
    QString text = m_src.mid(start, m_pos - start);
    // Without this test "2abc" would become a number followed by a name.
    if (isNameStart(peek()))
        fail(QStringLiteral("Illegal character '%1' after a number").arg(peek()));
    bool ok = false;
    Token t = make(isFloat ? Tok::Float : Tok::Integer);
    if (isFloat) {
        t.floatValue = text.toDouble(&ok);
    } else {
        t.intValue = text.toLongLong(&ok);
        if (!ok) {  // too large for an integer: a floating-point constant, as the classic compiler does
            t.kind = Tok::Float;
            t.floatValue = text.toDouble(&ok);
        }
    }
    // Also refuses constants beyond the range of a double, such as 1e999. The conversion expects a
    // dot as decimal separator whatever the user's locale is.
    if (!ok || (t.kind == Tok::Float && !std::isfinite(t.floatValue)))
        fail(QStringLiteral("Invalid number '%1'").arg(text));
    return t;
}

// Joins quoted parts and character codes that touch each other into one token: 'a'#13#10'b' is a
// string of four characters. A blank between two parts ends the token.
Token Lexer::readString()
{
    Token t = make(Tok::String);
    for (;;) {
        if (peek() == QLatin1Char('\'')) {
            advance();
            for (;;) {
                QChar c = peek();
                if (c.isNull() || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                    fail(QStringLiteral("Unterminated string"));
                advance();
                if (c == QLatin1Char('\'')) {
                    // A quote followed by another stands for one quote in the text, and one
                    // followed by anything else closes the part: 'it''s' gives it's, and ''''
                    // gives a single quote.
                    if (peek() != QLatin1Char('\''))
                        break;
                    advance();
                }
                t.text += c;
            }
        } else if (peek() == QLatin1Char('#')) {
            advance();
            qint64 code = 0;
            int digits = 0;
            bool hex = false;
            if (peek() == QLatin1Char('$')) {
                hex = true;
                advance();
            }
            while (isDigit(peek()) ||
                   (hex && peek().toLower() >= QLatin1Char('a') && peek().toLower() <= QLatin1Char('f'))) {
                int d = isDigit(peek()) ? peek().unicode() - '0' : peek().toLower().unicode() - 'a' + 10;
                code = code * (hex ? 16 : 10) + d;
                // Tested after every digit, so that a long row of digits is refused before code
                // can overflow.
                if (code > 0xFFFF)
                    fail(QStringLiteral("Character code too large"));
                ++digits;
                advance();
            }
            if (digits == 0)
                fail(QStringLiteral("Character code expected after '#'"));
            // A code makes one UTF-16 unit: #65 and #$41 both give "A", and a character above
            // U+FFFF takes two codes in a row.
            t.text += QChar(static_cast<char16_t>(code));
        } else {
            return t;
        }
    }
}

}  // namespace ps
