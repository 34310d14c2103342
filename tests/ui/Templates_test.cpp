// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QtTest>

#include "app/AboutTemplate.h"
#include "books/ui/SelectCasterTemplate.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "books/ui/SpellsOfDayTemplate.h"
#include "dice/ui/CriticalInputTemplate.h"
#include "dice/ui/DamageTemplate.h"
#include "dice/ui/DiceRollerTemplate.h"
#include "dice/ui/ExternRollTemplate.h"
#include "encounter/ui/EncounterTemplate.h"
#include "platform/Dialog.h"
#include "search/ui/FoundPageTemplate.h"
#include "search/ui/StringPageTemplate.h"
#include "search/ui/TypePageTemplate.h"
#include "spells/ui/GlobalViewTemplate.h"
#include "spells/ui/SpellViewSingleTemplate.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/ui/UiTest.h"
#include "table/ui/TableTemplate.h"

// The templates' controls as the windows get them. The order in which Tab
// visits each window's controls is the order of the window's control table
// as the program's documentation gives it; the tables are written out here,
// not read from the templates.

namespace {

using TemplateFn = const DialogTemplate& (*)();

// Builds dialogs from their templates and checks the result in two data-driven tests: whether Tab
// follows a written list of control ids, and whether labels fit beside their fields. Each data row
// passes a function that returns a template, and the test makes a dialog from it. Widgets are
// traced back to their control ids through their object names, and a prediction of which controls
// Tab stops at is compared with a real walk by key presses.
int IdOf(const QWidget* w) {
    bool ok = false;
    // 0 stands for no widget and for a name that is not a number, so the inner parts of a compound
    // control do not pass for a control of the template.
    const int id = w ? w->objectName().toInt(&ok) : 0;
    return ok ? id : 0;
}

// Tab stops only at the checked radio of a group, or at its first when none is.
bool IsTabStop(const QWidget* w) {
    if (!w->isEnabled()) return false;
    const auto* radio = qobject_cast<const QRadioButton*>(w);
    // A radio button outside any group is an ordinary stop. In a group only one button is: eight
    // radios sharing a group add eight ids to the focus chain but a single stop to the walk.
    if (!radio || !radio->group()) return true;
    const QAbstractButton* checked = radio->group()->checkedButton();
    return radio == (checked ? checked : radio->group()->buttons().first());
}

}  // namespace

// Lets the function pointer travel in a QVariant, which the test's data table needs. The macro
// specializes a Qt template and so has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TemplateFn)

class TemplatesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt calls init and cleanup around every data row, so each template is tested with fresh
    // services.
    void init() { m_services = std::make_unique<UiServices>(); }
    void cleanup() { UI_TEST_CLEANUP(m_services); }

    // Qt finds this function by its name, the test's name plus "_data", and calls it before the
    // test to fill the table.
    void tabFollowsTheControlTable_data() {
        // Column name and type must agree with the QFETCH in the test, which looks the value up by
        // the name of its variable.
        QTest::addColumn<TemplateFn>("tmpl");
        // The controls that take the focus, in the order of the table.
        QTest::addColumn<QList<int>>("order");
        // The explicit TemplateFn makes the value's type the same as the column's; a mismatch
        // stops the test.
        QTest::newRow("102 Spell View")
            << TemplateFn(SpellViewTemplate)
            << QList<int>{
                   IDC_CASTER,     IDC_LEVEL,  IDC_SCHOOL,     IDC_NAME, IDC_SPELL_DESCRIPTION,
                   IDC_CLOSE_VIEW, IDC_SEARCH, IDC_GLOBAL_VIEW};
        QTest::newRow("162 single spell") << TemplateFn(SpellViewSingleTemplate)
                                          << QList<int>{IDC_SPELL_DESCRIPTION, IDC_CLOSE_VIEW};
        // All the radios are listed because the focus chain holds each of them, although Tab stops
        // at no more than one per group.
        QTest::newRow("111 Dice Roller")
            << TemplateFn(DiceRollerTemplate)
            << QList<int>{IDC_DICE_COUNT, IDC_RADIO_D100, IDC_RADIO_D30,    IDC_RADIO_D20,
                          IDC_RADIO_D12,  IDC_RADIO_D10,  IDC_RADIO_D8,     IDC_RADIO_D6,
                          IDC_RADIO_D4,   IDC_RESULTS,    IDC_CRITICAL_HIT, IDC_ROLL,
                          IDC_CLEAR,      IDC_EXIT,       IDC_TOTAL};
        QTest::newRow("115 critical input")
            << TemplateFn(CriticalInputTemplate) << QList<int>{IDC_THAC0,         IDC_ARMOR_CLASS,
                                                               IDC_BONUS_HIT,     IDC_BONUS_DAMAGE,
                                                               IDC_SAVE_VS_DEATH, IDC_TARGET_SIZE,
                                                               IDC_WEAPON,        IDC_TARGET_TYPE,
                                                               IDC_LOCATION,      IDOK,
                                                               IDCANCEL};
        QTest::newRow("118 extern roll")
            << TemplateFn(ExternRollTemplate) << QList<int>{IDC_EXTERN_ROLL, IDOK, IDCANCEL};
        // With a single stop, one Tab has to come back to where it started: the walk gives IDOK,
        // IDOK.
        QTest::newRow("141 result") << TemplateFn(DamageTemplate) << QList<int>{IDOK};
        QTest::newRow("201 encounter combatant")
            << TemplateFn(CombatantTemplate)
            << QList<int>{IDC_COMB_NAME, IDC_COMB_SIDE,  IDC_COMB_HP, IDC_COMB_HPMAX,
                          IDC_COMB_MOD,  IDC_COMB_NOTES, IDOK,        IDCANCEL};
        QTest::newRow("202 encounter effect")
            << TemplateFn(EffectTemplate)
            << QList<int>{IDC_EFF_TEXT,      IDC_EFF_TARGET, IDC_EFF_ROUNDS,
                          IDC_EFF_PERMANENT, IDOK,           IDCANCEL};
        QTest::newRow("203 encounter action") << TemplateFn(ActionTemplate)
                                              << QList<int>{IDC_ACT_NONE,
                                                            IDC_ACT_WEAPON,
                                                            IDC_ACT_WEAPON_NAME,
                                                            IDC_ACT_SPEED,
                                                            IDC_ACT_SPELL,
                                                            IDC_ACT_SPELL_NAME,
                                                            IDC_ACT_SEGMENTS,
                                                            IDC_ACT_OTHER,
                                                            IDC_ACT_MODIFIER,
                                                            IDOK,
                                                            IDCANCEL};
        QTest::newRow("204 encounter cast")
            << TemplateFn(CastTemplate)
            << QList<int>{IDC_CAST_TREE,   IDC_CAST_CASTER,   IDC_CAST_LEVEL, IDC_CAST_TARGET,
                          IDC_CAST_ROUNDS, IDC_CAST_SEGMENTS, IDOK,           IDCANCEL};
        QTest::newRow("205 encounter file")
            << TemplateFn(EncounterFileTemplate)
            << QList<int>{IDC_FILE_LIST, IDC_FILE_NAME, IDOK, IDCANCEL};
        QTest::newRow("210 table") << TemplateFn(TableTemplate)
                                   << QList<int>{IDC_TABLE_INVITATION,
                                                 IDC_TABLE_PASTE,
                                                 IDC_TABLE_HOST,
                                                 IDC_TABLE_PORT,
                                                 IDC_TABLE_NAME,
                                                 IDC_TABLE_PLAYER,
                                                 IDC_TABLE_KEY,
                                                 IDC_TABLE_TLS,
                                                 IDC_TABLE_CA,
                                                 IDC_TABLE_JOIN,
                                                 IDC_TABLE_LEAVE,
                                                 IDC_TABLE_ADDRESS,
                                                 IDC_TABLE_HOST_PORT,
                                                 IDC_TABLE_HOST_START,
                                                 IDC_TABLE_HOST_NAME,
                                                 IDC_TABLE_INVITEE,
                                                 IDC_TABLE_INVITE,
                                                 IDC_TABLE_INVITE_TEXT,
                                                 IDCANCEL};
        QTest::newRow("149 Global View") << TemplateFn(GlobalViewTemplate)
                                         << QList<int>{IDC_LIBRARY_TREE, IDC_ADD_SPELL, IDCANCEL};
        QTest::newRow("114 About")
            << TemplateFn(AboutTemplate) << QList<int>{IDOK, IDC_PLAY_ANIMATION};
        QTest::newRow("159 Spell Book Manager")
            << TemplateFn(SpellBookManagerTemplate)
            << QList<int>{IDC_BOOK_LIST,    IDC_MODIFIED,   IDC_BOOK_TREE, IDC_SPELL_ADD,
                          IDC_SPELL_DELETE, IDC_SPELL_VIEW, IDC_AUTOVIEW,  IDC_BOOK_ADD,
                          IDC_BOOK_DELETE,  IDC_BOOK_PRINT, IDC_TO_RTF,    IDC_TO_HTML,
                          IDCANCEL};
        QTest::newRow("161 Select Caster")
            << TemplateFn(SelectCasterTemplate) << QList<int>{IDC_BOOK_NAME, IDOK, IDCANCEL};
        QTest::newRow("180 Spells of the Day")
            << TemplateFn(SpellsOfDayTemplate)
            << QList<int>{IDC_DAY_BOOK,     IDC_DAY_LEVEL,      IDC_DAY_ABILITY, IDC_DAY_APPLY,
                          IDC_DAY_SCHOOL,   IDC_DAY_HAND_SLOTS, IDC_DAY_SLOTS,   IDC_DAY_SPELLS,
                          IDC_DAY_MEMORIZE, IDC_DAY_REST,       IDC_DAY_SETS,    IDCANCEL};
        QTest::newRow("181 Memorize") << TemplateFn(MemorizeSpellTemplate)
                                      << QList<int>{IDC_MEM_SPELLS, IDC_MEM_COPIES, IDOK, IDCANCEL};
        QTest::newRow("182 Save Set")
            << TemplateFn(DaySetNameTemplate) << QList<int>{IDC_SET_NAME, IDOK, IDCANCEL};
        // The search pages are built here as windows of their own, and their lists have neither
        // IDOK nor IDCANCEL.
        QTest::newRow("101 search Type")
            << TemplateFn(TypePageTemplate)
            << QList<int>{IDC_SEARCH_CASTER, IDC_SEARCH_LEVELS,  IDC_LEVELS_ALL,
                          IDC_LEVELS_CLEAR,  IDC_SEARCH_SCHOOLS, IDC_SCHOOLS_ALL,
                          IDC_SCHOOLS_CLEAR, IDC_ONLY_REVERSIBLE};
        QTest::newRow("142 search String")
            << TemplateFn(StringPageTemplate)
            << QList<int>{IDC_GLOBAL_STRING,          IDC_RANGE_CONDITION,
                          IDC_COMPONENT_CONDITION,    IDC_DURATION_CONDITION,
                          IDC_CASTING_TIME_CONDITION, IDC_AREA_CONDITION,
                          IDC_SAVING_THROW_CONDITION, IDC_SEARCH_SYNTAX};
        QTest::newRow("143 search Found")
            << TemplateFn(FoundPageTemplate) << QList<int>{IDC_FOUND_LIST};
    }
    void tabFollowsTheControlTable() {
        QFETCH(TemplateFn, tmpl);
        QFETCH(QList<int>, order);
        auto owned = std::make_unique<CDialog>(tmpl());
        CDialog* dlg = owned.get();
        dlg->Create();
        // Keyboard focus works only in a visible, active window. Until the wait below succeeds,
        // focusWidget() may still be null.
        dlg->show();
        QVERIFY(QTest::qWaitForWindowActive(dlg));

        // The focus chain holds every one of them, disabled or not, in order.
        QList<int> chain;
        // The focus chain is a ring, so the loop ends when it is back at the dialog itself.
        for (QWidget* w = dlg->nextInFocusChain(); w && w != dlg; w = w->nextInFocusChain()) {
            // Ids that are not in the list are passed over here, though an enabled one would still
            // turn up in the Tab walk below. The window check leaves out widgets in separate
            // windows, such as the popup of a combo box.
            if (order.contains(IdOf(w)) && w->window() == dlg) chain.append(IdOf(w));
        }
        // Comparing whole lists also catches a control that is missing or appears twice.
        QCOMPARE(chain, order);

        // Tab walks the enabled ones once round and comes back to the first.
        QList<int> stops;
        // The expected stops are the listed controls that are enabled right after creation, with
        // each radio group reduced to one button.
        for (int id : order)
            if (IsTabStop(dlg->GetDlgItem(id))) stops.append(id);
        // first() must not be called on an empty list, so this check has to come before it.
        QVERIFY(!stops.isEmpty());
        // The walk starts from a known place, because a dialog may give its first focus to some
        // other control.
        dlg->GetDlgItem(stops.first())->setFocus(Qt::TabFocusReason);
        // Records where the focus really is rather than where it was sent, so a control that
        // refused the focus shows up in the comparison.
        QList<int> walked{IdOf(QApplication::focusWidget())};
        for (qsizetype i = 0; i < stops.size(); ++i) {
            // The focus moves with each key, so the target is asked for again every time.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(IdOf(QApplication::focusWidget()));
        }
        // One Tab per stop gives one more entry than there are stops: A, B, C are walked as A, B,
        // C, A. The first stop is added only after the loop, whose length depends on the list.
        stops.append(stops.first());
        QCOMPARE(walked, stops);
    }

    // Every one-line label shows its whole text and ends at least two pixels
    // before the field beside it.
    void labelsFitAndKeepTheirGap_data() {
        // Rows are named by the template's number, so a failure can be traced to its window.
        QTest::addColumn<TemplateFn>("tmpl");
        QTest::newRow("102") << TemplateFn(SpellViewTemplate);
        QTest::newRow("111") << TemplateFn(DiceRollerTemplate);
        QTest::newRow("115") << TemplateFn(CriticalInputTemplate);
        QTest::newRow("118") << TemplateFn(ExternRollTemplate);
        QTest::newRow("141") << TemplateFn(DamageTemplate);
        QTest::newRow("210") << TemplateFn(TableTemplate);
        QTest::newRow("101") << TemplateFn(TypePageTemplate);
        QTest::newRow("142") << TemplateFn(StringPageTemplate);
        QTest::newRow("201") << TemplateFn(CombatantTemplate);
        QTest::newRow("202") << TemplateFn(EffectTemplate);
        QTest::newRow("203") << TemplateFn(ActionTemplate);
        QTest::newRow("204") << TemplateFn(CastTemplate);
        QTest::newRow("205") << TemplateFn(EncounterFileTemplate);
    }
    void labelsFitAndKeepTheirGap() {
        QFETCH(TemplateFn, tmpl);
        CDialog dlg(tmpl());
        dlg.Create();
        // Only direct children count. Their geometry is in the dialog's own coordinates, while
        // that of widgets nested deeper is relative to another parent and could not be compared.
        const QList<QWidget*> controls = dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (const QLabel* label : dlg.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // A label that wraps may be narrower than its text, so the one-line measure does not
            // apply to it.
            if (label->wordWrap() || label->text().isEmpty()) continue;
            const QString name = label->text();
            // The & only marks the shortcut letter and is not drawn, so it is left out of the
            // width. It is removed from a copy, because remove() changes the string it is called
            // on and the name is still needed for the message.
            const int textWidth =
                QFontMetrics(label->font()).horizontalAdvance(QString(name).remove(u'&'));
            QVERIFY2(textWidth <= label->width(), qPrintable(name));
            const QRect r = label->geometry();
            for (const QWidget* w : controls) {
                // Other labels are not fields, and a group box surrounds controls rather than
                // standing beside them, so neither sets a limit.
                if (qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w)) continue;
                const QRect f = w->geometry();
                // Two controls share a row when their heights overlap. bottom() is the last pixel
                // inside a QRect, hence <=: a label with top 10 and height 8 ends at 17, so a
                // field starting at 17 is in its row and one starting at 18 is not.
                const bool sameRow = f.top() <= r.bottom() && r.top() <= f.bottom();
                // Fields that start at or left of the label's own left edge are not beside its end
                // and are skipped.
                if (!sameRow || f.left() <= r.left()) continue;
                // The gap is measured from the end of the text, not from the label's right edge,
                // which may reach further. A label at 10 with 30 pixels of text needs its field at
                // 42 or later.
                QVERIFY2(r.left() + textWidth + 2 <= f.left(),
                         qPrintable(name + QStringLiteral(" against ") + w->objectName()));
            }
        }
    }

  private:
    std::unique_ptr<UiServices> m_services;
};

// Starts a QApplication, which the dialogs need, and runs each test once for every row of its data
// function.
QTEST_MAIN(TemplatesTest)
#include "Templates_test.moc"
