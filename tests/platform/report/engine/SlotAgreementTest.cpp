// The engine and formwerk-export's layout check read memo slots with one
// parser: for every slot below, a slot the check warns about is one the
// engine warns about with the same place and reason and prints as text, and
// a slot the check accepts is one the engine prints as a value, silently.

#include "EngineTestSupport.h"
#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/io/ReportReader.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '<':
            out += "&#60;";
            break;
        case '>':
            out += "&#62;";
            break;
        case '"':
            out += "&#34;";
            break;
        case '&':
            out += "&#38;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A master band over "Kunden Ä" printing the slot once a row, or a footer
// printing it once after the rows.
QByteArray slotLayout(const QString& slot, bool inFooter)
{
    const QByteArray memo = R"(<TfrxMemoView Name="Slot" Left="0" Top="0" Width="600" Height="18" Text=")" +
                            escaped(QStringLiteral("[%1]").arg(slot)) + R"("/>)";
    return layout(R"(
<TfrxReportPage Name="Page1">
  <TfrxMasterData Name="MasterData1" Height="20" Top="20" Width="718" DataSetName="Kunden Ä">)" +
                  (inFooter ? QByteArray() : memo) + R"(</TfrxMasterData>
  <TfrxFooter Name="Footer1" Height="20" Top="60" Width="718">)" +
                  (inFooter ? memo : QByteArray()) + R"(</TfrxFooter>
</TfrxReportPage>)");
}

TEST(SlotAgreement, TheEngineAndTheLayoutCheckReadEverySlotAlike)
{
    const struct {
        const char* slot;
        const char* printed;  // the rows, joined by " / "
        bool warned;
        bool inFooter = false;
    } cases[] = {
        // whole-slot references, blanks and umlauts in the dataset's name
        {"Kunden Ä.\"Straße\"", "Hauptstraße 1 / Gäßchen 2", false},
        {" <Kunden Ä.\"Straße\"> ", "Hauptstraße 1 / Gäßchen 2", false},
        {"<Kunden Ä.Nr>", "1 / 2", false},
        // references inside expressions
        {"<Kunden Ä.\"Nr\"> * 10 + 1", "11 / 21", false},
        {"IIF(<Line#> = 1, <Kunden Ä.\"Straße\">, 'weiter')", "Hauptstraße 1 / weiter", false},
        // aggregates with band and flags, in any case, printed after the rows they count
        {"SUM(<Kunden Ä.\"Nr\">,MasterData1,2)", "3", false, true},
        {"count(MasterData1, 1) * 100", "200", false, true},
        {"Max(<Kunden Ä.\"Nr\">, masterdata1) + Min(3, 4)", "5", false, true},
        // system values in any case
        {"PAGE#", "1 / 1", false},
        {"page# + LINE#", "2 / 3", false},
        {"<line#>", "1 / 2", false},
        {"Date > 0", "True / True", false},
        // texts that do not parse
        {"1 +", "[1 +] / [1 +]", true},
        {"Kunden Ä.\"Straße\" + 'x'", "[Kunden Ä.\"Straße\" + 'x'] / [Kunden Ä.\"Straße\" + 'x']", true},
        {"SUM(<Kunden Ä.\"Nr\"> +, MasterData1)",
         "[SUM(<Kunden Ä.\"Nr\"> +, MasterData1)] / [SUM(<Kunden Ä.\"Nr\"> +, "
         "MasterData1)]",
         true},
        {"COUNT(MasterData1", "[COUNT(MasterData1] / [COUNT(MasterData1]", true},
        {"1 ? 2", "[1 ? 2] / [1 ? 2]", true},
        // an open string leaves the bracket without its end: text, not a slot
        {"'offen", "['offen] / ['offen]", false},
    };
    auto kunden = table({"Nr:I", "Straße:S"}, {{1, QStringLiteral("Hauptstraße 1")}, {2, QStringLiteral("Gäßchen 2")}});
    for (const auto& c : cases) {
        const QString slot = QString::fromUtf8(c.slot);
        const QByteArray xml = slotLayout(slot, c.inFooter);

        rpt::Report report;
        rpt::readReport(report, xml, QStringLiteral("test.fr3"));
        rpt::expr::PreparedExpressions check;
        check.prepare(report);
        EXPECT_EQ(!check.diagnostics().empty(), c.warned) << c.slot;

        auto result = run(xml, {{QStringLiteral("Kunden Ä"), kunden.get()}});
        ASSERT_EQ(result->error, QString()) << c.slot;
        EXPECT_EQ(pageLines(result->pages.page(0)).join(QStringLiteral(" / ")), QString::fromUtf8(c.printed)) << c.slot;
        if (c.warned) {
            // The same place and reason: "Slot: Text: [1 +]: column 4: ..."
            ASSERT_EQ(check.diagnostics().size(), 1u) << c.slot;
            const rpt::expr::Diagnostic& d = check.diagnostics().front();
            const QString reason = rpt::expr::ParseFailure{d.message, d.line, d.column}.describe();
            EXPECT_EQ(result->warnings, QStringList(QStringLiteral("Slot: Text: [%1]: %2").arg(slot, reason)))
                << c.slot;
        } else {
            EXPECT_EQ(result->warnings, QStringList()) << c.slot;
        }
    }
}

}  // namespace
