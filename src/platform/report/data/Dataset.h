#pragma once
// A dataset as reports see it: a thin view over a ds::DataSet under the
// user name that layouts use ("FR_BELEGdruck_intern", "Kunden"). The view
// does not own the dataset; when the dataset is destroyed the view stays and
// reports it as unavailable.

#include "platform/dataset/DataSet.h"

#include <QPointer>

namespace rpt {

struct DatasetField {
    QString name;
    ds::FieldType type = ds::FieldType::Unknown;
    int size = 0;  // characters of a text field
    QString typeName() const { return ds::FieldTypeName(type); }
    friend bool operator==(const DatasetField&, const DatasetField&) = default;
};

class Dataset {
public:
    Dataset(QString userName, ds::DataSet* dataSet) : m_userName(std::move(userName)), m_dataSet(dataSet) {}

    const QString& userName() const { return m_userName; }
    ds::DataSet* dataSet() const { return m_dataSet.data(); }
    bool isAvailable() const { return !m_dataSet.isNull(); }

    // The fields by name and type: those of the open dataset, else its
    // definitions. O(fields).
    QList<DatasetField> fields() const;
    // Position of a field, without regard to case; -1 when there is none. O(fields).
    int fieldIndex(const QString& name) const;

private:
    QString m_userName;
    QPointer<ds::DataSet> m_dataSet;
};

}  // namespace rpt
