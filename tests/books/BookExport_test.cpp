// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/BookExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "books/BookWriter.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

// The fragments as the documents must hold them, written out here on their
// own so that the writer is checked against them.
const std::string kRtfStart =
    std::string("{\\rtf1\\ansi") + "\\deff1" +
    "{\\fonttbl {\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}{\\f2"
    "\\fmodern\\fcharset0\\fprq1{\\*\\panose 02070309020205020404}Courier New;} {\\f70\\fnil"
    "\\fcharset0\\fprq2{\\*\\panose 00000400000000000000}Blood Of Dracula;} {\\f137\\fnil"
    "\\fcharset0\\fprq2{\\*\\panose 01010101010101010101}Mercurius Script MT Bold;} {\\f137\\fs24"
    "\\cf16\\cgrid0 \\'ae}{\\f240\\fmodern\\fcharset238\\fprq1 Courier New CE;} }" +
    "\\fs18" + "\\linex0\\headery709\\footery709\\cols2\\colsx200\\endnhere\\sectdefaultcl";
// Opens two groups, the header and the title's font, and leaves both open. The title text goes
// right after the trailing space, and kHeaderClose must close what is opened here.
const std::string kHeaderOpen =
    "{\\header \\pard\\plain \\s16\\li5664\\nowidctlpar\\widctlpar\\tqc\\tx4819\\tqr\\tx9638"
    "\\adjustright \\f1\\fs18\\lang1040\\cgrid {\\f70\\fs28\\cf16\\lang1033 ";
// The first brace ends the title's font group and the last one ends the header. Between them stand
// two RTF fields joined by " di ", so a page shows its number and the page count; "iii" is the
// stored result a reader replaces when it computes the field.
const std::string kHeaderClose =
    "}{\\f137\\fs24\\cf16\\cgrid0 \\'ae}{\\field{\\*\\fldinst {\\cs18  PAGE }}{\\fldrslt "
    "{\\cs18\\lang1024 iii}}} di {\\field{\\*\\fldinst {\\cs18  NUMPAGES }}{\\fldrslt "
    "{\\cs18\\lang1024 iii}}}{\\f70\\fs28\\cf16\\lang1033 \\par }}";

// Binary mode keeps line ends as they are on disk, which the byte-for-byte checks need. A file
// that cannot be opened gives an empty string, so a missing document shows up as a failed
// comparison.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Wizard/1 holds A (two lines of text) and B (its title only), Wizard/2 holds
// C (an empty file), Priest/1 holds D.
const std::vector<CGroupSpell> kBook = {
    {"Wizard", "1", {"A", "B"}}, {"Wizard", "2", {"C"}}, {"Priest", "1", {"D"}}};

// The files vary on purpose: A mixes CRLF and LF, B and D lack a final newline, and C has no title
// line. Keep "SpellBook/" last, because two tests drop it with pop_back() to put something else in
// its place.
TempTree::Files Library() {
    return {{"Wizard/1/A.txt", "Title A\r\nfirst line\nsecond line\n"},
            {"Wizard/1/B.txt", "Title B"},
            {"Wizard/2/C.txt", ""},
            {"Priest/1/D.txt", "Title D\nonly line"},
            {"SpellBook/", ""}};
}

class BookExportTest : public ::testing::Test {
  protected:
    // Runs after the test body, when its local TempTree is already gone; the prompter is a fixture
    // member so that it can still be asked here. An expected box that was not shown stays pending
    // and fails the test.
    void TearDown() override {
        EXPECT_TRUE(prompter.failures().empty()) << prompter.Report();
        EXPECT_EQ(prompter.pending(), 0u);
    }
    ScriptedPrompter prompter;
};

}  // namespace

TEST(BookWriter, FragmentLengths) {
    CBookWriter w;
    w.Begin(CBookWriter::Format::kRtf, true);
    // The terms are the pieces of kRtfStart in order: the opening up to \ansi, \deff1, the font
    // table, \fs18, and the page and section settings, 482 bytes together.
    EXPECT_EQ(w.GetText().size(), 11u + 6 + 393 + 5 + 67);
    EXPECT_EQ(w.GetText(), kRtfStart);
    // Begin drops the text gathered so far, so one writer can serve several documents. With false
    // it adds no document start, and an empty title adds no header, so the text stays empty.
    w.Begin(CBookWriter::Format::kRtf, false);
    w.AddTitle("");
    EXPECT_EQ(w.GetText(), "");
    w.AddTitle("t");
    EXPECT_EQ(kHeaderOpen.size(), 138u);
    EXPECT_EQ(kHeaderClose.size(), 202u);
    EXPECT_EQ(w.GetText(), kHeaderOpen + "t" + kHeaderClose);
    w.Begin(CBookWriter::Format::kHtml, false);
    w.AddBold("b");
    w.AddLine("l");
    // A page break adds nothing in HTML, and AddLine without its second argument adds no line
    // break, so the expected text ends right after "l".
    w.AddPageBreak();
    EXPECT_EQ(w.GetText(), "<B>b</B>l");
}

TEST_F(BookExportTest, DocumentsByteForByte) {
    TempTree tree(Library());
    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    ExportResult r = ExportBook(kBook, "Nyx", CBookWriter::Format::kRtf, prompter);
    // kBook has three groups but two classes: both Wizard groups go into one document, as two
    // levels of it.
    EXPECT_EQ(r.documents, 2);
    EXPECT_TRUE(r.finished);
    // The file's first line is not printed: "Title A" gives way to the spell's name from the book,
    // "A". B and the empty C thus show a name with no text below it. \page stands between levels 1
    // and 2, not before the first or after the last.
    const std::string wizardRtf =
        kRtfStart + kHeaderOpen + "Nyx's WizardSpellbook" + kHeaderClose +
        "{\\b\\fs24 1}\\par\\par " + "\\par {\\b A}\\par first line\\par second line\\par " +
        "\\par {\\b B}\\par " + "\\page {\\b\\fs24 2}\\par\\par " + "\\par {\\b C}\\par " + "}";
    EXPECT_EQ(ReadAll("SpellBook/Nyx's WizardSpellbook.rtf"), wizardRtf);
    EXPECT_EQ(ReadAll("SpellBook/Nyx's PriestSpellbook.rtf"),
              kRtfStart + kHeaderOpen + "Nyx's PriestSpellbook" + kHeaderClose +
                  "{\\b\\fs24 1}\\par\\par \\par {\\b D}\\par only line\\par }");

    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    r = ExportBook(kBook, "Nyx", CBookWriter::Format::kHtml, prompter);
    EXPECT_EQ(r.documents, 2);
    // The same content as the RTF document, but level 2 follows B directly because HTML has no
    // page break. The text is plain ASCII, so no charset declaration appears.
    EXPECT_EQ(ReadAll("SpellBook/Nyx's WizardSpellbook.html"),
              "<html><TITLE>Nyx's WizardSpellbook</TITLE><H1><B>1</B></H1><BR>"
              "<BR><B>A</B><BR>first line<BR>second line<BR><BR><B>B</B><BR>"
              "<H1><B>2</B></H1><BR><BR><B>C</B><BR></BODY></HTML>");
    EXPECT_EQ(ReadAll("SpellBook/Nyx's PriestSpellbook.html"),
              "<html><TITLE>Nyx's PriestSpellbook</TITLE><H1><B>1</B></H1><BR><BR><B>D</B><BR>"
              "only line<BR></BODY></HTML>");

    // A second export replaces the documents.
    tree.Write("Wizard/1/B.txt", "Title B\nnew text");
    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    ExportBook(kBook, "Nyx", CBookWriter::Format::kHtml, prompter);
    // B had no text under its name in the earlier exports, so this string can come only from the
    // rewritten spell file.
    EXPECT_NE(ReadAll("SpellBook/Nyx's WizardSpellbook.html").find("<B>B</B><BR>new text<BR>"),
              std::string::npos);
}

TEST(BookWriter, RtfEscapesMarkupAndNonAscii) {
    const struct {
        const char* what;
        // Some literals are split after a \x escape because the "c" of "che" is a hex digit and
        // would otherwise be read as part of the escape.
        std::string in;
        std::string out;
    } cases[] = {
        {"markup characters", "a{b}c\\d", "a\\{b\\}c\\\\d"},
        {"UTF-8 accents",
         "Fl\xc3\xa8"
         "che \xc3\xa0 {x}",
         "Fl\\u232?che \\u224? \\{x\\}"},
        {"Windows-1252 accents",
         "Fl\xe8"
         "che \x80",
         "Fl\\u232?che \\u8364?"},
        {"outside the 16-bit range", "\xf0\x9f\x98\x80", "\\u-10179?\\u-8704?"},
        {"above 0x7FFF", "\xef\xbc\xa1", "\\u-223?"},
        {"plain ASCII stays", "Range: 10 yds.", "Range: 10 yds."},
    };
    for (const auto& c : cases) EXPECT_EQ(CBookWriter::RtfEscape(c.in), c.out) << c.what;

    // Headings, bold text and lines must each escape what they are given, since a stray brace
    // would end or open an RTF group. The braces written around the text stay unescaped.
    CBookWriter w;
    w.Begin(CBookWriter::Format::kRtf, false);
    w.AddHeading("{L}");
    w.AddBold("N\\");
    w.AddLine("}", true);
    EXPECT_EQ(w.GetText(), "{\\b\\fs24 \\{L\\}}\\par\\par {\\b N\\\\}\\}\\par ");
    // HTML passes markup through.
    w.Begin(CBookWriter::Format::kHtml, false);
    w.AddLine("<I>x</I> & {y}", true);
    EXPECT_EQ(w.GetText(), "<I>x</I> & {y}<BR>");
}

// Names are text in HTML: a book, caster, level or spell named with "&", "<"
// or ">" shows as named. The spell's own lines stay markup.
TEST_F(BookExportTest, HtmlEscapesTheNamesOnly) {
    TempTree tree({{"a<b/L>1/Fire & <Ice>.txt", "Title\n<B>bold</B> & more"}, {"SpellBook/", ""}});
    const std::vector<CGroupSpell> book = {{"a<b", "L>1", {"Fire & <Ice>"}}};
    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    ExportBook(book, "R&D", CBookWriter::Format::kHtml, prompter);
    // The file name keeps the raw "&" and "<"; the escaped forms appear only inside the document.
    EXPECT_EQ(ReadAll("SpellBook/R&D's a<bSpellbook.html"),
              "<html><TITLE>R&amp;D's a&lt;bSpellbook</TITLE><H1><B>L&gt;1</B></H1><BR>"
              "<BR><B>Fire &amp; &lt;Ice&gt;</B><BR><B>bold</B> & more<BR></BODY></HTML>");
    // RTF has nothing to escape in them.
    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    ExportBook(book, "R&D", CBookWriter::Format::kRtf, prompter);
    EXPECT_EQ(ReadAll("SpellBook/R&D's a<bSpellbook.rtf"),
              kRtfStart + kHeaderOpen + "R&D's a<bSpellbook" + kHeaderClose +
                  "{\\b\\fs24 L>1}\\par\\par \\par {\\b Fire & <Ice>}\\par <B>bold</B> & "
                  "more\\par }");
}

TEST(BookWriter, HtmlSaysUtf8OnlyWhenItIs) {
    // The declaration goes right after <html>, ahead of the text it applies to.
    EXPECT_EQ(CBookWriter::DeclareHtmlCharset("<html>caf\xc3\xa9</BODY></HTML>"),
              "<html><meta charset=\"utf-8\">caf\xc3\xa9</BODY></HTML>");
    // A lone 0xE9 is not valid UTF-8, so declaring it would make a browser misread the letter.
    EXPECT_EQ(CBookWriter::DeclareHtmlCharset("<html>caf\xe9</BODY></HTML>"),
              "<html>caf\xe9</BODY></HTML>");
    // Pure ASCII reads the same in either encoding, so the text is left as it is.
    EXPECT_EQ(CBookWriter::DeclareHtmlCharset("<html>cafe</BODY></HTML>"),
              "<html>cafe</BODY></HTML>");
    // One line in the old code page among UTF-8 ones: no declaration.
    EXPECT_EQ(CBookWriter::DeclareHtmlCharset("<html>\xc3\xa9\xe9</BODY></HTML>"),
              "<html>\xc3\xa9\xe9</BODY></HTML>");
}

TEST_F(BookExportTest, UnreadableSpellsAreCountedAndTheRestWritten) {
    TempTree tree(Library());
    // Four spells fail here: a missing file, a name that is a path, a class "..", and a level
    // "..". D itself exists under Priest/1, so the last group still succeeds.
    const std::vector<CGroupSpell> book = {
        {"Wizard", "1", {"A", "Gone", "../../../etc/passwd"}},
        {"..", "1", {"D"}},
        {"Priest", "..", {"D"}},
        {"Priest", "1", {"D"}},
    };
    prompter.Expect("Impossibile leggere l'incantesimoGone", "--Errore!!");
    prompter.Expect("Impossibile leggere l'incantesimo../../../etc/passwd", "--Errore!!");
    // The box names the spell but not its group, so the two failures of D look alike: first the
    // one under class "..", then the one under level "..".
    prompter.Expect("Impossibile leggere l'incantesimoD", "--Errore!!");
    prompter.Expect("Impossibile leggere l'incantesimoD", "--Errore!!");
    // With errors, this closing box with the count takes the place of the success message.
    prompter.Expect("Creato libro incontesimi\nRiscontrati 4 errori!!", "Creazione BOOK");
    const ExportResult r = ExportBook(book, "Nyx", CBookWriter::Format::kHtml, prompter);
    EXPECT_EQ(r.errors, 4);
    EXPECT_EQ(r.documents, 2);
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator("SpellBook")) files.push_back(e.path().filename());
    // directory_iterator gives no fixed order, so the names are sorted before comparing. The list
    // also shows that class "..", with no readable spell, left no document.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Nyx's PriestSpellbook.html",
                                               "Nyx's WizardSpellbook.html"}));
    // The level whose one spell failed keeps its heading, with nothing between it and the next
    // level's.
    EXPECT_EQ(ReadAll("SpellBook/Nyx's PriestSpellbook.html"),
              "<html><TITLE>Nyx's PriestSpellbook</TITLE><H1><B>..</B></H1><BR>"
              "<H1><B>1</B></H1><BR><BR><B>D</B><BR>only line<BR></BODY></HTML>");
}

TEST_F(BookExportTest, AnEmptyBookWritesNothing) {
    TempTree tree(Library());
    // A book without groups counts as a success and still shows the closing box.
    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    EXPECT_EQ(ExportBook({}, "Nyx", CBookWriter::Format::kRtf, prompter).documents, 0);
    EXPECT_TRUE(fs::is_empty("SpellBook"));
}

TEST_F(BookExportTest, NoOutputFileEndsTheExport) {
    TempTree::Files files = Library();
    files.pop_back();
    // A regular file takes the folder's name, so no document can be created below it.
    files.push_back({"SpellBook", "a file, not a folder"});
    TempTree tree(files);
    // One box is expected although kBook has two classes: the first failure ends the export, and
    // no closing message follows.
    prompter.Expect("Non riesco a generare il file di output!", "Errore!");
    const ExportResult r = ExportBook(kBook, "Nyx", CBookWriter::Format::kRtf, prompter);
    EXPECT_FALSE(r.finished);
    EXPECT_EQ(r.documents, 0);
}

TEST_F(BookExportTest, GoesToTheBookFolderInWhateverCaseItHas) {
    TempTree::Files files = Library();
    files.pop_back();
    // This differs from "SpellBook" in the case of one letter, so the test needs a file system
    // that tells the two apart.
    files.push_back({"Spellbook/", ""});
    TempTree tree(files);
    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    ExportBook(kBook, "Nyx", CBookWriter::Format::kRtf, prompter);
    EXPECT_TRUE(fs::exists("Spellbook/Nyx's WizardSpellbook.rtf"));
    // The existing folder was used, and no second one was made beside it.
    EXPECT_FALSE(fs::exists("SpellBook"));

    // With no book folder at all, it is made.
    fs::remove_all("Spellbook");
    prompter.Expect("Creazione book effettuata con successo !!", "Book");
    ExportBook(kBook, "Nyx", CBookWriter::Format::kRtf, prompter);
    EXPECT_TRUE(fs::exists("SpellBook/Nyx's PriestSpellbook.rtf"));
}
