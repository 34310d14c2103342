// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/ui/SpellViewDlg.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <ctime>

#include "dice/DiceEvaluator.h"
#include "dice/RollLogEntry.h"
#include "dice/RollLogService.h"
#include "files/TextFile.h"
#include "platform/Controls.h"
#include "platform/Fonts.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "routing/SpellMessages.h"
#include "search/ui/SpellFinderDlg.h"
#include "search/ui/SpellSearchSheet.h"
#include "spells/CasterConfigFile.h"
#include "spells/SchoolLookup.h"
#include "spells/SpellFile.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"
#include "spells/ui/DescriptionDice.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewSingleTemplate.h"
#include "spells/ui/SpellViewTemplate.h"
#include "text/Translate.h"

namespace {

// Context-menu commands besides the caster toggles (20 + caster index).
constexpr int kCmdEditSpell = 1;
constexpr int kCmdMakeBook = 2;
constexpr int kCmdAddToBook = 3;
constexpr int kCmdCasterBase = 20;

// A spell file can be anything, a binary one a single line of megabytes:
// a label gets no more than this much of a line.
constexpr qsizetype kMaxLineChars = 512;

QString DisplayLine(const std::string& bytes) {
    // Only the start of a long line is converted, cut where no UTF-8
    // sequence is split.
    std::string_view head = bytes;
    if (head.size() > 4 * kMaxLineChars) {
        std::size_t cut = 4 * kMaxLineChars;
        while (cut > 0 && (static_cast<unsigned char>(head[cut]) & 0xC0) == 0x80) --cut;
        head = head.substr(0, cut);
    }
    QString s = ToQt(head);
    if (s.size() > kMaxLineChars) s.truncate(kMaxLineChars);
    for (QChar& c : s) {
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    }
    return s;
}

// Word wrap lays out a paragraph as a whole, and one of megabytes (a binary
// file has those) takes minutes: no paragraph shown is longer than this. It
// is broken at a space near its end when there is one.
constexpr qsizetype kMaxParagraphChars = 4096;
constexpr qsizetype kBreakSearchChars = 256;

// The description with its "\r\n" line ends as line breaks.
QString DescriptionText(const std::string& bytes) {
    const QString text = ToQt(bytes);
    QString out;
    out.reserve(text.size() + text.size() / kMaxParagraphChars + 1);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out.append(QLatin1Char('\n'));
            lineStart = out.size();
            continue;
        }
        out.append(c);
        if (out.size() - lineStart < kMaxParagraphChars) continue;
        const qsizetype stop = std::max(lineStart, out.size() - kBreakSearchChars);
        qsizetype space = out.size() - 1;
        while (space > stop && out[space] != QLatin1Char(' ')) --space;
        if (space > stop) {
            out[space] = QLatin1Char('\n');
            lineStart = space + 1;
        } else {
            out.append(QLatin1Char('\n'));
            lineStart = out.size();
        }
    }
    return out;
}

const DialogTemplate& TemplateFor(int nMode) {
    return nMode == 1 ? SpellViewSingleTemplate() : SpellViewTemplate();
}

std::string TrimRight(std::string s) {
    const std::size_t end = s.find_last_not_of(" \t\r\n\v\f");
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

}  // namespace

CSpellViewDlg::CSpellViewDlg(int nMode, QWidget* parent)
    : CDialog(TemplateFor(nMode), parent),
      m_nMode(nMode),
      m_strCaster(kNothingSelected),
      m_strLevel(kNothingSelected),
      m_nSchool(kNoSchool),
      m_strSpell(kNothingSelected) {
    setObjectName(QString::number(Template().id));
    Create(parent);
    setWindowIcon(LoadIcon(145));
    ShowCountTitle(-1);
}

CSpellViewDlg::~CSpellViewDlg() = default;

void CSpellViewDlg::ShowCountTitle(int count) {
    m_nTitleCount = count;
    if (count < 0)
        setWindowTitle(ToQt(_("Spell View")));
    else
        setWindowTitle(ToQt(Fill(TrN("Spell View - %1 spell found", "Spell View - %1 spell found",
                                     static_cast<unsigned long>(count)),
                                 {std::to_string(count)})));
}

void CSpellViewDlg::Retranslate() {
    CDialog::Retranslate();
    if (m_nTitleCount != kTitleShowsSpell)
        ShowCountTitle(m_nTitleCount);
    else
        SetPlainTitle(this, DisplayLine(Fill(_("Spell View - %1"), {m_strTitleSpell})));
    if (m_bSchoolShown) ShowSchoolLine();
    ExplainLists();
}

void CSpellViewDlg::ShowSchoolLine() {
    SetField(IDC_SPELL_SCHOOL, Fill(_("School :   %1"), {m_strSchoolShown}));
}

void CSpellViewDlg::ExplainLists() {
    const QString why = m_pGlobalView ? ToQt(_("Close the Global View to choose here")) : QString();
    for (int id : {IDC_CASTER, IDC_LEVEL, IDC_SCHOOL, IDC_NAME}) {
        if (QWidget* w = GetDlgItem(id)) {
            w->setToolTip(why);
            w->setAccessibleDescription(why);
        }
    }
}

void CSpellViewDlg::BindMessages() {
    OnClicked(IDC_CLOSE_VIEW, &CSpellViewDlg::OnCancel);
    OnClicked(IDC_SEARCH, &CSpellViewDlg::OnSearch);
    OnClicked(IDC_GLOBAL_VIEW, &CSpellViewDlg::ShowGlobalView);
    // The single-spell layout has none of the lists.
    const std::pair<int, void (CSpellViewDlg::*)()> lists[] = {
        {IDC_CASTER, &CSpellViewDlg::OnCasterChanged},
        {IDC_LEVEL, &CSpellViewDlg::OnLevelChanged},
        {IDC_SCHOOL, &CSpellViewDlg::OnSchoolChanged},
        {IDC_NAME, &CSpellViewDlg::OnSpellChanged},
    };
    for (const auto& [id, handler] : lists) {
        if (auto* combo = Item<QComboBox>(id))
            connect(combo, &QComboBox::currentIndexChanged, this, handler);
    }
}

bool CSpellViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Ctrl+F opens the Spell Finder, as from the main window: the one finder,
    // which belongs to the main window and outlives this view.
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(find, &QAction::triggered, this, [this] {
        QWidget* main = AfxGetMainWnd();
        CSpellFinderDlg::Open(main ? main : this, MakeDescriptionLinks);
    });
    addAction(find);
    // The calligraphic face is for labels and captions; a long description
    // reads better in a plain serif of the same size.
    if (QWidget* description = GetDlgItem(IDC_SPELL_DESCRIPTION))
        description->setFont(ReadingFont(Template().pointSize));
    if (auto* description = Item<QPlainTextEdit>(IDC_SPELL_DESCRIPTION);
        description && !m_pDescriptionDice)
        m_pDescriptionDice = new CDescriptionDice(
            description, [this](const QString& expression, const QPoint& global) {
                OnRollDescriptionDice(expression, global);
            });
    m_strCaster = kNothingSelected;
    m_strLevel = kNothingSelected;
    m_strSpell = kNothingSelected;
    m_nSchool = kNoSchool;
    m_strSearchCaster.clear();
    m_pGlobalView = nullptr;

    {
        CCasterConfigFile config(Prompter());
        if (!config.LoadCasters(m_casters, m_table, Profile())) {
            OnCancel();
            return false;
        }
    }
    PlaceOnOpener();
    if (m_nMode == 0) {
        CComboBox casters = Combo(IDC_CASTER);
        for (const std::string& caster : m_casters) casters.AddString(caster);
    }
    // The single-spell layout has no lists for the Global View to drive or
    // give back.
    if (m_nMode == 0) {
        WatchLibrary();
        ShowGlobalView();
    }
    return true;
}

void CSpellViewDlg::ShowGlobalView() {
    if (!m_pGlobalView) {
        m_pGlobalView = new CGlobalViewDlg(0, this);
        m_pGlobalView->FillLibraryTree(m_casters);
        Combo(IDC_CASTER).SetCurSel(-1);
        EnableWindow(GetDlgItem(IDC_CASTER), false);
        Combo(IDC_LEVEL).ResetContent();
        EnableWindow(GetDlgItem(IDC_LEVEL), false);
        Combo(IDC_SCHOOL).ResetContent();
        EnableWindow(GetDlgItem(IDC_SCHOOL), false);
        EnableWindow(GetDlgItem(IDC_NAME), false);
        m_bSpellListing = false;
        m_bPlaceGlobalView = true;
        ExplainLists();
    }
    // Opened during this window's own initialisation, it comes up once this
    // window is on screen, so that it is not left underneath.
    if (isVisible())
        BringUpGlobalView();
    else
        m_bShowGlobalView = true;
}

void CSpellViewDlg::showEvent(QShowEvent* e) {
    CDialog::showEvent(e);
    if (m_bShowGlobalView) {
        m_bShowGlobalView = false;
        // The frame is known only once the window is up.
        QTimer::singleShot(0, this, &CSpellViewDlg::BringUpGlobalView);
    }
}

void CSpellViewDlg::BringUpGlobalView() {
    if (!m_pGlobalView) return;
    if (m_bPlaceGlobalView) {
        m_bPlaceGlobalView = false;
        // Framed now, this window is first kept on the screen with its real
        // frame, which may differ from the one it was placed with.
        if (const QScreen* s = screen()) {
            const QRect frame = FrameRect(this);
            const QPoint at = KeepOnScreen(frame.topLeft(), frame.size(), s->availableGeometry());
            if (at != frame.topLeft()) move(at);
        }
        PlaceGlobalView();
    }
    m_pGlobalView->showNormal();
    m_pGlobalView->raise();
    m_pGlobalView->activateWindow();
}

void CSpellViewDlg::PlaceOnOpener() {
    // As a dialog template without a position of its own places it: at the
    // corner of its owner's client area, which leaves room beside it for the
    // Global View; but on the screen as a whole.
    QWidget* owner = parentWidget();
    if (!owner) return;
    QPoint at = owner->mapToGlobal(QPoint(0, 0));
    if (const QScreen* s = owner->screen())
        at = KeepOnScreen(at, FrameRect(this, owner).size(), s->availableGeometry());
    move(at);
}

void CSpellViewDlg::PlaceGlobalView() {
    if (!m_pGlobalView) return;
    // Neither window may be framed yet: frames like the main window's.
    const QRect me = FrameRect(this, parentWidget());
    const QSize size = FrameRect(m_pGlobalView, this).size();
    const QScreen* s = screen();
    m_pGlobalView->move(s ? PlaceBeside(me, size, s->availableGeometry())
                          : QPoint(me.right() + 1, me.top()));
}

CGlobalViewDlg* CSpellViewDlg::GlobalView() const { return m_pGlobalView; }

void CSpellViewDlg::ShowChosenSpell(const SpellRef& ref) {
    // As a show-spell request, like every other one this window receives.
    SendSpellMessage(this, WM_SHOW_SPELL, &ref);
}

void CSpellViewDlg::OnGlobalViewClosed() {
    m_pGlobalView = nullptr;
    EnableWindow(GetDlgItem(IDC_CASTER), true);
    ExplainLists();
}

void CSpellViewDlg::OnCasterChanged() {
    CComboBox casters = Combo(IDC_CASTER);
    const int sel = casters.GetCurSel();
    if (sel < 0) return;
    m_strCaster = casters.GetLBText(sel);
    FillLevelList();
    FillSchoolList();
    EnableWindow(GetDlgItem(IDC_LEVEL), true);
    EnableWindow(GetDlgItem(IDC_SCHOOL), true);
    EnableWindow(GetDlgItem(IDC_NAME), true);
    EnableWindow(GetDlgItem(IDC_GLOBAL_VIEW), true);
}

void CSpellViewDlg::FillLevelList() {
    if (m_strCaster == kNothingSelected) return;
    CComboBox levels = Combo(IDC_LEVEL);
    levels.ResetContent();
    for (const std::string& name : ListLevelNames(m_strCaster)) levels.AddString(name);
    levels.SetCurSel(levels.AddString(kGlobal));
    m_strLevel = kGlobal;
    // The spell list is filled once, by FillSchoolList, which always follows:
    // a list made here with the previous school would be replaced unseen.
}

void CSpellViewDlg::FillSchoolList() {
    if (m_strCaster == kNothingSelected) return;
    CComboBox schools = Combo(IDC_SCHOOL);
    schools.ResetContent();
    const int row = EffectiveRow(m_strCaster, m_casters, Profile());
    if (const CasterSchoolTable::Group* names = m_table.GroupAt(row, 0)) {
        for (const std::string& name : *names) schools.AddString(name);
    }
    schools.SetCurSel(schools.AddString(kGlobal));
    m_nSchool = kAllSchools;
    FillSpellList();
}

void CSpellViewDlg::OnLevelChanged() {
    if (m_strCaster == kNothingSelected) return;
    CComboBox levels = Combo(IDC_LEVEL);
    m_strLevel = levels.GetLBText(levels.GetCurSel());
    FillSpellList();
}

void CSpellViewDlg::OnSchoolChanged() {
    if (m_strCaster == kNothingSelected) return;
    CComboBox schools = Combo(IDC_SCHOOL);
    const std::string text = schools.GetLBText(schools.GetCurSel());
    m_nSchool = SchoolIndexOf(m_strCaster, text, m_casters, m_table, Profile());
    if (m_nSchool == kNoSchool) {
        m_nSchool = kAllSchools;
        AfxMessageBox(this, {_("ERRORE: assegnamento non in relazione con il Data Base."),
                             _("MESSAGGIO DI ERRORE"), BoxIcon::None, BoxButtons::Ok});
    }
    FillSpellList();
}

bool CSpellViewDlg::ListChosen() const {
    return m_strCaster != kNothingSelected && m_strLevel != kNothingSelected &&
           m_nSchool != kNoSchool;
}

bool CSpellViewDlg::SpellChosen() const { return ListChosen() && m_strSpell != kNothingSelected; }

void CSpellViewDlg::FillSpellList() {
    if (!ListChosen()) return;
    CWaitCursor wait;
    // A file that could not be opened ends the listing where it was.
    if (!ListSpells(Prompter())) return;
    ShowCountTitle(Combo(IDC_NAME).GetCount());
}

bool CSpellViewDlg::ListSpells(IPrompter& prompter) {
    CComboBox spells = Combo(IDC_NAME);
    spells.ResetContent();

    const std::string start = SpellListStartDir(m_strCaster, m_strLevel);
    SpellListing listing =
        m_nSchool == kAllSchools
            ? ListSpellNames(start)
            : ListSpellNames(start,
                             SchoolFilter(m_strCaster, m_nSchool, m_casters, m_table, Profile()),
                             prompter);
    // Put in already in the control's order, so that every entry is appended
    // rather than inserted: the same order, without the quadratic cost on a
    // large library.
    std::stable_sort(listing.names.begin(), listing.names.end(),
                     [](const std::string& a, const std::string& b) {
                         return CompareForSortedControl(a, b) < 0;
                     });
    QWidget* box = spells.widget();
    if (box) box->setUpdatesEnabled(false);
    spells.AddStrings(listing.names);
    if (box) box->setUpdatesEnabled(true);
    m_bSpellListing = true;
    m_listedFolders = std::move(listing.folders);
    WatchLibrary();
    return !listing.stopped;
}

void CSpellViewDlg::OnSpellChanged() {
    CComboBox spells = Combo(IDC_NAME);
    const int sel = spells.GetCurSel();
    if (!ListChosen() || sel < 0) return;
    m_strSpell = TrimRight(spells.GetLBText(sel));
    ShowSpell();
}

void CSpellViewDlg::SetField(int id, const std::string& text) {
    SetCutText(Item<QLabel>(id), DisplayLine(text));
}

void CSpellViewDlg::ShowSpell() {
    if (!SpellChosen()) return;
    std::string path;
    if (m_strLevel == kGlobal) {
        path = FindSpellFile(m_strCaster, m_strSpell + kSpellExtension, Prompter());
        if (path.empty()) {
            m_strSpell = kNothingSelected;
            Combo(IDC_NAME).ResetContent();
            return;
        }
    } else {
        path = BuildSpellPath(m_strCaster, m_strLevel, m_strSpell);
    }

    const std::optional<SpellRecord> spell = ParseSpellFile(path, Prompter());
    if (!spell) return;
    m_strShownPath = path;
    WatchLibrary();

    std::string title;
    if (m_strLevel == kGlobal) {
        // The level folder is the path's second component. A spell lying
        // directly in the caster folder was found in no level.
        const std::size_t first = path.find(kPathSep);
        const std::size_t next =
            first == std::string::npos ? std::string::npos : path.find(kPathSep, first + 1);
        m_strFoundLevel =
            next == std::string::npos ? std::string() : path.substr(first + 1, next - first - 1);
        title += m_strFoundLevel + " - ";
    }
    title += spell->title;
    m_nTitleCount = kTitleShowsSpell;
    m_strTitleSpell = title;
    SetPlainTitle(this, DisplayLine(Fill(_("Spell View - %1"), {m_strTitleSpell})));

    const bool useSpherePart =
        m_strCaster != kWizardCaster && !UsesWizardSchools(m_strCaster, Profile());
    m_strSchoolShown = SchoolDisplayName(spell->schoolLine, useSpherePart);
    m_bSchoolShown = true;
    ShowSchoolLine();
    EnableWindow(GetDlgItem(IDC_SPELL_REVERSIBLE), spell->reversible);
    SetField(IDC_SPELL_RANGE, spell->range);
    SetField(IDC_SPELL_COMPONENTS, spell->components);
    SetField(IDC_SPELL_DURATION, spell->duration);
    SetField(IDC_SPELL_CASTING_TIME, spell->castingTime);
    SetField(IDC_SPELL_AREA, spell->areaOfEffect);
    SetField(IDC_SPELL_SAVING_THROW, spell->savingThrow);
    if (m_pDescriptionDice) m_pDescriptionDice->SetText(DescriptionText(spell->description));
}

void CSpellViewDlg::OnRollDescriptionDice(const QString& expression, const QPoint& global) {
    // The Dice Roller seeds the generator when it opens; rolled here first,
    // it is seeded the same way.
    if (!RandomSeeded()) SeedRandom(static_cast<std::uint32_t>(std::time(nullptr)));
    std::string error;
    const std::optional<DiceResult> result = RollDiceText(FromQt(expression), Random(), error);
    if (result) {
        m_strLastDiceTip = RolledLinkResult(ToQt(FormatRollResult(*result)));
        LogRoll(MakeRollLogEntry(kSourceSpell, *result, m_strSpell));
    } else {
        m_strLastDiceTip = ToQt(error);
    }
    QWidget* description = GetDlgItem(IDC_SPELL_DESCRIPTION);
    QToolTip::showText(global, PlainToolTip(m_strLastDiceTip), description);
}

void CSpellViewDlg::OnShowSpell(const SpellRef& ref) {
    m_strCaster = ref.caster;
    m_strLevel = ref.level;
    m_nSchool = ref.schoolIndex;
    m_strSpell = ref.spellName;
    m_bSpellListing = false;
    CComboBox casters = Combo(IDC_CASTER);
    casters.SetCurSel(casters.FindStringExact(m_strCaster));
    CComboBox spells = Combo(IDC_NAME);
    spells.ResetContent();
    spells.AddString(m_strSpell);
    spells.SetCurSel(0);
    ShowSpell();
}

bool CSpellViewDlg::event(QEvent* e) {
    if (static_cast<int>(e->type()) == WM_SHOW_SPELL) {
        if (const SpellRef* ref = static_cast<CSpellMessage*>(e)->ref()) OnShowSpell(*ref);
        e->accept();
        return true;
    }
    return CDialog::event(e);
}

void CSpellViewDlg::contextMenuEvent(QContextMenuEvent* e) {
    if (OnContextMenu(this, e->globalPos()))
        e->accept();
    else
        CDialog::contextMenuEvent(e);
}

bool CSpellViewDlg::OnContextMenu(QWidget* /*pWnd*/, const QPoint& point) {
    if (m_nMode != 0 || !rect().contains(mapFromGlobal(point))) return false;

    QMenu menu(this);
    menu.setObjectName(QStringLiteral("contextmenu"));
    auto add = [&menu](const std::string& text, int id, bool enabled = true) {
        QAction* a = menu.addAction(PlainMenuText(ToQt(text)));
        a->setObjectName(QString::number(id));
        a->setData(id);
        a->setEnabled(enabled);
        return a;
    };
    // Wizard's own schools are the wizard schools: it gets no toggle.
    const std::size_t first = !m_casters.empty() && m_casters[0] == kWizardCaster ? 1 : 0;
    for (std::size_t i = first; i < m_casters.size(); ++i) {
        QAction* a = add(Fill(_("%1 school as Wizard school"), {m_casters[i]}),
                         kCmdCasterBase + static_cast<int>(i));
        a->setCheckable(true);
        a->setChecked(UsesWizardSchools(m_casters[i], Profile()));
    }
    menu.addSeparator();
    add(_("Search Spell..."), IDC_SEARCH);
    add(_("View all spell..."), IDC_GLOBAL_VIEW);
    add(_("Add this to current book"), kCmdAddToBook);
    add(_("Make a spellbook..."), kCmdMakeBook, false);
    add(_("Edit a spell..."), kCmdEditSpell, false);

    if (QAction* chosen = menu.exec(point)) OnSysCommand(chosen->data().toInt());
    return true;
}

void CSpellViewDlg::OnSysCommand(int nID) {
    const int index = nID - kCmdCasterBase;
    if (index >= 0 && static_cast<std::size_t>(index) < m_casters.size()) {
        const std::string& caster = m_casters[static_cast<std::size_t>(index)];
        if (caster == kWizardCaster) {
            AfxMessageBox(this, {_("Wizard don't appair in this selections!"), _("SYSTEM ERROR"),
                                 BoxIcon::None, BoxButtons::Ok});
            return;
        }
        const int was = Profile().GetProfileInt("Options", caster, 0);
        Profile().WriteProfileInt("Options", caster, was == 0 ? 1 : 0);
        FillSchoolList();
        return;
    }
    switch (nID) {
        case IDC_SEARCH:
            OnSearch();
            break;
        case IDC_GLOBAL_VIEW:
            ShowGlobalView();
            break;
        case kCmdAddToBook: {
            if (!SpellChosen()) break;
            SpellRef ref;
            ref.caster = m_strCaster;
            ref.level = m_strLevel == kGlobal ? m_strFoundLevel : m_strLevel;
            ref.spellName = m_strSpell;
            SendSpellMessage(AfxGetMainWnd(), WM_ADD_SPELL_TO_BOOK, &ref);
            break;
        }
        default:
            break;
    }
}

void CSpellViewDlg::OnSearch() {
    CSpellSearchSheet sheet;
    sheet.m_typePage.m_pCasters = &m_casters;
    sheet.m_typePage.m_pTable = &m_table;
    if (!m_strSearchCaster.empty()) {
        sheet.m_typePage.m_strCaster = m_strSearchCaster;
        sheet.m_typePage.m_levels.Copy(m_searchLevels);
        sheet.m_typePage.m_schools.Copy(m_searchSchools);
    }
    if (sheet.DoModal() != kDialogOk || sheet.m_typePage.m_strCaster.empty()) return;
    m_strSearchCaster = sheet.m_typePage.m_strCaster;
    m_searchLevels.Copy(sheet.m_typePage.m_levels);
    m_searchSchools.Copy(sheet.m_typePage.m_schools);

    const std::string& selected = sheet.m_foundPage.m_strSelected;
    const std::vector<std::string>& names = sheet.m_foundPage.m_names;
    if (selected.empty() && names.empty()) return;
    // Every found spell is looked for over all levels of the searched caster.
    m_strCaster = m_strSearchCaster;
    m_strLevel = kGlobal;
    m_nSchool = 0;
    m_bSpellListing = false;
    for (int id : {IDC_LEVEL, IDC_SCHOOL}) {
        Combo(id).ResetContent();
        EnableWindow(GetDlgItem(id), false);
    }
    CComboBox spells = Combo(IDC_NAME);
    spells.ResetContent();
    CComboBox casters = Combo(IDC_CASTER);
    if (!selected.empty()) {
        m_strSpell = selected;
        spells.AddString(m_strSpell);
        spells.SetCurSel(0);
        casters.SetCurSel(casters.FindStringExact(m_strCaster));
        ShowSpell();
        return;
    }
    // Several names: the user picks one from the list.
    EnableWindow(GetDlgItem(IDC_NAME), true);
    casters.SetCurSel(casters.FindStringExact(m_strCaster));
    for (const std::string& name : names) spells.AddString(name);
}

void CSpellViewDlg::OnCancel() { DestroyWindow(); }

void CSpellViewDlg::OnDestroy() {
    // The Global View goes first, however this window is closed.
    if (m_pGlobalView) m_pGlobalView->OnCancel();
}
