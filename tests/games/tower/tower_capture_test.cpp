// Plays a tower in the phone and tablet windows of both themes and checks that
// it can be played at a glance: the whole view and the drop button on screen
// without scrolling, the claw's floor and the tower's top both in view. With
// NUFAPLAY_CAPTURE_DIR set to a folder the windows are also written there as PNG
// files: swaying mid-game, with the physics diagram, collapsing, at the result
// and the detail page.
#include "tower_fixture.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

using game_test::save;

void check_playable(TowerWindow &w)
{
    TowerGame *game = w.game();
    ASSERT_TRUE(game);
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    QWidget *controls = game->findChild<QWidget *>("TowerControls");
    ASSERT_TRUE(controls);
    EXPECT_LE(controls->mapTo(&w.m, QPoint(0, controls->height())).y(), nav_top);
    EXPECT_GE(game->board->mapTo(&w.m, QPoint(0, 0)).y(), 0);
    EXPECT_LE(game->board->mapTo(&w.m, QPoint(game->board->width(), 0)).x(), w.m.width());
    EXPECT_GE(game->board->height(), 360);
    const auto floors = game->board->shown_floors(false);
    // The top floor stays below the carried one, and above the ground.
    EXPECT_GT(floors.back().top, game->board->claw_top() + 20);
    EXPECT_LT(floors.back().top, game->board->height());
}

} // namespace

TEST(TowerCaptures, ATowerIsPlayableAtAGlanceInEveryWindow)
{
    const struct {
        const char *name;
        QSize size;
        QStringList args;
    } formats[] = {
        {"phone", QSize(402, 860), {}},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}},
    };
    for (const auto &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            TowerWindow w(false, f.size, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            TowerWindow::flush();
            const QString prefix = QStringLiteral("tower-%1-%2-").arg(f.name, theme);
            ASSERT_TRUE(w.click("Mode_solo"));
            TowerGame *game = w.game();
            ASSERT_TRUE(game);
            const double offsets[] = {0.0, 0.0, 0.03, -0.04, 0.0, 0.05, -0.03, 0.0, 0.04, 0.0, -0.05, 0.03};
            for (double o : offsets)
                w.drop(o);
            ASSERT_FALSE(TowerRules::lost(game->state));
            w.run(1.3);
            check_playable(w);
            save(w.m, prefix + "swaying");
            ASSERT_TRUE(w.click("TowerPhysics"));
            w.run(0.4);
            save(w.m, prefix + "physics");
            ASSERT_TRUE(w.click("TowerPhysics"));
            // Half-way down, the claw open above it.
            game->state["current_x"] = game->state["floors"].back()["x"].get<double>() + 0.03;
            ASSERT_TRUE(w.click("TowerDrop"));
            w.run(0.32);
            ASSERT_TRUE(game->board->dropping);
            save(w.m, prefix + "dropping");
            w.run(0.5);
            ASSERT_TRUE(w.click("GameBack"));
            save(w.m, prefix + "detail");

            ASSERT_TRUE(w.click("ResumeButton"));
            game = w.game();
            ASSERT_TRUE(game);
            w.run(0.2);
            w.drop(0.35);
            w.run(0.5);
            ASSERT_TRUE(game->board->collapsing);
            save(w.m, prefix + "collapsing");
            w.run(1.0);
            ASSERT_TRUE(game->result_button->isVisible());
            save(w.m, prefix + "result");
            ASSERT_TRUE(w.click("GameBack"));
            save(w.m, prefix + "detail-result");
        }
}
