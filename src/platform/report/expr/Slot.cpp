/*
 * Takes a slot apart in parseAt() and sorts it into one of the forms. The text is first tried as a
 * lone reference with a blank in the dataset name, then tokenized. takeAggregates() cuts out the
 * aggregate calls and builds scriptText; takeReferences() collects what lies outside those calls,
 * so it has to run second. Slots that are one aggregate or one reference skip the script parser.
 * Aggregate arguments go through parseAt() again with a higher nesting count, but just to find
 * errors: the inner slot is dropped afterwards.
 */
#include "platform/report/expr/Slot.h"

#include <QRegularExpression>
#include <algorithm>

namespace rpt::expr {

namespace {

// Aggregates inside aggregates' arguments nest no deeper; each level is a
// parse of its own.
constexpr int kMaxNesting = 32;

using Kind = ScriptToken::Kind;

// Line and column of the tokens against offsets in the text.
class Lines {
public:
    explicit Lines(const QString& text)
    {
        m_starts.push_back(0);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text.at(i) == u'\n')
                m_starts.push_back(int(i) + 1);
    }
    int offset(int line, int column) const
    {
        // Only the line is clamped; the column is taken as given and may point just past the end,
        // as failures at the end of a text do.
        return m_starts[size_t(std::clamp(line, 1, int(m_starts.size())) - 1)] + column - 1;
    }
    int offset(const ScriptToken& token) const { return offset(token.line, token.column); }
    ParseFailure failureAt(int offset, const QString& message) const
    {
        const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        const int line = int(after - m_starts.begin());
        return ParseFailure{message, line, offset - m_starts[size_t(line) - 1] + 1};
    }

private:
    std::vector<int> m_starts;
};

std::optional<AggregateKind> aggregateKind(const QString& word)
{
    static const struct {
        const char* name;
        AggregateKind kind;
    } kNames[] = {{"SUM", AggregateKind::Sum},
                  {"COUNT", AggregateKind::Count},
                  {"AVG", AggregateKind::Avg},
                  {"MIN", AggregateKind::Min},
                  {"MAX", AggregateKind::Max}};
    for (const auto& known : kNames)
        if (word.compare(QLatin1String(known.name), Qt::CaseInsensitive) == 0)
            return known.kind;
    return std::nullopt;
}

// The token that closes the parenthesis at open (brackets nest with it), and
// the commas between at the first level; 0 when it is not closed.
size_t closingToken(const std::vector<ScriptToken>& tokens, size_t open, std::vector<size_t>& commas)
{
    int depth = 0;
    for (size_t i = open; i < tokens.size(); ++i) {
        // Depth counts both kinds of bracket, so in SUM(a, F(b, c)) only the first comma, at depth
        // 1, separates arguments of SUM. The result 0 can mean "not closed" because a call's name
        // stands before its parenthesis, which puts a real closing token at index 2 or later.
        const Kind kind = tokens[i].kind;
        if (kind == Kind::OpenParen || kind == Kind::OpenBracket)
            ++depth;
        else if ((kind == Kind::CloseParen || kind == Kind::CloseBracket) && --depth == 0)
            return kind == Kind::CloseParen ? i : 0;
        else if (kind == Kind::Comma && depth == 1)
            commas.push_back(i);
    }
    return 0;
}

struct Argument {
    QString text;    // without blanks around it
    int offset = 0;  // of text in the slot
};

// An aggregate call at tokens[at] (its name): filled in and true, or false
// when the call is none.
bool readCall(const QString& text, const Lines& lines, const std::vector<ScriptToken>& tokens, size_t at,
              const BandTest& isBand, AggregateCall& call, size_t& close, Argument& argument)
{
    const std::optional<AggregateKind> kind = aggregateKind(tokens[at].text);
    // After a dot the word is a member of something else, as in x.Sum(1), and stays with the
    // script.
    const bool member = at > 0 && tokens[at - 1].kind == Kind::Dot;
    if (!kind || member || at + 1 >= tokens.size() || tokens[at + 1].kind != Kind::OpenParen)
        return false;
    std::vector<size_t> commas;
    close = closingToken(tokens, at + 1, commas);
    if (close == 0)
        return false;
    std::vector<Argument> args;
    int from = lines.offset(tokens[at + 1]) + 1;
    // With the closing parenthesis added as a last separator, the loop also picks up the final
    // argument; a call without commas gives exactly one, possibly empty.
    commas.push_back(close);
    for (size_t comma : commas) {
        const int to = lines.offset(tokens[comma]);
        // Leading blanks are skipped by hand, not left to trimmed(), so that the stored offset is
        // that of the first character kept. Errors inside the argument are placed by it.
        int start = from;
        while (start < to && text.at(start).isSpace())
            ++start;
        args.push_back({text.mid(start, to - start).trimmed(), start});
        from = to + 1;
    }
    call.kind = *kind;
    call.start = lines.offset(tokens[at]);
    call.end = lines.offset(tokens[close]) + 1;
    const bool count = call.kind == AggregateKind::Count;
    // COUNT has no expression, so its band and flags sit one place further left: COUNT(B, 1) has
    // band B and flags 1, SUM(x, B, 1) the same after x. From here on, false can leave call and
    // close partly filled; the caller drops them.
    if (args.size() > (count ? 2u : 3u) || args[0].text.isEmpty())
        return false;
    if (!count)
        argument = args[0];
    call.argument = argument.text;
    call.band = args.size() > (count ? 0u : 1u) ? args[count ? 0 : 1].text : QString();
    // toInt() gives 0 for a text that is not a number, so such flags count as none.
    call.flags = args.size() > (count ? 1u : 2u) ? args[count ? 1 : 2].text.toInt() : 0;
    const bool minMax = call.kind == AggregateKind::Min || call.kind == AggregateKind::Max;
    // Stricter than the return below: MIN and MAX with an empty second argument still ask isBand,
    // whereas SUM(x, ) passes with an empty band.
    if (minMax && args.size() >= 2 && !isBand(call.band))
        return false;
    return call.band.isEmpty() || isBand(call.band);
}

// [Kunden Ä."Straße"]: a whole slot that is a data reference whose dataset
// name holds blanks, which the interpreter's lexer does not read as one.
bool spacedReference(Slot& slot)
{
    static const QRegularExpression form(QStringLiteral(R"re(^\s*(([^"<>\[\]()+\-*/=,;:']+)\."([^"]+)")\s*$)re"));
    const QRegularExpressionMatch match = form.match(slot.text);
    // Without a blank inside the dataset name the text is left to the lexer. On a match scriptText
    // and parsed stay empty, since nothing is left to interpret.
    if (!match.hasMatch() || !match.captured(2).trimmed().contains(u' '))
        return false;
    slot.form = Slot::Form::Reference;
    slot.references.push_back({SlotReference::Kind::Field, match.captured(2).trimmed(), match.captured(3),
                               match.captured(1), int(match.capturedStart(1))});
    return true;
}

Slot invalid(Slot slot, ParseFailure failure)
{
    // Results gathered so far stay in the slot; only the parsed tree is cleared. Form and failure
    // are set together here, which lets takeAggregates() dereference failure for an Invalid inner
    // slot.
    slot.form = Slot::Form::Invalid;
    slot.failure = std::move(failure);
    slot.parsed = {};
    return slot;
}

Slot parseAt(const QString& written, const BandTest& isBand, int nesting);

// Finds the outermost aggregate calls, checks their arguments and puts a
// name in the place of each in the script text. False (and slot invalid)
// when an argument does not parse.
bool takeAggregates(Slot& slot, const Lines& lines, const std::vector<ScriptToken>& tokens, const BandTest& isBand,
                    int nesting)
{
    QString script;
    int copied = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        AggregateCall call;
        size_t close = 0;
        Argument argument;
        // A call that is refused is not skipped as a whole: the loop goes on with its inner
        // tokens, so in MIN(SUM(x), 3) the SUM is still found.
        if (tokens[i].kind != Kind::Name || !readCall(slot.text, lines, tokens, i, isBand, call, close, argument))
            continue;
        // Empty for COUNT, which has no expression to check.
        if (!argument.text.isEmpty()) {
            const Slot inner = nesting >= kMaxNesting
                                   ? invalid(Slot{}, {QStringLiteral("aggregates nested too deeply"), 1, 1})
                                   : parseAt(argument.text, isBand, nesting + 1);
            if (inner.form == Slot::Form::Invalid) {
                // Carries the place from the argument to the slot. In SUM(a +) the argument starts
                // at offset 4; a failure at its column 4 is offset 3 there, 7 in the slot, and so
                // column 8.
                const int at =
                    argument.offset + Lines(argument.text).offset(inner.failure->line, inner.failure->column);
                slot = invalid(std::move(slot), lines.failureAt(at, inner.failure->message));
                return false;
            }
        }
        call.name = QStringLiteral("_fwA") + QString::number(qulonglong(slot.aggregates.size()), 36);
        script += slot.text.mid(copied, call.start - copied);
        // SUM(<A."B">) is 12 characters long and becomes _fwA0 with 7 blanks behind it.
        script += call.name.leftJustified(call.end - call.start, u' ');
        copied = call.end;
        slot.aggregates.push_back(std::move(call));
        // Jumps past the call, so aggregates inside its argument do not enter this slot's list.
        i = close;
    }
    slot.scriptText = script + slot.text.mid(copied);
    return true;
}

// The references and names outside the aggregate calls, and how many tokens are there.
int takeReferences(Slot& slot, const Lines& lines, const std::vector<ScriptToken>& tokens)
{
    int outside = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const ScriptToken& token = tokens[i];
        const int offset = lines.offset(token);
        const bool inCall = std::any_of(slot.aggregates.begin(), slot.aggregates.end(),
                                        [&](const AggregateCall& c) { return offset >= c.start && offset < c.end; });
        if (inCall)
            continue;
        // Counts parentheses and operators too, so (SUM(x)) has two tokens outside and is a
        // Script, not an Aggregate.
        ++outside;
        const bool systemName = token.kind == Kind::Name && token.text.endsWith(u'#');
        if (token.kind != Kind::Reference && !systemName)
            continue;
        // Tokens carry no length, so the written text reaches to the next token's start and the
        // blanks between are trimmed off.
        const int end = i + 1 < tokens.size() ? lines.offset(tokens[i + 1]) : int(slot.text.size());
        SlotReference ref;
        ref.kind = token.field.isEmpty() ? SlotReference::Kind::Name : SlotReference::Kind::Field;
        ref.dataset = token.field.isEmpty() ? QString() : token.text;
        ref.name = token.field.isEmpty() ? token.text : token.field;
        ref.written = slot.text.mid(offset, end - offset).trimmed();
        ref.offset = offset;
        slot.references.push_back(std::move(ref));
    }
    return outside;
}

Slot parseAt(const QString& written, const BandTest& isBand, int nesting)
{
    Slot slot;
    slot.text = written;
    if (spacedReference(slot))
        return slot;
    auto tokens = tokenizeExpression(slot.text);
    if (auto* failure = std::get_if<ParseFailure>(&tokens))
        return invalid(std::move(slot), *failure);
    const auto& list = std::get<std::vector<ScriptToken>>(tokens);
    const Lines lines(slot.text);
    if (!takeAggregates(slot, lines, list, isBand, nesting))
        return slot;
    const int outside = takeReferences(slot, lines, list);
    if (slot.aggregates.size() == 1 && outside == 0) {
        slot.form = Slot::Form::Aggregate;
        return slot;
    }
    if (slot.aggregates.empty() && outside == 1 && slot.references.size() == 1) {
        slot.form = Slot::Form::Reference;
        return slot;
    }
    // Blank text also ends up here, with no tokens and no aggregates, and fails as an empty
    // expression.
    auto parsed = parseExpression(slot.scriptText);
    if (auto* failure = std::get_if<ParseFailure>(&parsed))
        return invalid(std::move(slot), *failure);
    slot.parsed = std::get<ParsedExpression>(parsed);
    // One plain name gives Name; Page# does not reach this point, as it was taken as a Reference
    // above. A lone number such as 42 is a Script.
    slot.form = slot.aggregates.empty() && outside == 1 && list.size() == 1 && list.front().kind == Kind::Name
                    ? Slot::Form::Name
                    : Slot::Form::Script;
    return slot;
}

}  // namespace

// isBand has to hold a function: a call with a band argument, such as SUM(x, B), runs it, and an
// empty std::function throws.
Slot parseSlot(const QString& text, const BandTest& isBand)
{
    return parseAt(text, isBand, 0);
}

}  // namespace rpt::expr
