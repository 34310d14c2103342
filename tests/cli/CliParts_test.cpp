// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/CliText.h"
#include "cli/ProfileFile.h"
#include "cli/StreamPrompter.h"
#include "platform/Services.h"
#include "support/TempTree.h"

// The window program writes its profile with QSettings; the command line
// reads it without Qt. Every entry the windows write must read back, by the
// same caster name, from the file the command line looks in.
TEST(ProfileFile, ReadsWhatTheWindowProgramWrites) {
    TempTree tree(TempTree::Files{}, TempTree::Cwd::Stay);
    // Before the first QSettings: it takes its folder from here once.
    setenv("XDG_CONFIG_HOME", tree.root().c_str(), 1);
    QCoreApplication::setOrganizationName(QStringLiteral("Dravik"));
    QCoreApplication::setApplicationName(QStringLiteral("arvendo"));
    struct Entry {
        std::string section;
        std::string entry;
        int value;
    };
    const Entry entries[] = {
        {"Default Caster", "Wizard", 1},
        {"Default Caster", "Priest", 0},
        {"Options", "Bardo Errante", 1},
        {"Options", "N\xc3\xa9gromante", 7},
        {"Options", "Mago/Guerriero", -3},
        {"Options", "Mago\\Ladro", 8},
        {"Options", "100% [vero]=s\xc3\xac", 2},
        {"Options", " ;#spazi ", 3},
        {"Options", "\xe6\x97\xa5\xe6\x9c\xac", 5},
        {"Options", "Drago \xf0\x9f\x90\x89", 6},
        {"Options", "Stregone \x96 antico", 9},
        {"Options", "Minimo", INT_MIN},
        {"Options", "Massimo", INT_MAX},
    };
    SettingsProfile windows;
    for (const Entry& e : entries)
        ASSERT_TRUE(windows.WriteProfileInt(e.section, e.entry, e.value));

    const std::string path = CProfileFile::DefaultPath();
    ASSERT_EQ(path, tree.root() + "/Dravik/arvendo.conf");
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    CProfileFile profile(path);
    for (const Entry& e : entries) {
        EXPECT_EQ(windows.GetProfileInt(e.section, e.entry, 99), e.value) << e.entry;
        EXPECT_EQ(profile.GetProfileInt(e.section, e.entry, 99), e.value) << e.entry;
    }
    // A Windows-1252 caster name finds the entry written for its text.
    EXPECT_EQ(profile.GetProfileInt("Options", "N\xe9gromante", 99), 7);
    EXPECT_EQ(profile.GetProfileInt("Options", "Druid", 99), 99);
    EXPECT_FALSE(profile.WriteProfileInt("Options", "Druid", 1));
    EXPECT_EQ(CProfileFile(tree.root() + "/missing.conf").GetProfileInt("Options", "Druid", 4), 4);

    // The Roll Log's typed expressions read back as they were typed; the
    // command line keeps no text.
    for (const std::string text :
         {"8d6>=5", "2d6+1; \"x\" = [y]", "1d4 \xe2\x80\x94 d%", "a\\b/c"}) {
        ASSERT_TRUE(windows.WriteProfileString("RollLog", "Expression1", text));
        EXPECT_EQ(windows.GetProfileString("RollLog", "Expression1", "none"), text);
    }
    EXPECT_EQ(windows.GetProfileString("RollLog", "Expression2", "none"), "none");
    EXPECT_EQ(profile.GetProfileString("RollLog", "Expression1", "none"), "none");
    EXPECT_FALSE(profile.WriteProfileString("RollLog", "Expression1", "1d6"));
}

// Each box answered by its default button, and its line: always for what
// went wrong or was asked, only when verbose for a success note.
TEST(StreamPrompter, OneLinePerBoxAnsweredByTheDefaultButton) {
    struct Case {
        Prompt prompt;
        int answer;
        const char* line;  // the line written
        bool quiet;        // written without --verbose too
    };
    // The expected lines show how a box is flattened. A line break after a full stop becomes one
    // space, otherwise one or more breaks become "; ", so "= 2\n\nStringa" reads "= 2; Stringa".
    // An empty caption drops its colon too. The answer is added only where there was a choice of
    // buttons. A box without an icon still counts as a failure when its kind is Fault, and the
    // byte \x96 comes out as a UTF-8 dash.
    const Case cases[] = {
        {{"File <CriticalHit.cfg> not found.\n Assuming no critical.", "Error", BoxIcon::Stop,
          BoxButtons::Ok},
         IDOK,
         "arvendo-cli: Error: File <CriticalHit.cfg> not found. Assuming no critical.\n",
         true},
        {{"The spell book file \"SpellBook/X.bk\" cannot be read.", "Errore!", BoxIcon::Exclamation,
          BoxButtons::Ok},
         IDOK,
         "arvendo-cli: Errore!: The spell book file \"SpellBook/X.bk\" cannot be read.\n",
         true},
        {{"Salvare il libro?", "", BoxIcon::Question, BoxButtons::YesNo},
         IDYES,
         "arvendo-cli: Salvare il libro? [answered Yes]\n",
         true},
        {{"Continuare?", "Libro", BoxIcon::None, BoxButtons::OkCancel},
         IDOK,
         "arvendo-cli: Libro: Continuare? [answered OK]\n",
         true},
        {{"ERRORE in ricerca file!!", "ERRORE DI RICERCA", BoxIcon::None, BoxButtons::Ok,
          BoxKind::Fault},
         IDOK,
         "arvendo-cli: ERRORE DI RICERCA: ERRORE in ricerca file!!\n",
         true},
        {{"Creato libro incontesimi\nRiscontrati 1 errori!!", "Creazione BOOK", BoxIcon::None,
          BoxButtons::Ok, BoxKind::Fault},
         IDOK,
         "arvendo-cli: Creazione BOOK: Creato libro incontesimi; Riscontrati 1 errori!!\n",
         true},
        {{"File Nuovo correttamente salvato!", "", BoxIcon::None, BoxButtons::Ok},
         IDOK,
         "arvendo-cli: File Nuovo correttamente salvato!\n",
         false},
        {{"Tabella considerata = 1\nLocazione considerata = 2\n\nStringa prelevata = "
          "Caduta \x96 stordito",
          "DEBUG Info", BoxIcon::Information, BoxButtons::Ok},
         IDOK,
         "arvendo-cli: DEBUG Info: Tabella considerata = 1; Locazione considerata = 2; "
         "Stringa prelevata = Caduta \xe2\x80\x93 stordito\n",
         false},
    };
    for (const Case& c : cases) {
        // Each pass builds its own stream and prompter, so the text and the count of one box
        // cannot leak into the next.
        for (const bool verbose : {false, true}) {
            std::ostringstream err;
            CStreamPrompter prompter(err, verbose);
            // The answer must be the same whether or not the line is written; callers act on it in
            // both modes.
            EXPECT_EQ(prompter.MessageBox(c.prompt), c.answer) << c.prompt.text;
            const bool shown = verbose || c.quiet;
            EXPECT_EQ(err.str(), shown ? c.line : "") << c.prompt.text << " verbose " << verbose;
            // Shown counts the boxes written, not the boxes asked for: a success note without
            // verbose leaves it at 0.
            EXPECT_EQ(prompter.Shown(), shown ? 1 : 0) << c.prompt.text;
        }
    }
}

TEST(CliText, ColumnsOfUtf8) {
    // The text is seven bytes but six columns, since the accented letter takes two bytes. The
    // literal is split because a hex escape swallows every hex digit after it, and the 'c' of
    // "che" is one.
    EXPECT_EQ(DisplayWidth("Fl\xc3\xa8"
                           "che"),
              6u);
    // Padding counts columns: one letter needs two blanks to fill three columns, while counting
    // its two bytes would add only one.
    EXPECT_EQ(PadRight("\xc3\xa8", 3), "\xc3\xa8  ");
}
