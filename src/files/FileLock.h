// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// An advisory lock on a file (flock), held from Lock until Unlock or the
// object's end. The system drops it when the process ends, however it ends,
// so a dead holder never leaves a stale lock behind. Locks of one file
// exclude each other even within one process.
class CFileLock {
  public:
    CFileLock() = default;
    ~CFileLock() { Unlock(); }
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Opens (creating it when missing: 0600, and readable by those who may
    // read its folder) and locks `path`, waiting for another holder to let
    // go. False, with Error() in the system's words, when the
    // file cannot be opened.
    bool Lock(const std::string& path);
    void Unlock();
    bool IsLocked() const { return m_fd >= 0; }
    const std::string& Error() const { return m_error; }

    // True when some open file description holds a lock on the open file
    // `fd` now (it is tried and let go at once).
    static bool IsHeld(int fd);

  private:
    int m_fd = -1;
    std::string m_error;
};
