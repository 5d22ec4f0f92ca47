#pragma once
// Values of expressions as the text a memo prints: under the memo's display
// format (numbers "%2.2f", "%2.2n", "%2.2m", "%g", "#,##0.00"; dates
// "dd.mm.yyyy", "MMMM yyyy", "hh:mm"; Booleans "Ja,Nein") with the
// process's German formats unless the format names its own decimal
// separator; nulls print nothing, and zeros nothing with HideZeros.
//
// A format is compiled once (FormatCache) into what each value needs, so no
// format text is read per row. UI thread only.

#include "platform/report/model/ValueTypes.h"
#include "platform/script/Value.h"

#include <QHash>
#include <QString>

namespace rpt::engine {

struct CompiledFormat {
    enum class Kind : quint8 { Plain, Fixed, Number, Money, General, Pattern, DateTime, Boolean };
    Kind kind = Kind::Plain;
    int decimals = 2;
    QString pattern;          // Pattern and DateTime
    QString yes, no;          // Boolean
    QChar decimalSeparator;   // null: the process's
    QChar thousandSeparator;  // null: the process's
};

CompiledFormat compileFormat(const DisplayFormat& format);

// The text of a value; formatted with format when it is a number (or date,
// or Boolean) the format is for. A value that has no text (an object, an
// array) gives the empty text and sets *unconvertible when given.
QString valueText(const ps::Value& value, const CompiledFormat& format, bool hideZeros, bool* unconvertible = nullptr);

class FormatCache {
public:
    const CompiledFormat& get(const DisplayFormat& format);

private:
    QHash<QString, CompiledFormat> m_formats;
};

}  // namespace rpt::engine
