/*
 * Sets up, empties and searches the root of the report tree. initNew() builds on clear(), so
 * settings made before it are lost.
 */
#include "platform/report/model/Report.h"

#include "platform/report/model/Pages.h"
#include "platform/system/DateTime.h"

namespace rpt {

Report::Report(QObject* parent) : Component(parent)
{
    setElementName("TfrxReport");
}

Report::~Report() = default;

// The script variables pointer is left as it is, since setScriptVariables() manages it.
void Report::clear()
{
    // Deleting a child also deletes its subtree and unlinks it from the report.
    for (Component* child : childComponents())
        delete child;
    attributesForLoading().clear();
    extraNodes().clear();
    clearInheritance();
    setElementName("TfrxReport");
    setObjectName(QString());
    setSource(nullptr, -1);
    m_fileName.clear();
    // fileStyle() would otherwise go on returning the style of the previous file.
    m_style.reset();
    m_declaration.clear();
    m_warnings.clear();
}

void Report::initNew()
{
    clear();
    // Read once, so that both dates are equal.
    const double now = sys::now();
    setVersion(QString::fromLatin1(kVersion));
    setDotMatrixReport(false);
    setIniFile(QStringLiteral("\\Software\\Fast Reports"));
    previewOptions()->setButtons(pbPrint | pbLoad | pbSave | pbExport | pbZoom | pbFind | pbOutline | pbPageSetup |
                                 pbTools | pbEdit | pbNavigator);
    // Stored as this exact text, without going through the number setter.
    setRawAttribute("PreviewOptions.Zoom", "1");
    printOptions()->setPrinter(QStringLiteral("Default"));
    reportOptions()->setCreateDate(now);
    reportOptions()->setLastChange(now);
    setScriptLanguage(QStringLiteral("PascalScript"));
    setScriptText(QString::fromLatin1(kEmptyScript));
    engineOptions()->setMaxMemSize(kMaxMemSize);
    setStoreInDFM(false);
}

void Report::publishObjectNames()
{
    setObjectName(name());
    for (Component* object : allObjects())
        if (!object->isListElement())
            object->setObjectName(object->name());
}

FileStyle Report::fileStyle() const
{
    // Without a source the default style is cached too, and stays until clear() or setFileStyle().
    if (!m_style)
        m_style = source() ? FileStyle::ofText(source()->bytes()) : FileStyle();
    return *m_style;
}

QDateTime Report::createDate() const
{
    double value = reportOptions()->createDate();
    // 0 counts as no date; as a TDateTime it would be 30 December 1899.
    return value == 0 ? QDateTime() : sys::toDateTime(value);
}

QDateTime Report::lastChange() const
{
    double value = reportOptions()->lastChange();
    return value == 0 ? QDateTime() : sys::toDateTime(value);
}

DataPage* Report::dataPage() const
{
    // The first data page in child order wins.
    for (QObject* child : children())
        if (auto* page = qobject_cast<DataPage*>(child))
            return page;
    return nullptr;
}

Component* Report::listElement(QByteArrayView elementName) const
{
    // Names must match exactly, including case; of duplicates the first is returned.
    for (Component* child : childComponents())
        if (child->elementName() == elementName)
            return child;
    return nullptr;
}

}  // namespace rpt
