#include "platform/report/expr/PreparedExpressions.h"

#include "platform/report/expr/MemoText.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/Report.h"
#include "platform/report/model/SpecialViews.h"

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
    const QString position =
        line > 1 ? QStringLiteral("line %1, column %2").arg(line).arg(column) : QStringLiteral("column %1").arg(column);
    return Error::describe(QStringLiteral("\"%1\": %2: %3").arg(expression, position, message), place);
}

std::shared_ptr<const Expression> PreparedExpressions::parse(const Component& object, const QString& attribute,
                                                             const QString& text)
{
    std::shared_ptr<const Expression>& cached = m_cache[text];
    if (!cached) {
        auto expression = std::make_shared<Expression>();
        expression->text = text;
        expression->scanned = scanReferences(text);
        auto result = parseExpression(expression->scanned.scriptText);
        if (auto* parsed = std::get_if<ParsedExpression>(&result))
            expression->parsed = *parsed;
        else
            expression->failure = std::get<ParseFailure>(result);
        cached = std::move(expression);
    }
    if (cached->failure)
        m_diagnostics.push_back(Diagnostic{object.errorPlace(attribute), text, cached->failure->message,
                                           cached->failure->line, cached->failure->column});
    return cached;
}

void PreparedExpressions::prepareMemo(const MemoView& memo)
{
    CompiledText compiled;
    const QString text = memo.text();
    if (!memo.allowExpressions()) {
        compiled.parts.push_back({text, nullptr});
        m_memos.insert(&memo, std::move(compiled));
        return;
    }
    const auto [open, close] = memo.expressionBrackets();
    const QString attribute = QString::fromLatin1(memo.textAttribute());
    for (const TextRun& run : splitMemoText(text, open, close)) {
        std::shared_ptr<const Expression> expression = run.slot ? parse(memo, attribute, run.text) : nullptr;
        if (expression && expression->parsed.isValid())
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
    if (text.trimmed().isEmpty())
        return;
    m_attributes.insert({&object, attribute}, parse(object, QString::fromLatin1(attribute), text));
}

void PreparedExpressions::prepare(const Report& report)
{
    m_memos.clear();
    m_attributes.clear();
    m_diagnostics.clear();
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
