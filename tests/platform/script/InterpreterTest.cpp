// The host's side of the interpreter: events, variables, errors of
// registered functions, the function list and its owners.

#include "platform/script/Interpreter.h"
#include "TestHost.h"
#include "platform/script/Errors.h"
#include "platform/script/FunctionList.h"
#include "platform/system/FormatSettings.h"

#include <gtest/gtest.h>

namespace {

using ps::Value;

TEST(InterpreterEvents, HostCallsProceduresByNameWithArguments)
{
    TestHost host;
    ps::Interpreter script;
    script.addObject(QStringLiteral("Host"), &host);
    // The cast TestMemo(Sender) in the event needs the class name, so it has to be registered
    // before compiling.
    script.addClass(ps::ScriptClass(QStringLiteral("TestMemo"), &TestMemo::staticMetaObject));
    script.compile(QStringLiteral(R"(
var Printed: Integer;
procedure Memo1OnBeforePrint(Sender: TObject);
begin
  Printed := Printed + 1;
  TestMemo(Sender).Text := 'Seite ' + IntToStr(Printed);
end;
function Total(A, B: Integer; Scale: Double = 1): Double;
begin
  Result := (A + B) * Scale;
end;
begin
  Printed := 10;
end.
)"));
    // Running the main block sets Printed to 10. The first event then writes "Seite 11"; without
    // this call it would count from 0.
    script.run();
    EXPECT_TRUE(script.hasProcedure(QStringLiteral("memo1onbeforeprint")));
    EXPECT_FALSE(script.hasProcedure(QStringLiteral("Missing")));
    script.call(QStringLiteral("Memo1OnBeforePrint"), {Value::object(host.m_memo)});
    EXPECT_EQ(host.m_memo->m_text, QStringLiteral("Seite 11"));
    // The second call goes on counting from 11 to 12, so globals keep their value from one event
    // to the next.
    script.call(QStringLiteral("Memo1OnBeforePrint"), {Value::object(host.m_memo)});
    EXPECT_EQ(script.variable(QStringLiteral("printed")).toInt(), 12);

    // Scale is left out and takes its default of 1, giving (2 + 3) * 1 = 5. The next call passes
    // plain QVariants and gives 5 * 0.5 = 2.5.
    EXPECT_EQ(script.call(QStringLiteral("Total"), {Value(2), Value(3)}).toDouble(), 5.0);
    EXPECT_EQ(script.call(QStringLiteral("Total"), QVariantList{2, 3, 0.5}).toDouble(), 2.5);
    // Only Scale has a default, so one argument is too few. For the host this is a RuntimeError,
    // as is the unknown name below; hasProcedure() lets it ask first.
    EXPECT_THROW(script.call(QStringLiteral("Total"), {Value(1)}), ps::RuntimeError);
    EXPECT_THROW(script.call(QStringLiteral("Nothing")), ps::RuntimeError);
}

TEST(InterpreterEvents, ErrorsInEventsNameTheLine)
{
    ps::Interpreter script;
    script.compile(QStringLiteral("procedure OnPrint(N: Integer);\nbegin\n  N := 10 div N;\nend;\nbegin end."));
    try {
        script.call(QStringLiteral("OnPrint"), {Value(0)});
        FAIL() << "no error";
    } catch (const ps::RuntimeError& e) {
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.text(), QStringLiteral("Line 3: Division by zero"));
    }
}

TEST(InterpreterVariables, HostReadsAndWritesGlobalsInTheirDeclaredType)
{
    ps::Interpreter script;
    script.compile(QStringLiteral("var Count: Integer; Title: String; begin Title := Title + '!'; end."));
    // Globals exist as soon as the script is compiled, so the host can set them before run(). The
    // text "41" is converted to the declared Integer and not stored as a string.
    script.setVariable(QStringLiteral("count"), Value(QStringLiteral("41")));
    EXPECT_TRUE(script.variable(QStringLiteral("Count")).isInt());
    EXPECT_EQ(script.variable(QStringLiteral("Count")).intRaw(), 41);
    script.setVariable(QStringLiteral("Title"), Value(QStringLiteral("Bericht")));
    // Running does not reset the globals: the main block appends "!" to the title the host has
    // just set.
    script.run();
    EXPECT_EQ(script.variable(QStringLiteral("title")).toString(), QStringLiteral("Bericht!"));
    EXPECT_FALSE(script.hasVariable(QStringLiteral("Other")));
    // Reading an undeclared name is an error and not an empty value, so the host should use
    // hasVariable() when it is unsure.
    EXPECT_THROW(script.variable(QStringLiteral("Other")), ps::RuntimeError);
}

// Registered functions report errors of the parser-error kind; their message
// reaches the report author as written, while other errors get the line.
TEST(InterpreterErrors, FunctionErrorsKeepTheirMessage)
{
    ps::Interpreter script;
    // The return type is written out because both paths of the lambda throw, and without it the
    // type would be deduced as void.
    script.addFunction(QStringLiteral("function Fails(Kind: Integer): String"),
                       [](const QString&, ps::Args a) -> Value {
                           // Kind 1 takes the path for errors whose wording is already meant for
                           // the author; other values take the path of an ordinary C++ exception.
                           if (a[0].toInt() == 1)
                               throw ps::FunctionError(QStringLiteral("ZAM-Funktion Fehler:Invalid date"));
                           throw std::invalid_argument("plain failure");
                       });
    struct Case {
        int kind;
        QString text;
    };
    for (const Case& c : {Case{1, QStringLiteral("ZAM-Funktion Fehler:Invalid date")},
                          Case{2, QStringLiteral("Line 3: plain failure")}}) {
        script.compile(QStringLiteral("var s: String;\nbegin\n  s := Fails(%1);\nend.").arg(c.kind));
        try {
            script.run();
            FAIL() << "no error";
        } catch (const ps::RuntimeError& e) {
            EXPECT_EQ(e.text(), c.text);
            // Both kinds know their line. For a FunctionError it is only left out of the text.
            EXPECT_EQ(e.line(), 3);
        }
    }
}

TEST(InterpreterErrors, FunctionErrorsCanBeHandledByTheScript)
{
    // Captured by reference in WriteLn, so it is declared ahead of the interpreter that holds the
    // lambda.
    QStringList output;
    ps::Interpreter script;
    script.addFunction(QStringLiteral("function Fails: String"), [](const QString&, ps::Args) -> Value {
        throw ps::FunctionError(QStringLiteral("ZAM-Funktion Fehler:x"));
    });
    script.addFunction(QStringLiteral("procedure WriteLn(S: Variant)"), [&output](const QString&, ps::Args a) {
        output.append(a[0].toString());
        return Value();
    });
    // The except block sees the message through ExceptionMessage, again without a line in front.
    // As the script handles the error, run() returns normally.
    script.compile(QStringLiteral("begin try Fails; except WriteLn(ExceptionMessage); end; end."));
    script.run();
    EXPECT_EQ(output, QStringList{QStringLiteral("ZAM-Funktion Fehler:x")});
}

TEST(InterpreterCompile, AFailedCompileLeavesNoScript)
{
    ps::Interpreter script;
    // A working script comes first on purpose: the failed compile that follows must also discard
    // this one, so that run() cannot go on with old code.
    script.compile(QStringLiteral("begin end."));
    EXPECT_THROW(script.compile(QStringLiteral("begin x end.")), ps::ParseError);
    EXPECT_FALSE(script.isCompiled());
    EXPECT_THROW(script.run(), ps::RuntimeError);
}

TEST(InterpreterCompile, NestingIsLimitedSoThatNoScriptExhaustsTheStack)
{
    ps::Interpreter script;
    // An ordinary long expression has to stay within the limit: 1 followed by 100 times " + 1"
    // gives 101.
    const QString terms = QStringLiteral(" + 1").repeated(100);
    script.compile(QStringLiteral("var x: Integer; begin x := 1%1; end.").arg(terms));
    script.run();
    EXPECT_EQ(script.variable(QStringLiteral("x")).toInt(), 101);

    // Each source grows in a different way: a chain of operators, brackets, nested blocks and a
    // chain of members. The array in the last one is about size, not depth: 100000 * 100000 would
    // be ten thousand million elements.
    const QString tooDeep[] = {
        QStringLiteral("var x: Integer; begin x := 1%1; end.").arg(QStringLiteral(" + 1").repeated(5000)),
        QStringLiteral("var x: Integer; begin x := %1 1 %2; end.")
            .arg(QStringLiteral("(").repeated(5000), QStringLiteral(")").repeated(5000)),
        QStringLiteral("begin %1 end.").arg(QStringLiteral("begin ").repeated(5000)),
        QStringLiteral("begin Host%1 := 1; end.").arg(QStringLiteral(".A").repeated(5000)),
        QStringLiteral("var a: array[1..100000, 1..100000] of Integer; begin end."),
    };
    // A ParseError is expected, so the limit must take effect during compiling. Only the first 60
    // characters are shown on failure, as most of these texts run to thousands.
    for (const QString& source : tooDeep)
        EXPECT_THROW(script.compile(source), ps::ParseError) << source.left(60).toStdString();
}

// ---- the function list -------------------------------------------------------------

TEST(FunctionList, PrototypesGiveArgumentCountsDefaultsAndVarParameters)
{
    ps::FunctionList list;
    // The prototypes are only parsed in this test, so what the functions do is of no interest.
    auto noop = [](const QString&, ps::Args) { return Value(); };
    list.add(QStringLiteral("function Copy(S: String; Index, Count: Integer): String"), QStringLiteral("c"),
             QStringLiteral("d"), noop);
    list.add(QStringLiteral("procedure Inc(var i: Variant; incr: Integer = 1)"), QStringLiteral("c"), QString(), noop);
    // A comma after a type continues the list, as some libraries write it.
    list.add(QStringLiteral("function FillChar(Anzahl : Variant, Code : Variant) : string"), QStringLiteral("c"),
             QString(), noop);
    auto copy = list.find(QStringLiteral("copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->upperName, QStringLiteral("COPY"));
    // "Index, Count: Integer" declares two parameters with one type, which makes three together
    // with S.
    EXPECT_EQ(copy->minArgs, 3);
    EXPECT_EQ(copy->maxArgs, 3);
    EXPECT_TRUE(copy->isFunction);
    auto inc = list.find(QStringLiteral("INC"));
    // A parameter with a default is not required, so the minimum is 1 and the maximum 2.
    EXPECT_EQ(inc->minArgs, 1);
    EXPECT_EQ(inc->maxArgs, 2);
    EXPECT_EQ(inc->byRef, (std::vector<bool>{true, false}));
    // Defaults are indexed by parameter position: the default of incr, the second parameter, is at
    // index 1.
    EXPECT_EQ(inc->defaults[1].toInt(), 1);
    EXPECT_FALSE(inc->isFunction);
    EXPECT_EQ(list.find(QStringLiteral("FillChar"))->maxArgs, 2);
    // A prototype without a name is refused when it is added and not when a script first calls it.
    EXPECT_THROW(list.add(QStringLiteral("function (X: Integer)"), QString(), QString(), noop), ps::ParseError);
}

TEST(FunctionList, OwnersRemoveTheirEntriesAndUncoverEarlierOnes)
{
    ps::FunctionList list;
    // Serves as the owner's token through its address alone.
    int library = 0;
    list.add(QStringLiteral("function Twice(X: Integer): Integer"), QStringLiteral("std"), QString(),
             [](const QString&, ps::Args a) { return Value(a[0].toInt() * 2); });
    // Entries added from here belong to the library until the owner is set back to nullptr. The
    // first Twice has no owner and survives the removal below.
    list.setOwner(&library);
    list.add(QStringLiteral("function Twice(X: Variant): String"), QStringLiteral("lib"), QString(),
             [](const QString&, ps::Args a) { return Value(a[0].toString() + a[0].toString()); });
    list.add(QStringLiteral("function Extra: Integer"), QStringLiteral("lib"), QString(),
             [](const QString&, ps::Args) { return Value(1); });
    list.setOwner(nullptr);

    ps::Interpreter script;
    script.setFunctionList(&list);
    script.compile(QStringLiteral("var s: String; begin s := Twice(21); end."));
    script.run();
    // The library's Twice hides the standard one and joins texts, so 21 becomes "21" + "21" and
    // not 42.
    EXPECT_EQ(script.variable(QStringLiteral("s")).toString(), QStringLiteral("2121"));
    EXPECT_EQ(list.entriesOf(QStringLiteral("lib")).size(), 2u);

    list.removeOwned(&library);
    EXPECT_FALSE(list.find(QStringLiteral("Extra")));
    EXPECT_EQ(list.entries().size(), 1u);
    // Compiled again so that the call is looked up in the changed list. It now finds the first
    // Twice, and 21 * 2 is stored as the text "42".
    script.compile(QStringLiteral("var s: String; begin s := Twice(21); end."));
    script.run();
    EXPECT_EQ(script.variable(QStringLiteral("s")).toString(), QStringLiteral("42"));
}

TEST(FunctionList, StandardFunctionsAreDocumentedInTheirCategories)
{
    const ps::FunctionList& list = ps::FunctionList::global();
    const char* required[] = {
        "IntToStr",  "StrToInt", "FloatToStr", "StrToFloat", "FormatFloat", "Format",    "FormatDateTime",
        "Copy",      "Pos",      "Length",     "Delete",     "Insert",      "Trim",      "UpperCase",
        "LowerCase", "Chr",      "Ord",        "Inc",        "Dec",         "Trunc",     "Round",
        "Frac",      "Abs",      "IIF",        "VarToStr",   "DateToStr",   "TimeToStr", "StrToDate",
        "Now",       "Date",     "Time",       "EncodeDate", "DecodeDate",  "DayOfWeek", "DaysInMonth",
        "IncMonth"};
    for (const char* name : required) {
        auto entry = list.find(QString::fromLatin1(name));
        ASSERT_TRUE(entry) << name;
        EXPECT_FALSE(entry->category.isEmpty()) << name;
        EXPECT_FALSE(entry->description.isEmpty()) << name;
        // The comparison is case-sensitive, so the prototype must spell the name exactly as it is
        // listed here.
        EXPECT_TRUE(entry->prototype.contains(QString::fromLatin1(name))) << name;
    }
    // Delete and Insert change a string of the caller in place, so that parameter has to be a
    // reference: the first one for Delete, the second one for Insert.
    EXPECT_EQ(list.find(QStringLiteral("Delete"))->byRef[0], true);
    EXPECT_EQ(list.find(QStringLiteral("Insert"))->byRef[1], true);
    EXPECT_EQ(list.find(QStringLiteral("Copy"))->category, QString::fromLatin1(ps::kCategoryString));
    EXPECT_EQ(list.find(QStringLiteral("Now"))->category, QString::fromLatin1(ps::kCategoryDate));
}

}  // namespace

namespace {

// The host's check stops every kind of loop, in the main block, in events
// and in expressions that call the script's functions, and no except or
// finally block of the script can hold the run.
TEST(InterpreterInterrupt, StopsEndlessLoopsThatTheScriptCannotCatch)
{
    ps::Interpreter script;
    int asked = 0;
    // Read by the check through a reference, so the test can switch stopping on and off without
    // installing a new check.
    bool stop = false;
    script.setInterruptCheck([&] {
        ++asked;
        return stop;
    });
    script.compile(QStringLiteral(R"(
var n: Integer;
procedure Forever(Sender: TObject);
begin
  repeat n := n + 1; until False;
end;
function Count(Limit: Integer): Integer;
var i: Integer;
begin
  for i := 1 to Limit do Result := Result + 1;
end;
begin
  n := 0;
  try
    while True do
      try
        n := n + 1;
      except
        n := 0;
      end;
  except
    n := -1;
  end;
end.
)"));
    // Set before run(), so the first question already ends the run.
    stop = true;
    EXPECT_THROW(script.run(), ps::Interrupted);
    // A positive n rules out both handlers: the inner except would have set it to 0 and the outer
    // one to -1. It also shows that some rounds passed before the first question.
    EXPECT_GT(script.variable(QStringLiteral("n")).toInt(), 0);
    EXPECT_THROW(script.call(QStringLiteral("Forever"), std::vector<Value>{Value()}), ps::Interrupted);
    // The limit is the largest signed 64-bit number, so this for loop would in practice never end
    // by itself.
    ps::CompiledExpression expression = script.compileExpression(QStringLiteral("Count(9223372036854775807)"));
    EXPECT_THROW(expression.evaluate(), ps::Interrupted);

    // Asked now and then, not on every round.
    stop = false;
    // Set back because the three interrupted runs above have already counted.
    asked = 0;
    EXPECT_EQ(script.compileExpression(QStringLiteral("Count(10240)")).evaluate().toInt(), 10240);
    // 10240 rounds lead to 10 questions, one for every 1024 rounds. A change to that interval, or
    // further counted steps in Count, would alter this number.
    EXPECT_EQ(asked, 10);
}

}  // namespace
