#pragma once
// Every expression of a report, parsed once, as formwerk-export's layout
// check reads them: the slots of memo texts (with each memo's own
// brackets), highlight conditions, group conditions, data band filters and
// the Expression of barcodes, check boxes and the like. Each is parsed by
// the slot parser the engine compiles with (Slot.h), against the report's
// bands, so a text this warns about is one the engine prints as text, and
// the other way round.
//
// A text that does not parse is kept: a memo slot that fails becomes
// literal text, brackets and all, and the failure is listed as a diagnostic
// that names the object, the attribute and the position in the expression.
// Nothing throws. Identical expression texts are parsed once.
//
// The prepared expressions belong to the run that made them; the report's
// objects must outlive them. Cost: O(total text).

#include "platform/report/Error.h"
#include "platform/report/expr/Slot.h"

#include <QHash>
#include <QStringList>
#include <optional>

namespace rpt {
class Component;
class MemoView;
class Report;
}  // namespace rpt

namespace rpt::expr {

struct Expression {
    Slot slot;  // its form Invalid when the text failed to parse
    bool parses() const { return slot.form != Slot::Form::Invalid; }
};

struct TextPart {
    QString literal;                               // when expression is null
    std::shared_ptr<const Expression> expression;  // a slot
};

// A memo's text: literal runs and parsed slots, in order.
struct CompiledText {
    std::vector<TextPart> parts;
    bool hasExpressions() const;
};

struct Diagnostic {
    ErrorPlace place;  // file and line of the object, its name, the attribute
    QString expression;
    QString message;
    int line = 0;  // within the expression
    int column = 0;
    // "Memo5: Text: [SUM(<a>,]: column 9: expression expected" with the file and line in front.
    QString text() const;
};

class PreparedExpressions {
public:
    // Parses every expression of the report.
    void prepare(const Report& report);

    const CompiledText* memoText(const MemoView* memo) const;
    // A condition or expression attribute of an object ("Condition",
    // "Filter", "Expression", "Highlight.Condition", or the Condition of a
    // TfrxHighlight element); nullptr when the object has none.
    const Expression* attributeExpression(const Component* object, const QByteArray& attribute) const;
    const std::vector<Diagnostic>& diagnostics() const { return m_diagnostics; }
    int expressionCount() const { return int(m_cache.size()); }

private:
    // The parsed text (from the cache when seen before); a failure is listed
    // as a diagnostic of object and attribute.
    std::shared_ptr<const Expression> parse(const Component& object, const QString& attribute, const QString& text);
    void prepareMemo(const MemoView& memo);
    void prepareAttribute(const Component& object, const QByteArray& attribute);

    BandTest m_isBand;
    QHash<QString, std::shared_ptr<const Expression>> m_cache;  // by text
    QHash<const MemoView*, CompiledText> m_memos;
    QHash<QPair<const Component*, QByteArray>, std::shared_ptr<const Expression>> m_attributes;
    std::vector<Diagnostic> m_diagnostics;
};

}  // namespace rpt::expr
