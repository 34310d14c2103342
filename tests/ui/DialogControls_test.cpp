// SPDX-License-Identifier: GPL-3.0-or-later
// What a dialog does to its controls beyond placing them: a label's mnemonic
// and the control it leads to, the narrowing of a label too wide for its
// place, and the Spell View's fields cut to their width with the whole line
// in the tooltip.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

#include "app/MainFrame.h"
#include "platform/Dialog.h"
#include "platform/Fonts.h"
#include "platform/SimpleCombo.h"
#include "search/ui/StringPageTemplate.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/TempTree.h"
#include "support/ui/UiTest.h"

namespace {

// Labels 301..309 with mnemonics or none, the controls after or beside them, and
// labels 401..404 for the narrowing.
const DialogTemplate kControls{
    900,
    "Controls",
    "MS Sans Serif",
    8,
    240,
    150,
    ds::kCaption | ds::kSysMenu,
    {
        {301, CtlKind::Static, "&Name:", 5, 5, 40, 8},
        {302, CtlKind::Static, "(no mnemonic)", 50, 5, 60, 8},
        {101, CtlKind::Edit, "", 5, 15, 80, 12},
        {303, CtlKind::Static, "&Kind", 5, 30, 40, 8},
        {102, CtlKind::GroupBox, "Group", 5, 40, 100, 30},
        {103, CtlKind::AutoCheck, "Check", 10, 52, 50, 10},
        {304, CtlKind::Static, "Plain", 5, 75, 40, 8},
        {104, CtlKind::Edit, "", 5, 85, 80, 12},
        {306, CtlKind::Static, "Beside", 5, 102, 30, 8},
        {105, CtlKind::Edit, "", 40, 100, 40, 12},
        {308, CtlKind::Static, "First", 5, 117, 25, 8},
        {309, CtlKind::Static, "Second", 32, 117, 25, 8},
        {106, CtlKind::Edit, "", 60, 115, 40, 12},
        {401, CtlKind::Static, "Fits", 120, 5, 60, 8},
        {402, CtlKind::Static, "Just a little too wide", 120, 15, 60, 8},
        {403, CtlKind::Static, "A label far, far too wide for the place it was given", 120, 25, 60,
         8},
        {404, CtlKind::Static, "A label on two lines may wrap instead of narrowing", 120, 35, 60,
         20},
        {405, CtlKind::Static, "&Mnemonic too wide", 120, 60, 50, 8},
        {305, CtlKind::Static, "&Last", 5, 130, 40, 8},
    }};

// A simple combo with more names than its list shows at once.
const DialogTemplate kSimpleCombo{901,
                                  "Simple",
                                  "MS Sans Serif",
                                  8,
                                  120,
                                  80,
                                  ds::kCaption,
                                  {
                                      {110,
                                       CtlKind::SimpleCombo,
                                       "",
                                       5,
                                       5,
                                       100,
                                       60,
                                       cs::kSorted | cs::kVScroll,
                                       {"Brann", "Elandra", "elf", "Gorm", "Hild", "Ivo", "Jora",
                                        "Kael", "Lorn", "Mira", "Nox", "Orla", "Pim", "Zed"}},
                                  }};

// Builds the text of a spell file: title, school in brackets, a blank line, the field lines and
// the description. `range` is a whole line and so brings its own "Range: " prefix. The tags in the
// Duration line are there on purpose, for the check that a field shows markup as typed.
std::string Spell(const std::string& title, const std::string& range) {
    return title + "\n(Abjuration)\n\n" + range +
           "\nComponents: V\nDuration: <b>1</b> round\nCasting Time: 1\nArea: 1\nSave: None\n"
           "\nText.\n";
}

// Picks the entry `text` of a list as the user would.
void Choose(CDialog* d, int id, const char* text) {
    auto* box = d->Item<QComboBox>(id);
    QVERIFY(box);
    const int at = box->findText(QString::fromLatin1(text));
    // findText gives -1 for a missing entry, and setCurrentIndex(-1) would clear the choice
    // instead of failing, so the check comes first and names the entry it looked for.
    QVERIFY2(at >= 0, text);
    box->setCurrentIndex(at);
}

}  // namespace

// Each test builds its own dialog from a template in memory, creates it, and compares the
// resulting Qt widgets with values worked out from that template. Only the spell field test goes
// through the main frame and files on disk. A slot ending in _data supplies the rows for the slot
// of the same name, which fetches the columns by their exact names and types.
class DialogControlsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row, not just around each slot, so no row
    // inherits services from the one before.
    void init() { m_services = std::make_unique<UiServices>(); }
    void cleanup() { UI_TEST_CLEANUP(m_services); }

    // The rows pin one rule: a label with a mnemonic looks forward in template order, past labels
    // and group boxes, to the first control that takes focus. A label without one leads only to a
    // control that follows it directly and stands beside it.
    void labelLeadsToTheNextControlThatTakesFocus_data() {
        QTest::addColumn<int>("label");
        QTest::addColumn<int>("buddy");  // 0: none
        // 301 has a mnemonic, so the search passes label 302 and ends at edit 101.
        QTest::newRow("past a label") << 301 << 101;
        QTest::newRow("past a group box") << 303 << 103;
        // Edit 104 follows 304 directly but lies below it, at y 85 against 75, so it is not taken
        // as the label's field.
        QTest::newRow("no mnemonic, over its field") << 304 << 0;
        QTest::newRow("no mnemonic, beside its field") << 306 << 105;
        // 308 stands on the same line as edit 106, but label 309 comes between them and takes the
        // field.
        QTest::newRow("another label between") << 308 << 0;
        QTest::newRow("the label next to the field") << 309 << 106;
        // 305 has a mnemonic but is the last entry of the template, so the search runs out and the
        // buddy stays null.
        QTest::newRow("nothing after") << 305 << 0;
    }
    void labelLeadsToTheNextControlThatTakesFocus() {
        QFETCH(int, label);
        QFETCH(int, buddy);
        CDialog dlg(kControls);
        QVERIFY(dlg.Create());
        auto* l = dlg.Item<QLabel>(label);
        QVERIFY(l);
        QCOMPARE(l->buddy(), buddy ? dlg.GetDlgItem(buddy) : nullptr);
    }

    void mnemonicMovesTheFocus() {
        CDialog dlg(kControls);
        QVERIFY(dlg.Create());
        dlg.show();
        // Alt shortcuts are matched only in the active window, and focusWidget is null without
        // one, so the test waits for activation before it sends keys.
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        // Focus starts on a field that neither mnemonic leads to, so finding it on 101 or 103
        // later shows that the key moved it.
        dlg.GetDlgItem(104)->setFocus();
        QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
        // The comparison is retried while events are processed, which allows for a focus change
        // that does not arrive at once.
        QTRY_COMPARE(QApplication::focusWidget(), dlg.GetDlgItem(101));
        QTest::keyClick(&dlg, Qt::Key_K, Qt::AltModifier);
        QTRY_COMPARE(QApplication::focusWidget(), dlg.GetDlgItem(103));
        // The label shows its text without the mark.
        QCOMPARE(dlg.Item<QLabel>(301)->text(), QStringLiteral("&Name:"));
        dlg.hide();
    }

    void labelTooWideIsNarrowed_data() {
        QTest::addColumn<int>("label");
        QTest::addColumn<bool>("narrowed");
        QTest::addColumn<bool>("toTheFloor");  // needs more than 70 % allows: stays cut
        QTest::newRow("fits") << 401 << false << false;
        QTest::newRow("a little too wide") << 402 << true << false;
        QTest::newRow("far too wide") << 403 << true << true;
        // 404 is 20 units high where the other labels of this set are 8, so it has room for a
        // second line and keeps its normal width.
        QTest::newRow("wraps instead") << 404 << false << false;
        QTest::newRow("mnemonic mark not counted") << 405 << true << false;
    }
    void labelTooWideIsNarrowed() {
        QFETCH(int, label);
        QFETCH(bool, narrowed);
        QFETCH(bool, toTheFloor);
        CDialog dlg(kControls);
        QVERIFY(dlg.Create());
        auto* l = dlg.Item<QLabel>(label);
        QVERIFY(l);
        QString text = l->text();
        // The mark is not drawn as a character, yet QFontMetrics would count it in the advance, so
        // it is taken out before measuring.
        text.remove(QLatin1Char('&'));
        // Measures from the dialog's font, not the label's, because the label's font may already
        // be narrowed and would give no full-width reference.
        auto widthAt = [&](int stretch) {
            QFont f = dlg.font();
            f.setStretch(stretch);
            return QFontMetrics(f).horizontalAdvance(text);
        };
        const int stretch = l->font().stretch();
        QCOMPARE(l->font().family(), dlg.font().family());
        QCOMPARE(l->font().pointSize(), dlg.font().pointSize());
        if (!narrowed) {
            // QFont reports 0 when no stretch was set and 100 for the normal width; both mean that
            // the label was left alone.
            QVERIFY2(stretch == 0 || stretch == 100, qPrintable(QString::number(stretch)));
            return;
        }
        // Guards the row itself: if the text fitted at full width with the fonts in use, the
        // checks below would prove nothing about narrowing.
        QVERIFY(widthAt(100) > l->width());
        if (toTheFloor) {
            // Never below 70 %, even when the text is then still cut.
            QCOMPARE(stretch, 70);
            QVERIFY(widthAt(70) > l->width());
        } else {
            // Just as much narrower as it takes.
            QVERIFY2(stretch > 70 && stretch < 100, qPrintable(QString::number(stretch)));
            QVERIFY(widthAt(stretch) <= l->width());
            // Together with the line before, this pins the largest stretch that fits. If the label
            // chose 88, the text must fit at 88 and overflow at 89.
            QVERIFY(widthAt(stretch + 1) > l->width());
        }
    }

    // Typing looks the text up in the list and leaves it as typed; the keys
    // move in the list; nothing is ever filtered out.
    void simpleComboFollowsTheField_data() {
        // Each row types `typed` one character at a time, presses `keys`, then states what the
        // field and the list must show. The field and the selection are separate columns because a
        // match selects a row without completing the text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("selected");  // empty: none
        // "el" fits both Elandra in row 1 and elf in row 2; the first in list order wins.
        QTest::newRow("a start selects the first match") << "el" << QList<int>{} << "el"
                                                         << "Elandra";
        QTest::newRow("letter case aside") << "ELF" << QList<int>{} << "ELF"
                                           << "elf";
        QTest::newRow("far down the list: scrolled to") << "z" << QList<int>{} << "z"
                                                        << "Zed";
        // "El" selects Elandra on the way, so the x must also take an existing selection away, not
        // merely fail to make one.
        QTest::newRow("no match: no selection") << "Elx" << QList<int>{} << "Elx"
                                                << "";
        QTest::newRow("Down from nothing: the first") << "" << QList<int>{Qt::Key_Down} << "Brann"
                                                      << "Brann";
        // Here the key does change the field: from Elandra in row 1 it goes to row 2, and the
        // typed "el" is replaced by the entry's full text.
        QTest::newRow("Down after a match") << "el" << QList<int>{Qt::Key_Down} << "elf"
                                            << "elf";
        QTest::newRow("Up after a match") << "g" << QList<int>{Qt::Key_Up} << "elf"
                                          << "elf";
        // The x has cleared the selection; deleting it leaves "El", which must be looked up like
        // newly typed text.
        QTest::newRow("Backspace looks up again") << "Elx" << QList<int>{Qt::Key_Backspace} << "El"
                                                  << "Elandra";
    }
    void simpleComboFollowsTheField() {
        QFETCH(QString, typed);
        QFETCH(QList<int>, keys);
        QFETCH(QString, field);
        QFETCH(QString, selected);
        CDialog dlg(kSimpleCombo);
        QVERIFY(dlg.Create());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* combo = dlg.Item<CSimpleCombo>(110);
        QVERIFY(combo);
        QListView* list = combo->List();
        QVERIFY(list->isVisible());
        combo->setFocus();
        QTest::keyClicks(combo, typed);
        for (int key : keys) QTest::keyClick(combo, static_cast<Qt::Key>(key));
        QCOMPARE(combo->currentText(), field);
        const QModelIndexList sel = list->selectionModel()->selectedRows();
        QCOMPARE(sel.isEmpty() ? QString() : sel.first().data().toString(), selected);
        // The CComboBox wrapper has to agree with the list's own selection model, with CB_ERR
        // standing for no selection.
        QCOMPARE(CComboBox(combo).GetCurSel(), sel.isEmpty() ? CB_ERR : sel.first().row());
        // The whole rectangle of the selected row must lie inside the viewport. This matters for
        // Zed in row 13, which is out of sight until the list scrolls.
        if (!sel.isEmpty())
            QVERIFY(list->viewport()->rect().contains(list->visualRect(sel.first())));
        // 14 is the number of names in kSimpleCombo and must change with it. Filtering could show
        // up as missing rows or as hidden ones, so both are checked.
        QCOMPARE(list->model()->rowCount(), 14);
        for (int row = 0; row < 14; ++row) QVERIFY(!list->isRowHidden(row));
        dlg.hide();
    }

    void simpleComboClickPicksAnEntry() {
        CDialog dlg(kSimpleCombo);
        QVERIFY(dlg.Create());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* combo = dlg.Item<CSimpleCombo>(110);
        // The spy has to exist before the click, since it records only what is emitted after its
        // construction.
        QSignalSpy activated(combo, &QComboBox::activated);
        // Rows count from 0 in sorted order, letter case aside: Brann, Elandra, elf, Gorm.
        const QModelIndex gorm = combo->List()->model()->index(3, 0);
        // The click goes to the viewport because visualRect is in viewport coordinates and that is
        // the widget which receives a view's mouse events.
        QTest::mouseClick(combo->List()->viewport(), Qt::LeftButton, {},
                          combo->List()->visualRect(gorm).center());
        QCOMPARE(combo->currentText(), QStringLiteral("Gorm"));
        QCOMPARE(combo->currentIndex(), 3);
        // One click must count as one choice; a second signal would make listeners handle the same
        // pick twice.
        QCOMPARE(activated.count(), 1);
        dlg.hide();
    }

    // "Search Sintax" has a static edge: a sunken line, dark above and to the
    // left, light below and to the right, around the button.
    void buttonWithStaticEdgeIsSunken() {
        CDialog dlg(StringPageTemplate());
        QVERIFY(dlg.Create());
        auto* button = dlg.Item<QPushButton>(IDC_SEARCH_SYNTAX);
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("Search Sintax"));
        const QImage image = button->grab().toImage();
        // The expected colours come from the button's own palette, so the test does not depend on
        // a particular colour scheme.
        const QRgb dark = button->palette().color(QPalette::Dark).rgb();
        const QRgb light = button->palette().color(QPalette::Light).rgb();
        const int w = image.width(), h = image.height();
        // Each side is sampled at its middle, away from the corners where dark and light lines
        // meet.
        QCOMPARE(image.pixel(0, h / 2), dark);
        QCOMPARE(image.pixel(w / 2, 0), dark);
        QCOMPARE(image.pixel(w - 1, h / 2), light);
        QCOMPARE(image.pixel(w / 2, h - 1), light);
        dlg.DestroyWindow();
    }

    void spellFieldIsCutWithTheWholeLineInItsTooltip() {
        // 58 characters in all: 7 of prefix, 40 x's and 11 of ending. The distinct ending lets the
        // tooltip show that nothing was lost.
        const std::string longRange = "Range: " + std::string(40, 'x') + " to the end";
        TempTree tree({{"arvendo.cfg", "[New Caster]\nWizard\n\n[Wizard]\n>Abjuration\n"},
                       {"Wizard/1/Ward.txt", Spell("Ward", longRange)},
                       {"Wizard/1/Wall.txt", Spell("Wall", "Range: 10 yards")}});
        // Declared after the tree, the frame is destroyed before it, so the files outlive the
        // windows that show them.
        CMainFrame frame;
        SetMainWnd(&frame);
        frame.OnSpellView();
        CSpellViewDlg* view = frame.SpellView();
        QVERIFY(view);
        // The Spell View may come with a Global View; if there is one, it is closed before the
        // choices are made.
        if (view->GlobalView()) view->GlobalView()->OnCancel();
        // Caster, level and name are picked in the order of the path Wizard/1/Ward.txt.
        Choose(view, IDC_CASTER, "Wizard");
        Choose(view, IDC_LEVEL, "1");
        Choose(view, IDC_NAME, "Ward");
        QCOMPARE(view->windowTitle(), QStringLiteral("Spell View - Ward"));

        auto* range = view->Item<QLabel>(IDC_SPELL_RANGE);
        const QString full = QString::fromStdString(longRange);
        // Guards the setup: the line must really be too wide for the label in the font in use, or
        // no cut would be needed.
        QVERIFY(range->fontMetrics().horizontalAdvance(full) > range->width());
        QVERIFY(range->text() != full);
        QVERIFY(range->text().endsWith(QChar(0x2026)));
        // chopped(1) drops the ellipsis, U+2026, and what remains must be an unchanged start of
        // the line. The width check that follows includes the ellipsis.
        QVERIFY(full.startsWith(range->text().chopped(1)));
        QVERIFY(range->fontMetrics().horizontalAdvance(range->text()) <= range->width());
        QCOMPARE(range->toolTip(), full);

        // A field that fits is shown whole, without a tooltip, as plain text.
        auto* duration = view->Item<QLabel>(IDC_SPELL_DURATION);
        QCOMPARE(duration->text(), QStringLiteral("Duration: <b>1</b> round"));
        QCOMPARE(duration->toolTip(), QString());
        // With automatic format detection a QLabel would render the tags as bold text instead of
        // showing them.
        QCOMPARE(duration->textFormat(), Qt::PlainText);

        // The next spell's short line takes the tooltip away again.
        Choose(view, IDC_NAME, "Wall");
        QCOMPARE(range->text(), QStringLiteral("Range: 10 yards"));
        QCOMPARE(range->toolTip(), QString());
        view->OnCancel();
        // The frame is a local of this test, so the main window pointer is cleared before the
        // frame goes out of scope and would leave it dangling.
        SetMainWnd(nullptr);
    }

  private:
    std::unique_ptr<UiServices> m_services;
};

// Supplies main with a QApplication, which widgets need. The .moc file is included below it
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(DialogControlsTest)
#include "DialogControls_test.moc"
