#pragma once
// Report fixtures of tests/fixtures/reports and small helpers.

#include "platform/report/io/ReportFile.h"

#include <QString>
#include <memory>

namespace reporttest {

QString reportFixture(const QString& name);  // path below tests/fixtures/reports
std::unique_ptr<rpt::Report> loadFixture(const QString& name);
// Reads XML text given in a test (file name "test.fr3" in messages).
std::unique_ptr<rpt::Report> loadText(const QByteArray& xml);
// The input of a fixture up to the end of its root element.
QByteArray fixtureXml(const QString& name);

template <class T> T* object(const rpt::Report& report, const QString& name)
{
    return qobject_cast<T*>(report.findObject(name));
}

}  // namespace reporttest
