// SPDX-License-Identifier: GPL-3.0-or-later
#include "encounter/ui/EncounterDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <ctime>

#include "dice/RollLogService.h"
#include "dice/WeaponTable.h"
#include "encounter/EncounterDay.h"
#include "encounter/EncounterFile.h"
#include "encounter/ui/ActionDlg.h"
#include "encounter/ui/CastDlg.h"
#include "encounter/ui/CombatantDlg.h"
#include "encounter/ui/EffectDlg.h"
#include "encounter/ui/EncounterFileDlg.h"
#include "encounter/ui/EncounterTemplate.h"
#include "files/Directory.h"
#include "files/FolderEdits.h"
#include "platform/AccessibleNames.h"
#include "platform/ChangeWatcher.h"
#include "platform/OwnTextDelegate.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Runs a combat in a modeless window: m_encounter holds the whole state, and the controls are
// redrawn from it. A handler changes m_encounter and then calls Changed, which marks it modified
// and rebuilds the lists through Refresh. Rows carry a combatant's name or an effect's index, not
// pointers, because the encounter may be replaced at any time by a load, a merge or a change on
// disk. m_disk describes the file as last read or saved and must change together with m_encounter,
// since reloading and saving compare against it.
constexpr const char* kSection = "Encounter";
// A combatant row's hit points, now and at most, for the bar.
constexpr int kHpRole = Qt::UserRole;
constexpr int kHpMaxRole = Qt::UserRole + 1;
// The combatant's name, as it is kept.
constexpr int kNameRole = Qt::UserRole + 2;
// An effect's place in the encounter's list.
constexpr int kEffectRole = Qt::UserRole;
// The most lines the log keeps.
constexpr int kMaxLogLines = 2000;

// Hit points as a bar of the share left, with the numbers over it: green
// above half, amber above a quarter, red below, empty at 0 or less.
class CHitPointDelegate : public COwnTextDelegate {
  public:
    using COwnTextDelegate::COwnTextDelegate;

    // The base class draws the cell without its text, then the frame, the bar and the numbers go
    // on top in that order, so the bar never hides the numbers.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QStyleOptionViewItem opt = DrawAllButText(painter, option, index);
        const QString& text = opt.text;
        const int hp = index.data(kHpRole).toInt();
        const int max = index.data(kHpMaxRole).toInt();
        const QRect r = opt.rect.adjusted(3, 3, -3, -3);
        // Pairs with restore() below: the view uses the same painter for other cells, which would
        // otherwise inherit this pen and brush.
        painter->save();
        painter->setPen(opt.palette.color(QPalette::Mid));
        painter->setBrush(opt.palette.color(QPalette::Base));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        // A maximum of 0 must not reach the division below.
        if (max > 0 && hp > 0) {
            // Hit points above the maximum would draw the bar past its frame, hence the limit of
            // 1. The bounds are exclusive: 10 of 20 is 0.5 and amber, 5 of 20 is 0.25 and red.
            const double share = std::min(1.0, static_cast<double>(hp) / max);
            const QColor color = share > 0.5    ? QColor(0x4c, 0xaf, 0x50)
                                 : share > 0.25 ? QColor(0xff, 0xb3, 0x00)
                                                : QColor(0xe5, 0x39, 0x35);
            QRect bar = r.adjusted(1, 1, -1, -1);
            // An inner width of 100 pixels at 6 of 20 hit points gives a bar of 30.
            bar.setWidth(static_cast<int>(bar.width() * share));
            painter->fillRect(bar, color);
        }
        painter->setPen(opt.palette.color(QPalette::Text));
        painter->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, text);
        painter->restore();
    }
};

// Makes a button without text, which SetTexts adds so that a change of language can replace it.
QPushButton* MakeButton(QWidget* parent, int id) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::number(id));
    // In a dialog Qt makes push buttons auto-default, and Enter would then press one of them. Here
    // Enter in the amount field is meant for damage alone.
    b->setAutoDefault(false);
    return b;
}

// The buddy receives the focus when the label's "&" key is pressed. Plain text keeps names and
// messages from being taken for markup.
QLabel* MakeLabel(QWidget* parent, int id, QWidget* buddy) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setTextFormat(Qt::PlainText);
    if (buddy) label->setBuddy(buddy);
    return label;
}

// A weapon's speed is asked of the encounter, because the action dialog leaves the modifier of a
// weapon action at 0.
std::string ActionText(const CEncounter& e, const CombatAction& action) {
    switch (action.kind) {
        case ActionKind::Weapon:
            return Fill(_("%1 (speed %2)"),
                        {action.what, std::to_string(e.ActionModifier(action))});
        case ActionKind::Spell:
            // The plural form takes an unsigned count; a negative modifier would wrap round to a
            // huge one, so it is held at 0 for that choice only. The text still shows the real
            // number.
            return Fill(TrN("casts %1 (%2 segment)", "casts %1 (%2 segments)",
                            static_cast<unsigned long>(std::max(0, action.modifier))),
                        {action.what, std::to_string(action.modifier)});
        case ActionKind::Other:
            return Fill(_("other (%1)"), {std::to_string(action.modifier)});
        case ActionKind::None:
            break;
    }
    // An empty cell would read as nothing at all.
    return "-";
}

// A weapon table that cannot be opened gives an empty list, not an error; OnAction can still offer
// the weapons the encounter knows.
std::vector<std::string> WeaponNames() {
    CWeaponTable table(Prompter());
    std::vector<std::string> names;
    if (table.OpenFailed()) return names;
    for (const WeaponEntry& w : table.LoadWeapons()) names.push_back(w.name);
    return names;
}

}  // namespace

// Creates the window at once instead of waiting for DoModal, which is why closing goes through
// DestroyWindow.
CEncounterDlg::CEncounterDlg(QWidget* parent) : CDialog(EncounterTemplate(), parent) {
    setObjectName(QString::number(IDD_ENCOUNTER));
    Create(parent);
}

CEncounterDlg::~CEncounterDlg() = default;

// The order counts: SetTexts needs the controls and puts the two entries into the rule box,
// LoadProfile may bring in the last encounter, and Refresh then shows it and picks the rule's
// entry. The watcher has to exist before WatchFolder uses it.
bool CEncounterDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    BuildControls();
    SetTexts();
    // A generator that is seeded already is left alone, so opening this window does not restart
    // its sequence.
    if (!RandomSeeded()) SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    LoadProfile();
    Refresh();
    m_watcher =
        new CChangeWatcher([this](const CChangeWatcher::Changes&) { ReloadIfChanged(); }, this);
    WatchFolder();
    m_list->setFocus(Qt::OtherFocusReason);
    return true;
}

// While the encounter folder does not exist, the current folder is watched too, so that its
// creation is noticed. ReloadIfChanged calls this each time to move on to the real folder once it
// is there.
void CEncounterDlg::WatchFolder() {
    const std::string folder = ResolveCaseTolerant(kEncounterFolder);
    m_watcher->Watch(IsFolder(folder) ? std::vector<std::string>{folder}
                                      : std::vector<std::string>{folder, "."});
}

// Called on any change in the watched folders, so most of its work is to find out whether this
// encounter is concerned. Returns true only when the encounter was replaced by what the file
// holds.
bool CEncounterDlg::ReloadIfChanged() {
    WatchFolder();
    // Nothing is reloaded for an encounter that has no file yet, or whose name no longer matches
    // the one m_disk describes.
    if (m_disk.name.empty() || m_disk.name != m_encounter.name || !EncounterChangedOnDisk(m_disk))
        return false;
    if (m_modified) {
        // Its changes stay; the save will offer the merge.
        if (!m_toldChanged)
            Log(Fill(_("\"%1\" was changed by another program: saving offers to merge."),
                     {m_encounter.name}));
        // Keeps the message from being repeated at each further change on disk. A successful save
        // or load clears the flag.
        m_toldChanged = true;
        return false;
    }
    std::string error;
    // Read into locals first, so a failed load leaves both the shown encounter and m_disk as they
    // were.
    EncounterOnDisk disk;
    std::optional<CEncounter> loaded = LoadEncounter(m_encounter.name, error, &disk);
    // Gone or no longer an encounter: what is shown stays, to be saved again.
    if (!loaded) return false;
    m_encounter = std::move(*loaded);
    // Has to move along with the encounter: with the former state kept, the next notice would find
    // the same change again.
    m_disk = std::move(disk);
    Log(Fill(_("Read again: \"%1\" was changed by another program."), {m_encounter.name}));
    Refresh();
    return true;
}

// Creates the controls, wires them up and lays them out, but gives the buttons, labels and headers
// no text; SetTexts does that and can be run again.
void CEncounterDlg::BuildControls() {
    MakeResizable(300, 220);

    m_status = MakeLabel(this, IDC_ENC_STATUS, nullptr);
    QFont big = m_status->font();
    big.setBold(true);
    m_status->setFont(big);
    m_rule = new QComboBox(this);
    m_rule->setObjectName(QString::number(IDC_ENC_RULE));
    m_ruleLabel = MakeLabel(this, IDC_ENC_RULE_LABEL, m_rule);
    m_d6 = new QCheckBox(this);
    m_d6->setObjectName(QString::number(IDC_ENC_D6));
    // Both connections use signals that Qt sends for the user's actions only. Refresh sets the
    // same controls from the encounter, and with currentIndexChanged or toggled that would come
    // back here as a change.
    connect(m_rule, &QComboBox::activated, this, [this] { ReadRule(); });
    connect(m_d6, &QCheckBox::clicked, this, [this] { ReadRule(); });

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(IDC_ENC_LIST));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    // Only this column is painted by the delegate; it reads the two hit point roles that
    // RefreshCombatants stores in the row.
    m_list->setItemDelegateForColumn(kEncColHitPoints, new CHitPointDelegate(m_list));
    m_list->header()->setStretchLastSection(true);
    const QFontMetrics fm(m_list->font());
    // Widths are measured from sample texts in the list's own font, so they grow with it; the
    // added pixels leave room for margins.
    m_list->setColumnWidth(kEncColInitiative,
                           fm.horizontalAdvance(QStringLiteral("\u25B6 000")) + 16);
    m_list->setColumnWidth(kEncColName,
                           fm.horizontalAdvance(QStringLiteral("Goblin chief of")) + 16);
    m_list->setColumnWidth(kEncColSide, fm.horizontalAdvance(QStringLiteral("Goblins and")) + 16);
    m_list->setColumnWidth(kEncColHitPoints, fm.horizontalAdvance(QStringLiteral("000/000")) + 40);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    // Activating a row, by double-click or Enter depending on the platform, opens the same dialog
    // as the action button.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { OnAction(); });

    m_next = MakeButton(this, IDC_ENC_NEXT);
    m_newRound = MakeButton(this, IDC_ENC_NEWROUND);
    m_add = MakeButton(this, IDC_ENC_ADD);
    m_action = MakeButton(this, IDC_ENC_ACTION);
    m_remove = MakeButton(this, IDC_ENC_REMOVE);
    m_amount = new QLineEdit(this);
    m_amount->setObjectName(QString::number(IDC_ENC_AMOUNT));
    m_amount->setPlaceholderText(QStringLiteral("2d6+1"));
    m_amount->setMaxLength(200);
    m_amountLabel = MakeLabel(this, IDC_ENC_AMOUNT_LABEL, m_amount);
    m_damage = MakeButton(this, IDC_ENC_DAMAGE);
    m_heal = MakeButton(this, IDC_ENC_HEAL);
    m_error = MakeLabel(this, IDC_ENC_ERROR, nullptr);
    // Hidden until an amount is refused; the next accepted amount hides it again.
    m_error->hide();

    m_effects = new QTreeWidget(this);
    m_effects->setObjectName(QString::number(IDC_ENC_EFFECTS));
    m_effects->setRootIsDecorated(false);
    m_effects->setUniformRowHeights(true);
    m_effects->setAllColumnsShowFocus(true);
    m_effects->setColumnWidth(kEncColEffect,
                              fm.horizontalAdvance(QStringLiteral("Goblin 2 stunned and")) + 16);
    m_effects->setColumnWidth(kEncColTarget,
                              fm.horizontalAdvance(QStringLiteral("Goblin chief of")) + 16);
    m_effects->setColumnWidth(kEncColLeft,
                              fm.horizontalAdvance(QStringLiteral("Rounds left")) + 24);
    connect(m_effects, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    m_effectsLabel = MakeLabel(this, IDC_ENC_EFFECTS_LABEL, m_effects);
    m_addEffect = MakeButton(this, IDC_ENC_ADD_EFFECT);
    m_cast = MakeButton(this, IDC_ENC_CAST);
    m_endEffect = MakeButton(this, IDC_ENC_END_EFFECT);

    m_log = new QListWidget(this);
    m_log->setObjectName(QString::number(IDC_ENC_LOG));
    m_logLabel = MakeLabel(this, IDC_ENC_LOG_LABEL, m_log);
    m_save = MakeButton(this, IDC_ENC_SAVE);
    m_load = MakeButton(this, IDC_ENC_LOAD);
    m_close = MakeButton(this, IDC_ENC_CLOSE);

    connect(m_next, &QPushButton::clicked, this, &CEncounterDlg::OnNext);
    connect(m_newRound, &QPushButton::clicked, this, &CEncounterDlg::OnNewRound);
    connect(m_add, &QPushButton::clicked, this, &CEncounterDlg::OnAddCombatant);
    connect(m_action, &QPushButton::clicked, this, &CEncounterDlg::OnAction);
    connect(m_remove, &QPushButton::clicked, this, &CEncounterDlg::OnRemove);
    connect(m_damage, &QPushButton::clicked, this, &CEncounterDlg::OnDamage);
    connect(m_heal, &QPushButton::clicked, this, &CEncounterDlg::OnHeal);
    // Enter in the amount field deals damage; healing needs its button.
    connect(m_amount, &QLineEdit::returnPressed, this, &CEncounterDlg::OnDamage);
    connect(m_addEffect, &QPushButton::clicked, this, &CEncounterDlg::OnAddEffect);
    connect(m_cast, &QPushButton::clicked, this, &CEncounterDlg::OnCast);
    connect(m_endEffect, &QPushButton::clicked, this, &CEncounterDlg::OnEndEffect);
    connect(m_save, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(m_load, &QPushButton::clicked, this, &CEncounterDlg::OnLoad);
    connect(m_close, &QPushButton::clicked, this, &CEncounterDlg::OnCancel);
    // Space is Next wherever it types nothing; a text field keeps its spaces.
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    // Goes to the handler and not through the button, so OnNext itself has to look whether the
    // button is enabled.
    connect(space, &QShortcut::activated, this, &CEncounterDlg::OnNext);
    auto* newRound = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
    // Likewise not stopped by a disabled button: OnNewRound checks for combatants on its own.
    connect(newRound, &QShortcut::activated, this, &CEncounterDlg::OnNewRound);

    auto* top = new QHBoxLayout;
    top->addWidget(m_status, 1);
    top->addWidget(m_ruleLabel);
    top->addWidget(m_rule);
    top->addWidget(m_d6);
    auto* turns = new QHBoxLayout;
    for (QPushButton* b : {m_next, m_newRound, m_add, m_action, m_remove}) turns->addWidget(b);
    turns->addStretch(1);
    auto* hp = new QHBoxLayout;
    hp->addWidget(m_amountLabel);
    hp->addWidget(m_amount, 1);
    hp->addWidget(m_damage);
    hp->addWidget(m_heal);
    auto* effectButtons = new QHBoxLayout;
    for (QPushButton* b : {m_addEffect, m_cast, m_endEffect}) effectButtons->addWidget(b);
    effectButtons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_save);
    bottom->addWidget(m_load);
    bottom->addStretch(1);
    bottom->addWidget(m_close);
    // Given the dialog as parent, the layout also takes the widgets of the nested rows. The
    // stretch factors 3, 2 and 1 share the spare height between combatants, effects and log: of
    // 600 pixels they would get about 300, 200 and 100.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 3);
    layout->addLayout(turns);
    layout->addLayout(hp);
    layout->addWidget(m_error);
    layout->addWidget(m_effectsLabel);
    layout->addWidget(m_effects, 2);
    layout->addLayout(effectButtons);
    layout->addWidget(m_logLabel);
    layout->addWidget(m_log, 1);
    layout->addLayout(bottom);

    // Tab follows this list rather than the order of creation, so a new control needs a place here
    // as well as in the layout.
    QWidget* order[] = {m_rule,      m_d6,     m_list,   m_next, m_newRound, m_add,       m_action,
                        m_remove,    m_amount, m_damage, m_heal, m_effects,  m_addEffect, m_cast,
                        m_endEffect, m_log,    m_save,   m_load, m_close};
    // Links each control to its successor; 19 entries make 18 pairs, and i + 1 stays inside the
    // array.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

// Can run any number of times: at the start and again at each change of language. It replaces
// texts only and leaves the encounter alone.
void CEncounterDlg::SetTexts() {
    // N_ only marks the strings for translation, and Tr below looks them up at run time, in the
    // language then set. The second text of each pair is the name given to assistive tools,
    // without the "&" of the caption.
    const std::pair<QPushButton*, std::pair<const char*, const char*>> buttons[] = {
        {m_next, {N_("Ne&xt"), N_("Next to act (Space)")}},
        {m_newRound, {N_("New &round"), N_("New round: roll initiative (Ctrl+N)")}},
        {m_add, {N_("&Add combatant\u2026"), N_("Add combatant")}},
        {m_action, {N_("Ac&tion\u2026"), N_("Action of the selected combatant")}},
        {m_remove, {N_("Re&move"), N_("Remove the selected combatant")}},
        {m_damage, {N_("&Damage"), N_("Damage the selected combatant")}},
        {m_heal, {N_("&Heal"), N_("Heal the selected combatant")}},
        {m_addEffect, {N_("Add &effect\u2026"), N_("Add effect")}},
        {m_cast, {N_("&Cast\u2026"), N_("Cast a spell of the library or of a book's day")}},
        {m_endEffect, {N_("E&nd effect"), N_("End the selected effect")}},
        {m_save, {N_("&Save\u2026"), N_("Save the encounter")}},
        {m_load, {N_("&Load\u2026"), N_("Load an encounter")}},
        {m_close, {N_("Close"), N_("Close")}},
    };
    for (const auto& [button, texts] : buttons) {
        button->setText(ToQt(Tr(texts.first)));
        button->setAccessibleName(ToQt(Tr(texts.second)));
    }
    m_ruleLabel->setText(ToQt(_("&Initiative:")));
    // clear() loses the selection, so it is remembered and set again. On the first run the box is
    // still empty, the index is -1, and the first entry is taken.
    const int rule = m_rule->currentIndex();
    m_rule->clear();
    // The order is fixed by its readers: ReadRule and Refresh take index 1 for "by combatant".
    m_rule->addItems({ToQt(_("by side")), ToQt(_("by combatant"))});
    m_rule->setCurrentIndex(rule < 0 ? 0 : rule);
    m_rule->setAccessibleName(ToQt(_("Initiative")));
    m_d6->setText(ToQt(_("Older rule: 1d&6")));
    m_list->setAccessibleName(ToQt(_("Combatants in initiative order")));
    m_list->setHeaderLabels({ToQt(_("Init.")), ToQt(_("Name")), ToQt(_("Side")),
                             ToQt(_("Hit points")), ToQt(_("Action"))});
    m_amountLabel->setText(ToQt(_("Amo&unt (number or dice):")));
    m_amount->setAccessibleName(ToQt(_("Amount of damage or healing")));
    m_error->setAccessibleName(ToQt(_("Amount error")));
    m_effectsLabel->setText(ToQt(_("E&ffects:")));
    m_effects->setAccessibleName(ToQt(_("Effects")));
    m_effects->setHeaderLabels(
        {ToQt(_("Effect")), ToQt(_("On")), ToQt(_("Rounds left")), ToQt(_("Ends at round"))});
    m_logLabel->setText(ToQt(_("Lo&g:")));
    m_log->setAccessibleName(ToQt(_("Log of the encounter")));
    m_status->setAccessibleName(ToQt(_("Round")));
}

void CEncounterDlg::Retranslate() {
    CDialog::Retranslate();
    // A null m_list means the controls are not built yet, and there is nothing to translate.
    if (!m_list) return;
    SetTexts();
    Refresh();
}

// Restores size, then place, then the last encounter. The size comes first because keeping the
// window on the screen needs the size of its frame.
void CEncounterDlg::LoadProfile() {
    IProfile& profile = Profile();
    const int w = profile.GetProfileInt(kSection, "Width", 0);
    const int h = profile.GetProfileInt(kSection, "Height", 0);
    // Missing values read as 0 and lead to the default size; stored ones are raised to the minimum
    // if they are smaller.
    resize(w > 0 && h > 0 ? QSize(w, h).expandedTo(minimumSize())
                          : MapDialogRect(0, 0, 420, 300).size());
    // INT_MIN stands for "not stored". 0 or a negative number could not, since a window on a
    // screen to the left has a negative position.
    const int x = profile.GetProfileInt(kSection, "X", INT_MIN);
    const int y = profile.GetProfileInt(kSection, "Y", INT_MIN);
    if (x != INT_MIN && y != INT_MIN) {
        QPoint at(x, y);
        // The stored place may lie on a screen that is gone or has become smaller, so the frame is
        // moved back into the usable area.
        if (const QScreen* s = screen())
            at = KeepOnScreen(at, FrameRect(this, parentWidget()).size(), s->availableGeometry());
        move(at);
    }
    // The last encounter opens again, unless it is gone.
    const std::string last = profile.GetProfileString(kSection, "Last", "");
    // A missing file is passed over quietly, as is one that fails to load: the window then starts
    // with the empty encounter. On success m_disk is filled by the same call.
    if (!last.empty() && EncounterExists(last)) {
        std::string error;
        if (std::optional<CEncounter> e = LoadEncounter(last, error, &m_disk))
            m_encounter = std::move(*e);
    }
}

// The place is the frame's corner, which move() takes, but the size is that of the inside, which
// resize() takes. Storing the frame's size would make the window grow by its border each time it
// is opened.
void CEncounterDlg::SaveGeometry() {
    IProfile& profile = Profile();
    const QRect frame = frameGeometry();
    profile.WriteProfileInt(kSection, "X", frame.x());
    profile.WriteProfileInt(kSection, "Y", frame.y());
    profile.WriteProfileInt(kSection, "Width", width());
    profile.WriteProfileInt(kSection, "Height", height());
}

// An encounter named Bridge with unsaved changes shows as "Encounter - Bridge*".
void CEncounterDlg::UpdateTitle() {
    QString title = m_encounter.name.empty() ? ToQt(_("Encounter"))
                                             : ToQt(Fill(_("Encounter - %1"), {m_encounter.name}));
    if (m_modified) title += QLatin1Char('*');
    setWindowTitle(title);
}

// Redraws the window from m_encounter and changes nothing in it. UpdateButtons comes last because
// it depends on the selection the two lists have restored by then.
void CEncounterDlg::Refresh() {
    UpdateTitle();
    const std::string status =
        m_encounter.round == 0
            ? std::string(_("Before the first round"))
            : Fill(_("Round %1 (turn %2, round %3 of the turn)"),
                   {std::to_string(m_encounter.round), std::to_string(m_encounter.Turn()),
                    std::to_string(m_encounter.RoundOfTurn())});
    m_status->setText(ToQt(status));
    m_rule->setCurrentIndex(m_encounter.rule.byCombatant ? 1 : 0);
    m_d6->setChecked(m_encounter.rule.d6);
    RefreshCombatants();
    RefreshEffects();
    UpdateButtons();
}

// Rebuilds the rows in initiative order and selects the same combatant again by name, since its
// row may have moved.
void CEncounterDlg::RefreshCombatants() {
    // Taken before clear(), which removes the current row. After a reload the name is looked up in
    // the new encounter, and a combatant that is gone leaves nothing selected.
    const Combatant* selected = Selected();
    const std::string keep = selected ? selected->name : "";
    m_list->clear();
    QTreeWidgetItem* current = nullptr;
    const QColor acting = palette().color(QPalette::Highlight).lighter(170);
    for (const Combatant* c : m_encounter.Order()) {
        const bool now = m_encounter.IsActing(*c);
        const QString init = c->initiative ? QString::number(*c->initiative) : QStringLiteral("-");
        auto* item = new QTreeWidgetItem(
            m_list, {now ? QStringLiteral("\u25B6 ") + init : init, ToQt(c->name), ToQt(c->side),
                     QStringLiteral("%1/%2").arg(c->hp).arg(c->hpMax),
                     ToQt(ActionText(m_encounter, c->action))});
        // The cell's text is for reading; the delegate draws the bar from these two numbers.
        item->setData(kEncColHitPoints, kHpRole, c->hp);
        item->setData(kEncColHitPoints, kHpMaxRole, c->hpMax);
        // Selected looks the combatant up by this value and not by the visible text, so the
        // display may change without breaking the lookup.
        item->setData(kEncColName, kNameRole, ToQt(c->name));
        item->setTextAlignment(kEncColInitiative, Qt::AlignRight | Qt::AlignVCenter);
        if (!c->notes.empty()) item->setToolTip(kEncColName, ToQt(c->notes));
        // Several rows can be marked at once, because all who act on the same count are acting
        // together.
        if (now) {
            QFont bold = item->font(0);
            bold.setBold(true);
            for (int col = 0; col < m_list->columnCount(); ++col) {
                item->setFont(col, bold);
                // The hit point cell keeps its normal background, as its delegate draws a frame
                // and bar of its own there.
                if (col != kEncColHitPoints) item->setBackground(col, acting);
            }
        }
        if (c->name == keep) current = item;
    }
    if (current) m_list->setCurrentItem(current);
}

// The selection is kept by position, because two effects may have the same text and target. If the
// second of three is ended, position 1 stays selected and now holds what was the third.
void CEncounterDlg::RefreshEffects() {
    const int keep =
        m_effects->currentItem() ? m_effects->currentItem()->data(0, kEffectRole).toInt() : -1;
    m_effects->clear();
    for (std::size_t i = 0; i < m_encounter.effects.size(); ++i) {
        const Effect& f = m_encounter.effects[i];
        const std::optional<int> left = f.RoundsLeft(m_encounter.round);
        const std::optional<int> end = f.EndRound();
        auto* item = new QTreeWidgetItem(
            m_effects, {ToQt(f.text), f.target.empty() ? QStringLiteral("-") : ToQt(f.target),
                        left ? QString::number(*left) : ToQt(_("until ended")),
                        end ? QString::number(*end) : QStringLiteral("-")});
        // OnEndEffect erases by this index, which holds only until the list of effects changes;
        // each change therefore has to be followed by a rebuild.
        item->setData(0, kEffectRole, static_cast<int>(i));
        if (static_cast<int>(i) == keep) m_effects->setCurrentItem(item);
    }
}

// Runs after each refresh and whenever the current row of either list changes.
void CEncounterDlg::UpdateButtons() {
    const bool selected = Selected() != nullptr;
    const bool any = !m_encounter.combatants.empty();
    // Before the first round there is no initiative to walk through, so New round has to come
    // first.
    m_next->setEnabled(any && m_encounter.round > 0);
    m_newRound->setEnabled(any);
    for (QWidget* w : std::initializer_list<QWidget*>{m_action, m_remove, m_damage, m_heal})
        w->setEnabled(selected);
    m_endEffect->setEnabled(m_effects->currentItem() != nullptr);
}

// Finds the combatant anew by name at each call and gives null when no row is current. The pointer
// leads into m_encounter, so do not keep it across a dialog or a change to the combatants.
Combatant* CEncounterDlg::Selected() {
    QTreeWidgetItem* item = m_list ? m_list->currentItem() : nullptr;
    if (!item) return nullptr;
    return m_encounter.Find(FromQt(item->data(kEncColName, kNameRole).toString()));
}

// Adds at the end and drops the oldest lines beyond the limit. takeItem hands the item over to the
// caller, so it has to be deleted here.
void CEncounterDlg::Log(const std::string& line) {
    m_log->addItem(ToQt(line));
    while (m_log->count() > kMaxLogLines) delete m_log->takeItem(0);
    m_log->scrollToBottom();
}

// The one way to finish an edit. The flag is set before Refresh so that the title already shows
// its star.
void CEncounterDlg::Changed() {
    m_modified = true;
    Refresh();
}

void CEncounterDlg::ReadRule() {
    const InitiativeRule rule{m_rule->currentIndex() == 1, m_d6->isChecked()};
    // Picking the entry that is already set also sends the signal; without this test it would mark
    // the encounter as modified.
    if (rule == m_encounter.rule) return;
    m_encounter.rule = rule;
    Changed();
}

// Moves on to whoever acts next and logs and announces them.
void CEncounterDlg::OnNext() {
    if (!m_next->isEnabled()) return;
    // At the end of the round no one is left to act. This is only reported, without Changed; the
    // next round starts when the user asks for it.
    if (!m_encounter.Next()) {
        const std::string line = Fill(_("Round %1 is over: New round rolls the next."),
                                      {std::to_string(m_encounter.round)});
        Log(line);
        AnnounceValue(m_status, ToQt(line));
        return;
    }
    std::string names;
    // More than one combatant may act on the same count, so all their names are gathered into one
    // line.
    for (const Combatant* c : m_encounter.Order())
        if (m_encounter.IsActing(*c)) names += (names.empty() ? "" : ", ") + c->name;
    const std::string line =
        Fill(_("Acting (initiative %1): %2"), {std::to_string(*m_encounter.acting), names});
    Log(line);
    Changed();
    // Announced after Changed, when the list has been rebuilt and shows the new state.
    AnnounceValue(m_list, ToQt(line));
}

// Starts a round: the encounter rolls and counts down, the report is written to the log, and the
// first to act is called up. The checks on the button are repeated here because Ctrl+N does not
// pass through it.
void CEncounterDlg::OnNewRound() {
    if (m_encounter.combatants.empty()) return;
    const RoundReport report = m_encounter.NewRound(Random());
    Log(Fill(_("Round %1 (turn %2, round %3 of the turn)"),
             {std::to_string(report.round), std::to_string(m_encounter.Turn()),
              std::to_string(m_encounter.RoundOfTurn())}));
    for (const InitiativeRoll& roll : report.rolls)
        Log(Fill(_("Initiative of %1: %2"), {roll.who, FormatRollResult(InitiativeDice(roll))}));
    // The effects that end are logged one by one but announced together with the new round.
    std::string announced;
    for (const Effect& f : report.ended) {
        const std::string line = f.target.empty()
                                     ? Fill(_("Ends now: %1"), {f.text})
                                     : Fill(_("Ends now: %1 (%2)"), {f.text, f.target});
        Log(line);
        announced += line + " ";
    }
    // These entries go to the program's roll log, whereas Log above writes to this window's own
    // list.
    for (RollLogEntry& entry : RollLogEntries(report)) LogRoll(std::move(entry));
    // Brings up the first to act at once, so the user need not press Next after New round.
    m_encounter.Next();
    Changed();
    // m_status is read after Changed has refreshed it, so the announcement names the new round.
    AnnounceValue(m_status, m_status->text() + QLatin1Char(' ') + ToQt(announced));
}

// Presets the first side in use, asks for the values and lets the encounter decide whether the
// combatant may join.
void CEncounterDlg::OnAddCombatant() {
    CCombatantDlg dlg(this);
    const std::vector<std::string> sides = m_encounter.Sides();
    if (!sides.empty()) dlg.m_strSide = sides.front();
    if (dlg.DoModal() != IDOK) return;
    Combatant c;
    c.name = dlg.m_strName;
    c.side = dlg.m_strSide;
    c.hp = dlg.m_nHp;
    // A maximum below the current hit points is raised to them: 12 hit points with the maximum
    // left at 0 give 12/12.
    c.hpMax = std::max(dlg.m_nHpMax, dlg.m_nHp);
    c.initiativeModifier = dlg.m_nModifier;
    c.notes = dlg.m_strNotes;
    std::string error;
    if (!m_encounter.Add(c, error)) {
        AfxMessageBox(this, {Fill(_("\"%1\" cannot be added: %2."), {c.name, error}),
                             _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    Changed();
    // Refresh has kept the former selection, so the new combatant is looked up and selected here,
    // ready for its action.
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (FromQt(m_list->topLevelItem(i)->data(kEncColName, kNameRole).toString()) == c.name)
            m_list->setCurrentItem(m_list->topLevelItem(i));
}

// Offers the weapons of the table, followed by those known only to this encounter; a name found in
// both is listed once.
void CEncounterDlg::OnAction() {
    Combatant* c = Selected();
    if (!c) return;
    std::vector<std::string> weapons = WeaponNames();
    for (const auto& [weapon, speed] : m_encounter.weaponSpeeds)
        if (std::find(weapons.begin(), weapons.end(), weapon) == weapons.end())
            weapons.push_back(weapon);
    // The name is copied because the dialog runs its own event loop. The watcher may reload the
    // encounter meanwhile, and `c` would then point at a combatant that no longer exists.
    const std::string name = c->name;
    CActionDlg dlg(c->action, weapons, m_encounter.weaponSpeeds, this);
    if (dlg.DoModal() != IDOK) return;
    c = m_encounter.Find(name);
    // The combatant may have vanished in such a reload; the answer is then dropped.
    if (!c) return;
    // The speed is kept in the encounter under the weapon's name and not in the action, so it is
    // typed once for all who use that weapon.
    if (dlg.m_action.kind == ActionKind::Weapon)
        m_encounter.SetWeaponSpeed(dlg.m_action.what, dlg.m_nSpeed);
    m_encounter.SetAction(*c, dlg.m_action);
    Changed();
}

void CEncounterDlg::OnRemove() {
    Combatant* c = Selected();
    if (!c) return;
    // Copied before the question is asked: while the box is open the encounter may be reloaded, so
    // removal goes by name.
    const std::string name = c->name;
    const int answer = AfxMessageBox(this, {Fill(_("Remove %1 from the encounter?"), {name}),
                                            _("Encounter"), BoxIcon::Question, BoxButtons::YesNo});
    if (answer != IDYES) return;
    m_encounter.Remove(name);
    Changed();
}

void CEncounterDlg::OnDamage() { ChangeHitPoints(false); }
void CEncounterDlg::OnHeal() { ChangeHitPoints(true); }

// Serves damage and healing alike. The amount is a plain number or dice, and the encounter reads
// it, rolls and applies it. A refused amount is reported in the line below the field instead of a
// box, and its text is selected for retyping.
void CEncounterDlg::ChangeHitPoints(bool heal) {
    Combatant* c = Selected();
    const std::string amount = FromQt(m_amount->text().trimmed());
    if (!c || amount.empty()) return;
    std::string error;
    const std::optional<HitPointChange> change =
        m_encounter.ChangeHitPoints(c->name, amount, heal, Random(), error);
    if (!change) {
        m_error->setText(ToQt(error));
        m_error->show();
        AnnounceValue(m_error, ToQt(error));
        m_amount->setFocus(Qt::OtherFocusReason);
        m_amount->selectAll();
        return;
    }
    m_error->hide();
    // Filled only when dice were thrown, so a plain number is logged without a roll in front.
    const std::string roll = change->rolled ? FormatRollResult(*change->rolled) + ": " : "";
    // The change tells the hit points afterwards but not the maximum, so the combatant is looked
    // up for that.
    const Combatant* now = m_encounter.Find(change->combatant);
    const std::string line =
        roll + Fill(heal ? _("%1 heals %2: %3/%4 hit points") : _("%1 takes %2: %3/%4 hit points"),
                    {change->combatant, std::to_string(change->amount),
                     std::to_string(change->hpAfter), std::to_string(now ? now->hpMax : 0)});
    Log(line);
    for (RollLogEntry& entry : RollLogEntries(*change)) LogRoll(std::move(entry));
    // Emptied so that a second Enter does not apply the same amount again; an empty field makes
    // this method return at once.
    m_amount->clear();
    Changed();
    AnnounceValue(m_list, ToQt(line));
}

// Presets the selected combatant as the target. Nothing is marked as changed when the encounter
// refuses the effect.
void CEncounterDlg::OnAddEffect() {
    std::vector<std::string> names;
    for (const Combatant& c : m_encounter.combatants) names.push_back(c.name);
    CEffectDlg dlg(names, this);
    if (const Combatant* c = Selected()) dlg.m_strTarget = c->name;
    if (dlg.DoModal() != IDOK) return;
    Effect effect{dlg.m_strText, dlg.m_strTarget, 0,
                  dlg.m_bUntilEnded ? std::nullopt : std::optional<int>(dlg.m_nRounds)};
    std::string error;
    if (!m_encounter.AddEffect(effect, error)) {
        AfxMessageBox(this, {Fill(_("The effect cannot be added: %1."), {error}), _("Encounter"),
                             BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    Changed();
}

// Carries out a cast in three steps: mark the copy in the book's day, give the caster the spell as
// action, and add the effect to its target. The dialog itself changes nothing in the encounter.
void CEncounterDlg::OnCast() {
    std::vector<std::string> names;
    for (const Combatant& c : m_encounter.combatants) names.push_back(c.name);
    const Combatant* selected = Selected();
    CCastDlg dlg(names, selected ? selected->name : "", this);
    if (dlg.DoModal() != IDOK) return;
    if (!dlg.m_strBook.empty()) {
        // Cast from a day: the copy is gone from the day as it is cast.
        std::string error;
        // Done first, so that answering No to a failure here leaves the encounter untouched.
        if (!CastFromDay(dlg.m_strBook, dlg.m_copy, Prompter(), error)) {
            const int answer = AfxMessageBox(
                this, {Fill(_("%1 could not be marked cast in the day of %2: %3.\nCast it in the "
                              "encounter all the same?"),
                            {dlg.m_copy.spell, dlg.m_strBook, error}),
                       _("Encounter"), BoxIcon::Question, BoxButtons::YesNo});
            if (answer != IDYES) return;
        } else {
            Log(Fill(_("%1 is marked cast in the day of %2."), {dlg.m_copy.spell, dlg.m_strBook}));
        }
    }
    // No caster chosen means an empty name, and the lookup then decides that no one's action
    // changes.
    if (Combatant* caster = m_encounter.Find(dlg.m_strCaster)) {
        // Without a casting time there is no modifier to give, so the caster's former action
        // stays.
        if (dlg.m_segments)
            m_encounter.SetAction(*caster, {ActionKind::Spell, dlg.m_strSpell, *dlg.m_segments});
    }
    // Ends here without an effect, but still through Changed, because the caster's action may be
    // new.
    if (dlg.m_kind == DurationKind::Instantaneous) {
        Log(Fill(_("%1 is instantaneous: there is nothing to count down"), {dlg.m_strSpell}));
        Changed();
        return;
    }
    std::string error;
    // A permanent spell arrives without rounds and becomes an effect with no end.
    if (!m_encounter.AddEffect({dlg.m_strSpell, dlg.m_strTarget, 0, dlg.m_rounds}, error)) {
        AfxMessageBox(this, {Fill(_("The effect cannot be added: %1."), {error}), _("Encounter"),
                             BoxIcon::Exclamation, BoxButtons::Ok});
        return;
    }
    Changed();
}

void CEncounterDlg::OnEndEffect() {
    QTreeWidgetItem* item = m_effects->currentItem();
    if (!item) return;
    const int i = item->data(0, kEffectRole).toInt();
    // Guards the erase below, which takes the index as it is.
    if (i < 0 || i >= static_cast<int>(m_encounter.effects.size())) return;
    // Logged before the erase, while the text can still be read from the list.
    Log(Fill(_("Ended: %1"), {m_encounter.effects[static_cast<std::size_t>(i)].text}));
    m_encounter.effects.erase(m_encounter.effects.begin() + i);
    Changed();
}

// Returns true only when the file was written; MayDiscard relies on this before it lets the
// encounter go.
bool CEncounterDlg::OnSave() {
    CEncounterFileDlg dlg(CEncounterFileDlg::Mode::Save, m_encounter.name, this);
    if (dlg.DoModal() != IDOK) return false;
    // Works on a copy under the chosen name, so cancelling or failing leaves the encounter and its
    // name unchanged.
    CEncounter saved = m_encounter;
    saved.name = dlg.m_strName;
    std::string error;
    // Handed to the save, which puts this question when the file has changed. It captures by
    // reference, so the box names the encounter as it is about to be saved.
    const auto ask = [&] {
        return AfxMessageBox(
            this, {Fill(_("The encounter \"%1\" was changed by another program since it was "
                          "opened.\nMerge: keep both its changes and yours.\nOverwrite: keep "
                          "only yours.\nCancel: do not save now."),
                        {saved.name}),
                   _("Encounter"), BoxIcon::Question, BoxButtons::MergeOverwriteCancel});
    };
    const EncounterSave outcome = SaveEncounterChecked(saved, m_disk, ask, error);
    if (outcome == EncounterSave::Cancelled) return false;
    if (outcome == EncounterSave::Failed) {
        AfxMessageBox(this, {Fill(_("The encounter could not be saved:\n%1"), {error}),
                             _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        return false;
    }
    // A merge brings the other program's changes in.
    m_encounter = std::move(saved);
    // Cleared only now that the save has succeeded; the second flag lets the next change from
    // outside be reported again.
    m_modified = false;
    m_toldChanged = false;
    // Remembered for LoadProfile, which opens this encounter the next time.
    Profile().WriteProfileString(kSection, "Last", m_encounter.name);
    Log(outcome == EncounterSave::Merged
            ? Fill(_("Merged with the other program's changes and saved as \"%1\"."),
                   {m_encounter.name})
            : Fill(_("Saved as \"%1\"."), {m_encounter.name}));
    Refresh();
    return true;
}

// Asks before unsaved changes are lost and returns true when the caller may go on. Cancel stops
// it, No goes on without saving, and Yes goes on only if the save succeeds, so backing out of the
// file dialog keeps the window and its changes.
bool CEncounterDlg::MayDiscard() {
    if (!m_modified) return true;
    const int answer = AfxMessageBox(
        this, {m_encounter.name.empty()
                   ? std::string(_("Save the encounter before it is closed?"))
                   : Fill(_("Save the changes to the encounter \"%1\"?"), {m_encounter.name}),
               _("Encounter"), BoxIcon::Question, BoxButtons::YesNoCancel});
    if (answer == IDCANCEL) return false;
    return answer == IDNO || OnSave();
}

void CEncounterDlg::OnLoad() {
    // Asked before the file dialog opens, so the user settles the fate of the current encounter
    // first.
    if (!MayDiscard()) return;
    CEncounterFileDlg dlg(CEncounterFileDlg::Mode::Load, m_encounter.name, this);
    if (dlg.DoModal() != IDOK) return;
    LoadNamed(dlg.m_strName);
}

// Loads into locals and swaps them in on success; after a failure the shown encounter, its disk
// state and the log are as before.
bool CEncounterDlg::LoadNamed(const std::string& name) {
    std::string error;
    EncounterOnDisk disk;
    std::optional<CEncounter> loaded = LoadEncounter(name, error, &disk);
    if (!loaded) {
        AfxMessageBox(this, {Fill(_("The encounter could not be loaded:\n%1"), {error}),
                             _("Encounter"), BoxIcon::Exclamation, BoxButtons::Ok});
        return false;
    }
    m_encounter = std::move(*loaded);
    m_disk = std::move(disk);
    m_modified = false;
    m_toldChanged = false;
    Profile().WriteProfileString(kSection, "Last", m_encounter.name);
    // The lines so far tell of the former encounter. Clearing comes before the new line, which
    // would otherwise be lost too.
    m_log->clear();
    Log(Fill(_("Loaded \"%1\"."), {m_encounter.name}));
    Refresh();
    return true;
}

// Closes through DestroyWindow because the window was made with Create; there is no modal loop to
// end.
void CEncounterDlg::OnCancel() {
    if (!MayDiscard()) return;
    DestroyWindow();
}

// Stores place and size as the window goes away, for LoadProfile to restore.
void CEncounterDlg::OnDestroy() { SaveGeometry(); }
