// SPDX-License-Identifier: GPL-3.0-or-later
// The saving side of the save crash test: in the data folder given, opens
// the book given and saves it again and again, one spell more each time
// (Wizard/1, "S000000", "S000001", ...), until it is killed. After each save
// it writes the book's spell count to stdout, one line per save, so the test
// knows what the file held last. With "export" after the book it writes the
// book's RTF export instead, from an empty book on, each spell's file made in
// the library just before the spell is added. Before its first save it
// writes "ready", so that the test kills it while it saves, not while it
// starts.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "books/BookExport.h"
#include "books/BookWriter.h"
#include "books/SpellBook.h"
#include "host/Prompter.h"
#include "support/HelperReady.h"

namespace {

class QuietPrompter : public IPrompter {
  public:
    int MessageBox(const Prompt& /*prompt*/, BoxOwner /*owner*/) override { return IDOK; }
};

std::string SpellName(std::size_t i) {
    char name[16];
    std::snprintf(name, sizeof name, "S%06zu", i);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    const bool exporting = argc == 4 && std::string(argv[3]) == "export";
    if ((argc != 3 && !exporting) || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: books_save_loop <data folder> <book> [export]\n");
        return 2;
    }
    QuietPrompter prompter;
    CSpellBook book(prompter);
    if (exporting) {
        book.m_strBookName = argv[2];
        if (!SayReady()) return 5;
        for (std::size_t count = 0;;) {
            const std::string name = SpellName(count);
            std::ofstream("Wizard/1/" + name + ".txt") << name << "\nThe text of " << name << ".\n";
            book.AddSpell("Wizard", "1", name);
            if (!ExportBook(book.m_aGroups, argv[2], CBookWriter::Format::kRtf, prompter).finished)
                return 4;
            ++count;
            const std::string line = std::to_string(count) + "\n";
            if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
        }
    }
    const LoadOutcome loaded = book.LoadBook(argv[2]);
    if (loaded != LoadOutcome::Loaded && loaded != LoadOutcome::NoFile) return 3;
    std::size_t count = book.m_aGroups.empty() ? 0 : book.m_aGroups[0].m_aSpells.size();
    if (!SayReady()) return 5;
    for (;;) {
        book.AddSpell("Wizard", "1", SpellName(count));
        if (book.SaveBook() != SaveOutcome::Saved) return 4;
        ++count;
        const std::string line = std::to_string(count) + "\n";
        if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 5;
    }
}
