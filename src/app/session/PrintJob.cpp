/*
 * Cuts a job text into sections and reads settings and document lines out of them. The functions
 * share no state and work on the lines passed in: setting lookups go through one index search, and
 * document lines are recognised by their prefix before their fields are taken by position.
 */
#include "app/session/PrintJob.h"

#include "data/sBasis.h"
#include "platform/system/Blanks.h"

#include <algorithm>

using sys::trimBlanks;

int SettingLineIndex(const QStringList& lines, const QString& name)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        // The name is compared untrimmed, so "Datenpfad =x" does not match "Datenpfad".
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString JobValue(const QStringList& jobLines, const QString& name)
{
    const int i = SettingLineIndex(jobLines, name);
    if (i < 0)
        return QString();
    const QString& line = jobLines.at(i);
    // Later equals signs belong to the value: "A=b=c" gives "b=c".
    return line.mid(line.indexOf(u'=') + 1);
}

QList<QStringList> SplitJobSections(const QStringList& jobLines)
{
    QList<QStringList> sections;
    QStringList current;
    for (const QString& line : jobLines) {
        if (trimBlanks(line).startsWith(u'[')) {
            // Nothing is collected yet when the text opens with a header; the test keeps an empty
            // section out of the list.
            if (!current.isEmpty())
                sections << current;
            current.clear();
        }
        current << line;
    }
    if (!current.isEmpty())
        sections << current;
    return sections;
}

QString SectionHeader(const QStringList& sectionLines)
{
    if (!sectionLines.isEmpty() && sectionLines.first().startsWith(u'['))
        return sectionLines.first();
    return NoSectionHeader;
}

bool IsJobSettingsOnly(const QStringList& sectionLines)
{
    // Trims as SplitJobSections does, so an indented header still counts as one here, although
    // SectionHeader does not return it.
    if (sectionLines.isEmpty() || trimBlanks(sectionLines.first()).startsWith(u'['))
        return false;
    return SettingLineIndex(sectionLines, QStringLiteral("Datenpfad")) < 0 &&
           std::none_of(sectionLines.begin(), sectionLines.end(), IsBelegLine);
}

bool IsBelegLine(const QString& line)
{
    return trimBlanks(line).startsWith(QLatin1String("BELEG_"), Qt::CaseInsensitive);
}

TBelegLine ParseBelegLine(const QString& line)
{
    const QString value = TextAfter(line, u'=');
    QStringList fields;
    SplitText(value, fields, u'|', false);
    // QStringList::value gives an empty string past the end, so a short line needs no length
    // check.
    auto field = [&fields](int index) { return fields.value(index); };

    TBelegLine beleg;
    beleg.BelegTyp = field(0);
    beleg.BelegArt = field(1);
    beleg.BelegNr = LeadingInt(field(2));
    // Lifts an empty, zero or negative count to 1 but sets no upper bound: 5000 stays 5000, so it
    // can be compared with MaxKopien and quoted in TooManyCopiesMessage.
    beleg.Kopien = qMax(1, LeadingInt(field(3)));
    beleg.Drucker = field(4);
    beleg.Formular = field(5);
    beleg.PosNr = LeadingInt(field(6));
    beleg.Dialog = field(7);
    beleg.KZAusdruck = field(8);
    return beleg;
}

QString TooManyCopiesMessage(const TBelegLine& beleg)
{
    return QStringLiteral("Zu viele Kopien (") + QString::number(beleg.Kopien) + QStringLiteral(", höchstens ") +
           QString::number(MaxKopien) + QStringLiteral("): Beleg ") + beleg.BelegTyp + u'/' + beleg.BelegArt + u'/' +
           QString::number(beleg.BelegNr) + QStringLiteral(" wurde übersprungen.");
}
