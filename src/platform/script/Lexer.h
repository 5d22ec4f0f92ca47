#pragma once
// Splits PascalScript text into tokens. Keywords and names are matched without
// regard to case; comments ("//", "{ }", "(* *)") and compiler directives are
// skipped. A string token joins quoted parts and character codes
// ('It''s'#13#10'x'). Numbers: decimal integers, "$FF" hexadecimal, decimals
// with an optional exponent ("1..5" stays an integer followed by "..").
//
// Names of the report host: a name may end in "#" (Page#, Line#); a data
// reference Dataset."Field" and a name or data reference in angle brackets
// on one line (<Line#>, <Dataset."Field">, <Data set.Field>) are one
// HostName token. "<" is the operator wherever no such reference follows;
// valid code never has one there, as a second comparison needs brackets,
// and brackets, commas, quotes and line ends end a reference.
//
// Throws ps::ParseError for an unterminated string or comment and for a
// character that starts no token.

#include <QString>
#include <vector>

namespace ps {

enum class Tok : quint8 {
    End,
    Ident,
    Integer,
    Float,
    String,
    HostName,  // text: the name or the dataset; field: the field; intValue 1 when in angle brackets
    // punctuation
    Plus,
    Minus,
    Star,
    Slash,
    Assign,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semicolon,
    Colon,
    Dot,
    DotDot,
    Caret,
    At,
    // keywords
    KwAnd,
    KwArray,
    KwBegin,
    KwBreak,
    KwCase,
    KwConst,
    KwContinue,
    KwDiv,
    KwDo,
    KwDownto,
    KwElse,
    KwEnd,
    KwExcept,
    KwExit,
    KwFinally,
    KwFor,
    KwFunction,
    KwIf,
    KwIn,
    KwIs,
    KwMod,
    KwNil,
    KwNot,
    KwOf,
    KwOr,
    KwProcedure,
    KwProgram,
    KwRaise,
    KwRepeat,
    KwShl,
    KwShr,
    KwThen,
    KwTo,
    KwTry,
    KwUntil,
    KwUses,
    KwVar,
    KwWhile,
    KwWith,
    KwXor,
};

struct Token {
    Tok kind = Tok::End;
    int line = 1;
    int column = 1;
    int offset = 0;  // of the token's first character in the source
    int end = 0;     // past its last character
    QString text;    // names as written, string values decoded
    QString field;   // HostName: the field of a data reference
    qint64 intValue = 0;
    double floatValue = 0;
};

// Display form of a token kind for messages ("'end'", "';'", "identifier").
QString tokenName(Tok kind);

class Lexer {
public:
    explicit Lexer(const QString& source);
    // All tokens up to and including the End token.
    std::vector<Token> tokenize();

private:
    Token next();
    void skipBlanksAndComments();
    Token readNumber();
    Token readString();
    Token readName();
    // A data reference Name."Field" after the name just read; false (nothing read) when none follows.
    bool readQuotedField(Token& t);
    // <...>; false (nothing read) when the text is no reference.
    bool readBracketed(Token& t);
    Token make(Tok kind) const;
    [[noreturn]] void fail(const QString& message) const;
    QChar peek(int ahead = 0) const;
    void advance();

    const QString m_src;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_col = 1;
    int m_tokLine = 1;
    int m_tokCol = 1;
    qsizetype m_tokStart = 0;
};

}  // namespace ps
