// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SpellCards.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "books/BookArchive.h"
#include "books/BookCards.h"
#include "books/SpellBook.h"
#include "books/SpellDay.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"
#include "support/ui/UiTest.h"

namespace fs = std::filesystem;

namespace {

// 3 000 words in paragraphs of 100, none of them a spell's name.
std::string LongDescription() {
    // None of these words contains white space, so splitting the text again yields exactly the
    // 3000 words that went in.
    static const char* const words[] = {"arcane", "ember",  "whisper", "stone", "river",
                                        "veil",   "thorn",  "lantern", "frost", "echo",
                                        "cinder", "hollow", "glimmer", "ward",  "rune"};
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        // Since 7 and 15 share no factor, each run of 15 words uses the whole table once, and i /
        // 15 shifts every new run by one place: word 0 is "arcane", word 1 is entry 7, "lantern",
        // and word 15 is entry 106 % 15 = 1, "ember". Neighbouring runs therefore differ, and a
        // word dropped or doubled at a card break shows up when the sequences are compared.
        text += words[(i * 7 + i / 15) % 15];
        // Word 100 ends the first paragraph and word 3000 the thirtieth, so the text itself ends
        // in a newline.
        text += (i + 1) % 100 == 0 ? "\n" : " ";
    }
    return text;
}

// Builds the text of a spell file with the same school and fields that Card() sets directly.
// Caster and level are not in the text; they appear only in the folder names the file is stored
// under.
std::string SpellFile(const std::string& title, const std::string& description) {
    return title +
           "\n(Divination)\n\nRange: 0\nComponents: V\nDuration: 1 day\n"
           "Casting Time: 1\nArea of Effect: the caster\nSaving Throw: None\n\n" +
           description + "\n";
}

// Builds a spell in memory, so that layOut() can test the division into cards without files or a
// spell book. Both strings are taken by value and moved into the result.
CardSpell Card(std::string name, std::string description) {
    CardSpell s;
    s.name = std::move(name);
    s.caster = "Wizard";
    s.level = "1st Level";
    s.school = "Divination";
    s.fields = {"Range: 0",
                "Components: V",
                "Duration: 1 day",
                "Casting Time: 1",
                "Area of Effect: the caster",
                "Saving Throw: None"};
    s.description = std::move(description);
    return s;
}

// Reduces text to its words, so that two texts compare equal however their lines are broken.
// U+2028, which Qt uses for a line break inside a paragraph, is named because \s without the
// Unicode option does not match it. Skipping empty parts keeps a leading or trailing break from
// counting as a word.
QStringList Words(const QString& text) {
    static const QRegularExpression space(QStringLiteral("[\\s\\x{2028}]+"));
    return text.split(space, Qt::SkipEmptyParts);
}

struct Run {
    // Stays -1 when the program fails to start, runs out of time or crashes. No test expects that
    // value, so checking the code catches those cases even when err is empty.
    int code = -1;
    QString err;
};

// The program as a user runs it from a shell with no display: neither
// DISPLAY nor a platform named.
Run Arvendo(const QStringList& args, const QString& workingDir = {}) {
    QProcess p;
    // Starts from a copy of the test's own environment, because the child still needs the rest of
    // it; only the display variables are taken out. It has to be set before start() to have any
    // effect.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(ARVENDO_APP), args);
    if (!p.waitForFinished(60000)) {
        // Waiting again after the kill lets the process end before its QProcess is destroyed.
        p.kill();
        p.waitForFinished();
        return {};
    }
    // exitCode() means something only after a normal exit, so a crash is reported as -1, but with
    // whatever the program had already written to standard error.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// Returns only what the tool printed on standard output. A tool that cannot be started or takes
// over 30 seconds gives an empty string, and its exit code is not looked at, so a failure shows
// only as missing text in the caller's checks.
QString Tool(const char* name, const QStringList& args) {
    QProcess p;
    p.start(QStandardPaths::findExecutable(QString::fromLatin1(name)), args);
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// True only when all three tools are on the PATH, since the PDF checks use each of them. Callers
// skip the test or leave out the check when it is false.
bool HasPoppler() {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdffonts"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
    return true;
}

// The sample data folder, with a book holding the long spell beside two
// short ones.
TempTree::Files SampleWithLongSpell() {
    TempTree::Files files;
    const fs::path sample = fs::path(SourceDir()) / "data" / "sample";
    for (const auto& entry : fs::recursive_directory_iterator(sample)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".avi") continue;
        // Read as binary so that book archives and line ends reach the copy byte for byte.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The path is made relative to the sample folder, so each file keeps its place under the
        // root of the temporary tree.
        files.emplace_back(fs::relative(entry.path(), sample).string(), bytes.str());
    }
    // Folder, level and file name must match the entry in Tome.bk below, which refers to the spell
    // by these three names. The other two spells of that book are not written here and come from
    // the sample.
    files.emplace_back("Wizard/3rd Level/Endless Tome.txt",
                       SpellFile("Endless Tome", LongDescription()));
    files.emplace_back("SpellBook/Tome.bk",
                       WriteBookArchive({{"Wizard", "1st Level", {"Glimmer Mote"}},
                                         {"Wizard", "3rd Level", {"Endless Tome", "Glass Cage"}}}));
    return files;
}

}  // namespace

// Checks the cards at two levels: layOut() and cardsPerPage() call the library directly, while the
// other tests start the built program and look at its exit code, its messages and the PDF. Qt Test
// runs each private slot as a test, once for each row when a slot of the same name ending in _data
// exists.
class SpellCardsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { TimeThisTest(); }
    // Qt Test calls this after each row too, even when a check has failed and returned early.
    // Anything FinishUiTest() reports fails the row that has just run.
    void cleanup() {
        const std::string left = FinishUiTest();
        QVERIFY2(left.empty(), left.c_str());
    }

    // A short spell takes one card at the largest size; a long one goes on
    // to cards marked continued, at the smallest size but the last, and
    // not a word is lost or doubled on the way.
    void layOut() {
        const std::string longText = LongDescription();
        // The order matters: the checks below know the spells by index, 0 for the short one, 1 for
        // the long one and 2 for the empty one.
        const std::vector<CardSpell> spells = {Card("Short", "A few words.\nTwo lines."),
                                               Card("Long", longText), Card("Empty", "")};
        const std::vector<SpellCard> cards = LayOutCards(spells);
        // With one card each for the short and the empty spell, more than four cards means at
        // least three for the long one. It also makes front(), back() and the loop below valid.
        QVERIFY(cards.size() > 4);
        QCOMPARE(cards.front().spell, std::size_t{0});
        QVERIFY(!cards.front().continued);
        QCOMPARE(cards.front().pointSize, 9.0);
        // The last card belongs to the empty spell and does not continue another, so a spell
        // without a description still gets a card.
        QCOMPARE(cards.back().spell, std::size_t{2});
        QVERIFY(!cards.back().continued);

        QStringList words;
        std::size_t longCards = 0;
        // Visits all cards but the first and the last. With 9 cards, i runs from 1 to 7: cards 2
        // to 7 must be marked continued, cards 1 to 6 must be at 6 points, and card 7, the end of
        // the spell, may have any size from 6 to 9. The bounds add to i rather than subtract from
        // size(), which is unsigned.
        for (std::size_t i = 1; i + 1 < cards.size(); ++i) {
            QCOMPARE(cards[i].spell, std::size_t{1});
            QCOMPARE(cards[i].continued, i > 1);
            if (i + 2 < cards.size()) QCOMPARE(cards[i].pointSize, 6.0);
            QVERIFY(cards[i].pointSize >= 6.0 && cards[i].pointSize <= 9.0);
            words += Words(cards[i].description);
            ++longCards;
        }
        // Comparing the lists in order also catches words that are all present but swapped between
        // cards.
        QCOMPARE(words, Words(QString::fromStdString(longText)));
        // A card at 6 points holds well over 150 words.
        QVERIFY2(longCards <= 3000 / 150 + 1, qPrintable(QString::number(longCards)));
    }

    void cardsPerPage_data() {
        QTest::addColumn<QSizeF>("pageMm");
        QTest::addColumn<int>("cards");
        QTest::newRow("A4") << QSizeF(210, 297) << 9;
        QTest::newRow("Letter") << QSizeF(215.9, 279.4) << 9;
        // Same area as upright A4 but one card fewer, so the count must come from width and height
        // separately.
        QTest::newRow("A4 landscape") << QSizeF(297, 210) << 8;
        QTest::newRow("A5") << QSizeF(148, 210) << 4;
        // The count must not drop to 0, even when not a single card fits.
        QTest::newRow("smaller than a card") << QSizeF(50, 50) << 1;
    }
    void cardsPerPage() {
        QFETCH(QSizeF, pageMm);
        QFETCH(int, cards);
        QCOMPARE(CardsPerPage(pageMm), cards);
    }

    // The cards of the sample books, and of a book with a 3 000-word spell,
    // written with no display: every spell's name, "(continued)" once for
    // each card that continues a spell, nine cards to a page of the paper
    // asked for, every font embedded. A relative --out is where the program
    // was started, not in the data folder.
    void writesTheSampleBooks_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("Elandra, A4") << "Elandra"
                                     << "a4"
                                     << "(A4)";
        QTest::newRow("Thornwick, Letter") << "Thornwick"
                                           << "letter"
                                           << "(letter)";
        // The paper is in capitals here and in small letters in the first row, so both spellings
        // have to be accepted.
        QTest::newRow("Tome, A4") << "Tome"
                                  << "A4"
                                  << "(A4)";
        QTest::newRow("Tome, Letter") << "Tome"
                                      << "letter"
                                      << "(letter)";
    }
    void writesTheSampleBooks() {
        if (!HasPoppler()) QSKIP("poppler-utils is not installed (scripts/install-deps)");
        QFETCH(QString, book);
        QFETCH(QString, paper);
        QFETCH(QString, pageSize);
        TempTree tree(SampleWithLongSpell());
        // The program is started in this folder, so it must exist beforehand. Being different from
        // the data folder, it shows which of the two a relative --out is resolved against.
        tree.MakeDir("out");
        const QString root = QString::fromStdString(tree.root());
        const Run run = Arvendo({QStringLiteral("--data"), root, QStringLiteral("--cards"), book,
                                 QStringLiteral("--out"), QStringLiteral("cards.pdf"),
                                 QStringLiteral("--paper"), paper},
                                root + QStringLiteral("/out"));
        // Standard error is compared before the exit code, so that a failing run shows its message
        // in the test log.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        const QString pdf = root + QStringLiteral("/out/cards.pdf");
        QVERIFY(QFileInfo::exists(pdf));
        QVERIFY(!QFileInfo::exists(root + QStringLiteral("/cards.pdf")));

        ScriptedPrompter noBoxes;
        CSpellBook loaded(noBoxes);
        QCOMPARE(loaded.LoadBook(book.toStdString()), LoadOutcome::Loaded);
        MemoryProfile profile;
        // Collects and lays out the same book within the test, which gives the expected number of
        // cards without fixed figures that would change with the sample. The division itself is
        // checked in layOut(); here the PDF has to agree with it.
        const BookCards spells = CollectCardSpells(loaded.m_aGroups, profile);
        QCOMPARE(spells.unreadable, 0);
        const std::vector<SpellCard> cards = LayOutCards(spells.spells);
        // Each spell has exactly one card that is not continued, so the surplus of cards over
        // spells is the number of continued ones: 3 spells on 9 cards make 6. The cast gives
        // QCOMPARE the same type that QString::count() returns.
        const qsizetype continued = static_cast<qsizetype>(cards.size() - spells.spells.size());
        // Keeps the count below from being satisfied by zero on both sides for the book that holds
        // the long spell.
        if (book == QStringLiteral("Tome")) QVERIFY(continued > 5);

        // The compatibility form turns ligatures such as a single "fi" character back into
        // separate letters; without it a name drawn with one would not be found.
        const QString text =
            Tool("pdftotext", {pdf, QStringLiteral("-")}).normalized(QString::NormalizationForm_KC);
        for (const CardSpell& s : spells.spells)
            QVERIFY2(text.contains(QString::fromStdString(s.name)), s.name.c_str());
        QCOMPARE(text.count(QStringLiteral("(continued)")), continued);

        const QString info = Tool("pdfinfo", {pdf});
        // A partly filled page counts as a whole one: 9 cards take 1 page, 10 take 2. Dividing as
        // double matters, because integer division would round down before ceil() sees the value.
        // Nine holds for both papers used here.
        const int pages = static_cast<int>(std::ceil(static_cast<double>(cards.size()) / 9));
        // The newline in the pattern ends the number, so an expected 1 does not match 12 pages.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
                 qPrintable(info));
        QVERIFY2(info.contains(pageSize), qPrintable(info));
        // The first two lines pdffonts prints are the column titles and the rule under them.
        const QStringList fonts = Tool("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        // Without this, an empty list would pass the loop below with nothing checked.
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts)
            QVERIFY2(font.contains(QStringLiteral(" yes ")), qPrintable(font));
    }

    // The day's cards: one a memorized copy, the cast one marked, and none
    // of the book's other spells.
    void writesTheDaysCards() {
        if (!HasPoppler()) QSKIP("poppler-utils is not installed (scripts/install-deps)");
        TempTree tree(SampleWithLongSpell());
        SpellDayData day;
        // Three memorized copies of two spells: "a" and "b" are the same spell under separate ids,
        // and only "a" has the flag that marks it as cast.
        day.casters.push_back(DayCaster{"Wizard",
                                        5,
                                        0,
                                        "",
                                        {},
                                        {{"a", "1st Level", "Glimmer Mote", true},
                                         {"b", "1st Level", "Glimmer Mote", false},
                                         {"c", "3rd Level", "Glass Cage", false}},
                                        {},
                                        {}});
        // The day is stored under the book's name, and has to be there before the program starts.
        tree.Write("SpellBook/Elandra.day", DayToJson(day));
        const QString root = QString::fromStdString(tree.root());
        const Run run = Arvendo(
            {QStringLiteral("--data"), root, QStringLiteral("--cards"), QStringLiteral("Elandra"),
             QStringLiteral("--day"), QStringLiteral("--out"), QStringLiteral("day.pdf")},
            root);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        const QString text =
            Tool("pdftotext", {root + QStringLiteral("/day.pdf"), QStringLiteral("-")})
                .normalized(QString::NormalizationForm_KC);
        // Two cards for one name show that copies are not merged, and that the name is printed
        // once on each card.
        QCOMPARE(text.count(QStringLiteral("Glimmer Mote")), 2);
        QCOMPARE(text.count(QStringLiteral("Glass Cage")), 1);
        // The search is case-sensitive, so the "Casting Time" field does not add to the count.
        QCOMPARE(text.count(QStringLiteral("CAST")), 1);
        QVERIFY(!text.contains(QStringLiteral("Quiet Footfall")));
    }

    // Usage errors, a missing or damaged book and an output that cannot be
    // written: the exit code, one line on standard error, and no file (or
    // the old one left whole). Spell files that cannot be read: the cards
    // are written, and the count is told once.
    void headlessErrors_data() {
        QTest::addColumn<QStringList>("args");
        // The rows expect 2 for wrong usage, 1 when the book, its day or the output stops the run,
        // and 3 when the PDF is written with gaps.
        QTest::addColumn<int>("code");
        // Only the beginning of the expected line, so a row may stop before text that it does not
        // pin down.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("written");
        const QString out = QStringLiteral("--out");
        QTest::newRow("no --out") << QStringList{"--cards", "Elandra"} << 2
                                  << "arvendo: --cards needs --out FILE.pdf (see" << false;
        QTest::newRow("--out alone") << QStringList{out, "c.pdf"} << 2
                                     << "arvendo: --out goes with --cards BOOK (see" << false;
        QTest::newRow("other paper")
            << QStringList{"--cards", "Elandra", out, "c.pdf", "--paper", "a5"} << 2
            << "arvendo: --paper takes a4 or letter, not \"a5\" (see" << false;
        // The message is the one for --out, since --cards is missing here as well.
        QTest::newRow("--day alone") << QStringList{"--day", out, "c.pdf"} << 2
                                     << "arvendo: --out goes with --cards BOOK (see" << false;
        QTest::newRow("an empty day")
            << QStringList{"--cards", "Thornwick", "--day", out, "c.pdf"} << 1
            << "arvendo: the day of the spell book \"Thornwick\" has no memorized spells" << false;
        QTest::newRow("no such book")
            << QStringList{"--cards", "Nobody", out, "c.pdf"} << 1
            << "arvendo: no spell book \"Nobody\" in SpellBook/ of the data folder" << false;
        QTest::newRow("damaged book") << QStringList{"--cards", "Torn", out, "c.pdf"} << 1
                                      << "arvendo: The spell book file" << false;
        // No folder "nowhere" is created in the tree. The message is cut at the opening quote, so
        // the path after it is not compared.
        QTest::newRow("folder missing") << QStringList{"--cards", "Elandra", out, "nowhere/c.pdf"}
                                        << 1 << "arvendo: cannot write \"" << false;
        QTest::newRow("unreadable spell")
            << QStringList{"--cards", "Gaps", out, "c.pdf"} << 3
            << "arvendo: the cards are written, but 1 of the book's spell files could not be "
               "read (their cards say \"(could not be read)\")"
            << true;
    }
    void headlessErrors() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(bool, written);
        TempTree tree(SampleWithLongSpell());
        // The length is given because the bytes include a zero; built from the bare literal, the
        // string would end after the first byte.
        tree.Write("SpellBook/Torn.bk", std::string("\x01\x00\xff", 3));
        // "Lost Page" is listed in the book without a spell file being written for it here; it is
        // the 1 in the expected message, while "Glimmer Mote" still gets its card.
        tree.Write("SpellBook/Gaps.bk",
                   WriteBookArchive({{"Wizard", "1st Level", {"Glimmer Mote", "Lost Page"}}}));
        // An older output under the name most rows ask for, so that a failing run can be shown to
        // leave it untouched.
        tree.Write("c.pdf", "old");
        const QString root = QString::fromStdString(tree.root());
        const Run run = Arvendo(QStringList{QStringLiteral("--data"), root} + args, root);
        QCOMPARE(run.code, code);
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
        // Exactly one line, which also shows that the count of unreadable files is not repeated.
        QCOMPARE(run.err.count(u'\n'), 1);
        std::ifstream in(tree.root() + "/c.pdf", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // A PDF file begins with these four characters, so they tell a new file from the old
        // content.
        QCOMPARE(bytes.str().starts_with("%PDF"), written);
        if (!written) QCOMPARE(bytes.str(), std::string("old"));
        // Only this last check needs poppler, so the rows run without it instead of being skipped.
        if (written && HasPoppler())
            QVERIFY(Tool("pdftotext", {root + QStringLiteral("/c.pdf"), QStringLiteral("-")})
                        .contains(QStringLiteral("(could not be read)")));
    }
};

UI_TEST_MAIN_ON_SCREEN(SpellCardsTest, 1280, 900)
#include "SpellCards_test.moc"
