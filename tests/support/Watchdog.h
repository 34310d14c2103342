// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

// Ends the test program as failed when a test, or one call under test, runs
// past its time limit, so that a test that would never end (a walk going
// round a folder link, a modal dialog nobody closes, an open that blocks in
// the system, where the test's own thread cannot interrupt it) fails within
// seconds and says what it was, instead of waiting for CTest's timeout.
//
// Every test is timed: GoogleTest's through the main of support/TestMain.cpp,
// the window tests' through their UiServices. The limit is
// ARVENDO_TEST_SECONDS from the environment, 30 seconds without it (a failing
// QTRY_* alone waits 15 s: its 5 s, then twice that to report how long it
// would have needed); 0 turns the watchdog off (for a debugger).
namespace test_watchdog {

// Starts timing the test `name`; the test timed before it is forgotten.
void Start(const std::string& name);
// The test being timed has ended.
void Stop();
// The limit in seconds; 0 when the watchdog is off.
int LimitSeconds();

}  // namespace test_watchdog

// Within a test, a tighter limit for the code under test while it lives:
//     const Watchdog watchdog("opening a pipe", std::chrono::seconds(10));
// On destruction the test's own limit applies again.
class Watchdog {
  public:
    explicit Watchdog(std::string what, std::chrono::seconds limit = std::chrono::seconds(20));
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    bool m_timing;
    std::chrono::steady_clock::time_point m_deadline;
    std::string m_name;
    long long m_seconds;
};
