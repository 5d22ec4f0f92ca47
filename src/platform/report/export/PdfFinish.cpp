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

// Where the cross-reference table and the trailer are.
// xref -> "xref" (first count (entry){count})+ "trailer" dict "startxref" offset
struct XrefPlace {
    qint64 at = 0;         // "xref"
    qint64 trailerAt = 0;  // "trailer"
    QByteArray trailer;    // "trailer\n<< ... >>\n"
};

// One line of the table: "oooooooooo ggggg n \n".
struct XrefEntry {
    int number = 0;
    qint64 offset = 0;
    bool inUse = false;
    QByteArrayView line;  // the 20 bytes as read, valid during the callback
};

constexpr qint64 kEntrySize = 20;

// first count -> the numbers; fails on anything else.
std::pair<int, int> sectionHeader(const QByteArray& line, qint64 fileSize)
{
    const QList<QByteArray> section = line.trimmed().split(' ');
    bool ok1 = false, ok2 = false;
    const int first = section.value(0).toInt(&ok1);
    const int count = section.value(1).toInt(&ok2);
    if (section.size() != 2 || !ok1 || !ok2 || first < 0 || count < 0 || count > fileSize / kEntrySize)
        fail(QStringLiteral("a damaged cross-reference table in the file written by Qt"));
    return {first, count};
}

XrefPlace locateXref(QIODevice& in)
{
    const qint64 size = in.size();
    const qint64 tailAt = std::max<qint64>(0, size - 1024);
    const QByteArray tail = readAt(in, tailAt, size - tailAt);
    const qsizetype startxref = tail.lastIndexOf("startxref");
    if (startxref < 0)
        fail(QStringLiteral("no startxref at the end of the file written by Qt"));
    XrefPlace place;
    place.at = tail.mid(startxref + 9).trimmed().split('\n').value(0).trimmed().toLongLong();
    if (place.at <= 0 || place.at >= size || !in.seek(place.at) || in.readLine().trimmed() != "xref")
        fail(QStringLiteral("no classic cross-reference table in the file written by Qt"));
    // The sections are passed over here; the walks below read them.
    for (;;) {
        const qint64 lineAt = in.pos();
        const QByteArray line = in.readLine();
        if (line.startsWith("trailer")) {
            place.trailerAt = lineAt;
            place.trailer = readAt(in, lineAt, tailAt + startxref - lineAt);
            return place;
        }
        const qint64 skip = sectionHeader(line, size).second * kEntrySize;
        if (!in.seek(in.pos() + skip) || in.pos() > tailAt + startxref)
            fail(QStringLiteral("a cut cross-reference table in the file written by Qt"));
    }
}

// Walks the table in its order, reading it in pieces, so that no list of
// all objects is ever held: a PDF of a million pages has millions.
// section(first, count) for each section header, entry(XrefEntry) for each
// line. The walk keeps its own place, so the callbacks may read the file.
// checkpoint is called before each piece.
template <typename Section, typename Entry>
void walkXref(QIODevice& in, const XrefPlace& place, const std::function<void()>& checkpoint, Section section,
              Entry entry)
{
    constexpr qint64 kEntriesAtOnce = 4096;
    const qint64 size = in.size();
    if (!in.seek(place.at))
        fail(in.errorString());
    qint64 at = place.at + in.readLine().size();  // "xref"
    while (at < place.trailerAt) {
        if (!in.seek(at))
            fail(in.errorString());
        const QByteArray header = in.readLine();
        at += header.size();
        const auto [first, count] = sectionHeader(header, size);
        section(first, count);
        for (qint64 done = 0; done < count;) {
            if (checkpoint)
                checkpoint();
            const qint64 now = std::min(kEntriesAtOnce, count - done);
            const QByteArray lines = readAt(in, at, now * kEntrySize);
            at += lines.size();
            for (qint64 i = 0; i < now; ++i) {
                XrefEntry item;
                item.number = int(first + done + i);
                item.line = QByteArrayView(lines).sliced(i * kEntrySize, kEntrySize);
                item.offset = item.line.first(10).toLongLong();
                item.inUse = item.line[17] == 'n';
                if (item.inUse && (item.offset <= 0 || item.offset >= place.at))
                    fail(QStringLiteral("a damaged cross-reference table in the file written by Qt"));
                entry(item);
            }
            done += now;
        }
    }
}

// The beginnings of objects, read through one window: objects with
// neighbouring numbers mostly lie side by side, so one read serves many.
class Peeker {
public:
    explicit Peeker(QIODevice& in, qint64 end) : m_in(in), m_end(end) {}
    QByteArrayView peek(qint64 at, qint64 size)
    {
        size = std::min(size, m_end - at);
        if (at < m_start || at + size > m_start + m_window.size()) {
            m_start = at;
            m_window = readAt(m_in, at, std::min(kWindow, m_end - at));
        }
        return QByteArrayView(m_window).sliced(at - m_start, size);
    }

private:
    static constexpr qint64 kWindow = 64 * 1024;
    QIODevice& m_in;
    qint64 m_end;
    qint64 m_start = 0;
    QByteArray m_window;
};

// An object given new bytes: the document information and the fonts.
struct Rewrite {
    int number = 0;
    qint64 begin = 0;
    qint64 end = 0;  // up to the next object or the table
    QByteArray bytes;
};

// Fonts are dictionaries of a few hundred bytes; a larger object is no font
// to put right and is copied as it is.
constexpr qint64 kLargestRewrite = 1 << 20;

// The information object and every object that starts as a font or font
// descriptor, in file order, with their bytes.
std::vector<Rewrite> objectsToRewrite(QIODevice& in, const XrefPlace& place, int infoNumber,
                                      const std::function<void()>& checkpoint)
{
    std::vector<Rewrite> found;
    Peeker peeker(in, place.at);
    walkXref(
        in, place, checkpoint, [](int, int) {},
        [&](const XrefEntry& entry) {
            if (entry.inUse &&
                (entry.number == infoNumber || peeker.peek(entry.offset, 64).indexOf("/Type /Font") >= 0))
                found.push_back({entry.number, entry.offset, place.at, {}});
        });
    std::sort(found.begin(), found.end(), [](const Rewrite& a, const Rewrite& b) { return a.begin < b.begin; });
    // Each reaches up to the next object in the file.
    walkXref(
        in, place, checkpoint, [](int, int) {},
        [&](const XrefEntry& entry) {
            if (!entry.inUse)
                return;
            auto after = std::lower_bound(found.begin(), found.end(), entry.offset,
                                          [](const Rewrite& r, qint64 offset) { return r.begin < offset; });
            if (after != found.begin())
                std::prev(after)->end = std::min(std::prev(after)->end, entry.offset);
        });
    std::erase_if(found, [&](const Rewrite& r) { return r.end - r.begin > kLargestRewrite; });
    for (Rewrite& r : found)
        r.bytes = readAt(in, r.begin, r.end - r.begin);
    return found;
}

QByteArray capture(const QByteArray& text, const QRegularExpression& pattern)
{
    return pattern.match(QLatin1String(text)).captured(1).toLatin1();
}

// The tagged name each font's /BaseFont gets: for a CID font the name of its
// descriptor, for a composite font that of its descendant.
QHash<int, QByteArray> taggedFontNames(const std::vector<Rewrite>& objects)
{
    QHash<int, QByteArray> byNumber;
    for (const Rewrite& r : objects)
        byNumber.insert(r.number, r.bytes);
    static const QRegularExpression fontName(QStringLiteral(R"(/FontName\s*/([A-Z]{6}\+[^\s/<>\[\]()]+))"));
    static const QRegularExpression descriptor(QStringLiteral(R"(/FontDescriptor\s+(\d+)\s+\d+\s+R)"));
    static const QRegularExpression descendant(QStringLiteral(R"(/DescendantFonts\s*\[\s*(\d+)\s+\d+\s+R)"));
    QHash<int, QByteArray> names;
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
        if (it->contains("/Subtype /CIDFontType2"))
            names.insert(it.key(), capture(byNumber.value(capture(*it, descriptor).toInt()), fontName));
    for (auto it = byNumber.cbegin(); it != byNumber.cend(); ++it)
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

// The new bytes of the rewritten objects; those that stay as they were are dropped.
void putRight(std::vector<Rewrite>& objects, int infoNumber, const PdfDocumentInfo& info)
{
    const QHash<int, QByteArray> fontNames = taggedFontNames(objects);
    for (Rewrite& r : objects) {
        if (r.number == infoNumber)
            r.bytes = infoObject(infoNumber, info);
        else if (fontNames.contains(r.number))
            r.bytes = withTaggedBaseFont(r.bytes, fontNames.value(r.number));
        else
            r.bytes.clear();
    }
    std::erase_if(objects, [](const Rewrite& r) { return r.bytes.isEmpty(); });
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
        for (qint64 at = from; at < to; at += kPiece) {
            if (m_checkpoint)
                m_checkpoint();
            write(readAt(m_in, at, std::min(kPiece, to - at)));
        }
    }
    static constexpr qint64 kPiece = 1 << 20;

private:
    QIODevice& m_in;
    QIODevice& m_out;
    const std::function<void()>& m_checkpoint;
    qint64 m_written = 0;
};

// The table again with the objects' new places: an object moves by what the
// rewritten objects before it grew or shrank.
void writeXref(QIODevice& in, const XrefPlace& place, const std::vector<Rewrite>& rewrites, Copier& out,
               const std::function<void()>& checkpoint)
{
    // shifts[i]: how far an object behind the first i rewritten ones moves.
    std::vector<qint64> shifts{0};
    for (const Rewrite& r : rewrites)
        shifts.push_back(shifts.back() + r.bytes.size() - (r.end - r.begin));
    QByteArray table = "xref\n";
    walkXref(
        in, place, checkpoint,
        [&](int first, int count) { table += QByteArray::number(first) + ' ' + QByteArray::number(count) + '\n'; },
        [&](const XrefEntry& entry) {
            if (entry.inUse) {
                const auto before = std::lower_bound(rewrites.begin(), rewrites.end(), entry.offset,
                                                     [](const Rewrite& r, qint64 offset) { return r.begin < offset; });
                const qint64 moved = entry.offset + shifts[size_t(before - rewrites.begin())];
                table += QByteArray::number(moved).rightJustified(10, '0');
                table.append(entry.line.sliced(10));
            } else {
                table.append(entry.line);
            }
            if (table.size() >= Copier::kPiece) {
                out.write(table);
                table.clear();
            }
        });
    out.write(table);
}

}  // namespace

// Memory stays flat however many objects the file has: the table is read
// three times in pieces (the fonts, where they end, the new places) rather
// than kept.
void finishPdf(QIODevice& qtPdf, QIODevice& target, const PdfDocumentInfo& info,
               const std::function<void()>& checkpoint)
{
    const XrefPlace place = locateXref(qtPdf);
    static const QRegularExpression infoReference(QStringLiteral(R"(/Info\s+(\d+)\s+\d+\s+R)"));
    const QByteArray infoText = capture(place.trailer, infoReference);
    const int infoNumber = infoText.isEmpty() ? -1 : infoText.toInt();
    std::vector<Rewrite> rewrites = objectsToRewrite(qtPdf, place, infoNumber, checkpoint);
    putRight(rewrites, infoNumber, info);

    Copier out(qtPdf, target, checkpoint);
    qint64 at = 0;
    for (const Rewrite& r : rewrites) {
        out.copy(at, r.begin);
        out.write(r.bytes);
        at = r.end;
    }
    out.copy(at, place.at);
    const qint64 newXrefAt = out.position();
    writeXref(qtPdf, place, rewrites, out, checkpoint);
    out.write(place.trailer);
    out.write("startxref\n" + QByteArray::number(newXrefAt) + "\n%%EOF\n");
}

}  // namespace rpt
