#pragma once
// The four translations of a selection tree: the SQL search condition and
// sort list (dialect 1, string and date constants in double quotes) and the
// same two in plain German for display and printing. Pure text functions of
// the tree and the field type map.
//
// SQL safety: a value always ends up as one constant (double quotes doubled
// inside a quoted constant, a bare value only when it reads as a number), and
// fields and operators that could change the statement's shape are refused:
// a field must be a name (letters, digits, "_", "$", one optional "." between
// qualifier and column), an operator one of the recognised words or a
// comparison operator of the SQL dialect, and a value must hold no NUL
// character (the server would end the statement there). A refused line throws
// ESelektionError; the plain-text translations show every line as it is.
//
// Depth: conditions may be nested kMaxSelDepth levels deep (a condition
// directly below "Filter" is on level 1). A deeper tree makes SQLWhere and
// TextWhere throw ESelektionError. No dialog builds such a tree, only a
// damaged or hostile stored text does, and the server would have to compile a
// statement that deep; the plain text refuses it too, so that a printed
// selection always has its SQL.

#include "selection/SelCondition.h"
#include "selection/SelFieldTypes.h"
#include "selection/SelTree.h"

#include <QString>

// The deepest nesting of conditions the translations accept.
constexpr int kMaxSelDepth = 10000;

// SQL of one condition line, e.g. "Artikel.Preis >= 12.5" or
// " ((Kunden.Name is Null) OR (Kunden.Name = \"\"))". Throws ESelektionError.
QString ConditionSQL(const QString& line, const TSelFieldTypes& types);
// Plain text of one condition line, e.g. "NOT (gross (Kunden.Name) beginnt mit \"MÜ\") ".
QString ConditionText(const QString& line, const TSelFieldTypes& types);

// The search condition (without WHERE) of the conditions below the first
// "Filter" node: "A or B and (D or E) or C". Empty without conditions.
// Throws ESelektionError for a refused line and a tree nested too deeply.
QString SQLWhere(const TSelTree& tree, const TSelFieldTypes& types);
// As SQLWhere in plain text: " oder " and " und (...)". Throws
// ESelektionError only for a tree nested too deeply.
QString TextWhere(const TSelTree& tree, const TSelFieldTypes& types);

// The sort list (without ORDER BY) of the lines after the first "Sortierung"
// node: "Artikel.Name, Artikel.Datum DESC ". Empty without such a node.
// Throws ESelektionError.
QString SQLOrderBy(const TSelTree& tree);
// As SQLOrderBy in plain text: "Artikel.Name steigend, Artikel.Datum fallend".
QString TextOrderBy(const TSelTree& tree);

// Whether a field name may stand in SQL as it is.
bool IsSelFieldName(const QString& field);
// Whether a value may stand bare in SQL: an optional minus sign, digits, at
// most one decimal point, and no more than 18 digits after leading zeros.
bool IsSelNumber(const QString& value);
