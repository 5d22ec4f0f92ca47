/*
 * Prepares a search key once and then tests stored values against it, one key field at a time. The
 * constructor finds the fields, lines the wanted values up with them and converts those not
 * compared as text. It sets m_possible only at its end, so each earlier return leaves a key that
 * matches no record.
 */
#include "platform/dataset/KeySearch.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemTable.h"
#include "platform/dataset/Values.h"

namespace ds {

namespace {

// Fields whose values a search compares by their text.
bool SearchesAsText(FieldType type)
{
    return IsTextType(type) || type == FieldType::Memo || type == FieldType::FmtMemo;
}

}  // namespace

KeySearch::KeySearch(const DataSet& dataSet, const QString& keyFields, const QVariant& keyValues, LocateOptions options)
    : m_options(options)
{
    for (const QString& name : SplitFieldNames(keyFields))
        m_fields << &dataSet.FieldByName(name);
    if (m_fields.isEmpty())
        return;
    // With a single key field, anything but a variant list is taken as one value, even a string
    // list.
    m_values = m_fields.size() == 1 && keyValues.typeId() != QMetaType::QVariantList ? QVariantList{keyValues}
                                                                                     : KeyValueList(keyValues);
    // Values that are not compared as texts are converted to their field's
    // type once for the whole search; one that cannot be is in no record.
    m_converted = m_values;
    for (qsizetype i = 0; i < m_fields.size() && i < m_values.size(); ++i) {
        if (!m_values[i].isValid() || SearchesAsText(m_fields[i]->DataType()))
            continue;
        try {
            m_converted[i] = m_fields[i]->Convert(m_values[i]);
        } catch (const Error&) {
            return;
        }
    }
    m_possible = true;
}

int KeySearch::FieldIndex(qsizetype key) const
{
    return m_fields[key]->Index();
}

bool KeySearch::FieldMatches(qsizetype key, const QVariant& stored) const
{
    // A missing value reads as null: for the fields A;B and the single value 5, only records whose
    // B is null can match.
    const QVariant wanted = m_values.value(key);
    if (!wanted.isValid() || !stored.isValid())
        return wanted.isValid() == stored.isValid();
    if (SearchesAsText(m_fields[key]->DataType())) {
        const Qt::CaseSensitivity cs =
            m_options.testFlag(LocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        const QString text = stored.toString();
        const QString wantedText = wanted.toString();
        return m_options.testFlag(LocateOption::PartialKey) ? text.startsWith(wantedText, cs)
                                                            : text.compare(wantedText, cs) == 0;
    }
    // The converted value is used so that both sides have the column's variant type.
    return SameValue(stored, m_converted.value(key));
}

}  // namespace ds
