/*
 * Checks that truncatedInt64 cuts toward zero and gives no value when the result can't fit a
 * qint64, and that its QVariant form takes numbers but neither numeric strings nor booleans.
 */
#include "utils/number_range.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace davo {
namespace {

TEST(NumberRangeTest, WholePartInsideSigned64BitsOnly) {
    EXPECT_EQ(truncatedInt64(12.9), 12);
    EXPECT_EQ(truncatedInt64(-12.9), -12);
    EXPECT_EQ(truncatedInt64(-9223372036854775808.0), std::numeric_limits<qint64>::min());
    EXPECT_EQ(truncatedInt64(9223372036854774784.0), 9223372036854774784LL);  // largest double below 2^63
    // The range is lopsided for doubles: -2^63 fits exactly, while 2^63 is already one too many.
    // The next double below -2^63 is 2048 lower, which the following line uses.
    EXPECT_FALSE(truncatedInt64(9223372036854775808.0));
    EXPECT_FALSE(truncatedInt64(-9223372036854777856.0));
    EXPECT_FALSE(truncatedInt64(1e300));
    EXPECT_FALSE(truncatedInt64(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(truncatedInt64(std::nan("")));

    EXPECT_EQ(truncatedInt64(QVariant(qint64(7))), 7);
    EXPECT_EQ(truncatedInt64(QVariant(3.99)), 3);
    EXPECT_FALSE(truncatedInt64(QVariant(std::numeric_limits<qulonglong>::max())));
    EXPECT_FALSE(truncatedInt64(QVariant(QString("5"))));
    EXPECT_FALSE(truncatedInt64(QVariant(true)));
}

}  // namespace
}  // namespace davo
