#include "ui/UiTest.h"

#include <unistd.h>

#include <QBuffer>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <fstream>

int UiPrompter::MessageBoxFor(QWidget* owner, const Prompt& prompt) {
    return m_script->Record(prompt, owner ? BoxOwner::MainWindow : BoxOwner::None,
                            owner ? owner->objectName().toStdString() : std::string());
}

namespace {
// Services objects alive now: a test whose cleanup failed early may leave one
// behind while the next test installs its own, and the late destruction of
// the old one must not put the real message boxes back.
int g_liveServices = 0;
}  // namespace

UiServices::UiServices() : m_prompter(std::make_unique<ScriptedPrompter>()) {
    ++g_liveServices;
    SetPrompter(std::make_unique<UiPrompter>(m_prompter.get()));
    auto profile = std::make_unique<MemoryProfile>();
    m_profile = profile.get();
    SetProfile(std::move(profile));
    SetRandom(nullptr);
}

UiServices::~UiServices() {
    if (--g_liveServices > 0) return;
    SetPrompter(nullptr);
    SetProfile(std::make_unique<MemoryProfile>());
    SetRandom(nullptr);
}

ScriptedRandom& UiServices::ScriptRandom(std::vector<int> values) {
    auto random = std::make_unique<ScriptedRandom>(std::move(values));
    ScriptedRandom& ref = *random;
    SetRandom(std::move(random));
    return ref;
}

std::shared_ptr<bool> OnNextModal(std::function<void(QWidget*)> act, int timeoutMs) {
    auto done = std::make_shared<bool>(false);
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    auto elapsed = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [=] {
        *elapsed += 10;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != before.data() && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            *done = true;
            act(modal);
        } else if (*elapsed > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
    return done;
}

void Pump() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool NoVisibleTopLevels() {
    Pump();
    bool none = true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !w->inherits("QMenu")) none = false;
    }
    return none;
}

void CloseAllTopLevels() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->parentWidget()) delete w;
    }
    Pump();
}

namespace {

void Put32(QByteArray& b, quint32 v) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xff));
}
void Put16(QByteArray& b, quint16 v) {
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>(v >> 8));
}
void PutTag(QByteArray& b, const char* tag) { b.append(tag, 4); }

QByteArray Chunk(const char* tag, const QByteArray& data) {
    QByteArray b;
    PutTag(b, tag);
    Put32(b, static_cast<quint32>(data.size()));
    b.append(data);
    if (data.size() % 2) b.append('\0');
    return b;
}

QByteArray List(const char* type, const QByteArray& data) {
    QByteArray inner;
    PutTag(inner, type);
    inner.append(data);
    return Chunk("LIST", inner);
}

}  // namespace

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
std::filesystem::path ScreenConfigPath() {
    return std::filesystem::temp_directory_path() /
           ("arvendo-screen-" + std::to_string(getpid()) + ".json");
}
}  // namespace

void EndOffscreenScreen() {
    std::error_code ignored;
    std::filesystem::remove(ScreenConfigPath(), ignored);
}

void UseOffscreenScreen(int width, int height) {
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
    const std::filesystem::path config = ScreenConfigPath();
    std::ofstream(config) << "{\"screens\": [{\"name\": \"test\", \"x\": 0, \"y\": 0, "
                          << "\"width\": " << width << ", \"height\": " << height
                          << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QByteArray(config.c_str()));
}
