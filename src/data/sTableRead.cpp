// TsCustomTable: running the read statement and taking its rows into the
// memory table: statement parameters, window row values, fetched rows.

#include "data/sBasis.h"
#include "data/sTable.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

using ds::FieldType;

void TsCustomTable::CloseRead()
{
    if (ReadQuery && ReadQuery->isOpen())
        ReadQuery->close();
    if (ReadTransaction && ReadTransaction->isActive())
        ReadTransaction->commit();
    Direction = -1;
}

void TsCustomTable::PrepareRead(const QString& text)
{
    EnsureConnection();
    if (!ReadTransaction->isActive())
        ReadTransaction->start();
    if (!ReadQuery->isPrepared() || ReadQuery->sql() != text)
        ReadQuery->prepare(text);
}

void TsCustomTable::SetReadParams(int position)
{
    for (const QString& name : ReadQuery->paramNames()) {
        QVariant value;
        if (name.startsWith(QLatin1String("P$O$")))
            value = RowValue(position, name.mid(4));
        else if (const ds::Param* kind = m_satzarten.FindParam(name))
            value = kind->value;
        else if (name.startsWith(QLatin1String("L$O$")))
            value = m_refreshFields.isEmpty() ? NamedItem(LocateValues, name.mid(4), LocateFields)
                                              : NamedItem(m_refreshKey, name.mid(4), m_refreshFields);
        else if (const ds::Param* param = m_params.FindParam(name))
            value = param->value;
        else
            continue;
        ReadQuery->param(name).setValue(value);
    }
}

QVariant TsCustomTable::RowValue(int position, const QString& column) const
{
    const ds::Field* field = FindField(column);
    if (!field || position < 0 || position >= RowCount())
        return QString();
    switch (field->DataType()) {
    case FieldType::String:
    case FieldType::FixedChar:
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Word:
    case FieldType::Boolean:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    // Fixed-point and large integers carry their value too: an empty text as
    // the boundary of such an order column would make the next read fail.
    case FieldType::BCD:
    case FieldType::LargeInt:
        return ValueAt(position, field->Index());
    default:
        return QString();
    }
}

void TsCustomTable::AddFetchedRow(bool append)
{
    QVector<QVariant> values(FieldCount());
    for (int c = 0; c < m_columnField.size(); ++c) {
        int f = m_columnField[c];
        if (f < 0 || f >= values.size())
            continue;
        QVariant value = ReadQuery->value(c);
        if (value.typeId() == QMetaType::QByteArray && ds::IsTextType(Fields(f)->DataType()))
            value = QString::fromLatin1(value.toByteArray());
        if (m_columnTrim[c] && value.typeId() == QMetaType::QString) {
            QString text = value.toString();
            int n = text.size();
            while (n > 0 && text[n - 1] == QLatin1Char(' '))
                --n;
            if (n < text.size())
                value = text.left(n);
        }
        values[f] = std::move(value);
    }
    InsertRow(append ? RowCount() : 0, std::move(values));
    Fire(OnCalcRecord);
}
