// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogues: every text of the program translated in each language with
// its placeholders kept, the .mo reader on good and damaged files, and the
// choice of language from the command line, the environment and the profile.
#include "text/Catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "text/Language.h"
#include "text/Translate.h"
#include "text/TranslateState.h"

namespace {

// One text of the template: its context ("" for none) and its original.
struct PotEntry {
    std::string context;
    std::string msgid;
};

// Returns the text between the first and the last quote of the line with its escapes undone: \n
// and \t become a newline and a tab, and any other escaped character stands for itself, so \"
// gives a quote. The line must hold a quoted string.
std::string Unquote(const std::string& line) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        // A backslash right before the closing quote has nothing to escape and is kept as it is.
        if (line[i] != '\\' || i + 1 >= close) {
            out += line[i];
            continue;
        }
        // The escaped character is consumed together with its backslash. An escaped backslash
        // followed by n therefore gives a backslash and an n, not a newline.
        const char c = line[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

// The msgids of a .pot file, the header's empty one aside.
std::vector<PotEntry> ReadPot(const std::string& path) {
    // If the file cannot be opened the loop never runs and the result is empty, which the caller's
    // check on the number of texts turns into a failure.
    std::ifstream in(path);
    std::vector<PotEntry> out;
    // `into` points at the string that a continuation line extends. It is null outside a msgctxt
    // or msgid, so the continuation lines of a msgstr are dropped.
    std::string line, context, msgid, *into = nullptr;
    // Stores the entry read so far and starts afresh. An empty msgid stores nothing, which drops
    // the header and makes the call harmless before the first entry.
    auto flush = [&] {
        if (!msgid.empty()) out.push_back({context, msgid});
        context.clear();
        msgid.clear();
        into = nullptr;
    };
    while (std::getline(in, line)) {
        if (line.starts_with("msgctxt ")) {
            // A context opens a new entry, so the previous one must be stored before its context
            // is overwritten.
            flush();
            context = Unquote(line);
            into = &context;
        } else if (line.starts_with("msgid ")) {
            // After a msgctxt the entry is already open, and flushing here would lose its context.
            // So msgctxt "book" followed by msgid "Open" gives {"book", "Open"}, while a msgid on
            // its own first closes the entry before it.
            if (into != &context) flush();
            msgid = Unquote(line);
            into = &msgid;
        } else if (line.starts_with("msgstr")) {
            into = nullptr;
        } else if (line.starts_with("\"") && into) {
            *into += Unquote(line);
        }
    }
    // No later line closes the last entry, so it is stored here.
    flush();
    return out;
}

// The placeholders %1..%9 a text holds.
std::string Placeholders(std::string_view text) {
    // Gives each digit once and in ascending order, whatever the order in the text: "%2 of %1, %2"
    // gives "12".
    std::string out;
    // Written as i + 1 < size so that an empty text does not wrap the unsigned size around, and so
    // that text[i + 1] always exists.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        // A doubled percent sign is a literal one. Its second half is skipped, or "%%1" would
        // count as the placeholder %1.
        if (text[i + 1] == '%') {
            ++i;
        } else if (text[i + 1] >= '1' && text[i + 1] <= '9') {
            if (out.find(text[i + 1]) == std::string::npos) out += text[i + 1];
        }
    }
    // std::includes, which compares two of these results, needs both sorted.
    std::sort(out.begin(), out.end());
    return out;
}

// Shortens a text for a failure message: newlines become '|', and what goes beyond 90 bytes is
// replaced by "...".
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '|';
    return text.size() > 90 ? text.substr(0, 90) + "..." : text;
}

std::string MoPath(const std::string& lang) {
    return std::string(ARVENDO_BUILD_LOCALE_DIR) + "/" + lang + "/LC_MESSAGES/arvendo.mo";
}

class CatalogueCompleteness : public ::testing::TestWithParam<std::string> {};

TEST_P(CatalogueCompleteness, EveryTextTranslatedWithItsPlaceholders) {
    // Faults are collected over the whole template and reported at the end, so that one run lists
    // every text to be mended in this language.
    const std::string lang = GetParam();
    const std::vector<PotEntry> pot = ReadPot(ARVENDO_BUILD_POT);
    // Without this, a template that is missing or was read wrongly would leave the loop with
    // nothing to check, and the test would pass.
    ASSERT_GT(pot.size(), 100u) << "the template " << ARVENDO_BUILD_POT << " holds too few texts";
    std::string error;
    const auto cat = CCatalogue::Load(MoPath(lang), error);
    ASSERT_TRUE(cat) << error;
    std::ostringstream missing, lost;
    int nMissing = 0, nLost = 0;
    for (const PotEntry& e : pot) {
        // In a .mo file a text with a context is stored under the context, the byte 4 and the
        // msgid, so the key is built the same way.
        const std::string key = e.context.empty() ? e.msgid : e.context + '\x04' + e.msgid;
        const char* found = cat->Find(key);
        if (!found) {
            ++nMissing;
            missing << "\n  msgid \"" << OneLine(e.msgid) << "\"";
        } else if (const std::string kept = Placeholders(found), wanted = Placeholders(e.msgid);
                   !std::includes(kept.begin(), kept.end(), wanted.begin(), wanted.end())) {
            // Only a loss counts. The translation may reorder or repeat placeholders, since both
            // sides are reduced to sorted digits and the wanted ones need only be among those
            // kept.
            ++nLost;
            lost << "\n  msgid \"" << OneLine(e.msgid) << "\" -> \"" << OneLine(found) << "\"";
        }
    }
    EXPECT_EQ(nMissing, 0) << nMissing << " texts have no translation (or a fuzzy one) in po/"
                           << lang << ".po. Run `make pot`, which adds them to po/" << lang
                           << ".po, and write their msgstr there:" << missing.str();
    EXPECT_EQ(nLost, 0) << nLost << " translations in po/" << lang
                        << ".po lose a placeholder (%1..%9) of their msgid:" << lost.str();
}

// English is checked like Italian because the originals are not all English: "&Tipo Dado", for
// one, needs the English catalogue to read "&Die type".
INSTANTIATE_TEST_SUITE_P(Languages, CatalogueCompleteness, ::testing::Values("en", "it"));

// A .mo file of the given (original, translation) pairs, sorted as msgfmt
// writes them.
std::string MakeMo(std::map<std::string, std::string> entries) {
    std::string strings;
    // One (length, offset) pair for each string, in the order in which the file's two tables hold
    // them.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> originals, translations;
    const std::uint32_t n = static_cast<std::uint32_t>(entries.size());
    // The strings follow the header of seven 4-byte words and two tables of 8 bytes an entry. With
    // two entries they start at 28 + 32 = 60.
    const std::uint32_t start = 28 + 16 * n;
    // The map hands out its keys in byte order, which the reader insists on: the test of refused
    // files includes an unsorted one.
    for (const auto& [o, t] : entries) {
        // The offset is taken before the string is appended. The length leaves out the terminating
        // zero, which is written all the same.
        originals.emplace_back(std::uint32_t(o.size()), start + std::uint32_t(strings.size()));
        strings += o + '\0';
    }
    for (const auto& [o, t] : entries) {
        translations.emplace_back(std::uint32_t(t.size()), start + std::uint32_t(strings.size()));
        strings += t + '\0';
    }
    std::string out;
    // Writes the lowest byte first whatever the machine, so the bytes come out the same
    // everywhere.
    auto word = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    // The header: magic number, revision 0, number of entries, where the table of originals and
    // that of translations start, and a hash table of size 0.
    for (std::uint32_t v : {0x950412deu, 0u, n, 28u, 28u + 8 * n, 0u, 0u}) word(v);
    for (const auto& [l, o] : originals) word(l), word(o);
    for (const auto& [l, o] : translations) word(l), word(o);
    return out + strings;
}

TEST(CatalogueReader, FindsEachOriginalAndNothingElse) {
    std::string error;
    const auto cat = CCatalogue::FromBytes(MakeMo({{"", "Language: it\n"},
                                                   {"&Roll", "&Tira"},
                                                   {"Dice Roller", "Lanciadadi"},
                                                   {std::string("ctx\x04") + "Add", "Aggiungi"}}),
                                           error);
    ASSERT_TRUE(cat) << error;
    EXPECT_STREQ(cat->Find("&Roll"), "&Tira");
    EXPECT_STREQ(cat->Find("Dice Roller"), "Lanciadadi");
    // The literal is split because a hex escape takes every hex digit after it: in "\x04Add" the
    // letters A, d and d would belong to the escape.
    EXPECT_STREQ(cat->Find("ctx\x04"
                           "Add"),
                 "Aggiungi");
    // Lookup is exact: neither a missing mnemonic mark nor a trailing space is forgiven.
    EXPECT_EQ(cat->Find("Roll"), nullptr);
    EXPECT_EQ(cat->Find("&Roll "), nullptr);
    // The header is no translation of the empty text.
    EXPECT_EQ(cat->Find(""), nullptr);
    // Four pairs went in. The header is not counted among the entries.
    EXPECT_EQ(cat->Entries().size(), 3u);
}

TEST(CatalogueReader, FindsEachPluralForm) {
    std::string error;
    // The lengths are given because the strings hold a zero between their forms, at which a plain
    // literal would end: 15 + 1 + 15 = 31 and 15 + 1 + 16 = 32.
    const auto cat =
        CCatalogue::FromBytes(MakeMo({{std::string("%1 Spell found.\0%1 Spell found.", 31),
                                       std::string("%1 spell found.\0%1 spells found.", 32)},
                                      {"Roll", "Tira"}}),
                              error);
    ASSERT_TRUE(cat) << error;
    // The singular alone finds the entry, although the file stores singular and plural together as
    // its original.
    EXPECT_STREQ(cat->Find("%1 Spell found.", 0), "%1 spell found.");
    EXPECT_STREQ(cat->Find("%1 Spell found.", 1), "%1 spells found.");
    // A form past the last one is null, not the nearest form. A text without plurals has form 0
    // only.
    EXPECT_EQ(cat->Find("%1 Spell found.", 2), nullptr);
    EXPECT_STREQ(cat->Find("Roll", 0), "Tira");
    EXPECT_EQ(cat->Find("Roll", 1), nullptr);
}

// A count's text takes the catalogue's form for it; the program's own text
// reads the same for every count.
TEST(CatalogueReader, CountsChooseTheirForm) {
    SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR);
    ASSERT_TRUE(UseLanguage("en"));
    EXPECT_STREQ(TrN("%1 Spell found.", "%1 Spell found.", 1), "%1 spell found.");
    EXPECT_STREQ(TrN("%1 Spell found.", "%1 Spell found.", 0), "%1 spells found.");
    EXPECT_STREQ(TrN("%1 Spell found.", "%1 Spell found.", 2), "%1 spells found.");
    ASSERT_TRUE(UseLanguage("it"));
    EXPECT_STREQ(TrN("%1 Spell found.", "%1 Spell found.", 1), "%1 incantesimo trovato.");
    // The result is not asserted, since going back to the program's own texts loads no catalogue
    // and returns false.
    UseLanguage("");
    EXPECT_STREQ(TrN("%1 Spell found.", "%1 Spell found.", 2), "%1 Spell found.");
    EXPECT_STREQ(TrN("a file", "%1 files", 2), "%1 files");
}

// Languages whose counts take other forms than English: each catalogue's
// Plural-Forms rule chooses, for every count, the form TrN shows.
TEST(CatalogueReader, CountsTakeTheFormTheirCataloguesRuleChooses) {
    // The end of the Polish and Russian rules. For 22 the last digit is within 2 to 4 and 22 >=
    // 20, so form 1. For 12 the digit fits too, but 12 is neither below 10 nor at least 20, so
    // form 2.
    const std::string kSlavic = "n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2";
    const struct {
        const char* language;
        std::string rule;
        std::vector<std::pair<unsigned long, int>> counts;  // count, form
    } cases[] = {
        {"fr", "nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}, {1000, 1}}},
        {"pl",
         "nplurals=3; plural=(n==1 ? 0 : " + kSlavic + ");",
         {{0, 2}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {21, 2}, {22, 1}, {25, 2}, {122, 1}}},
        {"ru",
         "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : " + kSlavic + ");",
         {{0, 2}, {1, 0}, {2, 1}, {5, 2}, {11, 2}, {12, 2}, {21, 0}, {22, 1}, {101, 0}, {111, 2}}},
    };
    const std::string original("%1 file\0%1 files", 16);
    // 21 shows the rules apart: Polish gives form 2, as only 1 itself takes form 0, while Russian
    // gives form 0 because 21 ends in 1 and not in 11.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        std::string error;
        const auto cat = CCatalogue::FromBytes(
            MakeMo({{"", "Language: " + std::string(c.language) +
                             "\nContent-Type: text/plain; charset=UTF-8\nPlural-Forms: " + c.rule +
                             "\n"},
                    {original, std::string("form 0\0form 1\0form 2", 20)}}),
            error);
        ASSERT_TRUE(cat) << error;
        // TrN reads the catalogue set here, which `cat` goes on owning. It must be unset before
        // the end of this pass destroys it.
        SetCurrentCatalogue(cat.get());
        for (const auto& [n, form] : c.counts)
            EXPECT_EQ(std::string(TrN("%1 file", "%1 files", n)), "form " + std::to_string(form))
                << n;
        SetCurrentCatalogue(nullptr);
    }
}

// What gettext would not read leaves the rule of one and the rest; a rule
// that divides by zero where C would, or names a form beyond the catalogue's,
// gives the first form.
TEST(CatalogueReader, PluralRulesGettextWouldNotReadAreRefused) {
    for (const char* header :
         {"Plural-Forms: nplurals=2; plural=n >;", "Plural-Forms: nplurals=2; plural=(n;",
          "Plural-Forms: nplurals=2; plural=m;", "Plural-Forms: nplurals=x; plural=n;",
          "Plural-Forms: nplurals=0; plural=0;", "Plural-Forms: nplurals=2; plural=n = 1;",
          "Plural-Forms: nplurals=2; plural=99999999999999999999999;", "Plural-Forms: nplurals=2;",
          "Language: fr"})
        EXPECT_FALSE(CPluralRule::FromHeader(header)) << header;
    // One parenthesis deeper than the limit. The next rule but one is a single character too long,
    // its spaces counted.
    const std::string deep = std::string(CPluralRule::kMaxDepth + 1, '(') + "n" +
                             std::string(CPluralRule::kMaxDepth + 1, ')');
    EXPECT_FALSE(CPluralRule::Parse(deep, 2));
    EXPECT_FALSE(CPluralRule::Parse(std::string(CPluralRule::kMaxLength, ' ') + "n", 2));
    // A rule made without a header is the one of one and the rest: form 0 for 1, form 1 for any
    // other count tried here.
    const CPluralRule usual;
    EXPECT_EQ(usual.FormFor(1), 0u);
    EXPECT_EQ(usual.FormFor(0), 1u);

    // Only the branch chosen is evaluated, so 0 gives 1 without dividing. For 2, 10 / 2 = 5 is
    // above 2 and gives 0; for 5, 10 / 5 = 2 is not and gives 1.
    const auto guarded = CPluralRule::Parse("n == 0 ? 1 : 10 / n > 2 ? 0 : 1", 2);
    ASSERT_TRUE(guarded);
    EXPECT_EQ(guarded->FormFor(0), 1u);
    EXPECT_EQ(guarded->FormFor(2), 0u);
    EXPECT_EQ(guarded->FormFor(5), 1u);
    EXPECT_EQ(CPluralRule::Parse("10 % n", 2)->FormFor(0), 0u);
    // The rule yields 7 where only forms 0 to 2 exist, hence the first form.
    EXPECT_EQ(CPluralRule::Parse("n", 3)->FormFor(7), 0u);
    // For 1 this is !(0) + 2 * 0 = 1, and for 6 it is !(5) + 2 * 1 = 2: a comparison counts as 0
    // or 1 in the sums.
    EXPECT_EQ(CPluralRule::Parse("!(n - 1) + 2 * (n >= 5)", 3)->FormFor(1), 1u);
    EXPECT_EQ(CPluralRule::Parse("!(n - 1) + 2 * (n >= 5)", 3)->FormFor(6), 2u);
    EXPECT_EQ(CPluralRule::Parse("n != 1 && n <= 3 || n == 9", 2)->FormFor(9), 1u);
}

// One original translated apart in two places by its context.
TEST(CatalogueReader, ContextsTellAlikeTextsApart) {
    std::string error;
    const auto cat = CCatalogue::FromBytes(MakeMo({{"Open", "Apri"},
                                                   {std::string("book\x04") + "Open", "Apri libro"},
                                                   {std::string("door\x04") + "Open", "Aperta"}}),
                                           error);
    ASSERT_TRUE(cat) << error;
    SetCurrentCatalogue(cat.get());
    EXPECT_STREQ(_("Open"), "Apri");
    EXPECT_STREQ(C_("book", "Open"), "Apri libro");
    EXPECT_STREQ(C_("door", "Open"), "Aperta");
    // A context that is not found falls back to the original, not to "Apri", the translation
    // without context.
    EXPECT_STREQ(C_("window", "Open"), "Open") << "a context the catalogue lacks";
    EXPECT_STREQ(C_("book", "Close"), "Close");
    SetCurrentCatalogue(nullptr);
    EXPECT_STREQ(C_("book", "Open"), "Open");
}

TEST(CatalogueReader, RefusesWhatIsNoCatalogue) {
    const std::string good = MakeMo({{"a", "b"}, {"c", "d"}});
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string outside = good;
    // The header takes 28 bytes and the first original's length 4 more, so byte 32 is the low byte
    // of its offset. 0x7f makes that 127, past the file's 68 bytes.
    outside[32] = '\x7f';  // the first original's offset beyond the end
    std::string unterminated = good.substr(0, good.size() - 1);
    std::string unsorted = MakeMo({{"a", "b"}, {"c", "d"}});
    // The last 8 bytes are the four one-letter strings with their zeros, so these two positions
    // hold the originals. Swapped, they are out of order in a file otherwise well formed.
    std::swap(unsorted[unsorted.size() - 8], unsorted[unsorted.size() - 6]);  // "a" and "c"
    for (const std::string& bytes :
         {std::string(), good.substr(0, 19), badMagic, outside, unterminated, unsorted}) {
        std::string error;
        EXPECT_FALSE(CCatalogue::FromBytes(bytes, error))
            << "accepted " << bytes.size() << " bytes";
        // Each refusal must also say why.
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(CCatalogue::Load("/nonexistent/arvendo.mo", error));
    EXPECT_FALSE(CCatalogue::Load("/dev/null", error)) << "a device is no catalogue file";
}

// One environment and the language expected from it, where "" means the program's own texts.
struct SystemCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::map<std::string, std::string> env;
    const char* language;
};

class SystemLanguageTest : public ::testing::TestWithParam<SystemCase> {};

TEST_P(SystemLanguageTest, ReadsTheVariablesAsGettextDoes) {
    const SystemCase& c = GetParam();
    // Like getenv, gives null for a variable not set, which differs from one set to the empty
    // string. The cases cover both.
    const auto getEnv = [&c](const char* name) -> const char* {
        const auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(SystemLanguage(getEnv), c.language);
}

// The first variable that is set and not empty decides, in the order LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG. It decides even when it leads to no catalogue: LC_ALL=POSIX gives "" although
// LANG is Italian. Within LANGUAGE the first language with a catalogue wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemLanguageTest,
    ::testing::Values(
        SystemCase{"nothing_set", {}, ""},
        SystemCase{"lang_italian", {{"LANG", "it_IT.UTF-8"}}, "it"},
        SystemCase{"lang_english", {{"LANG", "en_GB.UTF-8"}}, "en"},
        SystemCase{"bare_language_and_modifier", {{"LANG", "it@euro"}}, "it"},
        SystemCase{"c_locale", {{"LANG", "C.UTF-8"}}, ""},
        SystemCase{"posix", {{"LC_ALL", "POSIX"}, {"LANG", "it_IT.UTF-8"}}, ""},
        SystemCase{"language_without_catalogue", {{"LANG", "de_DE.UTF-8"}}, ""},
        SystemCase{"lc_messages_over_lang",
                   {{"LC_MESSAGES", "en_US.UTF-8"}, {"LANG", "it_IT.UTF-8"}},
                   "en"},
        SystemCase{"lc_all_over_lc_messages",
                   {{"LC_ALL", "it_IT.UTF-8"}, {"LC_MESSAGES", "en_US.UTF-8"}},
                   "it"},
        SystemCase{"empty_lc_all_skipped", {{"LC_ALL", ""}, {"LANG", "it_IT.UTF-8"}}, "it"},
        SystemCase{
            "language_list_over_all", {{"LANGUAGE", "it:en"}, {"LC_ALL", "en_US.UTF-8"}}, "it"},
        SystemCase{"language_list_first_we_have",
                   {{"LANGUAGE", "de:fr_FR:en_GB"}, {"LANG", "it_IT.UTF-8"}},
                   "en"},
        SystemCase{"language_list_none_we_have", {{"LANGUAGE", "de:fr"}}, ""},
        SystemCase{"empty_language_list", {{"LANGUAGE", ""}, {"LANG", "it_IT.UTF-8"}}, "it"}),
    [](const ::testing::TestParamInfo<SystemCase>& param) { return param.param.name; });

TEST(LanguageChoice, CommandLineThenEnvironmentThenProfileThenSystem) {
    std::map<std::string, std::string> env{{"LANG", "it_IT.UTF-8"}};
    // Captures the map by reference, so the changes made to it below are seen by the later calls.
    const auto getEnv = [&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    // The choice may be "system", which is not yet a language; LanguageOf turns it into one by
    // reading the environment.
    EXPECT_EQ(EffectiveChoice("", "", getEnv), "system");
    EXPECT_EQ(LanguageOf(EffectiveChoice("", "", getEnv), getEnv), "it");
    EXPECT_EQ(EffectiveChoice("", "en", getEnv), "en");
    // A value that is no known choice is passed over as if it were not set. The same holds for the
    // variable further down.
    EXPECT_EQ(EffectiveChoice("", "klingon", getEnv), "system");
    env["ARVENDO_LANG"] = "original";
    EXPECT_EQ(EffectiveChoice("", "en", getEnv), "original");
    EXPECT_EQ(LanguageOf("original", getEnv), "");
    EXPECT_EQ(EffectiveChoice("it", "en", getEnv), "it");
    env["ARVENDO_LANG"] = "nonsense";
    EXPECT_EQ(EffectiveChoice("", "en", getEnv), "en");
}

TEST(LanguageChoice, TrFollowsTheLanguageInUse) {
    SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR);
    ASSERT_TRUE(UseLanguage("en"));
    EXPECT_EQ(CurrentLanguage(), "en");
    const char* english = _("&Tipo Dado");
    EXPECT_STREQ(english, "&Die type");
    ASSERT_TRUE(UseLanguage("it"));
    EXPECT_STREQ(_("&Tipo Dado"), "&Tipo Dado");
    EXPECT_STREQ(_("Critical &Hit"), "Colpo &critico");
    // A text handed out before the switch stays valid.
    EXPECT_STREQ(english, "&Die type");
    EXPECT_STREQ(_("a text no catalogue has"), "a text no catalogue has");
    // False here means that no catalogue is in use, not that the switch failed: the lines below
    // find the original texts back.
    EXPECT_FALSE(UseLanguage(""));
    EXPECT_EQ(CurrentLanguage(), "");
    EXPECT_STREQ(_("Critical &Hit"), "Critical &Hit");
    std::string error;
    EXPECT_FALSE(UseLanguage("de", &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
