// Objects below a stretching memo shift as their ShiftMode says, the same
// for a few objects and for many (where the pass sweeps an index instead of
// comparing every pair), and a band of 100,000 objects can be cancelled
// while it is printed.

#include "EngineTestSupport.h"

#include "platform/report/engine/BandShift.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <random>

namespace {

using namespace enginetest;
using rpt::ShiftMode;
using rpt::engine::ShiftObject;

// The rule of BandShift.h, pair by pair.
std::vector<double> shiftsByDefinition(const std::vector<ShiftObject>& objects)
{
    std::vector<size_t> byTop(objects.size());
    std::iota(byTop.begin(), byTop.end(), 0);
    std::stable_sort(byTop.begin(), byTop.end(),
                     [&](size_t a, size_t b) { return objects[a].design.top() < objects[b].design.top(); });
    std::vector<double> shift(objects.size(), 0);
    for (size_t i = 0; i < byTop.size(); ++i) {
        const ShiftObject& p = objects[byTop[i]];
        if (p.mode == ShiftMode::smDontShift)
            continue;
        for (size_t j = 0; j < i; ++j) {
            const ShiftObject& q = objects[byTop[j]];
            const bool beside = q.design.right() <= p.design.left() || q.design.left() >= p.design.right();
            if (beside || q.design.bottom() > p.design.top() + 0.5)
                continue;
            const double moved = shift[byTop[j]];
            const double wanted =
                p.mode == ShiftMode::smAlways ? moved + q.grow : q.design.top() + moved + q.height - p.design.top();
            shift[byTop[i]] = std::max(shift[byTop[i]], wanted);
        }
    }
    return shift;
}

// Random bands on a coarse grid, so that edges touch, tops are equal and
// widths and heights are zero or negative now and then.
std::vector<ShiftObject> randomBand(unsigned seed, int count)
{
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const double grows[] = {-6, 0, 0, 0, 0, 2.5, 17, 40};
    const ShiftMode modes[] = {ShiftMode::smAlways, ShiftMode::smAlways, ShiftMode::smWhenOverlapped,
                               ShiftMode::smDontShift};
    std::vector<ShiftObject> objects;
    for (int i = 0; i < count; ++i) {
        ShiftObject o;
        o.design = QRectF(pick(0, 40) * 5, pick(0, count / 4) * 4 + (pick(0, 9) == 0 ? 0.3 : 0), pick(-2, 12) * 5,
                          pick(-1, 8) * 3);
        o.grow = grows[pick(0, 7)];
        o.height = o.design.height() + o.grow;
        o.mode = modes[pick(0, 3)];
        objects.push_back(o);
    }
    return objects;
}

TEST(BandShift, ManyObjectsShiftAsEveryPairSays)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const int count = seed % 3 == 0 ? 2000 : 40 + int(seed) * 23;
        const std::vector<ShiftObject> objects = randomBand(seed, count);
        EXPECT_EQ(rpt::engine::shiftsBelow(objects), shiftsByDefinition(objects)) << "seed " << seed;
    }
}

TEST(BandShift, TheCheckIsAskedWhileManyObjectsAreShifted)
{
    std::vector<ShiftObject> objects(100000);
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i] = ShiftObject{QRectF(double(i % 100) * 7, double(i / 100) * 20, 7, 18), i == 0 ? 30.0 : 0.0,
                                 i == 0 ? 48.0 : 18.0, ShiftMode::smAlways};
    int asked = 0;
    const std::vector<double> shifts = rpt::engine::shiftsBelow(objects, [&asked] { ++asked; });
    EXPECT_GE(asked, 97);
    EXPECT_EQ(shifts[100], 30);    // below the grown one
    EXPECT_EQ(shifts[99999], 0);   // in another column
    EXPECT_EQ(shifts[99900], 30);  // at the bottom of its column
    struct Stop {};
    EXPECT_THROW(rpt::engine::shiftsBelow(objects, [&asked] { throw Stop(); }), Stop);
}

// ---- through the engine: a stretching memo "A" (four lines) at the top left
// of a band, and what the case puts around it.

struct Placed {
    const char* text;
    double left, top, width;
    const char* mode;  // ShiftMode, "" for the default (smAlways)
    double height = 18;
};

struct ShiftCase {
    const char* name;
    std::vector<Placed> objects;
    // The expected top of each object's text against A's first line, from A's
    // growth and its new height.
    std::vector<std::function<double(double grow, double height)>> expected;
    int lines = 4;  // of A
};

void PrintTo(const ShiftCase& c, std::ostream* os)
{
    *os << c.name;
}

QByteArray memoXml(const QString& name, const Placed& p)
{
    QByteArray xml = "<TfrxMemoView Name=\"" + name.toUtf8() + "\" Left=\"" + QByteArray::number(p.left) + "\" Top=\"" +
                     QByteArray::number(p.top) + "\" Width=\"" + QByteArray::number(p.width) + "\" Height=\"" +
                     QByteArray::number(p.height) + "\" GapX=\"0\" GapY=\"0\" Text=\"" + p.text + "\"";
    if (*p.mode)
        xml += " ShiftMode=\"" + QByteArray(p.mode) + "\"";
    return xml + "/>";
}

// padding: objects of no text beside the case's ones, so that the band has
// enough objects for the sweep.
QByteArray shiftLayout(const ShiftCase& c, int padding)
{
    QByteArray lines;
    for (int i = 1; i <= c.lines; ++i)
        lines += "a" + QByteArray::number(i) + (i < c.lines ? "&#13;&#10;" : "");
    QByteArray objects = "<TfrxMemoView Name=\"A\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"18\" GapX=\"0\" "
                         "GapY=\"0\" StretchMode=\"smActualHeight\" Text=\"" +
                         lines + "\"/>";
    for (size_t i = 0; i < c.objects.size(); ++i)
        objects += memoXml(QStringLiteral("M%1").arg(i), c.objects[i]);
    for (int i = 0; i < padding; ++i)
        objects += "<TfrxMemoView Name=\"P" + QByteArray::number(i) + "\" Left=\"" +
                   QByteArray::number(400 + i % 30 * 10) + "\" Top=\"" + QByteArray::number(i / 30 * 5) +
                   "\" Width=\"10\" Height=\"5\"/>";
    return layout("<TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"Daten\" Top=\"0\" Height=\"300\" "
                  "Width=\"718\" RowCount=\"1\" Stretched=\"True\">" +
                  objects + "</TfrxMasterData></TfrxReportPage>");
}

class EngineShift : public testing::TestWithParam<ShiftCase> {};

TEST_P(EngineShift, ObjectsBelowMoveAsBefore)
{
    const ShiftCase& c = GetParam();
    for (int padding : {0, 300}) {
        SCOPED_TRACE(padding ? "many objects" : "few objects");
        auto result = run(shiftLayout(c, padding), {});
        ASSERT_EQ(result->error, QString());
        const rpt::PreparedPage& page = result->pages.page(0);
        const rpt::DisplayItem* first = findText(page, "a1");
        const rpt::DisplayItem* last = findText(page, "a" + QString::number(c.lines));
        ASSERT_TRUE(first && last);
        const double lineHeight = c.lines > 1 ? (last->y - first->y) / (c.lines - 1) : first->h;
        const double height = c.lines * lineHeight;
        const double grow = height - 18;
        for (size_t i = 0; i < c.objects.size(); ++i) {
            const rpt::DisplayItem* item = findText(page, QString::fromUtf8(c.objects[i].text));
            ASSERT_TRUE(item) << c.objects[i].text;
            EXPECT_NEAR(item->y - first->y, c.expected[i](grow, height), 0.01) << c.objects[i].text;
        }
    }
}

const auto stays = [](double top) { return [top](double, double) { return top; }; };
const auto byGrowth = [](double top) { return [top](double grow, double) { return top + grow; }; };
const auto belowA = [](double extra) { return [extra](double, double height) { return height + extra; }; };

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineShift,
    testing::Values(
        ShiftCase{"BelowMovesByTheGrowth", {{"b", 0, 20, 100, ""}}, {byGrowth(20)}},
        ShiftCase{"PartlyBelowMovesToo", {{"b", 60, 20, 100, "smAlways"}}, {byGrowth(20)}},
        ShiftCase{"TouchingTheEdgeIsBeside", {{"b", 100, 20, 100, ""}, {"c", -50, 20, 50, ""}}, {stays(20), stays(20)}},
        ShiftCase{"DontShiftStays", {{"b", 0, 20, 100, "smDontShift"}}, {stays(20)}},
        ShiftCase{
            "AChainMovesByTheGrowthOnce", {{"b", 0, 20, 100, ""}, {"c", 0, 40, 100, ""}}, {byGrowth(20), byGrowth(40)}},
        ShiftCase{"WhenOverlappedMovesToTheBottomOfWhatReachesIt",
                  {{"b", 0, 20, 100, "smWhenOverlapped"}, {"c", 0, 400, 100, "smWhenOverlapped"}},
                  {belowA(0), stays(400)}},
        // Each one ends where the one above it now ends.
        ShiftCase{"AChainOfWhenOverlappedStacks",
                  {{"b", 0, 20, 100, "smWhenOverlapped"}, {"c", 0, 40, 100, "smWhenOverlapped"}},
                  {belowA(0), belowA(18)}},
        ShiftCase{"WhenOverlappedBelowAShiftedOne",
                  {{"b", 0, 20, 100, ""}, {"c", 0, 40, 100, "smWhenOverlapped"}},
                  {byGrowth(20), [](double grow, double) { return 20 + grow + 18; }}},
        // A's bottom as drawn (18) may reach half a pixel into what lies below.
        ShiftCase{"HalfAPixelOfOverlapStillCountsAsBelow",
                  {{"b", 0, 17.6, 40, ""}, {"c", 50, 17.4, 40, ""}},
                  {byGrowth(17.6), stays(17.4)}},
        ShiftCase{"AShrinkingMemoPullsNothingUp", {{"b", 0, 20, 100, ""}}, {stays(20)}, 1}),
    [](const testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

// The band's loops ask the run's cancellation check: a band of 100,000
// objects printed once is stopped while it is printed.
TEST(EngineShiftCost, ABandOfManyObjectsIsCancelledWhileItPrints)
{
    QByteArray objects = "<TfrxMemoView Name=\"A\" Left=\"0\" Top=\"0\" Width=\"718\" Height=\"18\" "
                         "StretchMode=\"smActualHeight\" Text=\"1&#13;&#10;2\"/>";
    for (int i = 0; i < 100000; ++i)
        objects += "<TfrxMemoView Name=\"M" + QByteArray::number(i) + "\" Left=\"" + QByteArray::number(i % 100 * 7) +
                   "\" Top=\"" + QByteArray::number(20 + i / 100 * 2) + "\" Width=\"7\" Height=\"2\"/>";
    const QByteArray xml = layout("<TfrxReportPage Name=\"Page1\"><TfrxMasterData Name=\"Daten\" Top=\"0\" "
                                  "Height=\"2020\" Width=\"718\" RowCount=\"1\" Stretched=\"True\" "
                                  "AllowSplit=\"True\">" +
                                  objects + "</TfrxMasterData></TfrxReportPage>");
    int asked = 0;
    rpt::RunOptions counting;
    counting.cancelled = [&asked] { return ++asked, false; };
    auto whole = run(xml, {}, counting);
    ASSERT_EQ(whole->error, QString());
    EXPECT_GE(asked, 4 * 97);  // gathering, stretching, shifting, making items

    // The run itself asks a few times before the one row's band: the 20th
    // ask comes from inside the band.
    asked = 0;
    rpt::RunOptions cancelling;
    cancelling.cancelled = [&asked] { return ++asked > 20; };
    auto cancelled = run(xml, {}, cancelling);
    EXPECT_EQ(cancelled->error, "the run was cancelled");
    EXPECT_EQ(cancelled->pages.pageCount(), 0);
}

}  // namespace
