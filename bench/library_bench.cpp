// SPDX-License-Identifier: GPL-3.0-or-later
// `make bench`: the library windows and the dice list beside their floors,
// on generated libraries of 20 000, 50 000 and 100 000 spell files, and the
// peak memory of the 100 000-file library open in the Spell View and the
// Global View beside a bare Qt program holding the same items; at the
// largest size the spell search beside `grep -lF` and a plain read loop; the
// load and save of spell books of 1 000 and 100 000 names beside plain reads
// and durable writes of the same bytes. Prints the table and fails when a row
// is over its goal (see BenchTable.h).
//
//     library_bench LIBRARIES_DIR [--sizes 20000,50000] [--pairs N] [--only TEXT]
//
// The libraries are made once below LIBRARIES_DIR by gen_library.py and
// reused by later runs. Each floor uses only the C library and bare Qt
// widgets: `opendir`/`readdir`, `open` and one `read`, `find`, and plain
// QComboBox, QListWidget and QTreeWidget fills, `grep`, `fopen`/`fgets`, and
// `write`/`fsync`/`rename`.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "app/MainFrame.h"
#include "books/BookArchive.h"
#include "books/SpellBook.h"
#include "dice/ui/DiceRollerDlg.h"
#include "files/Directory.h"
#include "host/Profile.h"
#include "host/Prompter.h"
#include "platform/Services.h"
#include "search/SpellSearch.h"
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
std::string Library(int count) {
    const std::string dir = g_libraries + "/" + std::to_string(count);
    const std::string done = dir + "/.complete";
    if (::access(done.c_str(), F_OK) == 0) return dir;
    std::fprintf(stderr, "generating %d spell files into %s\n", count, dir.c_str());
    const std::string cmd =
        "rm -rf '" + dir + "' && python3 '" ARVENDO_SOURCE_DIR "/bench/spells/gen_library.py' '" +
        dir + "' --count " + std::to_string(count) + " > /dev/null && touch '" + done + "'";
    if (std::system(cmd.c_str()) != 0) {
        std::fprintf(stderr, "could not generate the library\n");
        std::exit(2);
    }
    return dir;
}

void Enter(const std::string& dir) {
    if (::chdir(dir.c_str()) != 0) std::exit(2);
}

// ---- the floors: plain C and bare Qt --------------------------------------

// Name cut before its first ".".
std::string Stem(const char* name) {
    const char* dot = std::strchr(name, '.');
    return dot ? std::string(name, dot) : std::string(name);
}

// Every file below `dir` read as a listing does: opendir/readdir, and for
// each file open, one read of its first 4 KB and a scan for its first two
// lines. Keeps the names of the files whose second line names the school.
void PlainReadTwoLines(const std::string& dir, std::vector<std::string>& matching, int& files) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    char head[4096];
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.' &&
            (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        const std::string path = dir + "/" + e->d_name;
        if (e->d_type == DT_DIR) {
            PlainReadTwoLines(path, matching, files);
            continue;
        }
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        const ssize_t got = ::read(fd, head, sizeof head);
        ::close(fd);
        ++files;
        if (got <= 0) continue;
        const char* end = head + got;
        const char* nl = static_cast<const char*>(std::memchr(head, '\n', got));
        if (!nl) continue;
        const char* second = nl + 1;
        const char* nl2 = static_cast<const char*>(std::memchr(second, '\n', end - second));
        const std::string_view line(second, (nl2 ? nl2 : end) - second);
        if (line.find("Evocation") != line.npos || line.find("Invocazione") != line.npos ||
            line.find("All") != line.npos || line.find("Tutte") != line.npos) {
            const char* lastDot = std::strrchr(e->d_name, '.');
            matching.emplace_back(e->d_name,
                                  lastDot ? lastDot : e->d_name + std::strlen(e->d_name));
        }
    }
    ::closedir(d);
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

// `find` of every caster folder read back into a bare tree of the same shape
// (a root per caster, folders and files under their parents, each with an
// icon), the roots inserted whole. `find` prints a folder before its
// contents, so the open folders form a stack. The number of items made.
int PlainTree(QTreeWidget& tree) {
    int items = 0;
    QList<QTreeWidgetItem*> roots;
    for (const char* caster : kCasters) {
        auto* root = new QTreeWidgetItem(QStringList(QString::fromUtf8(caster)));
        root->setIcon(0, Icons().caster);
        roots.append(root);
        ++items;
        std::vector<std::pair<std::string, QTreeWidgetItem*>> open{{caster, root}};
        for (const std::string& path : Find(caster)) {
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

// The names of every file of a caster, from `find`, into a bare combo.
int PlainCasterCombo(QComboBox& combo, const char* caster) {
    combo.clear();
    QStringList names;
    for (const std::string& path : Find(caster, "-type f"))
        names.append(QString::fromUtf8(Stem(path.c_str() + path.rfind('/') + 1)));
    combo.addItems(names);
    return combo.count();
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

// The expected contents of one library, worked out by the floors once.
struct Expected {
    std::vector<std::string> schoolNames;  // Wizard files of the school
    std::vector<std::string> wizardNames;  // every Wizard file, cut at its first "."
    int treeItems = 0;
};

void AddLibraryRows(BenchTable& table, int count, CMainFrame& frame) {
    const std::string dir = Library(count);
    Enter(dir);
    const std::string files = std::to_string(count);

    auto expected = std::make_shared<Expected>();
    int read = 0;
    PlainReadTwoLines("Wizard", expected->schoolNames, read);
    {
        QTreeWidget tree;
        expected->treeItems = PlainTree(tree);
        QComboBox combo;
        PlainCasterCombo(combo, "Wizard");
        expected->wizardNames = ComboTexts(&combo);
    }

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

    auto plainTree = std::make_shared<QTreeWidget>();
    auto treeFloor = [plainTree, expected](std::string& why) {
        const int n = PlainTree(*plainTree);
        if (n == expected->treeItems) return true;
        why = std::to_string(n) + " items";
        return false;
    };
    auto clearPlainTree = [plainTree] { plainTree->clear(); };
    auto treeCheck = [expected](const QTreeWidget* tree, std::string& why) {
        const int n = tree ? CountItems(tree) : -1;
        if (n == expected->treeItems) return true;
        why = std::to_string(n) + " items where " + std::to_string(expected->treeItems) +
              " were expected";
        return false;
    };

    table.Run({"fill the spell list for one school", files, 1.0,
               [view, chooseSchool, expected](std::string& why) {
                   chooseSchool();
                   return SameNames(ComboTexts((*view)->Combo(kNameCombo).widget()),
                                    expected->schoolNames, why) &&
                          NoBox(why);
               },
               [expected](std::string& why) {
                   std::vector<std::string> names;
                   int n = 0;
                   PlainReadTwoLines("Wizard", names, n);
                   return SameNames(names, expected->schoolNames, why);
               },
               [view] {
                   // A different school first, so that each run is a new choice.
                   CComboBox schools = (*view)->Combo(kSchoolCombo);
                   schools.SetCurSel(schools.FindStringExact("Abjuration"));
               },
               nullptr, nullptr,
               [enter, chooseCaster] {
                   enter();
                   chooseCaster();
               }});

    table.Run({"open the Global View (whole tree)", files, 1.2,
               [view, treeCheck](std::string& why) {
                   (*view)->ShowGlobalView();
                   return treeCheck((*view)->GlobalView()->Tree(), why) && NoBox(why);
               },
               treeFloor, nullptr, closeGlobalView, clearPlainTree, enter});

    auto opened = std::make_shared<QPointer<CSpellViewDlg>>();
    table.Run({"open the Spell View (it opens the Global View)", files, 1.2,
               [&frame, opened, treeCheck](std::string& why) {
                   *opened = new CSpellViewDlg(0, &frame);
                   CGlobalViewDlg* global = (*opened)->GlobalView();
                   return treeCheck(global ? global->Tree() : nullptr, why) && NoBox(why);
               },
               treeFloor, nullptr,
               [opened] {
                   if (*opened) (*opened)->OnCancel();
                   QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
               },
               clearPlainTree, enter});

    auto plainCombo = std::make_shared<QComboBox>();
    auto comboFloor = [plainCombo, expected](std::string& why) {
        PlainCasterCombo(*plainCombo, "Wizard");
        return SameNames(ComboTexts(plainCombo.get()), expected->wizardNames, why);
    };
    auto casterCheck = [view, expected](std::string& why) {
        return SameNames(ComboTexts((*view)->Combo(kNameCombo).widget()), expected->wizardNames,
                         why) &&
               NoBox(why);
    };
    table.Run({"choose a caster", files, 1.3,
               [chooseCaster, casterCheck](std::string& why) {
                   chooseCaster();
                   return casterCheck(why);
               },
               comboFloor, [chooseCaster] { chooseCaster(); }, nullptr, nullptr, enter});
    table.Run({"choose a caster after a school was chosen", files, 1.3,
               [chooseCaster, casterCheck](std::string& why) {
                   chooseCaster();
                   return casterCheck(why);
               },
               comboFloor, chooseSchool, nullptr, nullptr, enter});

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
    table.Run({"32 767 dice into the result list", "-", 1.2,
               [dlg, results](std::string& why) {
                   dlg->OnRoll();
                   if (results->count() == kDice) return NoBox(why);
                   why = std::to_string(results->count()) + " lines";
                   return false;
               },
               [bare, lines](std::string& why) {
                   bare->clear();
                   for (const QString& line : *lines) bare->addItem(line);
                   if (bare->count() == kDice) return true;
                   why = std::to_string(bare->count()) + " lines";
                   return false;
               },
               nullptr, nullptr, nullptr, nullptr});
    dlg->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

class NameSink : public ISearchSink {
  public:
    void AddFound(const std::string& title) override { names.push_back(title); }
    std::vector<std::string> names;
};

// One library's casters and the files a search of every Wizard level reads.
struct SearchLibrary {
    std::vector<std::string> casters;
    CasterSchoolTable table;
    MemoryProfile profile;
    CountingSearchPrompter prompter;
    SearchCriteria wizard;           // every Wizard level, every school
    std::vector<std::string> files;  // in the search's order
    std::string fileList;            // the same, NUL-separated, for grep
};

// Runs the search; false with `why` set when a box was shown.
bool Search(SearchLibrary& lib, const SearchCriteria& criteria, std::vector<std::string>& names,
            std::string& why, int readers = kReadersForMachine) {
    NameSink sink;
    RunSearch(criteria, lib.casters, lib.table, lib.profile, lib.prompter, sink, readers);
    names = std::move(sink.names);
    if (lib.prompter.shown == 0) return true;
    why = "a message box was shown";
    lib.prompter.shown = 0;
    return false;
}

// The titles of the files that contain `text`, by `grep -lF` over exactly
// the listed files (the name without its folder and after its last ".").
bool Grep(const std::string& fileList, const char* text, std::vector<std::string>& titles) {
    titles.clear();
    const std::string cmd = std::string("xargs -0 grep -lF -- '") + text + "' < '" + fileList + "'";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    char* line = nullptr;
    size_t cap = 0;
    ssize_t n;
    while ((n = ::getline(&line, &cap, p)) > 0) {
        if (line[n - 1] == '\n') line[--n] = 0;
        const char* name = std::strrchr(line, '/');
        name = name ? name + 1 : line;
        const char* dot = std::strrchr(name, '.');
        titles.emplace_back(name, dot ? dot : name + std::strlen(name));
    }
    std::free(line);
    // xargs exits 123 when a grep exited 1, as it does when none of its files
    // matched.
    const int rc = ::pclose(p);
    return WIFEXITED(rc) && (WEXITSTATUS(rc) == 0 || WEXITSTATUS(rc) == 123);
}

// The least the field search must do: open every file it reads and read its
// first ten lines (up to the last field), on one thread, with the C library.
// The number of lines read.
long PlainReadFieldLines(const std::vector<std::string>& files) {
    char line[4096];
    long lines = 0;
    for (const std::string& path : files) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) continue;
        for (int i = 0; i < 10 && std::fgets(line, sizeof line, f); ++i) ++lines;
        std::fclose(f);
    }
    return lines;
}

void AddSearchRows(BenchTable& table, int count) {
    const std::string dir = Library(count);
    Enter(dir);
    const std::string files = std::to_string(count);
    auto lib = std::make_shared<SearchLibrary>();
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
    for (const std::string& level : c.levels) {
        const std::string levelDir = JoinPath("Wizard", level);
        for (const std::string& name : ListLevelFiles(levelDir))
            lib->files.push_back(JoinPath(levelDir, name));
    }
    lib->fileList = g_libraries + "/wizard-files-" + files + ".list";
    {
        std::ofstream list(lib->fileList, std::ios::binary);
        for (const std::string& f : lib->files) list << f << '\0';
    }
    auto enter = [dir] { Enter(dir); };

    // A text in no generated spell (every file read to its end), and one in
    // many (the scan stops early in those).
    const std::pair<const char*, const char*> texts[] = {{"text in no file", "Dragon"},
                                                         {"text in many files", "faint light"}};
    for (const auto& [label, text] : texts) {
        SearchCriteria criteria = c;
        criteria.globalString = text;
        auto expected = std::make_shared<std::vector<std::string>>();
        if (!Grep(lib->fileList, text, *expected)) {
            std::fprintf(stderr, "grep failed\n");
            std::exit(2);
        }
        table.Run({std::string("free-text search of every Wizard level, ") + label, files, 1.0,
                   [lib, criteria, expected](std::string& why) {
                       std::vector<std::string> names;
                       return Search(*lib, criteria, names, why) &&
                              SameNames(names, *expected, why);
                   },
                   [lib, text, expected](std::string& why) {
                       std::vector<std::string> names;
                       if (!Grep(lib->fileList, text, names)) {
                           why = "grep failed";
                           return false;
                       }
                       return SameNames(names, *expected, why);
                   },
                   nullptr, nullptr, nullptr, enter});
    }

    // Every file's field lines are reached; the Saving Throw condition makes
    // each file read through to the sixth field. The expected names are the
    // search's own on one thread, the lines those the loop reads once.
    SearchCriteria fields = c;
    fields.fieldConditions[SearchCriteria::Range] = "30>";
    fields.fieldConditions[SearchCriteria::Component] = "v;s";
    fields.fieldConditions[SearchCriteria::SavingThrow] = "n";
    auto expectedNames = std::make_shared<std::vector<std::string>>();
    std::string problem;
    if (!Search(*lib, fields, *expectedNames, problem, 0) || expectedNames->empty()) {
        std::fprintf(stderr, "the field search on one thread found nothing: %s\n", problem.c_str());
        std::exit(2);
    }
    const long expectedLines = PlainReadFieldLines(lib->files);
    table.Run({"field-condition search of every Wizard level", files, 1.2,
               [lib, fields, expectedNames](std::string& why) {
                   std::vector<std::string> names;
                   if (!Search(*lib, fields, names, why)) return false;
                   if (names == *expectedNames) return true;
                   why = std::to_string(names.size()) + " names where the same " +
                         std::to_string(expectedNames->size()) + " in order were expected";
                   return false;
               },
               [lib, expectedLines](std::string& why) {
                   const long lines = PlainReadFieldLines(lib->files);
                   if (lines == expectedLines) return true;
                   why = std::to_string(lines) + " lines";
                   return false;
               },
               nullptr, nullptr, nullptr, enter});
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

    BenchRow load{"load a spell book of " + names + " names", "-", 10.0,
                  [book, bookCheck, title](std::string& why) {
                      book->m_strBookName.clear();
                      if (book->LoadBook(title) != LoadOutcome::Loaded) {
                          why = "not loaded";
                          return false;
                      }
                      return bookCheck(why);
                  },
                  // The same bytes into a new buffer each time, as a load must
                  // build its book in memory it did not have before.
                  [bytes, path](std::string& why) {
                      std::FILE* f = std::fopen(path.c_str(), "rb");
                      if (!f) {
                          why = "cannot open";
                          return false;
                      }
                      std::fseek(f, 0, SEEK_END);
                      const auto size = static_cast<std::size_t>(std::ftell(f));
                      std::rewind(f);
                      auto buffer = std::make_unique_for_overwrite<char[]>(size);
                      const std::size_t got = std::fread(buffer.get(), 1, size, f);
                      std::fclose(f);
                      if (got == bytes->size()) return true;
                      why = std::to_string(got) + " bytes";
                      return false;
                  },
                  nullptr, nullptr, nullptr, enter};
    load.added = added;
    table.Run(load);

    BenchRow save{"save a spell book of " + names + " names", "-", 2.0,
                  [book, bytes, path](std::string& why) {
                      book->m_bModified = true;
                      if (book->SaveBook() != SaveOutcome::Saved) {
                          why = "not saved";
                          return false;
                      }
                      return ReadsBack(path, *bytes, why);
                  },
                  // The same bytes, replaced as durably: temporary file, fsync,
                  // rename, fsync of the folder.
                  [bytes, plainPath, tmpPath](std::string& why) {
                      const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                      if (fd < 0) {
                          why = "cannot create";
                          return false;
                      }
                      const bool written = ::write(fd, bytes->data(), bytes->size()) ==
                                               static_cast<ssize_t>(bytes->size()) &&
                                           ::fsync(fd) == 0;
                      ::close(fd);
                      if (!written || std::rename(tmpPath.c_str(), plainPath.c_str()) != 0) {
                          why = "not written";
                          return false;
                      }
                      const int folder = ::open("SpellBook", O_RDONLY | O_DIRECTORY);
                      ::fsync(folder);
                      ::close(folder);
                      return ReadsBack(plainPath, *bytes, why);
                  },
                  [book, title] {
                      // Loaded once, before the first save.
                      if (book->m_strBookName != title) {
                          book->m_strBookName.clear();
                          book->LoadBook(title);
                      }
                  },
                  nullptr, nullptr, enter};
    save.added = added;
    table.Run(save);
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
    // Retried once as the rows are.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!RunPeakChild(true, dir, oursKb, oursItems) ||
            !RunPeakChild(false, dir, floorKb, floorItems)) {
            f.checked = false;
            f.why = "a measuring process failed";
            break;
        }
        f.ours = static_cast<double>(oursKb) / 1024;
        f.floor = static_cast<double>(floorKb) / 1024;
        f.checked = oursItems == floorItems;
        if (!f.checked)
            f.why = std::to_string(oursItems) + " items, bare " + std::to_string(floorItems);
        if (!f.checked || f.ours <= f.goal * f.floor) break;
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
    QApplication app(argc, argv);
    SetProfile(std::make_unique<MemoryProfile>());
    auto prompter = std::make_unique<CountingPrompter>();
    g_prompter = prompter.get();
    SetPrompter(std::move(prompter));

    if (std::strcmp(argv[1], "--peak-child") == 0 && argc == 4)
        return PeakChild(std::strcmp(argv[2], "ours") == 0, argv[3]);

    g_libraries = argv[1];
    std::vector<int> sizes{20000, 50000, 100000};
    int pairs = 9;
    std::string only;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) sizes = ParseSizes(argv[i + 1]);
        if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::max(7, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0) only = argv[i + 1];
    }
    ::mkdir(g_libraries.c_str(), 0755);
    char home[4096];
    if (!::getcwd(home, sizeof home)) return 2;
    if (g_libraries[0] != '/') g_libraries = std::string(home) + "/" + g_libraries;

    BenchTable table(pairs, only);
    {
        CMainFrame frame;
        for (const int count : sizes) AddLibraryRows(table, count, frame);
        AddDiceRow(table, frame);
    }
    AddSearchRows(table, sizes.back());
    // A book of the size players keep, whose load and save must each add
    // less than a millisecond to the plain file work (a save's flush to the
    // disk alone may take about that), and one a hundred times larger. For
    // both a load may take ten times the plain read, a save twice the plain
    // durable write.
    AddBookRows(table, 4, 250, 1.0);
    AddBookRows(table, 20, 5000, 0);
    if (only.empty() || std::string("peak memory").find(only) != std::string::npos)
        AddPeakMemory(table, sizes.back());
    return table.Report();
}
