/*
 * Holds the settings file as lines in memory: Value and SetValue work on what Read loaded, and
 * Write puts those lines back, so Read must come first or the file's other lines are lost.
 */
#include "app/RuvivoroIni.h"

#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>

TRuvivoroIni::TRuvivoroIni(const QString& folder) : FPath(QDir(folder).filePath(QLatin1String(FileName))) {}

bool TRuvivoroIni::Exists() const
{
    return QFileInfo(FPath).isFile();
}

void TRuvivoroIni::Read()
{
    FFile = Exists() ? ReadTextFile(FPath) : TTextFile();
}

QString TRuvivoroIni::Value(const QString& name) const
{
    return JobValue(FFile.Lines, name);
}

void TRuvivoroIni::SetValue(const QString& name, const QString& value)
{
    const int i = SettingLineIndex(FFile.Lines, name);
    if (value.isEmpty()) {
        if (i >= 0) {
            FFile.Lines.removeAt(i);
            // Appended lines get no entry in LineEnds, so it can be shorter than Lines.
            if (i < FFile.LineEnds.size())
                FFile.LineEnds.removeAt(i);
        }
    } else if (i >= 0) {
        FFile.Lines[i] = name + u'=' + value;
    } else {
        FFile.Lines << name + u'=' + value;
    }
}

void TRuvivoroIni::Write() const
{
    WriteTextFile(FPath, FFile);
}
