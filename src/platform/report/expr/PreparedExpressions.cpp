/*
 * Turns a report's expression texts into parsed form ahead of their use. prepare collects the band
 * names first, then walks the objects and sends memo texts and condition attributes through parse,
 * which shares results by text and records failures. The lookups afterwards only read the tables,
 * keyed by object address, so they answer for the report prepared last.
 */
#include "platform/report/expr/PreparedExpressions.h"

#include "platform/report/expr/MemoText.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SpecialViews.h"

#include <QSet>

namespace rpt::expr {

bool CompiledText::hasExpressions() const
{
    for (const TextPart& part : parts)
        if (part.expression)
            return true;
    return false;
}

QString Diagnostic::text() const
{
    const QString where = ParseFailure{message, line, column}.describe();
    return Error::describe(QStringLiteral("\"%1\": %2").arg(expression, where), place);
}

std::shared_ptr<const Expression> PreparedExpressions::parse(const Component& object, const QString& attribute,
                                                             const QString& text)
{
    // A reference into the cache: a text not seen before gets a null entry here, which the next
    // lines fill in place.
    std::shared_ptr<const Expression>& cached = m_cache[text];
    if (!cached)
        cached = std::make_shared<Expression>(Expression{parseSlot(text, m_isBand)});
    // Runs for cached results too, so a bad text used by three objects is parsed once but listed
    // three times, each with its own place.
    if (const std::optional<ParseFailure>& failure = cached->slot.failure)
        m_diagnostics.push_back(
            Diagnostic{object.errorPlace(attribute), text, failure->message, failure->line, failure->column});
    return cached;
}

void PreparedExpressions::prepareMemo(const MemoView& memo)
{
    CompiledText compiled;
    const QString text = memo.text();
    // Without expressions the whole text is one literal part, brackets untouched, and nothing is
    // parsed.
    if (!memo.allowExpressions()) {
        compiled.parts.push_back({text, nullptr});
        m_memos.insert(&memo, std::move(compiled));
        return;
    }
    const auto [open, close] = memo.expressionBrackets();
    const QString attribute = QString::fromLatin1(memo.textAttribute());
    for (const TextRun& run : splitMemoText(text, open, close)) {
        std::shared_ptr<const Expression> expression = run.slot ? parse(memo, attribute, run.text) : nullptr;
        if (expression && expression->parses())
            compiled.parts.push_back({QString(), expression});
        else if (!compiled.parts.empty() && !compiled.parts.back().expression)
            compiled.parts.back().literal += run.slot ? open + run.text + close : run.text;  // kept as text
        else
            compiled.parts.push_back({run.slot ? open + run.text + close : run.text, nullptr});
    }
    m_memos.insert(&memo, std::move(compiled));
}

void PreparedExpressions::prepareAttribute(const Component& object, const QByteArray& attribute)
{
    const QString text = object.attrText(attribute);
    // Blank attributes get no entry, so attributeExpression returns null for them and no
    // diagnostic arises.
    if (text.trimmed().isEmpty())
        return;
    m_attributes.insert({&object, attribute}, parse(object, QString::fromLatin1(attribute), text));
}

void PreparedExpressions::prepare(const Report& report)
{
    m_memos.clear();
    m_attributes.clear();
    m_diagnostics.clear();
    // Results depend on the band names as well as the text, so they must not carry over to another
    // report.
    m_cache.clear();
    // Aggregates name their bands as the engine knows them: every named band, in any case.
    QSet<QString> bands;
    for (const Component* object : report.allObjects())
        if (qobject_cast<const Band*>(object) && !object->isListElement() && !object->name().isEmpty())
            bands.insert(object->name().toLower());
    // Holds its own copy of the set, since m_isBand outlives this call. Names are compared trimmed
    // and in lower case, matching how the set was filled.
    m_isBand = [bands](const QString& name) { return bands.contains(name.trimmed().toLower()); };
    // A second walk, because a slot may name a band that comes later in the report.
    for (const Component* object : report.allObjects()) {
        if (const auto* memo = qobject_cast<const MemoView*>(object)) {
            prepareMemo(*memo);
            prepareAttribute(*memo, "Highlight.Condition");
        } else if (qobject_cast<const GroupHeaderBand*>(object) || object->elementName() == "TfrxHighlight") {
            prepareAttribute(*object, "Condition");
        } else if (qobject_cast<const DataBand*>(object)) {
            prepareAttribute(*object, "Filter");
        } else if (qobject_cast<const BarcodeView*>(object) || qobject_cast<const CheckBoxView*>(object)) {
            prepareAttribute(*object, "Expression");
        }
    }
}

// The pointer leads into the table and is good only until the next prepare. A memo with plain or
// empty text still has an entry; null means the memo was not among the prepared objects.
const CompiledText* PreparedExpressions::memoText(const MemoView* memo) const
{
    auto it = m_memos.constFind(memo);
    return it == m_memos.constEnd() ? nullptr : &it.value();
}

const Expression* PreparedExpressions::attributeExpression(const Component* object, const QByteArray& attribute) const
{
    auto it = m_attributes.constFind({object, attribute});
    return it == m_attributes.constEnd() ? nullptr : it.value().get();
}

}  // namespace rpt::expr
