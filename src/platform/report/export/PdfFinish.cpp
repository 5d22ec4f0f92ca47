#include "platform/report/export/PdfFinish.h"

#include "platform/report/Error.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace rpt {

namespace {

[[noreturn]] void fail(const QString& reason)
{
    throw Error(QStringLiteral("the PDF cannot be finished: ") + reason);
}

QByteArray readAt(QIODevice& in, qint64 at, qint64 size)
{
    if (!in.seek(at))
        fail(in.errorString());
    const QByteArray bytes = in.read(size);
    if (bytes.size() != size)
        fail(QStringLiteral("the file written by Qt is shorter than its table says"));
    return bytes;
}

// One entry of the cross-reference table; objects in use get their bytes
// [begin, end) up to the next object or the table.
struct XrefEntry {
    int number = 0;
    char kind = 'f';  // 'n' in use, 'f' free
    QByteArray generation;
    qint64 begin = 0;
    qint64 end = 0;
};

struct Xref {
    std::vector<XrefEntry> entries;  // by number
    qint64 at = 0;                   // where the table starts
    QByteArray trailer;              // "trailer\n<< ... >>\n"
};

// xref -> "xref" (first count (entry){count})+ "trailer" dict "startxref" offset
Xref readXref(QIODevice& in)
{
    const qint64 size = in.size();
    const qint64 tailAt = std::max<qint64>(0, size - 1024);
    const QByteArray tail = readAt(in, tailAt, size - tailAt);
    const qsizetype startxref = tail.lastIndexOf("startxref");
    if (startxref < 0)
        fail(QStringLiteral("no startxref at the end of the file written by Qt"));
    Xref xref;
    xref.at = tail.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (!in.seek(xref.at) || in.readLine().trimmed() != "xref")
        fail(QStringLiteral("no classic cross-reference table in the file written by Qt"));
    for (;;) {
        const qint64 lineAt = in.pos();
        const QByteArray line = in.readLine();
        if (line.startsWith("trailer")) {
            xref.trailer = readAt(in, lineAt, tailAt + startxref - lineAt);
            break;
        }
        const QList<QByteArray> section = line.trimmed().split(' ');
        bool ok1 = false, ok2 = false;
        const int first = section.value(0).toInt(&ok1);
        const int count = section.value(1).toInt(&ok2);
        if (section.size() != 2 || !ok1 || !ok2 || first < 0 || count < 0 || count > size / 20)
            fail(QStringLiteral("a damaged cross-reference table in the file written by Qt"));
        for (int i = 0; i < count; ++i) {
            const QByteArray entry = in.read(20);
            if (entry.size() != 20)
                fail(QStringLiteral("a cut cross-reference table in the file written by Qt"));
            XrefEntry item{first + i, entry[17], entry.mid(11, 5), entry.left(10).toLongLong(), 0};
            if (size_t(item.number) >= xref.entries.size())
                xref.entries.resize(size_t(item.number) + 1);
            xref.entries[size_t(item.number)] = item;
        }
    }
    // Each object reaches up to the next one in the file.
    std::vector<XrefEntry*> inUse;
    for (XrefEntry& entry : xref.entries)
        if (entry.kind == 'n')
            inUse.push_back(&entry);
    std::sort(inUse.begin(), inUse.end(), [](const XrefEntry* a, const XrefEntry* b) { return a->begin < b->begin; });
    for (size_t i = 0; i < inUse.size(); ++i)
        inUse[i]->end = i + 1 < inUse.size() ? inUse[i + 1]->begin : xref.at;
    return xref;
}

QByteArray capture(const QByteArray& text, const QRegularExpression& pattern)
{
    return pattern.match(QLatin1String(text)).captured(1).toLatin1();
}

// The tagged name each font's /BaseFont gets: for a CID font the name of its
// descriptor, for a composite font that of its descendant.
QHash<int, QByteArray> taggedFontNames(QIODevice& in, const Xref& xref)
{
    QHash<int, QByteArray> objects;  // font and descriptor objects by number
    for (const XrefEntry& entry : xref.entries) {
        if (entry.kind != 'n' || entry.end <= entry.begin)
            continue;
        if (readAt(in, entry.begin, std::min<qint64>(64, entry.end - entry.begin)).contains("/Type /Font"))
            objects.insert(entry.number, readAt(in, entry.begin, entry.end - entry.begin));
    }
    static const QRegularExpression fontName(QStringLiteral(R"(/FontName\s*/([A-Z]{6}\+[^\s/<>\[\]()]+))"));
    static const QRegularExpression descriptor(QStringLiteral(R"(/FontDescriptor\s+(\d+)\s+\d+\s+R)"));
    static const QRegularExpression descendant(QStringLiteral(R"(/DescendantFonts\s*\[\s*(\d+)\s+\d+\s+R)"));
    QHash<int, QByteArray> names;
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        if (it->contains("/Subtype /CIDFontType2"))
            names.insert(it.key(), capture(objects.value(capture(*it, descriptor).toInt()), fontName));
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        if (it->contains("/Subtype /Type0"))
            names.insert(it.key(), names.value(capture(*it, descendant).toInt()));
    names.removeIf([](const auto& name) { return name.value().isEmpty(); });
    return names;
}

// /BaseFont /Name -> /BaseFont /TAGTAG+Name when tagged is TAGTAG+Name.
QByteArray withTaggedBaseFont(QByteArray object, const QByteArray& tagged)
{
    const qsizetype at = object.indexOf("/BaseFont /");
    if (at >= 0 && object.mid(at + 11).startsWith(tagged.mid(7)) && !object.mid(at + 11).startsWith(tagged))
        object.insert(at + 11, tagged.left(7));
    return object;
}

// A text string as UTF-16 big-endian with its byte-order mark, in hex: every
// character and no escaping rules.
QByteArray textString(const QString& text)
{
    QByteArray bytes("<FEFF");
    for (QChar c : text)
        bytes += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
    return bytes + '>';
}

// (D:YYYYMMDDHHmmSS+HH'mm')
QByteArray dateString(const QDateTime& time)
{
    const int minutes = time.offsetFromUtc() / 60;
    return QStringLiteral("(D:%1%2%3'%4')")
        .arg(time.toString(QStringLiteral("yyyyMMddHHmmss")))
        .arg(minutes < 0 ? u'-' : u'+')
        .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray infoObject(int number, const PdfDocumentInfo& info)
{
    return QByteArray::number(number) + " 0 obj\n<<\n/Title " + textString(info.title) + "\n/Author " +
           textString(info.author) + "\n/Creator " + textString(info.creator) + "\n/Producer " +
           textString(QStringLiteral("Qt " QT_VERSION_STR)) + "\n/CreationDate " + dateString(info.created) +
           "\n>>\nendobj\n";
}

class Copier {
public:
    Copier(QIODevice& in, QIODevice& out, const std::function<void()>& checkpoint)
        : m_in(in), m_out(out), m_checkpoint(checkpoint)
    {
    }
    qint64 position() const { return m_written; }
    void write(const QByteArray& bytes)
    {
        if (m_out.write(bytes) != bytes.size())
            fail(m_out.errorString());
        m_written += bytes.size();
    }
    void copy(qint64 from, qint64 to)
    {
        constexpr qint64 kPiece = 1 << 20;
        for (qint64 at = from; at < to; at += kPiece) {
            if (m_checkpoint)
                m_checkpoint();
            write(readAt(m_in, at, std::min(kPiece, to - at)));
        }
    }

private:
    QIODevice& m_in;
    QIODevice& m_out;
    const std::function<void()>& m_checkpoint;
    qint64 m_written = 0;
};

}  // namespace

void finishPdf(QIODevice& qtPdf, QIODevice& target, const PdfDocumentInfo& info,
               const std::function<void()>& checkpoint)
{
    Xref xref = readXref(qtPdf);
    static const QRegularExpression infoReference(QStringLiteral(R"(/Info\s+(\d+)\s+\d+\s+R)"));
    const int infoNumber = capture(xref.trailer, infoReference).toInt();
    const QHash<int, QByteArray> fontNames = taggedFontNames(qtPdf, xref);

    std::vector<XrefEntry*> inFileOrder;
    for (XrefEntry& entry : xref.entries)
        if (entry.kind == 'n')
            inFileOrder.push_back(&entry);
    std::sort(inFileOrder.begin(), inFileOrder.end(),
              [](const XrefEntry* a, const XrefEntry* b) { return a->begin < b->begin; });

    Copier out(qtPdf, target, checkpoint);
    qint64 at = 0;
    for (XrefEntry* entry : inFileOrder) {
        out.copy(at, entry->begin);
        const qint64 newBegin = out.position();
        if (entry->number == infoNumber)
            out.write(infoObject(infoNumber, info));
        else if (fontNames.contains(entry->number))
            out.write(withTaggedBaseFont(readAt(qtPdf, entry->begin, entry->end - entry->begin),
                                         fontNames.value(entry->number)));
        else
            out.copy(entry->begin, entry->end);
        at = entry->end;
        entry->begin = newBegin;
    }
    out.copy(at, xref.at);

    const qint64 newXrefAt = out.position();
    QByteArray table = "xref\n0 " + QByteArray::number(qsizetype(xref.entries.size())) + '\n';
    for (const XrefEntry& entry : xref.entries) {
        const bool used = entry.kind == 'n';
        table += QByteArray::number(used ? entry.begin : 0).rightJustified(10, '0') + ' ' +
                 (entry.generation.isEmpty() ? QByteArray(used ? "00000" : "65535") : entry.generation) +
                 (used ? " n \n" : " f \n");
    }
    out.write(table);
    out.write(xref.trailer);
    out.write("startxref\n" + QByteArray::number(newXrefAt) + "\n%%EOF\n");
}

}  // namespace rpt
