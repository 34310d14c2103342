// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "dice/RollLogEntry.h"
#include "dice/SavedRolls.h"
#include "platform/ChangeWatcher.h"
#include "platform/Dialog.h"

class CRollChartDlg;
class CRollLogFollower;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The Roll Log: an expression line that rolls anything the dice language
// takes, and below it every roll of the log file, newest first, as it is
// written, by this window or any other, or by arvendo-cli in a terminal. A
// modeless tool window; it deletes itself when closed. It keeps its size,
// place and the expressions typed in the profile's [RollLog] section. Beside
// the log, the player's saved rolls (the profile's [SavedRolls]), and a
// Chart button showing the law of the expression typed.
class CRollLogDlg : public CDialog {
    Q_OBJECT
  public:
    // Creates and shows the window.
    explicit CRollLogDlg(QWidget* parent = nullptr);
    ~CRollLogDlg() override;

    // Rolls what the expression line holds.
    void OnRollExpression();
    // Rolls a row's expression again.
    void OnRollAgain(QTreeWidgetItem* item);
    // Copies the selected rows, one text line each.
    void OnCopy();
    void OnExport();
    void OnClear();
    void OnCancel() override;
    void Retranslate() override;

    // Writes the log as CSV or, for a name ending in .jsonl or .json, as JSON
    // lines; false when it could not, after a box saying why.
    bool ExportTo(const std::string& path, bool json);
    // Reads what was added to the log file since the last look.
    void OnLogChanged();
    // The log cannot be written: said once, under the expression line.
    void ShowLogUnavailable();

    // The expressions typed, oldest first.
    const std::vector<std::string>& History() const { return m_history; }

    // The saved rolls: add the expression line's under the name typed
    // beside the list, rename the chosen one to it, delete it (after
    // asking), move it up or down, roll it (double-click, Enter).
    void OnSavedAdd();
    void OnSavedRename();
    void OnSavedDelete();
    void OnSavedMove(int step);
    void OnSavedRoll();
    const std::vector<SavedRoll>& Saved() const { return m_saved; }
    // Opens the chart of the expression line's expression.
    void OnChart();
    // The part of the expression line an error marks: its start (0-based)
    // and length, 0 when none is marked.
    std::pair<int, int> ErrorMark() const { return m_errorMark; }
    // The folder the last export went to; the next starts there.
    const std::string& ExportFolder() const { return m_exportFolder; }

    // How many rows the log shows at most; older ones stay in the file.
    static constexpr int kMaxRows = 5000;
    // How many typed expressions the profile keeps.
    static constexpr std::size_t kMaxHistory = 50;

  protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void BuildControls();
    void LoadProfile();
    void SaveGeometry();
    void Remember(const std::string& expression);
    void StepHistory(int step);
    void ShowError(const std::string& text, const std::string& message, std::size_t position);
    void ClearError();
    bool Roll(const std::string& text);
    void AddEntries(std::vector<RollLogEntry> entries);
    QTreeWidgetItem* MakeRow(const RollLogEntry& entry);
    // The saved rolls' part of the window, in RollLogSaved.cpp.
    QLayout* BuildSavedControls();
    void LoadSaved();
    void StoreSaved();
    void FillSaved(int current);
    void UpdateSavedButtons();
    bool SavedNameOk(const std::string& name, const SavedRoll* renamed);
    SavedRollLookup Lookup() const;
    void RetranslateSaved();
    // The red underline under the part an error marks, in the line itself.
    void MarkError(std::size_t position);
    void ClearErrorMark();
    void ShowExported(const std::string& path);
    // The table's controls: the roll mode, the "Who" column, the state.
    void BuildTableControls(QHBoxLayout* line);
    void RetranslateTable();
    void ShowTableState();
    void SetWhoText(QTreeWidgetItem* item, const RollLogEntry& entry);
    // The game master's Reveal of the selected blind roll; the rows again
    // when one of this seat's is revealed; the gaps under the list.
    void BuildRevealControls(QHBoxLayout* line);
    std::vector<RollLogEntry> ShownEntries() const;
    RollLogEntry TableEntryOf(const QTreeWidgetItem* item) const;
    void UpdateReveal();
    void OnReveal();
    void ShowRevealed();
    void ShowGaps();

    QLineEdit* m_expression = nullptr;
    QPushButton* m_roll = nullptr;
    QLabel* m_error = nullptr;
    QLabel* m_unavailable = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_clear = nullptr;
    QComboBox* m_mode = nullptr;
    QPushButton* m_reveal = nullptr;
    QLabel* m_gaps = nullptr;

    std::unique_ptr<CRollLogFollower> m_follower;
    CChangeWatcher* m_watcher = nullptr;
    std::string m_folder;
    // Every entry read or rolled since the window opened, oldest first.
    std::vector<RollLogEntry> m_entries;
    // This window's rolls carry its id, and are shown when rolled: read back
    // from the file, they are known by it and not shown again.
    std::string m_writer = NewRollLogWriterId();
    std::uint64_t m_sequence = 0;

    std::vector<std::string> m_history;
    // Where Up and Down are in the history; its size while on the line
    // being typed, which is kept meanwhile.
    std::size_t m_historyPos = 0;
    std::string m_draft;
    bool m_unavailableShown = false;

    QListWidget* m_savedList = nullptr;
    QLineEdit* m_savedName = nullptr;
    QPushButton* m_savedButtons[6] = {};  // add, rename, delete, up, down, roll
    QPushButton* m_chart = nullptr;
    QLabel* m_exported = nullptr;
    std::vector<SavedRoll> m_saved;
    std::pair<int, int> m_errorMark{0, 0};
    std::string m_exportFolder;
    std::string m_exportedPath;
    QPointer<CRollChartDlg> m_chartDlg;  // one chart, shown again for the next expression  // told
                                         // under the buttons, again after a change of language
};
