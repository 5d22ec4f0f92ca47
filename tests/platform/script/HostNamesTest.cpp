// Names the host knows only at run time (its resolver) and classes by
// registry: what the compiler asks, what the compiled code reads, and the
// compile errors for what nobody knows.

#include "TestHost.h"
#include "platform/script/ClassRegistry.h"
#include "platform/script/Errors.h"
#include "platform/script/Interpreter.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

using ps::HostBinding;
using ps::HostName;
using ps::Value;

// The text of the compile error of source; empty when it compiles.
QString compileError(ps::Interpreter& script, const QString& source)
{
    // Only a ParseError becomes text. Any other exception leaves the helper and fails the calling
    // test. Nothing is run here; after a success the interpreter holds the compiled source.
    try {
        script.compile(source);
    } catch (const ps::ParseError& e) {
        return e.text();
    }
    return QString();
}

// A report host: Line# and Page# where the engine keeps them, a report
// variable the script may change, a dialog control, a dataset that exists
// only once the report runs, and a data field read through a reader. It
// counts every question of the compiler.
struct ReportHost {
    // Line, page and counter are bound by address, and the readers and the resolver keep the
    // host's this pointer. The tests declare the host before the interpreter, so it is destroyed
    // after it.
    Value line = Value(qint64(0));
    Value page = Value(qint64(1));
    Value counter = Value(qint64(0));
    TestMemo edit{QStringLiteral("Edit1")};
    TestHost* dataset = nullptr;  // made after compiling
    QString fieldValue;
    QMap<QString, int> asked;  // by HostName::written()

    std::optional<HostBinding> resolve(const HostName& n)
    {
        // Counted before any decision, so a refused name is recorded too. The key is the name as
        // written, which makes <Line#> and Line# two separate entries.
        ++asked[n.written()];
        // Qualified names are settled before plain ones. Otherwise Rows."Nope" would reach the
        // comparison with "rows" below and be bound to the dataset instead of being reported as
        // unknown.
        if (n.isField() && n.name == QLatin1String("Rows") && n.field == QLatin1String("Name"))
            return HostBinding::reader([this] { return Value(fieldValue); });
        if (n.isField())
            return std::nullopt;
        const QString name = n.name.toLower();
        if (name == QLatin1String("line#"))
            return HostBinding::at(&line).typed(ps::VarType::Int);
        if (name == QLatin1String("page#"))
            return HostBinding::at(&page);
        // Only this binding is writable, so the script may assign to Zaehler. Line# and Page# are
        // bound with at(), and an assignment to them ends in "Left side cannot be assigned to".
        if (name == QLatin1String("zaehler"))
            return HostBinding::writableAt(&counter);
        if (name == QLatin1String("edit1"))
            return HostBinding::object(&edit);
        // The dataset pointer is still null when the script is compiled. The reader looks at the
        // member each time it is read, so a dataset set later is found without compiling again.
        if (name == QLatin1String("rows"))
            return HostBinding::reader([this] { return Value::object(dataset); });
        // Throwing replaces the general "Undeclared identifier" with the host's own reason; the
        // compiler adds line and column.
        if (name == QLatin1String("rejected#"))
            throw ps::FunctionError(QStringLiteral("'Rejected#' is only known in page footers"));
        return std::nullopt;
    }

    // Has to be called before compile(), since the names are put to the host while the source is
    // being compiled.
    void install(ps::Interpreter& script)
    {
        script.setNameResolver([this](const HostName& n) { return resolve(n); });
    }
};

TEST(HostNames, AreAskedOnceWhenCompilingAndReadWhereTheHostKeepsThem)
{
    ReportHost host;
    ps::Interpreter script;
    host.install(script);
    script.compile(QStringLiteral(R"(
var Seen: String; Odd: Integer;
procedure Band1OnBeforePrint(Sender: TObject);
begin
  if <Line#> mod 2 = 1 then
    Odd := Odd + 1;
  Seen := Seen + IntToStr(Line#) + '/' + IntToStr(<Page#>) + ' ' + Edit1.Text + ' ' + <Rows."Name"> + ' ' + Rows.Caption + ';';
  Zaehler := ZAEHLER + LINE#;
end;
begin end.
)"));
    // A copy taken right after compiling. The same map is compared again after the event calls,
    // where one more question would make the two differ.
    const QMap<QString, int> askedWhenCompiled = host.asked;
    // QMap returns its keys sorted, so the list is in character order and not in the order of the
    // source. ZAEHLER and LINE# have no keys of their own: a second spelling that differs only in
    // case causes no new question. Names the script declares itself, such as Seen and Odd, do not
    // appear either.
    EXPECT_EQ(askedWhenCompiled.keys(),
              (QStringList{QStringLiteral("<Line#>"), QStringLiteral("<Page#>"), QStringLiteral("<Rows.\"Name\">"),
                           QStringLiteral("Edit1"), QStringLiteral("Line#"), QStringLiteral("Rows"),
                           QStringLiteral("Zaehler")}));
    for (int times : askedWhenCompiled)
        EXPECT_EQ(times, 1);

    TestHost rows;  // the dataset appears only now, after compiling
    rows.m_caption = QStringLiteral("Positionen");
    host.dataset = &rows;
    host.edit.m_text = QStringLiteral("Kunde");
    for (int i = 1; i <= 3; ++i) {
        host.line = Value(qint64(i));
        host.page = Value(qint64(i == 3 ? 2 : 1));
        host.fieldValue = QStringLiteral("Pos%1").arg(i);
        // The event is called without the main block having run, so Seen, Odd and the counter
        // start from their empty values. The procedure does not touch Sender, which is why a null
        // object will do.
        script.call(QStringLiteral("Band1OnBeforePrint"), {Value::object(nullptr)});
    }
    EXPECT_EQ(script.variable(QStringLiteral("Seen")).toString(),
              QStringLiteral("1/1 Kunde Pos1 Positionen;2/1 Kunde Pos2 Positionen;3/2 Kunde Pos3 Positionen;"));
    EXPECT_EQ(script.variable(QStringLiteral("Odd")).toInt(), 2);
    EXPECT_EQ(host.counter.toInt(), 6);        // the script wrote the host's report variable
    EXPECT_EQ(host.asked, askedWhenCompiled);  // running asked nothing
}

TEST(HostNames, InsideWithTheWithObjectsMembersComeFirst)
{
    ReportHost host;
    host.edit.m_text = QStringLiteral("Feld");
    TestHost dialog;
    dialog.m_caption = QStringLiteral("Dialog");
    ps::Interpreter script;
    script.addObject(QStringLiteral("Dialog"), &dialog);
    host.install(script);
    // Caption is found on the with-object, while Edit1 goes on to the resolver. One statement thus
    // covers both ways a name inside a with block can be found.
    script.compile(QStringLiteral("var S: String; begin with Dialog do S := Caption + ' ' + Edit1.Text; end."));
    script.run();
    EXPECT_EQ(script.variable(QStringLiteral("S")).toString(), QStringLiteral("Dialog Feld"));
}

TEST(HostNames, WhatNobodyKnowsIsACompileErrorAtItsPosition)
{
    ReportHost host;
    ps::Interpreter script;
    host.install(script);
    // Has no host to ask, so even Line# is an undeclared identifier for it.
    ps::Interpreter withoutResolver;
    // Each case carries its interpreter, so both kinds share one table. The reported columns point
    // at the start of the offending name, here 8 for what follows "x := " after two spaces.
    // Inc(Line#) fails with its own message because Inc takes its first argument by reference and
    // Line# is not writable.
    const struct {
        ps::Interpreter* script;
        const char* source;
        const char* error;
    } cases[] = {
        {&script, "var x: Integer;\nbegin\n  x := Seite#;\nend.", "Line 3, column 8: Undeclared identifier: 'Seite#'"},
        {&script, "begin\n  if <Rows.\"Nope\"> = '' then;\nend.",
         "Line 2, column 6: Undeclared identifier: '<Rows.\"Nope\">'"},
        {&script, "begin\n  Rows.\"Nope\";\nend.", "Line 2, column 3: Undeclared identifier: 'Rows.\"Nope\"'"},
        {&script, "var x: Integer;\nbegin\n  x := Rejected#;\nend.",
         "Line 3, column 8: 'Rejected#' is only known in page footers"},
        {&script, "begin\n  Line# := 3;\nend.", "Line 2, column 3: Left side cannot be assigned to"},
        {&script, "begin\n  <Page#> := 3;\nend.", "Line 2, column 3: Left side cannot be assigned to"},
        {&script, "begin\n  Inc(Line#);\nend.", "Line 2, column 7: Variable required"},
        {&withoutResolver, "var x: Integer;\nbegin\n  x := Line#;\nend.",
         "Line 3, column 8: Undeclared identifier: 'Line#'"},
    };
    // The interpreters are reused from case to case, so a failed compile must not disturb the next
    // one.
    for (const auto& c : cases)
        EXPECT_EQ(compileError(*c.script, QString::fromUtf8(c.source)).toStdString(), c.error) << c.source;
}

// ---- calls the host claims --------------------------------------------------------

// A host that claims Total(...) and Add(...) calls and MIN with a band as
// its second argument, as a report claims its aggregates: it keeps what it
// was asked and answers with a reader of a value it keeps per call.
struct CallHost {
    struct Asked {
        QString name, arguments, procedure;
    };
    std::vector<Asked> asked;
    // Shared pointers let the vector grow while earlier readers keep their value, and they let the
    // test change a value after compiling.
    std::vector<std::shared_ptr<Value>> values;  // one per claimed call, in the order asked

    std::optional<HostBinding> resolve(const ps::HostCall& call)
    {
        // Recorded before the decision, so calls the host leaves alone are listed as well. That is
        // why the test below finds seven questions but only five values.
        asked.push_back({call.name, call.arguments, call.procedure});
        const QString name = call.name.toLower();
        // The name alone does not decide: MIN(..., Band1) is claimed, while Min(3, 4) falls
        // through to the ordinary function. The host sees its arguments only as text.
        const bool minOverBand = name == QLatin1String("min") && call.arguments.contains(QLatin1String("Band1"));
        if (name == QLatin1String("rejected"))
            throw ps::FunctionError(QStringLiteral("Rejected: no band to count"));
        if (name != QLatin1String("total") && name != QLatin1String("add") && !minOverBand)
            return std::nullopt;
        // The starting value is taken before the push, so claimed calls get 0, 100, 200, 300 and
        // 400 in the order asked. The number shows in the results which claimed call answered.
        auto value = std::make_shared<Value>(qint64(values.size() * 100));
        values.push_back(value);
        // The reader holds a share of the value itself, not a position in the vector, and reads it
        // when the script runs.
        return HostBinding::reader([value] { return *value; });
    }
};

TEST(HostCalls, AreOfferedWithTheirArgumentTextBeforeTheFunctionsAndStandForTheCall)
{
    CallHost host;
    TestHost object;
    ps::Interpreter script;
    script.addObject(QStringLiteral("Host"), &object);
    script.setCallResolver([&host](const ps::HostCall& call) { return host.resolve(call); });
    script.compile(QStringLiteral(R"(
var S: String; A, B, C, D, E: Integer;
function Twice(x: Integer): Integer;
begin
  Result := 2 * x;
end;
procedure Memo1OnBeforePrint(Sender: TObject);
begin
  A := Total(<Nope."Feld"> * 2 { not bound }, Band1) + Twice(1);
  B := MIN(<Nope."Feld">, Band1);
  C := Min(3, 4);
  with Host do begin D := Add(1, 2); E := Total( 1 ); end;
end;
begin
  S := IntToStr(Total(x));
end.
)"));
    // Calls that are no procedure of the script and no cast are offered
    // (IntToStr too), each call site once, with its text between the
    // parentheses.
    ASSERT_EQ(host.asked.size(), 7u);
    // The argument text arrives unchanged, with its comment and references. Nope is known to
    // nobody, and the source still compiles, so the arguments of a claimed call are not compiled
    // themselves.
    EXPECT_EQ(host.asked[0].arguments.toStdString(), "<Nope.\"Feld\"> * 2 { not bound }, Band1");
    EXPECT_EQ(host.asked[0].procedure.toStdString(), "Memo1OnBeforePrint");
    EXPECT_EQ(host.asked[1].name.toStdString(), "MIN");
    EXPECT_EQ(host.asked[2].arguments.toStdString(), "3, 4");
    // Spaces inside the parentheses are kept. Index 3, skipped by these checks, is the Add call:
    // it was offered and claimed too.
    EXPECT_EQ(host.asked[4].arguments.toStdString(), " 1 ");
    EXPECT_EQ(host.asked[5].name.toStdString(), "IntToStr");
    // A call in the main block belongs to no procedure, so the name is empty.
    EXPECT_EQ(host.asked[6].procedure.toStdString(), "");
    EXPECT_EQ(host.values.size(), 5u);  // Min(3, 4) was left to the function list

    *host.values[0] = Value(qint64(40));
    script.call(QStringLiteral("Memo1OnBeforePrint"), {Value::object(nullptr)});
    script.run();
    // 40 was stored after compiling, and Twice(1) adds 2.
    EXPECT_EQ(script.variable(QStringLiteral("A")).toInt(), 42);  // read when the code runs
    EXPECT_EQ(script.variable(QStringLiteral("B")).toInt(), 100);
    EXPECT_EQ(script.variable(QStringLiteral("C")).toInt(), 3);
    // Add was claimed and holds 200, yet the result is 1 + 2 = 3 from the method of Host. The
    // claim still used up a number, so the following Total reads 300 and not 200.
    EXPECT_EQ(script.variable(QStringLiteral("D")).toInt(), 3);  // the with-object's method came first
    EXPECT_EQ(script.variable(QStringLiteral("E")).toInt(), 300);
    EXPECT_EQ(script.variable(QStringLiteral("S")).toString(), QStringLiteral("400"));

    // Uses the same host again, which adds to its list of questions; the counts above have to be
    // checked before this point.
    ps::Interpreter rejecting;
    rejecting.setCallResolver([&host](const ps::HostCall& call) { return host.resolve(call); });
    EXPECT_EQ(compileError(rejecting, QStringLiteral("var x: Integer;\nbegin\n  x := 1 + Rejected(<DS.\"F\">);\nend."))
                  .toStdString(),
              "Line 3, column 12: Rejected: no band to count");
}

// ---- classes ----------------------------------------------------------------------

TEST(Classes, RegisteredClassesAreMadeCastAndTested)
{
    TestHost page;
    ps::Interpreter script;
    script.addObject(QStringLiteral("Page1"), &page);
    // Memos are made as children of their owner, as the report engine does.
    script.addClass(ps::ScriptClass(
        QStringLiteral("TfrxMemoView"), &TestMemo::staticMetaObject,
        [](ps::Args a) { return Value::object(new TestMemo(QStringLiteral("Made"), a[0].toObject())); }, 1, 1));
    script.compile(QStringLiteral(R"(
var
  M: TfrxMemoView;
  L: TStringList;
  MemoIsMemo, PageIsMemo, PageIsObject, ListIsList, MemoIsList: Boolean;
  Lines: Integer;
begin
  M := TfrxMemoView.Create(Page1);
  TfrxMemoView(M).Text := 'neu';
  MemoIsMemo := M is TfrxMemoView;
  PageIsMemo := Page1 is TfrxMemoView;
  PageIsObject := Page1 is TObject;
  L := TStringList.Create;
  L.Add('eins');
  Lines := L.Count;
  ListIsList := L is TStrings;
  MemoIsList := M is TStringList;
end.
)"));
    script.run();
    // The search runs through the children of the page, so finding the memo proves that Create
    // handed Page1 on as its parent. The page therefore also deletes it.
    auto* made = page.findChild<TestMemo*>(QStringLiteral("Made"));
    // Stops the test here, as the next line would dereference a null pointer.
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_text, QStringLiteral("neu"));
    for (const char* truth : {"MemoIsMemo", "PageIsObject", "ListIsList"})
        EXPECT_TRUE(script.variable(QString::fromLatin1(truth)).toBool()) << truth;
    // The page fails a test against a sibling class, and a memo from the host fails one against a
    // list class of the script side.
    for (const char* falsehood : {"PageIsMemo", "MemoIsList"})
        EXPECT_FALSE(script.variable(QString::fromLatin1(falsehood)).toBool()) << falsehood;
    EXPECT_EQ(script.variable(QStringLiteral("Lines")).toInt(), 1);
}

TEST(Classes, AnUnknownClassIsACompileErrorWithLineAndColumn)
{
    TestHost host;
    ps::Interpreter script;
    script.addObject(QStringLiteral("Host"), &host);
    // The factory may return a null object because these cases only compile and never call it. The
    // two trailing numbers are the smallest and largest argument count; both being 1, Create with
    // none or with two arguments is rejected at compile time.
    script.addClass(ps::ScriptClass(
        QStringLiteral("TfrxMemoView"), &TestMemo::staticMetaObject, [](ps::Args) { return Value::object(nullptr); }, 1,
        1));
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"var x: TObject;\nbegin\n  x := TNoSuch.Create;\nend.", "Line 3, column 8: Unknown class: 'TNoSuch'"},
        {"var x: TObject;\nbegin\n  x := TNoSuch.Create(Host);\nend.", "Line 3, column 8: Unknown class: 'TNoSuch'"},
        {"begin\n  if Host is TNoSuch then;\nend.", "Line 2, column 14: Unknown class: 'TNoSuch'"},
        {"begin\n  raise EMyError.Create('x');\nend.", "Line 2, column 9: Unknown class: 'EMyError'"},
        // A name that starts with T is no class of itself.
        {"var x: TObject;\nbegin\n  x := TNoSuch(Host);\nend.", "Line 3, column 8: Undeclared identifier: 'TNoSuch'"},
        {"var x: TObject;\nbegin\n  x := TfrxMemoView.Create;\nend.", "Line 3, column 8: Not enough actual parameters"},
        {"var x: TObject;\nbegin\n  x := TfrxMemoView.Create(Host, Host);\nend.",
         "Line 3, column 8: Too many actual parameters"},
        {"var x: TObject;\nbegin\n  x := TObject.Create;\nend.",
         "Line 3, column 8: Objects of class 'TObject' cannot be created"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compileError(script, QString::fromUtf8(c.source)).toStdString(), c.error) << c.source;
}

TEST(Classes, TheRegistryHasOwnersAndTheLastAddedCounts)
{
    ps::ClassRegistry registry;
    registry.add(ps::ScriptClass(QStringLiteral("TfrxView"), &QObject::staticMetaObject));
    // Only the address of this variable is used, as a token for the owner; its value is never
    // read.
    int library = 0;
    // Applies to every class added from here on, until it is set back to nullptr below.
    registry.setOwner(&library);
    registry.add(ps::ScriptClass(QStringLiteral("TFRXVIEW"), &TestMemo::staticMetaObject));
    registry.setOwner(nullptr);
    // The later entry hides the earlier one although the spelling differs, since names are
    // compared without regard to case.
    EXPECT_EQ(registry.find(QStringLiteral("tfrxview"))->metaObject, &TestMemo::staticMetaObject);
    // Takes out only what was added under this owner, so the first TfrxView becomes visible again.
    registry.removeOwned(&library);
    EXPECT_EQ(registry.find(QStringLiteral("TfrxView"))->metaObject, &QObject::staticMetaObject);

    // An interpreter takes its classes from the registry it is given.
    ps::Interpreter script;
    // From here on the interpreter knows only what this registry holds. TStringList is not in it
    // and becomes unknown, while TfrxView is still found.
    script.setClassRegistry(&registry);
    EXPECT_EQ(compileError(script, QStringLiteral("var L: TObject; begin L := TStringList.Create; end.")),
              QStringLiteral("Line 1, column 28: Unknown class: 'TStringList'"));
    EXPECT_EQ(compileError(script, QStringLiteral("var B: Boolean; begin B := nil is TfrxView; end.")), QString());
}

}  // namespace
