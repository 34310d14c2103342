// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogBench.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTreeWidget>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "dice/RollLog.h"
#include "dice/ui/RollLogDlg.h"

// Times how the newest entries of a large roll log are read, by the command line program beside
// tail and by the Roll Log window beside a bare list, and compares peak memory for both.
// AddRollLogRows makes the log on disk, so it has to come before AddRollLogWindowRow, which opens
// that log and makes none. Processes are started through Run, which keeps their output for the
// checks. For the window's memory the bench starts itself twice, and RollLogPeakChild prints the
// peak and row count that the parent reads back. Entries are numbered and one second apart, which
// lets a time pick out the newest ones.
extern char** environ;

namespace {

// One more file, the current one, comes on top of these: 22 in all.
constexpr int kRotated = 21;
// Shared by the commands, tail and the checks, which must all mean the same number of lines.
constexpr int kLast = 10;
constexpr std::time_t kStart = 1796000000;  // December 2026

// In UTC, as the closing Z says, whatever the machine's time zone. The text takes 20 characters
// and its end, well within the array.
std::string IsoTime(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Both the time and the total follow from n, so the order of the numbers is the order in time; the
// dice and the text are the same in each entry.
RollLogEntry Entry(long long n) {
    RollLogEntry e;
    e.time = IsoTime(kStart + n);
    e.source = kSourceCli;
    e.expression = "4d6kh3";
    e.dice = {{"6", "5", "3", "1d"}};
    e.total = n;
    e.text = "4d6kh3: [6, 5, 3, 1d] = 14";
    return e;
}

// A log folder of `files` files of `bytes` each (the last rolls.jsonl); the
// number of entries written.
long long MakeLog(const std::string& folder, int files, std::uintmax_t bytes) {
    ::mkdir(folder.c_str(), 0755);
    // Runs on across the files, so each file starts one second after the one before it ends.
    long long n = 0;
    for (int f = 0; f < files; ++f) {
        char name[64];
        // The padded number makes the names sort in the order the files were written.
        std::snprintf(name, sizeof name, "rolls-20261201T%06dZ.jsonl", f);
        const std::string path = folder + "/" + (f + 1 == files ? kRollLogName : name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // Stops after the line that reaches `bytes`, so a file can be longer than asked by less
        // than one line.
        for (std::uintmax_t written = 0; written < bytes; ++n) {
            const std::string line = EncodeRollLogLine(Entry(n)) + "\n";
            out << line;
            written += line.size();
        }
    }
    // The newest entry is numbered one less than this count.
    return n;
}

// `ok` stays false until the program has run and exited with 0, so an early return from Run reads
// as a failure.
struct Process {
    std::string out;
    long peakKb = 0;
    bool ok = false;
};

// Runs `argv` (no shell) with XDG_STATE_HOME set to `state`, its output
// kept, and its peak memory.
Process Run(const std::vector<std::string>& argv, const std::string& state) {
    Process p;
    std::vector<char*> args;
    // These point into the strings of `argv`, which must stay alive and unchanged until the spawn
    // is done.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child's whole environment: nothing of the bench's own gets in, so its log folder and
    // language do not depend on who runs the bench.
    std::vector<std::string> env{"XDG_STATE_HOME=" + state, "LANG=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeFds[2];
    // Both ends close when the program starts; the copy made on descriptor 1 does not carry the
    // flag and stays open as its output.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return p;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t pid = 0;
    // No search along PATH is made here, so argv[0] has to be a path to the program.
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    // The parent's write end is closed next; while it stayed open, the read loop would never see
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return p;
    }
    char buffer[65536];
    // Read to the end before waiting: a child with more output than the pipe holds would block on
    // writing and never exit.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    struct rusage usage {};
    // wait4 reports the usage of this one child, where getrusage would take in the earlier ones
    // too.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    p.peakKb = usage.ru_maxrss;
    // A child ended by a signal has no exit code and counts as failed.
    p.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return p;
}

// Counts line ends, so a last line without one is left out: "a\nb" gives 1.
std::size_t Lines(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

// The newest `rows` lines of the file, read back from its end with pread,
// each parsed and made a row of a bare five-column list, shown.
int PlainNewestRows(QTreeWidget& list, const std::string& path, int rows) {
    list.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    ::fstat(fd, &st);
    std::string bytes;
    off_t end = st.st_size;
    int lines = 0;
    std::size_t from = 0;
    while (end > 0) {
        // Goes back in blocks of 256 KB, so that no more than about the needed tail of the file is
        // read.
        const off_t n = std::min<off_t>(end, 256 * 1024);
        std::string block(static_cast<std::size_t>(n), '\0');
        if (::pread(fd, block.data(), block.size(), end - n) != n) break;
        // Put in front, so `bytes` is at all times the unbroken end of the file.
        bytes.insert(0, block);
        end -= n;
        lines = 0;
        // Starts before the last byte, the end of the last line, which would otherwise count as a
        // line. With "a\nb\nc\n" and 2 rows, the second line end met is the one after "a", so
        // `from` is 2 and "b" and "c" are kept. When the file has fewer lines, `from` stays 0 and
        // the whole file is used.
        for (std::size_t i = bytes.size() - 1; i-- > 0;)
            if (bytes[i] == '\n' && ++lines == rows) {
                from = i + 1;
                break;
            }
        if (lines == rows) break;
    }
    ::close(fd);
    QList<QTreeWidgetItem*> items;
    // Relies on each line, the last too, ending in a line end, as MakeLog writes them.
    for (std::size_t at = from; at < bytes.size();) {
        const std::size_t nl = bytes.find('\n', at);
        const nlohmann::json doc = nlohmann::json::parse(bytes.begin() + static_cast<long>(at),
                                                         bytes.begin() + static_cast<long>(nl));
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(doc["time"].get<std::string>()));
        item->setText(1, QString::fromStdString(doc["source"].get<std::string>()));
        item->setText(2, QString::fromStdString(doc["expression"].get<std::string>()));
        item->setText(3, QString::fromStdString(doc["text"].get<std::string>()));
        item->setText(4, QString::number(doc["total"].get<long long>()));
        // The file runs from oldest to newest, the list the other way round.
        items.prepend(item);
        at = nl + 1;
    }
    // Added in one call, and owned by the list from here on.
    list.addTopLevelItems(items);
    list.show();
    // Handles the events that showing the list has posted, so that the painting falls within the
    // timed run.
    QCoreApplication::processEvents();
    return list.topLevelItemCount();
}

}  // namespace

// Has time(1) write the peak, in KB, to the file `scratch`, apart from the program's own output.
// Gives -1 when the run fails or the file holds no number.
long PeakKbOf(const std::vector<std::string>& argv, const std::string& scratch) {
    std::vector<std::string> timed{"/usr/bin/time", "-f", "%M", "-o", scratch};
    timed.insert(timed.end(), argv.begin(), argv.end());
    if (!Run(timed, scratch + ".state").ok) return -1;
    long kb = -1;
    std::ifstream in(scratch);
    return in >> kb ? kb : -1;
}

namespace {

// The kernel's own record of this process's highest resident memory, in kB. atol skips the blanks
// after the six characters of the label and stops at the unit.
long VmHwmKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

}  // namespace

// Needs a running QApplication, as it makes widgets. It ends the process itself and does not
// return to its caller.
int RollLogPeakChild(bool ours, const std::string& dir) {
    const std::string state = dir + "/log-state";
    // Set before the dialog is made, so that it is in place for whatever the dialog reads.
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state));
    int rows = 0;
    QTreeWidget bare;
    if (ours) {
        auto* dlg = new CRollLogDlg(nullptr);
        QCoreApplication::processEvents();
        if (auto* list = dlg->findChild<QTreeWidget*>()) rows = list->topLevelItemCount();
    } else {
        bare.setColumnCount(5);
        rows =
            PlainNewestRows(bare, state + "/Dravik/Arvendo/" + kRollLogName, CRollLogDlg::kMaxRows);
    }
    // Read once the rows are in place, so the peak covers loading them. The parent scans exactly
    // this form, the peak and then the rows.
    std::printf("%ld %d\n", VmHwmKb(), rows);
    // _Exit does not flush stdio, so without this the line could be lost on its way into the
    // parent's pipe.
    std::fflush(stdout);
    std::_Exit(0);
}

void AddRollLogWindowRow(BenchTable& table, const std::string& dir) {
    if (!table.Wanted("Roll Log window")) return;
    {
        // Each in a process of its own, the same program.
        char exe[4096];
        // readlink adds no closing zero; one byte is kept free for it.
        const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
        long kb[2] = {-1, -1};
        int rows[2] = {0, 0};
        // Index 0 is the floor and 1 is ours. When the program's path could not be read, no child
        // is started and both peaks stay at -1, which fails the figure.
        for (int ours = 0; n > 0 && ours < 2; ++ours) {
            exe[n] = 0;
            const std::string cmd = std::string("'") + exe + "' --roll-log-peak-child " +
                                    (ours ? "ours" : "floor") + " '" + dir + "'";
            if (FILE* p = ::popen(cmd.c_str(), "r")) {
                if (std::fscanf(p, "%ld %d", &kb[ours], &rows[ours]) != 2) kb[ours] = -1;
                ::pclose(p);
            }
        }
        // Counts as checked only when both children gave a peak and showed the same number of
        // rows, as memory for different lists could not be compared.
        BenchFigure f{"peak memory, Roll Log window open, against a bare list of its rows",
                      "10 MB rolls.jsonl",
                      static_cast<double>(kb[1]) / 1024,
                      static_cast<double>(kb[0]) / 1024,
                      "MB",
                      1.1,
                      kb[0] > 0 && kb[1] > 0 && rows[0] == rows[1],
                      {}};
        if (!f.checked) f.why = std::to_string(rows[1]) + " rows, bare " + std::to_string(rows[0]);
        table.Add(f);
    }
    // The log of the rows above, made by them.
    const std::string state = dir + "/log-state";
    const std::string newest = state + "/Dravik/Arvendo/" + kRollLogName;
    // Null when the variable is not set, which the end of this function tells apart from set but
    // empty.
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state));
    // Holds the pointer to the current dialog: each run stores a new one, and the check and the
    // closing step read it from here.
    auto dlg = std::make_shared<CRollLogDlg*>(nullptr);
    // A window of its own each run, as the Roll Log is: made, shown, and
    // gone after, so that both pay for a new window's first paint.
    auto bare = std::make_shared<std::unique_ptr<QTreeWidget>>();
    auto rows = std::make_shared<int>(0);
    // Both lists must be filled to the limit, so the newest file needs at least that many entries.
    auto count = [](int n, std::string& why) {
        if (n == CRollLogDlg::kMaxRows) return true;
        why = std::to_string(n) + " rows";
        return false;
    };
    BenchRow row{"Roll Log window, first paint",
                 "10 MB rolls.jsonl",
                 1.1,
                 [dlg] {
                     *dlg = new CRollLogDlg(nullptr);
                     QCoreApplication::processEvents();
                 },
                 [dlg, count](std::string& why) {
                     auto* list = (*dlg)->findChild<QTreeWidget*>();
                     return list && count(list->topLevelItemCount(), why);
                 },
                 {{"the newest 5 000 lines read from the end into a new bare list",
                   [bare, rows, newest] {
                       *bare = std::make_unique<QTreeWidget>();
                       (*bare)->setColumnCount(5);
                       *rows = PlainNewestRows(**bare, newest, CRollLogDlg::kMaxRows);
                   },
                   [rows, count](std::string& why) { return count(*rows, why); }, nullptr,
                   [bare] { bare->reset(); }}}};
    row.afterOurs = [dlg] {
        (*dlg)->OnCancel();
        // Carries out deletions left waiting by deleteLater now, off the clock, so that they do
        // not pile up or fall into a later run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    table.Run(row);
    if (saved.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", saved);
}

void AddRollLogRows(BenchTable& table, const std::string& dir) {
    // The filter is matched against these short names here: "--last" picks the first and the
    // third, "--since" the second.
    const char* names[] = {"log --last 10", "log --since", "peak memory, log --last"};
    bool wanted = false;
    for (const char* name : names) wanted = wanted || table.Wanted(name);
    // The window's row reads the same log.
    if (!wanted && !table.Wanted("Roll Log window")) return;
    const std::string state = dir + "/log-state", small = dir + "/log-small";
    // mkdir makes one level at a time, so the parents are made below, and MakeLog makes the last
    // folder. Those already there are left as they are.
    const std::string folder = state + "/Dravik/Arvendo", smallFolder = small + "/Dravik/Arvendo";
    ::mkdir(state.c_str(), 0755);
    ::mkdir((state + "/Dravik").c_str(), 0755);
    ::mkdir(small.c_str(), 0755);
    ::mkdir((small + "/Dravik").c_str(), 0755);
    // Made once: the count of entries is kept beside them.
    const std::string countPath = folder + "/count";
    long long entries = 0;
    // The count is written after the files, so a run broken off while making them leaves none, and
    // the next run makes the log anew.
    if (!(std::ifstream(countPath) >> entries)) {
        // The 4096 bytes leave room for the last line to run over, keeping each file below the
        // size at which the log is rotated.
        entries = MakeLog(folder, kRotated + 1, kRollLogRotateBytes - 4096);
        std::ofstream(countPath) << entries;
    }
    MakeLog(smallFolder, 1, 2048);
    const std::string cli = ARVENDO_CLI;
    const std::string newest = folder + "/" + kRollLogName;
    auto out = std::make_shared<Process>();
    auto floorOut = std::make_shared<Process>();
    // Makes a check tied to one Process, which each run overwrites: the program must have
    // succeeded and printed exactly `want` lines.
    auto lines = [](const std::shared_ptr<Process>& p, std::size_t want) {
        return [p, want](std::string& why) {
            if (p->ok && Lines(p->out) == want) return true;
            why = (p->ok ? "" : "failed, ") + std::to_string(Lines(p->out)) + " lines";
            return false;
        };
    };
    const std::vector<std::string> tail{"/usr/bin/tail", "-n", std::to_string(kLast), newest};
    const std::string files = std::to_string(kRotated + 1) + " files of 10 MB";
    if (table.Wanted(names[0])) {
        const std::vector<std::string> argv{cli, "log", "--last", std::to_string(kLast)};
        table.Run({"log --last 10, whole process",
                   files,
                   5.0,
                   [=] { *out = Run(argv, state); },
                   lines(out, kLast),
                   {{"tail -n 10 of the newest file", [=] { *floorOut = Run(tail, state); },
                     lines(floorOut, kLast), nullptr, nullptr}}});
    }
    if (table.Wanted(names[1])) {
        // Entries are numbered from 0, so of 1000 the newest ten are 990 to 999, and the time
        // asked for is that of entry 990.
        const std::vector<std::string> argv{cli, "log", "--since",
                                            IsoTime(kStart + entries - kLast)};
        table.Run({"log --since (the newest 10), whole process",
                   files,
                   5.0,
                   [=] { *out = Run(argv, state); },
                   lines(out, kLast),
                   {{"tail -n 10 of the newest file", [=] { *floorOut = Run(tail, state); },
                     lines(floorOut, kLast), nullptr, nullptr}}});
    }
    if (table.Wanted(names[2])) {
        // Told by time(1): a process this one starts would count the
        // bench's own memory, which it shares until it runs the program.
        const std::string kb = dir + "/log-peak";
        const std::vector<std::string> argv{"/usr/bin/time", "-f",     "%M", "-o", kb, cli,
                                            "log",           "--last", "1"};
        auto peak = [&](const std::string& where) {
            // The peak Run took is replaced by the one time(1) wrote. Both calls use the same
            // file, so it is read before the next call starts.
            Process p = Run(argv, where);
            std::ifstream in(kb);
            p.ok = p.ok && (in >> p.peakKb);
            return p;
        };
        // The same command on a large and a tiny log: both print one entry, so a ratio well above
        // 1 means that memory grows with the log.
        const Process big = peak(state), little = peak(small);
        BenchFigure f{"peak memory, log --last 1, against a log of one 2 KB file",
                      files,
                      0,
                      0,
                      "MB",
                      1.1,
                      big.ok && little.ok,
                      {}};
        f.ours = static_cast<double>(big.peakKb) / 1024;
        f.floor = static_cast<double>(little.peakKb) / 1024;
        if (!f.checked) f.why = "a process failed";
        table.Add(f);
    }
}
