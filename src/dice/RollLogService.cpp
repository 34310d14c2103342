// SPDX-License-Identifier: GPL-3.0-or-later
#include "dice/RollLogService.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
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

    void Push(std::function<RollLogEntry()> make) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(make));
            ++m_queued;
            if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
        }
        m_wake.notify_all();
    }

    void Flush() {
        std::unique_lock lock(m_mutex);
        const unsigned long long target = m_queued;
        m_done.wait(lock, [&] { return m_written >= target; });
    }

    void SetFolder(const std::string& folder) {
        Flush();
        std::lock_guard lock(m_mutex);
        m_folder = folder;
        m_log.reset();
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
    void Run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty()) return;
            std::function<RollLogEntry()> make = std::move(m_queue.front());
            m_queue.pop_front();
            if (!m_log)
                m_log = std::make_unique<CRollLog>(m_folder.empty() ? RollLogFolder() : m_folder);
            CRollLog& log = *m_log;
            lock.unlock();
            const bool ok = log.Append(make());
            // What the entry was made from goes before the entry counts as
            // written, so that a window may reuse it.
            make = nullptr;
            const std::string problem = ok ? std::string() : log.Error();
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
    std::deque<std::function<RollLogEntry()>> m_queue;
    unsigned long long m_queued = 0;
    unsigned long long m_written = 0;
    bool m_stopping = false;
    bool m_unavailable = false;
    std::string m_problem;
    std::string m_folder;
    std::unique_ptr<CRollLog> m_log;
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
std::function<void(const RollLogEntry&)> g_tap;

// Each entry, once made, is shown to the tap too (on the writer's thread).
std::function<RollLogEntry()> Tapped(std::function<RollLogEntry()> make) {
    return [make = std::move(make)]() mutable {
        RollLogEntry entry = make();
        std::function<void(const RollLogEntry&)> tap;
        {
            std::lock_guard lock(g_tapMutex);
            tap = g_tap;
        }
        if (tap) tap(entry);
        return entry;
    };
}
}  // namespace

void SetRollTap(std::function<void(const RollLogEntry&)> tap) {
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
