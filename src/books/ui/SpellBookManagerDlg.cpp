// SPDX-License-Identifier: GPL-3.0-or-later
#include "books/ui/SpellBookManagerDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeWidget>
#include <climits>
#include <set>

#include "books/BookCards.h"
#include "books/BookDay.h"
#include "books/BookExport.h"
#include "books/BookPaths.h"
#include "books/BookRecovery.h"
#include "books/BookWriter.h"
#include "books/DayCards.h"
#include "books/ui/SelectCasterDlg.h"
#include "books/ui/SpellBookManagerTemplate.h"
#include "books/ui/SpellCards.h"
#include "books/ui/SpellsOfDayDlg.h"
#include "books/ui/SpellsOfDayTemplate.h"
#include "files/Directory.h"
#include "files/TextFile.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/TreeItems.h"
#include "routing/SpellMessages.h"
#include "routing/SpellRef.h"
#include "spells/SpellWords.h"
#include "text/Translate.h"

namespace {

// Keeps one open book, its tree and the list of books in step with the user's actions and with
// files that other programs change. The handlers pass each change to m_book, which has this window
// as its view and reports back through RefreshTree and ShowModified. Spell names are read back
// from the tree's own items, so the tree has to mirror the book's groups. An empty book name means
// that no book is open. Whatever opens a book must renew the file watch afterwards, and an unsaved
// book is saved before its day is read or the window goes.
Prompt Box(std::string text, std::string caption, BoxIcon icon = BoxIcon::None,
           BoxButtons buttons = BoxButtons::Ok) {
    Prompt p;
    p.text = std::move(text);
    p.caption = std::move(caption);
    p.icon = icon;
    p.buttons = buttons;
    return p;
}

// The template's check box is only 6 units high and sized for a narrower
// face than the free one that stands in for it: it gets the size its text
// needs, mnemonic underline included, on the same middle line. Where it would
// then cross the right side of its frame, it moves left into the room
// there is after the control `before` it.
void GiveNaturalSize(QCheckBox* box, const QWidget* before) {
    if (!box) return;
    // Sized again for each language, from the template's place.
    constexpr char kPlace[] = "arvendoTemplatePlace";
    // The first call stores the template's geometry in the widget itself. Later calls start from
    // that and not from the box as last placed, so repeated changes of language cannot push it
    // further left each time.
    if (!box->property(kPlace).isValid()) box->setProperty(kPlace, box->geometry());
    const QRect place = box->property(kPlace).toRect();
    QFont font = box->font();
    // An earlier call may have left the font narrowed; the full width comes back before the new
    // text is measured.
    font.setStretch(100);
    box->setFont(font);
    QSize natural = box->sizeHint();
    const int height = std::max(place.height(), natural.height());
    // The + 1 makes up for QRect's centre being rounded down. A place 10 high at top 100 has its
    // centre at 104: a box of height 10 starts at 104 - 5 + 1 = 100 again, one of height 16 at 104
    // - 8 + 1 = 97.
    QRect r(place.left(), place.center().y() - height / 2 + 1,
            std::max(place.width(), natural.width()), height);
    const QGroupBox* frame = nullptr;
    // Frames may lie inside one another. A candidate replaces the one found before only when it
    // lies within it, so the innermost frame around the template's place is kept.
    for (const QGroupBox* g : box->parentWidget()->findChildren<QGroupBox*>()) {
        if (g->geometry().contains(place) && (!frame || frame->geometry().contains(g->geometry())))
            frame = g;
    }
    if (frame) {
        // The box moves by what it needs or by what there is, whichever is less. With the frame's
        // inner edge at 197 and the box ending at 205 it is 8 over; with 5 free on the left it
        // moves 5 and still stands 3 over. Without a control before it there is no room, and it
        // stays.
        const int right = frame->geometry().right() - 3;
        const int over = r.right() - right;
        const int room = before ? r.left() - (before->geometry().right() + 3) : 0;
        if (over > 0) r.moveLeft(r.left() - std::min(over, std::max(room, 0)));
        // A text longer still ("anteprima") is set narrower, as labels are,
        // rather than run under the frame beside it.
        int limit = INT_MAX;
        // Only a frame that starts to the right of this one and shares some height with the box
        // can be run into; the nearest of them sets the limit. With none, the box has to end
        // inside its own frame.
        for (const QGroupBox* g : box->parentWidget()->findChildren<QGroupBox*>())
            if (g->geometry().left() > frame->geometry().right() &&
                g->geometry().top() <= r.bottom() && g->geometry().bottom() >= r.top())
                limit = std::min(limit, g->geometry().left() - 2);
        if (limit == INT_MAX) limit = right;
        // The face narrows in steps of 2 percent down to 70, measured anew each time. setWidth
        // keeps the left edge, so only the right side draws in.
        for (int stretch = 98; r.right() > limit && stretch >= 70; stretch -= 2) {
            font.setStretch(stretch);
            box->setFont(font);
            natural = box->sizeHint();
            r.setWidth(std::max(place.width(), natural.width()));
        }
        // Still too long at the narrowest face: the box is cut at the limit and its text may be
        // clipped.
        if (r.right() > limit) r.setRight(limit);
    }
    box->setGeometry(r);
}

}  // namespace

int CSpellBookManagerDlg::BookPrompter::MessageBox(const Prompt& prompt, BoxOwner owner) {
    return Prompter().MessageBox(prompt, owner);
}

CSpellBookManagerDlg::CSpellBookManagerDlg(int /*unused*/, QWidget* parent)
    : CDialog(SpellBookManagerTemplate(), parent), m_book(m_prompter, this) {
    setObjectName(QString::number(IDD_BOOK_MANAGER));
    // Create is called here and not left to the base constructor: virtual calls made while CDialog
    // is being constructed would not reach this class's BindMessages and OnInitDialog.
    Create(parent);
    setWindowIcon(LoadIcon(160));
    Retranslate();
}

CSpellBookManagerDlg::~CSpellBookManagerDlg() = default;

void CSpellBookManagerDlg::BindMessages() {
    m_tree = Item<QTreeWidget>(IDC_BOOK_TREE);
    // activated comes only from a choice by the user. SetCurSel in SelectInList and OnBookDelete
    // therefore does not run OnSelectBook and load a book a second time.
    connect(Combo(IDC_BOOK_LIST).widget(), &QComboBox::activated, this,
            &CSpellBookManagerDlg::OnSelectBook);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            &CSpellBookManagerDlg::OnTreeSelChanged);
    connect(Item<QCheckBox>(IDC_AUTOVIEW), &QCheckBox::clicked, this,
            &CSpellBookManagerDlg::OnAutoview);
    OnClicked(IDC_SPELL_VIEW, &CSpellBookManagerDlg::OnView);
    OnClicked(IDC_SPELL_ADD, &CSpellBookManagerDlg::OnSpellAdd);
    OnClicked(IDC_SPELL_DELETE, &CSpellBookManagerDlg::OnSpellDelete);
    OnClicked(IDC_TO_RTF, &CSpellBookManagerDlg::OnToRtf);
    OnClicked(IDC_TO_HTML, &CSpellBookManagerDlg::OnToHtml);
    OnClicked(IDC_MODIFIED, &CSpellBookManagerDlg::OnRevert);
    OnClicked(IDC_BOOK_ADD, &CSpellBookManagerDlg::OnBookAdd);
    OnClicked(IDC_BOOK_DELETE, &CSpellBookManagerDlg::OnBookDelete);
    OnClicked(IDC_BOOK_PRINT, &CSpellBookManagerDlg::OnPrint);
}

bool CSpellBookManagerDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_icons[0] = TreeIcon(153, 156);
    m_icons[1] = TreeIcon(154, 157);
    m_icons[2] = TreeIcon(155, 158);
    m_tree->setIconSize(QSize(16, 16));
    GiveNaturalSize(Item<QCheckBox>(IDC_AUTOVIEW), GetDlgItem(IDC_SPELL_DELETE));
    CComboBox books = Combo(IDC_BOOK_LIST);
    books.ResetContent();
    for (const std::string& name : CSpellBook::ListBooks()) books.AddString(name);
    m_book.m_bModified = false;
    ShowModified(false);
    UpdateBookBoxButtons();
    // Starting a running timer sets it back to its full interval, so a burst ends in one timeout.
    // Notices at 0, 40 and 90 ms lead to a single OnBookFilesChanged at about 190 ms.
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &CSpellBookManagerDlg::OnBookFilesChanged);
    // The signal carries a path that the timer has no use for; qOverload<> picks the start()
    // without arguments, which keeps the interval set above.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    WatchBookFiles();
    return true;
}

void CSpellBookManagerDlg::WatchBookFiles() {
    // A file replaced by a rename is a new file: the watch goes with the old
    // one, so the paths are set again each time. Without a book folder yet,
    // the data folder tells when one is made.
    const QStringList old = m_watcher.files() + m_watcher.directories();
    // QFileSystemWatcher complains about an empty list, which is what the first call would pass.
    if (!old.isEmpty()) m_watcher.removePaths(old);
    const std::string folder = ResolveCaseTolerant(kBookFolder);
    const bool hasFolder = QFileInfo(ToQt(folder)).isDir();
    QStringList paths{hasFolder ? ToQt(folder) : QStringLiteral(".")};
    if (!m_book.m_strBookName.empty()) {
        const QString book = ToQt(BookPath(m_book.m_strBookName));
        // A file that does not exist cannot be watched. When the open book has none yet, the watch
        // on the folder notices its creation and leads back here, and the file is then taken in.
        if (QFileInfo::exists(book)) paths << book;
    }
    m_watcher.addPaths(paths);
}

void CSpellBookManagerDlg::OnBookFilesChanged() {
    // The watches are renewed before anything is read. A change that comes during the reading
    // starts the timer again and is not missed.
    WatchBookFiles();
    FollowBookFolder();
    // A modified book keeps its changes and its indicator; its save will
    // offer the merge.
    m_book.ReloadIfChanged();
}

void CSpellBookManagerDlg::Retranslate() {
    CDialog::Retranslate();
    setWindowTitle(ToQt(_("Spell Book Manager")));
    // The indicator's caption depends on the book as well as on the language, so it is worked out
    // again from the book's state.
    ShowModified(m_book.m_bModified);
    GiveNaturalSize(Item<QCheckBox>(IDC_AUTOVIEW), GetDlgItem(IDC_SPELL_DELETE));
}

void CSpellBookManagerDlg::FollowBookFolder() {
    // Other programs make and delete books while the window is open. The open
    // book stays listed without its file (its save writes it again), and so
    // does whatever is selected.
    CComboBox books = Combo(IDC_BOOK_LIST);
    // The names the list should end up with are gathered first, then the list is changed only
    // where it differs. That leaves the untouched rows, and the selection among them, in place.
    // With A, C and C listed, C open, and A and B in the folder, one C goes, B is added and the
    // other C stays.
    std::set<std::string> wanted;
    for (std::string& name : CSpellBook::ListBooks()) wanted.insert(std::move(name));
    if (!m_book.m_strBookName.empty()) wanted.insert(m_book.m_strBookName);
    if (books.GetCurSel() >= 0) wanted.insert(books.GetLBText(books.GetCurSel()));
    std::set<std::string> listed;
    // Going from the end, a deletion moves only rows already looked at.
    for (int i = books.GetCount() - 1; i >= 0; --i) {
        std::string name = books.GetLBText(i);
        // The order of the two tests matters: the name is moved from in the second, so it has to
        // be looked up in `wanted` first. A failed insert means the name was met already, and this
        // row is a duplicate.
        if (!wanted.contains(name) || !listed.insert(std::move(name)).second) books.DeleteString(i);
    }
    for (const std::string& name : wanted)
        if (!listed.contains(name)) books.AddString(name);
}

void CSpellBookManagerDlg::ShowModified(bool modified) {
    const char* const shown = _("Modified");
    QWidget* mark = GetDlgItem(IDC_MODIFIED);
    SetWindowText(mark, modified ? shown : "");
    if (!mark) return;
    // The caption only marks the book; a screen reader hears what the
    // button does, and whether there is anything to take back.
    mark->setAccessibleName(ToQt(_("Revert to the saved book")));
    mark->setAccessibleDescription(
        ToQt(modified ? _("The book has changes not saved yet") : _("The book is as saved")));
}

void CSpellBookManagerDlg::RefreshTree() {
    m_tree->clear();
    std::string lastCaster;
    QTreeWidgetItem* casterNode = nullptr;
    for (const CGroupSpell& group : m_book.m_aGroups) {
        // A new root starts whenever the caster differs from the group before, so the groups of
        // one caster must stand next to each other. A, A, B gives two roots, but A, B, A would
        // give three. Groups with an empty caster at the very start get no root, and their levels
        // go to the top of the tree.
        if (group.m_strCaster != lastCaster) {
            lastCaster = group.m_strCaster;
            casterNode = new QTreeWidgetItem(m_tree);
            SetItem(casterNode, group.m_strCaster, m_icons[0]);
        }
        auto* levelNode =
            casterNode ? new QTreeWidgetItem(casterNode) : new QTreeWidgetItem(m_tree);
        SetItem(levelNode, group.m_strLevel, m_icons[1]);
        for (std::string_view spell : group.m_aSpells)
            SetItem(new QTreeWidgetItem(levelNode), spell, m_icons[2]);
    }
    m_tree->expandAll();
    // The rebuilt tree has no selection: nothing to view.
    EnableWindow(GetDlgItem(IDC_SPELL_VIEW), false);
    UpdateBookBoxButtons();
}

bool CSpellBookManagerDlg::AutoviewTicked() const {
    const auto* box = Item<QCheckBox>(IDC_AUTOVIEW);
    return box && box->isChecked();
}

QTreeWidgetItem* CSpellBookManagerDlg::SelectedLeaf() const {
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // A leaf is told by having no children, not by its depth. The callers therefore check for a
    // parent before they climb from it.
    if (selected.isEmpty() || selected.first()->childCount() > 0) return nullptr;
    return selected.first();
}

void CSpellBookManagerDlg::ViewSelectedSpell() {
    const QTreeWidgetItem* item = SelectedLeaf();
    if (!item) return;
    const QTreeWidgetItem* level = item->parent();
    SpellRef ref;
    ref.caster = ItemBytes(level ? level->parent() : nullptr);
    ref.schoolIndex = 0;
    ref.level = kGlobal;
    ref.spellName = ItemBytes(item);
    // The Spell View looks for the file below the caster folder: names that
    // would lead out of the library are not sent.
    if (!IsPlainName(ref.caster) || !IsPlainName(ref.spellName)) return;
    // `ref` lives only until this function returns: a receiver that wants to keep the spell has to
    // copy it, not the pointer.
    SendSpellMessage(AfxGetMainWnd(), WM_OPEN_SPELL, &ref);
}

void CSpellBookManagerDlg::SelectInList(const std::string& name, bool add) {
    CComboBox books = Combo(IDC_BOOK_LIST);
    int index = CB_ERR;
    for (int i = 0; i < books.GetCount() && index == CB_ERR; ++i)
        if (books.GetLBText(i) == name) index = i;
    // Without `add`, a name that is not listed leaves the index at CB_ERR, and selecting that
    // clears the selection. This is what happens when there was no book open before.
    if (index == CB_ERR && add) index = books.AddString(name);
    books.SetCurSel(index);
}

void CSpellBookManagerDlg::EnableBookButtons(bool enable) {
    for (int id : {IDC_TO_RTF, IDC_TO_HTML, IDC_SPELL_ADD, IDC_SPELL_DELETE})
        EnableWindow(GetDlgItem(id), enable);
    // View is only ever switched off here. An open book alone is not enough for it:
    // OnTreeSelChanged turns it on when a spell is selected.
    if (!enable) EnableWindow(GetDlgItem(IDC_SPELL_VIEW), false);
    UpdateBookBoxButtons();
}

void CSpellBookManagerDlg::UpdateBookBoxButtons() {
    const bool open = !m_book.m_strBookName.empty();
    EnableWindow(GetDlgItem(IDC_BOOK_ADD), true);
    EnableWindow(GetDlgItem(IDC_BOOK_DELETE), open);
    EnableWindow(GetDlgItem(IDC_BOOK_PRINT), open);
}

bool CSpellBookManagerDlg::AskBookName(std::string& name, bool mustBeNew) {
    CSelectCasterDlg dlg(this);
    // One dialog serves every round. The name is written before it is checked, so after a refused
    // name and then Cancel the caller's string still holds the refused one: only the return value
    // tells whether it may be used. An empty name just beeps and asks again.
    for (;;) {
        QApplication::beep();
        if (dlg.DoModal() != kDialogOk) return false;
        name = dlg.m_strBookName;
        if (name.empty()) continue;
        const std::string problem = BookNameProblem(name);
        if (!problem.empty()) {
            AfxMessageBox(this, Box(problem, _("Select Caster"), BoxIcon::Exclamation));
            continue;
        }
        if (mustBeNew) {
            const std::string path = BookPath(name);
            CTextReader existing;
            // The file decides, not the list, so a book that another program has just made is
            // found even before the list shows it.
            if (existing.Open(path)) {
                AfxMessageBox(this, Box(Fill(_("The spell book \"%1\" exists already (\"%2\")."),
                                             {name, path}),
                                        _("Select Caster"), BoxIcon::Exclamation));
                continue;
            }
        }
        return true;
    }
}

void CSpellBookManagerDlg::AddSpell(SpellRef ref) {
    AfxMessageBox(this, Box(ref.spellName, ref.level));
    if (m_book.m_strBookName.empty()) {
        // Cancel ends the add: no book is chosen and nothing is added.
        std::string name;
        // Names of existing books are welcome here: the spell may go into a book already on disk
        // or begin a new one.
        if (!AskBookName(name, false)) return;
        // A book that has a file is in the list already; a new one is added.
        m_book.LoadBook(name);
        SelectInList(name, true);
        WatchBookFiles();
    }
    m_book.AddSpell(ref.caster, ref.level, ref.spellName);
}

void CSpellBookManagerDlg::OnSelectBook(int index) {
    if (index < 0) return;
    const std::string name = Combo(IDC_BOOK_LIST).GetLBText(index);
    // Copied before LoadBook, which changes the open book's name. The list already shows the new
    // choice by now, so if the old book has to stay open its row must be selected again.
    const std::string before = m_book.m_strBookName;
    if (m_book.LoadBook(name) == LoadOutcome::Kept) {
        // The open book could not be saved and stays open.
        SelectInList(before, false);
        return;
    }
    RefreshTree();
    EnableBookButtons(true);
    // The open book is another one now, and the watch still points at the file of the last.
    WatchBookFiles();
}

void CSpellBookManagerDlg::OnTreeSelChanged() {
    // With autoview on, a click opens the spell at once and the View button stays as OnAutoview
    // left it, disabled.
    if (AutoviewTicked()) {
        ViewSelectedSpell();
        return;
    }
    // With nothing selected (a spell deleted, a book rebuilt) there is
    // nothing to view.
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    EnableWindow(GetDlgItem(IDC_SPELL_VIEW),
                 !selected.isEmpty() && selected.first()->childCount() == 0);
}

void CSpellBookManagerDlg::OnAutoview() {
    // Ticking the box does not open the spell already selected; the next change of selection is
    // the first to do so.
    EnableWindow(GetDlgItem(IDC_SPELL_VIEW),
                 !AutoviewTicked() && !m_tree->selectedItems().isEmpty());
}

void CSpellBookManagerDlg::OnView() { ViewSelectedSpell(); }

void CSpellBookManagerDlg::OnSpellAdd() {
    SendSpellMessage(AfxGetMainWnd(), WM_SPELL_ADD_PLACEHOLDER, nullptr);
}

void CSpellBookManagerDlg::OnSpellDelete() {
    const QTreeWidgetItem* item = SelectedLeaf();
    if (!item || !item->parent()) return;
    const QTreeWidgetItem* level = item->parent();
    // The names are taken from the items before the book changes. Neither `item` nor `level` may
    // be used after this call, since a RefreshTree called back by the book frees every item.
    m_book.DeleteSpell(ItemBytes(level->parent()), ItemBytes(level), ItemBytes(item));
}

// The leading :: below reaches the free function of the same name; without it the lookup would
// stop at this member.
void CSpellBookManagerDlg::ExportBook(CBookWriter::Format format) {
    ::ExportBook(m_book.m_aGroups, m_book.m_strBookName, format, m_prompter);
}

void CSpellBookManagerDlg::OnToRtf() { ExportBook(CBookWriter::Format::kRtf); }
void CSpellBookManagerDlg::OnToHtml() { ExportBook(CBookWriter::Format::kHtml); }

void CSpellBookManagerDlg::OnRevert() {
    // Any answer other than Yes leaves the changes as they are.
    if (AfxMessageBox(this,
                      Box(_("Si desidera ripristinare il libro con le informazioni iniziali ?"), "",
                          BoxIcon::None, BoxButtons::YesNo)) != IDYES)
        return;
    m_book.RevertBook();
    RefreshTree();
}

void CSpellBookManagerDlg::OnBookAdd() {
    std::string name;
    if (!AskBookName(name, true)) return;
    // Nothing in the list has changed yet, so a book that stays open needs no row selected again,
    // unlike in OnSelectBook.
    if (m_book.LoadBook(name) == LoadOutcome::Kept) return;
    m_book.CreateBookFile(name);
    SelectInList(name, true);
    RefreshTree();
    EnableBookButtons(true);
    // This comes after CreateBookFile because WatchBookFiles takes in only a file that exists.
    WatchBookFiles();
}

void CSpellBookManagerDlg::OnBookDelete() {
    if (m_book.m_strBookName.empty()) return;
    // A copy, because the name is still needed to find the row once DeleteBookFile has dealt with
    // the open book.
    const std::string name = m_book.m_strBookName;
    if (AfxMessageBox(this, Box(Fill(_("Delete the spell book \"%1\" and its file \"%2\"?"),
                                     {name, BookPath(name)}),
                                "", BoxIcon::Question, BoxButtons::YesNo)) != IDYES)
        return;
    if (!m_book.DeleteBookFile()) return;
    CComboBox books = Combo(IDC_BOOK_LIST);
    for (int i = 0; i < books.GetCount(); ++i) {
        if (books.GetLBText(i) == name) {
            books.DeleteString(i);
            break;
        }
    }
    // No other book is opened in its place: the list is left without a selection and the buttons
    // that need a book go grey.
    books.SetCurSel(-1);
    EnableBookButtons(false);
}

void CSpellBookManagerDlg::PrintBook(QPrinter& printer) {
    QTextDocument doc;
    QFont body(QStringLiteral("Liberation Sans"), 9);
    doc.setDefaultFont(body);
    QTextCursor cursor(&doc);
    QTextCharFormat plain;
    plain.setFont(body);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat heading = bold;
    heading.setFontPointSize(12);
    QTextCharFormat title = plain;
    title.setFontPointSize(14);

    bool first = true;
    std::string lastCaster;
    for (const CGroupSpell& group : m_book.m_aGroups) {
        QTextBlockFormat block;
        // `first` is tested on its own because lastCaster begins empty: a first group with an
        // empty caster would otherwise get no title. The first title goes into the block a new
        // document already has, so no page break or empty line comes before it.
        if (first || group.m_strCaster != lastCaster) {
            // Each caster folder starts on a page of its own under its title.
            if (!first) block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            if (!first) cursor.insertBlock(block);
            cursor.insertText(ToQt(ExportTitle(m_book.m_strBookName, group.m_strCaster)), title);
            // A fresh format, or the level's heading would take over the page break and leave the
            // title alone on its page.
            block = QTextBlockFormat();
            cursor.insertBlock(block);
            lastCaster = group.m_strCaster;
        } else {
            cursor.insertBlock(block);
        }
        first = false;
        cursor.insertText(ToQt(group.m_strLevel), heading);
        for (std::string_view name : group.m_aSpells) {
            // The first of the two blocks stays empty and makes the blank line above the spell's
            // name.
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertBlock(QTextBlockFormat());
            cursor.insertText(ToQt(name), bold);
            // The text comes from the spell's file at the time of printing; the group gives only
            // the names. A file that cannot be read costs one line of notice, and the rest of the
            // book still prints.
            const auto lines = ReadBookSpell(group, name);
            if (!lines) {
                cursor.insertBlock(QTextBlockFormat());
                cursor.insertText(ToQt(_("(the spell file cannot be read)")), plain);
                continue;
            }
            for (const std::string& line : *lines) {
                cursor.insertBlock(QTextBlockFormat());
                cursor.insertText(ToQt(line), plain);
            }
        }
    }
    doc.print(&printer);
}

int CSpellBookManagerDlg::PrintCards(QPrinter& printer) {
    // A book of long spells takes a moment to read and lay out.
    CWaitCursor wait;
    // The spell files are read again on every call, so each repaint of the preview goes through
    // the whole book once more.
    const BookCards cards = CollectCardSpells(m_book.m_aGroups, Profile());
    PaintCards(printer, cards.spells);
    return cards.unreadable;
}

void CSpellBookManagerDlg::OnPrint() {
    const int how = AfxMessageBox(this, Box(_("Print the book as a document or as cards?"), "",
                                            BoxIcon::Question, BoxButtons::DocumentCardsDay));
    if (how != IDDOCUMENT && how != IDCARDS && how != IDDAYCARDS) return;
    const bool asCards = how != IDDOCUMENT;
    // The day's spells: one card a memorized copy, read before the preview.
    const bool ofDay = how == IDDAYCARDS;
    BookCards dayCards;
    if (ofDay) {
        // CBookDay opens the book by its name, not from m_book, so changes held only in memory
        // have to be written first.
        if (m_book.m_bModified) m_book.SaveBook();
        CBookDay day(m_prompter);
        if (day.Open(m_book.m_strBookName) != DayOpen::NoBook)
            dayCards = CollectDayCards(day.Book(), day.Day().m_data, Profile());
        if (dayCards.spells.empty()) {
            AfxMessageBox(this, Box(Fill(_("The day of the spell book %1 has no memorized "
                                           "spells."),
                                         {m_book.m_strBookName}),
                                    "", BoxIcon::Information));
            return;
        }
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ToQt(m_book.m_strBookName));
    if (asCards) {
        // The cards are placed on the paper itself, centred, the same on
        // every printer.
        printer.setPageSize(SystemPaperSize());
        // Full page puts the origin at the corner of the paper instead of at the printer's
        // margins.
        printer.setFullPage(true);
    }
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("print"));
    // Large enough to read a page: most of the screen the manager is on.
    if (const QScreen* screen = this->screen()) preview.resize(screen->availableSize() * 4 / 5);
    preview.setWindowTitle(PlainTitle(QString::fromUtf8(
        Fill(asCards ? _("Print the spell book %1 as cards") : _("Print the spell book %1"),
             {m_book.m_strBookName})
            .c_str())));
    // The preview paints the pages again whenever the paper changes: the
    // unreadable spells are counted once, on the first painting.
    int unreadable = -1;
    // The slot holds references to locals of this function. That works because exec() below does
    // not return until the preview is closed. It must be connected before exec(), which asks for
    // the first painting.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
        if (ofDay) {
            PaintCards(*target, dayCards.spells);
            unreadable = dayCards.unreadable;
        } else if (asCards) {
            const int count = PrintCards(*target);
            if (unreadable < 0) unreadable = count;
        } else {
            PrintBook(*target);
        }
    });
    preview.exec();
    // The count is still -1 when a document was previewed, and 0 when every file could be read;
    // neither gives a message. Painting the preview is enough to set it, so the message can come
    // without anything having been printed.
    if (unreadable > 0)
        AfxMessageBox(this, Box(Fill(_("Spell files that could not be read: %1.\nTheir cards say "
                                       "\"(could not be read)\"."),
                                     {std::to_string(unreadable)}),
                                "", BoxIcon::Exclamation));
}

bool CSpellBookManagerDlg::CloseManager() {
    if (m_book.m_bModified) {
        // Cancelled keeps the window without a further question. Failed leaves it to the user:
        // only a yes to closing unsaved goes on to the end.
        const SaveOutcome saved = m_book.SaveBook();
        if (saved == SaveOutcome::Cancelled ||
            (saved == SaveOutcome::Failed && !m_book.ConfirmCloseUnsaved()))
            return false;
    }
    // Saved or given up: the window's end writes nothing more.
    m_book.m_bModified = false;
    // The window deletes itself when closed, so no member may be touched after this.
    DestroyWindow();
    return true;
}

void CSpellBookManagerDlg::CloseUnattended() {
    // The groups are still in memory after a failed save, and the recovery file is written from
    // them. Only when that fails too are the changes lost, and the log is then the one place that
    // tells.
    if (m_book.m_bModified && m_book.SaveBook(SaveMode::Unattended) == SaveOutcome::Failed) {
        std::string written, error;
        if (!WriteRecoveredBook(m_book.m_aGroups, m_book.m_strBookName, RecoveryFolder(), written,
                                error))
            qWarning(
                "The spell book \"%s\" could not be saved (%s) nor kept in a file of its "
                "own (%s): its changes are lost.",
                m_book.m_strBookName.c_str(), m_book.SaveError().c_str(), error.c_str());
    }
    m_book.m_bModified = false;
    DestroyWindow();
}

// The base class is not called: when CloseManager returns false, the window has to stay open.
void CSpellBookManagerDlg::OnCancel() { CloseManager(); }

void CSpellBookManagerDlg::OnDestroy() {
    // A window that goes without CloseManager (its owner deleted it) still
    // writes its changes.
    m_settle.stop();
    m_watcher.disconnect(this);
    m_settle.disconnect(this);
    if (m_book.m_bModified) m_book.SaveBook();
    // The book is emptied only after the save, which needs its groups.
    m_book.ClearBook();
    m_tree->clear();
    for (QIcon& icon : m_icons) icon = QIcon();
}

void CSpellBookManagerDlg::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("context"));
    QAction* day = menu.addAction(ToQt(_("Day\u2026")));
    day->setObjectName(QString::number(ID_DAY_OF_BOOK));
    day->setEnabled(!m_book.m_strBookName.empty());
    e->accept();
    bool chosen = false;
    // The action only sets a flag. The save, with any box it shows, and the day's window wait
    // until the menu has closed and exec() has returned.
    connect(day, &QAction::triggered, this, [&chosen] { chosen = true; });
    menu.exec(e->globalPos());
    if (!chosen) return;
    // The day reads the book from its file: what is added here is in it.
    if (m_book.m_bModified) m_book.SaveBook();
    CSpellsOfDayDlg::Open(parentWidget(), m_book.m_strBookName);
}
