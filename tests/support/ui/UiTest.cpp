// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ui/UiTest.h"

#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "support/Watchdog.h"

// Any owner at all is recorded as BoxOwner::MainWindow, whatever window it is; the objectName
// tells them apart. The result of Record() goes back to the caller as the user's answer.
int UiPrompter::MessageBoxFor(QWidget* owner, const Prompt& prompt) {
    return m_script->Record(prompt, owner ? BoxOwner::MainWindow : BoxOwner::None,
                            owner ? owner->objectName().toStdString() : std::string());
}

namespace {

// Services objects alive now: a test whose cleanup failed early may leave one
// behind while the next test installs its own, and the late destruction of
// the old one must not put the real message boxes back.
int g_liveServices = 0;

void Fail(const QString& message, const std::source_location& where) {
    QTest::qFail(qPrintable(message), where.file_name(), static_cast<int>(where.line()));
}

// The timers of the OnNextModal waits not yet over.
QObject* Waits() {
    // The owner is a child of the application and dies with it; the QPointer then turns null, so a
    // later application object gets a new owner.
    static QPointer<QObject> owner;
    if (!owner) owner = new QObject(qApp);
    return owner;
}
// Property set to true on a polling timer until its window is found. FinishUiTest reads it to tell
// unmet waits from the other timers under Waits().
constexpr const char* kAwaiting = "awaiting";

QString Describe(const QWidget* w) {
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->windowTitle(), w->objectName());
}

// Ends a modal dialog as its Cancel would, and for certain if Cancel does not.
void EndModal(QWidget* w) {
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
        // reject() is virtual, and a dialog may override it and stay open.
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    } else {
        w->close();
    }
}

// Builds the name the watchdog prints: program "/build/dialogs", function "opens" and data tag
// "empty" give "dialogs opens(empty)". Without a slash, find_last_of returns npos, and npos + 1
// wraps to 0, which keeps the whole program name.
std::string TestName() {
    std::string name = QTest::currentTestFunction() ? QTest::currentTestFunction() : "?";
    if (QTest::currentDataTag()) name += std::string("(") + QTest::currentDataTag() + ")";
    const std::string program = QTest::currentAppName() ? QTest::currentAppName() : "";
    return program.substr(program.find_last_of('/') + 1) + " " + name;
}

}  // namespace

// The installed UiPrompter holds a plain pointer to m_prompter, which this object owns, so it must
// not stay installed after this object is gone. The profile is the other way round: ownership is
// handed over, and m_profile just points to it.
UiServices::UiServices() : m_prompter(std::make_unique<ScriptedPrompter>()) {
    ++g_liveServices;
    SetPrompter(std::make_unique<UiPrompter>(m_prompter.get()));
    auto profile = std::make_unique<MemoryProfile>();
    m_profile = profile.get();
    SetProfile(std::move(profile));
    SetRandom(nullptr);
    TimeThisTest();
}

UiServices::~UiServices() {
    // The members are destroyed after this body, so the scripted prompter still exists while the
    // installed one that points to it is replaced. With a newer object alive, its own prompter has
    // already taken that place.
    if (--g_liveServices > 0) return;
    SetPrompter(nullptr);
    SetProfile(std::make_unique<MemoryProfile>());
    SetRandom(nullptr);
    test_watchdog::Stop();
}

ScriptedRandom& UiServices::ScriptRandom(std::vector<int> values) {
    auto random = std::make_unique<ScriptedRandom>(std::move(values));
    // Taken before the move, which passes on the pointer and leaves the object where it is. The
    // reference holds until the random source is replaced.
    ScriptedRandom& ref = *random;
    SetRandom(std::move(random));
    return ref;
}

const ScriptedPrompter::Shown& UiServices::LastBox(std::source_location where) {
    // Static, so that the reference returned for it stays valid after the call.
    static const ScriptedPrompter::Shown none{};
    if (m_prompter->shown().empty()) {
        Fail(QStringLiteral("no box was shown"), where);
        return none;
    }
    return m_prompter->shown().back();
}

namespace {

// The machinery of OnNextModal and OnNextPopup: polls every 10 ms for the
// window `find` returns, runs `act` on it, and ends it with `end` when `act`
// failed or left it open for `timeoutMs`.
QTimer* AwaitWindow(const QString& what, std::function<QWidget*()> find,
                    std::function<void(QWidget*)> act, std::function<void(QWidget*)> end,
                    std::shared_ptr<bool> done, int timeoutMs, std::source_location where) {
    // Owned by Waits(), where FinishUiTest looks for waits that were never met.
    auto* timer = new QTimer(Waits());
    timer->setProperty(kAwaiting, true);
    // Keeps the caller's file and line, which FinishUiTest prints for an unmet wait.
    timer->setObjectName(
        QStringLiteral("%1:%2 (a %3)").arg(where.file_name()).arg(where.line()).arg(what));
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The lambda copies what it captures, because it runs long after this function has returned.
    // The clock is shared so that each tick reads the same start time, which is that of the OnNext
    // call and not of the dialog.
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* found = find();
        if (!found) {
            if (clock->elapsed() > timeoutMs) {
                timer->stop();
                timer->deleteLater();
                Fail(QStringLiteral("no %1 came within %2 ms").arg(what).arg(timeoutMs), where);
            }
            return;
        }
        // Stop before running `act`: if `act` enters an event loop of its own, say by opening
        // another dialog, a running timer would fire there and run `act` again. deleteLater is
        // used because the timer's own signal is still being handled.
        timer->stop();
        timer->setProperty(kAwaiting, false);
        timer->deleteLater();
        *done = true;
        // `act` may close the window and even delete it; the QPointer then reads null instead of
        // dangling.
        QPointer<QWidget> window = found;
        act(found);
        if (!window || !window->isVisible()) return;
        // This is true after any failure in the test so far, not just one inside `act`. The window
        // is then ended at once, without the wait below.
        if (QTest::currentTestFailed()) {
            end(window);
            return;
        }
        // Left open, perhaps for a later step: it must end before long.
        auto* guard = new QTimer(Waits());
        // The guard carries no "awaiting" property, so FinishUiTest does not report it as an unmet
        // wait.
        guard->setSingleShot(true);
        QObject::connect(guard, &QTimer::timeout, guard, [=] {
            guard->deleteLater();
            if (!window || !window->isVisible()) return;
            Fail(QStringLiteral("%1 was still open %2 ms after its step ran")
                     .arg(Describe(window))
                     .arg(timeoutMs),
                 where);
            end(window);
        });
        guard->start(timeoutMs);
    });
    // Polling works while a dialog's exec() blocks the test, since exec() runs an event loop that
    // delivers timer events.
    timer->start(10);
    return timer;
}

}  // namespace

std::shared_ptr<bool> OnNextModal(std::function<void(QWidget*)> act, int timeoutMs,
                                  std::source_location where) {
    auto done = std::make_shared<bool>(false);
    // A dialog already open must not count as the next one. Held as a QPointer, it turns null if
    // that dialog is deleted, so a new dialog at the same address is not mistaken for it.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto find = [before]() -> QWidget* {
        QWidget* modal = QApplication::activeModalWidget();
        return modal && modal != before.data() && modal->isVisible() ? modal : nullptr;
    };
    AwaitWindow(QStringLiteral("modal dialog"), find, std::move(act), EndModal, done, timeoutMs,
                where);
    return done;
}

QPointer<QTimer> OnNextPopup(std::function<void(QMenu*)> act, int timeoutMs,
                             std::source_location where) {
    auto find = []() -> QWidget* {
        // Null when no pop-up is open or when it is not a QMenu, such as the list of a combo box;
        // polling then continues.
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    auto onMenu = [act = std::move(act)](QWidget* w) { act(static_cast<QMenu*>(w)); };
    auto close = [](QWidget* w) { w->close(); };
    // The timer deletes itself once a menu came or the time ran out, so the caller gets a
    // QPointer, which turns null by itself.
    return AwaitWindow(QStringLiteral("pop-up menu"), find, onMenu, close,
                       std::make_shared<bool>(false), timeoutMs, where);
}

// Handling an event may post more events or deletions, and a deletion may do the same, hence
// several rounds. Deferred deletions are sent explicitly because processEvents() does not deliver
// all of them. Three rounds is a fixed bound: a longer chain stays pending.
void Pump() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

std::string OpenTopLevels() {
    std::string open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = w->windowType();
        // Menus, tool tips and pop-ups come and go by themselves and do not count as left open.
        if (!w->isVisible() || w->inherits("QMenu") || type == Qt::ToolTip || type == Qt::Popup)
            continue;
        open += "left open: " + Describe(w).toStdString() + "\n";
    }
    return open;
}

void CloseAllTopLevels() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A dialog with a parent is also a top-level widget, but its parent deletes it; deleting
        // it here too could free it twice.
        if (!w->parentWidget()) delete w;
    }
    Pump();
}

void TimeThisTest() { test_watchdog::Start(TestName()); }

std::string FinishUiTest() {
    std::unique_ptr<UiServices> none;
    std::string left = FinishUiTest(none);
    // While a UiServices object is alive, stopping the watchdog is left to its destructor.
    if (g_liveServices == 0) test_watchdog::Stop();
    return left;
}

// The order matters. Pending events run first, so that a window already on its way out is not
// reported; the findings are gathered before the things they describe are deleted; and the
// services go last, so that code run while the windows are destroyed still meets the test doubles.
std::string FinishUiTest(std::unique_ptr<UiServices>& services) {
    Pump();
    std::string left;
    if (services) left += services->prompter().Report();
    for (QObject* wait : Waits()->children()) {
        if (wait->property(kAwaiting).toBool())
            left +=
                "no modal dialog came for the wait at " + wait->objectName().toStdString() + "\n";
    }
    qDeleteAll(Waits()->children());
    left += OpenTopLevels();
    CloseAllTopLevels();
    services.reset();
    return left;
}

namespace {

// Least significant byte first, as RIFF files need it on any host: 0x00010203 becomes 03 02 01 00.
void Put32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>(v >> 8));
}
// Copies exactly four bytes, so the tag must have at least four characters.
void PutTag(QByteArray& b, const char* tag) { b.append(tag, 4); }

// A RIFF chunk is tag, size and data, padded to an even length. The size leaves out the padding: 5
// bytes of data store size 5 but take 4 + 4 + 5 + 1 = 14 bytes.
QByteArray Chunk(const char* tag, const QByteArray& data) {
    QByteArray b;
    PutTag(b, tag);
    Put32(b, static_cast<quint32>(data.size()));
    b.append(data);
    if (data.size() % 2) b.append('\0');
    return b;
}

// The type tag is part of the list's data and counts in its size.
QByteArray List(const char* type, const QByteArray& data) {
    QByteArray inner;
    PutTag(inner, type);
    inner.append(data);
    return Chunk("LIST", inner);
}

}  // namespace

// Encodes the frames first, because the headers need the size of the largest one, then builds the
// AVI file in memory from the inside out, so each size is known when written. `fps` must not be 0,
// as it is a divisor. With the default sizes the black bar is 16 pixels wide and starts at 0, 10,
// 21, 32, 42 and 53, so each frame differs from the others.
bool WriteTestVideo(const QString& path, int frames, int fps, int width, int height) {
    QList<QByteArray> jpegs;
    quint32 largest = 0;
    for (int f = 0; f < frames; ++f) {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(QColor::fromHsv((f * 40) % 360, 200, 220));
        QPainter p(&img);
        p.fillRect(f * width / std::max(1, frames), 0, width / 4, height, Qt::black);
        p.end();
        QByteArray jpg;
        QBuffer buf(&jpg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPG", 80);
        largest = std::max(largest, static_cast<quint32>(jpg.size()));
        jpegs.append(jpg);
    }

    QByteArray avih;
    // Microseconds per frame: 12 fps gives 83333.
    Put32(avih, static_cast<quint32>(1000000 / fps));
    Put32(avih, largest * static_cast<quint32>(fps));
    Put32(avih, 0);
    Put32(avih, 0x10);  // has an index
    Put32(avih, static_cast<quint32>(frames));
    Put32(avih, 0);
    Put32(avih, 1);
    Put32(avih, largest);
    Put32(avih, static_cast<quint32>(width));
    Put32(avih, static_cast<quint32>(height));
    for (int i = 0; i < 4; ++i) Put32(avih, 0);

    QByteArray strh;
    PutTag(strh, "vids");
    PutTag(strh, "MJPG");
    Put32(strh, 0);
    Put16(strh, 0);
    Put16(strh, 0);
    Put32(strh, 0);
    // Scale and rate: the frame rate is the second divided by the first, here fps / 1.
    Put32(strh, 1);
    Put32(strh, static_cast<quint32>(fps));
    Put32(strh, 0);
    Put32(strh, static_cast<quint32>(frames));
    Put32(strh, largest);
    Put32(strh, 0xffffffffu);
    Put32(strh, 0);
    Put16(strh, 0);
    Put16(strh, 0);
    Put16(strh, static_cast<quint16>(width));
    Put16(strh, static_cast<quint16>(height));

    QByteArray strf;
    // The length of this format header itself, in bytes; the fields below, with this one, must add
    // up to 40.
    Put32(strf, 40);
    Put32(strf, static_cast<quint32>(width));
    Put32(strf, static_cast<quint32>(height));
    Put16(strf, 1);
    Put16(strf, 24);
    PutTag(strf, "MJPG");
    Put32(strf, static_cast<quint32>(width * height * 3));
    for (int i = 0; i < 4; ++i) Put32(strf, 0);

    const QByteArray hdrl =
        List("hdrl", Chunk("avih", avih) + List("strl", Chunk("strh", strh) + Chunk("strf", strf)));

    QByteArray movi;
    QByteArray idx;
    // Index offsets count from the "movi" tag, so the first frame is at 4. Each step adds the
    // whole chunk, with its 8 header bytes and padding: after a frame of 5 bytes the next is at
    // 18. The size in the index is that of the JPEG alone.
    quint32 offset = 4;  // from the "movi" tag
    for (const QByteArray& jpg : jpegs) {
        const QByteArray c = Chunk("00dc", jpg);
        PutTag(idx, "00dc");
        Put32(idx, 0x10);
        Put32(idx, offset);
        Put32(idx, static_cast<quint32>(jpg.size()));
        offset += static_cast<quint32>(c.size());
        movi.append(c);
    }

    QByteArray body;
    PutTag(body, "AVI ");
    body.append(hdrl);
    body.append(List("movi", movi));
    body.append(Chunk("idx1", idx));

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(Chunk("RIFF", body)) > 0;
}

namespace {
// The process id keeps test programs that run at the same time from sharing one file.
std::filesystem::path ScreenConfigPath() {
    return std::filesystem::temp_directory_path() /
           ("arvendo-screen-" + std::to_string(getpid()) + ".json");
}
}  // namespace

void EndOffscreenScreen() {
    std::error_code ignored;
    // The error code overload does not throw, and there is nothing to remove when
    // UseOffscreenScreen wrote no file.
    std::filesystem::remove(ScreenConfigPath(), ignored);
}

void UseOffscreenScreen(int width, int height) {
    // An exact match: other platforms, and an offscreen setting that already carries options, are
    // left as they are.
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
    const std::filesystem::path config = ScreenConfigPath();
    // The temporary stream is closed at the end of this statement, so the file is written out
    // before the application object reads it.
    std::ofstream(config) << "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, "
                          << "\"width\": " << width << ", \"height\": " << height
                          << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(config.c_str()));
}
