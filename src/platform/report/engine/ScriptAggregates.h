#pragma once
// Aggregates called from script code:
//
//   Memo24.Visible := SUM(<DS."F">, MasterData1) <> 0;
//
// A call of SUM, COUNT, AVG, MIN or MAX with the arguments a memo slot
// takes (expression, band, flags; MIN and MAX with a second argument only
// when it names a band, else they are the functions of two numbers) reads
// the aggregate that a memo slot of the same text reads in the band the
// code runs for: the band of the object whose event runs it (the band
// itself for a band's event), else the band being printed (a script
// function called from a memo's text). Without a band argument it counts
// the data band that band's aggregates count (a footer's or group footer's
// data band, else the page's first master), with one the band named; it
// starts anew, or runs on, as the memo slot would (Aggregates.h).
//
// Like a memo slot's, each aggregate is registered before the run, when the
// script is compiled, for every band the call may run for: the bands of the
// objects whose event attributes name the procedure the call is in; for a
// call in the main block, in a procedure no event names (a helper of
// several events) or in an expression, every band of the report, and no
// band (report and page events) when the call names its band. A call that
// runs for a band not foreseen (a procedure named by one event and called
// by another) counts from that call on, with a warning.
//
// Errors: a call that names no band and whose events all lie in no band
// (OnStartReport) is a compile error at its position ("SUM(<DS."F">): no
// data band to count ..."); so is a call whose band argument names no band
// of the report. One that runs outside a band without naming its band is a
// run-time error at its line.
//
// Costs: per call site and band, one aggregate that counts its rows like
// a memo slot's; per call, a look-up of the band among the call's few.
// Nothing for scripts without aggregate calls. UI thread only.

#include "platform/report/engine/Expressions.h"
#include "platform/script/HostNames.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rpt {
class Band;
class Report;
}  // namespace rpt

namespace rpt::engine {

class ScriptAggregates {
public:
    struct Context {
        Report* report = nullptr;
        ExpressionCompiler* expressions = nullptr;
        std::function<const Band*(const QString& name)> bandByName;
        // The data band an aggregate without a band argument counts for band; nullptr when none.
        std::function<const Band*(const Band* band)> defaultDataBand;
        // The band the running code is for; nullptr when none (the main block, report and page events).
        std::function<const Band*()> currentBand;
        std::function<void(const QString&)> warn;
    };

    explicit ScriptAggregates(Context context) : m_context(std::move(context)) {}

    // The interpreter's call resolver (HostNames.h: HostCall): the reader of
    // an aggregate call, std::nullopt for the calls of other functions.
    // Throws ps::FunctionError for aggregate calls that cannot count.
    std::optional<ps::HostBinding> claim(const ps::HostCall& call);
    // Compiles the aggregates of the calls claimed while the script was
    // compiled (their arguments may call the script's functions); calls
    // claimed later compile at once.
    void scriptCompiled();

private:
    struct Site {
        QString text;   // the call as a memo slot would hold it: SUM(<DS."F">, MasterData1)
        QString where;  // the procedure the call is in, for warnings
        bool bandGiven = false;
        std::vector<const Band*> bands;                      // foreseen, to compile
        std::vector<std::pair<const Band*, ExprPtr>> reads;  // compiled, by band
    };

    ps::Value read(Site& site);
    void compileFor(Site& site, const Band* band);
    // The bands a call in procedure may run for (nullptr: no band).
    std::vector<const Band*> bandsFor(const QString& procedure, bool bandGiven);
    void indexEvents();

    Context m_context;
    std::vector<std::shared_ptr<Site>> m_pending;
    bool m_scriptCompiled = false;
    bool m_indexed = false;
    QHash<QString, std::vector<const Band*>> m_eventBands;  // by lower-case procedure
    std::vector<const Band*> m_allBands;
};

}  // namespace rpt::engine
