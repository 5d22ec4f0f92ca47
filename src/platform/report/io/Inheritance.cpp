/*
 * Merges a layout with the parent layout it builds on, and writes such a layout back as its
 * differences from the parent. resolveInheritance() loads the parent, moves the parent's objects
 * into the report, marks them, and then lets Merger lay the layout's own items over them. What is
 * recorded on the way in InheritanceInfo (the parent's attributes, the names overridden, the order
 * in the file) is what writeInheritedReport() later compares with to decide which objects and
 * attributes to write. Marking must come before merging, or overridden values would be recorded as
 * the parent's.
 */
#include "platform/report/io/Inheritance.h"

#include "platform/report/io/ReportFile.h"
#include "platform/report/io/XmlWriter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace rpt {

namespace {

// Layouts being loaded on this thread, to find chains that return.
thread_local QStringList t_loading;

// Keeps a path on t_loading for the length of one load. The destructor also runs when the load
// throws; otherwise the path would stay behind and a later load of the same parent on this thread
// would be refused as a ring.
class LoadingGuard {
public:
    explicit LoadingGuard(const QString& path) { t_loading.push_back(path); }
    ~LoadingGuard() { t_loading.pop_back(); }
};

// The entry of folder named like name without regard to case.
QString findInFolder(const QString& folder, const QString& name)
{
    QDir dir(folder);
    // An exact match wins over one that differs in case; the folder is listed only when there is
    // none.
    if (dir.exists(name))
        return dir.filePath(name);
    for (const QString& entry : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

// A relative path resolved part by part, each part without regard to case.
QString resolveRelative(const QString& folder, const QString& relative)
{
    QString current = folder;
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
        // Dot parts are passed on as they are, since findInFolder() leaves them out of its
        // listing; cleanPath() folds them at the end.
        if (part == QLatin1String(".") || part == QLatin1String("..")) {
            current = QDir(current).filePath(part);
            continue;
        }
        current = findInFolder(current, part);
        if (current.isEmpty())
            return {};
    }
    return QFileInfo(current).isFile() ? QDir::cleanPath(current) : QString();
}

void markFromParent(Component& object)
{
    InheritanceInfo& info = object.ensureInheritance();
    // A parent that is itself an inherited layout brings info about its own parent. That is
    // cleared, because differences are written against the direct parent.
    info = InheritanceInfo();
    info.fromParent = true;
    info.parentAttributes = object.attributes();
    info.parentSource = object.source();
    for (Component* child : object.childComponents())
        markFromParent(*child);
}

// Lays the layout's items over the parent's objects. m_order runs through the whole tree, an
// object being numbered before its children, so the order of the file can be restored among
// siblings when writing.
class Merger {
public:
    explicit Merger(Report& report) : m_report(report) {}
    void apply(Component& target, std::unique_ptr<Component> item);

private:
    void override(Component& target, Component& item);
    Report& m_report;
    int m_order = 0;
};

void Merger::override(Component& found, Component& item)
{
    InheritanceInfo& info = *found.inheritance();
    info.fileOrder = m_order++;
    // Names are noted even when the value equals the parent's, so an attribute the file set
    // explicitly is written again.
    info.overrideNames.clear();
    for (const Attribute& a : item.attributes()) {
        info.overrideNames.push_back(a.name);
        found.attributesForLoading().overlayLoaded(a.name, a.raw);
    }
    found.setSource(item.source(), item.sourceOffset());
    for (Component* child : item.childComponents()) {
        // Detached from the item first, so that the unique_ptr is the child's one owner when
        // apply() either hands it to a new parent or lets it go.
        child->setParent(nullptr);
        // The child is looked up below the found object, wherever the parent layout has that
        // object, not below the place where the file wrote it.
        apply(found, std::unique_ptr<Component>(child));
    }
}

void Merger::apply(Component& target, std::unique_ptr<Component> item)
{
    if (item->elementName() != "inherited") {
        // An object of the layout's own.
        item->ensureInheritance().fileOrder = m_order++;
        item.release()->setParent(&target);
        return;
    }
    const QString name = item->name();
    Component* found = name.isEmpty() ? nullptr : target.findObject(name);
    // The search starts in the target and falls back to the whole report, so an item still finds
    // its object when the parent layout has moved it elsewhere. The object then stays where the
    // parent has it. A hit on the target itself does not count.
    if (!found || found == &target)
        found = name.isEmpty() ? nullptr : m_report.findObject(name);
    // Only objects from the parent can be overridden. An object the layout added itself may bear
    // the same name but is no match, and the root is merged in resolveInheritance().
    if (!found || found == &m_report || !found->inheritance() || !found->inheritance()->fromParent) {
        m_report.addWarning(Error::describe(
            QStringLiteral("the parent layout has no object of this name; kept as written"), item->errorPlace()));
        item->ensureInheritance().fileOrder = m_order++;
        item.release()->setParent(&target);
        return;
    }
    override(*found, *item);
}

std::unique_ptr<Report> loadParent(const Report& report, const LoadOptions& options)
{
    const QString parentName = report.parentReport();
    if (parentName.trimmed().isEmpty())
        throw Error(QStringLiteral("inherited layout without ParentReport"),
                    report.errorPlace(QStringLiteral("ParentReport")));
    QStringList tried;
    const QString parentFile = findParentFile(report.fileName(), parentName, &tried);
    if (parentFile.isEmpty())
        throw Error(QStringLiteral("parent report \"%1\" not found (looked for %2)")
                        .arg(parentName, tried.join(QStringLiteral(", "))),
                    report.errorPlace(QStringLiteral("ParentReport")));
    // The canonical path makes different spellings and symbolic links to one file compare equal.
    const QString canonical = QFileInfo(parentFile).canonicalFilePath();
    // The list holds parents only, not the layout first opened, so a ring shows when a parent
    // comes up a second time. The size test stops overlong chains with the same message.
    if (t_loading.contains(canonical) || t_loading.size() > 32)
        throw Error(QStringLiteral("parent report \"%1\" builds on this layout again").arg(parentName),
                    report.errorPlace(QStringLiteral("ParentReport")));
    LoadingGuard guard(canonical);
    auto parent = std::make_unique<Report>();
    loadReportFile(*parent, parentFile, options);
    return parent;
}

}  // namespace

QString findParentFile(const QString& layoutFile, const QString& parentReport, QStringList* tried)
{
    QString relative = parentReport.trimmed();
    relative.replace(u'\\', u'/');
    const QString folder = QFileInfo(layoutFile).absolutePath();
    // A path such as C:\Base\Main.xml, with its backslashes already turned, has ':' and '/' as
    // second and third characters. Its folders are ignored and only Main.xml beside the layout is
    // tried.
    const bool windowsAbsolute = relative.size() > 2 && relative.at(1) == u':' && relative.at(2) == u'/';
    QStringList candidates;
    if (QDir::isAbsolutePath(relative) && !windowsAbsolute)
        candidates << QDir::cleanPath(relative);
    else if (!windowsAbsolute)
        candidates << QDir::cleanPath(QDir(folder).filePath(relative));
    // A path from another machine: the file of that name beside the layout.
    candidates << QDir::cleanPath(QDir(folder).filePath(QFileInfo(relative).fileName()));
    // A bare file name gives the same candidate twice.
    candidates.removeDuplicates();
    for (const QString& candidate : candidates) {
        if (tried)
            tried->push_back(candidate);
        if (QFileInfo(candidate).isFile())
            return candidate;
        // The search without regard to case is for relative paths only and starts at the layout's
        // folder. tried receives just the exact candidates.
        QString found = QDir::isAbsolutePath(relative) || windowsAbsolute
                            ? QString()
                            : resolveRelative(folder, QDir(folder).relativeFilePath(candidate));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

void resolveInheritance(Report& report, const LoadOptions& options)
{
    // A layout whose parent the program that runs it names at run time
    // (no ParentReport in the file): what it holds, as written.
    if (report.parentReport().trimmed().isEmpty()) {
        report.addWarning(Error::describe(QStringLiteral("the layout builds on a parent layout it does not name; "
                                                         "printed with what it holds itself"),
                                          report.errorPlace(QStringLiteral("ParentReport"))));
        return;
    }
    std::unique_ptr<Report> parent = loadParent(report, options);
    // Copied now, as the parent report is destroyed when this function returns.
    for (const QString& warning : parent->warnings())
        report.addWarning(warning);

    // The root: the parent's attributes with the layout's own over them.
    InheritanceInfo rootInfo;
    rootInfo.fromParent = true;
    rootInfo.parentAttributes = parent->attributes();
    rootInfo.parentSource = parent->source();
    Attributes merged = parent->attributes();
    // The layout's own attributes have to be read here, before the merged set replaces them below.
    for (const Attribute& a : report.attributes()) {
        rootInfo.overrideNames.push_back(a.name);
        merged.overlayLoaded(a.name, a.raw);
    }
    report.attributesForLoading() = merged;
    report.ensureInheritance() = rootInfo;
    // The root takes the parent's element name; fromParent in its info makes writeOverride() write
    // it as "inherited" again.
    report.setElementName(parent->elementName());

    // The layout's own items are taken out before the parent's objects move in. Left in the tree,
    // they could be found by name in place of the parent's objects.
    std::vector<std::unique_ptr<Component>> ownItems;
    for (Component* item : report.childComponents()) {
        item->setParent(nullptr);
        ownItems.emplace_back(item);
    }
    for (Component* child : parent->childComponents()) {
        // Moved, not copied: the children change owner and so outlive the parent report.
        child->setParent(&report);
        markFromParent(*child);
    }
    Merger merger(report);
    for (auto& item : ownItems)
        merger.apply(report, std::move(item));
}

namespace {

bool isOwn(const Component& object)
{
    return !object.inheritance() || !object.inheritance()->fromParent;
}

// The attributes the layout's file set, in its order, then those that
// differ from the parent's since.
XmlWriter::AttributeRefs overrideAttributes(const Component& object)
{
    const InheritanceInfo& info = *object.inheritance();
    XmlWriter::AttributeRefs refs;
    for (const QByteArray& name : info.overrideNames)
        if (const QByteArray* raw = object.attributes().find(name))
            refs.emplace_back(name, *raw);
    for (const Attribute& a : object.attributes()) {
        // Already written above. If the file set Left and Top was changed from 5 to 8 since, the
        // result is Left, then Top.
        if (info.overrideNames.contains(a.name))
            continue;
        const QByteArray* before = info.parentAttributes.find(a.name);
        if (!before || *before != a.raw)
            refs.emplace_back(a.name, a.raw);
    }
    return refs;
}

bool needsWriting(const Component& object)
{
    // An object the file named is written even with no attribute of its own. One that is unchanged
    // still counts when something below it needs writing, since it has to enclose that.
    if (isOwn(object) || object.inheritance()->fileOrder >= 0 || !overrideAttributes(object).empty())
        return true;
    for (Component* child : object.childComponents())
        if (needsWriting(*child))
            return true;
    return false;
}

// The children to write: those the file named, in its order, then those
// changed since, in tree order.
QList<const Component*> childrenToWrite(const Component& object)
{
    QList<const Component*> result;
    for (Component* child : object.childComponents())
        if (needsWriting(*child))
            result.push_back(child);
    std::stable_sort(result.begin(), result.end(), [](const Component* a, const Component* b) {
        auto order = [](const Component* c) {
            int o = c->inheritance() ? c->inheritance()->fileOrder : -1;
            // Objects without a number sort last, and the stable sort keeps them in tree order:
            // orders -1, 4, 2 come out as 2, 4, -1.
            return o < 0 ? std::numeric_limits<int>::max() : o;
        };
        return order(a) < order(b);
    });
    return result;
}

void writeOverride(XmlWriter& writer, const Component& object, bool root)
{
    // Objects the layout added are written whole, with their own element name and everything below
    // them.
    if (isOwn(object)) {
        writer.component(object);
        return;
    }
    XmlWriter::AttributeRefs attributes = overrideAttributes(object);
    const QByteArray* name = object.attributes().find("Name");
    // The name is needed even when unchanged, because apply() finds the object by it at the next
    // load. The root is not looked up by name and goes without.
    if (!root && name &&
        std::none_of(attributes.begin(), attributes.end(), [](const auto& a) { return a.first == "Name"; }))
        attributes.insert(attributes.begin(), {QByteArrayView("Name"), QByteArrayView(*name)});
    static const std::vector<ExtraNode> none;
    writer.element("inherited", attributes, childrenToWrite(object), root ? object.extraNodes() : none,
                   [&writer](const Component& child) { writeOverride(writer, child, false); });
}

}  // namespace

// A report whose parent was never named has no inheritance info on its root, so it counts as the
// layout's own and is written in full.
void writeInheritedReport(XmlWriter& writer, const Report& report)
{
    writeOverride(writer, report, true);
}

}  // namespace rpt
