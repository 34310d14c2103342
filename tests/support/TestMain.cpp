// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the logic's test programs: GoogleTest's, with every test timed
// by the watchdog.
#include <gtest/gtest.h>

#include "support/Watchdog.h"

namespace {

class WatchdogListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        test_watchdog::Start(std::string(info.test_suite_name()) + "." + info.name());
    }
    void OnTestEnd(const testing::TestInfo& /*info*/) override { test_watchdog::Stop(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new WatchdogListener);
    return RUN_ALL_TESTS();
}
