#include "platform/dataset/Params.h"

#include <gtest/gtest.h>

using namespace ds;

TEST(ParamList, RebuildKeepsTheValuesOfNamesThatStayAndFindsWithoutCase)
{
    ParamList params;
    params.Add("VON", 1);
    params.Add("BIS", 9);
    params.Rebuild({"bis", "NEU", "BIS"});
    EXPECT_EQ(params.Names(), QStringList({"BIS", "NEU"}));
    EXPECT_EQ(params.ParamByName("Bis").value, QVariant(9));
    EXPECT_TRUE(params.FindParam("neu")->IsNull());
    EXPECT_EQ(params.FindParam("VON"), nullptr);
    EXPECT_THROW(params.ParamByName("VON"), Error);
}

TEST(ParamList, ParamsCompareByNameValueAndKind)
{
    ParamList a, b;
    a.Add("SATZART", "K");
    b.Add("SATZART", "K");
    EXPECT_TRUE(a == b);
    b.At(0).paramType = ParamType::Result;
    EXPECT_FALSE(a == b);
    a.At(0).value = 1.5;
    EXPECT_EQ(a.At(0).AsString(), "1,5");  // the process formats
}
