// Aggregates called from script code read what a memo slot of the same
// text reads in the band the code runs for: per group in a group footer's
// events, a running total in the data band's own, with or without a band
// argument, from helper functions and inside "with"; calls that cannot
// count are errors naming the script's line.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

QByteArray memo(const char* name, int left, const QByteArray& attributes)
{
    return QByteArray("<TfrxMemoView Name=\"") + name + "\" Left=\"" + QByteArray::number(left) +
           "\" Top=\"0\" Width=\"90\" Height=\"18\" " + attributes + "/>";
}

// Groups by DS."G" over MasterData1; the group footer prints the group's
// total through script calls and through memo slots side by side.
const QByteArray kPage =
    "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" RightMargin=\"10\" "
    "TopMargin=\"10\" BottomMargin=\"10\">"
    "<TfrxGroupHeader Name=\"GroupHeader1\" Top=\"20\" Height=\"20\" Width=\"718\" Condition=\"DS.&#34;G&#34;\">" +
    memo("Kopf", 0, "Text=\"Gruppe [DS.&#34;G&#34;]\"") +
    "</TfrxGroupHeader>"
    "<TfrxMasterData Name=\"MasterData1\" Top=\"60\" Height=\"20\" Width=\"718\" DataSetName=\"DS\">" +
    memo("Wert", 0, "Text=\"[DS.&#34;F&#34;]\"") + memo("Laufend", 100, "OnBeforePrint=\"LaufendOnBeforePrint\"") +
    memo("LaufendSlot", 200, "Text=\"[SUM(&#60;DS.&#34;F&#34;&#62;)]\"") +
    "</TfrxMasterData>"
    "<TfrxGroupFooter Name=\"GroupFooter1\" Top=\"100\" Height=\"20\" Width=\"718\">" +
    memo("Memo1", 0, "OnBeforePrint=\"Memo1OnBeforePrint\"") +
    memo("Memo2", 100, "Text=\"[SUM(&#60;DS.&#34;F&#34;&#62;,MasterData1)]\"") +
    memo("Memo3", 200, "OnBeforePrint=\"Memo3OnBeforePrint\"") +
    memo("Memo24", 300, "Text=\"nicht 0\" OnBeforePrint=\"Memo24OnBeforePrint\"") +
    memo("Memo5", 400, "OnBeforePrint=\"Memo5OnBeforePrint\"") +
    memo("Memo6", 500, "OnBeforePrint=\"Memo6OnBeforePrint\"") +
    memo("Memo7", 600, "OnBeforePrint=\"Memo7OnBeforePrint\"") + "</TfrxGroupFooter></TfrxReportPage>";

const char* kScript = R"(function Summe: Extended;
begin
  Result := SUM(<DS."F">, MasterData1);
end;

procedure LaufendOnBeforePrint(Sender: TfrxComponent);
begin
  Laufend.Text := FloatToStr(SUM(<DS."F">));
end;

procedure Memo1OnBeforePrint(Sender: TfrxComponent);
begin
  Memo1.Text := FloatToStr(SUM(<DS."F">, MasterData1));
end;

procedure Memo3OnBeforePrint(Sender: TfrxComponent);
begin
  Memo3.Text := 'ohne ' + FloatToStr(sum( <DS."F"> ));
end;

procedure Memo24OnBeforePrint(Sender: TfrxComponent);
begin
  Memo24.Visible := SUM(<DS."F">, MasterData1) <> 0;
end;

procedure Memo5OnBeforePrint(Sender: TfrxComponent);
begin
  Memo5.Text := 'Hilfe ' + FloatToStr(Summe);
end;

procedure Memo6OnBeforePrint(Sender: TfrxComponent);
begin
  with Memo6 do
    Text := 'max ' + FloatToStr(MAX(<DS."F">, MasterData1)) + ' ' + IntToStr(Max(2, 3));
end;

procedure Memo7OnBeforePrint(Sender: TfrxComponent);
begin
  Memo7.Text := IntToStr(COUNT(MasterData1)) + ' Zeilen';
end;

begin
end.)";

TEST(ScriptAggregates, ReadWhatAMemoSlotOfTheirTextReadsInTheirBand)
{
    auto data = table({"G:S", "F:F"}, {{"A", 5.0}, {"A", -5.0}, {"B", 2.5}, {"B", 1.0}});
    auto result = run(layout(kPage, escaped(kScript)), {{"DS", data.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings, QStringList());
    // Per group in the footer (Memo24 hidden where the group sums to 0), a
    // running total in the data band, as the memo slots beside them.
    EXPECT_EQ(pageLines(result->pages.page(0)),
              QStringList({"Gruppe A", "5 | 5 | 5", "-5 | 0 | 0", "0 | 0 | ohne 0 | Hilfe 0 | max 5 3 | 2 Zeilen",
                           "Gruppe B", "2,5 | 2,5 | 2,5", "1 | 3,5 | 3,5",
                           "3,5 | 3,5 | ohne 3,5 | nicht 0 | Hilfe 3,5 | max 2,5 3 | 2 Zeilen"}));
}

TEST(ScriptAggregates, CallsThatCannotCountNameTheScriptsLine)
{
    const QByteArray page = kPage;
    const QByteArray rootEvent = "OnStartReport=\"ReportOnStartReport\"";
    const struct {
        const char* name;
        const char* script;
        const char* message;
    } cases[] = {
        {"no band argument in an event of the report",
         "var x: Extended;\nprocedure ReportOnStartReport(Sender: TfrxComponent);\nbegin\n  x := "
         "SUM(<DS.\"F\">);\nend;\n"
         "begin\nend.",
         "script: line 4, column 8: SUM(<DS.\"F\">): no data band to count: the objects whose events call it lie in "
         "no band (name the data band as the second argument)"},
        {"a band argument that names no band", "var x: Extended;\nbegin\n  x := Sum(<DS.\"F\">, Nirgends);\nend.",
         "script: line 3, column 8: Sum(<DS.\"F\">, Nirgends): Sum(expression[, band[, flags]]) expected, with a band "
         "of the report"},
        {"a helper without a band argument called outside a band",
         "function Summe: Extended;\nbegin\n  Result := SUM(<DS.\"F\">);\nend;\nbegin\n  Summe;\nend.",
         "script: main block: line 3, column 3: SUM(<DS.\"F\">): no data band to count: the call runs outside a "
         "band's print (name the data band as the second argument)"},
    };
    for (const auto& c : cases) {
        auto data = table({"G:S", "F:F"}, {{"A", 5.0}});
        auto result = run(layout(page, escaped(c.script), rootEvent), {{"DS", data.get()}});
        EXPECT_EQ(result->error.toStdString(), c.message) << c.name;
    }
}

// A procedure named by an event of one band and called from another's
// counts there from its first call on, and says so.
TEST(ScriptAggregates, ACallInABandNoEventForesawCountsFromThenOn)
{
    const char* script = R"(procedure Memo1OnBeforePrint(Sender: TfrxComponent);
begin
  Memo1.Text := FloatToStr(SUM(<DS."F">, MasterData1));
end;
procedure LaufendOnBeforePrint(Sender: TfrxComponent);
begin
  Memo1OnBeforePrint(Sender);
  Laufend.Text := Memo1.Text;
end;
begin
end.)";
    auto data = table({"G:S", "F:F"}, {{"A", 5.0}, {"A", 2.0}});
    auto result = run(layout(kPage, escaped(script)), {{"DS", data.get()}});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(result->warnings,
              QStringList({"Memo1OnBeforePrint: SUM(<DS.\"F\">, MasterData1) runs for MasterData1, which none of the "
                           "events naming Memo1OnBeforePrint is in: it counts from this call on"}));
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Gruppe A", "5 | 0 | 5", "2 | 2 | 7", "7 | 7 | nicht 0"}));
}

}  // namespace
