#pragma once

#include <QIcon>
#include <string>
#include <vector>

#include "platform/Dialog.h"

class CGlobalViewClient;
class QTreeWidget;
class QTreeWidgetItem;
struct SpellRef;

// The Global View: the whole spell library as one tree, a root for every
// caster, its folders below it and the spell files as leaves. Choosing a leaf
// shows that spell in the Spell View; "&Add" puts it into the open spell
// book. A modeless window that the Spell View opens beside itself and owns;
// it deletes itself when closed.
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

    CGlobalViewClient* m_client;
    QTreeWidget* m_tree = nullptr;
    int m_nMode;
    // Caster, folder and file, each with its image for the selected node.
    QIcon m_icons[3];
};
