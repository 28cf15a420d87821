/*
 * Checks that the shipped survival artwork fits the animation data and draws where the game
 * expects it. Images are listed from the asset folders, loaded by SurvivalSprites and matched by
 * name against the parts in the animation frames. Other tests draw figures on a small transparent
 * canvas and inspect pixels for mirroring, ground line and thrown weapon. Two tests also save
 * picture sheets in the build folder, so that a person can judge what the checks can't.
 */
#include "foundation/app_paths.h"
#include "games/survival/survival_actions.h"
#include "games/survival/survival_archer.h"
#include "games/survival/survival_enemy.h"
#include "games/survival/survival_mage.h"
#include "games/survival/survival_sprites.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

namespace {

// Bare file names, without the folder. A missing folder gives an empty list rather than an error,
// which the image counts in the test then catch.
QStringList images_of(const QString &folder)
{
    return QDir(AppPaths::asset(folder)).entryList({"*.png"}, QDir::Files);
}

// Goes through all frames of all clips, since a part may appear in a single frame only. The image
// key must equal the part's name exactly. The first missing image ends the check for that figure.
void expect_every_part_has_an_image(const SpriterPose &motion, const QHash<QString, QImage> &images, const char *who)
{
    EXPECT_TRUE(motion.error().isEmpty()) << who;
    for (const auto &[name, clip] : motion.clips())
        for (const Pose &frame : clip.frames)
            for (const PosedPart &p : frame)
                ASSERT_TRUE(images.contains(p.name)) << who << " " << name.toStdString() << " " << p.name.toStdString();
}

} // namespace

TEST(SurvivalSheet, ShippedFiguresLoadWithEveryClipAndImage)
{
    SurvivalArcher archer;
    SurvivalMage mage;
    auto archer_images = SurvivalSprites::load("survival/nuf-ranger-reskin", images_of("survival/nuf-ranger-reskin"));
    auto mage_images = SurvivalSprites::load("survival/nuf-shaman", images_of("survival/nuf-shaman"));
    // The exact counts notice a file that was added, lost or failed to load.
    EXPECT_EQ(archer_images.size(), 13);
    EXPECT_EQ(mage_images.size(), 41);
    for (const char *clip : {"Idle", "Walking", "Shooting", "Dying"})
        EXPECT_TRUE(archer.pose().has_clip(clip)) << clip;
    for (const char *clip : {"Left - Idle", "Left - Walking", "Left - Magic Throw", "Right - Idle", "Right - Walking",
                             "Right - Magic Throw", "Dying"})
        EXPECT_TRUE(mage.pose().has_clip(clip)) << clip;
    expect_every_part_has_an_image(archer.pose(), archer_images, "archer");
    expect_every_part_has_an_image(mage.pose(), mage_images, "mage");
    const char *folders[] = {"survival/standard-orc", "survival/standard-goblin", "survival/standard-ogre",
                             "survival/standard-troll"};
    // The kind is also the index into folders, so both must keep the same order: 1 is the goblin,
    // which runs instead of walking, and 3 the troll, which throws instead of slashing.
    for (int kind = 0; kind < 4; ++kind) {
        Enemy e(kind);
        auto images = SurvivalSprites::load(folders[kind], images_of(folders[kind]));
        EXPECT_EQ(images.size(), 10) << kind;
        EXPECT_GT(e.pixel_scale(), 0) << kind;
        for (const char *clip : {"Idle", kind == 1 ? "Running" : "Walking", kind == 3 ? "Throwing" : "Slashing"})
            EXPECT_TRUE(e.pose().has_clip(clip)) << kind << clip;
        expect_every_part_has_an_image(e.pose(), images, folders[kind]);
    }
    // The bow and staff points lie on the figure, in front of and above the ground point.
    QPointF bow = archer.bow_offset(1, 0, false);
    // Offsets are in screen directions, with y growing downwards, so below -20 means more than 20
    // px above the ground point. Facing left must turn the sign of x.
    EXPECT_GT(bow.x(), 0);
    EXPECT_LT(bow.y(), -20);
    EXPECT_LT(archer.bow_offset(-1, 0, false).x(), 0);
    EXPECT_LT(mage.cast_offset(1, 0, false).y(), -20);
}

// A contact sheet of every figure in every clip at a few moments, written beside the build.
TEST(SurvivalSheet, ContactSheet)
{
    SurvivalArcher archer;
    SurvivalMage mage;
    auto archer_images = SurvivalSprites::load("survival/nuf-ranger-reskin", images_of("survival/nuf-ranger-reskin"));
    auto mage_images = SurvivalSprites::load("survival/nuf-shaman", images_of("survival/nuf-shaman"));
    const int cell = 110, columns = 5;
    // Room for 26 rows, one per clip. Further rows would fall outside the image and be lost, hence
    // the check on row after drawing.
    QImage sheet(cell * columns, cell * 26, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(58, 92, 52));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    int row = 0;
    // Draws one clip as a row of five moments and moves on to the next row. A release time of 0 or
    // more hides the named part from that moment on, as after a shot; -1 keeps it in view
    // throughout.
    auto put = [&](const SpriterPose &motion, const QString &clip, const QHash<QString, QImage> &images, double scale,
                   double ground, const QString &hidden_from, double release) {
        const double duration = motion.clips().at(clip).duration;
        for (int c = 0; c < columns; ++c) {
            // Dividing by the number of columns leaves out the end of the clip: one lasting 1 s is
            // shown at 0, 0.2, 0.4, 0.6 and 0.8 s.
            double t = duration * c / columns;
            // Qt applies the left factor first, so the figure is scaled and then moved. With
            // ground 0 the first cell's origin lands at x 55, y 98, which is 12 px above the
            // cell's lower edge. Another ground value is scaled too and subtracted, so that the
            // feet stay on that line.
            QTransform root = QTransform::fromScale(scale * 1.6, scale * 1.6)
                * QTransform::fromTranslate(c * cell + cell / 2.0, row * cell + cell - 12 - ground * scale * 1.6);
            QString hidden = release >= 0 && t >= release ? hidden_from : QString();
            SurvivalSprites::draw(painter, motion.sample(clip, t), images, root, Qt::white, hidden);
        }
        ++row;
    };
    for (const auto &[name, clip] : archer.pose().clips())
        put(archer.pose(), name, archer_images, SurvivalArcher::PIXEL_SCALE, 0, "Arrow.png",
            name == "Shooting" ? SurvivalActions::ARCHER_RELEASE : -1);
    for (const auto &[name, clip] : mage.pose().clips())
        put(mage.pose(), name, mage_images, SurvivalMage::PIXEL_SCALE, 0, "Magic Orb.png",
            name.endsWith("Magic Throw") ? SurvivalActions::MAGE_RELEASE : -1);
    const char *folders[] = {"survival/standard-orc", "survival/standard-goblin", "survival/standard-ogre",
                             "survival/standard-troll"};
    for (int kind = 0; kind < 4; ++kind) {
        Enemy e(kind);
        auto images = SurvivalSprites::load(folders[kind], images_of(folders[kind]));
        for (const auto &[name, clip] : e.pose().clips())
            put(e.pose(), name, images, e.pixel_scale(), e.ground_y(), "Sword.png",
                kind == 3 && name == "Throwing" ? SurvivalActions::TROLL_RELEASE : -1);
    }
    // Painting must be finished before the image is copied and saved.
    painter.end();
    EXPECT_LE(row, 26);
    const QString path = QStringLiteral(NUFAPLAY_BINARY_DIR "/survival-contact-sheet.png");
    // Cut to the rows in use, so no empty band is left at the bottom.
    ASSERT_TRUE(sheet.copy(0, 0, sheet.width(), row * cell).save(path));
}

namespace {

// The columns of `image` that hold any opaque pixel, as [first, last].
std::pair<int, int> span(const QImage &image)
{
    // An image with nothing drawn gives {-1, -1}, which callers must rule out before they use the
    // numbers.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = x;
                last = x;
                // One visible pixel settles the column.
                break;
            }
    return {first, last};
}

// Runs a drawing function on an empty 200 × 200 image. The function must put back whatever
// transform it sets, or later drawing with the same painter would be displaced.
template <typename Draw>
QImage canvas(Draw draw)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p);
    EXPECT_TRUE(p.transform().isIdentity()) << "the canvas transform is reset";
    return image;
}

} // namespace

TEST(SurvivalSheet, FiguresMirrorWithTheirFacingAndStandOnTheirPoint)
{
    SurvivalArcher archer;
    auto right = span(canvas([&](QPainter &p) { archer.render(p, {100, 150}, 1, 0, false, -1); }));
    auto left = span(canvas([&](QPainter &p) { archer.render(p, {100, 150}, -1, 0, false, -1); }));
    ASSERT_GE(right.first, 0);
    // Column c mirrors to 199 - c. A figure over columns 90 to 130 would come back over 69 to 109,
    // and the four numbers add up to 398, within 3 of 400.
    EXPECT_NEAR(right.first + right.second + left.first + left.second, 4 * 100, 3) << "a mirror image about x 100";
    Enemy troll(3);
    QImage holding = canvas([&](QPainter &p) { troll.render(p, {100, 150}, {{"attack_age", -1}, {"windup", 0.9}}); });
    QImage thrown = canvas([&](QPainter &p) { troll.render(p, {100, 150}, {{"attack_age", 0.01}}); });
    EXPECT_NE(holding, thrown);
    // Row 160 lies 10 px below the point the troll stands on.
    for (int x = 0; x < 200; ++x)
        EXPECT_EQ(qAlpha(holding.pixel(x, 160)), 0) << "nothing below the ground line";
    SurvivalMage mage;
    QImage orb = canvas([&](QPainter &p) { mage.render_projectile(p, {50, 50}); });
    EXPECT_GT(qAlpha(orb.pixel(50, 50)), 0);
    // Visible at its centre but clear 12 px below it, so the orb is small and sits on the given
    // point.
    EXPECT_EQ(qAlpha(orb.pixel(50, 62)), 0);
}

// Every ground tile and detail loads at 256 px; they are laid out on a sheet beside the build.
TEST(SurvivalSheet, TerrainTiles)
{
    QStringList names;
    // The numbers are padded to two digits: k = 1 gives grass-01.png.
    for (int k = 1; k <= 4; ++k)
        names << QString("tiles-256/grass-%1.png").arg(k, 2, 10, QChar('0'))
              << QString("tiles-256/grass-stones-%1.png").arg(k, 2, 10, QChar('0'));
    for (const char *rim : {"edge-n", "edge-e", "edge-s", "edge-w", "outer-ne", "outer-se", "outer-sw", "outer-nw"})
        names << QString("tiles-256/%1.png").arg(rim);
    for (int k = 1; k <= 8; ++k)
        names << QString("details-256/tuft-%1.png").arg(k, 2, 10, QChar('0'))
              << QString("details-256/stones-%1.png").arg(k, 2, 10, QChar('0'));
    // 8 grass, 8 rim and 16 detail images fill the sheet's 8 × 4 places exactly.
    ASSERT_EQ(names.size(), 32);
    QImage sheet(8 * 128, 4 * 128, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(200, 200, 200));
    QPainter p(&sheet);
    for (int k = 0; k < names.size(); ++k) {
        QImage tile(AppPaths::asset("survival/terrain-grass-void/" + names[k]));
        ASSERT_FALSE(tile.isNull()) << names[k].toStdString();
        EXPECT_EQ(tile.size(), QSize(256, 256)) << names[k].toStdString();
        // Drawn at half size, row by row: image 9 goes to column 1, row 1, at 128, 128.
        p.drawImage(QRect(k % 8 * 128, k / 8 * 128, 128, 128), tile);
    }
    p.end();
    ASSERT_TRUE(sheet.save(QStringLiteral(NUFAPLAY_BINARY_DIR "/survival-terrain-sheet.png")));
}
