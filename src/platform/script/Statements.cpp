// Statements: control flow, exceptions and "with".

#include "platform/script/Nodes.h"

namespace ps {

// Runs the statement nodes of the syntax tree. Each exec returns a Flow: Normal lets the list
// continue, while another value ends the lists around it until a loop takes Break or hands Exit
// further up. Lists, branches and loop bodies run their statements through execStmt, which gives
// an error without a position that of the innermost statement. It also turns other failures into
// RuntimeError, the one type that the try statement catches. Handlers share the stack
// f.rt->handling, from which a bare raise takes its error.
Flow execStmt(const Stmt& s, Frame& f)
{
    try {
        return s.exec(f);
    } catch (const RuntimeError& e) {
        if (e.line() > 0)
            throw;
        throw e.atLine(s.line, s.column);
    } catch (const FunctionError& e) {
        throw RuntimeError(e.message(), s.line, true, s.column);
    } catch (const ParseError& e) {
        throw RuntimeError(e.message(), s.line, false, s.column);
    } catch (const Fatal&) {
        // Stands before std::exception, because a Fatal converted to RuntimeError could be caught
        // by a try in the script.
        throw;
    } catch (const std::exception& e) {
        throw RuntimeError(QString::fromUtf8(e.what()), s.line, false, s.column);
    }
}

static Flow execList(const std::vector<StmtPtr>& list, Frame& f)
{
    for (const StmtPtr& s : list) {
        if (!s)
            continue;
        Flow flow = execStmt(*s, f);
        if (flow != Flow::Normal)
            return flow;
    }
    return Flow::Normal;
}

Flow CompoundStmt::exec(Frame& f) const
{
    return execList(body, f);
}

Flow AssignStmt::exec(Frame& f) const
{
    Value v = value->eval(f);
    keepValue(f, v);
    target->assign(f, std::move(v));
    return Flow::Normal;
}

Flow AppendStmt::exec(Frame& f) const
{
    Value* place = target->ref(f);
    Value tail = value->eval(f);
    if (place->isString()) {
        const QString added = tail.isString() ? tail.stringRaw() : tail.toString();
        // The sum is formed in 64 bits and checked before the string grows in place.
        checkTextLength(qint64(place->stringRaw().size()) + added.size());
        place->stringRef() += added;
    } else {
        const QString head = place->toString();
        const QString added = tail.toString();
        checkTextLength(qint64(head.size()) + added.size());
        *place = Value(head + added);
    }
    return Flow::Normal;
}

Flow CallStmt::exec(Frame& f) const
{
    call->eval(f);
    return Flow::Normal;
}

Flow IfStmt::exec(Frame& f) const
{
    const StmtPtr& branch = condition->evalBool(f) ? thenBranch : elseBranch;
    return branch ? execStmt(*branch, f) : Flow::Normal;
}

Flow CaseStmt::exec(Frame& f) const
{
    Value v = selector->eval(f);
    // The first branch with a matching label wins and later ones are not tested.
    for (const Branch& b : branches)
        if (b.labels->contains(f, v))
            return b.body ? execStmt(*b.body, f) : Flow::Normal;
    return elseBranch ? elseBranch->exec(f) : Flow::Normal;
}

Flow ForStmt::exec(Frame& f) const
{
    const qint64 first = from->evalInt(f);
    const qint64 last = to->evalInt(f);
    Value* var = variable->ref(f);
    if (down ? first < last : first > last)
        return Flow::Normal;
    // i counts apart from the script's variable, so assignments to it in the body don't change the
    // number of rounds. The end test stands before the step, so i never passes last and can't
    // overflow at the largest integer. From 1 to 3 the variable ends at 3.
    for (qint64 i = first;; down ? --i : ++i) {
        loopRound(f);
        // The body may have stored another type in the variable.
        if (var->isInt())
            var->setIntRaw(i);
        else
            *var = Value(i);
        if (body) {
            Flow flow = execStmt(*body, f);
            if (flow == Flow::Break)
                break;
            if (flow == Flow::Exit)
                return flow;
        }
        if (i == last)
            break;
    }
    return Flow::Normal;
}

Flow WhileStmt::exec(Frame& f) const
{
    while (condition->evalBool(f)) {
        loopRound(f);
        if (!body)
            continue;
        Flow flow = execStmt(*body, f);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
    }
    return Flow::Normal;
}

Flow RepeatStmt::exec(Frame& f) const
{
    do {
        loopRound(f);
        Flow flow = execList(body, f);
        if (flow == Flow::Break)
            break;
        if (flow == Flow::Exit)
            return flow;
    } while (!condition->evalBool(f));
    return Flow::Normal;
}

Flow JumpStmt::exec(Frame& f) const
{
    if (setResult)
        setResult->exec(f);
    return flow;
}

Flow TryStmt::exec(Frame& f) const
{
    if (isFinally) {
        Flow flow;
        try {
            flow = execList(body, f);
        } catch (const RuntimeError&) {
            // The handler's flow is dropped here, since the error goes on.
            execList(handler, f);
            throw;
        }
        Flow after = execList(handler, f);
        // A jump in the finally part replaces the body's flow; otherwise an Exit from the body
        // survives.
        return after != Flow::Normal ? after : flow;
    }
    try {
        return execList(body, f);
    } catch (const RuntimeError& e) {
        f.rt->handling.push_back(e);
        // Removes the entry however the handler ends, even by an error, so nested handlers see
        // their own error on top.
        struct Pop {
            Runtime* rt;
            ~Pop() { rt->handling.pop_back(); }
        } pop{f.rt};
        return execList(handler, f);
    }
}

Flow WithStmt::exec(Frame& f) const
{
    Value* storage = globalSlots ? f.rt->globals.data() : f.locals;
    for (size_t i = 0; i < objects.size(); ++i) {
        Value v = objects[i]->eval(f);
        if (v.type() != Type::Object && v.type() != Type::List)
            v.conversionError("Object");
        storage[withSlots[i]] = std::move(v);
    }
    // Empties the slots after the body, also when it jumps or throws.
    struct Clear {
        Value* storage;
        const std::vector<int>& withSlots;
        ~Clear()
        {
            for (int s : withSlots)
                storage[s] = Value();
        }
    } clear{storage, withSlots};
    return body ? execStmt(*body, f) : Flow::Normal;
}

Flow RaiseStmt::exec(Frame& f) const
{
    if (!message) {
        if (f.rt->handling.empty())
            throw RuntimeError(QStringLiteral("Re-raising an exception is only allowed in an exception handler"));
        // The copy keeps its original position.
        throw f.rt->handling.back();
    }
    throw RuntimeError(message->eval(f).toString(), line, false, column);
}

}  // namespace ps
