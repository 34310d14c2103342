// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/ui/ImportSpellListDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "files/EchoText.h"
#include "library/ListReaders.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "text/Translate.h"

namespace {

// Shows what importing a spell list would do, runs the import and reports the outcome. The
// constructor reads the files once into m_list, and OnReplan makes m_plan from it anew at each
// change of the options. OnImport hands m_plan to a worker thread, which sends progress and the
// result back as queued calls, so widgets and m_result are touched on the dialog's own thread.
// OnFinished joins the worker and puts the summary in place of the plan, and OnUndo can then take
// the import back. m_plan has no lock: it must stay unchanged from the start of the import until
// the undo.
QString Lines(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) {
        if (!text.isEmpty()) text += QLatin1Char('\n');
        text += ToQt(EscapeControls(line));
    }
    return text;
}

}  // namespace

CImportSpellListDlg::CImportSpellListDlg(std::string path, QWidget* parent)
    : CImportSpellListDlg(std::vector<std::string>{std::move(path)}, parent) {}

CImportSpellListDlg::CImportSpellListDlg(std::vector<std::string> paths, QWidget* parent)
    : QDialog(parent), m_paths(std::move(paths)) {
    setWindowTitle(ToQt(_("Import spell list")));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_source = new QLabel;
    // Decoded for display only. The files are opened by the bytes in m_paths, so a name that does
    // not decode cleanly is merely shown oddly.
    QStringList files;
    for (const std::string& path : m_paths)
        files << QFile::decodeName(QByteArray::fromStdString(path));
    SetPlainText(m_source, files.join(QLatin1Char('\n')));
    m_source->setAccessibleName(ToQt(m_paths.size() > 1 ? _("List files") : _("List file")));
    form->addRow(ToQt(m_paths.size() > 1 ? _("List files:") : _("List file:")), m_source);
    m_conflict = new QComboBox;
    // The order of these items is the order of kChoices in Options(), which picks by index; change
    // both together.
    m_conflict->addItem(ToQt(_("Skip it")));
    m_conflict->addItem(ToQt(_("Overwrite it")));
    m_conflict->addItem(ToQt(_("Write the new one under another name")));
    m_conflict->setAccessibleName(ToQt(_("When a spell file exists")));
    auto* conflictLabel = new QLabel(ToQt(_("When a spell file &exists:")));
    conflictLabel->setBuddy(m_conflict);
    form->addRow(conflictLabel, m_conflict);
    m_strict = new QCheckBox(ToQt(_("Import &nothing when a record cannot be used")));
    m_strict->setAccessibleName(ToQt(_("Import nothing when a record cannot be used")));
    form->addRow(m_strict);
    layout->addLayout(form);

    m_previewLabel = new QLabel(ToQt(_("&Plan:")));
    auto* previewLabel = m_previewLabel;
    m_preview = new QPlainTextEdit;
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_preview->setAccessibleName(ToQt(_("Plan")));
    m_preview->setMinimumSize(520, 260);
    previewLabel->setBuddy(m_preview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview, 1);

    m_progress = new QProgressBar;
    m_progress->setAccessibleName(ToQt(_("Progress")));
    // A range of 0 to 0 would make Qt show a moving busy bar, hence a maximum of 1 before there is
    // anything to count.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    layout->addWidget(m_progress);

    auto* buttons = new QDialogButtonBox;
    m_import = buttons->addButton(ToQt(_("&Import")), QDialogButtonBox::AcceptRole);
    m_import->setAccessibleName(ToQt(_("Import")));
    m_import->setDefault(true);
    // Shown with the summary, while what the import wrote can be taken back.
    m_undo = buttons->addButton(ToQt(_("&Undo this import")), QDialogButtonBox::ActionRole);
    m_undo->setAccessibleName(ToQt(_("Undo this import")));
    m_close = buttons->addButton(ToQt(_("Cancel")), QDialogButtonBox::RejectRole);
    m_close->setAccessibleName(ToQt(_("Cancel")));
    layout->addWidget(buttons);
    // The box lays its buttons out anew, and shows them, with each one added.
    m_undo->setVisible(false);

    connect(m_import, &QPushButton::clicked, this, &CImportSpellListDlg::OnImport);
    connect(m_close, &QPushButton::clicked, this, &CImportSpellListDlg::reject);
    connect(m_undo, &QPushButton::clicked, this, &CImportSpellListDlg::OnUndo);
    // Connected after the items were added: the first item added to an empty combo box changes its
    // index, which would call OnReplan before the list is read and the preview exists.
    connect(m_conflict, &QComboBox::currentIndexChanged, this, &CImportSpellListDlg::OnReplan);
    connect(m_strict, &QCheckBox::toggled, this, &CImportSpellListDlg::OnReplan);

    // Read once, on the dialog's thread; later changes of the options plan again from m_list
    // without going back to the files.
    m_list = ReadSpellListFiles(m_paths);
    OnReplan();
}

// The worker uses `this` and m_plan, so it must end before the members go, and destroying a
// joinable std::thread ends the program. The flag is set before the join so that the wait lasts no
// longer than the import takes to heed it.
CImportSpellListDlg::~CImportSpellListDlg() {
    m_cancel = true;
    if (m_worker.joinable()) m_worker.join();
}

// Gives an empty vector when the user cancels. encodeName turns the names back into the file
// system's bytes, the form the constructor decodes for display.
std::vector<std::string> CImportSpellListDlg::ChooseFiles(QWidget* parent) {
    const QStringList files =
        QFileDialog::getOpenFileNames(parent, ToQt(_("Import spell list")), QString(),
                                      ToQt(_("Spell lists (*.json *.csv);;All files (*)")));
    std::vector<std::string> paths;
    for (const QString& file : files) paths.push_back(QFile::encodeName(file).toStdString());
    return paths;
}

ImportOptions CImportSpellListDlg::Options() const {
    ImportOptions options;
    static constexpr OnConflict kChoices[] = {OnConflict::Skip, OnConflict::Overwrite,
                                              OnConflict::Rename};
    // currentIndex() is -1 when nothing is chosen, which max() turns into the first choice, Skip.
    // Index 1 gives Overwrite.
    options.onConflict = kChoices[std::max(0, m_conflict->currentIndex())];
    options.strict = m_strict->isChecked();
    return options;
}

void CImportSpellListDlg::OnReplan() {
    // The worker reads m_plan without a lock, so it must not be replaced while the thread lives.
    if (m_worker.joinable()) return;
    m_plan = PlanImport(m_list, Options(), Profile());
    // Errors alone do not block: without the strict option the usable records can still be
    // imported.
    const bool blocked = !m_plan.fatal.empty() || (m_strict->isChecked() && !m_plan.errors.empty());
    m_preview->setPlainText(Lines(DescribePlan(m_plan)));
    // With 10 planned files of which 4 are skipped, 6 are to be written. At 0 the import is still
    // offered if the plan adds a caster.
    const std::size_t toWrite = m_plan.files.size() - m_plan.Count(PlannedFile::Action::Skip);
    m_import->setEnabled(!blocked && (toWrite > 0 || !m_plan.newCasters.empty()));
}

void CImportSpellListDlg::OnImport() {
    if (m_worker.joinable()) return;
    // These three stay disabled after the import too, so no new plan can replace the one that the
    // summary and the undo refer to.
    m_import->setEnabled(false);
    m_conflict->setEnabled(false);
    m_strict->setEnabled(false);
    const std::size_t total = m_plan.files.size() - m_plan.Count(PlannedFile::Action::Skip);
    // The total is 0 when the plan only adds casters; the floor of 1 keeps the bar from turning
    // into a busy one.
    m_progress->setRange(0, static_cast<int>(std::max<std::size_t>(total, 1)));
    m_progress->setValue(0);
    // Taken here and copied into the thread, because the worker must not read widgets.
    const ImportOptions options = Options();
    m_worker = std::thread([this, options] {
        ImportResult result = RunImport(m_plan, options, [this](std::size_t done, std::size_t all) {
            // This callback runs off the dialog's thread, so the update is queued to it. Its
            // return value carries the cancel flag back to the import: false once m_cancel is set.
            QMetaObject::invokeMethod(
                this, [this, done, all] { OnProgress(done, all); }, Qt::QueuedConnection);
            return !m_cancel.load();
        });
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)]() mutable {
                m_result = std::move(result);
                OnFinished();
            },
            Qt::QueuedConnection);
    });
}

void CImportSpellListDlg::OnProgress(qulonglong done, qulonglong total) {
    m_progress->setRange(0, static_cast<int>(std::max<qulonglong>(total, 1)));
    m_progress->setValue(static_cast<int>(done));
}

void CImportSpellListDlg::OnFinished() {
    // The worker's last act was to post this call, so the join hardly waits. Afterwards the thread
    // is no longer joinable and the destructor has nothing left to join.
    if (m_worker.joinable()) m_worker.join();
    m_finished = true;
    // reject() disables this button when it asks a running import to stop, so it has to come back
    // here for the dialog to be closed.
    m_close->setEnabled(true);
    m_close->setText(ToQt(_("&Close")));
    m_close->setAccessibleName(ToQt(_("Close")));
    m_undo->setVisible(!m_result.journal.Empty());
    ShowSummary();
    m_close->setFocus();
    // Asked only when a stopped import has something in its journal. m_finished is already set by
    // now, as OnUndo does nothing without it.
    if (m_result.cancelled && !m_result.journal.Empty()) {
        Prompt p;
        p.text =
            _("The import is stopped. Take back what it wrote? The spell files it made are "
              "removed, those it overwrote written back, and arvendo.cfg is as it was.");
        p.caption = _("Import spell list");
        p.icon = BoxIcon::Question;
        p.buttons = BoxButtons::YesNo;
        if (AfxMessageBox(this, p) == IDYES) OnUndo();
    }
}

// Builds the whole text anew from m_plan, m_result and m_undoResult, so it can be called after the
// import and again after the undo, when m_undone adds its lines.
void CImportSpellListDlg::ShowSummary() {
    std::vector<std::string> summary;
    std::string kinds;
    for (const ListFormat f : m_plan.formats)
        kinds += (kinds.empty() ? "" : ", ") + std::string(Tr(FormatKind(f)));
    summary.push_back(Fill(_("%1 spell files written, %2 overwritten, %3 skipped."),
                           {std::to_string(m_result.written), std::to_string(m_result.overwritten),
                            std::to_string(m_result.skipped)}));
    summary.push_back(Fill(_("Format: %1"), {kinds}));
    for (const std::string& c : m_result.addedCasters)
        summary.push_back(Fill(_("Caster %1 added to arvendo.cfg."), {c}));
    if (m_result.cancelled)
        summary.push_back(_("Cancelled: the files written so far stay, each one whole."));
    if (!m_result.error.empty()) summary.push_back(Fill(_("Stopped: %1"), {m_result.error}));
    if (m_undone) {
        summary.push_back(
            Fill(_("Undone: %1 spell files removed, %2 written back as they were."),
                 {std::to_string(m_undoResult.removed), std::to_string(m_undoResult.restored)}));
        if (m_undoResult.configRestored) summary.push_back(_("arvendo.cfg is as it was."));
        for (const std::string& p : m_undoResult.problems) summary.push_back("  " + p);
    }
    if (!m_plan.errors.empty()) {
        summary.push_back(Fill(_("Records left out: %1"), {std::to_string(m_plan.errors.size())}));
        for (const std::string& e : m_plan.errors) summary.push_back("  " + e);
    }
    m_preview->setPlainText(Lines(summary));
    m_previewLabel->setText(ToQt(_("&Summary:")));
    m_preview->setAccessibleName(ToQt(_("Summary")));
}

void CImportSpellListDlg::OnUndo() {
    // Both the button and the question after a cancel lead here; the guard lets the undo run once,
    // and not before the import has ended.
    if (!m_finished || m_undone) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs on the dialog's thread, so the window does not respond until it returns; the wait
    // cursor shows that.
    m_undoResult = UndoImport(m_plan, m_result);
    QApplication::restoreOverrideCursor();
    m_undone = true;
    m_undo->setEnabled(false);
    ShowSummary();
    m_close->setFocus();
}

// While the import runs, Cancel and Esc ask it to stop but leave the dialog open, since the worker
// still uses it. OnFinished then shows the summary, and the next call closes.
void CImportSpellListDlg::reject() {
    if (IsRunning()) {
        // Stops after the files being written now; the summary follows.
        m_cancel = true;
        m_close->setEnabled(false);
        return;
    }
    QDialog::reject();
}

void CImportSpellListDlg::closeEvent(QCloseEvent* event) {
    if (IsRunning()) {
        m_cancel = true;
        // Closing the window follows the same rule: the event is refused and the import asked to
        // stop.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
