// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in English, in Italian and in their original texts: what they
// read in each language, Qt's own buttons, the language switched from the
// Options menu while windows are open, and mnemonics that stay distinct in
// every language.
#include "platform/Language.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <map>
#include <set>

#include "app/AboutTemplate.h"
#include "app/MainFrame.h"
#include "app/MainFrameMenu.h"
#include "books/ui/SelectCasterTemplate.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "books/ui/SpellsOfDayTemplate.h"
#include "dice/ui/CriticalInputTemplate.h"
#include "dice/ui/DamageTemplate.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "dice/ui/ExternRollTemplate.h"
#include "dice/ui/RollLogDlg.h"
#include "platform/HelpWindow.h"
#include "platform/PropertySheet.h"
#include "routing/SpellMessages.h"
#include "search/ui/FoundPageTemplate.h"
#include "search/ui/StringPageTemplate.h"
#include "search/ui/TypePageTemplate.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/GlobalViewTemplate.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewSingleTemplate.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/ui/UiTest.h"
#include "text/Language.h"
#include "text/Translate.h"

namespace {

// View, Global and Sheet are all reached through the Spell View: opening it opens the Global View
// too, and its search opens the sheet.
enum class Window { Main, Dice, View, Global, Manager, Sheet };

// The .keep file is there so that the SpellBook folder exists without holding a book.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", "[New Caster]\nWizard\n\n[Wizard]\n>Abjuration\n"},
        {"Wizard/1/Ward.txt",
         "Ward\n(Abjuration)\n\nRange: 0\nComponents: V\nDuration: 1 round\nCasting Time: "
         "1\nArea: 1\nSave: None\n\nText.\n"},
        {"SpellBook/.keep", ""},
    };
}

// Every text the window shows: its title, its labels, buttons and frames,
// its menus' and tabs' texts.
QStringList Texts(QWidget* window) {
    QStringList out{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo() asks whether a control would show if the window did, so the window need
        // not be on screen. Controls on a tab that is not in front are left out, which is why the
        // sheet has to be read once for each page.
        if (!w->isVisibleTo(window) && !qobject_cast<QMenu*>(w)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) out << l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) out << b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) out << g->title();
        if (auto* t = qobject_cast<QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i) out << t->tabText(i);
    }
    // Menus are read whether open or not. The search goes through all descendants, so submenus
    // owned by another menu are found as well.
    for (QMenu* m : window->findChildren<QMenu*>()) {
        out << m->title();
        for (QAction* a : m->actions()) out << a->text();
    }
    return out;
}

// The letter a text's mnemonic is ("&&" is a plain "&"); none when it has no
// mnemonic.
QChar Mnemonic(const QString& text) {
    // Stops one short of the end, since a last "&" has no letter after it. In "A && &B" the pair
    // is stepped over as a plain "&" and the result is 'b'. Lower case makes "&Add" and
    // "&autoview" share a letter, as they do on the keyboard.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    // The null character stands for no mnemonic, and callers test it with isNull().
    return {};
}

// The letters that more than one control of a page answers to, each with
// the controls (their template positions) that share it.
using Shared = std::map<QChar, std::set<QString>>;

// Works on the template texts as Tr() gives them in the language in force, so the same controls
// give another result after a change of language. With "1" as "&Apply" and "2" as "&Area" the
// result is 'a' with {1, 2}. A letter that one control has to itself is dropped at the end.
Shared SharedLetters(const std::vector<std::pair<QString, const char*>>& controls) {
    Shared byLetter;
    for (const auto& [name, text] : controls) {
        const QChar letter = Mnemonic(QString::fromUtf8(Tr(text)));
        if (!letter.isNull()) byLetter[letter].insert(name);
    }
    std::erase_if(byLetter, [](const auto& entry) { return entry.second.size() < 2; });
    return byLetter;
}

// The controls of a template that answer to a mnemonic.
std::vector<std::pair<QString, const char*>> MnemonicControls(const DialogTemplate& t) {
    // A control is named by its position in the template, which is the same in every language.
    // That lets the sets found in two languages be compared.
    std::vector<std::pair<QString, const char*>> out;
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
        const ControlTemplate& c = t.controls[i];
        // Controls with no text or hidden from the start have no letter for the user to press.
        if (!c.text || (c.style & cs::kHidden)) continue;
        // What these kinds show is content, not a caption, so an "&" in it marks no letter.
        if (c.kind == CtlKind::Edit || c.kind == CtlKind::ListBox || c.kind == CtlKind::Tree)
            continue;
        out.emplace_back(QString::number(i), c.text);
    }
    return out;
}

using TemplateFn = const DialogTemplate& (*)();

}  // namespace

Q_DECLARE_METATYPE(Window)

class LanguageTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs once before the first test, so that the catalogues come from the build folder and need
    // not be installed.
    void initTestCase() { SetCatalogueFolder(ARVENDO_BUILD_LOCALE_DIR); }
    // Makes no main window: some tests choose the language first and build the window in it,
    // others build it and switch, and two need none.
    void init() {
        m_services = std::make_unique<UiServices>();
        m_tree = std::make_unique<TempTree>(Library());
    }
    void cleanup() {
        // The language holds for the whole process, so it is put back here. Tests that start by
        // checking original texts, such as optionsLanguageRetranslatesOpenWindows, depend on it.
        ApplyLanguageChoice("original");
        // The tools go with the main window that owns them.
        delete m_frame.data();
        UI_TEST_CLEANUP(m_services);
        m_tree.reset();
    }

    void windowsReadTheirLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Window>("window");
        QTest::addColumn<QString>("text");
        // Window, then the original text, the English and the Italian. The originals mix the two
        // languages, so "&Tipo Dado" is right both in the original and in Italian, while "&Altre
        // info..." differs from its translation in the dots alone.
        const std::tuple<Window, const char*, const char*, const char*> rows[] = {
            {Window::Main, "&Tools", "&Tools", "S&trumenti"},
            {Window::Main, "&Altre info...", "&More info\u2026", "&Altre info\u2026"},
            {Window::Main, "A&bout...", "A&bout\u2026", "&Informazioni\u2026"},
            {Window::Dice, "Dice Roller", "Dice Roller", "Lancio dadi"},
            {Window::Dice, "&Tipo Dado", "&Die type", "&Tipo Dado"},
            {Window::Dice, "&Numero Dadi", "&Number of dice", "&Numero Dadi"},
            {Window::Dice, "Critical &Hit", "Critical &Hit", "Colpo &critico"},
            {Window::Dice, "&Roll", "&Roll", "Ti&ra"},
            {Window::Dice, "Totale :", "Total:", "Totale :"},
            {Window::View, "&Level Spell:", "Spell &level:", "&Livello:"},
            {Window::View, "&School/Sfear:", "&School/Sphere:", "Scuola/S&fera:"},
            {Window::View, "S&earch", "S&earch", "C&erca"},
            {Window::Global, "Global View", "Global View", "Vista globale"},
            {Window::Manager, "Spell Book Manager", "Spell Book Manager", "Gestione libri"},
            {Window::Manager, "to &rtf", "to &rtf", "in &rtf"},
            {Window::Manager, "&autoview", "&autoview", "&anteprima"},
            {Window::Sheet, "Spell search", "Spell search", "Ricerca incantesimi"},
            {Window::Sheet, "Search Sintax", "Search Syntax", "Sintassi ricerca"},
            {Window::Sheet, "Cancel", "Cancel", "Annulla"},
            {Window::Sheet, "Only spell reversibile", "Reversible spells only",
             "Solo incantesimi reversibili"},
        };
        // Each entry becomes three test rows, one for each language, so the 20 entries make 60
        // rows that can fail on their own.
        for (const auto& [window, original, en, it] : rows) {
            QTest::addRow("original: %s", original) << "original" << window << original;
            QTest::addRow("en: %s", en) << "en" << window << en;
            QTest::addRow("it: %s", it) << "it" << window << it;
        }
    }
    void windowsReadTheirLanguage() {
        QFETCH(QString, language);
        QFETCH(Window, window);
        QFETCH(QString, text);
        // Chosen before any window exists, so this test covers windows built in a language.
        // Switching with windows open is checked further down.
        ApplyLanguageChoice(language.toStdString());
        // Kept in m_frame at once, so that cleanup() deletes the window also when a check below
        // returns early.
        CMainFrame* frame = m_frame = new CMainFrame();
        QStringList shown;
        switch (window) {
            case Window::Main:
                shown = Texts(frame);
                break;
            case Window::Dice:
                frame->OnDiceRoller();
                QVERIFY(frame->DiceRoller());
                shown = Texts(frame->DiceRoller());
                break;
            case Window::View:
            case Window::Global:
            case Window::Sheet:
                frame->OnSpellView();
                QVERIFY(frame->SpellView());
                // Needed for the Sheet and View rows as well, as a sign that the Spell View opened
                // the way it should.
                QVERIFY(frame->SpellView()->GlobalView());
                if (window == Window::View) shown = Texts(frame->SpellView());
                if (window == Window::Global) shown = Texts(frame->SpellView()->GlobalView());
                if (window == Window::Sheet) {
                    // OnSearch() returns only after the modal sheet is closed, so the texts have
                    // to be gathered by a handler set up beforehand, which then ends the sheet.
                    auto done = OnNextModal([&shown](QWidget* modal) {
                        auto* sheet = qobject_cast<CPropertySheet*>(modal);
                        QVERIFY(sheet);
                        // Both pages, the second shown after the first.
                        shown = Texts(sheet);
                        sheet->Tabs()->setCurrentIndex(1);
                        shown += Texts(sheet);
                        sheet->done(kDialogCancel);
                    });
                    frame->SpellView()->OnSearch();
                    QVERIFY(*done);
                }
                break;
            case Window::Manager:
                frame->OnBookManager();
                QVERIFY(frame->BookManager());
                shown = Texts(frame->BookManager());
                break;
        }
        // An entry must match in full, mnemonic and punctuation included: "&Roll" is not found in
        // a longer caption. A failure prints everything the window showed.
        QVERIFY2(shown.contains(text), qPrintable(shown.join(QStringLiteral(" | "))));
    }

    // The Book Manager's short texts stay within their places in every
    // language: the modified mark within its button, autoview clear of the
    // Book frame beside it, also after a change of language.
    void bookManagerTextsFit_data() {
        QTest::addColumn<QString>("language");
        for (const char* l : {"original", "en", "it"}) QTest::newRow(l) << l;
    }
    void bookManagerTextsFit() {
        QFETCH(QString, language);
        // The window is built before the language is chosen, so the places are measured after a
        // switch, when a layout made for other texts has to fit the new ones.
        CMainFrame* frame = m_frame = new CMainFrame();
        frame->OnBookManager();
        CSpellBookManagerDlg* m = frame->BookManager();
        QVERIFY(m);
        ApplyLanguageChoice(language.toStdString());
        auto* mark = m->findChild<QPushButton*>(QString::number(IDC_MODIFIED));
        auto* autoview = m->findChild<QCheckBox*>(QString::number(IDC_AUTOVIEW));
        QWidget* beside = m->findChild<QWidget*>(QString::number(IDC_BOOK_DELETE));
        QVERIFY(mark && autoview && beside);
        // The word is translated and measured on its own, so the check holds whatever the button
        // shows at the moment. The 4 pixels below leave room for its edges.
        const QString modified = QString::fromUtf8(Tr("Modified"));
        QVERIFY2(QFontMetrics(mark->font()).horizontalAdvance(modified) <= mark->width() - 4,
                 qPrintable(modified));
        // More than 3 pixels must lie between the two: with the button starting at 100, the tick
        // box may end at 96 but not at 97.
        QVERIFY2(autoview->geometry().right() < beside->geometry().left() - 3,
                 qPrintable(autoview->text()));
        // Without this the check above could pass with a box that was narrowed until it cut its
        // own text.
        QVERIFY(autoview->width() >= autoview->sizeHint().width());
    }

    // The help pages in the language shown, and again in the next one.
    void helpFollowsTheLanguage() {
        QVERIFY(ApplyLanguageChoice("it"));
        // The one window is kept through all the changes below, so each new title and page shows
        // an open help window following the language, not a newly opened one.
        QPointer<CHelpWindow> help = WinHelp();
        QCOMPARE(help->windowTitle(), QStringLiteral("Arvendo - Guida"));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Lancio dadi")));
        QVERIFY(ApplyLanguageChoice("en"));
        QCOMPARE(help->windowTitle(), QStringLiteral("Arvendo - Help"));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Die type")));
        QVERIFY(ApplyLanguageChoice("it"));
        // Asks for another page by its topic. The result is not needed: the text is looked for in
        // the window already held, which has to be reused.
        WinHelp(QStringLiteral("String_search_help"));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Cercare gli incantesimi")));
        ApplyLanguageChoice("original");
        // With the original texts the help is written in English, but it quotes the controls as
        // those windows spell them, "Only spell reversibile" among them.
        QVERIFY(help->toPlainText().contains(QStringLiteral("Searching spells")));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Only spell reversibile")));
        help->close();
        // Closing the help also deletes it. The deletion may come later through the event loop,
        // hence the wait for null.
        QTRY_VERIFY(!help);
    }

    // Qt's own buttons come from Qt's catalogue of the language.
    void qtButtonsSpeakItalian() {
        // No window of the program is needed: the buttons' words are Qt's, and the language choice
        // has to bring in Qt's catalogue along with the program's.
        QVERIFY(ApplyLanguageChoice("it"));
        QStringList buttons;
        auto done = OnNextModal([&buttons](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            // The mnemonic marks are taken out, so the comparison is about the words and not about
            // where Qt's translators put the letter.
            for (auto which : {QMessageBox::Yes, QMessageBox::No})
                buttons << box->button(which)->text().remove(QLatin1Char('&'));
            box->button(QMessageBox::No)->click();
        });
        // This prompter shows a real QMessageBox, where m_services has one that tests give their
        // expected answers. The click on No in the handler ends the box, and the call returns
        // IDNO.
        QtPrompter qt;
        const int answer = qt.MessageBoxFor(nullptr, {_("Incantesimo giá presente"), _("AVVISO"),
                                                      BoxIcon::Question, BoxButtons::YesNo});
        QVERIFY(*done);
        QCOMPARE(buttons, QStringList({QStringLiteral("Sì"), QStringLiteral("No")}));
        QCOMPARE(answer, IDNO);
    }

    // Options > Language: the choice is kept in [Interface] and the open
    // windows speak it at once.
    // What the Spell View shows of its own follows at once: the shown
    // spell's school line, and why its lists are disabled while the Global
    // View is open (their tips and descriptions), which goes with it.
    void spellViewFollowsTheLanguage() {
        CMainFrame* frame = m_frame = new CMainFrame();
        frame->OnSpellView();
        CSpellViewDlg* view = frame->SpellView();
        QVERIFY(view && view->GlobalView());
        SpellRef ref{"Wizard", 0, "1", "Ward"};
        // A spell has to be on show for the school line to have text. The label is read straight
        // afterwards, so the message must be dealt with before this call returns.
        SendSpellMessage(view, WM_SHOW_SPELL, &ref);
        auto* school = view->findChild<QLabel*>(QString::number(IDC_SPELL_SCHOOL));
        QVERIFY(school);
        // The space before the colon is part of the test: the original reads "School :" and the
        // English "School:", so the two cannot be taken for each other.
        QVERIFY2(school->text().startsWith(QStringLiteral("School :")), qPrintable(school->text()));
        const int lists[] = {IDC_CASTER, IDC_LEVEL, IDC_SCHOOL, IDC_NAME};
        // Gives the tip only when the accessible description says the same. Otherwise it gives
        // "?", which matches no expected text, so one comparison covers both properties and a
        // missing control too.
        auto why = [&](int id) {
            QWidget* w = view->findChild<QWidget*>(QString::number(id));
            return w && w->toolTip() == w->accessibleDescription() ? w->toolTip()
                                                                   : QStringLiteral("?");
        };
        for (int id : lists)
            QCOMPARE(why(id), QStringLiteral("Close the Global View to choose here"));

        frame->Action(ID_LANGUAGE_ITALIAN)->trigger();
        QVERIFY2(school->text().startsWith(QStringLiteral("Scuola :")), qPrintable(school->text()));
        // The school's name comes from the spell file and stays as written there. The word in
        // front of it is what gets translated.
        QVERIFY(school->text().contains(QStringLiteral("Abjuration")));
        for (int id : lists)
            QCOMPARE(why(id), QStringLiteral("Chiudere la Vista globale per scegliere qui"));
        frame->Action(ID_LANGUAGE_ENGLISH)->trigger();
        QVERIFY2(school->text().startsWith(QStringLiteral("School:")), qPrintable(school->text()));

        view->GlobalView()->OnCancel();
        QTRY_VERIFY(!view->GlobalView());
        // The tip explains why the lists are disabled, so it has to be empty once the Global View
        // is gone and they can be used again.
        for (int id : lists) QCOMPARE(why(id), QString());
    }

    void optionsLanguageRetranslatesOpenWindows() {
        CMainFrame* frame = m_frame = new CMainFrame();
        frame->OnDiceRoller();
        frame->OnSpellView();
        CDiceRollerDlg* dice = frame->DiceRoller();
        CSpellViewDlg* view = frame->SpellView();
        QVERIFY(dice && view);
        QCOMPARE(dice->windowTitle(), QStringLiteral("Dice Roller"));
        QVERIFY(Texts(dice).contains(QStringLiteral("&Tipo Dado")));

        // trigger() does what choosing the menu item does. The checks follow without a wait, so
        // the open windows must have their new texts when it returns.
        frame->Action(ID_LANGUAGE_ENGLISH)->trigger();
        QCOMPARE(m_services->profile().GetProfileString("Interface", "Language", ""), "en");
        // The default of -1 comes back, so nothing was written under [Options]: the choice has one
        // place, in [Interface].
        QCOMPARE(m_services->profile().GetProfileInt("Options", "Language", -1), -1);
        QVERIFY(Texts(dice).contains(QStringLiteral("&Die type")));
        QVERIFY(Texts(view).contains(QStringLiteral("Spell &level:")));
        QVERIFY(Texts(view->GlobalView()).contains(QStringLiteral("&Add")));
        QVERIFY(frame->Action(ID_LANGUAGE_ENGLISH)->isChecked());

        // Opened while English is in force, so the Italian title and button checked next can only
        // come from the switch.
        frame->OnRollLog();
        QVERIFY(frame->RollLog());
        frame->Action(ID_LANGUAGE_ITALIAN)->trigger();
        QCOMPARE(frame->RollLog()->windowTitle(), QStringLiteral("Registro tiri"));
        QVERIFY(Texts(frame->RollLog()).contains(QStringLiteral("E&sporta\u2026")));
        QCOMPARE(dice->windowTitle(), QStringLiteral("Lancio dadi"));
        QVERIFY(Texts(dice).contains(QStringLiteral("Colpo &critico")));
        QVERIFY(Texts(view).contains(QStringLiteral("&Livello:")));
        QVERIFY(Texts(view->GlobalView()).contains(QStringLiteral("&Aggiungi")));
        QCOMPARE(frame->menuBar()->actions()[0]->text(), QStringLiteral("S&trumenti"));
        QVERIFY(frame->Action(ID_LANGUAGE_ITALIAN)->isChecked());
        QVERIFY(!frame->Action(ID_LANGUAGE_ENGLISH)->isChecked());
        QCOMPARE(m_services->profile().GetProfileString("Interface", "Language", ""), "it");

        // The system's language, as the environment gives it.
        qputenv("LANGUAGE", "en");
        frame->Action(ID_LANGUAGE_SYSTEM)->trigger();
        // Taken out again at once, so that the variable does not reach later tests. By now the
        // choice has been applied and the windows have their texts.
        qunsetenv("LANGUAGE");
        // What is kept is the choice "system" and not the "en" it led to, so the language can
        // follow the system at another start.
        QCOMPARE(m_services->profile().GetProfileString("Interface", "Language", ""), "system");
        // The windows were Italian just before, so English here shows that the environment was
        // really asked.
        QVERIFY(Texts(dice).contains(QStringLiteral("&Die type")));

        frame->Action(ID_LANGUAGE_ORIGINAL)->trigger();
        QCOMPARE(dice->windowTitle(), QStringLiteral("Dice Roller"));
        QVERIFY(Texts(dice).contains(QStringLiteral("&Tipo Dado")));
        QCOMPARE(frame->menuBar()->actions()[0]->text(), QStringLiteral("&Tools"));
        QCOMPARE(m_services->profile().GetProfileString("Interface", "Language", ""), "original");
    }

    // No two controls of one page answer to one letter in a translation
    // unless the same two share it in the original texts, where the
    // platform cycles between them (the search sheet's Alt+A).
    void mnemonicsStayDistinctInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        // The original texts have no row, because they are the measure the two translations are
        // held against.
        for (const char* lang : {"en", "it"}) QTest::newRow(lang) << lang;
    }
    void mnemonicsStayDistinctInEveryLanguage() {
        QFETCH(QString, language);
        // Each page with the controls around it: the sheet's buttons beside
        // each of its pages.
        std::vector<std::pair<QString, std::vector<std::pair<QString, const char*>>>> pages;
        const std::pair<const char*, TemplateFn> templates[] = {
            {"About", AboutTemplate},
            {"Select Caster", SelectCasterTemplate},
            {"Book Manager", SpellBookManagerTemplate},
            {"Critical input", CriticalInputTemplate},
            {"Damage", DamageTemplate},
            {"Dice Roller", DiceRollerTemplate},
            {"Extern roll", ExternRollTemplate},
            {"Found page", FoundPageTemplate},
            {"String page", StringPageTemplate},
            {"Type page", TypePageTemplate},
            {"Global View", GlobalViewTemplate},
            {"Spell View single", SpellViewSingleTemplate},
            {"Spell View", SpellViewTemplate},
            {"Spells of the Day", SpellsOfDayTemplate},
            {"Memorize", MemorizeSpellTemplate},
            {"Save Set", DaySetNameTemplate},
        };
        for (const auto& [name, tmpl] : templates) {
            auto controls = MnemonicControls(tmpl());
            // The Found, String and Type pages are shown inside the sheet, whose Apply button
            // answers to its letter on each of them. It is added by name, since it has no position
            // in the page's template.
            if (QString::fromLatin1(name).endsWith(QLatin1String(" page")))
                controls.emplace_back(QStringLiteral("Apply"), "&Apply");
            pages.emplace_back(QString::fromLatin1(name), controls);
        }
        // A std::function, because the lambda calls itself for submenus and needs a name with a
        // known type to do so. Each menu counts as a page of its own, as letters need to differ
        // only among items shown together. Its path, such as "menu > &Tools", keeps the page names
        // apart.
        std::function<void(const QString&, const std::vector<MenuTemplate>&)> addMenu =
            [&](const QString& name, const std::vector<MenuTemplate>& items) {
                std::vector<std::pair<QString, const char*>> controls;
                for (std::size_t i = 0; i < items.size(); ++i) {
                    // Separators have no text. The index still counts them, so an item's name is
                    // its place in the menu.
                    if (!items[i].text) continue;
                    controls.emplace_back(QString::number(i), items[i].text);
                    if (!items[i].popup.empty())
                        addMenu(name + QLatin1String(" > ") + QString::fromUtf8(items[i].text),
                                items[i].popup);
                }
                pages.emplace_back(name, controls);
            };
        addMenu(QStringLiteral("menu"), MainFrameMenu());

        std::map<QString, Shared> original;
        ApplyLanguageChoice("original");
        // Must be done while the original language is in force, since SharedLetters() translates
        // at the moment it is called. The results are kept by page name for the comparison below.
        for (const auto& [name, controls] : pages) original[name] = SharedLetters(controls);
        QVERIFY(ApplyLanguageChoice(language.toStdString()));
        QStringList clashes;
        for (const auto& [name, controls] : pages) {
            for (const auto& [letter, who] : SharedLetters(controls)) {
                bool cycledBefore = false;
                // The letter itself does not matter, only who shares it. If 3 and 7 share a letter
                // in the original, they may share any letter in a translation, but 3, 7 and 9
                // together are a clash. std::includes needs sorted ranges, which the sets are.
                for (const auto& [l, before] : original[name])
                    if (std::includes(before.begin(), before.end(), who.begin(), who.end()))
                        cycledBefore = true;
                if (cycledBefore) continue;
                QStringList texts;
                // Turns the positions back into the translated texts, so that a failure names the
                // controls as the user sees them. Clashes are gathered first and reported
                // together.
                for (const auto& [n, text] : controls)
                    if (who.count(n)) texts << QString::fromUtf8(Tr(text));
                clashes << name + QLatin1String(": '") + letter + QLatin1String("' in ") +
                               texts.join(QStringLiteral(", "));
            }
        }
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join(QLatin1Char('\n'))));

        // The Roll Log lays its controls out itself: its buttons and labels
        // share no letter in any language.
        CMainFrame* frame = m_frame = new CMainFrame();
        // Opened with the translation of this row in force, so the letters read from the live
        // widgets are those of that language.
        frame->OnRollLog();
        QVERIFY(frame->RollLog());
        std::map<QChar, QStringList> letters;
        for (QWidget* w : frame->RollLog()->findChildren<QWidget*>()) {
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            // A label without a buddy has nothing to pass the focus to, so its letter does nothing
            // and is not counted.
            if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy()) text = l->text();
            if (const QChar letter = Mnemonic(text); !letter.isNull()) letters[letter] << text;
        }
        // Unlike the templates, no sharing is let through here: a letter with two texts fails even
        // if the original texts share it too.
        for (const auto& [letter, texts] : letters)
            QVERIFY2(texts.size() == 1, qPrintable(texts.join(QStringLiteral(", "))));
    }

  private:
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    // A QPointer turns null if the window is deleted elsewhere, so the delete in cleanup() cannot
    // hit it a second time.
    QPointer<CMainFrame> m_frame;
};

QTEST_MAIN(LanguageTest)
#include "Language_test.moc"
