// Loading and saving every fixture keeps the file: the same elements and
// attributes in the same order with the same raw text; a change to one
// property changes only that attribute.

#include "ReportTestSupport.h"
#include "XmlCompare.h"
#include "platform/report/model/Views.h"

#include <gtest/gtest.h>

namespace {

using namespace reporttest;

const char* const kFixtures[] = {
    "v3-oldest.fr3",
    "v4-lists.fr3",
    "v6-newer.fr3",
    "international.fr3",
    "inherited-base.fr3",
    "inherited-child.fr3",
    "sub/inherited-grandchild.fr3",
    "picture-2mb.fr3",
    "many-objects.fr3",
};

class FixtureRoundTrip : public testing::TestWithParam<const char*> {
protected:
    QString name() const { return QString::fromLatin1(GetParam()); }
    // The last memo whose element is in the file itself (for an inherited
    // layout: not one that only its parent holds).
    rpt::MemoView* lastMemo(const rpt::Report& report) const
    {
        rpt::MemoView* last = nullptr;
        for (rpt::Component* object : report.allObjects())
            if (auto* memo = qobject_cast<rpt::MemoView*>(object))
                if (!memo->inheritance() || memo->inheritance()->fileOrder >= 0)
                    last = memo;
        return last;
    }
};

TEST_P(FixtureRoundTrip, SavesWhatItRead)
{
    auto report = loadFixture(name());
    const QByteArray saved = rpt::writeReport(*report);
    EXPECT_EQ(firstDifference(fixtureXml(name()), saved), QString());
    if (!report->isInherited()) {
        auto again = loadText(saved);
        EXPECT_EQ(rpt::writeReport(*again), saved);
    }
}

TEST_P(FixtureRoundTrip, ChangingOnePropertyChangesOnlyThatAttribute)
{
    auto report = loadFixture(name());
    rpt::MemoView* memo = lastMemo(*report);
    ASSERT_NE(memo, nullptr);
    memo->setLeft(memo->left() + 1.5);
    QStringList changed = differences(fixtureXml(name()), rpt::writeReport(*report));
    ASSERT_EQ(changed.size(), 1) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(changed.first().contains(QLatin1String("attribute Left:"))) << changed.first().toStdString();

    memo->setLeft(memo->left() - 1.5);
    memo->setText(memo->text() + QStringLiteral(" – geändert"));
    changed = differences(fixtureXml(name()), rpt::writeReport(*report));
    ASSERT_EQ(changed.size(), 1) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(changed.first().contains(QLatin1String(memo->textAttribute()))) << changed.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureRoundTrip, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
