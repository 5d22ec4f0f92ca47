#pragma once
// Errors of the script engine.
//
// Error          base: the message as written, the line (and for parse errors
//                the column) where it arose; what() is the text shown to the
//                report author.
// ParseError     the script text is wrong; what() = "Line 3, column 5: <message>".
// RuntimeError   a statement failed while running; what() = "Line 7: <message>",
//                except for errors of the parser-error kind (FunctionError,
//                below), whose what() is their message unchanged. column() is
//                where the failing statement starts (not part of what()).
// FunctionError  thrown by registered functions to report an error of the
//                parser-error kind; the interpreter passes its message to the
//                report author exactly as written (the line is still known).

#include <QString>
#include <stdexcept>

namespace ps {

class Error : public std::runtime_error {
public:
    Error(const QString& message, int line, int column, bool messageOnly = false, bool columnInText = true);

    const QString& message() const { return m_message; }
    int line() const { return m_line; }      // 1-based; 0 when unknown
    int column() const { return m_column; }  // 1-based; 0 when unknown
    // True for errors whose text is shown without the position.
    bool messageOnly() const { return m_messageOnly; }
    // The text shown to the report author (the same as what()).
    QString text() const { return QString::fromUtf8(what()); }

private:
    QString m_message;
    int m_line;
    int m_column;
    bool m_messageOnly;
};

class ParseError : public Error {
public:
    ParseError(const QString& message, int line, int column);
};

class RuntimeError : public Error {
public:
    explicit RuntimeError(const QString& message, int line = 0, bool messageOnly = false, int column = 0);
    // The same error at a (new) place.
    RuntimeError atLine(int line, int column = 0) const { return RuntimeError(message(), line, messageOnly(), column); }
};

// The host stopped the run (Interpreter::setInterruptCheck). Deliberately
// neither a ps::Error nor a std::exception: no except block of a script and
// no conversion of host errors into script errors catches it, so it always
// reaches the host.
struct Interrupted {};

// Marks an error of the host that ends the script at once (a run out of
// its page or memory limits, a run cancelled from inside a host call): it
// passes through script code unchanged, as Interrupted does. The host's
// error class derives from it beside its std::exception base.
class Fatal {
public:
    virtual ~Fatal() = default;
};

class FunctionError : public std::runtime_error {
public:
    explicit FunctionError(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace ps
