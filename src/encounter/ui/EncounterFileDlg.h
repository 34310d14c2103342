// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/Dialog.h"

// Names the encounter to save, or picks the saved one to load, from the
// encounters of the data folder.
class CEncounterFileDlg : public CDialog {
    Q_OBJECT
  public:
    enum class Mode { Save, Load };
    CEncounterFileDlg(Mode mode, std::string name, QWidget* parent = nullptr);

    std::string m_strName;

  protected:
    bool OnInitDialog() override;
    void OnOK() override;

  private:
    Mode m_mode;
};
