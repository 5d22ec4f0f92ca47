// Bands bound by DataSet through the dataset list in the root's PropData
// (older files), and a script that binds a band anew while the report runs.

#include "EngineTestSupport.h"

#include "platform/dataset/DataSource.h"
#include "platform/report/io/PropData.h"
#include "platform/report/model/Hex.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

// frmMain.frxDBKunden is "Kunden", frmMain.frxDBPositionen "Positionen".
QByteArray rootPropData()
{
    using namespace rpt::propdata;
    // Each item pairs a component name, as the bands' DataSet attributes write it, with the user
    // name under which run() receives the table. DataSet="frmMain.frxDBKunden" thus leads to the
    // table passed as "Kunden".
    Value datasets;
    datasets.type = ValueType::Collection;
    for (const auto& [component, user] :
         {std::pair{"frmMain.frxDBKunden", "Kunden"}, std::pair{"frmMain.frxDBPositionen", "Positionen"}}) {
        CollectionItem item;
        item.properties.push_back({"DataSet", Value::identifier(component)});
        item.properties.push_back({"DataSetName", Value::textValue(QString::fromLatin1(user))});
        datasets.items.push_back(item);
    }
    Stream stream;
    stream.properties.push_back({"Left", Value::integerValue(300)});
    stream.properties.push_back({"Datasets", datasets});
    stream.closed = true;
    // Hex digits need no escaping, so the caller can put the result between the quotes of an XML
    // attribute as it is.
    return rpt::hex::encode(encode(stream));
}

TEST(EngineBinding, AScriptBindsADetailBandAnewBetweenMasterRows)
{
    auto customers = table({"Nr:I", "Name:S"}, {{1, "Alpha"}, {2, "Beta"}, {3, "Gamma"}});
    auto positions = table({"Kunde:I", "Text:S"}, {{1, "Schrauben"}, {1, "Muttern"}, {3, "Bolzen"}});
    // This table has no master link, so its three rows print in full under whichever master row
    // comes.
    auto others = table({"Text:S"}, {{"x"}, {"y"}, {"z"}});
    ds::DataSource source;
    source.SetDataSet(customers.get());
    // The positions follow the customers' current record by Kunde = Nr: two rows for customer 1,
    // none for 2 and one for 3.
    positions->SetMasterSource(&source);
    positions->SetMasterFields("Nr");
    positions->SetDetailFields("Kunde");
    // The detail memo prints [Line], the row's number, rather than a field, because the two tables
    // share no key and the numbers show how many rows were read.
    const QByteArray pages = R"(
<TfrxReportPage Name="Page1">
  <TfrxMasterData Name="Kopf" Top="0" Height="20" Width="718" DataSet="frmMain.frxDBKunden" OnBeforePrint="KopfOnBeforePrint">
    <TfrxMemoView Name="K" Left="0" Top="0" Width="200" Height="18" Text="[Kunden.&#34;Name&#34;]"/>
  </TfrxMasterData>
  <TfrxDetailData Name="Zeilen" Top="40" Height="20" Width="718" DataSet="frmMain.frxDBPositionen">
    <TfrxMemoView Name="P" Left="20" Top="0" Width="200" Height="18" Text="[Line]"/>
  </TfrxDetailData>
</TfrxReportPage>)";
    // The event runs before Beta's band prints, so the details right after it already come from
    // "Andere". Nothing sets the name back, hence Gamma keeps the new binding.
    const QByteArray script = "procedure KopfOnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;"
                              "  if &#60;Kunden.&#34;Nr&#34;&#62; = 2 then Zeilen.DataSetName := 'Andere';&#13;&#10;"
                              "end;&#13;&#10;begin&#13;&#10;end.";
    // "Andere" is passed although no band names it at the start: the script can only bind by a
    // name the run knows.
    auto result = run(layout(pages, script, "PropData=\"" + rootPropData() + "\""),
                      {{"Kunden", customers.get()}, {"Positionen", positions.get()}, {"Andere", others.get()}});
    ASSERT_EQ(result->error, QString());
    // Beta has no positions and Gamma one, but from Beta on the details are the other table's three rows.
    EXPECT_EQ(texts(result->pages.page(0)),
              QStringList({"Alpha", "1", "2", "Beta", "1", "2", "3", "Gamma", "1", "2", "3"}));
}

}  // namespace
