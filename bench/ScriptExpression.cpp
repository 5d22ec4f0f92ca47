// Evaluates memo-slot and highlight expressions compiled once, 100,000 times
// each over a host value that changes before every evaluation, and prints
// the time per evaluation; for comparison, the same small expression parsed
// and bound anew for every evaluation. Goal: the small arithmetic
// expression under 250 ns per evaluation (the program fails when it
// misses it). Each measurement runs several times; the best time counts.

#include "platform/script/Interpreter.h"

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr int kEvaluations = 100000;
constexpr int kRounds = 5;
constexpr double kGoalNs = 250.0;

// Best nanoseconds per evaluation of run(i) for i in [0, count).
double bestNsPerCall(int count, const std::function<void(int)>& run)
{
    double best = 1e300;
    for (int round = 0; round < kRounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            run(i);
        std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / count);
    }
    return best;
}

}  // namespace

int main()
{
    ps::Value amount;                       // a field value the engine updates per row
    ps::Value line = ps::Value(qint64(0));  // Line#
    ps::Interpreter script;
    script.setNameResolver([&](const ps::HostName& n) -> std::optional<ps::HostBinding> {
        if (n.isField())
            return ps::HostBinding::reader([&amount] { return amount; });
        if (n.name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
            return ps::HostBinding::at(&line).typed(ps::VarType::Int);
        return std::nullopt;
    });
    script.compile(QStringLiteral("var Rate: Double = 1.19; function Brutto(X: Double): Double; "
                                  "begin Result := X * Rate; end; begin end."));

    const QString smallText = QStringLiteral("<Rows.\"Betrag\"> * 2 + 1");
    struct Case {
        const char* label;
        QString text;
        bool condition = false;  // evaluated as a highlight is
    } cases[] = {
        {"arithmetic over a field", smallText},
        {"highlight condition on Line#", QStringLiteral("<Line#> mod 2 = 0"), true},
        {"script function over a field", QStringLiteral("Brutto(<Rows.\"Betrag\">)")},
        {"formatted field", QStringLiteral("FormatFloat('#,##0.00', <Rows.\"Betrag\"> * 2)")},
    };
    double checksum = 0;
    double smallNs = 0;
    for (const Case& c : cases) {
        ps::CompiledExpression e = script.compileExpression(c.text);
        const double ns = bestNsPerCall(kEvaluations, [&](int i) {
            amount = ps::Value(i * 0.25);
            line = ps::Value(qint64(i));
            if (c.condition) {
                checksum += e.evaluateBool() ? 1 : 0;
                return;
            }
            const ps::Value v = e.evaluate();
            checksum += v.isString() ? double(v.stringRaw().size()) : v.toDouble();
        });
        if (c.text == smallText)
            smallNs = ns;
        std::printf("%-32s %-48s %8.1f ns per evaluation\n", c.label, qPrintable(c.text), ns);
    }
    const double reparsedNs = bestNsPerCall(kEvaluations / 10, [&](int i) {
        amount = ps::Value(i * 0.25);
        checksum += script.compileExpression(smallText).evaluate().toDouble();
    });
    std::printf("%-32s %-48s %8.1f ns per evaluation (%.0f times the compiled one)\n", "compiled for every evaluation",
                qPrintable(smallText), reparsedNs, reparsedNs / smallNs);
    std::printf("goal: compiled arithmetic under %.0f ns: %s (checksum %.0f)\n", kGoalNs,
                smallNs < kGoalNs ? "met" : "NOT met", checksum);
    return smallNs < kGoalNs ? 0 : 1;
}
