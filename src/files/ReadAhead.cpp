// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/ReadAhead.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace {

// Runs long enough that handing over costs little, short enough that every
// reader gets many: the readers end together, none left with a long last run
// while the others wait (on a cold cache a run of 64 files is a good many
// milliseconds). As many runs may wait as every reader has of them.
constexpr std::size_t kLongestRun = CReadAheadRuns::kMaxRunLength;
constexpr std::size_t kRunsPerReader = 16;

std::size_t RunLengthFor(std::size_t files, unsigned readers) {
    // Without readers the consumer reads file by file, nothing ahead.
    if (readers == 0) return 1;
    return std::clamp<std::size_t>(files / (std::size_t{readers} * kRunsPerReader), 1, kLongestRun);
}

// Gives the calling thread a descriptor table of its own, a copy of the
// process's. Every open and close takes its table's lock, and with many
// readers opening small files one after another on one shared table that
// lock is where their time goes; on a table of its own, a reader never waits
// for another. The folders a reader opens its files in are open before the
// readers start, so the copy holds them. When the system refuses, the reader
// shares the process's table as any thread does. ThreadSanitizer keeps one
// record per descriptor number for the whole process, and would take the
// same number open in two tables for a race: under it the table is shared.
#if defined(__SANITIZE_THREAD__)
#define ARVENDO_SHARED_DESCRIPTORS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ARVENDO_SHARED_DESCRIPTORS 1
#endif
#endif
void UnshareDescriptors() {
#ifndef ARVENDO_SHARED_DESCRIPTORS
    ::unshare(CLONE_FILES);
#endif
}

}  // namespace

bool ReadersHaveOwnDescriptors() {
#ifdef ARVENDO_SHARED_DESCRIPTORS
    return false;
#else
    return true;
#endif
}

CReadAheadRuns::CReadAheadRuns(std::size_t files, unsigned readers, ReadRun read)
    : m_files(files),
      m_readers(readers),
      m_runLength(RunLengthFor(files, readers)),
      m_runCount((files + m_runLength - 1) / m_runLength),
      m_expectedRuns(m_runCount),
      m_slots(std::max<std::size_t>(1, std::size_t{readers} * kRunsPerReader)),
      m_read(std::move(read)),
      m_filled(m_slots, 0) {}

CReadAheadRuns::CReadAheadRuns(unsigned readers, ReadRun read, std::function<bool()> produce)
    : m_files(0),
      m_readers(readers),
      m_runLength(1),
      m_runCount(0),
      m_last(false),
      m_slots(std::max<std::size_t>(1, std::size_t{readers} * kRunsPerReader)),
      m_read(std::move(read)),
      m_produce(std::move(produce)),
      m_canProduce(static_cast<bool>(m_produce)),
      m_filled(m_slots, 0) {}

void CReadAheadRuns::Publish(std::size_t files, std::size_t expected, bool last) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_sized && (files > 0 || last)) {
            m_sized = true;
            m_runLength = RunLengthFor(expected, m_readers);
            m_expectedRuns = (expected + m_runLength - 1) / m_runLength;
        }
        m_files = files;
        m_last = last;
        m_runCount = (files + m_runLength - 1) / m_runLength;
    }
    m_space.notify_all();
    m_ready.notify_all();
}

void CReadAheadRuns::Start() { Start(m_expectedRuns); }

void CReadAheadRuns::Start(std::size_t threads) {
    threads = std::min<std::size_t>(threads, m_readers);
    m_threads.reserve(threads);
    while (m_threads.size() < threads) {
        try {
            m_threads.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            // No thread to be had: those there are, or the consumer, read.
            break;
        }
    }
}

CReadAheadRuns::~CReadAheadRuns() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_space.notify_all();
    for (std::thread& t : m_threads) t.join();
}

std::size_t CReadAheadRuns::RunEnd(std::size_t run) const {
    return std::min(RunBegin(run) + m_runLength, m_files.load(std::memory_order_relaxed));
}

bool CReadAheadRuns::Take(std::size_t run) {
    std::unique_lock<std::mutex> lock(m_mutex);
    const char& filled = m_filled[run % m_slots];
    while (filled == 0) {
        if (m_last && run >= m_runCount) return false;
        if (m_next < Ready() && m_next < m_taken + m_slots) {
            // Rather than wait, read the next run no reader has claimed:
            // this one when the readers are busy or not started yet.
            const std::size_t next = m_next++;
            lock.unlock();
            m_read(m_reader, next);
            lock.lock();
            m_filled[next % m_slots] = 1;
            continue;
        }
        if (m_canProduce) {
            lock.unlock();
            const bool produced = m_produce();
            lock.lock();
            if (!produced) m_canProduce = false;
            continue;
        }
        m_waitingFor = run;
        m_ready.wait(lock);
    }
    return true;
}

void CReadAheadRuns::Release(std::size_t run) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_filled[run % m_slots] = 0;
        m_taken = run + 1;
    }
    m_space.notify_one();
}

void CReadAheadRuns::Work() {
    UnshareDescriptors();
    CTextReader reader;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_space.wait(lock, [this] {
            return m_stop || (m_last && m_next >= m_runCount) ||
                   (m_next < Ready() && m_next < m_taken + m_slots) || m_canProduce;
        });
        if (m_stop || (m_last && m_next >= m_runCount)) return;
        // Files still to be listed are listed before the runs left to claim
        // run out: a folder listed only once no file is left to read keeps
        // every reader waiting on it, and on a cold cache a listing is a
        // read from the disk as well.
        const bool listFirst = m_canProduce && Ready() - m_next < m_readers;
        if (!listFirst && m_next < Ready() && m_next < m_taken + m_slots) {
            const std::size_t run = m_next++;
            lock.unlock();
            m_read(reader, run);
            lock.lock();
            m_filled[run % m_slots] = 1;
            // Only the run the consumer waits for is worth waking it.
            if (run == m_waitingFor) m_ready.notify_one();
            continue;
        }
        // Nothing to read yet: make some, as `produce` can.
        lock.unlock();
        const bool produced = m_produce();
        lock.lock();
        if (!produced) m_canProduce = false;
    }
}
