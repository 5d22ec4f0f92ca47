// TMainform: the commands that the session carries out. The window's data
// path goes to the session before each of them and comes back after it, so
// that the resolved (or emptied) path is what the settings file keeps.
#include "app/FDesign.h"

#include <QScopeGuard>

bool TMainform::ConnectDatabase()
{
    FSession.SetDataPath(FDatenpfad);
    const auto takeBack = qScopeGuard([this] { FDatenpfad = FSession.DataPath(); });
    return FSession.ConnectDatabase();
}

void TMainform::RunPrintSection(const QStringList& sectionLines)
{
    const auto takeBack = qScopeGuard([this] { FDatenpfad = FSession.DataPath(); });
    FSession.RunPrintSection(sectionLines);
}

void TMainform::RunPrintJobs()
{
    // The log may fail to be written after the sections ran: the data path
    // counts all the same.
    const auto takeBack = qScopeGuard([this] { FDatenpfad = FSession.DataPath(); });
    FSession.RunPrintJobs(FJobLines, FJobReadError);
}
