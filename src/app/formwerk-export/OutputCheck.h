#pragma once
// Checks of the output file made before a run, so that a run that can never
// be written, or would destroy what it reads, fails at once with one line and
// leaves every file as it was.

#include <QString>
#include <QStringList>
#include <vector>

namespace exportcmd {

// A file the run reads, and what it is for the message: "the layout",
// "the table file of --table Kunden".
struct InputFile {
    QString path;
    QString role;
};

// Throws rpt::Error naming output when it is a folder, its folder is missing
// or not writable, or it is the same file as one of inputs: the same path,
// another spelling of it, a symbolic or a hard link to it (files are
// compared by device and inode, so every name of a file is found). Inputs
// that do not exist are passed over. O(inputs) file status calls.
void checkOutput(const QString& output, const std::vector<InputFile>& inputs = {});

// The parent layouts of a layout file, nearest first, each found as loading
// finds it (Inheritance.h); the walk ends at a layout that is not inherited,
// a parent that is missing or does not load, or a parent met before. Each
// parent is read once (without its own parents merged).
QStringList parentLayouts(const QString& layout);

}  // namespace exportcmd
