// SPDX-License-Identifier: GPL-3.0-or-later
#include "spells/ui/GlobalViewDlg.h"

#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include "files/Directory.h"
#include "files/TextFile.h"
#include "platform/DataExchange.h"
#include "platform/Resources.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/TreeItems.h"
#include "routing/SpellMessages.h"
#include "spells/SpellLibrary.h"
#include "spells/SpellWords.h"
#include "spells/ui/GlobalViewClient.h"
#include "spells/ui/GlobalViewTemplate.h"

namespace {

// Marks the nodes that stand for folders (casters included): an empty
// folder is a leaf like a file, but it is watched and listed again.
constexpr int kFolderRole = Qt::UserRole + 2;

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

QTreeWidgetItem* MakeNode(const QIcon* icons, LibraryNode::Kind kind, std::string_view text) {
    auto* item = new QTreeWidgetItem();
    SetItem(item, text, icons[IconIndex(kind)]);
    if (kind != LibraryNode::Kind::File) item->setData(0, kFolderRole, true);
    return item;
}

}  // namespace

CGlobalViewDlg::CGlobalViewDlg(int nMode, CGlobalViewClient* client)
    : CDialog(GlobalViewTemplate(), client->ClientWindow()), m_client(client), m_nMode(nMode) {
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
        return MakeNode(m_icons, kind, text);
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
    m_casters.insert(m_casters.end(), casterIds.begin(), casterIds.end());
    WatchFolders();
}

namespace {

bool IsFolderNode(const QTreeWidgetItem* item) { return item->data(0, kFolderRole).isValid(); }

// What a node stands for: two nodes of one folder with the same key are the
// same entry.
using NodeKey = std::pair<bool, std::string>;
NodeKey KeyOf(const QTreeWidgetItem* item) { return {IsFolderNode(item), ItemBytes(item)}; }
NodeKey KeyOf(const LibraryNode& node) { return {node.kind != LibraryNode::Kind::File, node.text}; }
NodeKey KeyOf(const std::string& caster) { return {true, caster}; }

// The folder a caster's root shows.
std::string CasterFolder(const std::string& caster) {
    return caster.empty() ? std::string() : ResolveCaseTolerant(caster);
}

// Brings `parent`'s children (top-level items when it is null) in line with
// `wanted`, in its order: a child whose key is wanted stays with everything
// below it, the others go, and `make` makes the missing ones.
template <typename Node, typename Make>
void Reconcile(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<Node>& wanted,
               Make make) {
    auto count = [&] { return parent ? parent->childCount() : tree->topLevelItemCount(); };
    auto child = [&](int i) { return parent ? parent->child(i) : tree->topLevelItem(i); };
    auto take = [&](int i) { return parent ? parent->takeChild(i) : tree->takeTopLevelItem(i); };
    auto insert = [&](int i, QTreeWidgetItem* item) {
        if (parent)
            parent->insertChild(i, item);
        else
            tree->insertTopLevelItem(i, item);
    };

    std::map<NodeKey, int> left;
    for (const Node& node : wanted) ++left[KeyOf(node)];
    std::vector<NodeKey> kept;
    for (int i = count() - 1; i >= 0; --i) {
        NodeKey key = KeyOf(child(i));
        const auto it = left.find(key);
        if (it != left.end() && it->second > 0) {
            --it->second;
            kept.push_back(std::move(key));
        } else {
            delete take(i);
        }
    }
    std::reverse(kept.begin(), kept.end());
    // Both lists are in the tree's order, so what stays is a subsequence of
    // what is wanted.
    int at = 0;
    std::size_t next = 0;
    for (const Node& node : wanted) {
        if (next < kept.size() && kept[next] == KeyOf(node)) {
            ++next;
        } else {
            insert(at, make(node));
        }
        ++at;
    }
    while (count() > at) delete take(at);
}

// Keeps the selected node selected while the tree is refreshed, as long as
// it is still there. The tree would otherwise select a neighbour of a
// selected node that goes, and that is a spell nobody chose.
class KeepSelection {
  public:
    explicit KeepSelection(QTreeWidget* tree) : m_tree(tree) {
        const QList<QTreeWidgetItem*> selected = tree->selectedItems();
        if (selected.isEmpty()) return;
        for (QTreeWidgetItem* i = selected.first(); i; i = i->parent()) {
            QTreeWidgetItem* parent = i->parent();
            m_path.push_back(parent ? parent->indexOfChild(i) : tree->indexOfTopLevelItem(i));
            m_keys.push_back(KeyOf(i));
        }
        m_had = true;
    }
    ~KeepSelection() {
        if (!m_had) return;
        QTreeWidgetItem* found = Find();
        const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
        if (found && selected.size() == 1 && selected.first() == found) return;
        m_tree->clearSelection();
        if (found) found->setSelected(true);
    }
    KeepSelection(const KeepSelection&) = delete;
    KeepSelection& operator=(const KeepSelection&) = delete;

  private:
    // The node with the same keys from the root down; among equal siblings
    // the one nearest its old position.
    QTreeWidgetItem* Find() const {
        QTreeWidgetItem* node = nullptr;
        for (std::size_t step = m_keys.size(); step-- > 0;) {
            const int count = node ? node->childCount() : m_tree->topLevelItemCount();
            QTreeWidgetItem* best = nullptr;
            int bestDistance = 0;
            for (int i = 0; i < count; ++i) {
                QTreeWidgetItem* c = node ? node->child(i) : m_tree->topLevelItem(i);
                if (KeyOf(c) != m_keys[step]) continue;
                const int distance = std::abs(i - m_path[step]);
                if (!best || distance < bestDistance) {
                    best = c;
                    bestDistance = distance;
                }
            }
            if (!best) return nullptr;
            node = best;
        }
        return node;
    }

    QTreeWidget* m_tree;
    bool m_had = false;
    // From the selected node up to its root.
    std::vector<int> m_path;
    std::vector<NodeKey> m_keys;
};

}  // namespace

QTreeWidgetItem* CGlobalViewDlg::MakeTree(const LibraryNode& node, const std::string& dir) const {
    QTreeWidgetItem* item = MakeNode(m_icons, node.kind, node.text);
    if (node.kind == LibraryNode::Kind::File) return item;
    // Built from the walk's nodes, which know their own children.
    auto add = [this](auto& self, QTreeWidgetItem* parent,
                      const std::vector<LibraryNode>& children) -> void {
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(children.size()));
        for (const LibraryNode& child : children) {
            QTreeWidgetItem* childItem = MakeNode(m_icons, child.kind, child.text);
            self(self, childItem, child.children);
            items.append(childItem);
        }
        parent->addChildren(items);
    };
    add(add, item, WalkLibraryFolder(dir));
    return item;
}

void CGlobalViewDlg::SetCasters(const std::vector<std::string>& casterIds) {
    const QSignalBlocker quiet(m_tree);
    const KeepSelection keep(m_tree);
    Reconcile(m_tree, nullptr, casterIds, [this](const std::string& caster) {
        LibraryNode root;
        root.kind = LibraryNode::Kind::Caster;
        root.text = caster;
        return MakeTree(root, CasterFolder(caster));
    });
    m_casters = casterIds;
    WatchFolders();
}

void CGlobalViewDlg::RefreshNode(QTreeWidgetItem* node, const std::string& dir) {
    Reconcile(m_tree, node, ListLibraryFolder(dir), [this, &dir](const LibraryNode& child) {
        return MakeTree(child, JoinPath(dir, child.text));
    });
}

std::vector<QTreeWidgetItem*> CGlobalViewDlg::FolderNodes(const std::string& dir) const {
    std::vector<QTreeWidgetItem*> nodes;
    const int roots = std::min(m_tree->topLevelItemCount(), static_cast<int>(m_casters.size()));
    for (int r = 0; r < roots; ++r) {
        const std::string root = CasterFolder(m_casters[static_cast<std::size_t>(r)]);
        if (root.empty() || dir.compare(0, root.size(), root) != 0) continue;
        if (dir.size() > root.size() && dir[root.size()] != kPathSep) continue;
        QTreeWidgetItem* node = m_tree->topLevelItem(r);
        std::size_t at = root.size();
        while (node && at < dir.size()) {
            const std::size_t end = std::min(dir.find(kPathSep, at + 1), dir.size());
            const std::string_view name = std::string_view(dir).substr(at + 1, end - at - 1);
            QTreeWidgetItem* found = nullptr;
            for (int i = 0; i < node->childCount() && !found; ++i) {
                QTreeWidgetItem* c = node->child(i);
                if (IsFolderNode(c) && ItemBytes(c) == name) found = c;
            }
            node = found;
            at = end;
        }
        if (node) nodes.push_back(node);
    }
    return nodes;
}

std::vector<std::string> CGlobalViewDlg::WatchFolders() {
    if (!m_watcher) {
        m_watcher = new CChangeWatcher(
            [this](const CChangeWatcher::Changes& changes) { OnLibraryChanged(changes); }, this);
    }
    // The data folder, for caster folders that come and go.
    std::vector<std::string> folders{"."};
    auto walk = [&folders](auto& self, const QTreeWidgetItem* node,
                           const std::string& dir) -> void {
        folders.push_back(dir);
        for (int i = 0; i < node->childCount(); ++i) {
            const QTreeWidgetItem* c = node->child(i);
            if (IsFolderNode(c)) self(self, c, JoinPath(dir, ItemBytes(c)));
        }
    };
    const int roots = std::min(m_tree->topLevelItemCount(), static_cast<int>(m_casters.size()));
    for (int r = 0; r < roots; ++r) {
        const std::string root = CasterFolder(m_casters[static_cast<std::size_t>(r)]);
        if (!root.empty()) walk(walk, m_tree->topLevelItem(r), root);
    }
    return m_watcher->Watch(folders);
}

void CGlobalViewDlg::OnLibraryChanged(const CChangeWatcher::Changes& changes) {
    // Nothing here is a choice of the user's: the Spell View hears of none.
    const QSignalBlocker quiet(m_tree);
    const KeepSelection keep(m_tree);
    std::vector<std::string> dirs;
    for (const auto& [folder, names] : changes) {
        if (folder != ".") {
            dirs.push_back(folder);
            continue;
        }
        // A caster folder made, removed or renamed.
        for (const std::string& caster : m_casters) {
            const bool touched = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                return n.empty() || EqualNoCase(n, caster);
            });
            if (touched && !caster.empty()) dirs.push_back(CasterFolder(caster));
        }
    }
    // A folder that has just been listed may have changed again before its
    // watch began: listed once more until no new folder turns up.
    while (!dirs.empty()) {
        // Parents first: a folder that has gone then has no node left.
        std::sort(dirs.begin(), dirs.end(), [](const std::string& a, const std::string& b) {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        });
        dirs.erase(std::unique(dirs.begin(), dirs.end()), dirs.end());
        for (const std::string& dir : dirs) {
            for (QTreeWidgetItem* node : FolderNodes(dir)) RefreshNode(node, dir);
        }
        dirs = WatchFolders();
        std::erase(dirs, std::string("."));
    }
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
