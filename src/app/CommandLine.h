#pragma once
// The workbench's command line and the pieces of the job text that start-up
// reads. Only the first argument counts; tests on it ignore case, as file
// names and keywords do on Windows.

#include "app/session/PrintJob.h"  // JobValue, SettingLineIndex

#include <QString>
#include <QStringList>

enum class TStartMode {
    Catalogue,      // no argument, or one that matches nothing below
    ReportPreview,  // "*.FRP": preview that report file, then end
    ReportFile,     // "*.FR3": catalogue on that file's folder, the file selected
    PrintJobFile,   // "*.PRN": print job from that file, then end
    Clipboard,      // "CLIPBOARD": job text from the clipboard
    Open,           // "OPEN": catalogue on what the clipboard's job text names
};

// arguments: the program's arguments without the program itself.
TStartMode StartModeOf(const QStringList& arguments);

// "CLIPBOARD" mode: a job text whose "ReportName" is "*.fr3" (any case) asks
// for the catalogue; anything else, also no "ReportName", is a print job.
bool IsCatalogueJob(const QStringList& jobLines);

// Everything up to and including the last "\", "/" or ":"; empty when there
// is none. "C:\Reports" gives "C:\", "C:\Reports\x.fr3" gives "C:\Reports\".
QString FolderPart(const QString& path);
// Everything after the last "\", "/" or ":".
QString FileNamePart(const QString& path);

// A folder with "/" appended unless it is empty or already ends with "/" or "\".
QString WithTrailingSeparator(const QString& folder);
