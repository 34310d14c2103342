// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <vector>

#include "platform/Dialog.h"

// The Dice Roller: rolls any number of dice of one kind, one numbered line per
// die, the total below; a d20 showing 18 to 20 is marked "C" as a possible
// critical hit. A modeless tool window; it deletes itself when closed.
class CDiceRollerDlg : public CDialog {
    Q_OBJECT
  public:
    // Creates and shows the window.
    explicit CDiceRollerDlg(QWidget* parent = nullptr);

    void OnRoll();
    void OnClear();
    void HideBlindResult();
    void OnCountChanged();
    void OnSelChange();
    // Resolves the selected marked line, or a typed-in roll when nothing is
    // selected; the critical-hit resolution.
    void OnCriticalHit();
    void OnCancel() override;
    void Retranslate() override;

    int m_nCurSel = -1;
    int m_nSides = 20;
    int m_nDiceCount = 0;

  protected:
    bool OnInitDialog() override;
    void BindMessages() override;
    void OnVScroll(int code, int id) override;

  private:
    int CheckedRadioIndex() const;

    // The dice of the last roll, for its log entry, which the log's thread
    // writes out. The buffer is reused once the log is done with it: a new
    // one each roll leaves the allocator's free lists in a state that slows
    // the next fill of 32 767 lines by a fifth.
    std::shared_ptr<std::vector<int>> m_rolled;
};
