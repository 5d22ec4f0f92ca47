#pragma once
// The main window with its protected state open to the tests of the
// connection, the print job and the error log. Nothing is replaced.

#include "app/FDesign.h"
#include "data/sBasis.h"

#include <QByteArray>

// The error log's lines of a section whose connection failed (windows-1252, CR LF).
inline const QByteArray FailedEntry = "Datenbankverbindung ist fehlgeschlagen!\r\nBitte \xFC"
                                      "berpr\xFC"
                                      "fen Sie den 'Datenpfad'.\r\n";

class JobForm : public TMainform {
public:
    using TMainform::CloseConnections;
    using TMainform::Connected;
    using TMainform::FDatenpfad;
    using TMainform::FJobLines;
    using TMainform::RunPrintJobs;
    using TMainform::TMainform;
};

// Sets an environment value for one test and restores it afterwards.
class ScopedBasisValue {
public:
    ScopedBasisValue(const QString& name, const QString& value) : m_name(name), m_old(BasisDef->GetValue(name))
    {
        BasisDef->SetValue(name, value);
    }
    ~ScopedBasisValue() { BasisDef->SetValue(m_name, m_old); }

private:
    QString m_name;
    QString m_old;
};
