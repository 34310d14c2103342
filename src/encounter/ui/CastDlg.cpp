// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/ui/CastDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include "encounter/ui/EncounterTemplate.h"
#include "files/Directory.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "spells/CasterConfigFile.h"
#include "spells/CasterSchoolTable.h"
#include "spells/SpellFile.h"
#include "spells/SpellLibrary.h"
#include "text/Translate.h"

namespace {

// The folder of a tree item (a caster or a level), and whether it is a spell.
constexpr int kFolderRole = Qt::UserRole;
// Set on spell items only. On a caster or level the role holds no value, which toBool() reads as
// false.
constexpr int kSpellRole = Qt::UserRole + 1;

// Walks the library tree downwards, extending the folder path at each branch. A branch stores its
// own path, a spell the path of the folder it lies in, which is what OnSpellChanged needs to find
// the file. The new items belong to their parent item.
void AddNodes(QTreeWidgetItem* parent, const std::vector<LibraryNode>& nodes,
              const std::string& folder) {
    for (const LibraryNode& node : nodes) {
        auto* item = new QTreeWidgetItem(parent, {ToQt(node.text)});
        if (node.kind == LibraryNode::Kind::File) {
            item->setData(0, kFolderRole, ToQt(folder));
            item->setData(0, kSpellRole, true);
        } else {
            const std::string path = JoinPath(folder, node.text);
            item->setData(0, kFolderRole, ToQt(path));
            AddNodes(item, node.children, path);
        }
    }
}

// Gives the place in a combo box whose entry 0 is "(no one)", hence the added 1: in {A, B} the
// name B gives 2. An unknown or empty choice falls back to 0, "(no one)", unless a combatant bears
// that very name.
int IndexOf(const std::vector<std::string>& names, const std::string& name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace

// The order of `combatants` matters: both combo boxes list it after "(no one)", and OnOK turns
// their indexes back into names through the same vector.
CCastDlg::CCastDlg(std::vector<std::string> combatants, std::string caster, QWidget* parent)
    : CDialog(CastTemplate(), parent),
      m_combatants(std::move(combatants)),
      m_initialCaster(std::move(caster)) {
    setObjectName(QString::number(IDD_ENCOUNTER_CAST));
}

// Fills the combo boxes, the level and the tree before connecting the signals, then calls
// OnSpellChanged once so that the labels and fields match the first state.
bool CCastDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CComboBox casters(GetDlgItem(IDC_CAST_CASTER));
    CComboBox targets(GetDlgItem(IDC_CAST_TARGET));
    casters.AddString(_("(no one)"));
    targets.AddString(_("(no one)"));
    for (const std::string& name : m_combatants) {
        casters.AddString(name);
        targets.AddString(name);
    }
    casters.SetCurSel(IndexOf(m_combatants, m_initialCaster));
    targets.SetCurSel(0);
    Item<QLineEdit>(IDC_CAST_LEVEL)->setText(QStringLiteral("1"));
    Item<QLabel>(IDC_CAST_DURATION)->setWordWrap(true);
    Item<QLabel>(IDC_CAST_TIME)->setWordWrap(true);
    // These labels show lines from spell files. Left to detect the format itself, a QLabel could
    // take such a line for rich text and show it altered.
    for (int id : {IDC_CAST_DURATION, IDC_CAST_TIME})
        Item<QLabel>(id)->setTextFormat(Qt::PlainText);
    FillTree();
    auto* tree = Item<QTreeWidget>(IDC_CAST_TREE);
    connect(tree, &QTreeWidget::currentItemChanged, this, [this] { OnSpellChanged(); });
    // Activating a spell works like OK, while activating a caster or level does not close the
    // dialog.
    connect(tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (item && item->data(0, kSpellRole).toBool()) OnOK();
    });
    // A new level needs only the kept Duration line read again, not the spell file. It also
    // rewrites the rounds field, replacing a length typed there by hand.
    connect(Item<QLineEdit>(IDC_CAST_LEVEL), &QLineEdit::textChanged, this,
            [this] { ReadDuration(); });
    OnSpellChanged();
    tree->setFocus(Qt::OtherFocusReason);
    return false;
}

void CCastDlg::FillTree() {
    auto* tree = Item<QTreeWidget>(IDC_CAST_TREE);
    tree->setHeaderHidden(true);
    tree->setAccessibleName(ToQt(_("Spells of the library")));
    std::vector<std::string> casters;
    CasterSchoolTable table;
    CCasterConfigFile config(Prompter());
    // If the casters cannot be loaded the tree stays empty; the dialog still opens, but OK then
    // keeps asking for a spell.
    if (!config.LoadCasters(casters, table, Profile())) return;
    for (const LibraryNode& caster : BuildLibraryTree(casters)) {
        auto* item = new QTreeWidgetItem(tree, {ToQt(caster.text)});
        item->setData(0, kFolderRole, ToQt(caster.text));
        AddNodes(item, caster.children, caster.text);
    }
}

bool CCastDlg::SelectSpell(const std::string& caster, const std::string& level,
                           const std::string& name) {
    auto* tree = Item<QTreeWidget>(IDC_CAST_TREE);
    // Joined the same way as in AddNodes, so that the two paths can be compared as text.
    const std::string folder = JoinPath(caster, level);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item->data(0, kSpellRole).toBool() && FromQt(item->text(0)) == name &&
            FromQt(item->data(0, kFolderRole).toString()) == folder) {
            tree->setCurrentItem(item);
            return true;
        }
    }
    return false;
}

// Clears what was read from the former spell first, so a branch, a missing file or one that does
// not parse leaves no old lines behind. m_haveSpell becomes true only after a successful parse,
// and OnOK depends on it.
void CCastDlg::OnSpellChanged() {
    QTreeWidgetItem* item = Item<QTreeWidget>(IDC_CAST_TREE)->currentItem();
    m_haveSpell = false;
    m_durationLine.clear();
    m_castingLine.clear();
    auto* segments = Item<QLineEdit>(IDC_CAST_SEGMENTS);
    segments->clear();
    if (item && item->data(0, kSpellRole).toBool()) {
        const std::string folder = FromQt(item->data(0, kFolderRole).toString());
        const std::string name = FromQt(item->text(0));
        const std::string path = FindSpellFile(folder, name + ".txt", Prompter());
        std::optional<SpellRecord> record =
            path.empty() ? std::nullopt : ParseSpellFile(path, Prompter());
        if (record) {
            m_haveSpell = true;
            // The title inside the file goes before the file's name, which serves when the title
            // is empty.
            m_strSpell = record->title.empty() ? name : record->title;
            m_durationLine = record->duration;
            m_castingLine = record->castingTime;
            m_segments = ReadCastingTime(record->castingTime);
            // A casting time that does not read leaves the field empty for the user to type.
            if (m_segments) segments->setText(QString::number(*m_segments));
        }
    }
    Item<QLabel>(IDC_CAST_TIME)
        ->setText(m_haveSpell ? ToQt(m_castingLine.empty() ? std::string(_("No casting time line."))
                                                           : m_castingLine)
                              : QString());
    // Comes last because it works from m_haveSpell and m_durationLine as set above.
    ReadDuration();
}

// Turns the kept Duration line and the typed level into the rounds field, the note under the line
// and m_kind. With "1 rd./level", level 5 fills in 5, and changing the level to 7 fills in 7.
void CCastDlg::ReadDuration() {
    auto* rounds = Item<QLineEdit>(IDC_CAST_ROUNDS);
    auto* label = Item<QLabel>(IDC_CAST_DURATION);
    if (!m_haveSpell) {
        label->setText(ToQt(_("Choose a spell.")));
        rounds->clear();
        return;
    }
    bool ok = false;
    const int level = Item<QLineEdit>(IDC_CAST_LEVEL)->text().toInt(&ok);
    // Text that is no integer becomes level 0, which lies below the lowest caster level, so the
    // line counts as Unreadable.
    const SpellDuration d = ReadSpellDuration(m_durationLine, ok ? level : 0);
    m_kind = d.kind;
    QString note;
    switch (d.kind) {
        case DurationKind::Rounds:
            rounds->setText(QString::number(d.rounds));
            break;
        case DurationKind::Instantaneous:
            rounds->clear();
            note = ToQt(_("Instantaneous: no effect to count down."));
            break;
        case DurationKind::Permanent:
            rounds->clear();
            note = ToQt(_("Permanent: it lasts until ended."));
            break;
        case DurationKind::Special:
        case DurationKind::Unreadable:
            rounds->clear();
            note = ToQt(_("Type its length in rounds."));
            break;
    }
    const QString line =
        ToQt(m_durationLine.empty() ? std::string(_("No duration line.")) : m_durationLine);
    label->setText(note.isEmpty() ? line : line + QLatin1Char('\n') + note);
}

// Checks spell, level and rounds in that order; each failure shows a box and returns with the
// dialog still open. The results are complete only when EndDialog is reached.
void CCastDlg::OnOK() {
    if (!m_haveSpell) {
        AfxMessageBox(this,
                      {_("Choose a spell."), _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    bool ok = false;
    const int level = Item<QLineEdit>(IDC_CAST_LEVEL)->text().toInt(&ok);
    if (!ok || level < kMinCasterLevel || level > kMaxDurationCasterLevel) {
        AfxMessageBox(
            this, {Fill(_("Please enter an integer between %1 and %2."),
                        {std::to_string(kMinCasterLevel), std::to_string(kMaxDurationCasterLevel)}),
                   _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        GetDlgItem(IDC_CAST_LEVEL)->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_nLevel = level;
    const QString typed = Item<QLineEdit>(IDC_CAST_ROUNDS)->text().trimmed();
    const int rounds = typed.toInt(&ok);
    // An empty field passes here and is judged by the spell's kind below.
    if (!typed.isEmpty() && (!ok || rounds < 1 || rounds > kMaxEffectRounds)) {
        AfxMessageBox(this, {Fill(_("Please enter an integer between %1 and %2."),
                                  {"1", std::to_string(kMaxEffectRounds)}),
                             _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        GetDlgItem(IDC_CAST_ROUNDS)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // No length is accepted only where the kind explains it: an instantaneous spell leaves nothing
    // to count, and a permanent one has no end.
    if (typed.isEmpty() && m_kind != DurationKind::Instantaneous &&
        m_kind != DurationKind::Permanent) {
        AfxMessageBox(this, {Fill(_("The duration \"%1\" cannot be read: type its length in "
                                    "rounds."),
                                  {m_durationLine}),
                             _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        GetDlgItem(IDC_CAST_ROUNDS)->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_rounds = typed.isEmpty() ? std::nullopt : std::optional<int>(rounds);
    // A typed length wins over the spell's own kind: 10 typed for a permanent spell makes an
    // effect of 10 rounds, and an instantaneous one gets an effect after all.
    if (!typed.isEmpty()) m_kind = DurationKind::Rounds;
    const QString seg = Item<QLineEdit>(IDC_CAST_SEGMENTS)->text().trimmed();
    const int segments = seg.toInt(&ok);
    // Without a number here the caller leaves the caster's action as it was.
    m_segments = seg.isEmpty() || !ok ? std::nullopt : std::optional<int>(segments);
    const int caster = Item<QComboBox>(IDC_CAST_CASTER)->currentIndex();
    const int target = Item<QComboBox>(IDC_CAST_TARGET)->currentIndex();
    // Entry 0 is "(no one)", so index 2 means m_combatants[1].
    m_strCaster = caster > 0 ? m_combatants[static_cast<std::size_t>(caster - 1)] : "";
    m_strTarget = target > 0 ? m_combatants[static_cast<std::size_t>(target - 1)] : "";
    EndDialog(IDOK);
}
