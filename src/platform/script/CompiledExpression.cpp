/*
 * Evaluates a bound expression tree against the runtime of its script, as a value or as a
 * condition. Both ways run through one guard, which refuses an empty expression and gives errors
 * without a line the expression's own.
 */
#include "platform/script/CompiledExpression.h"

#include "platform/script/CompiledExpressionData.h"

namespace ps {

namespace {

// Runs one evaluation; errors of the host and of registered functions
// become runtime errors at the expression's line.
template <class Eval> auto guarded(const CompiledExpression::Data* d, Eval&& eval)
{
    if (!d)
        throw RuntimeError(QStringLiteral("No expression compiled"));
    Frame frame{nullptr, &d->script->runtime};
    MemoryCheckScope memory(d->script->runtime);
    const int line = std::max(d->root->line, 1);
    try {
        return eval(*d->root, frame);
    } catch (const RuntimeError& e) {
        if (e.line() > 0)
            throw;
        throw e.atLine(line);
    } catch (const FunctionError& e) {
        throw RuntimeError(e.message(), line, true);
    } catch (const Fatal&) {
        // Must stand before std::exception: a host class derived from both would otherwise become
        // an ordinary runtime error.
        throw;
    } catch (const std::exception& e) {
        throw RuntimeError(QString::fromUtf8(e.what()), line);
    }
}

}  // namespace

const QString& CompiledExpression::text() const
{
    static const QString none;
    return m_data ? m_data->text : none;
}

Value CompiledExpression::evaluate() const
{
    return guarded(m_data.get(), [](const Expr& e, Frame& f) { return e.eval(f); });
}

bool CompiledExpression::evaluateBool() const
{
    return guarded(m_data.get(), [](const Expr& e, Frame& f) { return e.evalBool(f); });
}

}  // namespace ps
