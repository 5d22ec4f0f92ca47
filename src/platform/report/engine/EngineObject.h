#pragma once
// The object scripts know as "Engine": the state of the page being prepared
// and the calls that steer it (NewPage, NewColumn, ShowBand), as layouts use
// them in OnManualBuild and band events. Positions are pixels from the top
// of the page's printable area.

#include <QObject>

namespace rpt::engine {

class Run;

class EngineObject : public QObject {
    Q_OBJECT
    Q_PROPERTY(double CurY READ curY WRITE setCurY)
    Q_PROPERTY(double CurX READ curX WRITE setCurX)
    Q_PROPERTY(int CurLine READ curLine)
    Q_PROPERTY(int CurColumn READ curColumn)
    Q_PROPERTY(double FreeSpace READ freeSpace)
    Q_PROPERTY(bool FinalPass READ finalPass)
    Q_PROPERTY(int TotalPages READ totalPages)
    Q_PROPERTY(int PageNo READ pageNo)
    Q_PROPERTY(double PageHeight READ pageHeight)
    Q_PROPERTY(double PageWidth READ pageWidth)
public:
    explicit EngineObject(Run& run) : m_run(run) { setObjectName(QStringLiteral("Engine")); }

    double curY() const;
    void setCurY(double y);
    double curX() const;
    void setCurX(double x);
    int curLine() const;
    int curColumn() const;
    double freeSpace() const;
    bool finalPass() const;
    int totalPages() const;
    int pageNo() const;
    double pageHeight() const;
    double pageWidth() const;

    Q_INVOKABLE void NewPage();
    Q_INVOKABLE void NewColumn();
    Q_INVOKABLE void ShowBand(QObject* band);
    // Stops the run after the current page (as the engine's own break does).
    Q_INVOKABLE void StopReport();

private:
    Run& m_run;
};

}  // namespace rpt::engine
