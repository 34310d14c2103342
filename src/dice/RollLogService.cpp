// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLogService.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "dice/RollLog.h"

namespace {

// The writer thread and its queue. It is started by the first entry and
// ended, after writing what is queued, when the program ends.
class CRollLogWriter {
  public:
    ~CRollLogWriter() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

    void Push(std::function<RollLogEntry()> make) { Queue({std::move(make), {}}); }

    // The change goes through the queue like an entry, so that the writer
    // alone ever touches its log: what was queued before goes to the old
    // folder, what comes after to the new one.
    void SetFolder(const std::string& folder) {
        Queue({nullptr, folder});
        Flush();
    }

    void Flush() {
        std::unique_lock lock(m_mutex);
        const unsigned long long target = m_queued;
        m_done.wait(lock, [&] { return m_written >= target; });
    }

    bool Unavailable() {
        std::lock_guard lock(m_mutex);
        return m_unavailable;
    }

    std::string Problem() {
        std::lock_guard lock(m_mutex);
        return m_problem;
    }

    void SetHandler(std::function<void(const std::string&)> handler) {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }

  private:
    struct Job {
        std::function<RollLogEntry()> make;  // an entry, or
        std::optional<std::string> folder;   // the folder from now on
    };

    void Queue(Job job) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(job));
            ++m_queued;
            if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_all();
    }

    void Run() {
        // The log and its folder belong to this thread.
        std::string folder;
        std::unique_ptr<CRollLog> log;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            if (job.folder) {
                folder = *job.folder;
                log.reset();
                lock.lock();
                ++m_written;
                m_done.notify_all();
                continue;
            }
            if (!log) log = std::make_unique<CRollLog>(folder.empty() ? RollLogFolder() : folder);
            const bool ok = log->Append(job.make());
            // What the entry was made from goes before the entry counts as
            // written, so that a window may reuse it.
            job.make = nullptr;
            const std::string problem = ok ? std::string() : log->Error();
            lock.lock();
            std::function<void(const std::string&)> tell;
            if (!ok && !m_unavailable) tell = m_handler;
            m_unavailable = !ok;
            if (!ok) m_problem = problem;
            if (tell) {
                lock.unlock();
                tell(problem);
                lock.lock();
            }
            ++m_written;
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_queue;
    unsigned long long m_queued = 0;
    unsigned long long m_written = 0;
    bool m_stopping = false;
    bool m_unavailable = false;
    std::string m_problem;
    std::function<void(const std::string&)> m_handler;
    std::thread m_thread;
};

CRollLogWriter& Writer() {
    static CRollLogWriter writer;
    return writer;
}

}  // namespace

namespace {
std::mutex g_tapMutex;
RollTap g_tap;

// The tap is asked on the caller's thread, when the roll is made, what to
// do with the entry; that is done on the writer's thread, once it is made.
std::function<RollLogEntry()> Tapped(std::function<RollLogEntry()> make) {
    RollTap tap;
    {
        std::lock_guard lock(g_tapMutex);
        tap = g_tap;
    }
    std::function<void(RollLogEntry&)> use = tap ? tap() : nullptr;
    if (!use) return make;
    return [make = std::move(make), use = std::move(use)]() mutable {
        RollLogEntry entry = make();
        use(entry);
        return entry;
    };
}
}  // namespace

void SetRollTap(RollTap tap) {
    std::lock_guard lock(g_tapMutex);
    g_tap = std::move(tap);
}

void LogRoll(RollLogEntry entry) {
    Writer().Push(Tapped([entry = std::move(entry)]() mutable { return std::move(entry); }));
}
void LogRollLater(std::function<RollLogEntry()> make) { Writer().Push(Tapped(std::move(make))); }
void FlushRollLog() { Writer().Flush(); }
bool RollLogUnavailable() { return Writer().Unavailable(); }
std::string RollLogProblem() { return Writer().Problem(); }
void SetRollLogProblemHandler(std::function<void(const std::string& problem)> handler) {
    Writer().SetHandler(std::move(handler));
}
void SetRollLogFolder(const std::string& folder) { Writer().SetFolder(folder); }
