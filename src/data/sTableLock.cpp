// TsCustomTable: row locks and operator sessions through the database's
// procedure ZAM_LOCK20: the row reference, taking and releasing a lock, the
// questions and messages of each answer, and the release after an edit.
//
// A lock is released once: the reference is forgotten when it was released
// (or refused), so a later insert or cancel does not release it again and
// warn that the lock is gone.

#include "data/sBasis.h"
#include "data/sTable.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/system/DateFormat.h"
#include "platform/system/Questions.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Lock name that stands for an operator's session instead of a table's row.
const QString kSession = QStringLiteral("$BEDIENER$");

QString Env(const char* name)
{
    return BasisDef->GetValue(QString::fromLatin1(name));
}

QVariant Caption()
{
    return Env("ProgTitle");
}

// Code 2: the operator's session is gone; the program ends.
void SessionGone()
{
    Meldung(QStringLiteral("!"), Caption(),
            QStringLiteral("Der Bediener %s ist nicht mehr eingeloggt!\n\n\rDas Programm wird jetzt beendet!"),
            {Env("Bed_Prog")});
    TerminateApplication();
}

}  // namespace

void TerminateApplication()
{
    // The quit event is only posted, so this returns and the calling code runs on until the event
    // loop takes the event. Callers therefore still have to return a proper result.
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::postEvent(app, new QEvent(QEvent::Quit));
}

// What ZAM_LOCK20 answered. The code stays 0, which LockRecord and UnlockRecord take as success,
// when the procedure returns no row.
struct TsCustomTable::LockAnswer {
    int code = 0;
    QString holder;
    QString computer;
    TDateTime since = 0;
};

// Takes or releases a lock with the same five parameters; only the last argument, "1" or "0",
// tells the two apart. A write transaction that is already active is used as it is, and a new one
// is started only when there is none.
TsCustomTable::LockAnswer TsCustomTable::CallLock(const QString& datei, const QString& referenz, bool take)
{
    EnsureConnection();
    if (!WriteTransaction->isActive())
        WriteTransaction->start();
    LockAnswer answer;
    try {
        PrepareWork(
            take ? QStringLiteral("Select * from ZAM_LOCK20 (:Datei,:Referenz,:Bediener,:Rechner,:Datum,\"1\") ")
                 : QStringLiteral("Select * from ZAM_LOCK20 (:Datei,:Referenz,:Bediener,:Rechner,:Datum,\"0\") "));
        WorkQuery->param(QStringLiteral("Datei")).setString(datei);
        WorkQuery->param(QStringLiteral("Referenz")).setString(referenz);
        WorkQuery->param(QStringLiteral("Bediener")).setString(Env("Bed_Prog"));
        WorkQuery->param(QStringLiteral("Rechner")).setString(Env("ClientName"));
        WorkQuery->param(QStringLiteral("Datum")).setDateTime(BasisDef->GetDateTime(QStringLiteral("StartDatum")));
        RunStatement(*WorkQuery);
        if (WorkQuery->fetch()) {
            answer.code = WorkQuery->asInt(QStringLiteral("ErrCode"));
            // Holder, computer and time are read only when taking a lock; the messages of a
            // release use the operator's own values instead.
            if (take) {
                answer.holder = WorkQuery->asString(QStringLiteral("ABediener"));
                answer.computer = WorkQuery->asString(QStringLiteral("ARechner"));
                answer.since = WorkQuery->asDateTime(QStringLiteral("ADatum"));
            }
        }
    } catch (...) {
        // The database's error is the one the caller sees.
        try {
            FinishWork();
        } catch (...) {
        }
        throw;
    }
    FinishWork();
    return answer;
}

// Returns true only for code 0. Code 1 asks whether the operator's other session should be ended,
// code 2 ends the program, code 3 names the holder of the lock, and other codes fail without a
// message.
bool TsCustomTable::LockRecord(const QString& datei, const QString& referenz)
{
    const LockAnswer answer = CallLock(datei, referenz, true);
    switch (answer.code) {
    case 0:
        // The session's start time is kept because CallLock sends StartDatum as Datum with each
        // later call.
        if (datei == kSession)
            BasisDef->SetDateTime(QStringLiteral("StartDatum"), answer.since);
        return true;
    case 1: {
        const int first = Meldung(QStringLiteral("?J_N"), Caption(),
                                  QStringLiteral("Anmeldung:\r\n\nDer Bediener %s ist seit %s auf dem Rechner %s "
                                                 "aktiv.\n\r\n\rSoll der Bediener abgemeldet werden ?"),
                                  {Env("BedName"), sys::dateTimeToStr(answer.since), answer.computer});
        // The second question appears only after a Yes to the first. Any other answer is carried
        // over in second, so the one check below covers both dialogs.
        const int second =
            first != sys::mrYes
                ? first
                : Meldung(QStringLiteral("?J_N"), Caption(),
                          QStringLiteral("A C H T U N G ! ! !\r\n\nSind Sie wirklich sicher,\n\r\n\rdass der Bediener "
                                         "%s abgemeldet werden soll?"),
                          {Env("BedName")});
        if (second != sys::mrYes) {
            // Without signing off the other session this one cannot go on, so a refusal ends the
            // program.
            TerminateApplication();
            return false;
        }
        // Removes all of the operator's rows in Locking, not just the session's, and then asks for
        // the same lock again. The new call is judged afresh and may come back with any code,
        // including 1 and its questions. The result row is required by ExecQueryRow but not used.
        QVariant row;
        ExecQueryRow(QStringLiteral("Delete from Locking where Bediener = :Bediener "), QStringLiteral("Bediener"),
                     Env("BED_PROG"), row);
        return LockRecord(datei, referenz);
    }
    case 2:
        SessionGone();
        return false;
    case 3:
        Meldung(
            QStringLiteral("!"), Caption(),
            QStringLiteral("Der Datensatz %s/%s wird von Bediener %s \n\n\rauf dem Rechner %s \n\n\rseit %s gesperrt"),
            {datei, referenz, answer.holder, answer.computer, sys::dateTimeToStr(answer.since)});
        return false;
    default:
        return false;
    }
}

// Returns true only when the procedure confirms the release with code 0. An empty reference
// returns false without touching the database.
bool TsCustomTable::UnlockRecord(const QString& datei, const QString& referenz)
{
    if (referenz.isEmpty())
        return false;
    const LockAnswer answer = CallLock(datei, referenz, false);
    switch (answer.code) {
    case 0:
        return true;
    // The lock was already gone. The operator sees two messages in turn, first the detailed one
    // and then a short notice through the platform's dialog.
    case 4: {
        Meldung(
            QStringLiteral("!"), Caption(),
            QStringLiteral("Die Satzsperre %s/%s von Bediener %s \n\n\rauf dem Rechner %s ist nicht mehr vorhanden"),
            {datei, referenz, Env("Bed_Prog"), Env("ClientName")});
        sys::Message plain;
        plain.kind = sys::MessageKind::Information;
        plain.caption = QCoreApplication::applicationName();
        plain.text = QStringLiteral("Satzsperre nicht mehr vorhanden");
        plain.buttons = {sys::mrOk};
        sys::questions().message(plain);
        return false;
    }
    case 2:
        SessionGone();
        return false;
    default:
        return false;
    }
}

// ---- the row reference and the release after an edit -------------------------------

QString TsCustomTable::BuildLockRef() const
{
    // The record kinds come first, then the key fields in the order of m_keyFields, joined without
    // a separator: kind "A" and key 12 give "A12". Lock and release must use the same text, so a
    // change of order here changes which lock is meant.
    QString reference;
    for (const ds::Param& kind : m_satzarten)
        reference += kind.AsString();
    for (const QString& column : m_keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        reference += FieldByName(column.trimmed()).AsString();
    return reference;
}

void TsCustomTable::ReleaseRowLock()
{
    // Nothing to do for a table without SQL mode or locking, or when no lock is held.
    if (!m_sqlMode || !m_locking || LockRef.isEmpty())
        return;
    const QString reference = LockRef;
    // Forgotten before the call, not after it, so that even an UnlockRecord that throws or is
    // refused leaves no reference behind for a second release.
    LockRef.clear();
    UnlockRecord(m_tablename.toUpper(), reference);
}

namespace {

// Runs a dataset's after-step, then the release, also when the step throws.
template <typename Step, typename Release> void ThenRelease(Step step, Release release)
{
    // The release must come after the step on both paths. On failure the step's exception is
    // passed on once the lock is released, so an error in an after-step does not leave the row
    // locked for others.
    try {
        step();
    } catch (...) {
        release();
        throw;
    }
    release();
}

}  // namespace

void TsCustomTable::DoAfterPost()
{
    ThenRelease([this] { ds::MemTable::DoAfterPost(); }, [this] { ReleaseRowLock(); });
}

void TsCustomTable::DoAfterCancel()
{
    ThenRelease([this] { ds::MemTable::DoAfterCancel(); }, [this] { ReleaseRowLock(); });
}

// A lock still held from an earlier edit is given up when a new row is begun; without a reference
// ReleaseRowLock does nothing.
void TsCustomTable::DoAfterInsert()
{
    ThenRelease([this] { ds::MemTable::DoAfterInsert(); }, [this] { ReleaseRowLock(); });
}
