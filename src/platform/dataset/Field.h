#pragma once
// Field definitions and the typed fields of a dataset.
//
// A dataset holds a list of field definitions (name, type, size); opening
// it makes one Field per definition, closing it frees them again. A Field
// reads and writes the value of its column in the dataset's current record;
// while the dataset is being edited it works on the edit buffer and keeps
// the value the record had before (OldValue).
//
// Values are QVariants of one fixed type per field type:
//   String, FixedChar, Memo, FmtMemo   QString
//   SmallInt, Integer, Word, AutoInc  int
//   LargeInt                          qint64
//   Boolean                           bool
//   Float, Currency, BCD              double (BCD keeps Decimals() places)
//   Date, Time, DateTime              double (TDateTime)
//   Blob                              QByteArray
// and the null is an invalid QVariant (ds::Null()).
//
// Texts (AsString, Text, DisplayText, SetAsString) use the process's number
// and date formats (sys::formatSettings()). Setters throw ds::Error on a
// value that does not fit the type, on a read-only field and outside the
// edit and insert states. UI thread only.

#include "platform/dataset/Types.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

namespace ds {

class DataSet;

enum class FieldType {
    Unknown,
    String,
    FixedChar,
    SmallInt,
    Integer,
    LargeInt,
    Word,
    AutoInc,
    Boolean,
    Float,
    Currency,
    BCD,
    Date,
    Time,
    DateTime,
    Memo,
    FmtMemo,
    Blob,
};

QString FieldTypeName(FieldType type);
bool IsTextType(FieldType type);     // String, FixedChar
bool IsIntegerType(FieldType type);  // SmallInt, Integer, Word, AutoInc, LargeInt
bool IsFloatType(FieldType type);    // Float, Currency, BCD
bool IsDateType(FieldType type);     // Date, Time, DateTime
bool IsBlobType(FieldType type);     // Memo, FmtMemo, Blob

struct FieldDef {
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;      // characters of a text field; 8 for a binary blob
    int decimals = 0;  // places of a BCD field
    bool required = false;
};

// The field definitions of a dataset, in field order; names compare without case.
class FieldDefList {
public:
    FieldDef& Add(const QString& name, FieldType type, int size = 0, int decimals = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return m_defs.size(); }
    bool IsEmpty() const { return m_defs.isEmpty(); }
    const FieldDef& At(int index) const { return m_defs.at(index); }
    FieldDef& At(int index) { return m_defs[index]; }
    int IndexOf(const QString& name) const;
    const FieldDef* Find(const QString& name) const;
    QStringList Names() const;

private:
    QVector<FieldDef> m_defs;
};

class Field {
public:
    Field(ds::DataSet& dataSet, const FieldDef& def, int index);
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    ds::DataSet& DataSet() const { return m_dataSet; }
    const QString& FieldName() const { return m_def.name; }
    FieldType DataType() const { return m_def.type; }
    // Characters of a text field, 8 for a binary blob, 0 for the rest.
    int Size() const { return m_def.size; }
    // Bytes a value takes in a record: a text's length plus one, the size of the
    // number for numbers, 8 for dates.
    int DataSize() const;
    int Decimals() const { return m_def.decimals; }
    bool Required() const { return m_def.required; }
    int Index() const { return m_index; }        // position in the dataset's field list, from 0
    int FieldNo() const { return m_index + 1; }  // the same from 1
    bool IsBlob() const { return IsBlobType(m_def.type); }

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_def.name : m_displayLabel; }
    void SetDisplayLabel(const QString& label);
    // Characters a grid column should show; 0 chooses by type and size.
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { m_displayWidth = width; }
    // Pattern for DisplayText: a number pattern of sys::formatFloat for numbers,
    // a date pattern of sys::formatDateTime for dates; empty: the general form.
    const QString& DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);
    // Numbers show right-aligned in grids.
    bool AlignRight() const;

    // Reading (null gives 0, false, an empty text).
    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    double AsDateTime() const;
    QByteArray AsBytes() const;
    // The text an edit shows for the value; for numbers and dates the same as AsString.
    QString Text() const;
    // The text a grid shows: DisplayFormat applied when set, else Text.
    QString DisplayText() const;
    // The value before the current edit; null in insert state.
    QVariant OldValue() const;

    // Writing (edit and insert state only).
    void SetValue(const QVariant& value);
    void Clear() { SetValue(QVariant()); }
    void SetAsString(const QString& text);
    void SetAsInteger(int value) { SetValue(value); }
    void SetAsLargeInt(qint64 value) { SetValue(value); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsBoolean(bool value) { SetValue(value); }
    void SetAsDateTime(double value) { SetValue(value); }
    void SetText(const QString& text) { SetAsString(text); }

    // Asks the controls showing this field to take the focus.
    void FocusControl();

    // The value converted to this field's type, or ds::Error naming the field.
    QVariant Convert(const QVariant& value) const;
    // The text form of a stored value of this field (as AsString would give it).
    QString ValueText(const QVariant& value) const;
    // The display form of a stored value of this field.
    QString ValueDisplayText(const QVariant& value) const;

    // Called after every change of the value (edit and insert state).
    std::function<void(Field&)> OnChange;

private:
    ds::DataSet& m_dataSet;
    FieldDef m_def;
    int m_index;
    bool m_visible = true;
    bool m_readOnly = false;
    QString m_displayLabel;
    int m_displayWidth = 0;
    QString m_displayFormat;
};

}  // namespace ds
