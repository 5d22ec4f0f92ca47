#pragma once
// Whole text files as lists of lines, for the small files the workbench reads
// and rewrites (its settings file, job files). Files written by the suite on
// Windows are in the Windows code page; files written here are UTF-8. Reading
// notes the encoding, a byte-order mark and the line end of every line, and
// writing keeps them, so lines the workbench does not touch stay byte for byte.

#include <QString>
#include <QStringList>

struct TTextFile {
    QStringList Lines;
    // The line end each line had when read ("\r\n", "\n" or "\r"; empty for a
    // last line without one). A line without an entry here, or with an empty
    // one, is written with the file's usual line end.
    QStringList LineEnds;
    bool Utf8 = true;   // false: windows-1252
    bool Bom = false;   // UTF-8 byte-order mark at the start
    bool CrLf = false;  // the usual line end is CR LF (the file has one)
};

// Reads the file: UTF-8 when the bytes are valid UTF-8, else windows-1252.
// Lines end at LF, CR LF or CR; a final line end adds no empty line.
// Throws std::runtime_error with a German message when it cannot be read.
TTextFile ReadTextFile(const QString& fileName);

// The lines of a text, split as ReadTextFile splits a file.
QStringList SplitLines(const QString& text);
// The same, with the line end of each line in lineEnds.
QStringList SplitLines(const QString& text, QStringList& lineEnds);

// Writes every line followed by its own line end (LineEnds), else the usual
// one, through sys::writeFileAtomically,
// so a failure leaves the old file as it was. A windows-1252 file that gets a
// character the code page lacks is written as UTF-8 instead. Throws
// sys::FileWriteError (a std::runtime_error) when it cannot be written.
void WriteTextFile(const QString& fileName, const TTextFile& file);
