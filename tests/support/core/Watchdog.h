#pragma once

#include <string>

// Ends the test program when one test runs past its time limit, so that a
// test that would never end (a walk going round a folder link, a modal dialog
// nobody closes) fails within seconds and says which test it was, instead of
// waiting for CTest's timeout. The limit is ARVENDO_TEST_SECONDS from the
// environment, 30 seconds without it (a failing QTRY_* alone waits 15 s: its
// 5 s, then twice that to report how long it would have needed); 0 turns the
// watchdog off (for a debugger).
namespace test_watchdog {

// Starts timing the test `name`; the test timed before it is forgotten.
void Start(const std::string& name);
// The test being timed has ended.
void Stop();
// The limit in seconds; 0 when the watchdog is off.
int LimitSeconds();

}  // namespace test_watchdog
