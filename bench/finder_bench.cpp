// SPDX-License-Identifier: GPL-3.0-or-later
// The Spell Finder on generated libraries: a keystroke to its results shown
// in the window (median and 99th percentile, the index already built) beside
// a plain scan of the same texts in memory, and the index's build beside a
// plain read of the same files on as many threads. Prints its table and
// fails when a row misses its goal.
//
//     finder_bench LIBRARIES_DIR [--sizes N,N] [--pairs N]
//
// The libraries are generated once below LIBRARIES_DIR by gen_library.py
// (the same folders library_bench uses).
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GeneratedLibrary.h"
#include "host/Profile.h"
#include "platform/Services.h"
#include "search/FindQuery.h"
#include "search/SpellIndex.h"
#include "search/ui/SpellFinderDlg.h"
#include "search/ui/SpellFinderTemplate.h"
#include "spells/CasterConfigFile.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr unsigned kReaders = 4;
constexpr double kKeystrokeGoalMs = 50;  // 99th percentile, at the largest size
constexpr double kBuildGoal = 1.5;       // the index's build against a plain read

class NoBoxes : public PlatformPrompter {
  public:
    int MessageBoxFor(QWidget* /*owner*/, const Prompt& prompt) override {
        std::fprintf(stderr, "unexpected box: %s\n", prompt.text.c_str());
        std::exit(2);
    }
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(at, v.size() - 1)];
}

std::vector<std::string> Casters() {
    NoBoxes boxes;
    CCasterConfigFile config(boxes);
    std::vector<std::string> casters;
    CasterSchoolTable table;
    MemoryProfile profile;
    if (!config.LoadCasters(casters, table, profile)) std::exit(2);
    return casters;
}

// What the user types, a key at a time: a name, a typo of it, words of the
// descriptions, a phrase, the name only, one letter, and back again.
std::vector<QString> Keystrokes(const std::string& name) {
    const std::vector<std::string> typed = {name,      "vemnirtal", "caster fai", "\"faint light\"",
                                            "name:ar", "v",         "the"};
    std::vector<QString> texts;
    for (const std::string& t : typed) {
        for (std::size_t i = 1; i <= t.size(); ++i)
            texts.push_back(QString::fromStdString(t.substr(0, i)));
        for (std::size_t i = t.size(); i-- > 0;)
            texts.push_back(QString::fromStdString(t.substr(0, i)));
    }
    return texts;
}

// The floor of a keystroke: the typed words looked for in every spell's text
// held in memory, one plain scan on one thread.
std::size_t PlainScan(const std::vector<std::string>& texts, const std::string& typed) {
    const std::string folded = FoldWords(typed);
    std::size_t found = 0;
    for (const std::string& t : texts)
        if (t.find(folded) != std::string::npos) ++found;
    return found;
}

// The floor of the build: every spell file below the casters' folders read
// whole, the files dealt out to as many threads as the index reads on.
std::size_t PlainThreadedRead(const std::vector<std::string>& casters) {
    std::vector<std::string> files;
    for (const std::string& caster : casters) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(caster, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path().string());
    }
    std::vector<std::size_t> bytes(kReaders);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kReaders; ++t)
        threads.emplace_back([&, t] {
            char buffer[64 * 1024];
            for (std::size_t i = t; i < files.size(); i += kReaders) {
                const int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) continue;
                for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                    bytes[t] += static_cast<std::size_t>(n);
                ::close(fd);
            }
        });
    for (std::thread& th : threads) th.join();
    return files.size();
}

struct Row {
    std::string operation;
    std::string ours;
    std::string floor;
    std::string goal;
    bool passed;
};

std::string Fixed(double v, const char* unit) {
    char s[64];
    std::snprintf(s, sizeof s, "%.2f %s", v, unit);
    return s;
}

void KeystrokeRows(std::vector<Row>& rows, int count, bool largest) {
    const std::vector<std::string> casters = Casters();
    auto* finder = CSpellFinderDlg::Open(nullptr);
    if (!finder || finder->IsDestroyed()) std::exit(2);
    auto* query = finder->findChild<QLineEdit*>(QString::number(IDC_FINDER_QUERY));
    auto* results = finder->findChild<QTreeWidget*>(QString::number(IDC_FINDER_RESULTS));
    if (finder->Index().Size() != static_cast<std::size_t>(count)) {
        std::fprintf(stderr, "the index holds %zu spells of %d\n", finder->Index().Size(), count);
        std::exit(2);
    }
    std::vector<std::string> texts;
    for (const FindHit& hit : finder->Index().Find(ParseFindQuery(""), {}, count).hits)
        texts.push_back(hit.spell->foldedName + hit.spell->text);
    const std::string name =
        FoldWords(finder->Index().Find(ParseFindQuery(""), {}, 1).hits[0].spell->name);

    std::vector<double> ours, floor;
    for (int round = 0; round < 2; ++round) {
        query->clear();
        for (const QString& text : Keystrokes(name)) {
            // One key: a letter typed, or the last one taken back.
            const QString before = query->text();
            const auto start = Clock::now();
            if (text.size() > before.size())
                QTest::keyClick(query, text.back().toLatin1());
            else
                QTest::keyClick(query, Qt::Key_Backspace);
            results->repaint();
            ours.push_back(Ms(Clock::now() - start));
            if (query->text() != text) {
                std::fprintf(stderr, "typed %s, the field holds %s\n", qPrintable(text),
                             qPrintable(query->text()));
                std::exit(2);
            }
            const auto plain = Clock::now();
            const std::size_t found = PlainScan(texts, text.toStdString());
            floor.push_back(Ms(Clock::now() - plain));
            if (found > texts.size()) std::exit(2);
        }
    }
    finder->DestroyWindow();
    QCoreApplication::processEvents();

    const std::string size = std::to_string(count);
    const double p99 = Percentile(ours, 0.99);
    rows.push_back({"keystroke to results shown, median (" + size + " spells)",
                    Fixed(Percentile(ours, 0.5), "ms"), Fixed(Percentile(floor, 0.5), "ms"), "-",
                    true});
    rows.push_back({"keystroke to results shown, 99th percentile (" + size + " spells)",
                    Fixed(p99, "ms"), Fixed(Percentile(floor, 0.99), "ms"),
                    largest ? "<= 50 ms" : "-", !largest || p99 <= kKeystrokeGoalMs});
}

void BuildRow(std::vector<Row>& rows, int count, int pairs) {
    const std::vector<std::string> casters = Casters();
    std::vector<double> ratios, ours, floor;
    for (int pair = 0; pair < pairs; ++pair) {
        double a = 0, b = 0;
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (pair % 2 == 0)) {
                const auto start = Clock::now();
                CSpellIndex index(casters, kReaders);
                index.Build();
                a = Ms(Clock::now() - start);
                if (index.Size() != static_cast<std::size_t>(count)) std::exit(2);
            } else {
                const auto start = Clock::now();
                const std::size_t files = PlainThreadedRead(casters);
                b = Ms(Clock::now() - start);
                if (files != static_cast<std::size_t>(count)) std::exit(2);
            }
        }
        ours.push_back(a);
        floor.push_back(b);
        ratios.push_back(a / b);
    }
    const double ratio = Percentile(ratios, 0.5);
    char text[64];
    std::snprintf(text, sizeof text, "%s (x%.2f)", Fixed(Percentile(ours, 0.5), "ms").c_str(),
                  ratio);
    rows.push_back({"index build (" + std::to_string(count) + " spells, " +
                        std::to_string(kReaders) + " threads)",
                    text, Fixed(Percentile(floor, 0.5), "ms") + " plain threaded read", "<= x1.50",
                    ratio <= kBuildGoal});
}

std::vector<int> ParseSizes(const char* text) {
    std::vector<int> sizes;
    for (const char* p = text; *p;) {
        sizes.push_back(std::atoi(p));
        while (*p && *p != ',') ++p;
        if (*p) ++p;
    }
    return sizes;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: finder_bench LIBRARIES_DIR [--sizes N,N] [--pairs N]\n");
        return 2;
    }
    QApplication app(argc, argv);
    SetProfile(std::make_unique<MemoryProfile>());
    SetPrompter(std::make_unique<NoBoxes>());
    std::string root = argv[1];
    std::vector<int> sizes{10000, 100000};
    int pairs = 5;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--sizes") == 0) sizes = ParseSizes(argv[i + 1]);
        if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::max(1, std::atoi(argv[i + 1]));
    }
    fs::create_directories(root);
    root = fs::absolute(root).string();

    std::vector<Row> rows;
    for (const int count : sizes) {
        fs::current_path(GeneratedLibrary(root, count));
        KeystrokeRows(rows, count, count == sizes.back());
        BuildRow(rows, count, pairs);
    }
    bool passed = true;
    std::printf("%-62s %22s %34s %10s\n", "operation", "ours", "floor", "goal");
    for (const Row& r : rows) {
        std::printf("%-62s %22s %34s %10s %s\n", r.operation.c_str(), r.ours.c_str(),
                    r.floor.c_str(), r.goal.c_str(), r.passed ? "" : "FAILED");
        passed = passed && r.passed;
    }
    return passed ? 0 : 1;
}
