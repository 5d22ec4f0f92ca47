/*
 * Reads the field list from the dataset at each call, so opening, closing or destroying the
 * dataset needs no notice here.
 */
#include "platform/report/data/Dataset.h"

namespace rpt {

QList<DatasetField> Dataset::fields() const
{
    QList<DatasetField> result;
    const ds::DataSet* set = dataSet();
    if (!set)
        return result;
    if (set->Active()) {
        for (int i = 0; i < set->FieldCount(); ++i)
            result.push_back({set->Fields(i)->FieldName(), set->Fields(i)->DataType(), set->Fields(i)->Size()});
        return result;
    }
    const ds::FieldDefList& defs = set->FieldDefs();
    for (int i = 0; i < defs.Count(); ++i)
        result.push_back({defs.At(i).name, defs.At(i).type, defs.At(i).size});
    return result;
}

int Dataset::fieldIndex(const QString& name) const
{
    // The list is built anew per call, so a loop over many names does better with one fields()
    // result. The first match wins.
    const QList<DatasetField> all = fields();
    for (int i = 0; i < all.size(); ++i)
        if (all[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

}  // namespace rpt
