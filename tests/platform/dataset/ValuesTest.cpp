#include "platform/dataset/Values.h"

#include <gtest/gtest.h>

using namespace ds;

TEST(Values, CompareValuesOrdersNullsNumbersTextsAndBytes)
{
    const struct {
        QVariant a, b;
        int order;
        bool caseInsensitive = false;
    } cases[] = {
        {QVariant(), QVariant(), 0},
        {QVariant(), QVariant(0), -1},
        {QVariant(""), QVariant(), 1},
        {QVariant(2), QVariant(10), -1},
        {QVariant(2.5), QVariant(qint64(2)), 1},
        {QVariant(0.5), QVariant(2.5), -1},
        {QVariant(true), QVariant(1), 0},
        {QVariant(quint16(7)), QVariant(7.0), 0},
        {QVariant::fromValue<signed char>(-3), QVariant(-3), 0},
        // Whole numbers beyond the 53 bits of a double stay apart.
        {QVariant(qint64(9007199254740993LL)), QVariant(qint64(9007199254740992LL)), 1},
        // A text that reads as a number compares as one, else as text.
        {QVariant(" 10 "), QVariant(9), 1},
        {QVariant(9), QVariant("10"), -1},
        {QVariant("x"), QVariant(9), 1},
        {QVariant("abc"), QVariant("abd"), -1},
        {QVariant("ABC"), QVariant("abc"), -1},
        {QVariant("ABC"), QVariant("abc"), 0, true},
        {QVariant(QByteArray("\x01\x02", 2)), QVariant(QByteArray("\x01\x03", 2)), -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareValues(c.a, c.b, c.caseInsensitive), c.order)
            << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
        EXPECT_EQ(CompareValues(c.b, c.a, c.caseInsensitive), -c.order) << c.b.toString().toStdString();
        if (!c.caseInsensitive) {
            EXPECT_EQ(SameValue(c.a, c.b), c.order == 0) << c.a.toString().toStdString();
        }
    }
}

TEST(Values, NumberVariantsAreTheIntegerFloatingPointAndBooleanTypes)
{
    for (const QVariant& number : {QVariant(1), QVariant(1u), QVariant(qint64(1)), QVariant(quint64(1)), QVariant(1.0),
                                   QVariant(1.0f), QVariant(short(1)), QVariant(true)})
        EXPECT_TRUE(IsNumberVariant(number)) << number.typeName();
    for (const QVariant& other : {QVariant(), QVariant("1"), QVariant(QByteArray("1")), QVariant(QChar('1'))})
        EXPECT_FALSE(IsNumberVariant(other)) << other.typeName();
}
