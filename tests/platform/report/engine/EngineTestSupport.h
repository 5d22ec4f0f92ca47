#pragma once
// Running layouts given as XML text over memory tables, and reading the
// prepared pages back as text.

#include "platform/dataset/MemTable.h"
#include "platform/report/data/DatasetRegistry.h"
#include "platform/report/engine/ReportRunner.h"
#include "platform/report/model/Report.h"
#include "platform/report/pages/PreparedReport.h"

#include <QStringList>
#include <memory>

#include <ostream>

// Readable failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "\n  " << list.join(QStringLiteral("\n  ")).toStdString();
}

namespace enginetest {

// A memory table from "NAME:TYPE" columns (TYPE one of S I F D B M: text, integer, float, date, Boolean, memo) and rows
// of values.
std::unique_ptr<ds::MemTable> table(const QStringList& columns, const QList<QVariantList>& rows);

// Text as an attribute of the layout holds it (a script, a memo's text).
QByteArray escaped(QByteArray text);

// A layout: the report's attributes, then its pages' XML.
QByteArray layout(const QByteArray& pages, const QByteArray& script = "begin&#13;&#10;end.",
                  const QByteArray& rootAttributes = {});

struct Result {
    std::unique_ptr<rpt::Report> report;
    rpt::PreparedReport pages;
    QStringList warnings;
    QString error;  // of a failed run
};

// Loads the layout and prepares it over the tables (by user name).
std::unique_ptr<Result> run(const QByteArray& xml, const QList<QPair<QString, ds::DataSet*>>& tables,
                            const rpt::RunOptions& options = {});

// The texts of a page, one line of text items per line (items of equal top,
// left to right, joined by " | ").
QStringList pageLines(const rpt::PreparedPage& page);
QString pageText(const rpt::PreparedPage& page);
// The text items of a page as found, in painting order.
QStringList texts(const rpt::PreparedPage& page);
// The first text item with that text; nullptr when none.
const rpt::DisplayItem* findText(const rpt::PreparedPage& page, const QString& text);

}  // namespace enginetest
