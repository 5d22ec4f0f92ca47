#pragma once
// The job text of a document print job: sections and document lines. No
// widgets, no database; TSession runs the sections (SessionJob.cpp).
//
// Job text: lines. A line whose first non-blank character is "[" starts a
// section and is its header; lines before the first header form a section of
// their own. Within a section, "name=value" lines are settings (the first
// line of a name counts, names compare without regard to case) and lines
// whose name begins with "BELEG_" (any case, after leading blanks) name one
// document each:
//
//   BELEG_<anything>=type|kind|number|copies|printer|form|position|dialog|printed
//
// Fields are separated by "|" and keep their blanks; a field that begins with
// a double quote runs to the closing quote and may hold "|" ("" inside is one
// quote); missing fields are empty. Numbers are the leading integer of their
// field (0 when there is none); fewer than one copy counts as one.
//
// Blanks, here and below, are the characters up to and including the space
// (control characters count as blanks). Nothing here throws.

#include <QList>
#include <QString>
#include <QStringList>

// The index of the first of the name=value lines whose name (the text before
// its first "=") equals name without regard to case; -1 when none does.
int SettingLineIndex(const QStringList& lines, const QString& name);
// The value (the text after the first "=") of that line of the job text;
// empty when there is none.
QString JobValue(const QStringList& jobLines, const QString& name);

// The header of a section that has no header line.
inline const QString NoSectionHeader = QStringLiteral("_XXX_");

// The sections of a job text, each a list of its lines as they stand (the
// header line first when there is one). An empty text has no section.
QList<QStringList> SplitJobSections(const QStringList& jobLines);

// The section's first line when its very first character is "[" (a header
// with blanks in front does not count), otherwise "_XXX_".
QString SectionHeader(const QStringList& sectionLines);

// Whether the section is the lines before the first header (it has no
// header line) and holds nothing to do: no document line and no
// "Datenpfad" line, only settings of the whole job such as "ErrorFilename".
// Such a section is not run and logs nothing.
bool IsJobSettingsOnly(const QStringList& sectionLines);

// One document of a job.
struct TBelegLine {
    QString BelegTyp;    // field 0
    QString BelegArt;    // field 1
    int BelegNr = 0;     // field 2
    int Kopien = 1;      // field 3, at least 1
    QString Drucker;     // field 4
    QString Formular;    // field 5
    int PosNr = 0;       // field 6
    QString Dialog;      // field 7
    QString KZAusdruck;  // field 8
};

// The most copies one document line may ask for. A line asking for more is
// logged and skipped (a number such as 2147483647 would otherwise fill the
// memory with rows).
inline constexpr int MaxKopien = 999;

// The error log's message for a line that asks for more than MaxKopien copies.
QString TooManyCopiesMessage(const TBelegLine& beleg);

// Whether the line, without surrounding blanks, begins with "BELEG_" (any case).
bool IsBelegLine(const QString& line);
// The document of a document line: its value is everything after the first "=".
TBelegLine ParseBelegLine(const QString& line);
