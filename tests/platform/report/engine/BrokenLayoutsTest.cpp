// Layouts no author means but files hold: the run ends with one message
// naming the cause, or gives a bounded result, and never loops, crashes or
// hands the PDF writer numbers it cannot write.

#include "EngineTestSupport.h"

#include "platform/report/export/PdfExport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace enginetest;

const QByteArray kTitle = R"(<TfrxReportTitle Name="T" Top="0" Width="718"%1>
  <TfrxMemoView Name="M" Left="0" Top="0" Width="300" Height="18" Text="Titel"%2/>
</TfrxReportTitle>)";

QByteArray page(const char* name, const QByteArray& content, int verticalMargins = 10)
{
    const QByteArray margin = QByteArray::number(verticalMargins);
    return QByteArray("<TfrxReportPage Name=\"") + name +
           "\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"" + margin +
           "\" BottomMargin=\"" + margin + "\">" + content + "</TfrxReportPage>";
}

QByteArray title(const QByteArray& bandAttributes = " Height=\"20\"", const QByteArray& memoAttributes = {})
{
    return QString::fromUtf8(kTitle).arg(QString::fromUtf8(bandAttributes), QString::fromUtf8(memoAttributes)).toUtf8();
}

QByteArray subreport(const char* name, const char* target)
{
    return QByteArray("<TfrxReportSummary Name=\"S") + name +
           "\" Top=\"40\" Height=\"20\" Width=\"718\"><TfrxSubreport Name=\"" + name +
           "\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" Page=\"" + target + "\"/></TfrxReportSummary>";
}

TEST(BrokenLayouts, EndWithOneMessageNamingTheCause)
{
    const struct {
        const char* name;
        QByteArray pages;
        QByteArray script;
        const char* error;  // the whole message, a regular expression
    } cases[] = {
        {"a sub-report printing its own page",
         page("P1", title()) + page("P2", subreport("Sub2", "P2")),
         {},
         "Sub2: the sub-report prints the page \"P2\", which contains it"},
        {"sub-reports printing each other",
         page("P1", title() + subreport("Sub1", "P2")) + page("P2", subreport("Sub2", "P3")) +
             page("P3", subreport("Sub3", "P2")),
         {},
         "Sub[23]: the sub-report prints the page \"P[23]\", which contains it"},
        {"margins taller than the paper",
         page("P1", title(), 200),
         {},
         "P1: the page leaves no room for bands \\(210\\.0 x 297\\.0 mm of paper; .*\\)"},
        {"an event that shows its own band for ever",
         page("P1", title(" Height=\"20\" OnBeforePrint=\"TOnBeforePrint\"")),
         "procedure TOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;  Engine.ShowBand(T);&#13;&#10;"
         "end;&#13;&#10;begin&#13;&#10;end.",
         "T: bands printed inside one another more than 64 deep \\(.*\\)"},
    };
    for (const auto& c : cases) {
        auto result = c.script.isEmpty() ? run(layout(c.pages), {}) : run(layout(c.pages, c.script), {});
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(c.error)))
                        .match(result->error)
                        .hasMatch())
            << c.name << ": " << result->error.toStdString();
    }
}

TEST(BrokenLayouts, GiveBoundedPagesAndReachableNumbers)
{
    // A band as tall as 1e308 pixels prints its text and ends; a frame 1e30
    // wide is drawn no wider than any paper and a memo 1e30 to the right is
    // not handed to the devices (the PDF writer cannot write such numbers).
    auto result = run(layout(page("P1", "<TfrxMasterData Name=\"Riesig\" Top=\"0\" Height=\"1e308\" Width=\"718\" "
                                        "RowCount=\"1\"><TfrxMemoView Name=\"M\" Left=\"0\" Top=\"0\" Width=\"300\" "
                                        "Height=\"18\" Frame.Typ=\"15\" Frame.Width=\"1e30\" Text=\"Titel\"/>"
                                        "<TfrxMemoView Name=\"Weit\" Left=\"1e30\" Top=\"0\" Width=\"50\" "
                                        "Height=\"18\" Text=\"weit\"/></TfrxMasterData>")),
                      {});
    ASSERT_EQ(result->error, QString());
    EXPECT_LE(result->pages.pageCount(), 2);
    EXPECT_TRUE(pageLines(result->pages.page(0)).value(0).startsWith("Titel"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("riesig.pdf");
    rpt::exportPdfFile(result->pages, pdf);
    QProcess reader;
    reader.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_EQ(reader.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardError()), QString());  // "Syntax Error: Illegal character" before
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Titel")) << text.toStdString();
    EXPECT_FALSE(text.contains("weit")) << text.toStdString();
}

// A memo that may stretch grows only in a band that may stretch; in another
// band it keeps the height its author drew and covers nothing below it.
TEST(BrokenLayouts, MemosStretchOnlyInStretchedBands)
{
    const QByteArray bands = R"(<TfrxMasterData Name="Zeilen" Top="0" Height="20" Width="718" RowCount="2"%1>
  <TfrxMemoView Name="M" Left="0" Top="0" Width="300" Height="18" StretchMode="smActualHeight" Text="eins&#13;&#10;zwei&#13;&#10;drei"/>
</TfrxMasterData>)";
    for (const bool stretched : {false, true}) {
        const QByteArray xml = layout(
            page("P1",
                 QString::fromUtf8(bands).arg(stretched ? QStringLiteral(" Stretched=\"True\"") : QString()).toUtf8()));
        auto result = run(xml, {});
        ASSERT_EQ(result->error, QString());
        const rpt::PreparedPage& p = result->pages.page(0);
        std::vector<float> tops;
        for (const rpt::DisplayItem& item : p.items)
            if (item.kind == rpt::ItemKind::Text && p.text(item) == u"eins")
                tops.push_back(item.y);
        ASSERT_EQ(tops.size(), 2u) << stretched;
        // The second row starts one band (20 px) or one stretched memo (three lines) below the first.
        if (stretched)
            EXPECT_GT(tops[1] - tops[0], 40) << "stretched";
        else
            EXPECT_NEAR(tops[1] - tops[0], 20, 0.01) << "not stretched";
    }
}

}  // namespace
