#include "app/RuvivoroIni.h"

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

int TRuvivoroIni::IndexOfName(const QString& name) const
{
    for (int i = 0; i < FFile.Lines.size(); ++i) {
        const QString& line = FFile.Lines.at(i);
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TRuvivoroIni::Value(const QString& name) const
{
    const int i = IndexOfName(name);
    return i < 0 ? QString() : FFile.Lines.at(i).section(u'=', 1);
}

void TRuvivoroIni::SetValue(const QString& name, const QString& value)
{
    const int i = IndexOfName(name);
    if (value.isEmpty()) {
        if (i >= 0)
            FFile.Lines.removeAt(i);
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
