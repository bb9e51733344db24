/*
 * Checks that message() gives the bare text, while toString() and what() put the prefix in front
 * of it.
 */
#include "murv/util/murv_error.h"

#include <gtest/gtest.h>

TEST(MurvError, TextFormCarriesPrefixAndMessage) {
    const murv::MurvError e("Box has already been closed.");
    EXPECT_EQ(e.message(), "Box has already been closed.");
    EXPECT_EQ(e.toString(), "MurvError: Box has already been closed.");
    EXPECT_STREQ(e.what(), "MurvError: Box has already been closed.");
}
