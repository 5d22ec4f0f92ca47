#pragma once
// Small shared types of the dataset layer: states, kinds of row change,
// bookmarks, locate options, the null value and the two exception classes.
//
// The dataset layer is the in-process model of tables that the framework
// above it is written against: a dataset with a cursor, typed fields, data
// sources and data links that keep controls in step, and a memory table.
// Its operations carry the names that framework uses (First, Next, Edit,
// Post, FieldByName, Locate, ...). UI thread only.

#include <QFlags>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace ds {

class Field;

// Dataset states. Browse, Edit and Insert are the ones callers see.
enum class DataSetState { Inactive, Browse, Edit, Insert };

// The kinds of change of the rows a dataset holds in memory. Every Begin*
// comes before the change and is followed by its End* after it.
enum class RowChange { BeginInsert, EndInsert, BeginRemove, EndRemove, BeginReset, EndReset };

// Answer of an error event (OnPostError, OnEditError, OnDeleteError).
enum class DataAction { Fail, Abort, Retry };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// Identifies a row of a dataset for as long as the dataset holds it; 0 is no row.
using Bookmark = quint64;

// The database null: an invalid QVariant. Every value that a field hands out
// for a null is this.
inline QVariant Null()
{
    return QVariant();
}
inline bool IsNull(const QVariant& value)
{
    return !value.isValid();
}

// A failed dataset operation; the message is meant for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The silent abort: ends the operation in progress without a message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

}  // namespace ds
