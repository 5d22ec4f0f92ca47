// The job text of a print job on arbitrary input: nothing may crash, every
// line lands in exactly one section, section starts and headers follow the
// rules, documents always have at least one copy, and the data path of a
// section splits without losing its UNC form.
#include "app/CommandLine.h"
#include "app/session/DataPath.h"
#include "app/session/PrintJob.h"
#include "app/session/TextFile.h"
#include "platform/system/Blanks.h"

#include <cstddef>
#include <cstdint>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

void checkSection(const QStringList& section, bool first)
{
    check(!section.isEmpty());
    const bool startsWithHeader = sys::trimBlanks(section.first()).startsWith(u'[');
    check(first || startsWithHeader);
    for (qsizetype i = 1; i < section.size(); ++i)
        check(!sys::trimBlanks(section[i]).startsWith(u'['));
    const QString header = SectionHeader(section);
    check(header == NoSectionHeader || (header == section.first() && header.startsWith(u'[')));

    for (const QString& line : section) {
        if (!IsBelegLine(line))
            continue;
        const TBelegLine beleg = ParseBelegLine(line);
        check(beleg.Kopien >= 1);
    }
    const QString path = JobValue(section, QStringLiteral("Datenpfad"));
    const TDataPathParts parts = SplitDataPath(path, QStringLiteral("23050"), QStringLiteral("/nonexistent/mounts"));
    if (path.startsWith(QLatin1String("\\\\")))
        check(parts.UncPath == path && parts.LocalPath.isEmpty());
    BuildServerName(parts.Host, parts.Port, parts.LocalPath);
    IsFirebirdPath(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = SplitLines(text);
    const QList<QStringList> sections = SplitJobSections(lines);
    QStringList joined;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        checkSection(sections[i], i == 0);
        joined += sections[i];
    }
    check(joined == lines);
    IsCatalogueJob(lines);
    JobValue(lines, QStringLiteral("ErrorFilename"));
    return 0;
}
