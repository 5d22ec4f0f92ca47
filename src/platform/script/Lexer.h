#pragma once
// Splits PascalScript text into tokens. Keywords and names are matched without
// regard to case; comments ("//", "{ }", "(* *)") and compiler directives are
// skipped. A string token joins quoted parts and character codes
// ('It''s'#13#10'x'). Numbers: decimal integers, "$FF" hexadecimal, decimals
// with an optional exponent ("1..5" stays an integer followed by "..").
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
    QString text;  // names as written, string values decoded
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
};

}  // namespace ps
