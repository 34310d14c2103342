// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QMenuBar>
#include <QPainter>

#include "app/AboutDlg.h"
#include "app/AppIcon.h"
#include "app/MainFrameMenu.h"
#include "books/BookRecovery.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "books/ui/SpellsOfDayDlg.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/RollLogDlg.h"
#include "encounter/ui/EncounterDlg.h"
#include "library/ui/ImportSpellListDlg.h"
#include "platform/HelpWindow.h"
#include "platform/Language.h"
#include "platform/Messages.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "routing/SpellMessages.h"
#include "search/ui/SpellFinderDlg.h"
#include "spells/ui/DescriptionDice.h"
#include "spells/ui/SpellViewDlg.h"
#include "table/ui/TableDlg.h"
#include "table/ui/TableSession.h"
#include "text/Translate.h"

namespace {

// The client area: the background picture at its own size from the top-left
// corner, inside the sunken client edge; what does not fit is clipped. The
// picture is read when the area is first painted (main() has it decoded
// meanwhile), not when the window is made.
class CBackground : public QFrame {
  public:
    // Only stores the path; paintEvent reads the picture.
    CBackground(const QString& picture, QWidget* parent) : QFrame(parent), m_path(picture) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
        setObjectName(QStringLiteral("background"));
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter p(this);
            p.setClipRect(contentsRect());
            // Filled before the picture is drawn, so an area it does not cover, or a picture that
            // could not be read, shows the button colour.
            p.fillRect(contentsRect(), palette().button());
            if (!m_path.isEmpty()) {
                m_picture = ReadPicture(m_path);
                // An empty path marks the reading as done. It is cleared even when the picture
                // came back null, so a failed read is not tried again on each repaint.
                m_path.clear();
            }
            p.drawImage(contentsRect().topLeft(), m_picture);
        }
        // The inner block has ended its painter by now. A widget takes one active painter at a
        // time, and QFrame opens its own here to draw the edge.
        QFrame::paintEvent(event);
    }

  private:
    QString m_path;  // until it is read
    QImage m_picture;
};

using MenuTexts = std::vector<std::pair<QPointer<QObject>, const char*>>;

// Turns one level of the template into menu entries and calls itself for each popup. A null text
// makes a separator, a filled popup a submenu, and the rest become actions. Each entry with a text
// is also noted in `texts`, from which Retranslate sets it again.
void AddItems(QWidget* owner, QMenu* menu, const std::vector<MenuTemplate>& items,
              const std::function<void(int)>& onCommand, MenuTexts& texts) {
    // One group for each menu level, made at the first radio item, so a choice in one popup does
    // not untick a choice in another.
    QActionGroup* radios = nullptr;
    for (const MenuTemplate& item : items) {
        if (!item.text) {
            menu->addSeparator();
        } else if (!item.popup.empty()) {
            QMenu* sub = menu->addMenu(ToQt(Tr(item.text)));
            texts.emplace_back(sub, item.text);
            AddItems(owner, sub, item.popup, onCommand, texts);
        } else {
            QAction* a = menu->addAction(ToQt(Tr(item.text)));
            texts.emplace_back(a, item.text);
            // The id in decimal is the key by which CMainFrame::Action finds the item: 40041 is
            // named "40041". Two items with one id could not be told apart.
            a->setObjectName(QString::number(item.id));
            a->setEnabled(!(item.flags & mf::kGrayed));
            if (item.flags & mf::kCheck) a->setCheckable(true);
            if (item.flags & mf::kRadio) {
                if (!radios) radios = new QActionGroup(menu);
                a->setCheckable(true);
                radios->addAction(a);
            }
            const int id = item.id;
            // The handler is captured by copy, since the caller's lambda is gone once BuildMenu
            // returns. The signal is triggered, not toggled: setChecked does not emit it, so
            // Retranslate can set the marks without running a command.
            QObject::connect(a, &QAction::triggered, owner, [onCommand, id] { onCommand(id); });
        }
    }
}

// A tool closes itself: once its window is destroyed it counts as gone, though
// the object is deleted only when control returns to the event loop (and the
// pointer then clears itself).
template <typename T>
T* Open(const QPointer<T>& tool) {
    // The caller gets null both for a tool never opened and for one that is closed but not yet
    // deleted, so it can make a new one in either case.
    return tool && !tool->IsDestroyed() ? tool.data() : nullptr;
}

}  // namespace

CMainFrame::CMainFrame() {
    setObjectName(QStringLiteral("mainframe"));
    // The hints name each title bar button that is wanted; maximize is left out, which suits the
    // fixed size set below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ApplicationIcon());
    BuildMenu();
    const QString background = BitmapPath(110);
    setCentralWidget(new CBackground(background, this));
    // Must come after BuildMenu and setCentralWidget: it sets the texts and marks of the menu and
    // the accessible name of the background.
    Retranslate();

    // The window's size is the picture's: the menu bar and the client edge sit
    // inside it, so the client area ends up smaller than the picture.
    const QSize picture = PictureSize(background);
    // A picture whose size cannot be told leaves the window at 510 by 361.
    const QSize size = picture.isValid() ? picture : QSize(510, 361);
    setFixedSize(size);
    move(50, 50);
}

CMainFrame::~CMainFrame() = default;

// Builds the menu bar from MainFrameMenu. One handler serves all the items and picks the command
// by id; an id without a case, such as ID_TOOLS_SETCASTER, does nothing.
void CMainFrame::BuildMenu() {
    auto onCommand = [this](int id) {
        switch (id) {
            case ID_TOOLS_DICEROLLER:
                OnDiceRoller();
                break;
            case ID_TOOLS_SPELL:
                OnSpellView();
                break;
            case ID_TOOLS_BOOK:
                OnBookManager();
                break;
            case ID_TOOLS_ROLLLOG:
                OnRollLog();
                break;
            case ID_TOOLS_ENCOUNTER:
                OnEncounter();
                break;
            case ID_TOOLS_FINDER:
                OnSpellFinder();
                break;
            case ID_TOOLS_DAY:
                // The day of the book the manager shows, when it shows one.
                CSpellsOfDayDlg::Open(
                    this, BookManager() ? BookManager()->Book().m_strBookName : std::string());
                break;
            case ID_TOOLS_EXIT:
                OnExit();
                break;
            case ID_APP_ABOUT:
                OnAbout();
                break;
            case ID_OPTIONS_TOOLS:
                OnToolsHelp();
                break;
            case ID_HELP_FINDER:
                OnHelpFinder();
                break;
            case ID_LANGUAGE_SYSTEM:
                OnLanguage("system");
                break;
            case ID_LANGUAGE_ENGLISH:
                OnLanguage("en");
                break;
            case ID_LANGUAGE_ITALIAN:
                OnLanguage("it");
                break;
            case ID_LANGUAGE_ORIGINAL:
                OnLanguage("original");
                break;
            case ID_OPTIONS_IMPORT:
                OnImportSpellList();
                break;
            case ID_OPTIONS_TABLES_WORKING:
                // Qt flips a checkable action before it emits triggered, so isChecked is already
                // the new state, the one to save.
                if (QAction* a = Action(id)) SaveTablesWorkingChosen(a->isChecked());
                break;
            case ID_OPTIONS_TABLE:
                OnTable();
                break;
            default:
                break;
        }
    };
    for (const MenuTemplate& popup : MainFrameMenu()) {
        QMenu* menu = menuBar()->addMenu(ToQt(Tr(popup.text)));
        m_menuTexts.emplace_back(menu, popup.text);
        AddItems(this, menu, popup.popup, onCommand, m_menuTexts);
    }
    // The lookup works only after the loop above has created the actions.
    if (QAction* finder = Action(ID_TOOLS_FINDER))
        finder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
}

void CMainFrame::Retranslate() {
    setWindowTitle(ToQt(_("Arvendo - Tools for Ad&d")));
    // An entry whose object has been deleted holds a null pointer; both casts then give null and
    // it is passed over.
    for (const auto& [object, text] : m_menuTexts) {
        if (auto* menu = qobject_cast<QMenu*>(object.data())) {
            menu->setTitle(ToQt(Tr(text)));
            // What a screen reader names the open menu by.
            menu->setAccessibleName(PlainMenuText(menu->title()));
        } else if (auto* action = qobject_cast<QAction*>(object.data()))
            action->setText(ToQt(Tr(text)));
    }
    const std::string choice = CurrentLanguageChoice();
    const std::pair<int, const char*> marks[] = {{ID_LANGUAGE_SYSTEM, "system"},
                                                 {ID_LANGUAGE_ENGLISH, "en"},
                                                 {ID_LANGUAGE_ITALIAN, "it"},
                                                 {ID_LANGUAGE_ORIGINAL, "original"}};
    // Each item is set, not just the chosen one, so the old mark goes away. With the choice "it",
    // only ID_LANGUAGE_ITALIAN is ticked; a choice outside the table ticks none.
    for (const auto& [id, name] : marks)
        if (QAction* a = Action(id)) a->setChecked(choice == name);
    if (QAction* a = Action(ID_OPTIONS_TABLES_WORKING)) a->setChecked(TablesWorkingChosen());
    if (centralWidget()) centralWidget()->setAccessibleName(ToQt(_("Arvendo's picture")));
}

void CMainFrame::changeEvent(QEvent* e) {
    if (e->type() == QEvent::LanguageChange) Retranslate();
    QMainWindow::changeEvent(e);
}

// Does not call Retranslate itself: the menu follows when the language change reaches changeEvent.
void CMainFrame::OnLanguage(const std::string& choice) {
    SaveLanguageChoice(choice);
    ApplyLanguageChoice(choice);
}

CDiceRollerDlg* CMainFrame::DiceRoller() const { return Open(m_pDiceRoller); }

CSpellViewDlg* CMainFrame::SpellView() const { return Open(m_pSpellView); }

CSpellBookManagerDlg* CMainFrame::BookManager() const { return Open(m_pBookManager); }

CRollLogDlg* CMainFrame::RollLog() const { return Open(m_pRollLog); }
CEncounterDlg* CMainFrame::Encounter() const { return Open(m_pEncounter); }

// The frame keeps no pointer to the finder; the finder's class tracks the open one, because the
// Spell View can open it too.
CSpellFinderDlg* CMainFrame::SpellFinder() const { return CSpellFinderDlg::Current(); }

// Searches the whole tree of children, so items in submenus are found as well. Null when no item
// has the id, hence the checks at the callers.
QAction* CMainFrame::Action(int id) const { return findChild<QAction*>(QString::number(id)); }

void CMainFrame::Restore(QWidget* w) {
    // show() alone would leave a minimized window minimized.
    if (w->isMinimized()) w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
    w->setFocus(Qt::OtherFocusReason);
}

// Brings the open roller forward or makes a new one. The other tools held by pointer follow the
// same pattern.
void CMainFrame::OnDiceRoller() {
    if (CDiceRollerDlg* open = DiceRoller()) {
        Restore(open);
        return;
    }
    auto* dlg = new CDiceRollerDlg(this);
    // A window that closed itself during construction is not remembered, so the next command
    // starts afresh.
    if (!dlg->IsDestroyed()) m_pDiceRoller = dlg;
}

void CMainFrame::OnSpellView() {
    if (CSpellViewDlg* open = SpellView()) {
        Restore(open);
        return;
    }
    // A view whose configuration did not load has closed itself already; the
    // next command tries again.
    auto* view = new CSpellViewDlg(0, this);
    if (!view->IsDestroyed()) m_pSpellView = view;
}

// May return with no manager open, when the new one closed itself at once; callers must ask
// BookManager() again afterwards.
void CMainFrame::OnBookManager() {
    if (CSpellBookManagerDlg* open = BookManager()) {
        Restore(open);
        return;
    }
    auto* manager = new CSpellBookManagerDlg(0, this);
    if (!manager->IsDestroyed()) m_pBookManager = manager;
}

void CMainFrame::OnRollLog() {
    if (CRollLogDlg* open = RollLog()) {
        Restore(open);
        return;
    }
    auto* log = new CRollLogDlg(this);
    if (!log->IsDestroyed()) m_pRollLog = log;
}

void CMainFrame::OnEncounter() {
    if (CEncounterDlg* open = Encounter()) {
        Restore(open);
        return;
    }
    auto* encounter = new CEncounterDlg(this);
    if (!encounter->IsDestroyed()) m_pEncounter = encounter;
}

void CMainFrame::OnSpellFinder() { CSpellFinderDlg::Open(this, MakeDescriptionLinks); }

// Goes through closeEvent, so the exit can still be called off there.
void CMainFrame::OnExit() { close(); }

void CMainFrame::EndUnattended() {
    // Done before close(), so that the manager is dealt with by the path that asks nobody rather
    // than by CloseManager in closeEvent.
    if (CSpellBookManagerDlg* manager = BookManager()) manager->CloseUnattended();
    close();
}

void CMainFrame::ReportRecoveredBooks() {
    // One box for each book kept, shown in turn.
    for (const RecoveredBook& r : FindRecoveredBooks(RecoveryFolder())) {
        Prompt p;
        p.text = Fill(_("When Arvendo was last ended, a spell book could not be saved.\nIts "
                        "changes were kept in \"%1\".\nThe book's own file \"%2\" was left as "
                        "it was."),
                      {r.recovered, r.book});
        p.icon = BoxIcon::Exclamation;
        AfxMessageBox(this, p);
    }
}

void CMainFrame::OnAbout() {
    CAboutDlg about(this);
    about.DoModal();
}

void CMainFrame::OnToolsHelp() {
    Prompt p;
    p.text =
        _("Per impostare le opzioni dei rispettivi tools\n utilizzare il menu di contesto (tasto "
          "destro del mouse), ove presente.");
    p.caption = _("Help on Option");
    AfxMessageBox(this, p);
}

void CMainFrame::OnHelpFinder() { WinHelp(); }

void CMainFrame::OnImportSpellList() {
    std::vector<std::string> paths = CImportSpellListDlg::ChooseFiles(this);
    // No files chosen means there is nothing to import, so the dialog is not opened.
    if (paths.empty()) return;
    CImportSpellListDlg dialog(std::move(paths), this);
    dialog.exec();
}

void CMainFrame::OnTable() {
    // The dialog lives only for this call, while the session belongs to TableSession() and goes on
    // after the dialog closes.
    CTableDlg dialog(TableSession(), this);
    dialog.DoModal();
}

// On a double click CToolsApp sends the button-down first, so the window is restored before the
// box appears over it.
void CMainFrame::OnTrayNotify(int mouseMessage) {
    if (mouseMessage == WM_LBUTTONDOWN) {
        Restore(this);
    } else if (mouseMessage == WM_LBUTTONDBLCLK) {
        Prompt p;
        p.text = _("Not yet ready!!!");
        p.caption = _("Buona giornata a tutti");
        AfxMessageBox(this, p);
    }
}

void CMainFrame::OnAddSpellToBook(const SpellRef& ref) {
    // Opens the manager if needed. If it could not stay open, BookManager() is null below and the
    // spell is dropped.
    OnBookManager();
    // The manager takes its own copy: the sender's record lives only for
    // this call.
    if (CSpellBookManagerDlg* manager = BookManager()) manager->AddSpell(ref);
}

void CMainFrame::OnOpenSpell(const SpellRef* ref) {
    OnSpellView();
    // A null ref is passed on as it is, unlike in the add message, where event() filters it out.
    if (CSpellViewDlg* view = SpellView()) SendSpellMessage(view, WM_SHOW_SPELL, ref);
}

void CMainFrame::OnSpellAddPlaceholder() {
    Prompt p;
    p.text = _("Questa funzione non e' ancora disponibile.");
    p.caption = "Arvendo";
    AfxMessageBox(this, p);
}

void CMainFrame::closeEvent(QCloseEvent* e) {
    // A modified book is saved first; when that fails and the user keeps it,
    // the application stays open.
    CSpellBookManagerDlg* manager = BookManager();
    // Asked before any window is touched, so a refusal leaves every tool open as it was.
    if (manager && !manager->CloseManager()) {
        e->ignore();
        return;
    }
    // The tool windows belong to the main window and go with it, unasked.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The direct children also include parts of the frame itself, such as the menu bar and the
        // background; only those with a window of their own are closed.
        if (!w->isWindow()) continue;
        if (auto* dlg = qobject_cast<CDialog*>(w))
            dlg->DestroyWindow();
        else
            w->close();
    }
    QMainWindow::closeEvent(e);
}

// Receives the messages by which the tools hand over spells. The casts rely on these event types
// being sent as CSpellMessage objects and nothing else.
bool CMainFrame::event(QEvent* e) {
    // Switched on as an int because the message numbers are not enumerators of QEvent::Type.
    switch (static_cast<int>(e->type())) {
        case WM_ADD_SPELL_TO_BOOK: {
            const SpellRef* ref = static_cast<CSpellMessage*>(e)->ref();
            // A message without a spell is ignored but still accepted, so it counts as handled.
            if (ref) OnAddSpellToBook(*ref);
            e->accept();
            return true;
        }
        case WM_OPEN_SPELL:
            OnOpenSpell(static_cast<CSpellMessage*>(e)->ref());
            e->accept();
            return true;
        case WM_SPELL_ADD_PLACEHOLDER:
            OnSpellAddPlaceholder();
            e->accept();
            return true;
        default:
            // Everything else must go to the base class, which is also what calls closeEvent and
            // changeEvent.
            return QMainWindow::event(e);
    }
}
