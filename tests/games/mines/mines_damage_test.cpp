#include "foundation/damaged_fields.h"
#include "games/mines/mines_game.h"
#include "games/mines/mines_store.h"
#include "mines_fixture.h"
#include "mines_window.h"

#include <gtest/gtest.h>

using nlohmann::json;

// A saved minesweeper game damaged field by field goes through the detail page's
// list and the screen's resume: nothing stops the program, a screen comes up, and a
// game the screen could not take keeps its row.
TEST(MinesDamage, EveryFieldOfASavedGameWithAWrongType)
{
    MinesWindow w;
    MinesGame *g = w.play("classic", "easy");
    ASSERT_TRUE(g);
    lay(*g->world, {"*.......*"});
    g->choose({1, 1}, false);   // a number beside a mine: the game goes on
    ASSERT_TRUE(w.click("GameBack"));
    const json saved = w.store()->saved_games();
    ASSERT_EQ(saved.size(), 1u);
    const json sound = saved[0];
    const std::string id = sound["id"].get<std::string>();
    auto put = [&](const json &meta) {
        SQLite::Statement q(*w.store()->database(), "UPDATE games SET data = ? WHERE id = ?");
        q.bind(1, meta.dump());
        q.bind(2, id);
        q.exec();
    };
    auto holds = [&] {
        SQLite::Statement q(*w.store()->database(), "SELECT 1 FROM games WHERE id = ?");
        q.bind(1, id);
        return q.executeStep();
    };
    int cases = 0;
    DamagedFields::for_each(sound, 3, [&](const json &damaged, const std::string &where) {
        if (!holds())
            return;
        ++cases;
        put(damaged);
        w.m._show_page("detail");
        MinesWindow::flush();
        w.m.mines_resume_id = QString::fromStdString(id);
        w.m._start_game("solo");
        MinesWindow::flush();
        MinesGame *screen = w.game();
        ASSERT_TRUE(screen) << where;
        const bool opened = screen->puzzle_id.toStdString() == id;
        w.m._show_page("detail");
        MinesWindow::flush();
        if (!opened) {
            EXPECT_TRUE(holds()) << where;
        }
        put(sound);
    });
    EXPECT_GT(cases, 20);
}
