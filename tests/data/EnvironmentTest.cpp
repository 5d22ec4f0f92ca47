/*
 * Checks the process-wide BasisDef object, which holds named values, forwards actions and context
 * help to handlers set by the host, and colours the focused edit. The fixture saves the value list
 * before each test and puts it back with cleared handlers and the highlight switched on, because
 * every test works on the same object. The tests without the fixture cover free functions for
 * class names, held keys, waiting events and host facts, with two small helper classes that make
 * event delivery visible.
 */
#include "data/sBasis.h"
#include "data/sWinInfo.h"
#include "data/ui/sBasisFocus.h"

#include "platform/system/DateFormat.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSysInfo>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The toolkit's edit class as far as the focus highlight sees it: its name.
class TsEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
};

namespace {

// Other static initialisers may use the environment already.
const QString g_exeNameAtStaticInit = BasisDef->GetValue("ExeName");

// Restores the values a test changes on the process-wide object.
class EnvironmentTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_saved = BasisDef->Values;
        InstallFocusHighlight();  // as programs with windows do at start
    }
    // The handlers set by tests capture local variables by reference, so they must be cleared
    // before another test can trigger them. The highlight is switched on again because one test
    // turns it off and the start value test expects it on.
    void TearDown() override
    {
        BasisDef->Values = m_saved;
        BasisDef->OnAction = nullptr;
        BasisDef->OnContextHelp = nullptr;
        BasisDef->SetHighlight(true);
    }

private:
    QStringList m_saved;
};

TEST_F(EnvironmentTest, StartValuesDescribeTheRunningProgramAndHost)
{
    EXPECT_EQ(BasisDef->GetValue("StdHighColor"), "clLime");
    EXPECT_EQ(BasisDef->GetValue("ExePath"), QCoreApplication::applicationDirPath() + "/");
    EXPECT_EQ(BasisDef->GetValue("ExeName"), "test_data");
    // This value was read during static initialisation, before main() and thus before any
    // application object existed. It proves that the object and its program name are already
    // usable then.
    EXPECT_EQ(g_exeNameAtStaticInit, "test_data");
    EXPECT_EQ(BasisDef->GetValue("ProgName"), "test_data");
    EXPECT_EQ(BasisDef->GetValue("RechnerName"), QSysInfo::machineHostName());
    EXPECT_EQ(BasisDef->GetValue("TerminalName"), "");
    // Without a terminal name the client name is simply the computer name; the joined form is
    // tested further down.
    EXPECT_EQ(BasisDef->GetValue("ClientName"), BasisDef->GetValue("RechnerName"));
    EXPECT_EQ(ZAMTraceLevel, 3);  // the test runs with ZAMtrace="3 Stufen"
    EXPECT_EQ(sys::formatSettings().longDateFormat, "dd.mm.yyyy hh:nn:ss");
    EXPECT_TRUE(BasisDef->Highlight);
    EXPECT_EQ(static_cast<TBasisDef*>(BasisDef), &basisDef());
}

// Both kinds of slash separate the folder on any platform, and ExePath keeps the trailing one.
// ExeName keeps the full file name, while ProgName loses ".exe" wherever it occurs, so
// "a.exe.b.exe" becomes "a.b".
TEST_F(EnvironmentTest, ProgramValuesFromAProgramFile)
{
    struct Case {
        const char* file;
        const char* progName;
        const char* exePath;
        const char* exeName;
    } cases[] = {
        {"C:\\Prog\\Formwerk.exe", "Formwerk", "C:\\Prog\\", "Formwerk.exe"},
        {"/opt/formwerk/bin/Formwerk", "Formwerk", "/opt/formwerk/bin/", "Formwerk"},
        {"/opt/x/a.exe.b.exe", "a.b", "/opt/x/", "a.exe.b.exe"},  // every ".exe" goes
    };
    for (const Case& c : cases) {
        BasisDef->InitProgramValues(c.file);
        EXPECT_EQ(BasisDef->GetValue("ProgName"), c.progName) << c.file;
        EXPECT_EQ(BasisDef->GetValue("ExePath"), c.exePath) << c.file;
        EXPECT_EQ(BasisDef->GetValue("ExeName"), c.exeName) << c.file;
    }
}

TEST_F(EnvironmentTest, ClientNameJoinsTerminalAndComputer)
{
    // The second argument is the one stored as TerminalName. When it is filled it comes first in
    // the client name, before the "@"; when it is empty the first argument stands alone, without a
    // separator.
    BasisDef->InitSeatValues("TS1", "PC7");
    EXPECT_EQ(BasisDef->GetValue("ClientName"), "PC7@TS1");
    BasisDef->InitSeatValues("RECHNER", "");
    EXPECT_EQ(BasisDef->GetValue("ClientName"), "RECHNER");
    EXPECT_EQ(BasisDef->GetValue("TerminalName"), "");
}

TEST_F(EnvironmentTest, NamedValuesIgnoreCase)
{
    EXPECT_EQ(BasisDef->GetValue("Unbekannt"), "");
    // A missing date reads as 0, so callers cannot tell it from a stored zero.
    EXPECT_EQ(BasisDef->GetDateTime("Unbekannt"), 0);
    BasisDef->SetValue("BedName", "Meier");
    BasisDef->SetValue("BEDNAME", "Müller");
    EXPECT_EQ(BasisDef->GetValue("bedname"), "Müller");
    // The list holds "name=value" entries. Finding exactly one shows that the second SetValue
    // replaced the entry despite the different spelling and did not append another.
    EXPECT_EQ(BasisDef->Values.filter("=Müller").size(), 1);
    EXPECT_EQ(BasisDef->GetValue("Exepath"), BasisDef->GetValue("ExePath"));
    BasisDef->SetValue("Bed", "x");  // a prefix of another name is its own name
    EXPECT_EQ(BasisDef->GetValue("BedName"), "Müller");
    BasisDef->SetValue("BedName", "");
    EXPECT_EQ(BasisDef->GetValue("BedName"), "");
}

TEST_F(EnvironmentTest, DateTimeValuesAsShortDateAndLongTime)
{
    // A TDateTime counts days, with the time of day as the fraction, so date and time are simply
    // added: 14:05 is 845 of 1440 minutes, about 0.587.
    TDateTime start = sys::encodeDate(2003, 12, 31) + sys::encodeTime(14, 5, 0, 0);
    BasisDef->SetDateTime("StartDatum", start);
    EXPECT_EQ(BasisDef->GetValue("startdatum"), "31.12.2003 14:05:00");
    EXPECT_DOUBLE_EQ(BasisDef->GetDateTime("StartDatum"), start);
    // A pure date is still written with its time, as midnight, so the text has the same form for
    // every value.
    BasisDef->SetDateTime("StartDatum", sys::encodeDate(2004, 1, 2));
    EXPECT_EQ(BasisDef->GetValue("StartDatum"), "02.01.2004 00:00:00");
}

TEST_F(EnvironmentTest, ActionAndContextHelpReachTheHost)
{
    QString result = "alt";
    BasisDef->DoAction(nullptr, "Lookup", true, "s", "d", "r", "f", "z", result);
    EXPECT_EQ(result, "");  // no host: emptied, nothing else
    QStringList seen;
    // The result parameter is a reference, so what the handler assigns to r is what the caller of
    // DoAction finds in its own variable. The other arguments are recorded to show that each
    // arrives in its own place.
    BasisDef->OnAction = [&](QWidget*, const QString& name, bool flag, QString& r, const QString& start,
                             const QString& def, const QString& ret, const QString& filter, const QString& zusatz) {
        seen = {name, flag ? "1" : "0", start, def, ret, filter, zusatz};
        r = "gewählt";
    };
    BasisDef->DoAction(nullptr, "Lookup", true, "s", "d", "r", "f", "z", result);
    EXPECT_EQ(result, "gewählt");
    EXPECT_EQ(seen, QStringList({"Lookup", "1", "s", "d", "r", "f", "z"}));
}

// The highlight is visible as the Base colour of the widget's palette, the background of an edit,
// so the focus tests compare that colour.
QColor baseOf(QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

TEST_F(EnvironmentTest, FocusHighlightFollowsTheFocusedEdit)
{
    QWidget form;
    form.setObjectName("FTest");
    auto* layout = new QVBoxLayout(&form);
    auto* first = new TsEdit(&form);
    auto* second = new TsEdit(&form);
    auto* plain = new QLineEdit(&form);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(plain);
    const QColor normal = baseOf(first);
    // If the normal background were already lime, the later comparisons could not tell a
    // highlighted edit from an ordinary one.
    ASSERT_NE(normal, QColor(0, 255, 0));
    QList<QWidget*> helped;
    // Called for each control that receives the focus. The list keeps them in order, so a missing
    // or doubled call shows up in the comparison below.
    BasisDef->OnContextHelp = [&](QObject* f, QWidget* control, const QString& text) {
        EXPECT_EQ(f, &form);
        EXPECT_TRUE(text.isEmpty());
        helped << control;
    };
    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus takes effect only in the active window. Without this wait setFocus() might
    // only be remembered, and no focus change would reach the highlight.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    first->setFocus();
    EXPECT_EQ(baseOf(first), QColor(0, 255, 0));
    EXPECT_EQ(BasisDef->HighlightControl, first);
    EXPECT_EQ(BasisDef->HighlightForm, &form);

    second->setFocus();
    EXPECT_EQ(baseOf(first), normal);
    EXPECT_EQ(baseOf(second), QColor(0, 255, 0));

    plain->setFocus();  // no TsEdit: nothing highlighted
    EXPECT_EQ(baseOf(second), normal);
    EXPECT_EQ(baseOf(plain), normal);
    EXPECT_EQ(BasisDef->HighlightControl, nullptr);
    // Context help also follows the plain edit, although that one gets no colour; the two features
    // choose their controls separately.
    EXPECT_EQ(helped, QList<QWidget*>({first, second, plain}));

    first->setFocus();
    // Switching off restores the colour at once and also keeps the next focused edit from being
    // coloured.
    BasisDef->SetHighlight(false);
    EXPECT_EQ(baseOf(first), normal);
    second->setFocus();
    EXPECT_EQ(baseOf(second), normal);

    BasisDef->SetHighlight(true);  // highlights the focused edit at once
    EXPECT_EQ(baseOf(second), QColor(0, 255, 0));
    // The edit is destroyed while it is the highlighted one. The following call must not try to
    // give it its old colour back, and must drop the reference to it.
    delete second;  // a destroyed highlighted edit is left alone
    BasisDef->ActiveControlChanged();
    EXPECT_EQ(BasisDef->HighlightControl, nullptr);
}

TEST_F(EnvironmentTest, HighlightColourFromTheSettings)
{
    // The colour name is set before the edit gets the focus, since it is read from the named
    // values and no longer the "clLime" of the start. TearDown brings the old value back.
    BasisDef->SetValue("StdHighColor", "clYellow");
    QWidget form;
    auto* edit = new TsEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    edit->setFocus();
    EXPECT_EQ(baseOf(edit), QColor(255, 255, 0));
}

// The comparison ignores case and accepts the object's own class or a base class. It stops short
// of QObject, which would fit every object, and a null object matches nothing.
TEST(Environment, IsClassNamedWalksTheClassChain)
{
    QLineEdit plain;
    TsEdit edit;
    EXPECT_TRUE(IsClassNamed(&plain, "QLineEdit"));
    EXPECT_TRUE(IsClassNamed(&plain, "qwidget"));
    EXPECT_FALSE(IsClassNamed(&plain, "QObject"));
    EXPECT_FALSE(IsClassNamed(&plain, "TsEdit"));
    EXPECT_TRUE(IsClassNamed(&edit, "tsedit"));
    EXPECT_TRUE(IsClassNamed(&edit, "QLineEdit"));
    EXPECT_FALSE(IsClassNamed(nullptr, "QWidget"));
}

// 27 is the virtual key code of Escape. The simulated key events go through the application, so
// the state must change although no real key is touched and the widget is never shown.
TEST(Environment, KeyIsDownWhileHeld)
{
    QWidget widget;
    EXPECT_FALSE(KeyIsDown(27));
    QTest::keyPress(&widget, Qt::Key_Escape);
    EXPECT_TRUE(KeyIsDown(27));
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(KeyIsDown(27));
}

// The tag tells apart events of the same type, so a test can see which of them was removed from
// the queue and in what order the rest arrived.
class TaggedEvent : public QEvent {
public:
    TaggedEvent(int type, int tag) : QEvent(Type(type)), tag(tag) {}
    TaggedEvent* clone() const override { return new TaggedEvent(*this); }
    int tag;
};

class Recorder : public QObject {
public:
    QList<int> seen;

protected:
    // Every event is swallowed. The cast relies on the tests posting only TaggedEvent objects with
    // user types; a quit event is a plain QEvent without a tag and is therefore noted as -1.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Quit)
            seen << -1;
        else if (e->type() >= QEvent::User)
            seen << static_cast<TaggedEvent*>(e)->tag;
        return true;
    }
};

TEST(Environment, QuitPendingRemovesOnlyTheFirstWaitingEvent)
{
    const int type = QEvent::User + 7;
    const int other = QEvent::User + 8;
    Recorder receiver;
    Recorder bystander;
    QCoreApplication::postEvent(&receiver, new TaggedEvent(type, 1));
    QCoreApplication::postEvent(&receiver, new TaggedEvent(other, 10));
    QCoreApplication::postEvent(&bystander, new TaggedEvent(type, 20));
    QCoreApplication::postEvent(&receiver, new TaggedEvent(type, 2));
    QCoreApplication::postEvent(&receiver, new TaggedEvent(type, 3));

    // The receiver's queue holds the tags 1, 10, 2, 3. Only 1 goes, being the first of the wanted
    // type; 10 has another type, and 20 belongs to another receiver.
    QuitPending(&receiver, type);
    EXPECT_TRUE(receiver.seen.isEmpty());  // nothing delivered on the way
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.seen, QList<int>({10, 2, 3}));
    EXPECT_EQ(bystander.seen, QList<int>({20}));

    QuitPending(&receiver, type);  // nothing waiting: nothing happens
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.seen, QList<int>({10, 2, 3}));
}

TEST(Environment, QuitPendingKeepsAQuitRequest)
{
    Recorder receiver;
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Quit));
    // The quit request is asked for by its own type and still stays in the queue, so a program
    // that is about to end cannot lose its end this way.
    QuitPending(&receiver, QEvent::Quit);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.seen, QList<int>({-1}));
}

TEST(Environment, HostFacts)
{
    EXPECT_EQ(GetWinDir(wdWindows), "/etc/");
    EXPECT_EQ(GetWinDir(wdTemp), QDir::tempPath() + "/");
    EXPECT_EQ(GetWinDir(wdSystem), "/usr/lib/");
    EXPECT_EQ(GetWinDir(wdCurrent), QDir::currentPath() + "/");
    // An unknown folder kind gives an empty text, while the known ones all end with a slash, so a
    // file name can be appended directly.
    EXPECT_EQ(GetWinDir(9), "");
    TWinVersion_Info info;
    GetWinVersion(info);
    EXPECT_FALSE(info.TerminalServices());
    EXPECT_EQ(info.PlatformKind, TWinVersion_Info::Posix);
    EXPECT_GT(info.Major, 0);
    EXPECT_EQ(GetTerminalClientName(QString(), -1), "");
    EXPECT_EQ(GetComputerName(), QSysInfo::machineHostName());
}

}  // namespace

#include "EnvironmentTest.moc"
