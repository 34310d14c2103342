/*
 * Shows the spell library as a tree and turns the selected leaf into a SpellRef. FillLibraryTree
 * copies the nodes from BuildLibraryTree into tree items, so it needs the tree pointer that
 * DoDataExchange sets. A selection change passes the leaf to the client for display, while the add
 * button sends it to the main window as a message. Both paths go through SelectedSpell, which
 * reads the names from the item and its ancestors.
 */
#include "books/ui/GlobalViewDlg.h"

#include <QTreeWidget>

#include "books/ui/GlobalViewClient.h"
#include "books/ui/TreeItems.h"
#include "dialogs/Dialog149.h"
#include "platform/DataExchange.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "routing/SpellMessages.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"

namespace {

// The result indexes m_icons, so it must follow the order in which OnInitDialog loads them: 0 for
// a caster, 1 for a folder, 2 for a file.
int IconIndex(LibraryNode::Kind kind) {
    switch (kind) {
        case LibraryNode::Kind::Caster:
            return 0;
        case LibraryNode::Kind::Folder:
            return 1;
        case LibraryNode::Kind::File:
            break;
    }
    return 2;
}

}  // namespace

CGlobalViewDlg::CGlobalViewDlg(int nMode, CGlobalViewClient* client)
    : CDialog(Dialog149(), client->ClientWindow()), m_client(client), m_nMode(nMode) {
    setObjectName(QString::number(IDD_GLOBAL_VIEW));
    Create(client->ClientWindow());
}

CGlobalViewDlg::~CGlobalViewDlg() = default;

void CGlobalViewDlg::BindMessages() {
    OnClicked(IDC_ADD_SPELL, &CGlobalViewDlg::OnAdd);
    connect(Item<QTreeWidget>(IDC_LIBRARY_TREE), &QTreeWidget::itemSelectionChanged, this,
            &CGlobalViewDlg::OnSelChanged);
}

void CGlobalViewDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The exchange works on a plain QWidget pointer; the cast back leaves m_tree null if the
    // control is not a tree widget.
    QWidget* tree = m_tree;
    DDX_Control(pDX, IDC_LIBRARY_TREE, tree);
    m_tree = qobject_cast<QTreeWidget*>(tree);
}

bool CGlobalViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_icons[0] = TreeIcon(153, 156);
    m_icons[1] = TreeIcon(154, 157);
    m_icons[2] = TreeIcon(155, 158);
    m_tree->setIconSize(QSize(16, 16));
    // Every row is one line with a small icon; a large library scrolls faster.
    m_tree->setUniformRowHeights(true);
    return true;
}

void CGlobalViewDlg::FillLibraryTree(const std::vector<std::string>& casterIds) {
    // The logic has already put every node where the tree control would
    // have, so the items are made in one pass, each list of children handed
    // over whole.
    struct Builder {
        const QIcon* icons;
        // Builds a node and, by recursion, everything below it. The items have no owner until
        // addChildren gives them to their parent and addTopLevelItems gives the roots to the tree.
        QTreeWidgetItem* Make(const LibraryNode& node) const {
            auto* item = new QTreeWidgetItem();
            SetItem(item, node.text, icons[IconIndex(node.kind)]);
            if (!node.children.empty()) {
                QList<QTreeWidgetItem*> children;
                children.reserve(static_cast<qsizetype>(node.children.size()));
                for (const LibraryNode& child : node.children) children.append(Make(child));
                item->addChildren(children);
            }
            return item;
        }
    };
    const Builder builder{m_icons};
    QList<QTreeWidgetItem*> roots;
    for (const LibraryNode& root : BuildLibraryTree(casterIds)) roots.append(builder.Make(root));
    m_tree->setUpdatesEnabled(false);
    m_tree->addTopLevelItems(roots);
    m_tree->setUpdatesEnabled(true);
}

// Returns false and leaves `ref` untouched when nothing is selected or the node has children. For
// a file S in folder L under caster C, the parent gives L and its parent gives C; the level is L
// only if `levelFromParent` is set, otherwise kGlobal.
bool CGlobalViewDlg::SelectedSpell(SpellRef& ref, bool levelFromParent) const {
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty()) return false;
    const QTreeWidgetItem* item = selected.first();
    if (item->childCount() > 0) return false;
    const QTreeWidgetItem* parent = item->parent();
    ref.caster = ItemBytes(parent ? parent->parent() : nullptr);
    ref.schoolIndex = 0;
    ref.level = levelFromParent ? ItemBytes(parent) : std::string(kGlobal);
    ref.spellName = ItemBytes(item);
    return true;
}

void CGlobalViewDlg::OnSelChanged() {
    SpellRef ref;
    if (!SelectedSpell(ref, false)) return;
    m_client->ShowChosenSpell(ref);
}

void CGlobalViewDlg::OnAdd() {
    SpellRef ref;
    if (!SelectedSpell(ref, true)) return;
    SendSpellMessage(AfxGetMainWnd(), WM_ADD_SPELL_TO_BOOK, &ref);
}

// The window is modeless, so cancelling destroys it instead of ending a modal loop.
void CGlobalViewDlg::OnCancel() { DestroyWindow(); }

void CGlobalViewDlg::OnDestroy() {
    m_tree->clear();
    for (QIcon& icon : m_icons) icon = QIcon();
}

void CGlobalViewDlg::PostNcDestroy() { m_client->OnGlobalViewClosed(); }
