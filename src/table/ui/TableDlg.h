// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialog.h"

class CTableSession;

// Options > Table...: paste the game master's invitation or type its parts,
// join and leave; or host a table here and make the players' invitations.
class CTableDlg : public CDialog {
    Q_OBJECT
  public:
    explicit CTableDlg(CTableSession& session, QWidget* parent = nullptr);

    void OnPaste();
    void OnJoin();
    void OnLeave();
    void OnHost();
    void OnInvite();
    void Retranslate() override;

  protected:
    bool OnInitDialog() override;
    void BindMessages() override;

  private:
    void ShowState();
    void Refuse(const std::string& text);
    // The invitation typed or pasted, spread into its parts.
    bool SpreadInvitation(bool quiet);

    CTableSession& m_session;
};
