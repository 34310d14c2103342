// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Resources.h"

#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <future>
#include <map>
#include <mutex>
#include <system_error>

namespace {

// Qt's own PNG reader, with no plugin asked first.
void UsePngReader(QImageReader& reader) {
    reader.setFormat("png");
    reader.setAutoDetectImageFormat(false);
}

QImage Decode(const QString& path) {
    QImageReader reader(path);
    UsePngReader(reader);
    return reader.read();
}

// The pictures being decoded ahead, each until it is read.
struct Ahead {
    std::mutex mutex;
    std::map<QString, std::future<QImage>> pictures;
};
Ahead& PicturesAhead() {
    static Ahead ahead;
    return ahead;
}

// An icon whose pictures are read one by one, each the first time a size it
// serves is asked for; what is drawn for a size is what an icon of all the
// pictures read at once would draw: the smallest picture as large as the
// size, or else the largest, through Qt's own icon of that one picture (its
// scaling, its disabled and selected looks).
class CPictureIconEngine : public QIconEngine {
  public:
    struct Picture {
        QString path;
        QSize size;
        QIcon icon;  // once read
    };

    explicit CPictureIconEngine(std::vector<Picture> pictures) : m_pictures(std::move(pictures)) {}

    QSize actualSize(const QSize& size, QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        const Picture* best = Best(size);
        if (!best) return {};
        const QSize own = best->size;
        if (own.width() <= size.width() && own.height() <= size.height()) return own;
        return own.scaled(size, Qt::KeepAspectRatio);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        Picture* best = Best(size);
        return best ? Read(*best).pixmap(size, mode, state) : QPixmap();
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        Picture* best = Best(size * scale);
        return best ? Read(*best).pixmap(size, scale, mode, state) : QPixmap();
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        if (Picture* best = Best(rect.size() * scale))
            Read(*best).paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        QList<QSize> sizes;
        if (mode != QIcon::Normal || state != QIcon::Off) return sizes;
        for (const Picture& p : m_pictures) sizes.push_back(p.size);
        return sizes;
    }

    bool isNull() override { return m_pictures.empty(); }
    QString key() const override { return QStringLiteral("CPictureIconEngine"); }
    QIconEngine* clone() const override { return new CPictureIconEngine(m_pictures); }

  private:
    // By area, as Qt's icon of many pictures chooses.
    Picture* Best(const QSize& size) {
        const qint64 wanted = qint64{size.width()} * size.height();
        Picture* atLeast = nullptr;
        Picture* largest = nullptr;
        auto area = [](const Picture* p) { return qint64{p->size.width()} * p->size.height(); };
        for (Picture& p : m_pictures) {
            if (area(&p) >= wanted && (!atLeast || area(&p) < area(atLeast))) atLeast = &p;
            if (!largest || area(&p) > area(largest)) largest = &p;
        }
        return atLeast ? atLeast : largest;
    }

    static const QIcon& Read(Picture& p) {
        if (p.icon.isNull()) p.icon = QIcon(QPixmap::fromImage(ReadPicture(p.path)));
        return p.icon;
    }

    std::vector<Picture> m_pictures;
};

}  // namespace

QSize PictureSize(const QString& path) {
    QImageReader reader(path);
    UsePngReader(reader);
    return reader.size();
}

void ReadPictureAhead(const QString& path) {
    Ahead& ahead = PicturesAhead();
    const std::lock_guard<std::mutex> lock(ahead.mutex);
    if (ahead.pictures.count(path)) return;
    try {
        ahead.pictures.emplace(path,
                               std::async(std::launch::async, [path] { return Decode(path); }));
    } catch (const std::system_error&) {
        // No thread to be had: the picture is decoded when it is read.
    }
}

QImage ReadPicture(const QString& path) {
    std::future<QImage> decoding;
    {
        Ahead& ahead = PicturesAhead();
        const std::lock_guard<std::mutex> lock(ahead.mutex);
        if (const auto it = ahead.pictures.find(path); it != ahead.pictures.end()) {
            decoding = std::move(it->second);
            ahead.pictures.erase(it);
        }
    }
    return decoding.valid() ? decoding.get() : Decode(path);
}

QIcon PictureIcon(const std::vector<std::pair<QString, QSize>>& pictures) {
    std::vector<CPictureIconEngine::Picture> list;
    for (const auto& [path, size] : pictures)
        if (size.isValid() && !size.isEmpty()) list.push_back({path, size, {}});
    if (list.empty()) return {};
    return QIcon(new CPictureIconEngine(std::move(list)));
}

QIcon LoadIcon(int id) {
    const QString base = QStringLiteral(":/pictures/icon%1").arg(id);
    std::vector<std::pair<QString, QSize>> pictures;
    const QString names[] = {base + QStringLiteral(".png"), base + QStringLiteral("_64.png")};
    for (const QString& name : names) {
        if (QFile::exists(name)) pictures.emplace_back(name, PictureSize(name));
    }
    return PictureIcon(pictures);
}

QString BitmapPath(int id) { return QStringLiteral(":/pictures/bitmap%1.png").arg(id); }

QPixmap LoadBitmap(int id) { return QPixmap::fromImage(ReadPicture(BitmapPath(id))); }
