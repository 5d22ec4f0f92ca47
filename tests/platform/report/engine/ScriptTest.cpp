// Scripts in a run: events at their moments change objects, count and hide
// bands; expressions see script variables and ZAM functions; OnManualBuild
// builds the page; errors name the object, event and line.

#include "EngineTestSupport.h"

#include "scriptfuncs/frxZAMFunction.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// Layout shared by the first test and the error test. Events are bound by procedure name, and the
// attribute texts carry <, > and quotes as XML character references. MemoZahl reads the script
// variable Zaehler and passes a field through StrReplace, which here changes the first match
// alone: "carla" prints as "cArla".
const QByteArray kPage = R"(
<TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
  <TfrxMasterData Name="MasterData1" Top="40" Height="20" Width="718" DataSetName="Daten" OnBeforePrint="MasterData1OnBeforePrint">
    <TfrxMemoView Name="MemoName" Left="0" Top="0" Width="200" Height="18" OnBeforePrint="MemoNameOnBeforePrint" Text="[Daten.&#34;Name&#34;]"/>
    <TfrxMemoView Name="MemoZahl" Left="200" Top="0" Width="200" Height="18" Text="[Zaehler] [StrReplace(&#60;Daten.&#34;Name&#34;&#62;, 'a', 'A')]"/>
  </TfrxMasterData>
  <TfrxReportSummary Name="Summary" Top="80" Height="20" Width="718">
    <TfrxMemoView Name="MemoSumme" Left="0" Top="0" Width="300" Height="18" Text="Gezeigt: [Zaehler], versteckt: [Versteckt]"/>
  </TfrxReportSummary>
</TfrxReportPage>)";

// The main block at the end zeroes the counters before the first band event counts. Both events
// assign a value in either branch, so a row's visibility and colour never depend on what the row
// before it left behind: after the hidden row with -1, the row with 500 is shown again.
const char* kScript = R"(var
  Zaehler, Versteckt: Integer;

procedure MasterData1OnBeforePrint(Sender: TfrxComponent);
begin
  MasterData1.Visible := <Daten."Betrag"> >= 0;
  if MasterData1.Visible then
    Zaehler := Zaehler + 1
  else
    Versteckt := Versteckt + 1;
end;

procedure MemoNameOnBeforePrint(Sender: TfrxComponent);
begin
  if <Daten."Betrag"> > 100 then
    TfrxMemoView(Sender).Font.Color := clRed
  else
    TfrxMemoView(Sender).Font.Color := clBlack;
end;

begin
  Zaehler := 0;
  Versteckt := 0;
end.)";

// Registers the ZAM functions once for the whole suite and removes them after its last test. A
// test whose expressions call one of them, as kPage does with StrReplace, must use TEST_F with
// this fixture.
class EngineScript : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitZAMFunctions(); }
    static void TearDownTestSuite() { DoneZAMFunctions(); }
};

TEST_F(EngineScript, EventsHideBandsChangeColoursAndCount)
{
    // One row for each path through the script: 50 is shown in black, -1 is hidden, 500 is above
    // 100 and turns red. The run receives a plain pointer, so the table must live until run
    // returns.
    auto data = table({"Name:S", "Betrag:F"}, {{"anna", 50.0}, {"bert", -1.0}, {"carla", 500.0}});
    // The script is embedded in the layout's XML, so its field references such as <Daten."Betrag">
    // have to be escaped first.
    auto result = run(layout(kPage, escaped(kScript)), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    const rpt::PreparedPage& page = result->pages.page(0);
    // The hidden row leaves no line and no gap in the count. The count printed in a row already
    // includes that row, which holds only if the band's event runs before its memos are evaluated.
    EXPECT_EQ(pageLines(page), QStringList({"anna | 1 Anna", "carla | 2 cArla", "Gezeigt: 2, versteckt: 1"}));
    const rpt::ResourceTable& resources = result->pages.resources();
    // A text item holds only an index for its colour; the resource table of the whole report
    // resolves it.
    EXPECT_EQ(resources.penAt(findText(page, "anna")->pen).color, qRgb(0, 0, 0));
    EXPECT_EQ(resources.penAt(findText(page, "carla")->pen).color, qRgb(255, 0, 0));
}

TEST_F(EngineScript, ManualBuildShowsBandsAsTheScriptSays)
{
    // The band has no dataset and no row count; the calls to ShowBand decide how often it prints.
    // Its memo reads the loop variable through [i].
    const QByteArray page = R"(
<TfrxReportPage Name="Page1" OnManualBuild="Page1OnManualBuild">
  <TfrxMasterData Name="Zeile" Top="40" Height="20" Width="718">
    <TfrxMemoView Name="MemoZeile" Left="0" Top="0" Width="300" Height="18" Text="Zeile [i] von [Engine.TotalPages]"/>
  </TfrxMasterData>
</TfrxReportPage>)";
    // The variable i is declared outside the procedure so that the memo's expression can see it.
    // The break follows the second band, which leaves the third for a new page.
    const char* script = R"(var i: Integer;
procedure Page1OnManualBuild(Sender: TfrxComponent);
begin
  for i := 1 to 3 do
  begin
    Engine.ShowBand(Zeile);
    if i = 2 then Engine.NewPage;
  end;
end;
begin
end.)";
    auto result = run(layout(page, escaped(script)), {});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 2);
    // The total is already 2 on the first page, although the second page begins only after these
    // two lines were made.
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Zeile 1 von 2", "Zeile 2 von 2"}));
    EXPECT_EQ(pageLines(result->pages.page(1)), QStringList({"Zeile 3 von 2"}));
}

// An object's event prints another band while its own band is being made:
// each band prints its own objects, once.
TEST_F(EngineScript, ABandShownFromAnObjectsEventKeepsItsObjectsApart)
{
    // Links stands before Rechts, so its event fires while Zeile is only partly made. No band
    // names Extra as its child; it prints only through ShowBand.
    const QByteArray page = R"(
<TfrxReportPage Name="Page1">
  <TfrxMasterData Name="Zeile" Top="40" Height="20" Width="718" DataSetName="Daten">
    <TfrxMemoView Name="Links" Left="0" Top="0" Width="200" Height="18" OnBeforePrint="LinksOnBeforePrint" Text="[Daten.&#34;Name&#34;]"/>
    <TfrxMemoView Name="Rechts" Left="300" Top="0" Width="200" Height="18" Text="rechts"/>
  </TfrxMasterData>
  <TfrxChild Name="Extra" Top="100" Height="20" Width="718">
    <TfrxMemoView Name="MemoExtra" Left="0" Top="0" Width="200" Height="18" Text="extra"/>
  </TfrxChild>
</TfrxReportPage>)";
    const char* script = R"(procedure LinksOnBeforePrint(Sender: TfrxComponent);
begin
  Engine.ShowBand(Extra);
end;
begin
end.)";
    auto data = table({"Name:S"}, {{"anna"}, {"bert"}});
    auto result = run(layout(page, escaped(script)), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 1);
    // The shown band comes out above the row whose event asked for it, because the row itself is
    // placed only once its objects are done. The second row repeats the pattern, so nothing is
    // carried over from the first.
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"extra", "anna | rechts", "extra", "bert | rechts"}));
}

TEST_F(EngineScript, ErrorsNameTheObjectTheEventAndTheLine)
{
    const struct {
        const char* name;
        const char* script;
        const char* message;
    } cases[] = {
        {"an event that fails",
         "procedure MemoNameOnBeforePrint(Sender: TfrxComponent);\nvar x: Integer;\nbegin\n  x := 0;\n  x := 10 div "
         "x;\nend;\nbegin\nend.",
         "MemoName: OnBeforePrint: line 5, column 3: Division by zero"},
        {"a script that does not compile",
         "procedure MemoNameOnBeforePrint(Sender: TfrxComponent);\nbegin\n  x := ;\nend;\nbegin\nend.",
         "script: line 3, column"},
        {"the main block", "begin\n  raise Exception.Create('kaputt');\nend.",
         "script: main block: line 2, column 3: kaputt"},
    };
    for (const auto& c : cases) {
        auto data = table({"Name:S", "Betrag:F"}, {{"anna", 50.0}});
        auto result = run(layout(kPage, escaped(c.script)), {{"Daten", data.get()}});
        // A failed expectation does not end the loop, so the other cases still run; the case's
        // name tells them apart in the output.
        EXPECT_TRUE(result->error.contains(QString::fromUtf8(c.message)))
            << c.name << ": " << result->error.toStdString();
    }
}

TEST_F(EngineScript, VariablesFromTheHostAndTheLayout)
{
    // A variable's Value is an expression: the inner quotes make Firma a string and are not
    // printed, while Jahr is a number, so adding 1 gives 2024.
    const QByteArray page = R"(
<TfrxReportPage Name="Page1">
  <TfrxReportTitle Name="Titel" Top="0" Height="20" Width="718">
    <TfrxMemoView Name="M" Left="0" Top="0" Width="400" Height="18" Text="[Firma] [Jahr] [&#60;Jahr&#62; + 1]"/>
  </TfrxReportTitle>
</TfrxReportPage>
<Variables><item Name=" Allgemein"/><item Name="Firma" Value="'Muster GmbH'"/><item Name="Jahr" Value="2023"/></Variables>)";
    auto result = run(layout(page), {});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Muster GmbH 2023 2024"}));
    rpt::RunOptions options;
    // A value from the host replaces the layout's value of the same name, also inside expressions:
    // 2030 and 2031. Firma is not given here and keeps the layout's value.
    options.variables = {{"Jahr", QVariant(2030)}};
    result = run(layout(page), {}, options);
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Muster GmbH 2030 2031"}));

    // The script reads and sets them through Report.Variables, and may add one.
    const char* script = "begin\n  Report.Variables['Jahr'] := Report.Variables['Jahr'] + 10;\n"
                         "  Report.Variables['Firma'] := UpperCase(Report.Variables['Firma']);\n"
                         "  Report.Variables['Neu'] := 'neu';\n  M.Text := M.Text + ' ' + "
                         "Report.Variables['Neu'];\nend.";
    // This run has no options, so Jahr starts from the layout's 2023 again; adding 10 gives 2033,
    // and the second slot 2034. The main block runs before the title is printed, so the text it
    // appends to M, and the new variable in it, still reach the page.
    result = run(layout(page, escaped(script)), {});
    ASSERT_EQ(result->error, QString());
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"MUSTER GMBH 2033 2034 neu"}));
}

TEST_F(EngineScript, AScriptLoopingForEverIsStoppedByTheCancellationCheck)
{
    // A band of 100000000 rows stands for work without a practical end; the test finishes quickly
    // only if the engine asks the callback while it prints rows.
    const QByteArray page =
        R"(<TfrxReportPage Name="Page1"><TfrxMasterData Name="Zeile" Top="40" Height="20" Width="718" RowCount="100000000"/></TfrxReportPage>)";
    int asked = 0;
    rpt::RunOptions options;
    // Answers false five times and true from the sixth call on, so the run has to ask repeatedly
    // and not just at its start. The counter is captured by reference and must outlive the run.
    options.cancelled = [&asked] { return ++asked > 5; };
    auto result = run(layout(page), {}, options);
    EXPECT_EQ(result->error, "the run was cancelled");
}

}  // namespace

namespace {

// A dialog page is not shown: the run goes on as if OK were pressed. Its
// events run once (OnShow, OnActivate, the OK button's OnClick), its controls
// keep their values, a combo box shows its chosen item.
TEST_F(EngineScript, DialogPagesRunAsIfOkWerePressed)
{
    // The dialog stands after the report page in the layout, yet the title prints what its events
    // have set. ItemIndex counts from zero, so 1 selects "offene", the second of the three lines
    // in Items.Text.
    const QByteArray pages = R"(
<TfrxReportPage Name="Page1">
  <TfrxReportTitle Name="Titel" Top="0" Height="20" Width="718">
    <TfrxMemoView Name="M" Left="0" Top="0" Width="700" Height="18" Text="[Edit1.Text] [ComboBox1.Text] [CheckBox1.Checked] [Edit2.Text] [Report.Variables['Auswahl']]"/>
  </TfrxReportTitle>
</TfrxReportPage>
<TfrxDialogPage Name="Dialog1" OnShow="Dialog1OnShow" OnActivate="Dialog1OnActivate">
  <TfrxEditControl Name="Edit1" Text="2024"/>
  <TfrxEditControl Name="Edit2" Text="vorher"/>
  <TfrxComboBoxControl Name="ComboBox1" Items.Text="alle&#13;&#10;offene&#13;&#10;bezahlte" ItemIndex="1" Style="csDropDownList"/>
  <TfrxCheckBoxControl Name="CheckBox1" Checked="True"/>
  <TfrxButtonControl Name="Abbruch" ModalResult="2" OnClick="AbbruchOnClick"/>
  <TfrxButtonControl Name="OK" ModalResult="1" OnClick="OKOnClick"/>
</TfrxDialogPage>
<Variables><item Name=" Allgemein"/><item Name="Auswahl" Value="''"/></Variables>)";
    // Schritte collects a letter per event and so records their order. X would appear if the click
    // of Abbruch ran too.
    const char* script =
        "var Schritte: String;\n"
        "procedure Dialog1OnShow(Sender: TfrxComponent);\nbegin\n  Schritte := Schritte + 'S';\nend;\n"
        "procedure Dialog1OnActivate(Sender: TfrxComponent);\nbegin\n  Schritte := Schritte + 'A';\n"
        "  Edit2.Text := 'gesetzt';\nend;\n"
        "procedure AbbruchOnClick(Sender: TfrxComponent);\nbegin\n  Schritte := Schritte + 'X';\nend;\n"
        "procedure OKOnClick(Sender: TfrxComponent);\nbegin\n  Schritte := Schritte + 'O';\n"
        "  Report.Variables['Auswahl'] := Schritte + ' ' + ComboBox1.Text;\nend;\n"
        "begin\nend.";
    auto result = run(layout(pages, escaped(script)), {});
    ASSERT_EQ(result->error, QString());
    // "gesetzt" shows that OnActivate replaced the layout's "vorher". SAO means OnShow,
    // OnActivate, then the click on OK, each once; the variable was filled in that last step.
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"2024 offene True gesetzt SAO offene"}));
}

}  // namespace

namespace {

// Engine.NewPage from an object's event while its band is being made: the
// page breaks before that band, which then opens the new page under the one
// page header.
TEST_F(EngineScript, NewPageFromAnObjectsEventBreaksBeforeItsBand)
{
    const QByteArray page = R"(
<TfrxReportPage Name="Page1">
  <TfrxPageHeader Name="PH" Top="0" Width="718" Height="20">
    <TfrxMemoView Name="Kopf" Left="0" Top="0" Width="300" Height="18" Text="Kopf [Page#]"/>
  </TfrxPageHeader>
  <TfrxMasterData Name="MD" Top="30" Width="718" Height="20" DataSetName="Daten">
    <TfrxMemoView Name="Zeile" Left="0" Top="0" Width="300" Height="18" OnBeforePrint="ZeileOnBeforePrint" Text="Zeile [Line#]"/>
  </TfrxMasterData>
</TfrxReportPage>)";
    // The condition holds for the third row alone, and it is tested in the memo's event, when the
    // band for that row has already been started.
    const char* script =
        "procedure ZeileOnBeforePrint(Sender: TfrxComponent);\nbegin\n  if <Line#> = 3 then Engine.NewPage;\nend;\n"
        "begin\nend.";
    // The fourth row shows that printing continues normally after the break.
    auto data = table({"Name:S"}, {{"a"}, {"b"}, {"c"}, {"d"}});
    auto result = run(layout(page, escaped(script)), {{"Daten", data.get()}});
    ASSERT_EQ(result->error, QString());
    ASSERT_EQ(result->pages.pageCount(), 2);
    // The third row moves to the second page as a whole and Line# goes on counting there. With two
    // pages in total, the break took place once.
    EXPECT_EQ(pageLines(result->pages.page(0)), QStringList({"Kopf 1", "Zeile 1", "Zeile 2"}));
    EXPECT_EQ(pageLines(result->pages.page(1)), QStringList({"Kopf 2", "Zeile 3", "Zeile 4"}));
}

}  // namespace
