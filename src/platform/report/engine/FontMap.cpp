/*
 * Turns a font name from a layout into a family that can be drawn here. familyFor trims and
 * lower-cases the name, looks it up in a fixed table, asks the font database about names the table
 * lacks, and keeps each answer for the rest of the process. The table is built on the first call
 * and not again, so fonts added later do not change its entries.
 */
#include "platform/report/engine/FontMap.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>

namespace rpt::fontmap {

namespace {

constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSansNarrow = "Liberation Sans Narrow";  // fonts-liberation (version 1) only
constexpr const char* kSerif = "Liberation Serif";
constexpr const char* kMono = "Liberation Mono";
constexpr const char* kTahoma = "Tahoma";
constexpr const char* kVerdana = "DejaVu Sans";

// Wine's metric twins of Tahoma (Debian package fonts-wine).
constexpr const char* kWineFonts[] = {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"};

bool loadWineTahoma()
{
    bool loaded = false;
    // The call stands to the left of the || on purpose: with loaded first, a success with the
    // first file would keep the second from being added.
    for (const char* path : kWineFonts)
        if (QFile::exists(QString::fromLatin1(path)))
            loaded = QFontDatabase::addApplicationFont(QString::fromLatin1(path)) >= 0 || loaded;
    return loaded;
}

const QHash<QString, QString>& fixedMap()
{
    static const QHash<QString, QString> map = [] {
        // Must come before the entries are made, since the Tahoma group depends on it: one loaded
        // file is enough for Tahoma, with none the group falls back to Liberation Sans.
        const bool tahoma = loadWineTahoma();
        const QString tahomaTwin = QString::fromLatin1(tahoma ? kTahoma : kSans);
        QHash<QString, QString> m;
        for (const char* name : {"arial", "helvetica", "arial unicode ms", "sans serif", "sans-serif"})
            m.insert(QString::fromLatin1(name), QString::fromLatin1(kSans));
        for (const char* name : {"times new roman", "times", "serif"})
            m.insert(QString::fromLatin1(name), QString::fromLatin1(kSerif));
        for (const char* name : {"courier new", "courier", "lucida console", "fixedsys", "monospace"})
            m.insert(QString::fromLatin1(name), QString::fromLatin1(kMono));
        for (const char* name :
             {"tahoma", "ms sans serif", "microsoft sans serif", "segoe ui", "ms shell dlg", "ms shell dlg 2"})
            m.insert(QString::fromLatin1(name), tahomaTwin);
        m.insert(QStringLiteral("verdana"), QString::fromLatin1(kVerdana));
        // Condensed faces keep their narrow widths (about 82 % of Arial's).
        const QString narrow = QFontDatabase::hasFamily(QString::fromLatin1(kSansNarrow))
                                   ? QString::fromLatin1(kSansNarrow)
                                   : QString::fromLatin1(kSans);
        for (const char* name : {"arial narrow", "helvetica narrow", "helvetica condensed"})
            m.insert(QString::fromLatin1(name), narrow);
        return m;
    }();
    return map;
}

}  // namespace

QString familyFor(const QString& layoutName)
{
    static QHash<QString, QString> resolved;  // every name asked for, by lower-case name
    const QString key = layoutName.trimmed().toLower();
    auto it = resolved.constFind(key);
    if (it != resolved.constEnd())
        return it.value();
    // The table goes before the installed fonts, so Arial becomes Liberation Sans even where Arial
    // exists. A name it lacks gives an empty string.
    QString family = fixedMap().value(key);
    if (family.isEmpty())
        family = QFontDatabase::hasFamily(layoutName.trimmed()) ? layoutName.trimmed() : QString::fromLatin1(kSans);
    // The family keeps the spelling of the first request; later ones differing only in case or
    // outer spaces get the same string.
    resolved.insert(key, family);
    return family;
}

}  // namespace rpt::fontmap
