#include "books/ui/GlobalViewDlg.h"

#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "books/ui/GlobalViewClient.h"
#include "books/ui/TreeItems.h"
#include "dialogs/Dialog149.h"
#include "files/Directory.h"
#include "platform/DataExchange.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "routing/SpellMessages.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"

namespace {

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

namespace {

// Makes the tree's items while the library is walked. Each list of children
// is handed to its parent whole when its folder is done.
class TreeBuilder : public ILibraryTreeVisitor {
  public:
    explicit TreeBuilder(const QIcon* icons) : m_icons(icons) { m_open.emplace_back(); }

    void OnOpen(LibraryNode::Kind kind, std::string_view text) override {
        m_open.push_back({Make(kind, text), {}});
    }
    void OnFile(std::string_view text) override {
        m_open.back().children.append(Make(LibraryNode::Kind::File, text));
    }
    void OnClose(bool reorder) override {
        Level done = std::move(m_open.back());
        m_open.pop_back();
        if (reorder) Sort(done.children);
        done.item->addChildren(done.children);
        m_open.back().children.append(done.item);
    }

    QList<QTreeWidgetItem*> TakeRoots() { return std::move(m_open.front().children); }

  private:
    struct Level {
        QTreeWidgetItem* item = nullptr;
        QList<QTreeWidgetItem*> children;
    };

    QTreeWidgetItem* Make(LibraryNode::Kind kind, std::string_view text) const {
        auto* item = new QTreeWidgetItem();
        SetItem(item, text, m_icons[IconIndex(kind)]);
        return item;
    }

    static void Sort(QList<QTreeWidgetItem*>& items) {
        std::vector<std::pair<std::string, QTreeWidgetItem*>> keyed;
        keyed.reserve(static_cast<std::size_t>(items.size()));
        for (QTreeWidgetItem* item : items) keyed.emplace_back(ItemBytes(item), item);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return CompareNoCase(a.first, b.first) < 0;
        });
        for (qsizetype i = 0; i < items.size(); ++i)
            items[i] = keyed[static_cast<std::size_t>(i)].second;
    }

    const QIcon* m_icons;
    // The folders being walked, innermost last, below a level for the roots.
    std::vector<Level> m_open;
};

}  // namespace

void CGlobalViewDlg::FillLibraryTree(const std::vector<std::string>& casterIds) {
    TreeBuilder items(m_icons);
    VisitLibraryTree(casterIds, items);
    m_tree->setUpdatesEnabled(false);
    m_tree->addTopLevelItems(items.TakeRoots());
    m_tree->setUpdatesEnabled(true);
}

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

void CGlobalViewDlg::OnCancel() { DestroyWindow(); }

void CGlobalViewDlg::OnDestroy() {
    m_tree->clear();
    for (QIcon& icon : m_icons) icon = QIcon();
}

void CGlobalViewDlg::PostNcDestroy() { m_client->OnGlobalViewClosed(); }
