#pragma once
// The key of a Locate or Lookup, shared by the tables that search their
// records in memory: the key fields by name and the wanted values, each
// converted once to its field's type, and the test of one record.
//
// A text, memo or fixed-char field compares by its text (with
// CaseInsensitive and PartialKey as asked); other fields compare by value
// (Values.h). A wanted null matches only a null. A value that does not
// convert to its field's type matches no record. Unknown field names throw
// ds::Error (FieldByName). Costs: making it O(fields); Matches O(fields).

#include "platform/dataset/Types.h"

#include <QVariantList>
#include <QVector>

namespace ds {

class DataSet;
class Field;

class KeySearch {
public:
    KeySearch(const DataSet& dataSet, const QString& keyFields, const QVariant& keyValues, LocateOptions options);

    // False when no record can match (no key field, or a value that does not convert).
    bool Possible() const { return m_possible; }
    // Whether the record matches; Value(fieldIndex) gives the record's value of a field.
    template <typename ValueOf> bool Matches(const ValueOf& value) const
    {
        if (!m_possible)
            return false;
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            if (!FieldMatches(i, value(FieldIndex(i))))
                return false;
        return true;
    }

private:
    int FieldIndex(qsizetype key) const;
    bool FieldMatches(qsizetype key, const QVariant& stored) const;

    QVector<const Field*> m_fields;
    QVariantList m_values;     // as given
    QVariantList m_converted;  // in the fields' types
    LocateOptions m_options;
    bool m_possible = false;
};

}  // namespace ds
