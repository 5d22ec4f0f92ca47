// Expressions compiled once in the context of a script and evaluated many
// times, as memo slots and highlight conditions are: over 10,000 rows of a
// memory table, reading fields through a binding made once and through the
// dataset's script access; their parse and runtime errors.

#include "platform/dataset/MemTable.h"
#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"
#include "platform/system/FormatSettings.h"
#include "platform/system/NumberFormat.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using ps::HostBinding;
using ps::HostName;
using ps::Value;

// Row count shared by rows() and the final check on Line#. The literal "2.975,00" near the end of
// the first test depends on it too: the last BETRAG is 10000 / 4 = 2500, and 2500 * 1.19 = 2975.
// Change the count and that text has to change with it.
constexpr int kRows = 10000;

// The test compiles this script but never runs its main block. The matching gross amounts
// therefore also show that Rate holds 1.19 once compile() returns, and the running sums that Total
// starts at 0. Brutto only reads a global, while Accumulate changes one each time it is called.
const char* const kReportScript = R"(
const
  Prefix = 'Nr. ';
var
  Total: Double;
  Rate: Double = 1.19;

function Brutto(X: Double): Double;
begin
  Result := X * Rate;
end;

function Accumulate(X: Double): Double;
begin
  Total := Total + X;
  Result := Total;
end;

begin
end.
)";

// NR, BETRAG and NAME of kRows rows: NR i, BETRAG i / 4, NAME "Posten i".
std::unique_ptr<ds::MemTable> rows()
{
    // The caller receives ownership of an open table whose cursor stands where the last Append
    // left it, so a walk has to begin with First().
    auto table = std::make_unique<ds::MemTable>();
    table->FieldDefs().Add("NR", ds::FieldType::Integer);
    table->FieldDefs().Add("BETRAG", ds::FieldType::Float);
    table->FieldDefs().Add("NAME", ds::FieldType::String, 20);
    table->Open();
    // Counting from 1 makes NR and the number in NAME equal to the Line# that the walk sets for
    // the same row.
    for (int i = 1; i <= kRows; ++i) {
        table->Append();
        // Fields are addressed by position, so the order of the three Add calls above matters: 0
        // is NR, 1 is BETRAG, 2 is NAME.
        table->Fields(0)->SetValue(i);
        // Quarters are exact in binary floating point, which is why the test can compare doubled
        // amounts and running sums without a tolerance. The 4.0 keeps the division from being an
        // integer one: row 3 gives 0.75, not 0.
        table->Fields(1)->SetValue(i / 4.0);
        table->Fields(2)->SetValue(QStringLiteral("Posten %1").arg(i));
        table->Post();
    }
    return table;
}

// The engine's side: the dataset by its user name, its fields bound by index
// once, Line# where the band walk keeps it. Counts the compiler's questions.
struct Engine {
    // Not owned. It must be set before a field of Rows is compiled, because resolve() calls
    // FindField through it; a test whose expressions never mention Rows may leave it null.
    ds::DataSet* table = nullptr;
    // Bound by address, so the engine has to stay in place as long as expressions using Line# are
    // evaluated. Assigning a new Value here is all it takes to move them to the next line.
    Value line = Value(qint64(0));
    int questions = 0;

    // Has three outcomes: a binding, nullopt for a name that is not the engine's, or a
    // FunctionError for a name it recognises but refuses. The compiler turns the last into a
    // ParseError with the position in front of the message.
    std::optional<HostBinding> resolve(const HostName& n)
    {
        ++questions;
        if (n.name.compare(QLatin1String("Line#"), Qt::CaseInsensitive) == 0)
            return HostBinding::at(&line).typed(ps::VarType::Int);
        if (n.name.compare(QLatin1String("Rows"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        // Rows without a field stands for the dataset object itself; this is the path that
        // Rows.FieldByName('NAME').AsString takes.
        if (!n.isField())
            return HostBinding::object(table);
        const ds::Field* field = table->FindField(n.field);
        if (!field)
            throw ps::FunctionError(QStringLiteral("Rows has no field '%1'").arg(n.field));
        // The name lookup ends here, at compile time. The reader keeps only the index and asks the
        // table again at each evaluation, so it returns the value of whichever row is current.
        const int index = field->Index();
        return HostBinding::reader([this, index] { return Value::fromVariant(table->Fields(index)->Value()); });
    }
};

TEST(CompiledExpressions, OneCompileServesTenThousandRows)
{
    sys::ScopedFormatSettings formats(sys::FormatSettings::german());
    std::unique_ptr<ds::MemTable> table = rows();
    Engine engine;
    engine.table = table.get();
    ps::Interpreter script;
    script.setNameResolver([&engine](const HostName& n) { return engine.resolve(n); });
    script.compile(QString::fromLatin1(kReportScript));

    ps::CompiledExpression doubled = script.compileExpression(QStringLiteral("<Rows.\"BETRAG\"> * 2 + Line#"));
    ps::CompiledExpression gross =
        script.compileExpression(QStringLiteral("FormatFloat('#,##0.00', Brutto(<Rows.\"BETRAG\">))"));
    ps::CompiledExpression highlight = script.compileExpression(QStringLiteral("<Line#> mod 2 = 0"));
    ps::CompiledExpression label =
        script.compileExpression(QStringLiteral("Prefix + IntToStr(LINE#) + ': ' + Rows.FieldByName('NAME').AsString"));
    ps::CompiledExpression plainField = script.compileExpression(QStringLiteral("Rows.\"NAME\""));
    // Each evaluation adds to Total, so this expression must be evaluated exactly once per row.
    // The first three rows give 0.25, 0.75 and 1.5.
    ps::CompiledExpression running = script.compileExpression(QStringLiteral("Accumulate(<Rows.\"BETRAG\">)"));
    const int questionsWhenCompiled = engine.questions;

    int mismatches = 0;
    double expectedTotal = 0;
    table->First();
    while (!table->Eof()) {
        // The line number grows from the engine's own value, 0 before the first row, and is stored
        // before anything is evaluated, so row 1 sees Line# = 1.
        const qint64 n = engine.line.intRaw() + 1;
        engine.line = Value(n);
        const double amount = n / 4.0;
        expectedTotal += amount;
        const QString name = QStringLiteral("Posten %1").arg(n);
        // Each comparison adds 0 or 1, so a broken expression shows up as one count at the end and
        // not as thousands of failure messages. For row 3 the expected value is 0.75 * 2 + 3 =
        // 4.5.
        mismatches += doubled.evaluate().toDouble() != amount * 2 + double(n);
        mismatches += gross.evaluate().toString() != sys::formatFloat(QStringLiteral("#,##0.00"), amount * 1.19);
        mismatches += highlight.evaluateBool() != (n % 2 == 0);
        mismatches += highlight.evaluate().toBool() != (n % 2 == 0);  // as a memo slot reads it
        mismatches += label.evaluate().toString() != QStringLiteral("Nr. %1: %2").arg(n).arg(name);
        mismatches += plainField.evaluate().toString() != name;
        mismatches += running.evaluate().toDouble() != expectedTotal;
        table->Next();
    }
    // Shows that the walk really visited all rows; with an empty loop the mismatch count would be
    // 0 as well.
    EXPECT_EQ(engine.line.toInt(), kRows);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(gross.evaluate().toString(), QStringLiteral("2.975,00"));  // the last row: 2500 * 1.19
    // The expressions share the script's globals and ran no name past the engine again.
    EXPECT_EQ(script.variable(QStringLiteral("Total")).toDouble(), expectedTotal);
    EXPECT_EQ(engine.questions, questionsWhenCompiled);
}

TEST(CompiledExpressions, ReadOperatorsAndReferencesApart)
{
    Engine engine;
    engine.line = Value(qint64(4));
    ps::Interpreter script;
    script.setNameResolver([&engine](const HostName& n) { return engine.resolve(n); });
    script.compile(QStringLiteral("var A, B: Integer; begin A := 1; B := 2; end."));
    // Needed for the first two cases: the main block sets A to 1 and B to 2, which makes A<B true.
    // The third case compares 2 with 2 and is false.
    script.run();
    const struct {
        const char* text;
        QVariant expected;
    } cases[] = {
        {"A<B", true},    // "<" after a name compares
        {"(A)<B", true},  // and after a closing bracket
        {"2 <B", false},  // and after a number
        {"IIF(<Line#> < 5, 'klein', 'groß')", QStringLiteral("klein")},
        {"'a'#13'b' = 'a' + Chr(13) + 'b'", true},  // "#" after a string is a character code
        {"-<Line#> + Line#", 0},
        {"[Line#, 7]", QVariantList{4, 7}},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(script.compileExpression(text).evaluate().toVariant(), c.expected) << c.text;
    }
}

TEST(CompiledExpressions, ErrorsNameTheirPlaceInTheText)
{
    Engine engine;
    ps::Interpreter script;
    script.setNameResolver([&engine](const HostName& n) { return engine.resolve(n); });
    // Columns count from 1. A text that ends too early is reported just behind its last character,
    // hence column 4 for the three characters of "1 +".
    const struct {
        const char* text;
        const char* error;
    } parseErrors[] = {
        {"1 +", "Line 1, column 4: Expression expected"},
        {"Line# Line#", "Line 1, column 7: Unexpected text after the expression"},
        {"<Rows.\"BETRAG\" * 2", "Line 1, column 1: Expression expected"},  // no ">": the operator
        {"Gesamt# * 2", "Line 1, column 1: Undeclared identifier: 'Gesamt#'"},
        {"1 +\n  <Rows.\"PREIS\">", "Line 2, column 3: Rows has no field 'PREIS'"},
    };
    // Only the field definitions matter here: the PREIS case makes resolve() search the table for
    // a field it does not have.
    std::unique_ptr<ds::MemTable> table = rows();
    engine.table = table.get();
    for (const auto& c : parseErrors) {
        try {
            script.compileExpression(QString::fromUtf8(c.text));
            // ADD_FAILURE records the miss and lets the remaining cases run, where FAIL would
            // leave the test.
            ADD_FAILURE() << "no error: " << c.text;
        } catch (const ps::ParseError& e) {
            EXPECT_EQ(e.text().toStdString(), c.error) << c.text;
        }
    }

    // Without a compiled script the host's names and the functions are there.
    ps::CompiledExpression perLine = script.compileExpression(QStringLiteral("100 div Line#"));
    engine.line = Value(qint64(0));
    try {
        perLine.evaluate();
        ADD_FAILURE() << "no error";
    } catch (const ps::RuntimeError& e) {
        EXPECT_EQ(e.text().toStdString(), "Line 1: Division by zero");
    }
    // The same expression is used again after its error and now yields 100 div 4 = 25, so a
    // runtime error does not spoil it.
    engine.line = Value(qint64(4));
    EXPECT_EQ(perLine.evaluate().toInt(), 25);
    EXPECT_THROW(ps::CompiledExpression().evaluate(), ps::RuntimeError);
}

TEST(CompiledExpressions, KeepTheScriptTheyWereCompiledAgainst)
{
    ps::Interpreter script;
    script.compile(
        QStringLiteral("var X: Integer = 7; function Twice(N: Integer): Integer; begin Result := 2 * N; end; "
                       "begin end."));
    ps::CompiledExpression twice = script.compileExpression(QStringLiteral("Twice(X)"));
    // Compiling again replaces the script inside the interpreter. The earlier expression must
    // still reach the old X and Twice, 2 * 7 = 14, while a new compile of the same text no longer
    // finds them.
    script.compile(QStringLiteral("begin end."));
    EXPECT_EQ(twice.evaluate().toInt(), 14);
    EXPECT_THROW(script.compileExpression(QStringLiteral("Twice(X)")), ps::ParseError);
}

}  // namespace
