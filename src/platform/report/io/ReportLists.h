#pragma once
// The lists a report keeps beside its objects: the datasets it uses and its
// variables. Files keep them as elements (<Datasets>, <Variables>) or, in
// the older generations, only inside the root's PropData blob; these
// functions read and write either place, the one the file used.
//
// Datasets: each has the data component's name (DataSet, "frxDBDataset1"
// or "Form1.frxDBDataset1") and the dataset's user name (DataSetName);
// some files give only one of them.
// Variables: an item whose name starts with a blank opens a category; the
// items after it are its variables, each with a value that is an expression.
//
// A damaged PropData blob raises rpt::Error naming the element and the
// attribute. Changing a list rewrites only that list (the rest of a PropData
// blob keeps its bytes).

#include "platform/report/model/Report.h"

namespace rpt {

struct DatasetLink {
    QString dataSet;
    QString dataSetName;
    friend bool operator==(const DatasetLink&, const DatasetLink&) = default;
};

struct ReportVariable {
    QString category;  // empty before the first category
    QString name;
    QString value;  // an expression ("'Text'", "<Kunden.\"Name\">", "19")
    friend bool operator==(const ReportVariable&, const ReportVariable&) = default;
};

QList<DatasetLink> reportDatasets(const Report& report);
void setReportDatasets(Report& report, const QList<DatasetLink>& datasets);

QList<ReportVariable> reportVariables(const Report& report);

// The user name for a data component's name ("Form1.frxDBDataset1" matches
// "frxDBDataset1" too); empty when the list does not name it.
QString datasetUserName(const QList<DatasetLink>& datasets, const QString& componentName);

}  // namespace rpt
