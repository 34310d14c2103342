// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <atomic>
#include <string>
#include <thread>

#include "library/LibraryImport.h"
#include "library/SpellList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Brings a spell list file into the library: shows what the import would
// write (the plan, its conflicts and the records left out), then imports it
// with a progress bar that Cancel stops between steps (what was written
// stays, each file whole), then a summary. The import runs beside the
// window, which stays usable meanwhile; the library's own watchers make the
// Spell View and the Global View show the new spells.
class CImportSpellListDlg : public QDialog {
    Q_OBJECT
  public:
    // `path`: the list file, in the file system's bytes.
    CImportSpellListDlg(std::string path, QWidget* parent = nullptr);
    ~CImportSpellListDlg() override;

    // Asks for a list file; empty when the user cancels.
    static std::string ChooseFile(QWidget* parent);

    bool IsRunning() const { return m_worker.joinable() && !m_finished; }
    const ImportResult& Result() const { return m_result; }
    const ImportPlan& Plan() const { return m_plan; }

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnReplan();
    void OnImport();
    void OnProgress(qulonglong done, qulonglong total);
    void OnFinished();
    ImportOptions Options() const;

    std::string m_path;
    SpellList m_list;
    ImportPlan m_plan;
    ImportResult m_result;
    QLabel* m_source = nullptr;
    QComboBox* m_conflict = nullptr;
    QCheckBox* m_strict = nullptr;
    QLabel* m_previewLabel = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_import = nullptr;
    QPushButton* m_close = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_finished = false;
};
