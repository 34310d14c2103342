// SPDX-License-Identifier: GPL-3.0-or-later
// The saving side of the day's save crash test: in the data folder given,
// opens the day of the book given and saves it again and again, one set more
// each time ("S000000", "S000001", ...), until it is killed. After each save
// it writes the day's count of sets to stdout, one line per save; before
// the first, "ready".
#include <unistd.h>

#include <cstdio>
#include <string>

#include "books/BookDay.h"
#include "host/Prompter.h"
#include "support/HelperReady.h"

namespace {

class QuietPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override { return IDOK; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: books_day_save_loop <data folder> <book>\n");
        return 2;
    }
    QuietPrompter prompter;
    CBookDay day(prompter);
    if (day.Open(argv[2]) != DayOpen::Opened) return 3;
    if (day.Day().FindCaster("Wizard") == nullptr &&
        !day.Day().Memorize("Wizard", "1st Level", "Sleep", 4).empty())
        return 4;
    if (!SayReady()) return 7;
    for (std::size_t count = day.Day().m_data.sets.size();; ++count) {
        char name[16];
        std::snprintf(name, sizeof name, "S%06zu", count);
        if (!day.Day().SaveSet(name).empty()) return 5;
        day.SetModified();
        if (!day.Save()) return 6;
        const std::string line = std::to_string(count + 1) + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 7;
    }
}
