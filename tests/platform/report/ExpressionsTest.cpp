// Expressions of memo texts, highlights and conditions: split into literal
// runs and slots, each slot taken apart into aggregates, references and the
// rest, which the script interpreter parses; what does not parse is kept as
// text and named.

#include "ReportTestSupport.h"
#include "platform/report/expr/MemoText.h"
#include "platform/report/expr/PreparedExpressions.h"
#include "platform/report/model/Bands.h"
#include "platform/report/model/Views.h"

#include <gtest/gtest.h>

namespace {

using namespace reporttest;
using namespace rpt::expr;

// Prints a whole split as one string, so that a table row compares texts, kinds, order and offsets
// at once. Literals stand bare, a slot becomes {text}@offset, and | joins the runs. No runs at all
// and a single empty literal both print as an empty string.
QString describe(const std::vector<TextRun>& runs)
{
    QStringList out;
    for (const TextRun& run : runs)
        out << (run.slot ? QStringLiteral("{%1}@%2").arg(run.text).arg(run.offset) : run.text);
    return out.join(u'|');
}

TEST(MemoText, SplitsLiteralRunsAndSlots)
{
    // The offset counts from 0 and points at the opening delimiter, not at the expression: "Seite
    // " fills 0 to 5, so the slot prints @6. Nested brackets are counted, brackets within single
    // or double quotes are not, and a slot that is not closed stays literal text. With % on both
    // sides the next % closes the slot, since opening and closing cannot be told apart.
    const struct {
        const char* text;
        const char* open;
        const char* close;
        const char* runs;
    } cases[] = {
        {"Seite [Page#] von [TotalPages#]", "[", "]", "Seite |{Page#}@6| von |{TotalPages#}@18"},
        {"[Months[Month]]", "[", "]", "{Months[Month]}@0"},
        {"[IIF(a, ']', '[')] x", "[", "]", "{IIF(a, ']', '[')}@0| x"},
        {"[DS.\"Feld]\"]", "[", "]", "{DS.\"Feld]\"}@0"},
        {"Preis [ohne Ende", "[", "]", "Preis [ohne Ende"},
        {"a [b] [c", "[", "]", "a |{b}@2| [c"},
        {"<%Page#%> / <%x%>", "<%", "%>", "{Page#}@0| / |{x}@12"},
        {"%a% b %c%", "%", "%", "{a}@0| b |{c}@6"},
        {"[Date]", "<", ">", "[Date]"},
        {"", "[", "]", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            describe(splitMemoText(QString::fromUtf8(c.text), QString::fromUtf8(c.open), QString::fromUtf8(c.close))),
            QString::fromUtf8(c.runs))
            << c.text;
}

// The form, the script text with each aggregate's name shown without its
// padding, then the aggregate calls and the references.
QString describe(const Slot& slot)
{
    // Both tables are indexed with the number of the enum value, so their order must follow
    // Slot::Form and the aggregate kinds; a value put in between would print the wrong names here.
    static const char* const kForms[] = {"Invalid", "Aggregate", "Reference", "Name", "Script"};
    static const char* const kKinds[] = {"SUM", "COUNT", "AVG", "MIN", "MAX"};
    // An invalid slot prints its failure and nothing else, so failure has to be set whenever the
    // form is Invalid.
    if (slot.form == Slot::Form::Invalid)
        return QStringLiteral("Invalid %1").arg(slot.failure->describe());
    // In scriptText an aggregate call is replaced by a name padded with blanks to the length of
    // the call, so that what follows keeps its position. SUM(<Pos."BETRAG">,Band,2) spans 0 to 26
    // and becomes _fwA0 with 21 blanks. Putting the bare name in place of the padded one keeps the
    // expected strings readable.
    QString script = slot.scriptText;
    for (const AggregateCall& call : slot.aggregates)
        script.replace(call.name.leftJustified(call.end - call.start), call.name);
    QStringList out{QString::fromLatin1(kForms[int(slot.form)]), script};
    // The start counts from 0 and the end is exclusive: "count( Band )" has 13 characters and
    // prints @0-13. Nothing before the first | means a call that names a band but has no argument.
    for (const AggregateCall& call : slot.aggregates)
        out << QStringLiteral("%1(%2|%3|%4)@%5-%6")
                   .arg(QLatin1String(kKinds[int(call.kind)]), call.argument, call.band)
                   .arg(call.flags)
                   .arg(call.start)
                   .arg(call.end);
    for (const SlotReference& ref : slot.references)
        out << (ref.kind == SlotReference::Kind::Field
                    ? QStringLiteral("F(%1|%2)@%3").arg(ref.dataset, ref.name).arg(ref.offset)
                    : QStringLiteral("N(%1)@%2").arg(ref.name).arg(ref.offset));
    return out.join(u' ');
}

TEST(Slots, AreTakenApartIntoAggregatesReferencesAndTheRest)
{
    // Angle brackets around a comparison, as in (a<b) and (c>d), make no reference, and quoted
    // text is passed over, so <a.b> after '<nicht>' is found at 12. The two blanks after Reference
    // in the Kunden Ä row enclose an empty script text: that dataset name has a blank and no angle
    // brackets, whereas <Kunden Liste."Name"> keeps its script. Failure columns count from 1
    // within the slot: in SUM(1 +, Band) the comma is the eighth character.
    const struct {
        const char* text;
        const char* parts;
    } cases[] = {
        {"<DS.\"Betrag\"> * 2", "Script <DS.\"Betrag\"> * 2 F(DS|Betrag)@0"},
        {"Kunden.\"Name mit Leerzeichen\"",
         "Reference Kunden.\"Name mit Leerzeichen\" F(Kunden|Name mit Leerzeichen)@0"},
        {" Kunden Ä.\"Straße\" ", "Reference  F(Kunden Ä|Straße)@1"},
        {"<Kunden Liste.\"Name\">", "Reference <Kunden Liste.\"Name\"> F(Kunden Liste|Name)@0"},
        {"商品.\"名称\"", "Reference 商品.\"名称\" F(商品|名称)@0"},
        {"PAGE#", "Reference PAGE# N(PAGE#)@0"},
        {"<Line#> + <Zahlungsziel>", "Script <Line#> + <Zahlungsziel> N(Line#)@0 N(Zahlungsziel)@10"},
        {"PAGE# + Page", "Script PAGE# + Page N(PAGE#)@0"},
        {"'<nicht>' + <a.b>", "Script '<nicht>' + <a.b> F(a|b)@12"},
        {"(a<b) and (c>d)", "Script (a<b) and (c>d)"},
        {" Date ", "Name  Date "},
        {"Edit1.Text", "Script Edit1.Text"},
        {"SUM(<Pos.\"BETRAG\">,Band,2)", "Aggregate _fwA0 SUM(<Pos.\"BETRAG\">|Band|2)@0-26"},
        {"count( Band ) * 2", "Script _fwA0 * 2 COUNT(|Band|0)@0-13"},
        {"FormatFloat('#,##0.00', Sum(<P.\"B\"> * 2)) + MAX(<P.\"B\">, band)",
         "Script FormatFloat('#,##0.00', _fwA0) + _fwA1 SUM(<P.\"B\"> * 2||0)@24-40 MAX(<P.\"B\">|band|0)@44-62"},
        {"MIN(a, b) + x.Sum(1) + 'SUM(c)'", "Script MIN(a, b) + x.Sum(1) + 'SUM(c)'"},
        {"SUM(1 +, Band)", "Invalid column 8: Expression expected"},
        {"IIF(x,\n  1 2, 3)", "Invalid line 2, column 5: ')' expected (to close '(' at line 1)"},
        {"'offen", "Invalid column 1: Unterminated string"},
        {"", "Invalid column 1: empty expression"},
    };
    // The parser learns from this callback which names are bands. It makes the sole argument of
    // count( Band ) a band, and leaves MIN(a, b) an ordinary call because b is none. The match
    // ignores case, but the call keeps the spelling of the text, as band in the MAX row shows.
    const BandTest isBand = [](const QString& name) {
        return name.compare(QLatin1String("Band"), Qt::CaseInsensitive) == 0;
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(parseSlot(QString::fromUtf8(c.text), isBand)).toStdString(), c.parts);
}

TEST(ExpressionParsing, TheInterpreterReadsExpressionsAndNamesWhereTheyFail)
{
    // Names with a leading underscore have to parse, since aggregates reach the interpreter under
    // names such as _fwA0.
    for (const char* good : {"1 + 2 * 3", "FormatFloat('#,##0.00', _0)", "IIF(_0 > 0, 'ja', 'nein')", "Months[Month]",
                             "Edit1.Text", "not (a and b)", "Copy(s,\n  1, 2)"})
        EXPECT_TRUE(std::holds_alternative<ParsedExpression>(parseExpression(QString::fromUtf8(good)))) << good;

    // Line and column count from 1 and point at the token that does not fit, or just past the end
    // where the text runs out: "SUM(a," has six characters and fails at column 7. An assignment is
    // a statement, not an expression, so x := 1 fails at its operator.
    const struct {
        const char* text;
        int line;
        int column;
    } bad[] = {
        {"SUM(a,", 1, 7}, {"1 +", 1, 4}, {"a b", 1, 3}, {"Copy(s,\n  1 2)", 2, 5}, {"x := 1", 1, 3}, {"", 1, 1},
    };
    for (const auto& c : bad) {
        auto result = parseExpression(QString::fromUtf8(c.text));
        // Has to be an ASSERT: std::get throws when the variant holds the other alternative.
        ASSERT_TRUE(std::holds_alternative<ParseFailure>(result)) << c.text;
        const ParseFailure& failure = std::get<ParseFailure>(result);
        EXPECT_EQ(failure.line, c.line) << c.text << ": " << failure.message.toStdString();
        EXPECT_EQ(failure.column, c.column) << c.text << ": " << failure.message.toStdString();
        EXPECT_FALSE(failure.message.isEmpty());
    }
}

TEST(PreparedExpressions, EveryFixtureParsesOnce)
{
    for (const char* name : {"v3-oldest.fr3", "v4-lists.fr3", "v6-newer.fr3", "international.fr3",
                             "sub/inherited-grandchild.fr3", "many-objects.fr3"}) {
        auto report = loadFixture(QString::fromLatin1(name));
        PreparedExpressions prepared;
        prepared.prepare(*report);
        // Reports all diagnostics of a fixture instead of stopping at the first one.
        for (const Diagnostic& d : prepared.diagnostics())
            ADD_FAILURE() << name << ": " << d.text().toStdString();
        // Without this a fixture from which no expression was collected would pass as free of
        // diagnostics.
        EXPECT_GT(prepared.expressionCount(), 0) << name;
    }
    // Equal texts share one parsed expression, so the count follows the distinct texts and not the
    // objects.
    auto report = loadFixture(QStringLiteral("many-objects.fr3"));
    PreparedExpressions prepared;
    prepared.prepare(*report);
    EXPECT_EQ(prepared.expressionCount(), 8);  // 160 memos, 8 different texts
}

TEST(PreparedExpressions, MemoTextsBecomeLiteralsAndSlots)
{
    auto report = loadFixture(QStringLiteral("v4-lists.fr3"));
    PreparedExpressions prepared;
    prepared.prepare(*report);
    const CompiledText* summe = prepared.memoText(object<rpt::MemoView>(*report, QStringLiteral("Summe")));
    ASSERT_NE(summe, nullptr);
    // The literal before the slot, the slot and the literal after it; the size must hold before
    // the parts are indexed below.
    ASSERT_EQ(summe->parts.size(), 3u);
    EXPECT_EQ(summe->parts[0].literal, QStringLiteral("Summe: "));
    ASSERT_NE(summe->parts[1].expression, nullptr);
    // The band of the aggregate is one of the report's (a data band named like its dataset).
    const Slot& slot = summe->parts[1].expression->slot;
    // The form is Script and not Aggregate because the call is not the whole slot, as with count(
    // Band ) * 2 above.
    EXPECT_EQ(slot.form, Slot::Form::Script);
    ASSERT_EQ(slot.aggregates.size(), 1u);
    EXPECT_EQ(slot.aggregates[0].argument, QStringLiteral("<Positionen.\"BETRAG\">"));
    EXPECT_EQ(slot.aggregates[0].band, QStringLiteral("Positionen"));
    EXPECT_EQ(slot.aggregates[0].flags, 2);
    EXPECT_EQ(summe->parts[2].literal, QStringLiteral(" EUR"));

    // Expressions outside the memo text are looked up by object and by the attribute name as the
    // file spells it, dots included.
    const Expression* highlight =
        prepared.attributeExpression(report->findObject(QStringLiteral("Betrag")), "Highlight.Condition");
    ASSERT_NE(highlight, nullptr);
    EXPECT_TRUE(highlight->parses());
    const Expression* group =
        prepared.attributeExpression(report->findObject(QStringLiteral("GroupHeader1")), "Condition");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->slot.references.at(0).name, QStringLiteral("WARENGRUPPE"));
    EXPECT_NE(prepared.attributeExpression(report->findObject(QStringLiteral("Geliefert")), "Expression"), nullptr);
    const CompiledText* datum = prepared.memoText(object<rpt::MemoView>(*report, QStringLiteral("Datum")));
    EXPECT_TRUE(datum->hasExpressions());
}

TEST(PreparedExpressions, WhatDoesNotParseIsKeptAsTextAndNamed)
{
    auto report = loadText(R"(<TfrxReport>
  <TfrxReportPage Name="Page1">
    <TfrxMasterData Name="Daten" DataSetName="D" Filter="&#60;D.&#34;X&#34;&#62; &#62;">
      <TfrxMemoView Name="Memo5" Text="Summe: [SUM(&#60;D.&#34;X&#34;&#62;,] und [Page#]"/>
      <TfrxMemoView Name="Roh" AllowExpressions="False" Text="[kein Ausdruck"/>
      <TfrxMemoView Name="Hervor" Highlight.Condition="Value &#62;&#62; 0" Text="x"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)");
    PreparedExpressions prepared;
    prepared.prepare(*report);
    // Three faults, listed in document order: the band's filter, then Memo5, then the highlight of
    // Hervor.
    ASSERT_EQ(prepared.diagnostics().size(), 3u);
    const Diagnostic& memo = prepared.diagnostics()[1];
    EXPECT_EQ(memo.place.objectName, QStringLiteral("Memo5"));
    EXPECT_EQ(memo.place.attribute, QStringLiteral("Text"));
    EXPECT_EQ(memo.place.line, 4);
    // Two columns are in play. This one counts within the expression, whose text SUM(<D."X">, has
    // 12 characters. The column 40 in the message below counts within the file's line and is where
    // the value of Text begins, right after its opening quote.
    EXPECT_EQ(memo.column, 13);  // just past the end
    EXPECT_TRUE(
        memo.text().startsWith(QStringLiteral("test.fr3: line 4, column 40: TfrxMemoView \"Memo5\", attribute Text: "
                                              "\"SUM(<D.\"X\">,\": column 13: ")))
        << memo.text().toStdString();
    EXPECT_EQ(prepared.diagnostics()[0].place.attribute, QStringLiteral("Filter"));
    EXPECT_EQ(prepared.diagnostics()[2].place.objectName, QStringLiteral("Hervor"));

    // The slot that failed goes back into the literal with its brackets and joins the text on both
    // sides, so two parts remain instead of four. The sound slot behind it still becomes an
    // expression.
    const CompiledText* text = prepared.memoText(object<rpt::MemoView>(*report, QStringLiteral("Memo5")));
    ASSERT_EQ(text->parts.size(), 2u);
    EXPECT_EQ(text->parts[0].literal, QStringLiteral("Summe: [SUM(<D.\"X\">,] und "));
    EXPECT_EQ(text->parts[1].expression->slot.references[0].name, QStringLiteral("Page#"));
    const CompiledText* raw = prepared.memoText(object<rpt::MemoView>(*report, QStringLiteral("Roh")));
    EXPECT_FALSE(raw->hasExpressions());
    EXPECT_EQ(raw->parts[0].literal, QStringLiteral("[kein Ausdruck"));
}

}  // namespace
