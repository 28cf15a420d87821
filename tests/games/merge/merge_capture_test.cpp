// Plays the merge game in the phone and tablet windows of both themes: mid-game,
// a bonus chain in motion, the full field and the detail page, and checks that
// each reads at a glance: the whole field, the coming tiles and the undo button
// on screen without scrolling, cells large enough to read, the tiles where the
// board says. With NUFAPLAY_CAPTURE_DIR set to a folder the windows are also
// written there as PNG files.
#include "merge_fixture.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using nlohmann::json;
using namespace merge_test;

namespace {

struct Format {
    const char *name;
    QSize size;
    QStringList args;
    int min_unit;
};

using game_test::save;

void check_readable(MergeWindow &w, const Format &f)
{
    MergeGame *game = w.game();
    ASSERT_TRUE(game);
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    EXPECT_LE(game->undo_button->mapTo(&w.m, QPoint(0, game->undo_button->height())).y(), nav_top);
    const QRectF field = MergeBoard::field(game->board->size());
    EXPECT_GE(field.left(), 0);
    EXPECT_LE(field.right(), game->board->width());
    EXPECT_GE(field.top() - MergeBoard::BAND, 0) << "the coming tiles have their band";
    EXPECT_GE(MergeBoard::unit(game->board->size()), f.min_unit);
}

// The colour at the middle of the upper part of cell `index`, clear of its label.
QColor cell_colour(MergeWindow &w, int index)
{
    MergeBoard *board = w.game()->board;
    const QPointF c = MergeBoard::centre(board->size(), index) - QPointF(0, MergeBoard::unit(board->size()) * 0.36);
    return w.m.grab().toImage().pixelColor(board->mapTo(&w.m, c.toPoint()));
}

json middle_game()
{
    json s = game_with({".....", ".....", ".....", ".....", "4....", "13...", "274.5", "653.3"}, 3, 4711, 1);
    s["next"] = 2;
    s["score"] = 1840;
    s["actions"] = 37;
    s["cleared"] = 2;
    return s;
}

} // namespace

TEST(MergeCaptures, MidGameAChainTheFullFieldAndTheDetailPageReadAtAGlance)
{
    const Format formats[] = {
        {"phone", QSize(402, 860), {}, 50},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}, 70},
    };
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            MergeWindow w(false, f.size, 1, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            MergeWindow::flush();
            const QString prefix = QStringLiteral("merge-%1-%2-").arg(f.name, theme);

            MergeGame *game = w.play(middle_game());
            ASSERT_TRUE(game);
            MergeWindow::flush();
            check_readable(w, f);
            EXPECT_EQ(cell_colour(w, 35), MergeBoard::colour(6));
            EXPECT_EQ(cell_colour(w, 31), MergeBoard::colour(7));
            save(w.m, prefix + "playing");

            // The bonus merge of three 3s, half-way, then the chain it starts.
            click_column(game->board, 3);
            ASSERT_EQ(game->board->frames.size(), 4u);
            game->board->advance(MergeBoard::duration(game->board->frames.front()));
            game->board->advance(MergeBoard::DURATION / 2);
            ASSERT_EQ(game->board->frames.front()["bonus"], true);
            // No event loop from here to the grab: the window's frame ticks would play on.
            EXPECT_EQ(cell_colour(w, 39), QColor(0x172b35)) << "the moving tile has left its cell";
            save(w.m, prefix + "chain");
            finish_frames(game->board);
            EXPECT_EQ(game->detail->text(), "Обычно · Максимум: 128 · Бонусов: 3 · Бонус! · Цепочка ×2");
            // The pointer still rests on column 3, whose tint lies over the tiles.
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(game->board, &leave);
            EXPECT_EQ(cell_colour(w, 38), MergeBoard::colour(6));

            // A field filled to the top.
            game->state = game_with({".2345", "23456", "34567", "45678", "56789", "6789a", "789ab", "89abc"}, 9, 99, 1);
            game->state["actions"] = 120;
            game->state["score"] = 48212;
            game->refresh();
            click_column(game->board, 0);
            finish_frames(game->board);
            MergeWindow::flush();
            ASSERT_TRUE(game->result->isVisible());
            EXPECT_TRUE(game->board->rect().contains(game->result->geometry()));
            check_readable(w, f);
            save(w.m, prefix + "full");

            ASSERT_TRUE(w.click("MergeHelpButton"));
            save(w.m, prefix + "help");
            ASSERT_TRUE(w.click("Понятно"));

            // One game left unfinished for the detail page's list.
            game->result->click();
            MergeWindow::flush();
            for (int column : {0, 1, 0, 2})
                click_column(game->board, column), finish_frames(game->board);
            ASSERT_TRUE(w.click("GameBack"));
            EXPECT_EQ(w.m.current_page, "detail");
            EXPECT_TRUE(w.m.content->findChild<QWidget *>("MergeSaved"));
            EXPECT_TRUE(w.m.content->findChild<QWidget *>("MergeStats"));
            save(w.m, prefix + "detail");

            // The catalogue lists the game as a card with its cover.
            w.m._show_page("games");
            MergeWindow::flush();
            QWidget *card = w.m.findChild<QWidget *>("Card_merge");
            ASSERT_TRUE(card);
            capture::write(*card, prefix + "card");
        }
}
