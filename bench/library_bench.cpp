// SPDX-License-Identifier: GPL-3.0-or-later
// `make bench`: the library windows, the dice list and the spell search
// beside their floors, on generated libraries of 20 000, 50 000 and 100 000
// spell files; the peak memory of the largest library open in the Spell View
// and the Global View beside a bare Qt program holding the same items; the
// load and save of spell books of 1 000 and 100 000 names beside plain reads
// and durable writes of the same bytes; the import of a list of 10 000 spells
// beside writing the same files in a plain loop; the open and save of a book's
// day of 200 memorized spells beside a plain read, parse, write and durable
// replace of the same JSON; the cards of a book of 1 000 spells beside Qt's
// PDF writer drawing the same layout; the start to the first window beside a
// bare main window, each a process of its own; when the bench may drop the
// page cache (root), the Global View and the search on a cold cache. The
// free-text search runs twice: `arvendo-cli search` against `rg -l -F`
// walking the level folders itself, a process against a process, and in this
// process against a plain loop on as many threads, each on a descriptor table
// of its own as the search's readers are. Prints the table and fails when a
// row's median is over its goal (see BenchTable.h).
//
//     library_bench LIBRARIES_DIR [--sizes 20000,50000] [--pairs N] [--only TEXT]
//
// The libraries are made once below LIBRARIES_DIR by gen_library.py and
// reused by later runs. Each floor uses only the C and C++ libraries, bare
// Qt widgets and the tools a user would pick: `opendir`/`readdir`, `open`
// and one `read`, `find`, `grep -lF`, `rg -l -F` walking the folders, plain
// loops on as many threads as the search reads with, plain QComboBox,
// QListWidget and QTreeWidget fills, and `write`/`fsync`/`rename`.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BenchTable.h"
#include "CardsBench.h"
#include "EncounterBench.h"
#include "GeneratedLibrary.h"
#include "LogBench.h"
#include "RollBench.h"
#include "StatsBench.h"
#include "app/MainFrame.h"
#include "app/ToolsApp.h"
#include "books/BookArchive.h"
#include "books/BookDay.h"
#include "books/SpellBook.h"
#include "dice/DiceEvaluator.h"
#include "dice/RollLogService.h"
#include "dice/ui/DiceRollerDlg.h"
#include "files/Directory.h"
#include "host/Profile.h"
#include "host/Prompter.h"
#include "library/LibraryImport.h"
#include "library/ListReaders.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "search/SpellSearch.h"
#include "search/ui/SpellSearchSheet.h"
#include "spells/CasterConfigFile.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"

namespace {

constexpr int kCasterCombo = 1055;
constexpr int kSchoolCombo = 1060;
constexpr int kNameCombo = 1061;
constexpr int kDiceCount = 1024;
constexpr int kDiceResults = 1017;
const char* const kCasters[] = {"Wizard", "Priest", "Druid", "Bard"};
constexpr char kSchool[] = "Evocation/Invocation";

// Any box a timed operation shows makes its result wrong.
class CountingPrompter : public PlatformPrompter {
  public:
    int MessageBoxFor(QWidget* /*owner*/, const Prompt& /*prompt*/) override {
        ++shown;
        return IDOK;
    }
    int shown = 0;
};
CountingPrompter* g_prompter = nullptr;

// ---- the libraries ---------------------------------------------------------

std::string g_libraries;

// The library of `count` files, generated on first use.
std::string Library(int count) { return GeneratedLibrary(g_libraries, count); }

void Enter(const std::string& dir) {
    if (::chdir(dir.c_str()) != 0) std::exit(2);
}

// ---- the floors: plain C and C++, bare Qt, the tools a user would pick -----

// As many threads as the search and the school listing read with.
unsigned Threads() {
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp(n == 0 ? 2u : n, 1u, 32u);
}

// Name cut before its first ".".
std::string Stem(const char* name) {
    const char* dot = std::strchr(name, '.');
    return dot ? std::string(name, dot) : std::string(name);
}

// The name without its last ".".
std::string Title(const char* name) {
    const char* dot = std::strrchr(name, '.');
    return dot ? std::string(name, dot) : std::string(name);
}

bool IsDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// Every file below `dir`, by opendir/readdir, into `paths`.
void PlainListBelow(const std::string& dir, std::vector<std::string>& paths) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        if (IsDotOrDotDot(e->d_name)) continue;
        std::string path = dir + "/" + e->d_name;
        if (e->d_type == DT_DIR)
            PlainListBelow(path, paths);
        else
            paths.push_back(std::move(path));
    }
    ::closedir(d);
}

// The "*.txt" files directly in each folder, not in their subfolders, by
// opendir/readdir: the files a search of those level folders reads.
std::vector<std::string> PlainListLevels(const std::vector<std::string>& folders) {
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        DIR* d = ::opendir(folder.c_str());
        if (!d) continue;
        while (const dirent* e = ::readdir(d)) {
            const std::size_t n = std::strlen(e->d_name);
            if (e->d_type == DT_DIR || n < 4 || ::strcasecmp(e->d_name + n - 4, ".txt") != 0)
                continue;
            paths.push_back(folder + "/" + e->d_name);
        }
        ::closedir(d);
    }
    return paths;
}

// The threads the school listing reads with, its own among them.
unsigned ListingThreads() { return std::min(8u, Threads()); }

// Runs `test` on the files on `threads` threads, each taking the next block
// of files, with a 4 KB buffer of its own: open, one read, close. `test`
// gets the bytes read and says whether the file counts. The flags per file.
template <class Test>
std::vector<char> PlainReadOnThreads(const std::vector<std::string>& paths, unsigned threads,
                                     Test test) {
    std::vector<char> hits(paths.size(), 0);
    std::atomic<std::size_t> next{0};
    constexpr std::size_t kBlock = 64;
    auto work = [&] {
        char head[4096];
        for (;;) {
            const std::size_t begin = next.fetch_add(kBlock);
            if (begin >= paths.size()) return;
            const std::size_t end = std::min(paths.size(), begin + kBlock);
            for (std::size_t i = begin; i < end; ++i) {
                const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) continue;
                const ssize_t got = ::read(fd, head, sizeof head);
                ::close(fd);
                if (got > 0) hits[i] = test(std::string_view(head, static_cast<std::size_t>(got)));
            }
        }
    };
    std::vector<std::thread> others;
    for (unsigned t = 1; t < threads; ++t) others.emplace_back(work);
    work();
    for (std::thread& t : others) t.join();
    return hits;
}

// Line `n` (0 the first) of `bytes`, without its end.
std::string_view LineAt(std::string_view bytes, int n) {
    for (; n > 0; --n) {
        const std::size_t nl = bytes.find('\n');
        if (nl == std::string_view::npos) return {};
        bytes.remove_prefix(nl + 1);
    }
    return bytes.substr(0, bytes.find('\n'));
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return ::strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The school listing as plain code does it: every Wizard file listed by
// readdir, read on as many threads as the listing reads with, the second line tested for the
// school's names and "All", and the titles that pass sorted into a bare combo.
void PlainSchoolCombo(QComboBox& combo) {
    std::vector<std::string> paths;
    PlainListBelow("Wizard", paths);
    const std::vector<char> hits =
        PlainReadOnThreads(paths, ListingThreads(), [](std::string_view bytes) {
            const std::string_view line = LineAt(bytes, 1);
            return line.find("Evocation") != line.npos || line.find("Invocazione") != line.npos ||
                   line.find("All") != line.npos || line.find("Tutte") != line.npos;
        });
    std::vector<std::string> names;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (hits[i]) names.push_back(Title(paths[i].c_str() + paths[i].rfind('/') + 1));
    std::stable_sort(names.begin(), names.end(), LessNoCase);
    QStringList items;
    items.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) items.append(QString::fromStdString(name));
    combo.clear();
    combo.addItems(items);
}

// The lines `find DIR -mindepth 1` prints.
std::vector<std::string> Find(const std::string& dir, const char* extra = "") {
    std::vector<std::string> out;
    const std::string cmd = "find '" + dir + "' -mindepth 1 " + extra;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return out;
    char* line = nullptr;
    size_t cap = 0;
    ssize_t n;
    while ((n = ::getline(&line, &cap, p)) > 0) {
        if (line[n - 1] == '\n') line[n - 1] = 0;
        out.emplace_back(line);
    }
    std::free(line);
    ::pclose(p);
    return out;
}

// Paths in the order of a tree sorted folder by folder: "/" sorts before
// every other byte, letters without their case.
bool TreeOrder(const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto key = [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u == '/' ? 0 : (u >= 'A' && u <= 'Z' ? u + 32 : u);
        };
        const int x = key(a[i]), y = key(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

struct TreeIcons {
    QIcon caster, folder, file;
};
const TreeIcons& Icons() {
    static const TreeIcons icons = [] {
        auto make = [](Qt::GlobalColor c) {
            QPixmap p(16, 16);
            p.fill(c);
            return QIcon(p);
        };
        return TreeIcons{make(Qt::red), make(Qt::yellow), make(Qt::blue)};
    }();
    return icons;
}

// `find` of every caster folder, sorted folder by folder, read back into a
// bare tree of the same shape (a root per caster, folders and files under
// their parents, each with an icon), the roots inserted whole. A folder
// comes before its contents, so the open folders form a stack. The number
// of items made.
int PlainTree(QTreeWidget& tree) {
    int items = 0;
    QList<QTreeWidgetItem*> roots;
    for (const char* caster : kCasters) {
        auto* root = new QTreeWidgetItem(QStringList(QString::fromUtf8(caster)));
        root->setIcon(0, Icons().caster);
        roots.append(root);
        ++items;
        std::vector<std::pair<std::string, QTreeWidgetItem*>> open{{caster, root}};
        std::vector<std::string> paths = Find(caster);
        std::sort(paths.begin(), paths.end(), TreeOrder);
        for (const std::string& path : paths) {
            const std::size_t slash = path.rfind('/');
            const std::string_view parent(path.data(), slash);
            while (open.size() > 1 && open.back().first != parent) open.pop_back();
            const char* name = path.c_str() + slash + 1;
            const std::size_t length = path.size() - slash - 1;
            const bool isFile = length > 4 && path.compare(path.size() - 4, 4, ".txt") == 0;
            auto* item = new QTreeWidgetItem(
                open.back().second,
                QStringList(isFile ? QString::fromUtf8(name, std::strchr(name, '.') - name)
                                   : QString::fromUtf8(name, static_cast<qsizetype>(length))));
            item->setIcon(0, isFile ? Icons().file : Icons().folder);
            if (!isFile) open.emplace_back(path, item);
            ++items;
        }
    }
    tree.addTopLevelItems(roots);
    return items;
}

// The names of every file of a caster, from `find`, sorted into a bare combo.
int PlainCasterCombo(QComboBox& combo, const char* caster) {
    combo.clear();
    std::vector<std::string> names;
    for (const std::string& path : Find(caster, "-type f"))
        names.push_back(Stem(path.c_str() + path.rfind('/') + 1));
    std::stable_sort(names.begin(), names.end(), LessNoCase);
    QStringList items;
    items.reserve(static_cast<qsizetype>(names.size()));
    for (const std::string& name : names) items.append(QString::fromStdString(name));
    combo.addItems(items);
    return combo.count();
}

// Runs `argv` with its output into a pipe, no shell between; the titles of
// the paths it prints, one a line (the name after its last "/" and before
// its last "."). False when it could not run or exited with another status
// than 0 or 1 (grep's and rg's "nothing found").
bool RunLister(const std::vector<std::string>& argv, std::vector<std::string>& titles) {
    titles.clear();
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return false;
    }
    FILE* in = ::fdopen(out[0], "r");
    char* line = nullptr;
    size_t cap = 0;
    ssize_t n;
    while (in && (n = ::getline(&line, &cap, in)) > 0) {
        if (line[n - 1] == '\n') line[n - 1] = 0;
        const char* name = std::strrchr(line, '/');
        titles.push_back(Title(name ? name + 1 : line));
    }
    std::free(line);
    if (in)
        std::fclose(in);
    else
        ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1);
}

// `grep -lF TEXT` over the "*.txt" files of the folders, listed here by
// readdir and given to it exactly, in one run: what a search finds.
bool GrepSearch(const std::vector<std::string>& folders, const char* text,
                std::vector<std::string>& titles) {
    std::vector<std::string> argv = {"grep", "-lF", "--", text};
    for (std::string& path : PlainListLevels(folders)) argv.push_back(std::move(path));
    return RunLister(argv, titles);
}

// `rg -l -F --threads N TEXT` walking the level folders itself, as a user
// would run it: only their "*.txt" files, not their subfolders', the files
// the search reads.
bool RipgrepWalk(const std::vector<std::string>& folders, const char* text,
                 std::vector<std::string>& titles) {
    std::vector<std::string> argv = {
        "rg",          "-l", "-F",      "--no-messages", "--threads", std::to_string(Threads()),
        "--max-depth", "1",  "--iglob", "*.txt",         "--",        text};
    argv.insert(argv.end(), folders.begin(), folders.end());
    return RunLister(argv, titles);
}

// `arvendo-cli search Wizard --text TEXT` in the library's folder: the
// titles it prints.
bool CliSearch(const char* text, std::vector<std::string>& titles) {
    return RunLister({ARVENDO_CLI, "search", "Wizard", "--text", text}, titles);
}

// The files that hold `text`, each read whole (open, reads of 64 KB, close)
// by the calling thread and `readers` threads more, each of them on a
// descriptor table of its own, as the search's readers are: the fair floor
// of the search in this process.
std::vector<char> PlainTextSearch(const std::vector<std::string>& paths, unsigned readers,
                                  std::string_view text) {
    std::vector<char> hits(paths.size(), 0);
    std::atomic<std::size_t> next{0};
    constexpr std::size_t kBlock = 64;
    auto work = [&] {
        std::vector<char> buffer(64 * 1024);
        for (;;) {
            const std::size_t begin = next.fetch_add(kBlock);
            if (begin >= paths.size()) return;
            const std::size_t end = std::min(paths.size(), begin + kBlock);
            for (std::size_t i = begin; i < end; ++i) {
                const int fd = ::open(paths[i].c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) continue;
                std::size_t got = 0;
                for (ssize_t n; got < buffer.size() &&
                                (n = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0;)
                    got += static_cast<std::size_t>(n);
                ::close(fd);
                hits[i] = std::string_view(buffer.data(), got).find(text) != std::string_view::npos;
            }
        }
    };
    std::vector<std::thread> others;
    for (unsigned t = 0; t < readers; ++t)
        others.emplace_back([&] {
            ::unshare(CLONE_FILES);
            work();
        });
    work();
    for (std::thread& t : others) t.join();
    return hits;
}

// The page cache dropped: every file read from the disk again. False when
// the system does not let this program do it.
bool DropPageCache() {
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, "3\n", 2) == 2;
    ::close(fd);
    return ok;
}

// ---- checks ----------------------------------------------------------------

std::vector<std::string> ComboTexts(QComboBox* box) {
    std::vector<std::string> out;
    for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
    return out;
}

bool SameNames(std::vector<std::string> a, std::vector<std::string> b, std::string& why) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a == b) return true;
    why = std::to_string(a.size()) + " names where " + std::to_string(b.size()) + " were expected";
    return false;
}

int CountItems(const QTreeWidgetItem* item) {
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i) n += CountItems(item->child(i));
    return n;
}
int CountItems(const QTreeWidget* tree) {
    int n = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) n += CountItems(tree->topLevelItem(i));
    return n;
}

bool NoBox(std::string& why) {
    if (g_prompter->shown == 0) return true;
    why = "a message box was shown";
    g_prompter->shown = 0;
    return false;
}

// ---- the rows --------------------------------------------------------------

// "22 507 files of 100 000".
std::string FilesOf(std::size_t files, int library) {
    return Grouped(static_cast<long>(files)) + " files of " + Grouped(library);
}

// The expected contents of one library, worked out by the floors once.
struct Expected {
    std::vector<std::string> schoolNames;  // Wizard files of the school, sorted
    std::vector<std::string> wizardNames;  // every Wizard file, cut at its first ".", sorted
    std::size_t wizardFiles = 0;
    int treeItems = 0;
};

void AddLibraryRows(BenchTable& table, int count, CMainFrame& frame, bool cold) {
    const std::string dir = Library(count);
    Enter(dir);
    const std::string all = Grouped(count) + " files";

    auto expected = std::make_shared<Expected>();
    {
        QComboBox combo;
        PlainSchoolCombo(combo);
        expected->schoolNames = ComboTexts(&combo);
        QTreeWidget tree;
        expected->treeItems = PlainTree(tree);
        expected->wizardFiles = static_cast<std::size_t>(PlainCasterCombo(combo, "Wizard"));
        expected->wizardNames = ComboTexts(&combo);
    }
    const std::string wizard = FilesOf(expected->wizardFiles, count);

    // One Spell View for the rows that work in it, its Global View closed.
    auto view = std::make_shared<QPointer<CSpellViewDlg>>(new CSpellViewDlg(0, &frame));
    auto closeGlobalView = [view] {
        if ((*view)->GlobalView()) (*view)->GlobalView()->OnCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    closeGlobalView();
    auto chooseCaster = [view] {
        CComboBox casters = (*view)->Combo(kCasterCombo);
        casters.SetCurSel(casters.FindStringExact("Wizard"));
        (*view)->OnCasterChanged();
    };
    auto chooseSchool = [view] {
        CComboBox schools = (*view)->Combo(kSchoolCombo);
        schools.SetCurSel(schools.FindStringExact(kSchool));
        (*view)->OnSchoolChanged();
    };
    auto enter = [dir] { Enter(dir); };
    auto names = [view] { return ComboTexts((*view)->Combo(kNameCombo).widget()); };

    auto plainTree = std::make_shared<QTreeWidget>();
    auto treeItems = std::make_shared<int>(0);
    BenchFloor treeFloor{"find into a bare tree",
                         [plainTree, treeItems] { *treeItems = PlainTree(*plainTree); },
                         [treeItems, expected](std::string& why) {
                             if (*treeItems == expected->treeItems) return true;
                             why = std::to_string(*treeItems) + " items";
                             return false;
                         },
                         nullptr, [plainTree] { plainTree->clear(); }};
    auto treeCheck = [expected](const QTreeWidget* tree, std::string& why) {
        const int n = tree ? CountItems(tree) : -1;
        if (n == expected->treeItems) return true;
        why = std::to_string(n) + " items where " + std::to_string(expected->treeItems) +
              " were expected";
        return false;
    };

    auto plainSchool = std::make_shared<QComboBox>();
    BenchRow school{"fill the spell list for one school",
                    wizard,
                    1.0,
                    chooseSchool,
                    [names, expected](std::string& why) {
                        return SameNames(names(), expected->schoolNames, why) && NoBox(why);
                    },
                    {{"readdir, reads on " + std::to_string(ListingThreads()) +
                          " threads, sorted into a bare combo",
                      [plainSchool] { PlainSchoolCombo(*plainSchool); },
                      [plainSchool, expected](std::string& why) {
                          return SameNames(ComboTexts(plainSchool.get()), expected->schoolNames,
                                           why);
                      },
                      nullptr, nullptr}}};
    // A different school first, so that each run is a new choice.
    school.beforeOurs = [view] {
        CComboBox schools = (*view)->Combo(kSchoolCombo);
        schools.SetCurSel(schools.FindStringExact("Abjuration"));
    };
    school.enter = [enter, chooseCaster] {
        enter();
        chooseCaster();
    };
    table.Run(school);

    BenchRow global{"open the Global View (whole tree)",
                    all,
                    1.2,
                    [view] { (*view)->ShowGlobalView(); },
                    [view, treeCheck](std::string& why) {
                        return treeCheck((*view)->GlobalView()->Tree(), why) && NoBox(why);
                    },
                    {treeFloor}};
    global.afterOurs = closeGlobalView;
    global.enter = enter;
    table.Run(global);
    if (cold) {
        BenchRow coldGlobal = global;
        coldGlobal.operation = "open the Global View (whole tree), cold cache";
        coldGlobal.beforeEach = [] { DropPageCache(); };
        table.Run(coldGlobal);
    }

    auto opened = std::make_shared<QPointer<CSpellViewDlg>>();
    BenchRow spellView{"open the Spell View (it opens the Global View)",
                       all,
                       1.2,
                       [&frame, opened] { *opened = new CSpellViewDlg(0, &frame); },
                       [opened, treeCheck](std::string& why) {
                           CGlobalViewDlg* g = *opened ? (*opened)->GlobalView() : nullptr;
                           return treeCheck(g ? g->Tree() : nullptr, why) && NoBox(why);
                       },
                       {treeFloor}};
    spellView.afterOurs = [opened] {
        if (*opened) (*opened)->OnCancel();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    spellView.enter = enter;
    table.Run(spellView);

    auto plainCombo = std::make_shared<QComboBox>();
    BenchFloor comboFloor{
        "find, sorted into a bare combo", [plainCombo] { PlainCasterCombo(*plainCombo, "Wizard"); },
        [plainCombo, expected](std::string& why) {
            return SameNames(ComboTexts(plainCombo.get()), expected->wizardNames, why);
        },
        nullptr, nullptr};
    auto casterCheck = [names, expected](std::string& why) {
        return SameNames(names(), expected->wizardNames, why) && NoBox(why);
    };
    BenchRow caster{"choose a caster", wizard, 1.3, chooseCaster, casterCheck, {comboFloor}};
    caster.beforeOurs = chooseCaster;
    caster.enter = enter;
    table.Run(caster);
    BenchRow afterSchool = caster;
    afterSchool.operation = "choose a caster after a school was chosen";
    afterSchool.beforeOurs = chooseSchool;
    table.Run(afterSchool);

    (*view)->OnCancel();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AddDiceRow(BenchTable& table, CMainFrame& frame) {
    constexpr int kDice = 32767;
    frame.OnDiceRoller();
    CDiceRollerDlg* dlg = frame.DiceRoller();
    SetWindowText(dlg->GetDlgItem(kDiceCount), std::to_string(kDice));
    dlg->OnRoll();
    // The floor's texts: the lines of one roll, taken before any timing.
    auto lines = std::make_shared<QStringList>();
    QListWidget* results = dlg->List(kDiceResults).widget();
    for (int i = 0; i < results->count(); ++i) lines->append(results->item(i)->text());
    auto bare = std::make_shared<QListWidget>();
    auto count = [](const QListWidget* list, std::string& why) {
        if (list->count() == kDice) return true;
        why = std::to_string(list->count()) + " lines";
        return false;
    };
    table.Run(
        {"32 767 dice into the result list",
         "-",
         1.2,
         [dlg] { dlg->OnRoll(); },
         // The roll's log entry is written on the log's thread; it is done
         // before the next run is timed.
         [results, count](std::string& why) {
             FlushRollLog();
             return count(results, why) && NoBox(why);
         },
         {{"the same lines into a bare list",
           [bare, lines] {
               bare->clear();
               for (const QString& line : *lines) bare->addItem(line);
           },
           [bare, count](std::string& why) { return count(bare.get(), why); }, nullptr, nullptr}}});
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A million rolls of an expression of the dice language, against a plain loop
// that draws the same dice from the same generator, sorts them and adds the
// three highest.
void AddDiceLanguageRow(BenchTable& table) {
    constexpr int kRolls = 1000000;
    constexpr std::uint32_t kSeed = 20270103;
    DiceParseError parseError;
    const auto expr = std::make_shared<DiceExpr>(*ParseDice("4d6kh3", parseError));
    // The floor's loop, the same every time for the seed.
    const auto plain = [] {
        CrtRandom random;
        random.Seed(kSeed);
        long long sum = 0;
        for (int i = 0; i < kRolls; ++i) {
            int dice[4];
            for (int& d : dice) d = random.Next() % 6 + 1;
            std::sort(dice, dice + 4);
            sum += dice[1] + dice[2] + dice[3];
        }
        return sum;
    };
    const long long expected = plain();
    auto ours = std::make_shared<long long>(0);
    auto floor = std::make_shared<long long>(0);
    const auto right = [expected](const std::shared_ptr<long long>& got, std::string& why) {
        if (*got == expected) return true;
        why = "total " + std::to_string(*got) + ", not " + std::to_string(expected);
        return false;
    };
    table.Run(
        {"1 000 000 rolls of 4d6kh3",
         "-",
         1.5,
         [expr, ours] {
             CrtRandom random;
             random.Seed(kSeed);
             std::string error;
             long long sum = 0;
             for (int i = 0; i < kRolls; ++i)
                 sum += EvaluateDiceTotal(*expr, random, error).value_or(-1000000);
             *ours = sum;
         },
         [ours, right](std::string& why) { return right(ours, why); },
         {{"a loop drawing, sorting and adding the dice", [floor, plain] { *floor = plain(); },
           [floor, right](std::string& why) { return right(floor, why); }, nullptr, nullptr}}});
}

// ---- the spell search -------------------------------------------------------

// The search's boxes: any box shown makes its result wrong.
class CountingSearchPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override {
        ++shown;
        return IDOK;
    }
    int shown = 0;
};

// A plain list of what a search found.
class NameSink : public ISearchSink {
  public:
    void AddFound(const std::string& title) override { names.push_back(title); }
    std::vector<std::string> names;
};

// One library's casters and the level folders of a search of every Wizard
// level, and the search sheet whose Found page takes what the search finds,
// as in the window.
struct SearchLibrary {
    std::vector<std::string> casters;
    CasterSchoolTable table;
    MemoryProfile profile;
    CountingSearchPrompter prompter;
    SearchCriteria wizard;             // every Wizard level, every school
    std::vector<std::string> folders;  // its level folders
    std::size_t files = 0;             // the files it reads
    CSpellSearchSheet* sheet = nullptr;
};

// The Found page as a new search finds it: emptied, and the active page.
void ResetFoundPage(CSpellSearchSheet& sheet) {
    sheet.m_foundPage.m_nFound = 0;
    sheet.m_foundPage.m_names.clear();
    sheet.RemovePage(&sheet.m_foundPage);
    sheet.AddPage(&sheet.m_foundPage);
    sheet.SetActivePage(&sheet.m_foundPage);
}

std::vector<std::string> FoundTitles(const CSpellSearchSheet& sheet) {
    std::vector<std::string> out;
    const QListWidget* list = sheet.m_foundPage.Window()
                                  ? sheet.m_foundPage.Window()->findChild<QListWidget*>()
                                  : nullptr;
    for (int i = 0; list && i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

bool NoSearchBox(SearchLibrary& lib, std::string& why) {
    if (lib.prompter.shown == 0) return true;
    why = "a message box was shown";
    lib.prompter.shown = 0;
    return false;
}

// The three field conditions of the field row, in plain code: "30>" on the
// Range (30 sorts before the number that opens the value, as text), "v;s" on
// the Components and "n" on the Saving Throw, letters without their case.
// The fields follow the separator line: line 4, or line 5 after a marker.
bool PlainFieldsMatch(std::string_view bytes) {
    const int first = LineAt(bytes, 2).empty() ? 3 : 4;
    auto value = [&](int field) {
        std::string_view line = LineAt(bytes, first + field);
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos) line.remove_prefix(colon + 1);
        std::string v(line);
        for (char& c : v)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return v;
    };
    std::string range = value(0);
    std::size_t at = 0;
    while (at < range.size() && (range[at] == ' ' || (range[at] >= '\t' && range[at] <= '\r')))
        ++at;
    std::size_t end = at;
    while (end < range.size() && range[end] >= '0' && range[end] <= '9') ++end;
    if (std::string_view("30").compare(std::string_view(range).substr(at, end - at)) >= 0)
        return false;
    const std::string components = value(1);
    if (components.find('v') == std::string::npos && components.find('s') == std::string::npos)
        return false;
    return value(5).find('n') != std::string::npos;
}

// The titles of the files that pass, as plain code finds them: the level
// folders listed by readdir, the files read on every thread.
std::vector<std::string> PlainFieldSearch(const std::vector<std::string>& folders) {
    const std::vector<std::string> paths = PlainListLevels(folders);
    const std::vector<char> hits = PlainReadOnThreads(paths, Threads(), PlainFieldsMatch);
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (hits[i]) titles.push_back(Title(paths[i].c_str() + paths[i].rfind('/') + 1));
    return titles;
}

void AddSearchRows(BenchTable& table, int count, bool cold, CSpellSearchSheet& sheet) {
    const std::string dir = Library(count);
    Enter(dir);
    auto lib = std::make_shared<SearchLibrary>();
    lib->sheet = &sheet;
    CCasterConfigFile config(lib->prompter);
    if (!config.LoadCasters(lib->casters, lib->table, lib->profile)) {
        std::fprintf(stderr, "could not load the casters of %s\n", dir.c_str());
        std::exit(2);
    }
    SearchCriteria& c = lib->wizard;
    c.caster = "Wizard";
    for (const DirEntry& e : ListDirectory("Wizard"))
        if (e.isDirectory) c.levels.push_back(e.name);
    c.schools = *lib->table.GroupAt(0, 0);
    c.allSchools = true;
    for (const std::string& level : c.levels) lib->folders.push_back("Wizard/" + level);
    lib->files = PlainListLevels(lib->folders).size();
    const std::string files = FilesOf(lib->files, count);
    auto enter = [dir] { Enter(dir); };

    // The search as the sheet's Apply runs it: into the Found page.
    auto intoPage = [lib](const SearchCriteria& criteria) {
        return [lib, criteria] {
            RunSearch(criteria, lib->casters, lib->table, lib->profile, lib->prompter,
                      lib->sheet->m_foundPage);
        };
    };
    auto pageHolds = [lib](std::shared_ptr<const std::vector<std::string>> expected) {
        return [lib, expected](std::string& why) {
            return SameNames(FoundTitles(*lib->sheet), *expected, why) && NoSearchBox(*lib, why);
        };
    };
    auto resetPage = [lib] { ResetFoundPage(*lib->sheet); };
    // A process against a process: the command line's search against
    // ripgrep walking the same level folders.
    auto processFloor = [lib](const char* text,
                              std::shared_ptr<const std::vector<std::string>> expected) {
        auto titles = std::make_shared<std::vector<std::string>>();
        auto ran = std::make_shared<bool>(false);
        return BenchFloor{
            "rg -l -F --threads " + std::to_string(Threads()) + " walking the folders",
            [lib, text, titles, ran] { *ran = RipgrepWalk(lib->folders, text, *titles); },
            [titles, ran, expected](std::string& why) {
                if (!*ran) {
                    why = "the tool did not run";
                    return false;
                }
                return SameNames(*titles, *expected, why);
            },
            nullptr, nullptr};
    };
    // In this process: the same files read whole on as many threads as the
    // search reads with, each on a descriptor table of its own.
    auto plainFloor = [lib](const char* text,
                            std::shared_ptr<const std::vector<std::string>> expected) {
        auto titles = std::make_shared<std::vector<std::string>>();
        return BenchFloor{
            "readdir, reads on " + std::to_string(Threads() + 1) + " threads, own descriptors",
            [lib, text, titles] {
                const std::vector<std::string> paths = PlainListLevels(lib->folders);
                const std::vector<char> hits = PlainTextSearch(paths, Threads(), text);
                titles->clear();
                for (std::size_t i = 0; i < paths.size(); ++i)
                    if (hits[i])
                        titles->push_back(Title(paths[i].c_str() + paths[i].rfind('/') + 1));
            },
            [titles, expected](std::string& why) { return SameNames(*titles, *expected, why); },
            nullptr, nullptr};
    };

    // A text in no generated spell (every file read to its end), and one in
    // many (the scan stops early in those). The generated files hold them
    // only from their third line on, where the search looks.
    const std::pair<const char*, const char*> texts[] = {{"text in no file", "Dragon"},
                                                         {"text in many files", "faint light"}};
    for (const auto& [label, text] : texts) {
        SearchCriteria criteria = c;
        criteria.globalString = text;
        auto expected = std::make_shared<std::vector<std::string>>();
        if (!GrepSearch(lib->folders, text, *expected)) {
            std::fprintf(stderr, "grep failed\n");
            std::exit(2);
        }
        auto cliTitles = std::make_shared<std::vector<std::string>>();
        auto cliRan = std::make_shared<bool>(false);
        BenchRow process{std::string("free-text search of every Wizard level, ") + label +
                             ", arvendo-cli search",
                         files,
                         0.7,
                         [text, cliTitles, cliRan] { *cliRan = CliSearch(text, *cliTitles); },
                         [cliTitles, cliRan, expected](std::string& why) {
                             if (!*cliRan) {
                                 why = "arvendo-cli did not run";
                                 return false;
                             }
                             return SameNames(*cliTitles, *expected, why);
                         },
                         {processFloor(text, expected)}};
        process.enter = enter;
        table.Run(process);
        if (cold && std::strcmp(text, "Dragon") == 0) {
            BenchRow coldRow = process;
            coldRow.operation += ", cold cache";
            coldRow.goal = 1.0;
            coldRow.beforeEach = [] { DropPageCache(); };
            table.Run(coldRow);
        }
        BenchRow row{
            std::string("free-text search of every Wizard level, ") + label + ", in this process",
            files,
            1.1,
            intoPage(criteria),
            pageHolds(expected),
            {plainFloor(text, expected)}};
        row.beforeOurs = resetPage;
        row.enter = enter;
        table.Run(row);
        if (std::strcmp(text, "faint light") == 0) {
            // What the Found page costs beside a plain list, on the same search.
            auto plain = std::make_shared<NameSink>();
            BenchRow page{std::string("free-text search, ") + label +
                              ", into the Found page beside a plain list",
                          files,
                          1.2,
                          intoPage(criteria),
                          pageHolds(expected),
                          {{"the same search into a plain list",
                            [lib, criteria, plain] {
                                plain->names.clear();
                                RunSearch(criteria, lib->casters, lib->table, lib->profile,
                                          lib->prompter, *plain);
                            },
                            [lib, plain, expected](std::string& why) {
                                return SameNames(plain->names, *expected, why) &&
                                       NoSearchBox(*lib, why);
                            },
                            nullptr, nullptr}}};
            page.beforeOurs = resetPage;
            page.enter = enter;
            table.Run(page);
        }
    }

    // Every file's field lines are reached; the Saving Throw condition makes
    // each file read through to the sixth field. The expected names are the
    // plain code's, and the search's own on one thread must be the same.
    SearchCriteria fields = c;
    fields.fieldConditions[SearchCriteria::Range] = "30>";
    fields.fieldConditions[SearchCriteria::Component] = "v;s";
    fields.fieldConditions[SearchCriteria::SavingThrow] = "n";
    auto expectedNames = std::make_shared<std::vector<std::string>>(PlainFieldSearch(lib->folders));
    {
        NameSink one;
        RunSearch(fields, lib->casters, lib->table, lib->profile, lib->prompter, one, 0);
        std::string why;
        if (expectedNames->empty() || !SameNames(one.names, *expectedNames, why)) {
            std::fprintf(stderr, "the field search on one thread and the plain code differ: %s\n",
                         why.c_str());
            std::exit(2);
        }
    }
    auto plainTitles = std::make_shared<std::vector<std::string>>();
    BenchRow fieldRow{"field-condition search of every Wizard level",
                      files,
                      1.2,
                      intoPage(fields),
                      pageHolds(expectedNames),
                      {{"readdir, the same tests on " + std::to_string(Threads()) + " threads",
                        [lib, plainTitles] { *plainTitles = PlainFieldSearch(lib->folders); },
                        [plainTitles, expectedNames](std::string& why) {
                            return SameNames(*plainTitles, *expectedNames, why);
                        },
                        nullptr, nullptr}}};
    fieldRow.beforeOurs = resetPage;
    fieldRow.enter = enter;
    table.Run(fieldRow);
}

// The search rows run inside the search sheet, shown as the user sees it,
// so that its Found page has its window.
void AddSearchRowsInSheet(BenchTable& table, const std::vector<int>& sizes, bool cold) {
    CSpellSearchSheet sheet;
    QTimer::singleShot(0, &sheet, [&] {
        for (const int count : sizes)
            AddSearchRows(table, count, cold && count == sizes.back(), sheet);
        sheet.done(0);
    });
    sheet.DoModal();
}

// ---- the spell book ----------------------------------------------------------

// `groups` groups of `perGroup` names each.
std::vector<CGroupSpell> MakeBook(int groups, int perGroup) {
    std::vector<CGroupSpell> book;
    for (int g = 0; g < groups; ++g) {
        CGroupSpell group{
            g < groups / 2 ? "Wizard" : "Priest", "Level " + std::to_string(10 + g), {}};
        for (int n = 0; n < perGroup; ++n)
            group.m_aSpells.push_back("Spell of the Long Name " + std::to_string(100000 + n));
        book.push_back(std::move(group));
    }
    return book;
}

// The whole file, or false.
bool ReadAll(const char* path, std::string& out) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    out.resize(static_cast<std::size_t>(st.st_size));
    const ssize_t got = ::read(fd, out.data(), out.size());
    ::close(fd);
    return got == st.st_size;
}

bool ReadsBack(const std::string& path, const std::string& bytes, std::string& why) {
    std::string back;
    if (ReadAll(path.c_str(), back) && back == bytes) return true;
    why = path + " does not read back as written";
    return false;
}

class QuietPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override {
        ++shown;
        return IDOK;
    }
    int shown = 0;
};

// The load and save of one book of `groups` groups of `perGroup` names, in a
// data folder below the libraries' folder, written once per run. `added`
// (ms), when above 0, is the most either may take beyond its floor.
void AddBookRows(BenchTable& table, int groups, int perGroup, double added) {
    const std::string dir = g_libraries + "/book";
    ::mkdir(dir.c_str(), 0755);
    ::mkdir((dir + "/SpellBook").c_str(), 0755);
    Enter(dir);
    const std::string names = std::to_string(groups * perGroup);
    const std::string title = "Book" + names;
    const std::string path = "SpellBook/" + title + ".bk";
    const std::string plainPath = "SpellBook/Plain" + names + ".bk";
    const std::string tmpPath = "SpellBook/.plain" + names + ".tmp";
    auto bytes = std::make_shared<std::string>(WriteBookArchive(MakeBook(groups, perGroup)));
    {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    }
    auto enter = [dir] { Enter(dir); };
    auto prompter = std::make_shared<QuietPrompter>();
    auto book = std::make_shared<CSpellBook>(*prompter);

    auto bookCheck = [book, prompter, groups, perGroup](std::string& why) {
        std::size_t n = 0;
        for (const CGroupSpell& g : book->m_aGroups) n += g.m_aSpells.size();
        if (book->m_aGroups.size() == static_cast<std::size_t>(groups) &&
            n == static_cast<std::size_t>(groups) * static_cast<std::size_t>(perGroup) &&
            prompter->shown == 0)
            return true;
        why = std::to_string(book->m_aGroups.size()) + " groups, " + std::to_string(n) +
              " names, " + std::to_string(prompter->shown) + " boxes";
        prompter->shown = 0;
        return false;
    };

    auto loaded = std::make_shared<LoadOutcome>(LoadOutcome::Loaded);
    auto readBytes = std::make_shared<long>(0);
    const std::string shape = " in " + std::to_string(groups) + " groups";
    BenchRow load{"load a spell book of " + names + " names" + shape,
                  "-",
                  10.0,
                  [book, title, loaded] {
                      book->m_strBookName.clear();
                      *loaded = book->LoadBook(title);
                  },
                  [loaded, bookCheck](std::string& why) {
                      if (*loaded == LoadOutcome::Loaded) return bookCheck(why);
                      why = "not loaded";
                      return false;
                  },
                  // The same bytes into a new buffer each time, as a load must
                  // build its book in memory it did not have before.
                  {{"fopen, fread into a new buffer",
                    [path, readBytes] {
                        *readBytes = -1;
                        std::FILE* f = std::fopen(path.c_str(), "rb");
                        if (!f) return;
                        std::fseek(f, 0, SEEK_END);
                        const auto size = static_cast<std::size_t>(std::ftell(f));
                        std::rewind(f);
                        auto buffer = std::make_unique_for_overwrite<char[]>(size);
                        *readBytes = static_cast<long>(std::fread(buffer.get(), 1, size, f));
                        std::fclose(f);
                    },
                    [bytes, readBytes](std::string& why) {
                        if (*readBytes == static_cast<long>(bytes->size())) return true;
                        why = std::to_string(*readBytes) + " bytes";
                        return false;
                    },
                    nullptr, nullptr}}};
    load.enter = enter;
    load.added = added;
    table.Run(load);

    auto saved = std::make_shared<SaveOutcome>(SaveOutcome::Saved);
    auto written = std::make_shared<bool>(false);
    BenchRow save{"save a spell book of " + names + " names" + shape,
                  "-",
                  1.3,
                  [book, saved] {
                      book->m_bModified = true;
                      *saved = book->SaveBook();
                  },
                  [saved, bytes, path](std::string& why) {
                      if (*saved == SaveOutcome::Saved) return ReadsBack(path, *bytes, why);
                      why = "not saved";
                      return false;
                  },
                  // The same bytes, replaced as durably: temporary file, fsync,
                  // rename, fsync of the folder.
                  {{"write, fsync, rename, fsync of the folder",
                    [bytes, plainPath, tmpPath, written] {
                        *written = false;
                        const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                        if (fd < 0) return;
                        const bool ok = ::write(fd, bytes->data(), bytes->size()) ==
                                            static_cast<ssize_t>(bytes->size()) &&
                                        ::fsync(fd) == 0;
                        ::close(fd);
                        if (!ok || std::rename(tmpPath.c_str(), plainPath.c_str()) != 0) return;
                        const int folder = ::open("SpellBook", O_RDONLY | O_DIRECTORY);
                        ::fsync(folder);
                        ::close(folder);
                        *written = true;
                    },
                    [bytes, plainPath, written](std::string& why) {
                        if (*written) return ReadsBack(plainPath, *bytes, why);
                        why = "not written";
                        return false;
                    },
                    nullptr, nullptr}}};
    save.beforeOurs = [book, title] {
        // Loaded once, before the first save.
        if (book->m_strBookName != title) {
            book->m_strBookName.clear();
            book->LoadBook(title);
        }
    };
    save.enter = enter;
    save.added = added;
    table.Run(save);
}

// ---- the day of a book --------------------------------------------------------

// Opening the day of a book whose casters hold 200 memorized copies, and
// saving it, beside the least the same JSON needs: read whole, parsed,
// written back and replaced as durably as the day is.
void AddDayRow(BenchTable& table) {
    constexpr int kCopies = 200;
    const std::string dir = g_libraries + "/day";
    ::mkdir(dir.c_str(), 0755);
    ::mkdir((dir + "/SpellBook").c_str(), 0755);
    Enter(dir);
    std::vector<CGroupSpell> groups;
    for (int level = 1; level <= 9; ++level) {
        CGroupSpell g{"Wizard", std::to_string(level) + "th Level", {}};
        for (int n = 0; n < 12; ++n)
            g.m_aSpells.insert(g.m_aSpells.size(), "Spell " + std::to_string(n));
        groups.push_back(std::move(g));
    }
    {
        std::ofstream("SpellBook/Day.bk", std::ios::binary | std::ios::trunc)
            << WriteBookArchive(groups);
        std::ofstream("Spells.cfg", std::ios::trunc) << "[Wizard]\n20=30 30 30 30 30 30 30 30 30\n";
    }
    auto prompter = std::make_shared<QuietPrompter>();
    {
        CBookDay day(*prompter);
        day.Open("Day");
        day.Day().SetCaster("Wizard", 20, 0, "", {});
        day.Day().Clear();
        for (int i = 0; i < kCopies; ++i)
            day.Day().Memorize("Wizard", groups[static_cast<std::size_t>(i % 9)].m_strLevel,
                               "Spell " + std::to_string(i % 12));
        day.SetModified();
        day.Save();
    }
    const std::string path = "SpellBook/Day.day";
    const std::string plainPath = "SpellBook/Plain.day";
    const std::string tmpPath = "SpellBook/.plain.day.tmp";
    auto copies = std::make_shared<std::size_t>(0);
    auto opened = std::make_shared<bool>(false);
    auto written = std::make_shared<bool>(false);
    const auto countCopies = [](const std::string& file, std::string& why) -> std::size_t {
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        SpellDayData back;
        if (!DayFromJson(text, back, why) || back.casters.empty()) return 0;
        return back.casters[0].memorized.size();
    };
    BenchRow row{"open and save a day of " + std::to_string(kCopies) + " memorized spells",
                 "-",
                 1.2,
                 [prompter, opened] {
                     CBookDay day(*prompter);
                     *opened = day.Open("Day") == DayOpen::Opened &&
                               day.Day().FindCaster("Wizard") != nullptr;
                     day.SetModified();
                     *opened = *opened && day.Save();
                 },
                 [prompter, opened, path, countCopies](std::string& why) {
                     if (!*opened || prompter->shown != 0) {
                         why = "not opened and saved";
                         return false;
                     }
                     return countCopies(path, why) == kCopies;
                 },
                 {{"fread, json::parse, dump, write, fsync, rename, fsync of the folder",
                   [path, plainPath, tmpPath, written] {
                       *written = false;
                       std::FILE* f = std::fopen(path.c_str(), "rb");
                       if (!f) return;
                       std::fseek(f, 0, SEEK_END);
                       std::string text(static_cast<std::size_t>(std::ftell(f)), '\0');
                       std::rewind(f);
                       text.resize(std::fread(text.data(), 1, text.size(), f));
                       std::fclose(f);
                       const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
                       if (doc.is_discarded()) return;
                       const std::string out = doc.dump() + "\n";
                       const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                       if (fd < 0) return;
                       const bool ok = ::write(fd, out.data(), out.size()) ==
                                           static_cast<ssize_t>(out.size()) &&
                                       ::fsync(fd) == 0;
                       ::close(fd);
                       if (!ok || std::rename(tmpPath.c_str(), plainPath.c_str()) != 0) return;
                       const int folder = ::open("SpellBook", O_RDONLY | O_DIRECTORY);
                       ::fsync(folder);
                       ::close(folder);
                       *written = true;
                   },
                   [written, plainPath, countCopies](std::string& why) {
                       if (!*written) {
                           why = "not written";
                           return false;
                       }
                       return countCopies(plainPath, why) == kCopies;
                   },
                   nullptr, nullptr}}};
    row.enter = [dir] { Enter(dir); };
    table.Run(row);
}

// ---- importing a spell list -------------------------------------------------

// A CSV list of `count` spells, each for one of four casters, twelve levels.
std::string MakeSpellList(int count) {
    static const char* const kListCasters[] = {"Wizard", "Priest", "Druid", "Bard"};
    std::string csv =
        "name,casters,level,school,range,components,duration,casting time,"
        "area of effect,saving throw,reversible,description\r\n";
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(100000 + i);
        csv += "Imported Spell " + n + "," + kListCasters[i % 4] + "," +
               std::to_string(1 + i % 12) +
               ",Evocation,90 feet,\"V, S, M (a pinch of ash)\",1 round,1 action,20-foot sphere,"
               "Dexterity half,no,\"The caster calls up spell " +
               n + ".\nIts second paragraph tells what it does.\"\r\n";
    }
    return csv;
}

void RemoveTree(const std::string& dir) { std::filesystem::remove_all(dir); }

// Importing 10 000 spells from a CSV list into a library, against writing the
// same files (their bytes made beforehand) with a plain loop and flushing the
// disk once: the least the same job needs.
void AddImportRow(BenchTable& table, int count) {
    const std::string dir = g_libraries + "/import";
    RemoveTree(dir);
    std::filesystem::create_directories(dir + "/ours");
    std::filesystem::create_directories(dir + "/plain");
    const std::string config =
        "[New Caster]\nWizard\nPriest\nDruid\nBard\n\n[Wizard]\n>Evocation\n\n[Priest]\n"
        ">Evocation\n\n[Druid]\n>Evocation\n\n[Bard]\n>Evocation\n";
    const std::string listPath = dir + "/list.csv";
    {
        std::ofstream(listPath, std::ios::binary) << MakeSpellList(count);
        std::ofstream(dir + "/ours/arvendo.cfg", std::ios::binary) << config;
    }
    // The files an import writes, to hand the plain loop the same bytes.
    Enter(dir + "/ours");
    MemoryProfile profile;
    auto planned = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    for (const PlannedFile& f : PlanImport(ReadSpellListFile(listPath), {}, profile).files)
        planned->emplace_back(f.path, f.bytes);
    auto result = std::make_shared<ImportResult>();
    auto plainWritten = std::make_shared<std::size_t>(0);
    auto clearOurs = [dir] {
        for (const char* caster : {"Wizard", "Priest", "Druid", "Bard"})
            RemoveTree(dir + "/ours/" + caster);
    };
    BenchRow row{"import a CSV list of " + std::to_string(count) + " spells",
                 "-",
                 1.15,
                 [listPath, result] {
                     MemoryProfile p;
                     const ImportOptions options;
                     *result =
                         RunImport(PlanImport(ReadSpellListFile(listPath), options, p), options);
                 },
                 [result, planned](std::string& why) {
                     if (!result->Ok() || result->written != planned->size()) {
                         why = std::to_string(result->written) + " written " + result->error;
                         return false;
                     }
                     return ReadsBack(planned->front().first, planned->front().second, why) &&
                            ReadsBack(planned->back().first, planned->back().second, why);
                 },
                 {{"open, write, close each file, one syncfs",
                   [dir, planned, plainWritten] {
                       *plainWritten = 0;
                       std::set<std::string> folders;
                       for (const auto& [path, bytes] : *planned) {
                           const std::string full = dir + "/plain/" + path;
                           const std::string folder = full.substr(0, full.rfind('/'));
                           if (folders.insert(folder).second)
                               std::filesystem::create_directories(folder);
                           const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                           if (fd < 0) return;
                           const bool ok = ::write(fd, bytes.data(), bytes.size()) ==
                                           static_cast<ssize_t>(bytes.size());
                           ::close(fd);
                           if (ok) ++*plainWritten;
                       }
                       const int root = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
                       ::syncfs(root);
                       ::close(root);
                   },
                   [planned, plainWritten](std::string& why) {
                       if (*plainWritten == planned->size()) return true;
                       why = std::to_string(*plainWritten) + " written";
                       return false;
                   },
                   [dir] { RemoveTree(dir + "/plain"); }, nullptr}}};
    row.enter = [dir] { Enter(dir + "/ours"); };
    row.beforeOurs = clearOurs;
    table.Run(row);
    Enter(g_libraries);
}

// ---- start-up ---------------------------------------------------------------

// Sees `watched` get its first paint event.
class PaintSeen : public QObject {
  public:
    bool seen = false;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) seen = true;
        return false;
    }
};

// Shows `window` and runs the events until `watched`, in it, has been
// painted: the window as the user first sees it.
bool ShowUntilPainted(QWidget& window, QWidget* watched) {
    PaintSeen seen;
    watched->installEventFilter(&seen);
    window.show();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!seen.seen && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents();
    watched->removeEventFilter(&seen);
    return seen.seen;
}

// In a process of its own, from its start: the program's start as main()
// makes it (`ours`: the application object, the picture read ahead, the
// application's instance and its main window, in the data folder `dir`), or a
// bare QMainWindow of the main window's size with a menu bar of its two
// menus, empty (Qt's menu bar alone reads pictures and loads fonts); it
// ends once the window is painted, with 0 when it was.
int StartChild(bool ours, const std::string& dir, int argc, char** argv) {
    Enter(dir);
    QApplication qt(argc, argv);
    if (ours) ReadPictureAhead(BitmapPath(110));
    bool painted = false;
    if (ours) {
        CToolsApp app;
        if (app.InitInstance())
            painted = ShowUntilPainted(*app.MainFrame(), app.MainFrame()->centralWidget());
    } else {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("&Tools"));
        window.menuBar()->addMenu(QStringLiteral("&Options"));
        window.setCentralWidget(new QWidget);
        window.setFixedSize(510, 361);
        painted = ShowUntilPainted(window, window.centralWidget());
    }
    std::_Exit(painted ? 0 : 1);
}

// This program again, as a start child; true when it ran and its window was
// painted.
bool RunStartChild(bool ours, const std::string& dir) {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return false;
    exe[n] = 0;
    std::string mode = ours ? "ours" : "bare";
    std::string flag = "--start-child";
    std::string folder = dir;
    char* args[] = {exe, flag.data(), mode.data(), folder.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, exe, nullptr, nullptr, args, environ) != 0) return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Start to the first window, a process from its start to its main window's
// first paint, beside a process showing a bare QMainWindow of the same size:
// the same program, so the same libraries to load.
void AddStartRow(BenchTable& table) {
    const std::string dir = g_libraries + "/start";
    if (::access((dir + "/arvendo.cfg").c_str(), F_OK) != 0) {
        std::error_code ec;
        std::filesystem::copy(ARVENDO_SOURCE_DIR "/data/sample", dir,
                              std::filesystem::copy_options::recursive, ec);
    }
    auto oursRan = std::make_shared<bool>(false);
    auto bareRan = std::make_shared<bool>(false);
    auto ran = [](std::shared_ptr<bool> flag) {
        return [flag](std::string& why) {
            if (*flag) return true;
            why = "the window was not painted";
            return false;
        };
    };
    BenchRow row{"start to the first window",
                 "-",
                 1.15,
                 [dir, oursRan] { *oursRan = RunStartChild(true, dir); },
                 ran(oursRan),
                 {{"a bare QMainWindow of the same size, two empty menus",
                   [dir, bareRan] { *bareRan = RunStartChild(false, dir); }, ran(bareRan), nullptr,
                   nullptr}}};
    row.pairs = 21;
    table.Run(row);
}

// ---- peak memory -----------------------------------------------------------

long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

// In a process of its own: the library open in the Spell View and the Global
// View (`ours`), or a bare tree of the same items. Prints the peak in KB and
// the number of items.
int PeakChild(bool ours, const std::string& dir) {
    Enter(dir);
    int items = 0;
    std::unique_ptr<CMainFrame> frame;
    std::unique_ptr<QTreeWidget> tree;
    if (ours) {
        frame = std::make_unique<CMainFrame>();
        auto* view = new CSpellViewDlg(0, frame.get());
        view->show();
        QCoreApplication::processEvents();
        if (view->GlobalView()) items = CountItems(view->GlobalView()->Tree());
    } else {
        tree = std::make_unique<QTreeWidget>();
        items = PlainTree(*tree);
        tree->show();
        QCoreApplication::processEvents();
    }
    std::printf("%ld %d\n", PeakKb(), items);
    std::fflush(stdout);
    std::_Exit(0);
}

bool RunPeakChild(bool ours, const std::string& dir, long& kb, int& items) {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return false;
    exe[n] = 0;
    const std::string cmd =
        std::string("'") + exe + "' --peak-child " + (ours ? "ours" : "floor") + " '" + dir + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    const bool ok = std::fscanf(p, "%ld %d", &kb, &items) == 2;
    return ::pclose(p) == 0 && ok;
}

void AddPeakMemory(BenchTable& table, int count) {
    const std::string dir = Library(count);
    BenchFigure f{"peak memory, library open in the Spell View and the Global View",
                  std::to_string(count),
                  0,
                  0,
                  "MB",
                  1.15,
                  true,
                  {}};
    long oursKb = 0, floorKb = 0;
    int oursItems = 0, floorItems = 0;
    if (!RunPeakChild(true, dir, oursKb, oursItems) ||
        !RunPeakChild(false, dir, floorKb, floorItems)) {
        f.checked = false;
        f.why = "a measuring process failed";
    } else {
        f.ours = static_cast<double>(oursKb) / 1024;
        f.floor = static_cast<double>(floorKb) / 1024;
        f.checked = oursItems == floorItems;
        if (!f.checked)
            f.why = std::to_string(oursItems) + " items, bare " + std::to_string(floorItems);
    }
    table.Add(f);
}

std::vector<int> ParseSizes(const std::string& text) {
    std::vector<int> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        out.push_back(std::atoi(text.c_str() + pos));
        const std::size_t comma = text.find(',', pos);
        if (comma == std::string::npos) break;
        pos = comma + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    if (argc < 2) {
        std::fprintf(stderr, "usage: library_bench LIBRARIES_DIR [--sizes N,N] [--pairs N]\n");
        return 2;
    }
    // A start child makes its own application, as main() does.
    if (std::strcmp(argv[1], "--start-child") == 0 && argc == 4)
        return StartChild(std::strcmp(argv[2], "ours") == 0, argv[3], argc, argv);
    QApplication app(argc, argv);
    SetProfile(std::make_unique<MemoryProfile>());
    auto prompter = std::make_unique<CountingPrompter>();
    g_prompter = prompter.get();
    SetPrompter(std::move(prompter));

    if (std::strcmp(argv[1], "--peak-child") == 0 && argc == 4)
        return PeakChild(std::strcmp(argv[2], "ours") == 0, argv[3]);
    if (std::strcmp(argv[1], "--roll-log-peak-child") == 0 && argc == 4)
        return RollLogPeakChild(std::strcmp(argv[2], "ours") == 0, argv[3]);

    g_libraries = argv[1];
    std::vector<int> sizes{20000, 50000, 100000};
    int pairs = 9;
    std::string only;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) sizes = ParseSizes(argv[i + 1]);
        if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::max(9, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }
    ::mkdir(g_libraries.c_str(), 0755);
    char home[4096];
    if (!::getcwd(home, sizeof home)) return 2;
    if (g_libraries[0] != '/') g_libraries = std::string(home) + "/" + g_libraries;
    // The Dice Roller's rolls go to a log of the bench's own, not the user's.
    SetRollLogFolder(g_libraries + "/roll-log");

    BenchTable table(pairs, only);
    // The cold-cache rows, at the largest size, need the page cache dropped
    // between runs, which only root may do.
    const bool cold = DropPageCache();
    if (!cold)
        table.Note("cold-cache rows skipped: this bench cannot write /proc/sys/vm/drop_caches (" +
                   std::string(std::strerror(errno)) + "); run it as root to have them");
    {
        CMainFrame frame;
        for (const int count : sizes)
            AddLibraryRows(table, count, frame, cold && count == sizes.back());
        AddDiceRow(table, frame);
    }
    AddDiceLanguageRow(table);
    AddStartRow(table);
    AddSearchRowsInSheet(table, sizes, cold);
    // A book of the size players keep, whose load and save must each add
    // less than a millisecond to the plain file work (a save's flush to the
    // disk alone may take about that), and one a hundred times larger. For
    // both a load may take ten times the plain read, a save 1.3 times the
    // plain durable write.
    AddBookRows(table, 4, 250, 1.0);
    AddBookRows(table, 20, 5000, 0);
    // The same names in fewer, larger groups: each group's list is then
    // larger than what the allocator keeps in its own free lists.
    AddBookRows(table, 9, 11000, 0);
    // A list of a size a data set or a shared spreadsheet has.
    AddImportRow(table, 10000);
    AddEncounterRow(table);
    AddDayRow(table);
    // The cards of a book drawn as a PDF, on the spells of the first library.
    AddCardsRow(table, Library(sizes.front()));
    AddRollLogRows(table, g_libraries);
    AddRollLogWindowRow(table, g_libraries);
    if (table.Wanted("--stats")) AddStatsRow(table);
    AddRollRows(table, g_libraries);
    if (only.empty() || std::string("peak memory").find(only) != std::string::npos)
        AddPeakMemory(table, sizes.back());
    return table.Report();
}
