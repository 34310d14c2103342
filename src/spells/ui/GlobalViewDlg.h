// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <string>
#include <vector>

#include "platform/ChangeWatcher.h"
#include "platform/Dialog.h"
#include "spells/SpellLibrary.h"

class CGlobalViewClient;
class QTreeWidget;
class QTreeWidgetItem;
struct SpellRef;

// The Global View: the whole spell library as one tree, a root for every
// caster, its folders below it and the spell files as leaves. Choosing a leaf
// shows that spell in the Spell View; "&Add" puts it into the open spell
// book. A modeless window that the Spell View opens beside itself and owns;
// it deletes itself when closed. The tree follows the library on disk: a
// folder whose entries change is listed again, and what is still there
// keeps its node, so expanded folders and the selection stay as they were.
class CGlobalViewDlg : public CDialog {
    Q_OBJECT
  public:
    // Creates the window, hidden, as a window of `client`'s; the opener fills
    // and shows it.
    CGlobalViewDlg(int nMode, CGlobalViewClient* client);
    ~CGlobalViewDlg() override;

    // One root per caster identifier, in order, with the caster's folder
    // below it as it is on disk now.
    void FillLibraryTree(const std::vector<std::string>& casterIds);
    // The roots follow a new caster list: a caster still listed keeps its
    // node, a new one gets its folder's tree, a caster no longer listed goes.
    void SetCasters(const std::vector<std::string>& casterIds);

    void OnSelChanged();
    void OnAdd();
    void OnCancel() override;

    QTreeWidget* Tree() const { return m_tree; }

  protected:
    bool OnInitDialog() override;
    void BindMessages() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

  private:
    // The selected node when it is a leaf, described as a spell with `level`.
    bool SelectedSpell(SpellRef& ref, bool levelFromParent) const;

    // A node for `node`, with `dir`'s contents below it when it is a folder.
    QTreeWidgetItem* MakeTree(const LibraryNode& node, const std::string& dir) const;
    void OnLibraryChanged(const CChangeWatcher::Changes& changes);
    // Brings the children of `node` in line with `dir` as it is now.
    void RefreshNode(QTreeWidgetItem* node, const std::string& dir);
    // The folder nodes showing `dir`, one per caster root it lies below.
    std::vector<QTreeWidgetItem*> FolderNodes(const std::string& dir) const;
    // Watches the data folder and every folder in the tree; returns the
    // folders newly watched.
    std::vector<std::string> WatchFolders();

    CGlobalViewClient* m_client;
    QTreeWidget* m_tree = nullptr;
    int m_nMode;
    // Caster, folder and file, each with its image for the selected node.
    QIcon m_icons[3];
    // The caster of each root, in order.
    std::vector<std::string> m_casters;
    CChangeWatcher* m_watcher = nullptr;
};
