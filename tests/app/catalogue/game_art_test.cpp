// The cover art on the catalogue's cards.
#include "app/catalogue/game_art.h"
#include "app/catalogue/game_card.h"
#include "app/ui/shell_widgets.h"
#include "fake_screen.h"

#include "app/catalogue/cover_test_util.h"
#include "support/capture.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Catalogue {
    Main m;
    explicit Catalogue(const QStringList &ids, const QStringList &options = {})
    {
        FakeScreen::install(m, ids);
        m.resize(402, 860);
        m.show();
        m.start(QStringList{"--test", "--page=games"} + options);
        QApplication::processEvents();
    }
    GameArt *art(const QString &id)
    {
        QWidget *card = m.findChild<QWidget *>("Card_" + id);
        return card ? card->findChild<GameArt *>() : nullptr;
    }
};

} // namespace

TEST(GameArtOnCards, EveryCardCarriesItsCoverInTheThemeColours)
{
    const QStringList ids{"chess", "sudoku", "checkers", "battleship"};
    for (const bool light : {false, true}) {
        Catalogue c(ids, {light ? "--light" : "--dark"});
        for (const QString &id : ids + QStringList{"tic"}) {
            SCOPED_TRACE(id.toStdString());
            GameArt *art = c.art(id);
            ASSERT_TRUE(art);
            EXPECT_EQ(art->kind(), id);
            EXPECT_EQ(art->accent(), c.m.palette.accent);
            EXPECT_EQ(art->muted(), c.m.palette.line);   // the line colour, not the muted text colour
            EXPECT_EQ(art->minimumHeight(), 90);
            EXPECT_TRUE(art->testAttribute(Qt::WA_TransparentForMouseEvents));
            // It is the card's picture panel: the card's colour, translucent, under the cover.
            EXPECT_EQ(art->objectName(), "CardArt");
            EXPECT_EQ(art->parentWidget()->objectName(), "Card_" + id);
            ASSERT_TRUE(art->backing());
            QColor panel = c.m.palette.card;
            panel.setAlphaF(0.55f);
            EXPECT_EQ(art->backing()->fill, panel);
            EXPECT_EQ(art->backing()->radius, 8);
            EXPECT_EQ(art->maximumHeight(), 90);
            // Two columns in the phone window: the size every scene is composed for.
            EXPECT_EQ(art->size(), QSize(162, 90));
        }
        EXPECT_EQ(c.art("tic")->accent(), light ? QColor(0x0075a8) : QColor(0x00d9f5));
    }
}

TEST(GameArtOnCards, PressesOverTheCoverReachTheLaunchButton)
{
    Catalogue c({"chess"});
    auto *card = c.m.findChild<GameCard *>("Card_chess");
    ASSERT_TRUE(card);
    GameArt *art = c.art("chess");
    ASSERT_TRUE(art);
    const QPoint centre = art->mapTo(card, art->rect().center());
    EXPECT_EQ(card->childAt(centre), card->launch_button());
}

TEST(GameArtOnCards, AWiderCardRedrawsTheBoardCentred)
{
    Catalogue c({"chess"});
    GameArt *art = c.art("chess");
    ASSERT_TRUE(art);
    for (const int width : {162, 240, 320}) {
        art->resize(width, 90);
        const QImage shot = art->grab().toImage();
        // Square 0 of the 4 x 2 board, centred at whatever width the card has.
        const double u = std::floor(std::min((width - 12) / 4.0, (90 - 12) / 2.0));
        const double x = std::floor((width - 4 * u) / 2), y = std::floor((90 - 2 * u) / 2);
        const double dpr = shot.devicePixelRatio();
        EXPECT_TRUE(near_colour(pixel_at(shot, (x + 3) * dpr, (y + 0.5 * u) * dpr), QColor(0x2b4855)))
            << width << ": " << describe(pixel_at(shot, (x + 3) * dpr, (y + 0.5 * u) * dpr));
        EXPECT_FALSE(near_colour(pixel_at(shot, (x - 2) * dpr, (y + 0.5 * u) * dpr), QColor(0x2b4855))) << width;
    }
}

TEST(GameArt, CoversWithoutAScenePaintNothing)
{
    // Unknown ids and the placeholder leave the panel empty.
    for (const QString &kind : QStringList{"runner", "", "nope"}) {
        const QImage out = GameArt::render(kind, {162, 90}, QColor(0x00d9f5), QColor(0x344653));
        bool any = false;
        for (int y = 0; y < out.height() && !any; ++y)
            for (int x = 0; x < out.width() && !any; ++x)
                any = qAlpha(out.pixel(x, y)) != 0;
        EXPECT_FALSE(any) << kind.toStdString();
    }
    // The card games' covers are the collection's own scenes.
    for (const QString &kind : QStringList{"domino", "uno", "durak", "solitaire"}) {
        const QImage out = GameArt::render(kind, {162, 90}, QColor(0x00d9f5), QColor(0x344653));
        int inked = 0;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                inked += qAlpha(out.pixel(x, y)) > 0;
        EXPECT_GT(inked, 162 * 90 / 10) << kind.toStdString();
    }
    EXPECT_EQ(GameArt::kinds().size(), 23);
    EXPECT_EQ(GameArt::kinds().removeDuplicates(), 0);
    // Degenerate sizes are refused quietly.
    for (const QString &kind : GameArt::kinds())
        for (const QSize size : {QSize(1, 1), QSize(10, 90), QSize(162, 4)})
            EXPECT_FALSE(GameArt::render(kind, size, QColor(0x00d9f5), QColor(0x344653)).isNull());
}

// The card's picture panel paints its box under the cover: the very pixels of a
// panel widget with the cover inside it, over an opaque page, at both pixel ratios.
TEST(GameArt, ThePanelUnderTheCoverIsThePanelAroundIt)
{
    const QColor accent(0x00d9f5), muted(0x344653), page(0x0f1a22);
    BoxStyle panel;
    panel.fill = QColor(36, 52, 64, 140);
    panel.radius = 8;
    panel.margins = QMargins();
    const auto shot = [&](QWidget &w, qreal ratio) {
        QImage out((QSizeF(w.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(ratio);
        out.fill(page);
        w.render(&out);
        return out;
    };
    for (const qreal ratio : {1.0, 2.0})
        for (const QString &kind : QStringList{"chess", "uno", "maze", "nope"}) {
            SCOPED_TRACE(kind.toStdString() + " at " + std::to_string(ratio));
            GameArt::drop_cache();
            BoxWidget around(panel);
            around.resize(162, 90);
            auto *inner = new GameArt(kind, accent, muted, &around);
            inner->setGeometry(around.rect());
            GameArt merged(kind, accent, muted);
            merged.set_backing(panel);
            merged.resize(162, 90);
            const QImage expected = shot(around, ratio), got = shot(merged, ratio);
            ASSERT_EQ(got.size(), expected.size());
            EXPECT_NE(got.pixelColor(int(80 * ratio), int(2 * ratio)), page) << "the panel shows";
            EXPECT_TRUE(got == expected);
        }
}

// With NUFAPLAY_CAPTURE_DIR set to a folder, the catalogue with the table
// games' cards (their screens stood in for) is written there in both themes
// and both window shapes, for a person to look at.
TEST(GameArtOnCards, CataloguePicturesForAPerson)
{
    if (!capture::on())
        GTEST_SKIP() << capture::ask;
    for (const bool light : {false, true}) {
        for (const QSize size : {QSize(402, 860), QSize(800, 1000)}) {
            Catalogue c({"chess", "sudoku", "checkers", "battleship"}, {light ? "--light" : "--dark"});
            c.m.resize(size);
            QApplication::processEvents();
            const QString name = QString("catalogue-%1-%2x%3")
                                     .arg(light ? "light" : "dark").arg(size.width()).arg(size.height());
            capture::write(c.m, name);
        }
    }
}

// A cover is drawn once per kind, size, theme and pixel ratio: repaints copy the
// picture, a new size adds one, and a theme change drops them all, so the next
// paint draws in the new colours.
TEST(GameArtOnCards, CoversAreDrawnOncePerSizeAndThemeAndDroppedOnThemeChange)
{
    Catalogue c({"chess", "sudoku"});
    GameArt *art = c.art("chess");
    ASSERT_TRUE(art);
    GameArt::drop_cache();
    const QImage first = art->grab().toImage();
    const int after_first = GameArt::cached_count();
    EXPECT_GE(after_first, 1);
    const QImage again = art->grab().toImage();
    EXPECT_EQ(GameArt::cached_count(), after_first) << "a repaint copies the picture";
    EXPECT_EQ(first, again);
    // The copy is the cover render() gives.
    const QImage alone = GameArt::render("chess", art->size(), art->accent(), art->muted(), first.devicePixelRatio());
    EXPECT_EQ(GameArt::cached("chess", art->size(), art->accent(), art->muted(), first.devicePixelRatio()), alone);
    art->resize(240, 90);
    art->grab();
    EXPECT_EQ(GameArt::cached_count(), after_first + 1);
    c.m._apply_theme();
    EXPECT_EQ(GameArt::cached_count(), 0) << "a theme change drops the pictures";
}

// The boxes' fills kept in the old colours go with a theme change, as the covers do.
TEST(GameArtOnCards, TheBoxesKeptFillsGoWithTheTheme)
{
    Catalogue c({"chess", "sudoku"});
    c.m.grab();
    ASSERT_GT(BoxWidget::kept_fills(), 0) << "the cards' boxes keep their fills";
    c.m._apply_theme();
    EXPECT_EQ(BoxWidget::kept_fills(), 0);
}

// The window's first frame shows the catalogue as laid out, not squeezed into
// the window: the cards keep their height, and only the covers in sight (three
// rows of two in a phone window) are drawn for it.
TEST(GameArtOnCards, TheFirstFrameDrawsOnlyTheCoversInSight)
{
    const QStringList ids = GameArt::kinds();
    GameArt::drop_cache();
    Main m;
    FakeScreen::install(m, ids);
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    // The first frame, before the event loop has run.
    m.grab();
    QWidget *first = m.findChild<QWidget *>("Card_" + ids.first());
    ASSERT_TRUE(first);
    EXPECT_GE(first->height(), first->minimumSizeHint().height());
    EXPECT_GE(GameArt::cached_count(), 2);
    EXPECT_LE(GameArt::cached_count(), 8) << "covers far below the window were drawn";
}
