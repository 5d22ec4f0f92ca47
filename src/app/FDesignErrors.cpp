// TMainform: the error table and the error log file.
#include "app/CommandLine.h"
#include "app/FDesign.h"
#include "app/PrintJob.h"
#include "app/TextFile.h"
#include "data/sBasis.h"
#include "platform/dataset/MemTable.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Blanks.h"

#include <QStringEncoder>

void TMainform::AddError(const QString& header, const QString& message)
{
    if (!TA_Errors->Active())
        TA_Errors->Open();
    // Exact match, case and all; a header longer than the field was stored
    // cut, so it is not found again and starts a row of its own.
    if (TA_Errors->Locate(QStringLiteral("Kopf"), header, {})) {
        TA_Errors->Edit();
    } else {
        TA_Errors->Append();
        TA_Errors->FieldByName(QStringLiteral("Kopf")).SetValue(header);
    }
    ds::Field& text = TA_Errors->FieldByName(QStringLiteral("Text"));
    QString messages = text.AsString();
    if (!messages.isEmpty())
        messages += QStringLiteral("\r\n");
    text.SetValue(messages + message);
    TA_Errors->Post();
}

QString TMainform::ErrorLogFileName() const
{
    const QString name = sys::trimBlanks(JobValue(FJobLines, QStringLiteral("ErrorFilename")));
    if (!name.isEmpty())
        return name;
    return BasisDef->GetValue(QStringLiteral("ExePath")) + QStringLiteral("FORMWERK.ER3");
}

void TMainform::WriteErrorLog()
{
    QString text;
    if (TA_Errors->Active()) {
        const ds::Field& header = TA_Errors->FieldByName(QStringLiteral("Kopf"));
        const ds::Field& messages = TA_Errors->FieldByName(QStringLiteral("Text"));
        for (TA_Errors->First(); !TA_Errors->Eof(); TA_Errors->Next())
            text += QStringLiteral("\r\n") + header.AsString() + QStringLiteral("\r\n") + messages.AsString() +
                    QStringLiteral("\r\n");
    }
    // Messages may break their lines in any way; the file has CR LF throughout.
    QString content;
    for (const QString& line : SplitLines(text))
        content += line + QStringLiteral("\r\n");

    QStringEncoder encoder("windows-1252");
    sys::writeFileAtomically(ErrorLogFileName(), encoder.encode(content));
}
