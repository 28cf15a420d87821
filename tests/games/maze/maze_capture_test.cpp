// Plays mazes of every level half-way and to the end in the phone and tablet
// windows of both themes, and checks that each is playable at a glance: the
// whole field and the arrow pad on screen without scrolling, cells large
// enough to read, the exit's light where the exit is. With NUFAPLAY_CAPTURE_DIR
// set to a folder the windows are also written there as PNG files.
#include "maze_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using nlohmann::json;

namespace {

struct Format {
    const char *name;
    QSize size;
    QStringList args;
    int min_cell;   // the smallest cell of any level that still reads at a glance
};

using game_test::save;

// Window position of the centre of the maze cell (x, y), or none when not shown.
std::optional<QPoint> cell_centre(const MazeGame *game, QWidget *window, int x, int y)
{
    const json &s = game->state;
    const QSize shown = MazeBoard::shown(s);
    const QPoint origin = MazeBoard::window_origin(s);
    if (!QRect(origin, shown).contains(x, y))
        return std::nullopt;
    const int cell = MazeBoard::cell_size(game->board->size(), shown);
    const QPoint block((game->board->width() - shown.width() * cell) / 2, (game->board->height() - shown.height() * cell) / 2);
    const QPoint local(block.x() + (x - origin.x()) * cell + cell / 2, block.y() + (y - origin.y()) * cell + cell / 2);
    return game->board->mapTo(window, local);
}

void check_playable(MazeWindow &w, const Format &f)
{
    MazeGame *game = w.game();
    ASSERT_TRUE(game);
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    QWidget *pad = game->findChild<QWidget *>("MazePad");
    ASSERT_TRUE(pad);
    EXPECT_LE(pad->mapTo(&w.m, QPoint(0, pad->height())).y(), nav_top);
    EXPECT_LE(game->board->mapTo(&w.m, QPoint(game->board->width(), 0)).x(), w.m.width());
    EXPECT_GE(game->board->mapTo(&w.m, QPoint(0, 0)).y(), 0);
    EXPECT_GE(MazeBoard::cell_size(game->board->size(), MazeBoard::shown(game->state)), f.min_cell);
}

} // namespace

TEST(MazeCaptures, EveryLevelIsPlayableAtAGlanceMidWalkAndSolved)
{
    const Format formats[] = {
        {"phone", QSize(402, 860), {}, 20},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}, 40},
    };
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            MazeWindow w(false, f.size, 0, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            const QString prefix = QStringLiteral("maze-%1-%2-").arg(f.name, theme);
            for (int level = 0; level < 3; ++level) {
                w.m.settings["maze_difficulty"] = level;
                w.m._show_page("detail");
                MazeWindow::flush();
                ASSERT_TRUE(w.click("Mode_solo"));
                MazeGame *game = w.game();
                ASSERT_TRUE(game);
                const std::vector<int> way = way_to_exit(game->state);
                const size_t half = way.size() / 2;
                for (size_t i = 0; i < half; ++i)
                    game->step(way[i]);
                MazeWindow::flush();
                check_playable(w, f);
                const int ex = game->state["exit"][0].get<int>(), ey = game->state["exit"][1].get<int>();
                if (auto at = cell_centre(game, &w.m, ex, ey)) {
                    const QColor light = w.m.grab().toImage().pixelColor(*at);
                    EXPECT_GT(light.red(), 200);
                    EXPECT_GT(light.green(), 170);
                    EXPECT_LT(light.blue(), 150);
                } else {
                    EXPECT_EQ(level, 2) << "only the hard level hides the exit";
                }
                save(w.m, prefix + MazeRules::KEYS[level] + "-walking");
                for (size_t i = half; i < way.size(); ++i)
                    game->step(way[i]);
                MazeWindow::flush();
                EXPECT_EQ(game->status->text(), "Выход найден!");
                check_playable(w, f);
                save(w.m, prefix + MazeRules::KEYS[level] + "-solved");
            }
            ASSERT_TRUE(w.click("MazeHelpButton"));
            save(w.m, prefix + "help");
            ASSERT_TRUE(w.click("Понятно"));
            // One maze left half-way for the detail page's unfinished list.
            ASSERT_TRUE(w.click("MazeNewGame"));
            MazeGame *game = w.game();
            for (int d : way_to_exit(game->state)) {
                if (game->state["moves"] == 3)
                    break;
                game->step(d);
            }
            ASSERT_TRUE(w.click("GameBack"));
            EXPECT_EQ(w.m.current_page, "detail");
            save(w.m, prefix + "detail");
        }
}
