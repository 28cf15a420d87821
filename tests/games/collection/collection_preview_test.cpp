// The cover scenes of the four card games: any other kind is the domino scene, a tall
// cover keeps the scale of a 150 x 95 one, the control lets presses through to the
// card beneath, and the catalogue's covers draw exactly these scenes.
#include "app/catalogue/game_art.h"
#include "games/collection/collection_preview.h"

#include <QImage>
#include <QPainter>

#include <future>

#include <gtest/gtest.h>

namespace {

QImage scene(const QString &kind, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    CollectionPreview::paint(p, kind, QSizeF(size));
    return image;
}

QRect ink(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 40)
                r = r.united(QRect(x, y, 1, 1));
    return r;
}

} // namespace

TEST(CollectionPreviewScene, AnyOtherKindIsTheDominoScene)
{
    const QImage domino = scene(QStringLiteral("domino"), QSize(150, 95));
    for (const char *kind : {"kakuro", "", "Durak"})
        EXPECT_EQ(scene(QString::fromLatin1(kind), QSize(150, 95)), domino) << kind;
    EXPECT_NE(scene(QStringLiteral("durak"), QSize(150, 95)), domino);
}

TEST(CollectionPreviewScene, ATallCoverKeepsTheSceneAtItsWidth)
{
    for (const char *kind : {"domino", "uno", "durak", "solitaire"}) {
        const QRect small = ink(scene(QString::fromLatin1(kind), QSize(150, 95)));
        const QRect tall = ink(scene(QString::fromLatin1(kind), QSize(150, 300)));
        const QRect wide = ink(scene(QString::fromLatin1(kind), QSize(450, 95)));
        // Same unit, so the same size: the free room lies above and below, or at the sides.
        EXPECT_NEAR(tall.height(), small.height(), 2) << kind;
        EXPECT_NEAR(wide.width(), small.width(), 2) << kind;
        EXPECT_NEAR(tall.center().y(), 150, 14) << kind;
        EXPECT_NEAR(wide.center().x(), 225, 14) << kind;
        // Twice the cover, twice the scene.
        const QRect big = ink(scene(QString::fromLatin1(kind), QSize(300, 190)));
        EXPECT_NEAR(big.width(), 2 * small.width(), 4) << kind;
    }
}

TEST(CollectionPreviewScene, TheControlLetsPressesThroughAndTheCoversDrawIt)
{
    CollectionPreview preview;
    EXPECT_TRUE(preview.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(preview.kind, QStringLiteral("domino"));
    preview.kind = QStringLiteral("uno");
    preview.resize(150, 95);
    QImage shown(150, 95, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    preview.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(ink(shown), ink(scene(QStringLiteral("uno"), QSize(150, 95))));
    EXPECT_TRUE(preview.hits.empty()) << "nothing on a cover is a target";

    for (const char *kind : {"domino", "uno", "durak", "solitaire"}) {
        const QImage cover = GameArt::render(QString::fromLatin1(kind), QSize(150, 95), Qt::cyan, Qt::gray, 1.0);
        EXPECT_EQ(ink(cover), ink(scene(QString::fromLatin1(kind), QSize(150, 95)))) << kind;
    }
}

// The catalogue draws these covers on worker threads: there they are the same
// pictures as on the main thread, the first time and the next (the card caches
// are each thread's own).
TEST(CollectionPreviewScene, AWorkerThreadDrawsTheSameCovers)
{
    for (const qreal ratio : {1.0, 2.0})
        for (const QColor accent : {QColor(0x12d6ff), QColor(0x0077aa)})
            for (const char *kind : {"domino", "uno", "durak", "solitaire"}) {
                SCOPED_TRACE(testing::Message() << kind << " x" << ratio << " " << accent.name().toStdString());
                const auto draw = [&] {
                    return GameArt::render(QString::fromLatin1(kind), QSize(151, 90), accent, Qt::gray, ratio);
                };
                const QImage here = draw();
                const auto there = std::async(std::launch::async, [&] { return std::make_pair(draw(), draw()); }).get();
                EXPECT_EQ(there.first, here);
                EXPECT_EQ(there.second, here);
            }
}
