// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CardsCommand.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "books/BookCards.h"
#include "books/BookDay.h"
#include "books/DayCards.h"
#include "books/SpellBook.h"
#include "books/ui/SpellCards.h"
#include "files/CommandLine.h"
#include "files/EchoText.h"
#include "files/Utf8.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace {

// Keeps the first fault a book's reading reports, for the one line of the
// error; asks nothing.
class FirstFault : public IPrompter {
  public:
    int MessageBox(const Prompt& prompt, BoxOwner /*owner*/) override {
        // Only the first line is kept: "Bad file\nTry again" gives "Bad file", and a text with no
        // line break is kept whole. Later prompts are dropped once a text is held.
        if (m_text.empty()) m_text = prompt.text.substr(0, prompt.text.find('\n'));
        // Answers every prompt with OK, as there is no user to ask.
        return IDOK;
    }
    const std::string& Text() const { return m_text; }

  private:
    std::string m_text;
};

void Fail(const std::string& message) {
    std::fprintf(stderr, "arvendo: %s\n", EscapeControls(message).c_str());
}

// The book as the Spell Book Manager lists it: its name exactly, or the name
// whose UTF-8 text was typed (a Windows-1252 name).
const std::string* FindBook(const std::vector<std::string>& books, const std::string& typed) {
    // The exact match goes first, so a name that equals the typed bytes wins over one that matches
    // only after conversion.
    auto it = std::find(books.begin(), books.end(), typed);
    if (it == books.end())
        it = std::find_if(books.begin(), books.end(),
                          [&](const std::string& b) { return ToUtf8(b) == typed; });
    // Points into the caller's list, which must stay alive and unchanged while the name is in use.
    return it == books.end() ? nullptr : &*it;
}

}  // namespace

// Finds the book, loads it, collects the cards and writes the PDF, in that order. A failure on the
// way prints one line and returns 1; unreadable spells are reported only after the file is
// written.
int RunCardsCommand(const CommandLine& args, const std::filesystem::path& startFolder) {
    // The profile's "school as Wizard school" switches are the user's.
    QCoreApplication::setOrganizationName(QStringLiteral("Dravik"));
    // The command runs in the data folder, so a relative name is joined to startFolder:
    // "cards.pdf" started from /home/me becomes /home/me/cards.pdf.
    const std::filesystem::path out = std::filesystem::path(args.outFile).is_absolute()
                                          ? std::filesystem::path(args.outFile)
                                          : startFolder / args.outFile;

    const std::vector<std::string> books = CSpellBook::ListBooks();
    const std::string* name = FindBook(books, args.cardsBook);
    if (!name) {
        Fail("no spell book \"" + EchoValue(args.cardsBook) +
             "\" in SpellBook/ of the data folder");
        return 1;
    }
    FirstFault fault;
    CSpellBook book(fault);
    if (book.LoadBook(*name) != LoadOutcome::Loaded) {
        Fail(fault.Text().empty() ? "the spell book \"" + EchoValue(*name) + "\" cannot be read"
                                  : fault.Text());
        return 1;
    }

    SettingsProfile profile;
    BookCards cards;
    if (args.cardsDay) {
        FirstFault dayFault;
        CBookDay day(dayFault);
        // A day that does not open but reports no fault is let through; the check for empty cards
        // below then decides.
        if (day.Open(*name) != DayOpen::Opened && !dayFault.Text().empty()) {
            Fail(dayFault.Text());
            return 1;
        }
        cards = CollectDayCards(day.Book(), day.Day().m_data, profile);
        if (cards.spells.empty()) {
            Fail("the day of the spell book \"" + EchoValue(*name) +
                 "\" has no memorized spells: no cards to write");
            return 1;
        }
    } else {
        cards = CollectCardSpells(book.m_aGroups, profile);
    }
    // Any value other than "letter" or "a4", an empty one included, takes the system's paper size.
    const QPageSize paper = args.paper == "letter" ? QPageSize(QPageSize::Letter)
                            : args.paper == "a4"   ? QPageSize(QPageSize::A4)
                                                   : SystemPaperSize();
    std::string error;
    if (!WriteCardsPdf(out.string(), cards.spells, paper, ToQt(*name), error)) {
        Fail("cannot write \"" + EchoValue(out.string()) + "\": " + error);
        return 1;
    }
    // The PDF stays on disk in this case; the separate exit code lets a script tell it from a
    // failure that wrote nothing.
    if (cards.unreadable > 0) {
        Fail("the cards are written, but " + std::to_string(cards.unreadable) +
             " of the book's spell files could not be read (their cards say \"(could not "
             "be read)\")");
        return kExitUnreadableSpells;
    }
    return 0;
}
