// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "library/LibraryImport.h"
#include "library/SpellList.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// Brings a spell list into the library (one file, or the pages of one in
// several): shows what the import would write (the plan, its conflicts and
// the records left out), then imports it with a progress bar that Cancel
// stops between steps, offering to take back what was written, then a
// summary, whose "Undo this import" takes it back until the window closes. The import runs beside
// the window, which stays usable meanwhile; the library's own watchers make the Spell View and the
// Global View show the new spells.
class CImportSpellListDlg : public QDialog {
    Q_OBJECT
  public:
    // `paths`: the list's files, in the file system's bytes.
    CImportSpellListDlg(std::vector<std::string> paths, QWidget* parent = nullptr);
    CImportSpellListDlg(std::string path, QWidget* parent = nullptr);
    ~CImportSpellListDlg() override;

    // Asks for the list's files; empty when the user cancels.
    static std::vector<std::string> ChooseFiles(QWidget* parent);

    bool IsRunning() const { return m_worker.joinable() && !m_finished; }
    const ImportResult& Result() const { return m_result; }
    const ImportPlan& Plan() const { return m_plan; }
    bool Undone() const { return m_undone; }

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnReplan();
    void OnImport();
    void OnProgress(qulonglong done, qulonglong total);
    void OnFinished();
    void OnUndo();
    void ShowSummary();
    ImportOptions Options() const;

    std::vector<std::string> m_paths;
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
    QPushButton* m_undo = nullptr;
    QPushButton* m_close = nullptr;
    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_finished = false;
    bool m_undone = false;
    UndoResult m_undoResult;
};
