// SPDX-License-Identifier: GPL-3.0-or-later
// The windows as someone who works from the keyboard meets them: mnemonics
// that two controls share, the context menu's keys, where the focus goes
// when the search closes, Escape on the help, and fields too long for their
// place.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include "app/MainFrame.h"
#include "books/BookArchive.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "platform/HelpWindow.h"
#include "platform/PropertySheet.h"
#include "search/ui/StringPageTemplate.h"
#include "search/ui/TypePageTemplate.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/ui/Controls.h"
#include "support/ui/UiTest.h"
#include "support/ui/WindowTest.h"

namespace {

// 7 characters of "Range: ", 60 of x and 11 of " to the end" make 78, too many for the label. The
// distinct end is lost when the text is cut, so a cut text cannot pass for the whole.
const std::string kLongRange = "Range: " + std::string(60, 'x') + " to the end";

// The range is passed as a complete line with its "Range: " in front, so that a test can compare
// the very same string with what the window shows.
std::string Spell(const std::string& title, const std::string& range) {
    return title + "\n(Abjuration)\n\n" + range +
           "\nComponents: V\nDuration: 1 round\nCasting Time: 1\nArea: 1\nSave: None\n\nText.\n";
}

// The cases rely on this being so small: Wizard is the one caster, Ward its one spell, and the
// book Elandra holds that spell.
TempTree::Files Library() {
    return {
        {"arvendo.cfg", "[New Caster]\nWizard\n\n[Wizard]\n>Abjuration\n"},
        {"Wizard/1/Ward.txt", Spell("Ward", kLongRange)},
        {"SpellBook/Elandra.bk", WriteBookArchive({{"Wizard", "1", {"Ward"}}})},
    };
}

// A key as the user presses it: to the widget that has the focus.
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // With no focused widget the key goes to the active window. If there is neither, QVERIFY2
    // leaves this function alone: the calling case is marked as failed but runs on.
    QWidget* to = QApplication::focusWidget();
    if (!to) to = QApplication::activeWindow();
    QVERIFY2(to, "nothing to type into");
    QTest::keyClick(to, key, mods);
}

// The menu's items as "objectName text" lines.
QStringList MenuItems(const QMenu* menu) {
    // The object name carries the command's number, so a line such as "1064 Search Spell..."
    // checks the command and its text together.
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + " " + a->text());
    return out;
}

// Opens the window a case asks for and waits until it is active, since Press() sends keys to the
// focused widget and an inactive window has none. A null result means that the window did not open
// or did not become active, and the cases check for it first.
struct Session {
    CMainFrame* frame;

    // The Spell View with its Global View closed, active.
    CSpellViewDlg* View() {
        frame->OnSpellView();
        CSpellViewDlg* view = frame->SpellView();
        if (!view) return nullptr;
        // While the Global View is open the lists of the Spell View are disabled and could not
        // take the focus.
        if (view->GlobalView()) view->GlobalView()->OnCancel();
        view->activateWindow();
        if (!QTest::qWaitForWindowActive(view)) return nullptr;
        return view;
    }
    CSpellBookManagerDlg* Manager() {
        frame->OnBookManager();
        CSpellBookManagerDlg* m = frame->BookManager();
        if (!m) return nullptr;
        m->activateWindow();
        if (!QTest::qWaitForWindowActive(m)) return nullptr;
        return m;
    }
};

using KeyCase = void (*)(Session&);

// The search sheet is up: `steps` act on it, then it is cancelled.
void InSheet(CSpellViewDlg* view, const std::function<void(CPropertySheet*)>& steps) {
    // The handler is set up before OnSearch(), which returns only when the modal sheet is closed.
    // The steps therefore run inside that call and must end the sheet themselves.
    auto done = OnNextModal([steps](QWidget* modal) {
        auto* sheet = qobject_cast<CPropertySheet*>(modal);
        QVERIFY(sheet);
        // Focus and mnemonics work in the active window, so no key may be sent before the sheet
        // has become it.
        QTRY_VERIFY(sheet->isActiveWindow());
        steps(sheet);
    });
    view->OnSearch();
    // Tells a sheet that came and was handled from a search that opened nothing, where the steps
    // would have been passed over in silence.
    QVERIFY(*done);
}

// On the String page Alt+A belongs to both Apply and the area field. Either may come first. If it
// is Apply, the three presses must give Apply, area, Apply.
void SheetAltACyclesApplyAndArea(Session& s) {
    CSpellViewDlg* view = s.View();
    QVERIFY(view);
    InSheet(view, [](CPropertySheet* sheet) {
        sheet->Tabs()->setCurrentIndex(1);
        auto* range = Ctl<QLineEdit>(sheet, IDC_RANGE_CONDITION);
        QVERIFY(range);
        range->setFocus();
        // Typing a condition is what enables Apply. Disabled, it would not share the letter, as
        // the book manager's case shows for Add.
        QTest::keyClicks(range, "1");
        QWidget* apply = sheet->GetDlgItem(ID_APPLY_NOW);
        QWidget* area = Ctl(sheet, IDC_AREA_CONDITION);
        QVERIFY(apply->isEnabled());
        Press(Qt::Key_A, Qt::AltModifier);
        QWidget* first = QApplication::focusWidget();
        QVERIFY2(first == apply || first == area, qPrintable(first ? first->objectName() : "-"));
        Press(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), first == apply ? area : apply);
        Press(Qt::Key_A, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), first);
        // Shared, the letter only moves the focus: no search ran.
        QCOMPARE(sheet->GetPageCount(), 2);
        QVERIFY(apply->isEnabled());
        sheet->done(kDialogCancel);
    });
}

// The counterpart of the case above: on the Type page Apply has the letter to itself, so one press
// runs the search.
void SheetAltAAloneAppliesOnTheTypePage(Session& s) {
    CSpellViewDlg* view = s.View();
    QVERIFY(view);
    InSheet(view, [](CPropertySheet* sheet) {
        auto* caster = Ctl<QComboBox>(sheet, IDC_SEARCH_CASTER);
        QVERIFY(caster);
        caster->setCurrentIndex(caster->findText(QStringLiteral("Wizard")));
        // A caster with all levels and all schools chosen is a complete question, which enables
        // Apply.
        for (int all : {IDC_LEVELS_ALL, IDC_SCHOOLS_ALL}) Ctl<QPushButton>(sheet, all)->click();
        QVERIFY(sheet->GetDlgItem(ID_APPLY_NOW)->isEnabled());
        caster->setFocus();
        // The String page's "&Area of Effect:" is not on the page shown.
        Press(Qt::Key_A, Qt::AltModifier);
        // The two pages of the sheet and the new Found page make 3. The page may come after the
        // key press has returned, hence the wait.
        QTRY_COMPARE(sheet->GetPageCount(), 3);
        QCOMPARE(sheet->Tabs()->tabText(2), QStringLiteral("Found"));
        sheet->done(kDialogCancel);
    });
}

void ManagerAltACyclesAddAndAutoview(Session& s) {
    CSpellBookManagerDlg* m = s.Manager();
    QVERIFY(m);
    auto* books = Ctl<QComboBox>(m, IDC_BOOK_LIST);
    books->setCurrentIndex(books->findText(QStringLiteral("Elandra")));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user. It is
    // emitted by hand so that the window acts on the book as if it had been picked.
    Q_EMIT books->activated(books->currentIndex());
    QWidget* add = Ctl(m, IDC_SPELL_ADD);
    auto* autoview = Ctl<QCheckBox>(m, IDC_AUTOVIEW);
    QVERIFY(add->isEnabled());
    m->Tree()->setFocus();
    Press(Qt::Key_A, Qt::AltModifier);
    QWidget* first = QApplication::focusWidget();
    // As in the search sheet, which of the two comes first is left open. The next press has to
    // reach the other one.
    QVERIFY2(first == add || first == autoview, qPrintable(first ? first->objectName() : "-"));
    Press(Qt::Key_A, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), first == add ? autoview : add);
    // Neither is pressed: no placeholder box (the prompter expects none),
    // autoview still off.
    QVERIFY(!autoview->isChecked());
    // With Add disabled the letter is autoview's alone, and ticks it.
    add->setEnabled(false);
    Press(Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(autoview->isChecked());
}

// Both keys must open the same menu at the same place, so the two cases below differ in the key
// alone. The items are copied while the menu is open, because it is closed again inside the
// handler.
void ViewMenuFromTheKeyboard(Session& s, Qt::Key key, Qt::KeyboardModifiers mods) {
    CSpellViewDlg* view = s.View();
    QVERIFY(view);
    QWidget* caster = Ctl(view, IDC_CASTER);
    caster->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), caster);
    QStringList items;
    QRect at;
    // Must be in place before the key is pressed, or the popup would open with nobody to read and
    // close it.
    auto watcher = OnNextPopup([&](QMenu* menu) {
        items = MenuItems(menu);
        at = menu->geometry();
        menu->close();
    });
    Press(key, mods);
    QTRY_VERIFY(!items.isEmpty());
    // Wizard, the only caster, has no toggle: the separator comes first.
    QCOMPARE(items, QStringList({"-", "1064 Search Spell...", "1065 View all spell...",
                                 "3 Add this to current book", "2 Make a spellbook...",
                                 "1 Edit a spell..."}));
    // Where the focused control is.
    const QRect control(caster->mapToGlobal(QPoint(0, 0)), caster->size());
    // The rectangle is widened by 2 pixels on each side, so the menu's corner may lie just outside
    // the control. A control 100 wide at x = 50 accepts a corner from 48 to about 151.
    QVERIFY2(control.adjusted(-2, -2, 2, 2).contains(at.topLeft()),
             qPrintable(QStringLiteral("menu at %1,%2").arg(at.x()).arg(at.y())));
    // The handler holds references to items and at, which end with this function. Left alive, it
    // could write to them at a later popup. Deleting a null pointer is harmless, should it be gone
    // already.
    delete watcher.data();
}

void ViewMenuOnShiftF10(Session& s) { ViewMenuFromTheKeyboard(s, Qt::Key_F10, Qt::ShiftModifier); }
void ViewMenuOnMenuKey(Session& s) { ViewMenuFromTheKeyboard(s, Qt::Key_Menu, Qt::NoModifier); }

// The text field has a menu of its own for copying, and the view's menu must not take its place.
// The two are told apart by object name and by the editing commands.
void DescriptionKeepsItsOwnMenu(Session& s) {
    CSpellViewDlg* view = s.View();
    QVERIFY(view);
    QWidget* description = Ctl(view, IDC_SPELL_DESCRIPTION);
    description->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), description);
    QStringList items;
    QString name;
    auto watcher = OnNextPopup([&](QMenu* menu) {
        items = MenuItems(menu);
        name = menu->objectName();
        menu->close();
    });
    Press(Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(!items.isEmpty());
    QVERIFY(name != QStringLiteral("contextmenu"));
    QVERIFY2(items.join(QLatin1Char('|')).contains(QStringLiteral("Copy")),
             qPrintable(items.join(QLatin1Char('|'))));
    QVERIFY(items.join(QLatin1Char('|')).contains(QStringLiteral("Select All")));
    delete watcher.data();
}

// The focused widget's name is noted while the sheet is up and compared after it has closed, so a
// wrong focus cannot leave the sheet standing. Object names are the control numbers written out,
// which is why IDC_SEARCH_CASTER is turned into a string.
void SheetFocus(Session& s, int closeWith) {
    CSpellViewDlg* view = s.View();
    QVERIFY(view);
    QString focusedAtStart;
    auto done = OnNextModal([&](QWidget* modal) {
        auto* sheet = qobject_cast<CPropertySheet*>(modal);
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isActiveWindow());
        if (QWidget* w = QApplication::focusWidget()) focusedAtStart = w->objectName();
        qobject_cast<QPushButton*>(sheet->GetDlgItem(closeWith))->click();
    });
    view->OnSearch();
    QVERIFY(*done);
    QCOMPARE(focusedAtStart, QString::number(IDC_SEARCH_CASTER));
    // Activation comes back from the window system in its own time, so it is waited for before the
    // focus is looked at.
    QTRY_COMPARE(QApplication::activeWindow(), view);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == view);
}

void SheetOkReturnsFocus(Session& s) { SheetFocus(s, kDialogOk); }
void SheetCancelReturnsFocus(Session& s) { SheetFocus(s, kDialogCancel); }

void HelpClosesOnEscape(Session&) {
    // Closing may delete the window. The QPointer then turns null, which counts as closed, where a
    // plain pointer would dangle.
    QPointer<CHelpWindow> help = WinHelp();
    QVERIFY(help);
    QVERIFY(QTest::qWaitForWindowActive(help));
    Press(Qt::Key_Escape);
    QTRY_VERIFY(!help || !help->isVisible());
}

void CutFieldShowsItsTextOnFocus(Session& s) {
    CSpellViewDlg* view = s.View();
    QVERIFY(view);
    auto* caster = Ctl<QComboBox>(view, IDC_CASTER);
    // The caster is chosen before the spell, since the list of names depends on it.
    caster->setCurrentIndex(caster->findText(QStringLiteral("Wizard")));
    auto* names = Ctl<QComboBox>(view, IDC_NAME);
    names->setCurrentIndex(names->findText(QStringLiteral("Ward")));
    auto* range = Ctl<QLabel>(view, IDC_SPELL_RANGE);
    // 0x2026 is the ellipsis character: the label's own text is shortened, so the whole line has
    // to be shown elsewhere.
    QVERIFY(range->text().endsWith(QChar(0x2026)));
    // Reached with Tab from the spell list.
    names->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), names);
    // At most 8 steps, so a field that Tab cannot reach ends in a failed comparison instead of an
    // endless loop.
    for (int i = 0; i < 8 && QApplication::focusWidget() != range; ++i) Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), range);
    auto* whole = range->findChild<QLabel*>(QStringLiteral("wholetext"));
    QVERIFY(whole);
    QTRY_VERIFY(whole->isVisible());
    QCOMPARE(whole->text(), QString::fromStdString(kLongRange));
    // Plain text keeps characters such as < in a spell file from being read as markup.
    QCOMPARE(whole->textFormat(), Qt::PlainText);
    // The right side is the label's lower edge in screen coordinates. The geometry can be compared
    // with it because the whole text is shown in a window of its own, just below the field and not
    // over it.
    QVERIFY(whole->geometry().top() >= range->mapToGlobal(QPoint(0, range->height())).y());
    // A field that fits is no stop of its own.
    QCOMPARE(Ctl(view, IDC_SPELL_DURATION)->focusPolicy() & Qt::TabFocus, 0);
    Press(Qt::Key_Tab);
    QVERIFY(!whole->isVisible());
}

}  // namespace

// Qt Test keeps the column values in QVariants, so the function pointer type has to be known to
// the meta-type system. The macro must stand at global scope, ahead of its first use in a column.
Q_DECLARE_METATYPE(KeyCase)

class KeyboardTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() { StartWindowTest(m_services, m_tree, m_frame, Library()); }
    void cleanup() { END_WINDOW_TEST(m_services, m_tree, m_frame); }

    void keys_data() {
        // The column's type is checked against the value streamed in. KeyCase{...} gives that
        // exact type, where a bare function name would be taken as a function and not as a
        // pointer.
        QTest::addColumn<KeyCase>("steps");
        QTest::newRow("search sheet: shared Alt+A cycles, presses nothing")
            << KeyCase{SheetAltACyclesApplyAndArea};
        QTest::newRow("search sheet: Alt+A alone presses Apply")
            << KeyCase{SheetAltAAloneAppliesOnTheTypePage};
        QTest::newRow("book manager: shared Alt+A cycles; alone it ticks")
            << KeyCase{ManagerAltACyclesAddAndAutoview};
        QTest::newRow("spell view: Shift+F10 opens its menu") << KeyCase{ViewMenuOnShiftF10};
        QTest::newRow("spell view: the Menu key opens its menu") << KeyCase{ViewMenuOnMenuKey};
        QTest::newRow("spell view: the description keeps its own menu")
            << KeyCase{DescriptionKeepsItsOwnMenu};
        QTest::newRow("search sheet: caster focused, OK gives the focus back")
            << KeyCase{SheetOkReturnsFocus};
        QTest::newRow("search sheet: Cancel gives the focus back")
            << KeyCase{SheetCancelReturnsFocus};
        QTest::newRow("help: Escape closes it") << KeyCase{HelpClosesOnEscape};
        QTest::newRow("spell view: a cut field shows its whole text on focus")
            << KeyCase{CutFieldShowsItsTextOnFocus};
    }
    void keys() {
        QFETCH(KeyCase, steps);
        Session s{m_frame};
        // A failed check inside steps returns to here. Nothing follows it, so cleanup() comes next
        // and the following row starts with a fresh library and frame.
        steps(s);
    }

  private:
    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
};

UI_TEST_MAIN_ON_SCREEN(KeyboardTest, 1600, 1200)
#include "Keyboard_test.moc"
