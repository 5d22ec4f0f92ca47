/*
 * Passes what a script reads, sets or calls on the engine object straight to the Run it was built
 * with. It keeps no copy of the run's state, so a script sees the values of that moment, and the
 * run must outlive this object because it is held by reference.
 */
#include "platform/report/engine/EngineObject.h"

#include "platform/report/engine/Run.h"
#include "platform/report/model/Bands.h"
#include "platform/script/Errors.h"

namespace rpt::engine {

double EngineObject::curY() const
{
    return m_run.curY();
}

void EngineObject::setCurY(double y)
{
    m_run.setCurY(y);
}

double EngineObject::curX() const
{
    return m_run.curX();
}

void EngineObject::setCurX(double x)
{
    m_run.setCurX(x);
}

int EngineObject::curLine() const
{
    return m_run.curLine();
}

int EngineObject::curColumn() const
{
    return m_run.curColumn();
}

double EngineObject::freeSpace() const
{
    return m_run.freeSpace();
}

bool EngineObject::finalPass() const
{
    return m_run.finalPass();
}

int EngineObject::totalPages() const
{
    return m_run.totalPages();
}

int EngineObject::pageNo() const
{
    return m_run.pageNo();
}

double EngineObject::pageHeight() const
{
    return m_run.pageHeight();
}

double EngineObject::pageWidth() const
{
    return m_run.pageWidth();
}

void EngineObject::NewPage()
{
    m_run.newPage();
}

void EngineObject::NewColumn()
{
    m_run.newColumn();
}

void EngineObject::ShowBand(QObject* band)
{
    auto* typed = qobject_cast<Band*>(band);
    // The cast gives null for a null argument as well as for an object of another class, so both
    // end as a script error before the dereference below.
    if (!typed)
        throw ps::RuntimeError(QStringLiteral("ShowBand needs a band"));
    m_run.showBand(*typed);
}

void EngineObject::StopReport()
{
    m_run.stop();
}

}  // namespace rpt::engine
