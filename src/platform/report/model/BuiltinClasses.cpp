// The element names of the classes this library knows, by generation of the
// old designer: the same class under every name files use for it.

#include "platform/report/model/Bands.h"
#include "platform/report/model/ClassRegistry.h"
#include "platform/report/model/DialogControls.h"
#include "platform/report/model/GenericObject.h"
#include "platform/report/model/GraphicViews.h"
#include "platform/report/model/Pages.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SpecialViews.h"
#include "platform/report/model/TableViews.h"

namespace rpt {

namespace {

// Registers class B under an element name, with a factory that hands the kind to its constructor.
// The lambda captures kind by value because the registry calls it after this function has
// returned. B needs a constructor taking a BandKind; DataBand and GroupHeaderBand inherit theirs
// from Band.
template <class B> void addBand(ClassRegistry& registry, const char* elementName, BandKind kind)
{
    registry.add(elementName, ClassCategory::Band, [kind] { return new B(kind); });
}

void addBands(ClassRegistry& r)
{
    addBand<Band>(r, "TfrxReportTitle", BandKind::ReportTitle);
    addBand<Band>(r, "TfrxReportSummary", BandKind::ReportSummary);
    addBand<Band>(r, "TfrxPageHeader", BandKind::PageHeader);
    addBand<Band>(r, "TfrxPageFooter", BandKind::PageFooter);
    addBand<Band>(r, "TfrxColumnHeader", BandKind::ColumnHeader);
    addBand<Band>(r, "TfrxColumnFooter", BandKind::ColumnFooter);
    addBand<Band>(r, "TfrxHeader", BandKind::Header);
    addBand<Band>(r, "TfrxFooter", BandKind::Footer);
    // isDataBand() looks at the kind alone, so its four kinds, MasterData to DeeperData, are
    // registered with DataBand here. Keep that pairing, or a band could count as a data band
    // without having dataSet() or rowCount().
    addBand<DataBand>(r, "TfrxMasterData", BandKind::MasterData);
    addBand<DataBand>(r, "TfrxDetailData", BandKind::DetailData);
    addBand<DataBand>(r, "TfrxSubdetailData", BandKind::SubdetailData);
    // Three names share one kind, so kind() cannot tell these levels apart; the element name still
    // can.
    addBand<DataBand>(r, "TfrxDataBand4", BandKind::DeeperData);
    addBand<DataBand>(r, "TfrxDataBand5", BandKind::DeeperData);
    addBand<DataBand>(r, "TfrxDataBand6", BandKind::DeeperData);
    addBand<GroupHeaderBand>(r, "TfrxGroupHeader", BandKind::GroupHeader);
    addBand<Band>(r, "TfrxGroupFooter", BandKind::GroupFooter);
    addBand<Band>(r, "TfrxChild", BandKind::Child);
    addBand<Band>(r, "TfrxOverlay", BandKind::Overlay);
    addBand<Band>(r, "TfrxNullBand", BandKind::Other);
}

void addViews(ClassRegistry& r)
{
    // MemoView and BarcodeView are given a flag and so need a lambda; the add<T>() form calls the
    // constructor without arguments. Of the four memo names only TfrxSysMemoView passes true.
    r.add("TfrxMemoView", ClassCategory::View, [] { return new MemoView(false); });
    r.add("TfrxSysMemoView", ClassCategory::View, [] { return new MemoView(true); });
    r.add("TfrxDMPMemoView", ClassCategory::View, [] { return new MemoView(false); });
    r.add("TfrxDMPCommand", ClassCategory::View, [] { return new MemoView(false); });
    r.add<PictureView>("TfrxPictureView", ClassCategory::View);
    r.add<LineView>("TfrxLineView", ClassCategory::View);
    r.add<LineView>("TfrxDMPLineView", ClassCategory::View);
    r.add<ShapeView>("TfrxShapeView", ClassCategory::View);
    r.add<GradientView>("TfrxGradientView", ClassCategory::View);
    r.add<SubreportView>("TfrxSubreport", ClassCategory::View);
    r.add("TfrxBarCodeView", ClassCategory::View, [] { return new BarcodeView(false); });
    r.add("TfrxBarcode2DView", ClassCategory::View, [] { return new BarcodeView(true); });
    r.add<RichView>("TfrxRichView", ClassCategory::View);
    r.add<CheckBoxView>("TfrxCheckBoxView", ClassCategory::View);
    r.add<TableObject>("TfrxTableObject", ClassCategory::View);
    // Columns and rows are filed as Other, while the table itself and its cells count as views.
    r.add<TableColumn>("TfrxTableColumn", ClassCategory::Other);
    r.add<TableRow>("TfrxTableRow", ClassCategory::Other);
    r.add<TableCell>("TfrxTableCell", ClassCategory::View);
}

void addDialogControls(ClassRegistry& r)
{
    // One class serves all these names; the element name set by ClassRegistry::create() tells the
    // objects apart.
    for (const char* name :
         {"TfrxButtonControl", "TfrxBitBtnControl", "TfrxSpeedButtonControl", "TfrxLabelControl", "TfrxEditControl",
          "TfrxMemoControl", "TfrxComboBoxControl", "TfrxListBoxControl", "TfrxCheckBoxControl",
          "TfrxRadioButtonControl", "TfrxGroupBoxControl", "TfrxPanelControl", "TfrxDateEditControl",
          "TfrxCheckListBoxControl", "TfrxMaskEditControl", "TfrxImageControl", "TfrxBevelControl"})
        r.add<DialogControl>(name, ClassCategory::DialogControl);
}

}  // namespace

// Fills the registry it is given with factories and makes no report objects itself. It must not
// call ClassRegistry::global(), whose static is still being initialised when it calls this
// function. If a name is added twice, the later entry stands.
void registerBuiltinClasses(ClassRegistry& r)
{
    r.add<Report>("TfrxReport", ClassCategory::Report);
    r.add<ReportPage>("TfrxReportPage", ClassCategory::Page);
    r.add<ReportPage>("TfrxDMPPage", ClassCategory::Page);
    r.add<DataPage>("TfrxDataPage", ClassCategory::Page);
    r.add<DialogPage>("TfrxDialogPage", ClassCategory::Page);
    addBands(r);
    addViews(r);
    addDialogControls(r);
    // Look-up falls back to ignoring case, so "Item" finds the "item" entry too.
    for (const char* name : {"Datasets", "Variables", "Styles", "item"})
        r.add<ListElement>(name, ClassCategory::List);
}

}  // namespace rpt
