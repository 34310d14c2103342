// SPDX-License-Identifier: GPL-3.0-or-later
// Data folders built to break the program: a named pipe and a device where a
// spell file should be, a 50 MB file without a line end, names and texts
// holding HTML, caster names that lead out of the data folder, and each file
// of the data folder in turn missing, empty, binary, a folder, a dangling
// link or 50 MB. Each must end in its box or in a plain-text display: never a
// crash, a hang (the watchdog ends a row that does not return) or memory out
// of bounds.
#include <sys/stat.h>

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/AboutDlg.h"
#include "app/MainFrame.h"
#include "books/BookArchive.h"
#include "books/ui/SpellBookManagerDlg.h"
#include "dice/CriticalResolution.h"
#include "dice/CriticalTable.h"
#include "dice/WeaponTable.h"
#include "dice/ui/DiceRollerDlg.h"
#include "dice/ui/ExternRollDlg.h"
#include "platform/Controls.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "spells/SpellFile.h"
#include "spells/ui/GlobalViewDlg.h"
#include "spells/ui/SpellViewDlg.h"
#include "spells/ui/SpellViewTemplate.h"
#include "support/CriticalFixtures.h"
#include "support/TempTree.h"
#include "support/ui/TreeText.h"
#include "support/ui/UiTest.h"

#if defined(__SANITIZE_ADDRESS__)
#define ARVENDO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer) || \
    __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define ARVENDO_SANITIZED 1
#endif
#endif
#ifndef ARVENDO_SANITIZED
#define ARVENDO_SANITIZED 0
#endif

namespace fs = std::filesystem;

namespace {

// What lies in the library besides two good spells.
enum class Setup { Fifo, DevZero, Big, Html, HtmlFifo, BadCasters, Weapon };
// What the user does.
enum class Action { Leaf, School, Open, Resolve };
// The files of the data folder (a spell file stands for the library), and
// what can be wrong with one.
enum class DataFile { Config, Spell, Weapon, Critical, Book, Video };
enum class Damage { Missing, Empty, Binary, Folder, DanglingLink, Big };

const char* const kConfig = "[New Caster]\nWizard\n\n[Wizard]\n>Evocation\nAbjuration\n";
const char* const kBadCasters =
    "[New Caster]\n../x\nWizard\n/abs\na/b\n\n[Wizard]\n>Evocation\nAbjuration\n\n"
    "[../x]\n>Evocation\nAbjuration\n\n[/abs]\n>Evocation\nAbjuration\n\n"
    "[a/b]\n>Evocation\nAbjuration\n";
const char* const kHtmlImage = "<img src=\"/dev/zero\">";
const std::string kHtmlField = "<b>bold</b> " + std::string(600, 'w');
constexpr std::size_t kBigBytes = std::size_t{50} * 1024 * 1024;

std::string Spell(const std::string& title, const std::string& school,
                  const std::string& range = "Range: 0") {
    return title + "\n" + school + "\n\n" + range + "\nC\nD\nT\nA\nS\n\nText.\n";
}

// Resident memory figures of this process, in kB.
long StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

void MakeFifo(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    QCOMPARE(mkfifo(path.c_str(), 0600), 0);
}

// A file of `bytes` bytes without a line end, written in pieces so the test
// itself holds none of it.
void WriteBig(const std::string& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    const std::string chunk(1 << 20, 'x');
    for (std::size_t done = 0; done < bytes; done += chunk.size()) out << chunk;
}

QStringList Entries(CDialog* d, int id) {
    QStringList out;
    CComboBox box = d->Combo(id);
    for (int i = 0; i < box.GetCount(); ++i) out << QString::fromStdString(box.GetLBText(i));
    return out;
}

void Choose(CDialog* d, int id, const QString& text) {
    CComboBox box = d->Combo(id);
    for (int i = 0; i < box.GetCount(); ++i) {
        if (QString::fromStdString(box.GetLBText(i)) == text) {
            box.widget()->setCurrentIndex(i);
            return;
        }
    }
    QFAIL(qPrintable("no entry " + text));
}

// What a tooltip shows: rich text rendered, plain text as it is.
QString ShownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

QString Str(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(DataFile)
Q_DECLARE_METATYPE(Damage)

class HostileFilesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void initTestCase() {
        m_baselineKb = StatusKb("VmRSS");
        QVERIFY(m_baselineKb > 0);
    }

    void init() {
        m_services = std::make_unique<UiServices>();  // times the test too
        // Each row's peak is measured from its start; the run's is kept.
        std::ofstream("/proc/self/clear_refs") << "5";
        m_rowStartKb = StatusKb("VmRSS");
    }

    void cleanup() {
        delete m_frame;
        m_frame = nullptr;
        const std::string left = FinishUiTest(m_services);
        m_tree.reset();
        if (!m_peakDone) m_peakKb = std::max(m_peakKb, StatusKb("VmHWM"));
        QVERIFY2(left.empty(), left.c_str());
    }

    void eachEndsInItsBoxOrAPlainDisplay_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("target");  // a tree path, or caster and school
        QTest::addColumn<QStringList>("boxes");   // texts of the boxes, in order
        QTest::addColumn<QString>("title");       // the Spell View's title after, if checked
        QTest::addColumn<QStringList>("names");   // the spell list after a school filter

        const QString unopenable = QStringLiteral("Unable to open the file:\n");
        QTest::newRow("fifo, Global View leaf")
            << Setup::Fifo << Action::Leaf << QStringList{"Wizard", "1", "Fifo"}
            << QStringList{unopenable + "Wizard/1/Fifo.txt"} << "Spell View" << QStringList{};
        QTest::newRow("fifo, school filter")
            << Setup::Fifo << Action::School << QStringList{"Wizard", "Evocation"}
            << QStringList{unopenable + "Wizard/1/Fifo.txt"} << QString() << QStringList{"Alpha"};
        QTest::newRow("/dev/zero link, Global View leaf")
            << Setup::DevZero << Action::Leaf << QStringList{"Wizard", "1", "Zero"}
            << QStringList{unopenable + "Wizard/1/Zero.txt"} << "Spell View" << QStringList{};
        QTest::newRow("/dev/zero link, school filter")
            << Setup::DevZero << Action::School << QStringList{"Wizard", "Evocation"}
            << QStringList{unopenable + "Wizard/1/Zero.txt"} << QString()
            << QStringList{"Alpha", "Omega"};
        QTest::newRow("50 MB without newlines, Global View leaf")
            << Setup::Big << Action::Leaf << QStringList{"Wizard", "1", "Big"} << QStringList{}
            << ("Spell View - 1 - " + QString(512, 'x')).left(512) << QStringList{};
        QTest::newRow("50 MB without newlines, school filter")
            << Setup::Big << Action::School << QStringList{"Wizard", "Evocation"} << QStringList{}
            << "Spell View - 2 spell found" << QStringList{"Alpha", "Omega"};
        QTest::newRow("HTML in a folder, a file name and the text")
            << Setup::Html << Action::Leaf << QStringList{"Wizard", "<i>lvl", "<b>x"}
            << QStringList{} << "Spell View - <i>lvl - <b>x</b>" << QStringList{};
        QTest::newRow("HTML in the path of an unopenable file")
            << Setup::HtmlFifo << Action::Leaf << QStringList{"Wizard", "<i>lvl", "<u>pipe"}
            << QStringList{unopenable + "Wizard/<i>lvl/<u>pipe.txt"} << "Spell View"
            << QStringList{};
        QTest::newRow("HTML in a weapon name")
            << Setup::Weapon << Action::Resolve << QStringList{}
            << QStringList{"File <CriticalHit.cfg> not found.\n Assuming no critical.",
                           QStringLiteral("Danno non valido per l'arma ") + kHtmlImage + ": \"1d\""}
            << QString() << QStringList{};
        const auto refused = [](const char* name, int line) {
            return QStringLiteral(
                       "Caster \"%1\" on line %2 of arvendo.cfg cannot be a folder "
                       "name (it is \".\", \"..\" or holds \"/\" or a NUL): it is "
                       "left out.")
                .arg(QString::fromUtf8(name))
                .arg(line);
        };
        QTest::newRow("casters ../x, /abs, a/b")
            << Setup::BadCasters << Action::Open << QStringList{}
            << QStringList{refused("../x", 2), refused("/abs", 4), refused("a/b", 5)} << QString()
            << QStringList{};
    }

    void eachEndsInItsBoxOrAPlainDisplay() {
        QFETCH(Setup, setup);
        QFETCH(Action, action);
        QFETCH(QStringList, target);
        QFETCH(QStringList, boxes);
        QFETCH(QString, title);
        QFETCH(QStringList, names);

        Prepare(setup);
        for (const QString& text : boxes)
            m_services->prompter().Expect(text.toStdString(), Caption(setup, text));

        CSpellViewDlg* view = nullptr;
        if (action != Action::Resolve) {
            m_frame = new CMainFrame();
            SetMainWnd(m_frame);
            m_frame->show();
            m_frame->OnSpellView();
            view = m_frame->SpellView();
            QVERIFY(view);
        }
        switch (action) {
            case Action::Leaf: {
                QTreeWidget* tree = view->GlobalView()->Tree();
                QTreeWidgetItem* leaf = Node(tree, target);
                QVERIFY2(leaf, qPrintable(target.join('/')));
                tree->setCurrentItem(leaf);
                break;
            }
            case Action::School:
                view->GlobalView()->OnCancel();
                Pump();
                Choose(view, IDC_CASTER, target[0]);
                Choose(view, IDC_SCHOOL, target[1]);
                QCOMPARE(Entries(view, IDC_NAME), names);
                // A listing reads a few KB of each file, whatever its size.
                if (!ARVENDO_SANITIZED)
                    QVERIFY2(StatusKb("VmHWM") - m_rowStartKb < 16 * 1024,
                             qPrintable(QStringLiteral("the listing took %1 MB")
                                            .arg((StatusKb("VmHWM") - m_rowStartKb) / 1024)));
                break;
            case Action::Open:
                QCOMPARE(view->m_casters, std::vector<std::string>{"Wizard"});
                QCOMPARE(view->GlobalView()->Tree()->topLevelItemCount(), 1);
                break;
            case Action::Resolve:
                Resolve();
                break;
        }
        VERIFY_BOXES(*m_services);
        if (!title.isEmpty()) QCOMPARE(view->windowTitle(), title);
        if (view) VerifyPlainDisplay(view, setup, action);
        // Every box, shown for real, shows its text literally.
        for (const ScriptedPrompter::Shown& shown : m_services->prompter().shown())
            VerifyPlainBox(shown.prompt);
    }

    // The rows above stayed within their memory bound. (The rows below read
    // a 50 MB book, which a book may be, and start the media player.)
    void memoryStayedBounded() {
        if (ARVENDO_SANITIZED) QSKIP("memory figures mean nothing under the sanitizers");
        const long peakKb = std::max(m_peakKb, StatusKb("VmHWM"));
        m_peakDone = true;
        QVERIFY(peakKb > 0);
        const long growthKb = peakKb - m_baselineKb;
        QVERIFY2(growthKb < 100 * 1024,
                 qPrintable(QStringLiteral("memory grew by %1 MB").arg(growthKb / 1024)));
    }

    // Each file of the data folder broken in each way, then used: the Spell
    // View opened and its school filter run, the broken spell opened from
    // the Global View, a critical hit resolved from the Dice Roller. Each
    // box is given by the start of its text.
    void eachBrokenDataFileGivesItsBox_data() {
        QTest::addColumn<DataFile>("file");
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QStringList>("boxes");

        const struct {
            Damage damage;
            const char* name;
        } damages[] = {{Damage::Missing, "missing"},
                       {Damage::Empty, "empty"},
                       {Damage::Binary, "binary"},
                       {Damage::Folder, "a folder"},
                       {Damage::DanglingLink, "a dangling link"},
                       {Damage::Big, "50 MB"}};
        const QString noConfig = QStringLiteral(
            "Errore Applicazione: file di configurazione non trovato. Impossibile continuare.");
        const QString noSection = QStringLiteral("Caratteristiche non trovate!!");
        const QString noWeaponFile =
            QStringLiteral("File Weapon.cfg not found!!!!\n Program non complete!");
        const QString noWeapon = QStringLiteral(
            "Weapon.cfg holds no weapon, so no critical hit can be worked out.\nFile: ");
        const QString oddSize =
            QStringLiteral("Tipo dell'arma non riconosciuto\n Per Default considero SMALL");
        const QString noCritical =
            QStringLiteral("File <CriticalHit.cfg> not found.\n Assuming no critical.");
        const QString unopenable = QStringLiteral("Unable to open the file:\nWizard/1/Broken.txt");
        // With the scripted draws: table 0 (a slashing weapon read as size S
        // against M) or 3 (the good sword), group 0, severity 1 or 2.
        const QString debugOdd = Str(DebugBox(0, 0, 1, "line 3"));
        const QString debugShort = Str(DebugBox(3, 0, 2, ""));
        const QString cannotPlay = QStringLiteral("Cannot play \"./Arvendo.avi\": ");
        const QString damagedBook =
            QStringLiteral("The spell book file \"SpellBook/Broken.bk\" cannot be read: ");
        for (const auto& d : damages) {
            const bool unopened = d.damage == Damage::Missing || d.damage == Damage::Folder ||
                                  d.damage == Damage::DanglingLink;
            QTest::addRow("arvendo.cfg %s", d.name)
                << DataFile::Config << d.damage << QStringList{unopened ? noConfig : noSection};
            // A spell that is not there, or a folder, is not listed; a link
            // is listed by its name and says it cannot be opened, in the
            // school filter and when opened; a file opens, whatever it holds.
            QTest::addRow("spell file %s", d.name)
                << DataFile::Spell << d.damage
                << (d.damage == Damage::DanglingLink ? QStringList{unopenable, unopenable}
                                                     : QStringList{});
            QStringList weaponBoxes{noWeaponFile};
            if (d.damage == Damage::Empty) weaponBoxes = {noWeapon};
            if (d.damage == Damage::Binary || d.damage == Damage::Big)
                weaponBoxes = {oddSize, debugOdd};
            QTest::addRow("Weapon.cfg %s", d.name) << DataFile::Weapon << d.damage << weaponBoxes;
            QTest::addRow("CriticalHit.cfg %s", d.name)
                << DataFile::Critical << d.damage
                << QStringList{unopened ? noCritical : debugShort};
            // A book that is a folder or a dangling link is not listed (only
            // regular files are); any file that is not a book opens empty
            // after a box, the file to be kept aside when it is saved.
            QStringList bookBoxes;
            if (!unopened) bookBoxes << damagedBook;
            QTest::addRow("book %s", d.name) << DataFile::Book << d.damage << bookBoxes;
            // Whatever the player makes of a file that is not a video, it
            // says it cannot play it, within the About box's guard.
            QString videoBox = cannotPlay;
            if (d.damage == Damage::Missing || d.damage == Damage::DanglingLink)
                videoBox += QStringLiteral("the file does not exist.");
            if (d.damage == Damage::Folder) videoBox += QStringLiteral("it is not a regular file.");
            QTest::addRow("Arvendo.avi %s", d.name)
                << DataFile::Video << d.damage << QStringList{videoBox};
        }
    }

    void eachBrokenDataFileGivesItsBox() {
        QFETCH(DataFile, file);
        QFETCH(Damage, damage);
        QFETCH(QStringList, boxes);

        PrepareBroken(file, damage);
        m_services->prompter().AllowAny();
        switch (file) {
            case DataFile::Config:
            case DataFile::Spell:
                UseSpellView(file, damage);
                break;
            case DataFile::Book:
                UseBookManager(damage);
                break;
            case DataFile::Video: {
                CAboutDlg about;
                OnNextModal([&about](QWidget*) {
                    about.findChild<QPushButton*>(QStringLiteral("1022"))->click();
                    about.accept();
                });
                about.DoModal();
                QCOMPARE(about.PlayCount(), 1);
                break;
            }
            case DataFile::Weapon:
            case DataFile::Critical: {
                const QStringList modals = ResolveFromDiceRoller();
                // The resolution ends in its result window unless the
                // weapons are unusable.
                const bool resolves =
                    file == DataFile::Critical || damage == Damage::Binary || damage == Damage::Big;
                QCOMPARE(modals.contains("CDamageDlg"), resolves);
                break;
            }
        }
        if (QTest::currentTestFailed()) return;
        QStringList shown;
        for (const ScriptedPrompter::Shown& box : m_services->prompter().shown())
            shown << Str(box.prompt.text);
        QVERIFY2(shown.size() == boxes.size(), qPrintable(shown.join(" | ")));
        for (qsizetype i = 0; i < boxes.size(); ++i)
            QVERIFY2(shown[i].startsWith(boxes[i]), qPrintable(shown[i]));
        for (const ScriptedPrompter::Shown& box : m_services->prompter().shown())
            VerifyPlainBox(box.prompt);
    }

  private:
    static std::string Caption(Setup setup, const QString& text) {
        if (setup == Setup::BadCasters) return "ERROR Found - Arvendo.cfg";
        if (setup == Setup::Weapon) return text.startsWith("File") ? "Error" : "Critical Hit";
        return "";  // the application's name
    }

    void Prepare(Setup setup) {
        TempTree::Files files = {
            {"arvendo.cfg", setup == Setup::BadCasters ? kBadCasters : kConfig},
            {"Wizard/1/Alpha.txt", Spell("Alpha", "(Evocation)")},
            {"Wizard/1/Omega.txt", Spell("Omega", "(Evocation)")},
        };
        if (setup == Setup::Html)
            files.push_back({"Wizard/<i>lvl/<b>x.txt",
                             Spell("<b>x</b>", std::string("(") + kHtmlImage + ")", kHtmlField)});
        if (setup == Setup::Weapon)
            files = {{"Weapon.cfg", std::string(kHtmlImage) + "\tM\tB\t1d\t1d\n"}};
        m_tree = std::make_unique<TempTree>(files);
        switch (setup) {
            case Setup::Fifo:
                MakeFifo("Wizard/1/Fifo.txt");
                break;
            case Setup::DevZero:
                fs::create_symlink("/dev/zero", "Wizard/1/Zero.txt");
                break;
            case Setup::Big:
                WriteBig("Wizard/1/Big.txt", kBigBytes);
                break;
            case Setup::HtmlFifo:
                MakeFifo("Wizard/<i>lvl/<u>pipe.txt");
                break;
            case Setup::Html:
            case Setup::BadCasters:
            case Setup::Weapon:
                break;
        }
    }

    static std::string BrokenPath(DataFile file) {
        switch (file) {
            case DataFile::Config:
                return "arvendo.cfg";
            case DataFile::Spell:
                return "Wizard/1/Broken.txt";
            case DataFile::Weapon:
                return kWeaponFile;
            case DataFile::Critical:
                return kCriticalFile;
            case DataFile::Book:
                return "SpellBook/Broken.bk";
            case DataFile::Video:
                return "Arvendo.avi";
        }
        return {};
    }

    // A good data folder, then the one file broken.
    void PrepareBroken(DataFile file, Damage damage) {
        m_tree = std::make_unique<TempTree>(TempTree::Files{
            {"arvendo.cfg", kConfig},
            {"Wizard/1/Alpha.txt", Spell("Alpha", "(Evocation)")},
            {"Wizard/1/Broken.txt", Spell("Broken", "(Evocation)")},
            {kWeaponFile, "Sword\tM\tS\t1d8\t1d12\n"},
            {kCriticalFile, NumberedLines(558)},
            {"SpellBook/Broken.bk", WriteBookArchive({{"Wizard", "1", {"Alpha"}}})},
        });
        const std::string path = BrokenPath(file);
        fs::remove(path);
        switch (damage) {
            case Damage::Missing:
                break;
            case Damage::Empty:
                std::ofstream(path, std::ios::binary).flush();
                break;
            case Damage::Binary: {
                std::string bytes;
                for (int i = 0; i < 4096; ++i) bytes += static_cast<char>((i * 131 + 7) & 0xff);
                std::ofstream(path, std::ios::binary) << bytes;
                break;
            }
            case Damage::Folder:
                fs::create_directory(path);
                break;
            case Damage::DanglingLink:
                fs::create_symlink("no-such-file", path);
                break;
            case Damage::Big:
                WriteBig(path, kBigBytes);
                break;
        }
    }

    // Opens the Spell View and runs its school filter; then, in a Spell View
    // of its own, opens the broken spell from the Global View when the
    // library lists it.
    void UseSpellView(DataFile file, Damage damage) {
        CSpellViewDlg* view = OpenSpellView();
        if (file == DataFile::Config) {
            // Without a usable configuration the view does not stay open.
            QVERIFY(!view || !view->isVisible());
            return;
        }
        QVERIFY(view);
        view->GlobalView()->OnCancel();
        Pump();
        Choose(view, 1055, "Wizard");
        Choose(view, 1060, "Evocation");
        QStringList names = Entries(view, 1061);
        QVERIFY2(names.contains("Alpha"), qPrintable(names.join(',')));

        delete m_frame;
        m_frame = nullptr;
        CloseAllTopLevels();
        view = OpenSpellView();
        QVERIFY(view);
        QTreeWidget* tree = view->GlobalView()->Tree();
        QTreeWidgetItem* broken = Node(tree, {"Wizard", "1", "Broken"});
        QCOMPARE(broken != nullptr, damage != Damage::Missing && damage != Damage::Folder);
        if (broken) {
            tree->setCurrentItem(broken);
            Pump();
            VerifyPlainDisplay(view, Setup::Fifo, Action::Leaf);
        }
    }

    // Opens the Spell Book Manager and picks the broken book when it is
    // listed: it opens, empty.
    void UseBookManager(Damage damage) {
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
        m_frame->show();
        m_frame->OnBookManager();
        CSpellBookManagerDlg* m = m_frame->BookManager();
        QVERIFY(m);
        auto* books = m->findChild<QComboBox*>(QStringLiteral("1112"));
        QVERIFY(books);
        const int index = books->findText(QStringLiteral("Broken"));
        QCOMPARE(index >= 0, damage != Damage::Missing && damage != Damage::Folder &&
                                 damage != Damage::DanglingLink);
        if (index >= 0) {
            books->setCurrentIndex(index);
            Q_EMIT books->activated(index);
            Pump();
            QCOMPARE(m->Tree()->topLevelItemCount(), 0);
        }
        m->DestroyWindow();
        Pump();
    }

    CSpellViewDlg* OpenSpellView() {
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
        m_frame->show();
        m_frame->OnSpellView();
        Pump();
        return m_frame->SpellView();
    }

    // A typed-in roll of 20 with THAC0 2: a hit, and with the scripted draws
    // a critical that is not saved, so both tables are read.
    QStringList ResolveFromDiceRoller() {
        m_frame = new CMainFrame();
        SetMainWnd(m_frame);
        m_frame->show();
        m_frame->OnDiceRoller();
        CDiceRollerDlg* roller = m_frame->DiceRoller();
        if (!roller) {
            QTest::qFail("no Dice Roller", __FILE__, __LINE__);
            return {};
        }
        m_services->ScriptRandom({0, 0, 0, 0, 0, 0, 0, 0});
        QTimer answer;
        QStringList modals;
        QObject::connect(&answer, &QTimer::timeout, [&modals] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || modal->property("answered").toBool()) return;
            modal->setProperty("answered", true);
            modals << modal->metaObject()->className();
            if (qobject_cast<CExternRollDlg*>(modal))
                SetWindowText(modal->findChild<QWidget*>(QStringLiteral("1045")), "20");
            if (modals.size() == 2)
                SetWindowText(modal->findChild<QWidget*>(QStringLiteral("1026")), "2");
            if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("1")))
                ok->click();
            else
                static_cast<QDialog*>(modal)->reject();
        });
        answer.start(10);
        roller->OnCriticalHit();
        answer.stop();
        return modals;
    }

    void Resolve() {
        CWeaponTable weapons(Prompter());
        const std::vector<WeaponEntry> entries = weapons.LoadWeapons();
        QCOMPARE(entries.size(), std::size_t{1});
        QCOMPARE(Str(entries[0].name), QString::fromUtf8(kHtmlImage));
        CCriticalTable criticals(Prompter());
        CriticalInput input;
        input.m_nWeapon = 0;
        QVERIFY(!ResolveCritical(input, 20, weapons, criticals, Random(), Prompter()));
    }

    // The view shows whatever it shows as plain text.
    void VerifyPlainDisplay(CSpellViewDlg* view, Setup setup, Action action) {
        for (int id = IDC_SPELL_SCHOOL; id <= IDC_SPELL_SAVING_THROW; ++id) {
            auto* label = view->findChild<QLabel*>(QString::number(id));
            QVERIFY(label);
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        auto* edit = view->findChild<QPlainTextEdit*>(QString::number(IDC_SPELL_DESCRIPTION));
        QVERIFY(edit);
        if (setup == Setup::Html) {
            QCOMPARE(Str(GetWindowText(view->GetDlgItem(IDC_SPELL_SCHOOL))),
                     QStringLiteral("School :   ") + QString::fromUtf8(kHtmlImage));
            // The long field is cut in its label; its tooltip shows it whole,
            // as the text it is.
            auto* range = view->findChild<QLabel*>(QString::number(IDC_SPELL_RANGE));
            QVERIFY(range->text().size() < static_cast<qsizetype>(kHtmlField.size()));
            // (A shown line is cut at 512 characters.)
            QCOMPARE(ShownToolTip(range->toolTip()), Str(kHtmlField).left(512));
            QCOMPARE(edit->toPlainText(), QStringLiteral("Text.\n"));
        }
        // A shown file cut at the reader's limit says so at its end.
        if (setup == Setup::Big && action == Action::Leaf)
            QVERIFY(edit->toPlainText().endsWith(QString::fromUtf8(kCutMark) + '\n'));
    }

    static void VerifyPlainBox(const Prompt& prompt) {
        QtPrompter real;
        bool seen = false;
        Qt::TextFormat format = Qt::AutoText, labelFormat = Qt::AutoText;
        QString text;
        OnNextModal([&](QWidget* w) {
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen = true;
                format = box->textFormat();
                text = box->text();
                if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                    labelFormat = label->textFormat();
            }
            QTest::keyClick(w, Qt::Key_Escape);
        });
        real.MessageBoxFor(nullptr, prompt);
        QVERIFY(seen);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(labelFormat, Qt::PlainText);
        QCOMPARE(text, ToQt(prompt.text));
    }

    std::unique_ptr<UiServices> m_services;
    std::unique_ptr<TempTree> m_tree;
    CMainFrame* m_frame = nullptr;
    long m_baselineKb = 0;
    long m_rowStartKb = 0;
    long m_peakKb = 0;
    bool m_peakDone = false;  // the bound is checked: later rows are not counted
};

QTEST_MAIN(HostileFilesTest)
#include "HostileFiles_test.moc"
