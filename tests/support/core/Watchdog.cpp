/*
 * Ends the test program with a message when the test being timed passes its limit. Start() and
 * Stop() write the shared state under its mutex and notify a single detached thread, which sleeps
 * until the current deadline or, when nothing is timed, until the next notification. The first use
 * of the state creates both it and the thread. The limit is read from the environment once and is
 * the same for each test; at 0, Start() and Stop() return before touching the state.
 */
#include "core/Watchdog.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace test_watchdog {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultSeconds = 30;

// One thread for the whole program, waiting for the deadline of the test
// being timed. It is never joined: the program may end while it waits.
struct State {
    std::mutex mutex;
    std::condition_variable changed;
    bool timing = false;
    Clock::time_point deadline;
    std::string name;
};

[[noreturn]] void Expire(const std::string& name, int seconds) {
    std::fflush(stdout);
    std::fprintf(stderr,
                 "FAIL!  : %s did not end within %d s; the watchdog ends the test program "
                 "(ARVENDO_TEST_SECONDS sets the limit)\n",
                 name.c_str(), seconds);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The limit is passed in just for the message; the moment of expiry comes from state->deadline.
// After a timeout the flag and the clock are checked again, because Start() or Stop() may have
// taken the mutex before this thread got it back.
void Watch(State* state, int seconds) {
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        if (!state->timing) {
            state->changed.wait(lock);
        } else if (state->changed.wait_until(lock, state->deadline) == std::cv_status::timeout &&
                   state->timing && Clock::now() >= state->deadline) {
            Expire(state->name, seconds);
        }
    }
}

State& Shared() {
    // Deliberately never destroyed: the watching thread may still use it
    // while the program ends.
    static State* state = [] {
        auto* s = new State;
        if (LimitSeconds() > 0) std::thread(Watch, s, LimitSeconds()).detach();
        return s;
    }();
    return *state;
}

}  // namespace

int LimitSeconds() {
    static const int seconds = [] {
        const char* text = std::getenv("ARVENDO_TEST_SECONDS");
        if (!text || !*text) return kDefaultSeconds;
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        // Trailing text, a negative number or more than 3600 gives the default: "90" is 90, "90s"
        // is 30.
        if (*end != '\0' || value < 0 || value > 3600) return kDefaultSeconds;
        return static_cast<int>(value);
    }();
    return seconds;
}

void Start(const std::string& name) {
    if (LimitSeconds() == 0) return;
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.timing = true;
        state.name = name;
        // Each test gets the full limit from its own start. A steady clock is used, so setting the
        // system time does not move the deadline.
        state.deadline = Clock::now() + std::chrono::seconds(LimitSeconds());
    }
    state.changed.notify_one();
}

void Stop() {
    if (LimitSeconds() == 0) return;
    State& state = Shared();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // The old name and deadline stay behind, which does no harm: Watch() reads them only while
        // timing is true.
        state.timing = false;
    }
    state.changed.notify_one();
}

}  // namespace test_watchdog
