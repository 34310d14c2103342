// SPDX-License-Identifier: GPL-3.0-or-later
// The exported documents as real readers see them: LibreOffice converts the
// RTF documents to text, headless Chromium loads the HTML ones. Both must show
// every spell's name and lines, markup characters and accented letters
// included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "books/BookExport.h"
#include "books/BookWriter.h"
#include "support/ScriptedPrompter.h"
#include "support/TempTree.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

bool HasProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " > /dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command, bounded in time; its standard output.
std::string RunBounded(const std::string& command, int& status) {
    std::string out;
    std::FILE* p = ::popen(("timeout 120 " + command + " 2>/dev/null").c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    status = ::pclose(p);
    return out;
}

const std::vector<CGroupSpell> kBook = {
    {"Wizard",
     "1",
     {"Brace Ward",
      "Fl\xc3\xa8"
      "che"}},
    {"Priest", "1", {"Cura Pi\xe0"}},
};

TempTree::Files Library() {
    return {
        {"Wizard/1/Brace Ward.txt", "Brace Ward\nSet {braces} and a \\backslash here\n"},
        {"Wizard/1/Fl\xc3\xa8"
         "che.txt",
         "Fl\xc3\xa8"
         "che\nPort\xc3\xa9"
         "e: tr\xc3\xa8s loin\n"},
        {"Priest/1/Cura Pi\xe0.txt",
         "Cura Pi\xe0\nDur\xe9"
         "e: un giorno intero\n"},
        {"SpellBook/", ""},
    };
}

// What each document must show, as UTF-8.
const std::vector<std::string> kWizardTexts = {"Nyx's WizardSpellbook", "Brace Ward",
                                               "Set {braces} and a \\backslash here",
                                               "Fl\xc3\xa8"
                                               "che",
                                               "Port\xc3\xa9"
                                               "e: tr\xc3\xa8s loin"};
const std::vector<std::string> kPriestTexts = {"Cura Pi\xc3\xa0",
                                               "Dur\xc3\xa9"
                                               "e: un giorno intero"};

void ExpectAll(const std::string& shown, const std::vector<std::string>& texts,
               bool withTitle = true) {
    for (std::size_t i = withTitle ? 0 : 1; i < texts.size(); ++i)
        EXPECT_NE(shown.find(texts[i]), std::string::npos) << texts[i] << "\nin:\n" << shown;
}

}  // namespace

TEST(ExportReaders, LibreOfficeReadsTheRtfDocuments) {
    if (!HasProgram("soffice")) GTEST_SKIP() << "soffice is not installed (scripts/install-deps)";
    TempTree tree(Library());
    ScriptedPrompter prompter;
    prompter.AllowAny();
    ASSERT_EQ(ExportBook(kBook, "Nyx", CBookWriter::Format::kRtf, prompter).documents, 2);
    const std::string out = tree.root() + "/txt";
    // Both documents in one run: LibreOffice's start is the slow part.
    int status = 0;
    RunBounded(
        "soffice -env:UserInstallation=file://" + tree.root() +
            "/lo-profile --headless --norestore --convert-to 'txt:Text (encoded):UTF8' --outdir " +
            Quote(out) + " " + Quote("SpellBook/Nyx's WizardSpellbook.rtf") + " " +
            Quote("SpellBook/Nyx's PriestSpellbook.rtf"),
        status);
    ASSERT_EQ(status, 0);
    // The running header with the title is not part of the body text.
    ExpectAll(ReadAll(out + "/Nyx's WizardSpellbook.txt"), kWizardTexts, false);
    ExpectAll(ReadAll(out + "/Nyx's PriestSpellbook.txt"), kPriestTexts);
}

TEST(ExportReaders, ChromiumReadsTheHtmlDocuments) {
    const char* browser = HasProgram("chromium") ? "chromium" : nullptr;
    if (!browser) GTEST_SKIP() << "chromium is not installed (scripts/install-deps)";
    TempTree tree(Library());
    ScriptedPrompter prompter;
    prompter.AllowAny();
    ASSERT_EQ(ExportBook(kBook, "Nyx", CBookWriter::Format::kHtml, prompter).documents, 2);
    // The Wizard document is all UTF-8 and says so; the Priest one holds the
    // old code page and is read as such.
    EXPECT_EQ(ReadAll("SpellBook/Nyx's WizardSpellbook.html").rfind("<html><meta charset", 0), 0u);
    EXPECT_EQ(ReadAll("SpellBook/Nyx's PriestSpellbook.html").rfind("<html><TITLE>", 0), 0u);

    const std::string flags =
        std::string(::geteuid() == 0 ? "--no-sandbox " : "") +
        "--headless --disable-gpu --no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --user-data-dir=" +
        Quote(tree.root() + "/chromium-profile") + " --dump-dom ";
    for (const auto& [file, texts] :
         {std::pair{std::string("Nyx's WizardSpellbook.html"), kWizardTexts},
          std::pair{std::string("Nyx's PriestSpellbook.html"), kPriestTexts}}) {
        SCOPED_TRACE(file);
        int status = 0;
        const std::string dom =
            RunBounded(std::string(browser) + " " + flags +
                           Quote("file://" + tree.root() + "/SpellBook/" + file),
                       status);
        ASSERT_EQ(status, 0);
        ExpectAll(dom, texts);
    }
}
