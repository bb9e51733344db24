#pragma once

#include <gtest/gtest.h>

#include <QString>

namespace davo::test {

// Pictures and documents for a look by eye. DAVO_SCREENSHOTS names the folder they go to; without
// it picture tests skip themselves and tests that save a picture on the side save nothing.
inline QString pictureFolder() {
    return qEnvironmentVariable("DAVO_SCREENSHOTS");
}

}  // namespace davo::test

// The first line of a picture test: skips it unless DAVO_SCREENSHOTS names a folder.
#define SKIP_UNLESS_PICTURES()                   \
    if (::davo::test::pictureFolder().isEmpty()) \
    GTEST_SKIP() << "pictures are taken only with DAVO_SCREENSHOTS set to a folder"
