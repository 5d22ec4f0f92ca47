#pragma once
// The one parser of report expressions: a memo slot (the text between a
// memo's brackets), a highlight or group condition, a band filter, a
// report variable's expression. The engine compiles what it finds
// (engine/Expressions.h) and the layout check of formwerk-export reports
// what does not parse (PreparedExpressions.h); both call parseSlot, so they
// cannot disagree about a text.
//
// A slot is taken apart into
//   - aggregate calls SUM(expr[, Band[, Flags]]), COUNT(Band[, Flags]),
//     AVG, MIN and MAX like SUM, in any letter case, the outermost ones
//     (their arguments are slots of their own). MIN and MAX with a second
//     argument, and any call with a band argument, are aggregates only when
//     that argument names a band (isBand); otherwise they are calls the
//     interpreter makes (MIN and MAX of two numbers);
//   - data references as the interpreter's lexer reads them
//     (Dataset."Field", <Name>, <Dataset."Field">, <Data set.Field>) and
//     names of system values ending in "#" (Page#, Line#);
//   - the rest, for the interpreter: the text with each aggregate call
//     replaced by a name of its own (padded with blanks to the call's
//     length, so positions stay those of the written text), parsed here
//     with the interpreter's own parser (ScriptAdapter.h).
// A slot that is only a data reference whose dataset name holds blanks
// ([Kunden Ä."Straße"]) is a reference too; inside longer expressions such
// names need angle brackets.
//
// A text that does not parse (also in an aggregate's argument) is Invalid,
// with the place in the slot's text. Pure: no report, dataset or script is
// asked but isBand. Cost: O(length) a text (nested aggregates: O(length) per
// level).

#include "platform/report/expr/ScriptAdapter.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace rpt::expr {

enum class AggregateKind { Sum, Count, Avg, Min, Max };

struct AggregateCall {
    AggregateKind kind = AggregateKind::Sum;
    int start = 0;     // of the function's name in Slot::text
    int end = 0;       // past the closing parenthesis
    QString argument;  // a slot, without blanks around it; empty for COUNT
    QString band;      // empty: the band the engine chooses
    int flags = 0;     // 1: rows of invisible bands count; 2: a running total
    QString name;      // the name that stands for the call in Slot::scriptText
};

struct SlotReference {
    enum class Kind {
        Field,  // dataset and field
        Name,   // a system value (Page#), a report variable, a name in angle brackets
    };
    Kind kind = Kind::Field;
    QString dataset;  // Field: the dataset's user name
    QString name;     // Field: the field; Name: the name, "#" included
    QString written;  // as the text has it, without blanks around it
    int offset = 0;   // in Slot::text
};

struct Slot {
    enum class Form {
        Invalid,    // does not parse: failure
        Aggregate,  // one aggregate call and nothing else: aggregates[0]
        Reference,  // one reference and nothing else: references[0]
        Name,       // one plain name (scriptText): a system value, a report variable, or the script's
        Script,     // an expression for the interpreter: scriptText
    };
    Form form = Form::Invalid;
    QString text;  // as written; every offset and place below is in it
    std::vector<AggregateCall> aggregates;
    std::vector<SlotReference> references;  // outside the aggregate calls
    QString scriptText;                     // what the interpreter compiles (Name, Script)
    ParsedExpression parsed;                // the interpreter's tree of scriptText (Name, Script)
    std::optional<ParseFailure> failure;    // Invalid: why, and where in text
};

using BandTest = std::function<bool(const QString& name)>;

Slot parseSlot(const QString& text, const BandTest& isBand);

}  // namespace rpt::expr
