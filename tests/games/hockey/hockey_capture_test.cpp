// Plays air hockey alone and by two in the phone and tablet windows of both
// themes and checks that the whole rink is on screen and large enough to play
// with fingers. With NUFAPLAY_CAPTURE_DIR set to a folder the windows (the detail
// page, solo play, local play with both paddles moved, a goal's countdown and a
// won match) are also written there as PNG files.
#include "hockey_fixture.h"

#include <gtest/gtest.h>

#include <QDir>

using nlohmann::json;

namespace {

struct Format {
    const char *name;
    QSize size;
    QStringList args;
    int min_rink;   // the narrowest rink that still leaves room for two fingers
};

using game_test::save;

void check_rink(HockeyWindow &w, const Format &f)
{
    HockeyGame *g = w.game();
    ASSERT_TRUE(g);
    const QRectF r = g->board->rink();
    const QPoint bottom = g->board->mapTo(&w.m, r.bottomRight().toPoint());
    EXPECT_LE(bottom.y(), w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y());
    EXPECT_LE(bottom.x(), w.m.width());
    EXPECT_GE(r.width(), f.min_rink);
}

void run(HockeyGame *g, double seconds)
{
    for (double t = 0; t < seconds; t += 1.0 / 60)
        g->frame(1.0 / 60);
}

} // namespace

TEST(HockeyCaptures, SoloAndLocalPlayFitTheWindow)
{
    const Format formats[] = {
        {"phone", QSize(402, 860), {}, 280},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}, 380},
    };
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            HockeyWindow w(f.size, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            const QString prefix = QStringLiteral("hockey-%1-%2-").arg(f.name, theme);
            ASSERT_TRUE(w.store()->record("r1", "hockey", "normal", "X"));
            ASSERT_TRUE(w.store()->record("r2", "hockey", "easy", "O"));
            w.m._show_page("detail");
            HockeyWindow::flush();

            HockeyGame *g = w.play("solo");
            ASSERT_TRUE(g);
            HockeyWindow::flush();
            check_rink(w, f);
            save(w.m, prefix + "solo-waiting");
            g->move_paddle(0, {0.4, 1.35});
            run(g, 2.2);
            HockeyWindow::flush();
            save(w.m, prefix + "solo-play");
            g->state["countdown"] = 0.0;
            g->state["puck"] = json::array({0.5, -0.025});
            g->state["velocity"] = json::array({0.0, -2.0});
            run(g, 0.2);
            HockeyWindow::flush();
            EXPECT_EQ(g->score_label->text(), "1 : 0");
            save(w.m, prefix + "goal");
            ASSERT_TRUE(w.click("GameBack"));
            save(w.m, prefix + "detail");

            g = w.play("local");
            ASSERT_TRUE(g);
            g->move_paddle(0, {0.25, 1.3});
            g->move_paddle(1, {0.75, 0.45});
            run(g, 2.0);
            HockeyWindow::flush();
            check_rink(w, f);
            save(w.m, prefix + "local-play");
            g->state["score"] = json::array({6, 5});
            g->state["countdown"] = 0.0;
            g->state["puck"] = json::array({0.5, -0.025});
            g->state["velocity"] = json::array({0.0, -2.0});
            run(g, 0.1);
            HockeyWindow::flush();
            EXPECT_EQ(g->overlay(), "Победили голубые!");
            save(w.m, prefix + "local-won");
        }
}
