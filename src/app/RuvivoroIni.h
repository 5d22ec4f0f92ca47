#pragma once
// "RUVivoro.ini", the workbench's settings file in the program folder: one
// setting per line as name=value, no sections. Names compare without regard
// to case and the first matching line counts; lines that are not settings of
// ours stay as they are when the file is written back.

#include "app/session/TextFile.h"

#include <QString>

class TRuvivoroIni {
public:
    static constexpr const char* FileName = "RUVivoro.ini";

    // folder: the program folder (with or without a trailing "/").
    explicit TRuvivoroIni(const QString& folder);

    QString Path() const { return FPath; }
    bool Exists() const;

    // Reads the file when it exists; a missing file reads as empty.
    // Throws std::runtime_error when an existing file cannot be read.
    void Read();

    // The value of the first line whose name matches; empty when none does.
    QString Value(const QString& name) const;
    // Replaces the first matching line by name=value, or appends one; an
    // empty value removes the first matching line instead.
    void SetValue(const QString& name, const QString& value);

    // Writes through a temporary file and a rename; creates a missing file.
    // Throws std::runtime_error on failure (the old file then stays).
    void Write() const;

    const QStringList& Lines() const { return FFile.Lines; }

private:
    QString FPath;
    TTextFile FFile;
};
