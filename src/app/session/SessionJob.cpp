// TSession: the job table, the error table and the document print job. Every
// section of the job text connects its own data path and lists its documents
// in the job table, one row per copy; failures go to the error table, which
// is written out at the end.
#include "app/session/PrintJob.h"
#include "app/session/Session.h"
#include "app/session/TerminationSignals.h"
#include "platform/dataset/MemTable.h"

#include <csignal>

namespace {

const QString JobFileHeader = QStringLiteral("[Auftragsdatei]");

const QString ConnectionFailed =
    QStringLiteral("Datenbankverbindung ist fehlgeschlagen!\r\nBitte überprüfen Sie den 'Datenpfad'.");

QString JobAbortedBy(int signalNumber)
{
    const QString name = signalNumber == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
    return QStringLiteral("Druckauftrag abgebrochen: das Programm wurde durch ") + name + QStringLiteral(" beendet.");
}

void appendCopy(ds::MemTable& table, const TBelegLine& beleg, int copy)
{
    table.Append();
    table.FieldByName(QStringLiteral("BelegTyp")).SetValue(beleg.BelegTyp);
    table.FieldByName(QStringLiteral("BelegArt")).SetValue(beleg.BelegArt);
    table.FieldByName(QStringLiteral("BelegNr")).SetValue(beleg.BelegNr);
    table.FieldByName(QStringLiteral("Kopie")).SetValue(copy);
    table.FieldByName(QStringLiteral("Drucker")).SetValue(beleg.Drucker);
    table.FieldByName(QStringLiteral("Formular")).SetValue(beleg.Formular);
    table.FieldByName(QStringLiteral("PosNr")).SetValue(beleg.PosNr);
    table.FieldByName(QStringLiteral("Dialog")).SetValue(beleg.Dialog);
    table.FieldByName(QStringLiteral("KZAusdruck")).SetValue(beleg.KZAusdruck);
    table.Post();
}

}  // namespace

void TSession::CreateTables()
{
    TA_Belegdruck_intern = new ds::MemTable(this);
    TA_Belegdruck_intern->setObjectName(QStringLiteral("TA_Belegdruck_intern"));
    ds::FieldDefList& job = TA_Belegdruck_intern->FieldDefs();
    job.Add(QStringLiteral("BelegTyp"), ds::FieldType::String, 1);
    job.Add(QStringLiteral("BelegArt"), ds::FieldType::String, 2);
    job.Add(QStringLiteral("BelegNr"), ds::FieldType::Integer);
    job.Add(QStringLiteral("Kopie"), ds::FieldType::Integer);
    job.Add(QStringLiteral("Drucker"), ds::FieldType::String, 100);
    job.Add(QStringLiteral("Formular"), ds::FieldType::String, 50);
    job.Add(QStringLiteral("PosNr"), ds::FieldType::Integer);
    job.Add(QStringLiteral("Dialog"), ds::FieldType::String, 1);
    job.Add(QStringLiteral("KZAusdruck"), ds::FieldType::String, 1);
    TA_Belegdruck_intern->Open();

    TA_Errors = new ds::MemTable(this);
    TA_Errors->setObjectName(QStringLiteral("TA_Errors"));
    TA_Errors->FieldDefs().Add(QStringLiteral("Kopf"), ds::FieldType::String, ErrorHeaderSize);
    TA_Errors->FieldDefs().Add(QStringLiteral("Text"), ds::FieldType::Memo);
}

void TSession::RunPrintJobs(const QStringList& jobLines, const QString& jobReadError)
{
    FSectionKopf.clear();
    TA_Errors->Open();
    TA_Errors->EmptyTable();
    if (!jobReadError.isEmpty())
        AddError(JobFileHeader, jobReadError);
    FSectionLines.clear();
    for (const QStringList& section : SplitJobSections(jobLines)) {
        // The lines before the first header often only name the log.
        if (IsJobSettingsOnly(section))
            continue;
        if (!TerminationSignal())
            RunPrintSection(section);
        // The signal ends the job at the section it came in; the log says so.
        if (const int signalNumber = TerminationSignal()) {
            AddError(SectionHeader(section), JobAbortedBy(signalNumber));
            break;
        }
    }
    FSectionLines.clear();
    WriteErrorLog(ErrorLogFileName(jobLines));
}

void TSession::RunPrintSection(const QStringList& sectionLines)
{
    FSectionLines = sectionLines;
    FSectionKopf = SectionHeader(FSectionLines);
    FDataPath = JobValue(FSectionLines, QStringLiteral("Datenpfad"));
    FConnectFailure.clear();
    ConnectDatabase();
    if (TerminationSignal())
        return;
    if (!IB_Main.isConnected()) {
        // The reason, where one is known, is a line of its own after the
        // entry, and goes to standard error with the section's header.
        if (FConnectFailure.isEmpty()) {
            AddError(FSectionKopf, ConnectionFailed);
        } else {
            AddError(FSectionKopf, ConnectionFailed + QStringLiteral("\r\n") + FConnectFailure);
            qWarning("Formwerk: %s Datenbankverbindung ist fehlgeschlagen: %s", qUtf8Printable(FSectionKopf),
                     qUtf8Printable(FConnectFailure));
        }
        return;
    }
    TA_Belegdruck_intern->EmptyTable();
    for (const QString& line : std::as_const(FSectionLines)) {
        if (!IsBelegLine(line))
            continue;
        const TBelegLine beleg = ParseBelegLine(line);
        if (beleg.Kopien > MaxKopien) {
            AddError(FSectionKopf, TooManyCopiesMessage(beleg));
            continue;
        }
        for (int copy = 1; copy <= beleg.Kopien; ++copy)
            appendCopy(*TA_Belegdruck_intern, beleg, copy);
    }
}
