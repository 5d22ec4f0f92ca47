/*
 * Builds fixture paths below reports/ and turns fixture files or XML text into newly allocated
 * reports that the caller owns.
 */
#include "ReportTestSupport.h"

#include "common/TestSupport.h"

namespace reporttest {

QString reportFixture(const QString& name)
{
    return testsupport::fixture(QStringLiteral("reports/") + name);
}

std::unique_ptr<rpt::Report> loadFixture(const QString& name)
{
    auto report = std::make_unique<rpt::Report>();
    rpt::loadReportFile(*report, reportFixture(name));
    return report;
}

std::unique_ptr<rpt::Report> loadText(const QByteArray& xml)
{
    auto report = std::make_unique<rpt::Report>();
    rpt::readReport(*report, xml, QStringLiteral("test.fr3"));
    return report;
}

QByteArray fixtureXml(const QString& name)
{
    QByteArray bytes = testsupport::readFile(reportFixture(name));
    const QByteArray closing = "</TfrxReport>";
    qsizetype end = bytes.lastIndexOf(closing);
    // Bytes behind the last closing tag are cut off, so that the text can be compared with a saved
    // report; without that tag the input comes back whole.
    return end < 0 ? bytes : bytes.left(end + closing.size());
}

}  // namespace reporttest
