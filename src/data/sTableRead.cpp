// TsCustomTable: running the read statement and taking its rows into the
// memory table: statement parameters and fetched rows.

#include "data/sBasis.h"
#include "data/sTable.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

using ds::FieldType;

// Closes the query before committing, so no cursor is still open when its transaction ends. Both
// pointers are tested, so the call also works before they are set.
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
    // Must come first: the lines below use ReadTransaction and ReadQuery without a null test.
    EnsureConnection();
    if (!ReadTransaction->isActive())
        ReadTransaction->start();
    if (!ReadQuery->isPrepared() || ReadQuery->sql() != text)
        ReadQuery->prepare(text);
}

// The name decides the source: key prefix first, then m_satzarten, then m_params. With the prefix
// "K_", "K_NAME" looks for the order field "NAME"; if it has no key value, an invalid QVariant is
// set.
void TsCustomTable::SetReadParams()
{
    for (const QString& name : ReadQuery->paramNames()) {
        QVariant value;
        if (!m_boundPrefix.isEmpty() && name.startsWith(m_boundPrefix)) {
            const QString column = name.mid(m_boundPrefix.size());
            for (int i = 0; i < m_boundKey.size() && i < m_orderFields.size(); ++i)
                if (m_orderFields[i].name.compare(column, Qt::CaseInsensitive) == 0)
                    value = m_boundKey[i];
        } else if (const ds::Param* kind = m_satzarten.FindParam(name)) {
            value = kind->value;
        } else if (const ds::Param* param = m_params.FindParam(name)) {
            value = param->value;
        } else {
            // An unknown name keeps the value its parameter already has.
            continue;
        }
        ReadQuery->param(name).setValue(value);
    }
}

TsCustomTable::Row TsCustomTable::QueryRow() const
{
    Row values(FieldCount());
    // Column c fills field m_columnField[c]; an index out of range skips the column. m_columnTrim
    // must be as long as m_columnField.
    for (int c = 0; c < m_columnField.size(); ++c) {
        int f = m_columnField[c];
        if (f < 0 || f >= values.size())
            continue;
        QVariant value = ReadQuery->value(c);
        if (value.typeId() == QMetaType::QByteArray && ds::IsTextType(Fields(f)->DataType()))
            value = QString::fromLatin1(value.toByteArray());
        // "AB  " ends with n = 2 and becomes "AB"; a text of blanks only becomes empty.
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
    return values;
}

void TsCustomTable::AddFetchedRow(bool append)
{
    // Inserting at 0 reverses the fetch order: A, then B, end up as B, A.
    InsertRow(append ? RowCount() : 0, std::move(m_fetched));
    m_fetched.clear();
    Fire(OnCalcRecord);
}
