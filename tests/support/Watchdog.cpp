// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Watchdog.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Used when ARVENDO_TEST_SECONDS is unset, empty or rejected by LimitSeconds().
constexpr int kDefaultSeconds = 30;

// One thread for the whole program, waiting for the deadline of what is
// being timed. It is never joined: the program may end while it waits.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool timing = false;
    Clock::time_point deadline;
    std::string name;
    long long seconds = 0;
};

// Runs on the watching thread with the state's mutex still held, so the name cannot change while
// it is printed. _Exit runs no destructors or exit handlers, which could block on the stuck test;
// nor need it flush the streams, hence the explicit fflush calls.
[[noreturn]] void Expire(const std::string& name, long long seconds) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "FAIL!  : %s did not end within %lld s; the watchdog ends the test program "
                 "(ARVENDO_TEST_SECONDS sets the limit)\n",
                 name.c_str(), seconds);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// Both waits release the mutex while they sleep, so Set() can change the state, and each wake-up
// reads it afresh. A timeout alone does not prove expiry: Set() may have stopped the timing or
// moved the deadline before this thread got the mutex back. If the deadline moved from second 30
// to second 60, the clock check fails at 30 and the loop waits again.
void Watch(State* state) {
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        if (!state->timing) {
            state->changed.wait(lock);
        } else if (state->changed.wait_until(lock, state->deadline) == std::cv_status::timeout &&
                   state->timing && Clock::now() >= state->deadline) {
            Expire(state->name, state->seconds);
        }
    }
}

State& Shared() {
    // Deliberately never destroyed: the watching thread may still use it
    // while the program ends.
    static State* state = [] {
        // The initializer of a local static runs once, even with concurrent callers, so only one
        // watching thread is started.
        auto* s = new State;
        std::thread(Watch, s).detach();
        return s;
    }();
    return *state;
}

// Replaces the whole state under one lock, so the thread never pairs one test's name with
// another's deadline. The notification makes it drop the wait it is in and take up the new
// deadline.
void Set(bool timing, Clock::time_point deadline, const std::string& name, long long seconds) {
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.timing = timing;
        state.deadline = deadline;
        state.name = name;
        state.seconds = seconds;
    }
    state.changed.notify_one();
}

}  // namespace

namespace test_watchdog {

int LimitSeconds() {
    static const int seconds = [] {
        const char* text = std::getenv("ARVENDO_TEST_SECONDS");
        if (!text || !*text) return kDefaultSeconds;
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        // Accepts whole numbers from 0 to 3600: "45" gives 45 and "0" turns the watchdog off,
        // while "10s", "-1" and "4000" fall back to 30.
        if (*end != '\0' || value < 0 || value > 3600) return kDefaultSeconds;
        return static_cast<int>(value);
    }();
    return seconds;
}

void Start(const std::string& name) {
    // Returning before Set() also means that no thread is started when the watchdog is off.
    if (LimitSeconds() == 0) return;
    Set(true, Clock::now() + std::chrono::seconds(LimitSeconds()), name, LimitSeconds());
}

void Stop() {
    if (LimitSeconds() == 0) return;
    Set(false, {}, {}, 0);
}

}  // namespace test_watchdog

// Saves what was being timed, then puts its own limit in its place. The saved deadline is a point
// in time, so time spent here still counts for the test: with a test deadline at second 30, a 10 s
// limit set at second 5 expires at 15, and destruction at second 8 brings back 30. Nested objects
// must end in reverse order.
Watchdog::Watchdog(std::string what, std::chrono::seconds limit) : m_timing(false), m_seconds(0) {
    if (test_watchdog::LimitSeconds() == 0) return;
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        m_timing = state.timing;
        m_deadline = state.deadline;
        m_name = state.name;
        m_seconds = state.seconds;
    }
    Set(true, Clock::now() + limit, what, static_cast<long long>(limit.count()));
}

Watchdog::~Watchdog() {
    if (test_watchdog::LimitSeconds() == 0) return;
    // If nothing was being timed before, m_timing is false and this puts the thread back to its
    // untimed wait.
    Set(m_timing, m_deadline, m_name, m_seconds);
}
