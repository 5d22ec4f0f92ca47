#pragma once
// The report: the root of the object tree (element TfrxReport, or
// "inherited" for a layout that builds on a parent layout).
//
// Its children are the pages (data page, report pages, dialog pages) and the
// lists the file keeps beside them (Datasets, Variables, Styles), in file
// order. Report options, engine, preview and print options are groups of
// dotted attributes; the script is ScriptText.Text in ScriptLanguage.
// Dataset and variable lists, which may also live in the root's PropData,
// are read and written through io/ReportLists.h.
//
// A report made here (initNew) gets the settings the workbench fixes for
// stored reports: Version "3.16", 10000000 bytes of memory for prepared
// pages, PascalScript with the empty script "begin", empty line, "end.".
// Loaded reports keep the Version they were written with. UI thread only.

#include "platform/report/model/Component.h"
#include "platform/report/model/Pages.h"
#include "platform/report/model/PropertyGroups.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

namespace rpt {

// ReportOptions.*: author, name, description, creation and change dates.
// A password the file may hold is kept as read and not offered.
class ReportOptionsGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(QString Author READ author WRITE setAuthor)
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(double CreateDate READ createDate WRITE setCreateDate)
    Q_PROPERTY(double LastChange READ lastChange WRITE setLastChange)
    Q_PROPERTY(rpt::TextGroup* Description READ description)
public:
    using PropertyGroup::PropertyGroup;
    QString author() const { return m_owner->attrText(key("Author")); }
    void setAuthor(const QString& v) { m_owner->setAttrText(key("Author"), v); }
    QString name() const { return m_owner->attrText(key("Name")); }
    void setName(const QString& v) { m_owner->setAttrText(key("Name"), v); }
    double createDate() const { return m_owner->attrNumber(key("CreateDate")); }  // TDateTime
    void setCreateDate(double v) { m_owner->setAttrNumber(key("CreateDate"), v); }
    double lastChange() const { return m_owner->attrNumber(key("LastChange")); }  // TDateTime
    void setLastChange(double v) { m_owner->setAttrNumber(key("LastChange"), v); }
    TextGroup* description() const { return m_owner->group<TextGroup>(key("Description.")); }
};

// EngineOptions.*: two passes, memory for prepared pages, empty reports.
class EngineOptionsGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(bool DoublePass READ doublePass WRITE setDoublePass)
    Q_PROPERTY(qint64 MaxMemSize READ maxMemSize WRITE setMaxMemSize)
    Q_PROPERTY(bool PrintIfEmpty READ printIfEmpty WRITE setPrintIfEmpty)
    Q_PROPERTY(bool ConvertNulls READ convertNulls WRITE setConvertNulls)
public:
    using PropertyGroup::PropertyGroup;
    bool doublePass() const { return m_owner->attrBool(key("DoublePass"), false); }
    void setDoublePass(bool v) { m_owner->setAttrBool(key("DoublePass"), v); }
    qint64 maxMemSize() const { return m_owner->attrInteger(key("MaxMemSize"), 10000000); }
    void setMaxMemSize(qint64 v) { m_owner->setAttrInteger(key("MaxMemSize"), v); }
    bool printIfEmpty() const { return m_owner->attrBool(key("PrintIfEmpty"), true); }
    void setPrintIfEmpty(bool v) { m_owner->setAttrBool(key("PrintIfEmpty"), v); }
    bool convertNulls() const { return m_owner->attrBool(key("ConvertNulls"), true); }
    void setConvertNulls(bool v) { m_owner->setAttrBool(key("ConvertNulls"), v); }
};

// PreviewOptions.*: buttons (PreviewButton mask) and zoom.
class PreviewOptionsGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(int Buttons READ buttons WRITE setButtons)
    Q_PROPERTY(double Zoom READ zoom WRITE setZoom)
public:
    using PropertyGroup::PropertyGroup;
    int buttons() const { return int(m_owner->attrInteger(key("Buttons"), 0x7FF)); }
    void setButtons(int v) { m_owner->setAttrInteger(key("Buttons"), v); }
    double zoom() const { return m_owner->attrNumber(key("Zoom"), 1.0); }
    void setZoom(double v) { m_owner->setAttrNumber(key("Zoom"), v); }
};

// PrintOptions.*: printer and copies.
class PrintOptionsGroup : public PropertyGroup {
    Q_OBJECT
    Q_PROPERTY(QString Printer READ printer WRITE setPrinter)
    Q_PROPERTY(int Copies READ copies WRITE setCopies)
public:
    using PropertyGroup::PropertyGroup;
    QString printer() const { return m_owner->attrText(key("Printer"), QStringLiteral("Default")); }
    void setPrinter(const QString& v) { m_owner->setAttrText(key("Printer"), v); }
    int copies() const { return int(m_owner->attrInteger(key("Copies"), 1)); }
    void setCopies(int v) { m_owner->setAttrInteger(key("Copies"), v); }
};

class Report : public Component {
    Q_OBJECT
    Q_PROPERTY(QString Version READ version WRITE setVersion)
    Q_PROPERTY(QString ScriptLanguage READ scriptLanguage WRITE setScriptLanguage)
    Q_PROPERTY(rpt::TextGroup* ScriptText READ scriptTextGroup)
    Q_PROPERTY(rpt::ReportOptionsGroup* ReportOptions READ reportOptions)
    Q_PROPERTY(rpt::EngineOptionsGroup* EngineOptions READ engineOptions)
    Q_PROPERTY(rpt::PreviewOptionsGroup* PreviewOptions READ previewOptions)
    Q_PROPERTY(rpt::PrintOptionsGroup* PrintOptions READ printOptions)
    Q_PROPERTY(bool DotMatrixReport READ dotMatrixReport WRITE setDotMatrixReport)
    Q_PROPERTY(QString IniFile READ iniFile WRITE setIniFile)
    Q_PROPERTY(bool StoreInDFM READ storeInDFM WRITE setStoreInDFM)
    Q_PROPERTY(QString ParentReport READ parentReport)
    // Report.Variables['Name'] of a running report's script (not a file attribute).
    Q_PROPERTY(QObject* Variables READ scriptVariables)

public:
    static constexpr const char* kVersion = "3.16";
    static constexpr qint64 kMaxMemSize = 10000000;
    static constexpr const char* kEmptyScript = "begin\r\n\r\nend.";

    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // Removes pages, data, lists, script and every attribute; the report is
    // then an empty TfrxReport without a file name.
    void clear();
    // clear(), then the settings of a report made here (see above), with the
    // creation and change dates set to now.
    void initNew();

    QString fileName() const { return m_fileName; }
    void setFileName(const QString& fileName) { m_fileName = fileName; }
    // The style new values are written in; for a loaded report read from its
    // file's text when first asked for (O(size) once).
    FileStyle fileStyle() const;
    void setFileStyle(const FileStyle& style) { m_style = style; }
    // The XML declaration as read ("<?xml version=...?>"); empty: the default one.
    QByteArray declaration() const { return m_declaration; }
    void setDeclaration(QByteArray declaration) { m_declaration = std::move(declaration); }

    QString version() const { return attrText("Version"); }
    void setVersion(const QString& v) { setAttrText("Version", v); }
    QString scriptLanguage() const { return attrText("ScriptLanguage", QStringLiteral("PascalScript")); }
    void setScriptLanguage(const QString& v) { setAttrText("ScriptLanguage", v); }
    QString scriptText() const { return attrText("ScriptText.Text"); }
    void setScriptText(const QString& v) { setAttrText("ScriptText.Text", v); }
    bool dotMatrixReport() const { return attrBool("DotMatrixReport", false); }
    void setDotMatrixReport(bool v) { setAttrBool("DotMatrixReport", v); }
    QString iniFile() const { return attrText("IniFile"); }
    void setIniFile(const QString& v) { setAttrText("IniFile", v); }
    bool storeInDFM() const { return attrBool("StoreInDFM", false); }
    void setStoreInDFM(bool v) { setAttrBool("StoreInDFM", v); }

    TextGroup* scriptTextGroup() const { return group<TextGroup>("ScriptText."); }
    ReportOptionsGroup* reportOptions() const { return group<ReportOptionsGroup>("ReportOptions."); }
    EngineOptionsGroup* engineOptions() const { return group<EngineOptionsGroup>("EngineOptions."); }
    PreviewOptionsGroup* previewOptions() const { return group<PreviewOptionsGroup>("PreviewOptions."); }
    PrintOptionsGroup* printOptions() const { return group<PrintOptionsGroup>("PrintOptions."); }

    QString author() const { return reportOptions()->author(); }
    QString descriptionText() const { return reportOptions()->description()->text(); }
    QDateTime createDate() const;
    QDateTime lastChange() const;

    // An inherited layout names its parent layout (as written in the file).
    bool isInherited() const { return hasAttribute("ParentReport"); }
    QString parentReport() const { return attrText("ParentReport"); }

    // ---- contents
    QList<Page*> pages() const { return childrenOfType<Page>(); }
    QList<ReportPage*> reportPages() const { return childrenOfType<ReportPage>(); }
    QList<DialogPage*> dialogPages() const { return childrenOfType<DialogPage>(); }
    DataPage* dataPage() const;  // nullptr when the file has none
    // A child list element (Datasets, Variables, Styles); nullptr when none.
    Component* listElement(QByteArrayView elementName) const;

    // Sets Qt's objectName of every object (but the lists' items) to its Name,
    // for look-ups through Qt: the script bridge, findChild. O(objects).
    void publishObjectNames();

    // Warnings of the last load (stray text, unknown inherited objects, ...).
    const QStringList& warnings() const { return m_warnings; }
    void addWarning(const QString& text) { m_warnings.push_back(text); }
    void clearWarnings() { m_warnings.clear(); }

    // The variables object a run shows its scripts as Report.Variables; set
    // by the engine for the run, nullptr otherwise.
    QObject* scriptVariables() const { return m_scriptVariables; }
    void setScriptVariables(QObject* variables) { m_scriptVariables = variables; }

private:
    QString m_fileName;
    mutable std::optional<FileStyle> m_style;
    QByteArray m_declaration;
    QStringList m_warnings;
    QObject* m_scriptVariables = nullptr;
};

}  // namespace rpt
