#pragma once

#include <memory>

#include "support/account_fixture.h"
#include "support/ui_test_helpers.h"

namespace davo {

// The account fixture with a window to show the screens in.
struct AccountScreenFixture : AccountFixture {
    std::unique_ptr<test::ScreenHarness> harness;

    void SetUp() override {
        AccountFixture::SetUp();
        harness = std::make_unique<test::ScreenHarness>();
    }
    void TearDown() override {
        harness.reset();
        AccountFixture::TearDown();
    }
};

}  // namespace davo
