// TSession: the error table and the error log file.
#include "app/session/PrintJob.h"
#include "app/session/Session.h"
#include "app/session/TextFile.h"
#include "data/sBasis.h"
#include "platform/dataset/MemTable.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Blanks.h"

#include <QStringEncoder>

void TSession::AddError(const QString& header, const QString& message)
{
    if (!TA_Errors->Active())
        TA_Errors->Open();
    // Exact match, case and all; a header longer than the field was stored
    // cut, so it is not found again and starts a row of its own. Rows are
    // found through FErrorRows (header -> record number) in constant time.
    const int recNo = header.size() <= ErrorHeaderSize ? ErrorRow(header) : 0;
    if (recNo > 0) {
        TA_Errors->SetRecNo(recNo);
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
    if (recNo == 0) {
        // The first row of a header counts, as a search from the top would find.
        const QString kopf = TA_Errors->FieldByName(QStringLiteral("Kopf")).AsString();
        if (!FErrorRows.contains(kopf))
            FErrorRows.insert(kopf, TA_Errors->RecNo());
        ++FErrorRowCount;
    }
}

int TSession::ErrorRow(const QString& header)
{
    const ds::Field& kopf = TA_Errors->FieldByName(QStringLiteral("Kopf"));
    if (FErrorRowCount == TA_Errors->RecordCount()) {
        const auto known = FErrorRows.constFind(header);
        if (known == FErrorRows.constEnd())
            return 0;
        TA_Errors->SetRecNo(known.value());
        if (kopf.AsString() == header)
            return known.value();
    }
    // The table changed behind the index: one pass renews it.
    FErrorRows.clear();
    for (TA_Errors->First(); !TA_Errors->Eof(); TA_Errors->Next())
        if (!FErrorRows.contains(kopf.AsString()))
            FErrorRows.insert(kopf.AsString(), TA_Errors->RecNo());
    FErrorRowCount = TA_Errors->RecordCount();
    const int recNo = FErrorRows.value(header, 0);
    if (recNo > 0)
        TA_Errors->SetRecNo(recNo);
    return recNo;
}

QString TSession::ErrorLogFileName(const QStringList& jobLines)
{
    const QString name = sys::trimBlanks(JobValue(jobLines, QStringLiteral("ErrorFilename")));
    if (!name.isEmpty())
        return name;
    return BasisDef->GetValue(QStringLiteral("ExePath")) + QStringLiteral("FORMWERK.ER3");
}

void TSession::WriteErrorLog(const QString& fileName)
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
    sys::writeFileAtomically(fileName, encoder.encode(content));
}
