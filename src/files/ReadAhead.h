// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "files/FolderFiles.h"
#include "files/TextFile.h"

// The threads of a read-ahead and their bookkeeping, whatever a file's
// result is. The files go out in runs of consecutive files, one run to a
// reader at a time, and come back a run at a time, so handing results over
// costs one wake-up per run rather than per file. A reader claims a run only
// while fewer than Slots() runs wait to be taken, so memory stays bounded
// however many files there are. Each reader, and the consumer, keeps one
// CTextReader for all the files it reads, so its buffer is allocated once.
// Each reader opens and closes its files in a descriptor table of its own,
// copied from the process's when it starts: the folders must be open by
// then, and until the readers end their copies keep every descriptor the
// process had open referring to its file (a lock is to be given up with
// flock's LOCK_UN, not by closing alone).
// Whether the readers take descriptor tables of their own: true but under
// ThreadSanitizer, which would take their descriptors for shared ones.
bool ReadersHaveOwnDescriptors();

class CReadAheadRuns {
  public:
    // Reads run `run` with `reader` and puts its results in the run's slot;
    // called on the reader threads, and on the consumer's.
    using ReadRun = std::function<void(CTextReader& reader, std::size_t run)>;

    // Runs for `files` files, to be read by `readers` threads (fewer when
    // there are fewer runs) and by the consumer in Take; with no reader, the
    // consumer reads each file as it takes it.
    CReadAheadRuns(std::size_t files, unsigned readers, ReadRun read);
    // Runs for files that come a few at a time (Publish), the way folders
    // are listed one after another. While no run can be read, a reader (or
    // the consumer in Take) calls `produce`, which may publish more files,
    // until it says there is nothing left for it to do.
    CReadAheadRuns(unsigned readers, ReadRun read, std::function<bool()> produce);
    // Starts the readers, once the slots are ready for them; when the system
    // gives fewer threads, those it gives.
    void Start();
    // Starts readers until `threads` run, as far as the readers asked for.
    void Start(std::size_t threads);
    // Of runs for files that come a few at a time: the first `files` files
    // may be read, of about `expected` in all (the first call with files, or
    // the last, sets the runs' length by it); `last`: there are no more. A
    // run is read once it is whole, or once the last files have come.
    void Publish(std::size_t files, std::size_t expected, bool last);
    // The longest a run is.
    static constexpr std::size_t kMaxRunLength = 64;
    // Stops the readers after the runs they are reading, and waits for them.
    ~CReadAheadRuns();
    CReadAheadRuns(const CReadAheadRuns&) = delete;
    CReadAheadRuns& operator=(const CReadAheadRuns&) = delete;

    // Of runs for files that come a few at a time, once the last have come.
    std::size_t RunCount() const { return m_runCount; }
    std::size_t RunLength() const { return m_runLength; }
    std::size_t Slots() const { return m_slots; }
    std::size_t RunBegin(std::size_t run) const { return run * m_runLength; }
    std::size_t RunEnd(std::size_t run) const;
    // The reader threads that run.
    std::size_t Readers() const { return m_threads.size(); }

    // Returns once the results of `run` are in its slot: true, or false when
    // the last files have come and there is no such run. While they are
    // not, this thread reads the next run that no reader has claimed, if
    // there is space for it, or produces, and waits only when there is
    // neither. Runs are taken in order, each once, and each is released
    // before the next is taken.
    bool Take(std::size_t run);
    // The results of `run` were used: its slot may take another run.
    void Release(std::size_t run);

  private:
    void Work();
    // The runs that may be claimed now.
    std::size_t Ready() const { return m_last ? m_runCount : m_files / m_runLength; }

    // Of files that come a few at a time, these grow under the lock; a run
    // is claimed once whole or once the last files came, so a reader's RunEnd
    // is the same whichever count it sees.
    std::atomic<std::size_t> m_files;
    const unsigned m_readers;
    std::size_t m_runLength;
    std::size_t m_runCount;
    bool m_last = true;  // every file has come
    std::size_t m_expectedRuns = 0;
    bool m_sized = false;  // the runs' length is set
    const std::size_t m_slots;
    const ReadRun m_read;
    const std::function<bool()> m_produce;
    bool m_canProduce = false;  // `produce` may still have something to do
    CTextReader m_reader;       // the consumer's
    std::mutex m_mutex;
    std::condition_variable m_ready;  // a run's results were put in its slot
    std::condition_variable m_space;  // a run's results were taken
    std::vector<char> m_filled;       // per slot: its run's results are in
    std::size_t m_next = 0;           // the next run to claim
    std::size_t m_taken = 0;          // runs released by the consumer
    std::size_t m_waitingFor = static_cast<std::size_t>(-1);  // the run the consumer waits for
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

// Reads the files of a CFolderFiles on a few reader threads ahead of one
// consumer, who takes each file's result in the files' order. `read` makes
// one file's result from its folder's descriptor and its name, with the
// reader that thread keeps (closed; `read` opens the file, relative to the
// folder, and closes it). It runs on the readers, so it must touch nothing
// shared that is not const; whatever the user sees is the consumer's, as the
// results come in. Only a bounded number of results wait at any time.
template <class Result>
class CReadAhead {
    // Threads write neighbouring results at once: not bits of one word.
    static_assert(!std::is_same_v<Result, bool>, "a std::vector<bool> cannot hold the results");

  public:
    using Read = std::function<Result(CTextReader& reader, int folderFd, const char* name)>;

    // `files` must stay as it is while this read-ahead lives.
    CReadAhead(const CFolderFiles& files, unsigned readers, Read read)
        : m_files(files),
          m_read(std::move(read)),
          m_runs(files.Size(), readers,
                 [this](CTextReader& reader, std::size_t run) { ReadRun(reader, run); }) {
        m_results.resize(m_runs.Slots() * m_runs.RunLength());
        m_runs.Start();
    }

    // The most results that are ever read and not yet taken.
    std::size_t MaxWaiting() const { return m_results.size(); }

    // The next file's result, in the files' order; none after the last.
    std::optional<Result> Next() {
        if (m_next == m_end) {
            if (m_taking) m_runs.Release(m_run++);
            m_taking = false;
            if (m_run >= m_runs.RunCount()) return std::nullopt;
            m_runs.Take(m_run);
            m_taking = true;
            m_next = m_runs.RunBegin(m_run);
            m_end = m_runs.RunEnd(m_run);
        }
        return std::move(m_results[Slot(m_next++)]);
    }

  private:
    // Where file `i`'s result waits: its run's slot, at its place in the run.
    std::size_t Slot(std::size_t i) const {
        const std::size_t run = i / m_runs.RunLength();
        return (run % m_runs.Slots()) * m_runs.RunLength() + i % m_runs.RunLength();
    }

    void ReadRun(CTextReader& reader, std::size_t run) {
        for (std::size_t i = m_runs.RunBegin(run); i < m_runs.RunEnd(run); ++i) {
            m_results[Slot(i)] = m_read(reader, m_files.FolderFd(i), m_files.Name(i).data());
        }
    }

    const CFolderFiles& m_files;
    const Read m_read;
    std::vector<Result> m_results;  // Slots() runs of results
    std::size_t m_run = 0;          // the run being taken, or the next one
    bool m_taking = false;          // m_run was taken and is not released yet
    std::size_t m_next = 0;         // its next result
    std::size_t m_end = 0;
    // Last, so the readers stop before the rest goes.
    CReadAheadRuns m_runs;
};

// Reads the files of several folders on a few reader threads while the
// folders are still being listed, ahead of one consumer who takes each file's
// result in the order the folders were opened and their files listed. The
// folders are listed by the readers and the consumer, each taking the next
// one not listed yet whenever no file is there to read, so the readers start
// on the first folder's files while the others are listed. Every folder is
// opened (OpenFolder) before the readers start, so that their descriptor
// tables hold them all. `read` is as CReadAhead's; `list` gives the names
// in a folder (one component each), in the order they are to be read, and
// like `read` runs on the readers.
template <class Result>
class CListingReadAhead {
    static_assert(!std::is_same_v<Result, bool>, "a std::vector<bool> cannot hold the results");

  public:
    using Read = typename CReadAhead<Result>::Read;
    using List = std::function<std::vector<std::string>(const std::string& path)>;

    CListingReadAhead(unsigned readers, Read read, List list)
        : m_readers(readers),
          m_read(std::move(read)),
          m_list(std::move(list)),
          m_runs(
              readers, [this](CTextReader& reader, std::size_t run) { ReadRun(reader, run); },
              [this] { return ListNext(); }) {
        m_results.resize(m_runs.Slots() * CReadAheadRuns::kMaxRunLength);
    }

    // The folder at `path`, the next one to be read; false when it cannot
    // be opened as a folder (it is left out). Only before Start.
    bool OpenFolder(const std::string& path) {
        auto folder = std::make_unique<CFolderFiles>();
        if (!folder->OpenFolder(path)) return false;
        m_folders.push_back(std::move(folder));
        m_paths.push_back(path);
        m_begin.push_back(0);
        m_listed.push_back(0);
        return true;
    }
    std::size_t FolderCount() const { return m_folders.size(); }

    // Starts the readers on the folders opened.
    void Start() {
        if (m_folders.empty()) {
            m_runs.Publish(0, 0, true);
            return;
        }
        m_runs.Start(m_readers);
    }

    // The most results that are ever read and not yet taken.
    std::size_t MaxWaiting() const { return m_runs.Slots() * m_runs.RunLength(); }

    // After Start: the next file's result, in order; none after the last.
    std::optional<Result> Next() {
        if (m_next == m_end) {
            if (m_taking) m_runs.Release(m_run++);
            m_taking = false;
            if (!m_runs.Take(m_run)) return std::nullopt;
            m_taking = true;
            m_next = m_runs.RunBegin(m_run);
            m_end = m_runs.RunEnd(m_run);
        }
        m_lastName = Locate(m_next);
        return std::move(m_results[Slot(m_next++)]);
    }
    // The name of the file whose result Next gave last.
    std::string_view Name() const { return m_lastName; }

  private:
    std::size_t Slot(std::size_t i) const {
        const std::size_t run = i / m_runs.RunLength();
        return (run % m_runs.Slots()) * m_runs.RunLength() + i % m_runs.RunLength();
    }

    // Lists the next folder no one lists yet, and publishes the files of
    // every folder listed before the first one that is not; false when every
    // folder is taken.
    bool ListNext() {
        const std::size_t folder = m_nextFolder.fetch_add(1);
        if (folder >= m_folders.size()) return false;
        CFolderFiles& files = *m_folders[folder];
        for (const std::string& name : m_list(m_paths[folder])) files.Add(name);
        const std::lock_guard<std::mutex> lock(m_listing);
        m_listed[folder] = 1;
        const std::size_t before = m_published;
        while (m_published < m_folders.size() && m_listed[m_published]) {
            m_begin[m_published] = m_total;
            m_total += m_folders[m_published]->Size();
            ++m_published;
        }
        if (m_published > before) {
            // As many files in every folder as in those published: enough to
            // size the runs by.
            const std::size_t expected = m_total * m_folders.size() / m_published;
            m_runs.Publish(m_total, expected, m_published == m_folders.size());
        }
        return true;
    }

    // File `i`'s name, its folder's descriptor through `fd`. Only the folders
    // up to its own are looked at: those published already, even while
    // others are being listed.
    std::string_view Locate(std::size_t i, int* fd = nullptr) const {
        std::size_t folder = 0;
        while (i >= m_begin[folder] + m_folders[folder]->Size()) ++folder;
        const CFolderFiles& files = *m_folders[folder];
        if (fd) *fd = files.FolderFd(0);
        return files.Name(i - m_begin[folder]);
    }

    void ReadRun(CTextReader& reader, std::size_t run) {
        for (std::size_t i = m_runs.RunBegin(run); i < m_runs.RunEnd(run); ++i) {
            int fd = -1;
            const std::string_view name = Locate(i, &fd);
            m_results[Slot(i)] = m_read(reader, fd, name.data());
        }
    }

    const unsigned m_readers;
    const Read m_read;
    const List m_list;
    // Opened before the readers start and never moved: each is filled by the
    // one who lists it, and looked at by the others once it is published.
    std::vector<std::unique_ptr<CFolderFiles>> m_folders;
    std::vector<std::string> m_paths;
    std::vector<std::size_t> m_begin;  // per folder: the index of its first file
    std::atomic<std::size_t> m_nextFolder{0};
    std::mutex m_listing;           // guards the three below
    std::vector<char> m_listed;     // per folder: listed
    std::size_t m_published = 0;    // folders whose files may be read
    std::size_t m_total = 0;        // their files
    std::vector<Result> m_results;  // Slots() runs of results
    std::size_t m_run = 0;
    bool m_taking = false;
    std::size_t m_next = 0;
    std::size_t m_end = 0;
    std::string_view m_lastName;
    // Last, so the readers stop before the rest goes.
    CReadAheadRuns m_runs;
};
