#pragma once
// Errors of the report engine. An error names where it arose as far as that
// is known: the file, the line and column of the text, the element (its
// class name and the object's Name), the attribute or event. what() is the
// complete one-line text, for example
//   base.fr3: line 12, column 7: TfrxMemoView "Memo3", attribute Font.Height: not a number
// message() is the bare description.

#include "platform/script/Errors.h"

#include <QString>
#include <stdexcept>

namespace rpt {

struct ErrorPlace {
    QString file;
    int line = 0;     // 1-based; 0 when unknown
    int column = 0;   // 1-based; 0 when unknown
    QString element;  // element or class name
    QString objectName;
    QString attribute;  // attribute, property or event
};

class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, ErrorPlace place = {});

    const QString& message() const { return m_message; }
    const ErrorPlace& place() const { return m_place; }
    QString text() const { return QString::fromUtf8(what()); }

    // The one-line form of a message at a place (what() of such an error).
    static QString describe(const QString& message, const ErrorPlace& place);

private:
    QString m_message;
    ErrorPlace m_place;
};

// An error that ends a run at once wherever it arises, inside script code
// too: no except block of a script catches it and no script error wraps it
// (ps::Fatal). For what would otherwise never end: a layout that recurses
// without end, a run past its limits, a cancelled run.
class FatalError : public Error, public ps::Fatal {
public:
    explicit FatalError(const QString& message, ErrorPlace place = {}) : Error(message, std::move(place)) {}
};

// A run went past one of its limits (RunLimits: pages, items on a page,
// memory): the message names what grew.
class LimitReached : public FatalError {
public:
    explicit LimitReached(const QString& message) : FatalError(message) {}
};

}  // namespace rpt
