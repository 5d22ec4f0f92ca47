#pragma once
// Named parameters of a statement: name, value, data type and direction.
// Used for the user parameters of a statement text and for lists of named
// values that a table binds into its statements. Names compare without
// regard to case. UI thread only.

#include "platform/dataset/Field.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace ds {

enum class ParamType { Unknown, Input, Output, InputOutput, Result };

struct Param {
    QString name;
    QVariant value;  // invalid: null
    FieldType dataType = FieldType::Unknown;
    ParamType paramType = ParamType::Input;
    bool bound = false;

    bool IsNull() const { return !value.isValid(); }
    // The value as text (numbers and dates under the process formats).
    QString AsString() const;
    void Clear() { value = QVariant(); }
};

class ParamList {
public:
    Param& Add(const QString& name, const QVariant& value = QVariant(), ParamType type = ParamType::Input);
    void Clear() { m_params.clear(); }
    int Count() const { return m_params.size(); }
    bool IsEmpty() const { return m_params.isEmpty(); }
    Param& At(int index) { return m_params[index]; }
    const Param& At(int index) const { return m_params.at(index); }
    Param* FindParam(const QString& name);
    const Param* FindParam(const QString& name) const;
    // ds::Error when there is no parameter of that name.
    Param& ParamByName(const QString& name);
    QStringList Names() const;
    // Rebuilds the list for these names, keeping the values of names that stay.
    void Rebuild(const QStringList& names);
    bool operator==(const ParamList& other) const;

    auto begin() { return m_params.begin(); }
    auto end() { return m_params.end(); }
    auto begin() const { return m_params.begin(); }
    auto end() const { return m_params.end(); }

private:
    QVector<Param> m_params;
};

}  // namespace ds
