// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "cli/CliText.h"
#include "cli/Commands.h"
#include "cli/ProfileFile.h"
#include "files/CommandLine.h"
#include "files/DataFolder.h"
#include "files/EchoText.h"
#include "files/TextFile.h"
#include "files/Utf8.h"
#include "text/Language.h"
#include "text/Translate.h"

#ifndef ARVENDO_VERSION
// A value set by the build wins, since the guard around this line defines the macro just when
// nothing else has. The fallback keeps the program compiling without that setting, and --version
// then prints "unknown" in place of a number.
#define ARVENDO_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

// One row of the command table: what the user types, the two texts that describe it, the options
// it accepts and the function that does the work. RunCli needs nothing else to run a command, so a
// new one takes a row here and a function with the signature of run. The texts are plain pointers
// to string literals, which live as long as the program.
struct Command {
    // Compared letter for letter by FindCommand, case included, and printed in the first column of
    // the usage text, so a change here changes both what users type and what they read.
    const char* name;
    // Kept in the source language, marked for translation by N_, and translated by Usage at the
    // moment of printing. The table can therefore be built before or after the language is chosen.
    const char* summary;
    // Printed through Tr alone, without Fill, so a percent sign stands for itself: the "d%" in the
    // text of roll reaches the user as written. A placeholder such as %1 would be printed as it
    // is, not replaced.
    const char* help;
    // The command's own options alone; RunCli appends kGlobalOptions before parsing, which is why
    // the help of log speaks of --json though its row does not list it. The flag beside each name
    // says whether a value follows: for roll, "seed" has true (--seed K) and "total" has false.
    std::vector<OptionDef> options;
    // The value returned becomes the exit status of RunCli, and a CliError thrown from it becomes
    // one line on the error stream and status 2. RunCli calls it without a null check, so every
    // row has to name a function.
    int (*run)(CliContext&, const CliArgs&);
};

// Options accepted on both sides of the command's name: RunCli parses the words before the name
// against this list alone, and the words after it against the command's own list with this one
// appended. "lang" is listed so that the parser knows it, but its value is read by ChooseLanguage
// from the raw words. The loop in RunCli that gathers the leading options names --data and --lang
// by hand, so another global option with a value has to be added there too.
const std::vector<OptionDef> kGlobalOptions{{"data", true},  {"lang", true},
                                            {"json", false}, {"verbose", false},
                                            {"help", false}, {"version", false}};

// The whole usage text is one message for the translators, and %1 marks where Usage puts the list
// of commands. A translation has to keep that %1, or the list is missing from its output. The list
// is not written out here, so a new row in Commands appears without touching this text.
const char* const kUsage =
    N_("Usage: arvendo-cli [--data DIR] [--lang LANG] [--json] [--verbose] COMMAND [ARGS...]\n"
       "\n"
       "Arvendo's dice, critical hits, spells and spell books from the command line.\n"
       "\n"
       "Commands:\n"
       "%1"
       "\n"
       "Options (before or after the command):\n"
       "  --data DIR   work in DIR, the folder of arvendo.cfg, the spell library,\n"
       "               Weapon.cfg, CriticalHit.cfg and SpellBook/; without it the\n"
       "               current folder when it holds arvendo.cfg, else\n"
       "               ~/.local/share/Dravik/Arvendo\n"
       "  --lang LANG  messages and help in LANG: en, it or original (the texts as\n"
       "               the windows have always shown them); without it the window\n"
       "               program's choice, by default the system's language\n"
       "  --json       print the result as one JSON document\n"
       "  --verbose    also print the notes of a success (\"File ... correttamente\n"
       "               salvato!\") and the critical-hit tables' \"DEBUG Info\"\n"
       "  -h, --help   show this help; 'arvendo-cli COMMAND --help' shows a command's\n"
       "  --version    show the version\n"
       "\n"
       "Warnings and errors, the data files' and the program's own, go to standard\n"
       "error, one line each; a command that succeeds writes nothing there unless\n"
       "--verbose. Exit status: 0 on success, 2 on any error.\n");

// The command table, built on the first call and kept until the program ends. Since it is const
// and never grows, the pointers FindCommand hands out stay valid. The order of the rows is the
// order in which Usage prints them. "help" has no row: RunCli handles that word itself.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"roll",
         N_("roll dice: 4d6kh3, 2d6+1d4+3, 3x3d6 ... or --sides S --count N"),
         N_("Usage: arvendo-cli roll [--seed K] [--total] [--log] EXPR...\n"
            "       arvendo-cli roll [--seed K] [--total] [--log] [--sides S] [--count N]\n"
            "       arvendo-cli roll [--seed K] --stats EXPR [--svg FILE]\n"
            "       arvendo-cli roll --saved\n"
            "\n"
            "Rolls dice written as players write them and prints each expression's\n"
            "dice and value, one after the other from the same generator:\n"
            "\n"
            "  NdS, d%, dF      N dice of S sides (N 1..32767, S 1..32768), a d100,\n"
            "                   Fudge dice (-1, 0, +1)\n"
            "  khN klN dhN dlN  keep or drop the N highest or lowest (k = kh, d = dl,\n"
            "                   1 without N): 4d6kh3 shows [6, 5, 3, 1d]\n"
            "  ! !! !p          explode (a die at its highest rolls another: 6!),\n"
            "                   compound, or penetrate (each extra roll counts one\n"
            "                   less: 6!p); !>=5 explodes on 5 and 6\n"
            "  r<N ro<N         reroll below N (r<=N, r=N too), or only once\n"
            "  >=N [f<=M]       count successes (and failures) instead of adding\n"
            "  minN maxN        a die below N counts as N (3^), above N as N (4v)\n"
            "  u uo             reroll a face another die shows (until unique; once)\n"
            "  s sa sd          show the dice sorted up (down); the value is the same\n"
            "  + - * / ( )      arithmetic on whole numbers; / rounds down\n"
            "  max(E,...) min(E,...) abs(E)  the highest, lowest, absolute value\n"
            "  KxEXPR           roll EXPR K times (1..1000), then the total of all\n"
            "  csCP cfCP        mark criticals C and fumbles F (1d20cs>=19cf<=1);\n"
            "                   without cs a kept d20 showing 18 to 20 is marked C\n"
            "  [text]  # text   a label after a term (1d20[to hit]), a comment to the end\n"
            "  @name            a saved roll of the Roll Log (see --saved): @a+@b\n"
            "\n"
            "A bare d is one die (d20 = 1d20); numbers are whole, 0..1000000000; an\n"
            "expression may begin with a minus (-1+1d6). A die stops exploding or\n"
            "rerolling after 100 extra rolls, and an expression draws at most\n"
            "1000000 dice. The Dice Roller's own form, [N]dS[+M|-M], prints as the\n"
            "Dice Roller shows it: every die on its own numbered line, a d20 showing\n"
            "18, 19 or 20 marked C, and the total. In the other forms a kept d20\n"
            "showing 18 to 20 is marked C too. Without expressions it rolls --count\n"
            "dice (1) of --sides sides (20).\n"
            "\n"
            "  --sides S    sides of each die, 1..32768 (default 20)\n"
            "  --count N    how many dice, 1..32767 (default 1)\n"
            "  --seed K     seed the generator with K (0..4294967295): the same seed\n"
            "               gives the same dice again; every die is drawn fair (no\n"
            "               face more likely), so not as the Dice Roller draws\n"
            "  --total      print only the total of every expression and repetition\n"
            "  --log        also append each roll to the roll log (see 'arvendo-cli\n"
            "               log'); a log that cannot be written is a warning\n"
            "  --stats EXPR print the distribution of one expression (no Kx): its\n"
            "               minimum, maximum, mean, deviation and the probability of\n"
            "               each value, exact where the dice allow, else estimated\n"
            "               from 100000 rolls seeded with --seed (1), as it says; at\n"
            "               most 200 value lines, a wider range in ranges of equal\n"
            "               width (--json keeps each value); with cs or cf, the\n"
            "               chance of a critical and of a fumble\n"
            "  --svg FILE   with --stats, also write its chart as an SVG picture\n"
            "  --saved      list the saved rolls (the Roll Log's Saved list)\n"
            "  --table MODE the rolls also go to the table joined with 'arvendo-cli\n"
            "               table join' (or --invite INVITATION): public, gm (the\n"
            "               game master alone), blind (the game master alone; you see\n"
            "               \"?\") or self (you alone); they are kept in the roll log too,\n"
            "               and those the broker could not take go with the next one\n"),
         {{"sides", true},
          {"count", true},
          {"seed", true},
          {"total", false},
          {"stats", true},
          {"log", false},
          {"saved", false},
          {"svg", true},
          {"table", true},
          {"invite", true},
          {"ca", true},
          {"tls", false},
          {"no-tls", false}},
         RunRoll},
        {"log",
         N_("show the roll log"),
         N_("Usage: arvendo-cli log [--last N] [--since DATE] [--csv]\n"
            "\n"
            "Shows the rolls of the roll log, oldest first: time, source (dice-roller,\n"
            "critical, expression, spell, cli, encounter, day, or table:PLAYER for a\n"
            "roll of the table's), the dice and the total.\n"
            "The log is $XDG_STATE_HOME/Dravik/Arvendo/rolls.jsonl (~/.local/state/...\n"
            "without it) with the older files renamed beside it, one JSON object a line.\n"
            "Lines that are not entries are skipped with a warning.\n"
            "\n"
            "  --last N       only the last N rolls\n"
            "  --since DATE   only rolls from DATE on: 2027-01-03, 2027-01-03T10:15 or\n"
            "                 with an offset, 2027-01-03T10:15:00+01:00\n"
            "  --csv          as CSV, a header line and a row per roll\n"
            "  --json         as one JSON document\n"),
         {{"last", true}, {"since", true}, {"csv", false}},
         RunLog},
        {"crit",
         N_("resolve one critical hit from Weapon.cfg and CriticalHit.cfg"),
         N_("Usage: arvendo-cli crit [--weapon NAME] [--roll R] [--thac0 T] [--ac A]\n"
            "                        [--bonus-hit H] [--bonus-damage D] [--save X]\n"
            "                        [--target-size S] [--target-type T] [--location L]\n"
            "                        [--seed K] [--log]\n"
            "\n"
            "Resolves one attack roll as the Critical Hit dialogs do and prints the\n"
            "outcome, the hit points lost, the location struck, the severity and the\n"
            "description from CriticalHit.cfg. Every value starts as the dialogs do.\n"
            "\n"
            "  --weapon NAME      a weapon of Weapon.cfg (see 'arvendo-cli weapons');\n"
            "                     default the first of the sorted list\n"
            "  --roll R           the attack roll, 1..20 (default 18)\n"
            "  --thac0 T          the attacker's THAC0, 2..20 (default 20)\n"
            "  --ac A             the target's armour class, -10..10 (default 4)\n"
            "  --bonus-hit H      bonus to hit, 0..20 (default 0)\n"
            "  --bonus-damage D   bonus to damage, 0..25 (default 0)\n"
            "  --save X           the target's saving throw vs. death, 2..20 (default 16)\n"
            "  --target-size S    T, S, M, L, H or G (default M)\n"
            "  --target-type T    Humanoids, Animals or Monsters (default Humanoids)\n"
            "  --location L       General, Low Attacks, High Attacks, or a called shot:\n"
            "                     \"Call Shot - Head\" or just Head; or the entry's\n"
            "                     index 0..12 (default General)\n"
            "  --seed K           seed the generator with K (0..4294967295)\n"
            "  --log              also append the hit to the roll log (see 'arvendo-cli\n"
            "                     log'); a log that cannot be written is a warning\n"
            "  --verbose          also print the \"DEBUG Info\" message of the lookup\n"),
         {{"weapon", true},
          {"roll", true},
          {"thac0", true},
          {"ac", true},
          {"bonus-hit", true},
          {"bonus-damage", true},
          {"save", true},
          {"target-size", true},
          {"target-type", true},
          {"location", true},
          {"seed", true},
          {"log", false}},
         RunCrit},
        {"weapons",
         N_("list the weapons of Weapon.cfg"),
         N_("Usage: arvendo-cli weapons\n"
            "\n"
            "Lists the weapons of Weapon.cfg, sorted as the Critical Hit dialog lists\n"
            "them, with size, damage type and damage against small-or-medium (S-M) and\n"
            "large (L) targets.\n"),
         {},
         RunWeapons},
        {"casters",
         N_("list the casters of arvendo.cfg"),
         N_("Usage: arvendo-cli casters\n"
            "\n"
            "Lists the caster types as the Spell View's caster list shows them.\n"),
         {},
         RunCasters},
        {"levels",
         N_("list a caster's spell levels"),
         N_("Usage: arvendo-cli levels CASTER\n"
            "\n"
            "Lists the levels of CASTER (the entries of its folder), sorted as the\n"
            "Spell View lists them. The level Global, all levels, is not listed.\n"),
         {},
         RunLevels},
        {"schools",
         N_("list a caster's schools or spheres"),
         N_("Usage: arvendo-cli schools CASTER\n"
            "\n"
            "Lists the schools (or spheres) of CASTER, sorted as the Spell View lists\n"
            "them: its own, or the wizard schools when the Spell View's \"school as\n"
            "Wizard school\" switch is on for it. Global, all schools, is not listed.\n"),
         {},
         RunSchools},
        {"spells",
         N_("list a caster's spells, by level and school"),
         N_("Usage: arvendo-cli spells CASTER [--level L] [--school S]\n"
            "\n"
            "Lists the spells of CASTER as the Spell View's spell list does, sorted.\n"
            "\n"
            "  --level L    one level (see 'arvendo-cli levels CASTER'); default Global,\n"
            "               every level\n"
            "  --school S   one school (see 'arvendo-cli schools CASTER'); default\n"
            "               Global, every school\n"),
         {{"level", true}, {"school", true}},
         RunSpells},
        {"spell",
         N_("show one spell"),
         N_("Usage: arvendo-cli spell CASTER NAME [--level L]\n"
            "\n"
            "Shows the spell NAME of CASTER: title, level, school, whether it is\n"
            "reversible, its six fields and its description.\n"
            "\n"
            "  --level L    look in level L only; default Global: the first spell of\n"
            "               that name in any level\n"),
         {{"level", true}},
         RunSpell},
        {"search",
         N_("search a caster's spells by level, school, text and fields"),
         N_("Usage: arvendo-cli search CASTER [--level L]... [--school S]... [--reversible]\n"
            "                         [--text T] [--range Q] [--component Q] [--duration Q]\n"
            "                         [--casting-time Q] [--area Q] [--save Q]\n"
            "\n"
            "Searches the spells of CASTER as the Spell search sheet does and prints the\n"
            "names found, in the order found.\n"
            "\n"
            "  --level L         a level folder to search (repeatable); default all\n"
            "  --school S        a school to accept (repeatable); default all\n"
            "  --reversible      only reversible spells\n"
            "  --text T          text in the body of the spell, letter case as written\n"
            "                    (the other conditions then do not apply)\n"
            "  --range Q, --component Q, --duration Q, --casting-time Q, --area Q,\n"
            "  --save Q          a condition on that field line of the spell\n"
            "\n"
            "A condition Q ignores letter case and the field's label: a;b one of the\n"
            "terms, a+b all of them, a?b as a;b, 30> more than 30, 30< less than 30\n"
            "(compared as text: 30 sorts after 120), else the text itself.\n"),
         {{"level", true},
          {"school", true},
          {"reversible", false},
          {"text", true},
          {"range", true},
          {"component", true},
          {"duration", true},
          {"casting-time", true},
          {"area", true},
          {"save", true}},
         RunSearch},
        {"book",
         N_("list, show, change and export the spell books"),
         N_("Usage: arvendo-cli book list\n"
            "       arvendo-cli book show NAME\n"
            "       arvendo-cli book add NAME CASTER LEVEL SPELL\n"
            "       arvendo-cli book remove NAME CASTER LEVEL SPELL\n"
            "       arvendo-cli book export NAME --rtf|--html [--out DIR]\n"
            "\n"
            "The spell books of the data folder, SpellBook/NAME.bk, as the Spell Book\n"
            "Manager keeps them. A book name is one file name: no \"/\", not . or ..\n"
            "\n"
            "  list     the books, sorted\n"
            "  show     the book's groups (caster / level) and their spells\n"
            "  add      put a spell of the library into the book, made when it is new;\n"
            "           LEVEL may be Global: the level the spell is found in\n"
            "  remove   take a spell out of the book\n"
            "  export   write one document per caster of the book, beside the books\n"
            "           or into DIR, and print their names; exit status 2 when a spell\n"
            "           could not be read (the documents are still written)\n"
            "\n"
            "A changed book is saved at once, replacing its file whole.\n"),
         {{"rtf", false}, {"html", false}, {"out", true}},
         RunBook},
        {"day",
         N_("the spells of the day of a book: memorize, cast, rest"),
         N_("Usage: arvendo-cli day [show] BOOK\n"
            "       arvendo-cli day slots BOOK CASTER --level N [--ability A] [--school S]\n"
            "                             [--slots N,N,...]\n"
            "       arvendo-cli day memorize BOOK CASTER LEVEL SPELL [--copies N]\n"
            "       arvendo-cli day cast BOOK CASTER LEVEL SPELL [--slot N]\n"
            "       arvendo-cli day forget BOOK CASTER LEVEL SPELL\n"
            "       arvendo-cli day rest BOOK\n"
            "       arvendo-cli day clear BOOK [CASTER]\n"
            "       arvendo-cli day set save|load|delete BOOK NAME\n"
            "\n"
            "The day of a spell book, SpellBook/BOOK.day beside the book: per caster of\n"
            "the book its caster level, ability score and school, the slots of each\n"
            "spell level (from Spells.cfg of the data folder) and the spells memorized,\n"
            "ready or cast; and named sets. Spells are named as 'book add' names them.\n"
            "\n"
            "  show      the day (the default): each caster, its slots used / total\n"
            "            (+ a specialist's extra slots) and its memorized spells\n"
            "  slots     set the caster level (1-20), the ability score of the slot\n"
            "            table's bonus (0 for none), the specialist school, and for a\n"
            "            caster Spells.cfg lacks the slots of spell levels 1, 2, ...\n"
            "  memorize  put N copies (default 1) of a book's spell into free slots of\n"
            "            its level; a prepared caster prepares it\n"
            "  cast      cast a ready copy; a prepared caster spends a slot of the\n"
            "            spell's level, or of level N (--slot, the same or higher)\n"
            "  forget    take one copy out of its slot (a prepared caster unprepares)\n"
            "  rest      a night's rest: every spell ready again, every slot back\n"
            "  clear     forget everything the caster (or every caster) has ready\n"
            "  set       save what is memorized as the set NAME, load a set in place\n"
            "            of it, or delete a set\n"
            "\n"
            "A change is saved at once under the book's lock; exit status 2 with one\n"
            "line when it is refused (the slots are full, the spell is not in the book).\n"),
         {{"level", true},
          {"ability", true},
          {"school", true},
          {"slots", true},
          {"copies", true},
          {"slot", true}},
         RunDay},
        {"import",
         N_("import a spell list (JSON, CSV) into the library"),
         N_("Usage: arvendo-cli import FILE... [--caster NAME]... [--format F]\n"
            "                          [--on-conflict skip|overwrite|rename] [--dry-run] "
            "[--strict]\n"
            "\n"
            "Writes one spell file per spell and caster of the list FILE into the\n"
            "library: the 5e SRD data set's JSON (its lists before 5.2 and since),\n"
            "Open5e's JSON (its first API and its second), CSV with a header row\n"
            "(UTF-8 or Windows-1252), or what 'arvendo-cli library export' writes.\n"
            "Several files (the pages of one list) are imported as one list.\n"
            "A caster new to the library is added to arvendo.cfg with a school\n"
            "section of its own; a spell goes into its caster's folder of its level\n"
            "(\"1st Level\" for 1), else into a new folder \"Level N\" (\"Cantrips\").\n"
            "Records that cannot be used, conflicts and notes go to standard error.\n"
            "\n"
            "  --caster NAME        only the spells of this caster, as the list names\n"
            "                       it (repeatable); default every caster\n"
            "  --format F           auto (default: told by the list's shape, and said),\n"
            "                       srd, open5e, csv or arvendo\n"
            "  --on-conflict C      a spell file that exists is skipped (default),\n"
            "                       overwritten, or the new one renamed \"Name (2)\"\n"
            "  --dry-run            print the plan (files per caster and level, casters\n"
            "                       and schools to add, conflicts) and write nothing;\n"
            "                       exit status 2 when records would be left out\n"
            "  --strict             write nothing when a record cannot be used\n"
            "\n"
            "Exit status 2 when a record was left out (the rest is imported).\n"),
         {{"caster", true},
          {"format", true},
          {"on-conflict", true},
          {"dry-run", false},
          {"strict", false}},
         RunImportList},
        {"library",
         N_("export the spell library (JSON, CSV)"),
         N_("Usage: arvendo-cli library export [CASTER] [--json|--csv] [--out FILE]\n"
            "\n"
            "Writes every spell of the library, or of CASTER, as one document: with\n"
            "its caster, level folder, file name, every field and the file's lines,\n"
            "and the casters' schools. 'arvendo-cli import' of the JSON into an empty\n"
            "folder writes the same spell files and an equivalent arvendo.cfg. A file\n"
            "that is not UTF-8 is given decoded as Windows-1252, marked\n"
            "\"encoding\": \"windows-1252\", and imported back to its own bytes.\n"
            "\n"
            "  --json       JSON (the default)\n"
            "  --csv        CSV with the columns an import reads\n"
            "  --out FILE   write FILE (replaced whole) instead of standard output\n"),
         {{"csv", false}, {"out", true}},
         RunLibrary},
        {"encounter",
         N_("run a fight: rounds, initiative, hit points and effects"),
         N_("Usage: arvendo-cli encounter new NAME [--by side|combatant] [--d6]\n"
            "       arvendo-cli encounter add NAME COMBATANT --side SIDE [--hp N] [--mod N]\n"
            "       arvendo-cli encounter action NAME COMBATANT --weapon W [--speed N]\n"
            "       arvendo-cli encounter action NAME COMBATANT --spell CASTER LEVEL SPELL\n"
            "                                [--segments N]\n"
            "       arvendo-cli encounter action NAME COMBATANT --other N | --none\n"
            "       arvendo-cli encounter round NAME [--by side|combatant] [--d6|--d10] [--seed "
            "K]\n"
            "       arvendo-cli encounter next NAME\n"
            "       arvendo-cli encounter damage NAME COMBATANT EXPR [--seed K]\n"
            "       arvendo-cli encounter heal NAME COMBATANT EXPR [--seed K]\n"
            "       arvendo-cli encounter effect NAME TEXT --rounds N|--permanent [--on C]\n"
            "       arvendo-cli encounter effect NAME --spell CASTER LEVEL SPELL\n"
            "                                --caster-level L [--rounds N] [--on C]\n"
            "       arvendo-cli encounter end NAME TEXT\n"
            "       arvendo-cli encounter remove NAME COMBATANT\n"
            "       arvendo-cli encounter show NAME\n"
            "       arvendo-cli encounter list\n"
            "\n"
            "The saved encounters of the data folder, Encounters/NAME.json, as the\n"
            "Encounter window keeps them; each change is saved at once, replacing the\n"
            "file whole. NAME is one file name: no \"/\", not starting with a dot.\n"
            "\n"
            "  new      a new encounter, initiative by side (default) or by combatant,\n"
            "           rolled on 1d10, or on 1d6 by the older rule (--d6)\n"
            "  add      a combatant of SIDE with N hit points (now and at most) and an\n"
            "           initiative modifier\n"
            "  action   what the combatant does each round, added to its initiative:\n"
            "           a weapon's speed factor (typed once per weapon with --speed),\n"
            "           a spell's casting time from its Casting Time line (a number is\n"
            "           segments, \"1 round\" ten), or a modifier of your own\n"
            "  round    starts the next round: rolls initiative (one die a side or a\n"
            "           combatant), prints the rolls, the effects that end now and the\n"
            "           order; lowest acts first, equal scores act together\n"
            "  next     the next to act in the round\n"
            "  damage, heal\n"
            "           takes or gives hit points: a number or dice, as 2d6+1\n"
            "  effect   an effect from this round on, for N rounds; with --spell, its\n"
            "           length read from the spell's Duration line for a caster of\n"
            "           level L (\"1 rd./level\", \"2 turns\" ...); a line it cannot read\n"
            "           needs --rounds\n"
            "  end      ends an effect before its time\n"
            "  show     the round, the combatants in order with their hit points and\n"
            "           every effect with its rounds left (--json: one document)\n"
            "\n"
            "Ten rounds make a turn. Every roll goes to the roll log (source\n"
            "encounter); --seed K seeds the dice.\n"),
         {{"by", true},
          {"d6", false},
          {"d10", false},
          {"side", true},
          {"hp", true},
          {"mod", true},
          {"weapon", true},
          {"speed", true},
          {"spell", true},
          {"segments", true},
          {"other", true},
          {"none", false},
          {"seed", true},
          {"rounds", true},
          {"permanent", false},
          {"on", true},
          {"caster-level", true}},
         RunEncounter},
        {"find",
         N_("find spells in the whole library as you would type them"),
         N_("Usage: arvendo-cli find [QUERY]... [--caster C] [--level N] [--school S]\n"
            "                         [--limit N]\n"
            "\n"
            "Finds spells of every caster as the Spell Finder does and prints their\n"
            "name, caster, level and school, best first: the name itself, names that\n"
            "start with the query, names holding its words, then any field or the\n"
            "description. Every word must match the start of a word; name:WORD looks\n"
            "in the name only, \"a phrase\" for words in that order. A name is found\n"
            "despite a typo per five letters of a word. No query lists every spell by\n"
            "name.\n"
            "\n"
            "  --caster C   only the spells of caster C\n"
            "  --level N    only the spells of a level folder numbered N (\"3rd Level\")\n"
            "  --school S   only the spells whose school line names S\n"
            "  --limit N    at most N spells (default 50)\n"),
         {{"caster", true}, {"level", true}, {"school", true}, {"limit", true}},
         RunFind},
        {"table",
         N_("share rolls live at a table over an MQTT broker: host, invite, join ..."),
         N_("Usage: arvendo-cli table host [--port P] [--address A] [--table NAME]\n"
            "                            [--player GM] [--cert FILE --cert-key FILE]\n"
            "       arvendo-cli table invite PLAYER [--host NAME]\n"
            "       arvendo-cli table join INVITATION [--ca FILE] [--tls|--no-tls]\n"
            "       arvendo-cli table leave\n"
            "       arvendo-cli table status [--json]\n"
            "       arvendo-cli table watch [--json] [--count N]\n"
            "       arvendo-cli table reveal ID\n"
            "\n"
            "A table is one mosquitto broker that carries every player's rolls. An\n"
            "invitation is one line:\n"
            "  arvendo-table://HOST:PORT/TABLE?player=PLAYER&key=KEY\n"
            "\n"
            "  host     run the table's broker here until SIGINT or SIGTERM and sit at\n"
            "           it as its game master (GM by default); prints \"Table NAME on\n"
            "           ADDRESS:PORT\". Defaults: --address 0.0.0.0, --port 1883, --table\n"
            "           table; --cert and --cert-key make the listener speak TLS only\n"
            "  invite   print PLAYER's invitation, with a new key of their own added to\n"
            "           the broker's password file (the broker reloads it); --host is\n"
            "           the name players reach this computer by\n"
            "  join     keep the invitation for the commands after it (in\n"
            "           ~/.config/Dravik/Arvendo/table.json, readable by you alone);\n"
            "           TLS is on unless the host is this computer, --ca names the CA\n"
            "  leave    forget the table (the game master's broker stops)\n"
            "  status   the table, your name, the players online, the rolls not sent\n"
            "  watch    print the table's rolls you may see as they come, one line\n"
            "           each (--json: one JSON object a line); the recent ones first.\n"
            "           --count N ends after N rolls\n"
            "  reveal   the game master shows a player their blind roll ID (as watch\n"
            "           --json prints it); the roll must be in your roll log\n"
            "\n"
            "  --invite INVITATION  on any table command: that table, not the kept one\n"
            "\n"
            "A key the table refuses ends the command with status 2 and one line.\n"),
         {{"port", true},
          {"address", true},
          {"table", true},
          {"player", true},
          {"cert", true},
          {"cert-key", true},
          {"host", true},
          {"invite", true},
          {"ca", true},
          {"tls", false},
          {"no-tls", false},
          {"count", true}},
         RunTable},
    };
    return commands;
}

// Walks the table from the top and returns the first row whose name equals the word exactly, so
// "Roll" or the shortened "enc" finds nothing. The result is null for an unknown name and also for
// "help", and the caller has to test it before use. The row belongs to the table and must not be
// freed.
const Command* FindCommand(const std::string& name) {
    for (const Command& c : Commands()) {
        if (name == c.name) return &c;
    }
    return nullptr;
}

// Builds the general help afresh on each call from the translated summaries and kUsage. It has to
// run after ChooseLanguage, as both are translated here in the language then in use.
std::string Usage() {
    std::string commands;
    // The name column is 10 wide because "encounter", the longest name, has nine letters and so
    // keeps one blank before its summary. A name of ten letters or more needs a larger width here.
    for (const Command& c : Commands())
        commands += "  " + PadRight(c.name, 10) + Tr(c.summary) + "\n";
    // The template is translated first and filled second: the translation is looked up by the text
    // that still holds %1, and the text with the list already inserted would match no entry.
    return Fill(Tr(kUsage), {commands});
}

// The language of the run: --lang wherever it stands before "--" (the last
// one given), else ARVENDO_LANG, else the window program's choice in its
// profile, else the system's. A --lang that names no language is an error,
// told in the language the rest would have chosen.
void ChooseLanguage(const std::vector<std::string>& args) {
    // An optional tells "no --lang" apart from "--lang=" with nothing after it. The second leaves
    // an empty string in here, which is still put to the test below as a choice the user made.
    std::optional<std::string> given;
    // The raw words are scanned, before any option parsing, because the parser's own error
    // messages already need the language. The scan covers both sides of the command's name, so
    // "--lang en roll --lang=it" ends with it: each find overwrites the one before.
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        // The index moves past the value as well, so the word after --lang is never examined as an
        // option itself. A --lang that is the last word has no value to take; it matches neither
        // branch and is left for the option parser to deal with.
        if (args[i] == "--lang" && i + 1 < args.size())
            given = args[++i];
        else if (args[i].starts_with("--lang="))
            given = args[i].substr(7);
    }
    // The profile is read even when --lang is given, because a --lang that turns out to be invalid
    // is reported in the language the saved choice and the environment would have led to.
    CProfileFile profile(CProfileFile::DefaultPath());
    const std::string saved = profile.GetProfileString("Interface", "Language", "");
    // Empty in two cases: no --lang was given, or its value was not recognised. The test after the
    // language is set tells the two apart by looking at given again.
    const auto choice = given ? ParseLanguageChoice(*given) : std::nullopt;
    // ParseLanguageChoice can also return the choice "system", which this option does not offer,
    // so it is refused like an unknown word. The order of the test matters: choice may be looked
    // into only after it is known to hold a value.
    const bool valid = choice && *choice != kLanguageSystem;
    // This has to come before the throw below, since the error text is translated at the moment it
    // is built. An invalid --lang is passed on as an empty string, the same as no --lang at all,
    // so the saved choice and the environment decide.
    UseLanguage(LanguageOf(EffectiveChoice(valid ? *choice : "", saved, std::getenv), std::getenv));
    // Without --lang, valid is false too, so given has to be tested as well; otherwise every run
    // without the option would end here with an error.
    if (given && !valid)
        throw CliError{
            Fill(_("--lang takes en, it or original, not '%1' (see 'arvendo-cli --help')"),
                 {EchoValue(*given)})};
}

// Called once for the options before the command's name and once for those after it. It only
// switches things on, so in "--json roll 2d6" the second call, which sees no --json, leaves the
// first one's setting alone. For the folder the later call wins: "--data A roll --data B" works in
// B. The options help, version and lang are dealt with elsewhere.
void ApplyGlobals(CliContext& ctx, const CliArgs& args) {
    if (args.Has("json")) ctx.json = true;
    if (args.Has("verbose")) ctx.verbose = true;
    // Stored without a check. EnterDataFolder refuses an empty name, so that test is made when a
    // command asks for the folder and not while the options are being read.
    if (const auto data = args.Value("data")) ctx.dataOption = *data;
}

}  // namespace

// Finds the data folder and makes it the working directory of the whole process; RunCli does not
// call this, so it is up to the command. From here on a relative path is taken from the data
// folder, so a path that the user meant from the folder they started in has to be made absolute
// first. For the same reason a second call would look for a relative --data inside the folder
// entered by the first. Each failure is thrown as a CliError.
void CliContext::EnterDataFolder() {
    // This test has to stand before the choice below, where a missing --data is passed on as an
    // empty string. Without it, --data "" from a script with an unset variable would count as no
    // --data, and the command would work in whatever folder is chosen by default.
    if (dataOption && dataOption->empty()) throw CliError{_("--data: the folder name is empty")};
    std::string error;
    // The rule for choosing among the named folder, the user's and the sample one is in
    // ChooseDataFolder. An empty result means that none could be used, and the reason is then in
    // error.
    const std::string folder =
        ChooseDataFolder(dataOption.value_or(""), UserDataFolder(), SampleFolder(), error);
    if (folder.empty()) throw CliError{ToUtf8(error)};
    // With an error_code the call reports failure through ec and does not throw, so the message
    // can be the program's own translated sentence, with the folder and the system's reason in it.
    // A folder that was chosen can still fail here, for example when the user has no permission to
    // enter it.
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec)
        throw CliError{
            Fill(_("cannot enter the data folder \"%1\": %2"), {EchoValue(folder), ec.message()})};
}

// Writes one document to the output stream and ends it with a newline. The ordered type keeps the
// keys in the order in which the command inserted them, so that order is part of what a reader of
// the output sees.
void PrintJson(CliContext& ctx, const nlohmann::ordered_json& doc) {
    ctx.out << doc.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

// Checks the number of operands, the words that are not options, and throws a CliError when it
// lies outside min to max, both included; it returns quietly otherwise. With min and max equal the
// count has to be exact. The command's name is passed in for the message, which uses it twice: at
// the front and in the hint about --help.
void RequireOperands(const CliArgs& args, const std::string& command, std::size_t min,
                     std::size_t max) {
    const std::size_t n = args.Operands().size();
    if (n < min)
        throw CliError{Fill(_("%1: missing argument (see 'arvendo-cli %1 --help')"), {command})};
    // Only the first surplus word is named. With max 2 and the operands a, b and c, n is 3 and
    // index 2 gives c; since n is greater than max here, the index is within the list.
    if (n > max)
        throw CliError{Fill(_("%1: unexpected argument '%2' (see 'arvendo-cli %1 --help')"),
                            {command, EchoValue(args.Operands()[max])})};
}

// Sorts the names in place without regard to letter case. The sort is stable, so names that differ
// in nothing but case keep the order they came in, and the result is the same on each run with the
// same input. Duplicates are kept.
void SortLikeList(std::vector<std::string>& names) {
    // The comparison has to be strict: two names that compare equal must give false in both
    // directions. Testing for <= 0 would break the ordering that the sort requires, and its
    // behaviour would be undefined.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return CompareNoCase(a, b) < 0;
    });
}

// Runs one command line and returns the exit status. The words come without the program's name, so
// the first may already be the command. The order is: choose the language, read the global options
// before the name, find the command, parse the words after it, then run it. Help and version
// requests leave early with status 0. Errors travel as exceptions to the two handlers at the end,
// which print one line on err and return 2. Output goes to the streams passed in, so a caller can
// collect it instead of printing it.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Both switches start off, and the data folder starts as "not given", which EnterDataFolder
    // tells apart from an empty name. ApplyGlobals changes these values later.
    CliContext ctx{out, err, false, false, std::nullopt};
    try {
        // First of all, because every message and help text after it is translated on the spot. It
        // stands inside the try because a bad --lang throws, and that error is to end in one line
        // and status 2 like the others.
        ChooseLanguage(args);
        // The global options up to the command's name.
        std::size_t i = 0;
        // The words before the command's name are gathered separately, since the command's own
        // options are unknown until its name has been found.
        std::vector<std::string> globals;
        // The run of options ends at the first word that does not begin with a dash, at an empty
        // word or at "--". An empty word is then looked up as the command's name and reported as
        // unknown.
        while (i < args.size() && !args[i].empty() && args[i][0] == '-' && args[i] != "--") {
            globals.push_back(args[i]);
            // The value has to be taken along with its option, or "--data lib roll" would take lib
            // for the command. In "--data lib --json roll 2d6" the list becomes --data, lib,
            // --json and i stops at 3, on roll. The form --data=lib is a single word and needs no
            // such step.
            if ((args[i] == "--data" || args[i] == "--lang") && i + 1 < args.size())
                globals.push_back(args[++i]);
            ++i;
        }
        // A "--" before the name only ends the global options. It is dropped, and the word after
        // it is the command's name, whatever character it begins with.
        if (i < args.size() && args[i] == "--") ++i;
        // The last argument is the name of the command being parsed; it is empty here because none
        // has been read yet.
        const CliArgs global = CliArgs::Parse(globals, kGlobalOptions, "");
        ApplyGlobals(ctx, global);
        // Tested before the command is looked up, so "--version nonsense" prints the version and
        // returns 0. A bad --lang still fails first, as the language was chosen earlier.
        if (global.Has("version")) {
            out << VersionText("arvendo-cli", ARVENDO_VERSION);
            return 0;
        }
        // Nothing is left after the global options. With --help that is a plain request for the
        // usage text, printed on out with status 0; without it, it is an error, so a script that
        // forgot the command gets status 2 and an empty output.
        if (i >= args.size()) {
            if (global.Has("help")) {
                out << Usage();
                return 0;
            }
            throw CliError{_("no command given (see 'arvendo-cli --help')")};
        }

        const std::string name = args[i];
        // May be null at this point, and is for the word "help". It must not be used before the
        // null test further down.
        const Command* command = FindCommand(name);
        // This has to come before the test for an unknown command, since "help" is not in the
        // table. Alone it prints the usage text, and "help roll" prints the same text as "roll
        // --help". Words after the topic are not looked at.
        if (name == "help") {
            // Null can mean that no topic was given or that the topic is unknown. The next test
            // looks at the number of words again to tell them apart: only the second case is an
            // error.
            const Command* topic = i + 1 < args.size() ? FindCommand(args[i + 1]) : nullptr;
            if (i + 1 < args.size() && !topic)
                throw CliError{Fill(_("unknown command '%1' (see 'arvendo-cli --help')"),
                                    {EchoValue(args[i + 1])})};
            // The explicit std::string gives both branches of the conditional the same type, as
            // Usage returns a string by value.
            out << (topic ? std::string(Tr(topic->help)) : Usage());
            return 0;
        }
        // Past this point command is known to point at a row, and the lines below use it without
        // another test.
        if (!command)
            throw CliError{
                Fill(_("unknown command '%1' (see 'arvendo-cli --help')"), {EchoValue(name)})};
        // "--help roll" gives the same text as "roll --help", but leaves before the words after
        // the name are parsed, so a mistyped option among them goes unreported.
        if (global.Has("help")) {
            out << Tr(command->help);
            return 0;
        }

        // A copy, because the table is shared and const. The global options are appended to it so
        // that "roll 2d6 --json" is understood as well as "--json roll 2d6".
        std::vector<OptionDef> options = command->options;
        options.insert(options.end(), kGlobalOptions.begin(), kGlobalOptions.end());
        // Takes the words after the command's name. In "--json roll 2d6 --seed 7" i is 1, so 2d6,
        // --seed and 7 are passed on. When the name is the last word the range is empty, not out
        // of bounds, because i is below the size here. The cast is there because iterators move by
        // a signed type.
        const CliArgs commandArgs = CliArgs::Parse(
            std::vector<std::string>(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end()),
            options, name);
        // Asking for help keeps the command from running: "roll 2d6 --help" rolls nothing. The
        // operands have not been counted yet, so "spell --help" works without a caster or a name,
        // but the words have been parsed, and an error found there comes first.
        if (commandArgs.Has("help")) {
            out << Tr(command->help);
            return 0;
        }
        // After the name, help is tested before version, the reverse of the order for the options
        // in front: "roll --help --version" prints the help, while "--version --help" prints the
        // version.
        if (commandArgs.Has("version")) {
            out << VersionText("arvendo-cli", ARVENDO_VERSION);
            return 0;
        }
        // Must come before the call of run, which reads these settings from ctx. It adds to what
        // the options before the name have set, and a --data given here replaces an earlier one.
        ApplyGlobals(ctx, commandArgs);
        // The command decides its own exit status. If it throws instead, what it has already
        // written to out stays there, and the handlers below add the error line and the status.
        return command->run(ctx, commandArgs);
    } catch (const CliError& e) {
        // A CliError without a message ends the run with status 2 and prints nothing, so a command
        // can report failure without adding a line of its own here.
        if (!e.message.empty()) err << "arvendo-cli: " << e.message << '\n';
        return 2;
    } catch (const std::exception& e) {
        // Such a message may name a path or a value: one line all the same.
        err << "arvendo-cli: " << EscapeControls(OneLine(e.what())) << '\n';
        // The same status as for a CliError, so a caller sees one code for failure whether the
        // program raised the error itself or it came from the standard library, such as a failed
        // file operation.
        return 2;
    }
}
