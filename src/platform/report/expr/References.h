#pragma once
// Data references inside report expressions, which the script language
// itself does not know: <Dataset."Field">, Dataset."Field" (in memo slots and
// group conditions), <Line#>, <Variable> and system values such as Page#.
// They are cut out of the expression and replaced by placeholder names
// (_0, _1, ...) padded to the same length, so the rest parses as script and
// positions of errors stay those of the written text. Text inside '...'
// strings is left alone. O(length).

#include <QString>
#include <vector>

namespace rpt::expr {

struct Reference {
    enum class Kind {
        Field,     // dataset and field
        Variable,  // a report variable, a system value (Page#) or a name in angle brackets
    };
    Kind kind = Kind::Field;
    QString dataset;      // Field: the dataset's user name
    QString name;         // Field: the field; Variable: the name, "#" included
    QString written;      // as the text has it
    QString placeholder;  // the name that stands in the script text
    int offset = 0;       // position in the expression text
};

struct ScannedExpression {
    QString scriptText;  // the expression with placeholders
    std::vector<Reference> references;
};

ScannedExpression scanReferences(const QString& expression);

}  // namespace rpt::expr
