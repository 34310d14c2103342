// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QWindow>
#include <vector>

#include "platform/Text.h"
#include "text/Translate.h"

namespace {

std::unique_ptr<PlatformPrompter>& PrompterSlot() {
    static std::unique_ptr<PlatformPrompter> p = std::make_unique<QtPrompter>();
    return p;
}
std::unique_ptr<IProfile>& ProfileSlot() {
    static std::unique_ptr<IProfile> p = std::make_unique<SettingsProfile>();
    return p;
}
std::unique_ptr<IRandomSource>& RandomSlot() {
    static std::unique_ptr<IRandomSource> p = std::make_unique<CrtRandom>();
    return p;
}
bool& RandomSeededSlot() {
    static bool seeded = false;
    return seeded;
}
QPointer<QWidget>& MainWndSlot() {
    static QPointer<QWidget> w;
    return w;
}

// A message box is at least as wide as its caption needs: the text in the
// title bar's font, with room for the window's icon and buttons beside it.
void KeepCaptionWhole(QMessageBox& box) {
    constexpr int kTitleBarControls = 128;
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int width =
        QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarControls;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

// A NUL in a name read from a file would end the box's text there: it is
// shown as "\0" instead.
QString NulShown(QString text) {
    text.replace(QChar(u'\0'), QStringLiteral("\\0"));
    return text;
}

// The box of a file changed on disk: Merge (the default), Overwrite, Cancel
// (also Escape and the close box).
int MergeBox(QMessageBox& box) {
    QPushButton* merge = box.addButton(ToQt(_("&Merge")), QMessageBox::AcceptRole);
    merge->setObjectName(QStringLiteral("merge"));
    QPushButton* overwrite = box.addButton(ToQt(_("&Overwrite")), QMessageBox::DestructiveRole);
    overwrite->setObjectName(QStringLiteral("overwrite"));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    box.setDefaultButton(merge);
    box.setEscapeButton(cancel);
    KeepCaptionWhole(box);
    box.exec();
    if (box.clickedButton() == merge) return IDMERGE;
    if (box.clickedButton() == overwrite) return IDOVERWRITE;
    return IDCANCEL;
}

// How to print a book: as a document (the default) or as cards; Escape and
// the close box print nothing.
int DocumentOrCardsBox(QMessageBox& box, bool withDay) {
    QPushButton* document =
        box.addButton(QString::fromUtf8(_("&Document")), QMessageBox::AcceptRole);
    document->setObjectName(QStringLiteral("document"));
    QPushButton* cards = box.addButton(QString::fromUtf8(_("&Cards")), QMessageBox::AcceptRole);
    cards->setObjectName(QStringLiteral("cards"));
    QPushButton* day = nullptr;
    if (withDay) {
        day = box.addButton(QString::fromUtf8(_("The day's &spells")), QMessageBox::AcceptRole);
        day->setObjectName(QStringLiteral("day"));
    }
    // Escape and the close box press Cancel too.
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancel"));
    box.setDefaultButton(document);
    box.setEscapeButton(cancel);
    KeepCaptionWhole(box);
    box.exec();
    if (box.clickedButton() == document) return IDDOCUMENT;
    if (box.clickedButton() == cards) return IDCARDS;
    if (day && box.clickedButton() == day) return IDDAYCARDS;
    return IDCANCEL;
}

// The windows the user last worked in, latest last. A box that has just
// closed leaves no window active until the window manager activates the next
// one, so a box that follows it (the save note after the merge question)
// looks here for the window the user is working in.
std::vector<QPointer<QWidget>>& RecentWindows() {
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void TrackActiveWindows() {
    static bool tracking = false;
    if (tracking || !qApp) return;
    tracking = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* now) {
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == now) window = w;
        if (!window || qobject_cast<QMessageBox*>(window)) return;
        std::vector<QPointer<QWidget>>& recent = RecentWindows();
        std::erase_if(recent, [window](const QPointer<QWidget>& w) { return !w || w == window; });
        recent.emplace_back(window);
        constexpr std::size_t kKept = 16;
        if (recent.size() > kKept) recent.erase(recent.begin());
    });
}

// The window a box without an owner is centred on: the active one, else the
// one the user last worked in that is still shown.
QWidget* WindowToCentreOn() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    const std::vector<QPointer<QWidget>>& recent = RecentWindows();
    for (auto it = recent.rbegin(); it != recent.rend(); ++it)
        if (*it && (*it)->isVisible()) return *it;
    return nullptr;
}

// A box without an owner comes up over the window the user is working in,
// as such boxes always have, rather than in the middle of the screen.
class CMessageBox : public QMessageBox {
  public:
    explicit CMessageBox(QWidget* owner)
        : QMessageBox(owner), m_centreOn(owner ? nullptr : WindowToCentreOn()) {}

  protected:
    void showEvent(QShowEvent* e) override {
        QMessageBox::showEvent(e);
        if (m_centreOn && m_centreOn != this && m_centreOn->isVisible()) adjustPosition(m_centreOn);
    }

  private:
    QPointer<QWidget> m_centreOn;
};

QString SettingsKey(const std::string& section, const std::string& entry) {
    return ToQt(section) + QLatin1Char('/') + ToQt(entry);
}

}  // namespace

int PlatformPrompter::MessageBox(const Prompt& prompt, BoxOwner owner) {
    return MessageBoxFor(owner == BoxOwner::MainWindow ? AfxGetMainWnd() : nullptr, prompt);
}

int QtPrompter::MessageBoxFor(QWidget* owner, const Prompt& prompt) {
    CMessageBox box(owner);
    // The text may hold a name from a file: shown as it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(NulShown(ToQt(prompt.text)));
    // A box of no caption of its own bears the program's name, as the
    // user knows it rather than as its file is called.
    SetPlainTitle(
        &box, prompt.caption.empty() ? QStringLiteral("Arvendo") : NulShown(ToQt(prompt.caption)));
    switch (prompt.icon) {
        case BoxIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case BoxIcon::Stop:
            box.setIcon(QMessageBox::Critical);
            break;
        case BoxIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case BoxIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case BoxIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (prompt.buttons) {
        case BoxButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case BoxButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case BoxButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case BoxButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case BoxButtons::MergeOverwriteCancel:
            return MergeBox(box);
        case BoxButtons::DocumentCards:
            return DocumentOrCardsBox(box, false);
        case BoxButtons::DocumentCardsDay:
            return DocumentOrCardsBox(box, true);
    }
    KeepCaptionWhole(box);
    switch (box.exec()) {
        case QMessageBox::Cancel:
            return IDCANCEL;
        case QMessageBox::Yes:
            return IDYES;
        case QMessageBox::No:
            return IDNO;
        case QMessageBox::Ok:
            return IDOK;
        default:
            // Closed with Escape or the close box.
            return prompt.buttons == BoxButtons::Ok ? IDOK : IDCANCEL;
    }
}

int SettingsProfile::GetProfileInt(const std::string& section, const std::string& entry,
                                   int defaultValue) {
    QSettings settings;
    bool ok = false;
    const int value = settings.value(SettingsKey(section, entry), defaultValue).toInt(&ok);
    return ok ? value : defaultValue;
}

bool SettingsProfile::WriteProfileInt(const std::string& section, const std::string& entry,
                                      int value) {
    QSettings settings;
    settings.setValue(SettingsKey(section, entry), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

std::string SettingsProfile::GetProfileString(const std::string& section, const std::string& entry,
                                              const std::string& defaultValue) {
    QSettings settings;
    const QVariant value = settings.value(SettingsKey(section, entry));
    return value.isValid() ? FromQt(value.toString()) : defaultValue;
}

bool SettingsProfile::WriteProfileString(const std::string& section, const std::string& entry,
                                         const std::string& value) {
    QSettings settings;
    settings.setValue(SettingsKey(section, entry), ToQt(value));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

PlatformPrompter& Prompter() { return *PrompterSlot(); }
void SetPrompter(std::unique_ptr<PlatformPrompter> prompter) {
    PrompterSlot() = prompter ? std::move(prompter) : std::make_unique<QtPrompter>();
}
IProfile& Profile() { return *ProfileSlot(); }
void SetProfile(std::unique_ptr<IProfile> profile) {
    ProfileSlot() = profile ? std::move(profile) : std::make_unique<SettingsProfile>();
}
IRandomSource& Random() { return *RandomSlot(); }
void SetRandom(std::unique_ptr<IRandomSource> random) {
    RandomSlot() = random ? std::move(random) : std::make_unique<CrtRandom>();
    RandomSeededSlot() = false;
}
void SeedRandom(std::uint32_t seed) {
    Random().Seed(seed);
    RandomSeededSlot() = true;
}
bool RandomSeeded() { return RandomSeededSlot(); }

QWidget* AfxGetMainWnd() { return MainWndSlot().data(); }
void SetMainWnd(QWidget* mainWnd) {
    MainWndSlot() = mainWnd;
    TrackActiveWindows();
}

int AfxMessageBox(QWidget* owner, const Prompt& prompt) {
    return Prompter().MessageBoxFor(owner, prompt);
}

CWaitCursor::CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
CWaitCursor::~CWaitCursor() { QApplication::restoreOverrideCursor(); }
