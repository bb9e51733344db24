#pragma once

#include <gtest/gtest.h>

// Puts every process-wide service, cache and seam back to how a fresh process finds it: boxes
// closed, folders and clock and keychain back to the real ones, caches emptied, nobody logged in.
void resetProcessState();

// The base of every fixture: each test starts and ends with a fresh process state. Fixtures that
// override SetUp or TearDown call these first and last.
struct DavoTest : ::testing::Test {
    void SetUp() override { resetProcessState(); }
    void TearDown() override { resetProcessState(); }
};
