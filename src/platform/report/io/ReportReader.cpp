/*
 * Turns the bytes of a report file into a tree of components under a Report. The bytes are first
 * brought to UTF-8 without a byte order mark where a mark is present, then parsed by pugixml, with
 * one retry on a shortened buffer when text follows the root element. Once the root is accepted,
 * TreeBuilder walks the parsed nodes depth first and makes one component per element. Names and
 * extra text are mostly views into the parsed document, so the objects share ownership of the
 * XmlSource. Its text range has to be set before the walk, because source positions are computed
 * from it.
 */
#include "platform/report/io/ReportReader.h"

#include "platform/report/io/Inheritance.h"
#include "platform/report/io/ParseErrors.h"
#include "platform/report/io/XmlSource.h"
#include "platform/report/model/ClassRegistry.h"
#include "platform/report/model/GenericObject.h"

#include <QStringDecoder>
#include <cstring>

namespace rpt {

namespace {

// 1 << 30 is 1,073,741,824 bytes; a file of exactly this size still passes, since the test is for
// larger ones.
constexpr qsizetype kMaxFileSize = qsizetype(1) << 30;

// Serves a single load: it keeps references to the caller's options and to the registry, so it
// must not outlive either. The recursion in build() shares one class cache across all levels.
class TreeBuilder {
public:
    TreeBuilder(std::shared_ptr<XmlSource> source, const LoadOptions& options)
        : m_source(std::move(source)), m_options(options),
          m_registry(options.registry ? *options.registry : ClassRegistry::global())
    {
    }

    void build(Component& object, const pugi::xml_node& node, int depth);

private:
    Component* create(const QByteArray& elementName);

    std::shared_ptr<XmlSource> m_source;
    const LoadOptions& m_options;
    const ClassRegistry& m_registry;
    // The class of the previous element: files hold long runs of one class.
    QByteArray m_lastName;
    // Null means that the class of m_lastName is unknown, which is remembered like a hit, so a run
    // of unknown elements costs one lookup too.
    const ClassRegistry::Entry* m_lastEntry = nullptr;
};

// Looks the class up only when the name differs from the previous element's, and falls back to
// GenericObject for a class the registry does not have. The object comes back without a parent;
// build() attaches it. The name is a view into the parsed text, which m_source keeps alive.
Component* TreeBuilder::create(const QByteArray& elementName)
{
    if (elementName != m_lastName) {
        m_lastName = elementName;
        m_lastEntry = m_registry.find(elementName);
    }
    Component* object = m_lastEntry ? m_lastEntry->create() : new GenericObject();
    object->setElementName(elementName);
    return object;
}

// Fills an object that already exists from its node, then creates and fills its children
// recursively. The source is set before the depth check so that the error can name a place.
void TreeBuilder::build(Component& object, const pugi::xml_node& node, int depth)
{
    // The element's name is a view into the parsed text; messages point at its "<".
    object.setSource(m_source, std::max<qsizetype>(0, m_source->offsetOf(node.name()) - 1));
    // The root has depth 0, so with maxDepth 200 an element at depth 200 loads and one at 201
    // throws. This also bounds the recursion.
    if (depth > m_options.maxDepth)
        throw Error(QStringLiteral("elements nested deeper than %1 levels").arg(m_options.maxDepth),
                    object.errorPlace());
    object.attributesForLoading().borrow(node.internal_object());
    // Counts the child elements met so far. In <a>x<b/><!--c--><d/></a> the text gets position 0
    // and the comment position 1; XmlWriter::element() uses this to put them back between the same
    // children.
    int elements = 0;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        ExtraNode extra;
        switch (child.type()) {
        case pugi::node_element: {
            Component* made = create(viewOf(child.name()));
            // Attached before its own subtree is read, so that after a throw further down
            // readReport() can still reach it through the report it clears.
            made->setParent(&object);
            build(*made, child, depth + 1);
            ++elements;
            continue;
        }
        // The parse flags leave out whitespace-only text, so indentation between elements does not
        // arrive here. If it did, the writer would take each indented element for one that holds
        // text.
        case pugi::node_pcdata:
            extra.kind = ExtraNode::Kind::Text;
            extra.raw = viewOf(child.value());
            break;
        case pugi::node_cdata:
            extra.kind = ExtraNode::Kind::CData;
            extra.raw = viewOf(child.value());
            break;
        case pugi::node_comment:
            extra.kind = ExtraNode::Kind::Comment;
            extra.raw = viewOf(child.value());
            break;
        case pugi::node_pi:
            extra.kind = ExtraNode::Kind::ProcessingInstruction;
            // pugixml splits the target from the rest, so this is joined into a new array instead
            // of a view: <?a b?> is kept as "a b".
            extra.raw = QByteArray(child.name()) + ' ' + child.value();
            break;
        default:
            continue;
        }
        extra.position = elements;
        object.extraNodes().push_back(std::move(extra));
    }
}

// Strips a UTF-8 byte order mark; turns UTF-16 text (with its mark) into UTF-8.
QByteArray normalizedBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes.mid(3);
    // The parser is told that the buffer is UTF-8, so UTF-16 has to be converted before it gets
    // there.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        auto encoding = bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
        QStringDecoder decoder(encoding);
        return QString(decoder.decode(QByteArrayView(bytes).sliced(2))).toUtf8();
    }
    return bytes;
}

// Copies the XML declaration out of the bytes, because the parse flags do not ask pugixml for a
// node. Blanks before it are skipped; the result is empty when there is none or its "?>" is
// absent.
QByteArray declarationOf(const QByteArray& bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && QChar::isSpace(bytes[start]))
        ++start;
    if (!QByteArrayView(bytes).sliced(start).startsWith("<?xml"))
        return {};
    qsizetype end = bytes.indexOf("?>", start);
    return end < 0 ? QByteArray() : bytes.mid(start, end + 2 - start);
}

// The count starts right after the root's end tag, but the place is the first character that is
// not blank: for "\r\nabc" it reports 5 bytes and points at the "a".
QString strayTextWarning(const XmlSource& source, const QByteArray& bytes, qsizetype end)
{
    qsizetype start = end;
    while (start < bytes.size() && QChar::isSpace(bytes[start]))
        ++start;
    auto [line, column] = source.lineAndColumn(start);
    return Error::describe(QStringLiteral("%1 bytes after the end of the report ignored").arg(bytes.size() - end),
                           ErrorPlace{source.fileName(), line, column, {}, {}, {}});
}

// Parses the file; text after the root element is cut off with a warning.
pugi::xml_node parseDocument(XmlSource& source, QByteArray& bytes, Report& report)
{
    // load_buffer() parses a copy, so bytes stays unchanged and can be parsed again below with a
    // shorter length.
    pugi::xml_parse_result result =
        source.document.load_buffer(bytes.constData(), size_t(bytes.size()), kReportParseFlags, pugi::encoding_utf8);
    if (!result) {
        qsizetype end = endOfRootElement(bytes, firstElementName(bytes), qsizetype(result.offset));
        if (end < 0)
            throw parseError(source, result);
        report.addWarning(strayTextWarning(source, bytes, end));
        // Replaces the first document, so nodes of the first parse are invalid from here on. As
        // result still holds the failure, the check further down does not warn a second time.
        pugi::xml_parse_result second =
            source.document.load_buffer(bytes.constData(), size_t(end), kReportParseFlags, pugi::encoding_utf8);
        if (!second)
            throw parseError(source, second);
    }
    pugi::xml_node root = source.document.document_element();
    if (result) {
        // pugixml passes over text after the root element without a word.
        qsizetype end = endOfRootElement(bytes, viewOf(root.name()), bytes.size() - 1);
        if (end > 0 && !QByteArrayView(bytes).sliced(end).trimmed().isEmpty())
            report.addWarning(strayTextWarning(source, bytes, end));
    }
    return root;
}

// Accepts TfrxReport in any letter case, but "inherited" only in lower case. It runs before
// setParsedText(), so the position comes from pugixml's own offset, less one for the "<".
void checkRoot(const XmlSource& source, const pugi::xml_node& root)
{
    QByteArrayView name(root.name());
    if (name.compare("TfrxReport", Qt::CaseInsensitive) == 0 || name == "inherited")
        return;
    auto [line, column] = source.lineAndColumn(std::max<qsizetype>(0, qsizetype(root.offset_debug()) - 1));
    throw Error(QStringLiteral("not a report: the root element must be TfrxReport"),
                ErrorPlace{source.fileName(), line, column, QString::fromUtf8(name), {}, {}});
}

}  // namespace

void readReport(Report& report, const QByteArray& input, const QString& fileName, const LoadOptions& options)
{
    report.clear();
    if (input.size() > kMaxFileSize)
        throw Error(QStringLiteral("the file is larger than 1 GB"), ErrorPlace{fileName, 0, 0, {}, {}, {}});
    // From here on offsets, lines and columns refer to these normalized bytes, not to the input: a
    // removed byte order mark is not counted.
    QByteArray bytes = normalizedBytes(input);
    auto source = std::make_shared<XmlSource>(fileName, bytes);
    pugi::xml_node root = parseDocument(*source, bytes, report);
    checkRoot(*source, root);
    // The name's address less its offset is the start of pugixml's copy of the text. build() needs
    // this to turn name pointers into offsets.
    source->setParsedText(root.name() - root.offset_debug(), bytes.size());

    try {
        TreeBuilder builder(source, options);
        report.setElementName(viewOf(root.name()));
        builder.build(report, root, 0);
        report.setDeclaration(declarationOf(bytes));
        report.setFileName(fileName);
        // Comes after setFileName(), as the parent layout is looked for from there, and inside the
        // try, so that a failing parent also leaves the report empty.
        if (report.elementName() == "inherited" && options.resolveInherited)
            resolveInheritance(report, options);
    } catch (...) {
        // A failed load leaves no half tree behind.
        report.clear();
        throw;
    }
}

}  // namespace rpt
