// Flies and walks both bird games in the phone and tablet windows of both
// themes, checks that the field and its controls are on screen, and with
// NUFAPLAY_CAPTURE_DIR set to a folder writes the catalogue, the flight's detail
// page and both games mid-play and ended there as PNG files.
#include "games/nuf_flight/nuf_flight_board.h"
#include "games/nuf_flight/nuf_flight_game.h"
#include "games/nuf_flight/nuf_flight_rules.h"
#include "games/nuf_snake/nuf_snake_board.h"
#include "games/nuf_snake/nuf_snake_game.h"
#include "app/catalogue/catalogue.h"
#include "nuf_window.h"

#include <gtest/gtest.h>

#include <QDir>

#include <vector>

using nlohmann::json;

namespace {

using game_test::save;

// Everything is mapped to window coordinates before comparing. The field must not start above the
// window or pass its right edge, and the lowest widget must end no lower than the top of the
// navigation panel.
void on_screen(Main &m, QWidget *field, QWidget *lowest)
{
    const int nav_top = m.navigation_panel->mapTo(&m, QPoint(0, 0)).y();
    EXPECT_GE(field->mapTo(&m, QPoint(0, 0)).y(), 0);
    EXPECT_LE(lowest->mapTo(&m, QPoint(0, lowest->height())).y(), nav_top);
    EXPECT_LE(field->mapTo(&m, QPoint(field->width(), 0)).x(), m.width());
}

// Flaps whenever the bird sinks below the middle of the next gap.
void fly(NufFlightGame *g, double seconds)
{
    // Time is simulated in steps of 1/60 second, so the run does not depend on a clock, and it
    // ends early if the bird crashes.
    for (double t = 0; t < seconds && g->state["outcome"] == ""; t += 1.0 / 60) {
        double target = 0.5;
        for (const json &o : g->state["obstacles"])
            if (o["x"].get<double>() + 0.1 > 0.27) {
                // The first obstacle with x above 0.17 counts as the next one; those further left
                // are behind the bird. The aim is 0.04 below the middle of the gap, since y grows
                // downward: a gap from 0.3 to 0.7 gives 0.54. With no obstacle ahead it stays 0.5.
                target = (o["gap_top"].get<double>() + o["gap_bottom"].get<double>()) / 2 + 0.04;
                break;
            }
        // Flapping only while the bird sinks prevents a flap on every step until it has climbed
        // back above the target.
        if (g->state["y"].get<double>() > target && g->state["vy"].get<double>() > 0)
            g->flap();
        g->frame(1.0 / 60);
    }
}

// Free cells reachable from (x, y) over cells not in `blocked`.
int room(std::vector<bool> blocked, int x, int y)
{
    // A flood fill with its own stack. `blocked` is taken by value because visited cells are
    // marked in it, and the caller uses the same map for the other turns.
    int count = 0;
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
        auto [cx, cy] = stack.back();
        stack.pop_back();
        // Neighbours are pushed unchecked, so the edges and repeats are caught here. The bounds
        // must be tested before the index is used.
        if (cx < 0 || cy < 0 || cx >= 12 || cy >= 16 || blocked[size_t(cy * 12 + cx)])
            continue;
        blocked[size_t(cy * 12 + cx)] = true;
        ++count;
        stack.insert(stack.end(), {{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}});
    }
    return count;
}

// Walks toward the food, never into the edge, the chain or a pocket too small
// for the chain, until `meals` are eaten.
void walk(NufSnakeGame *g, int meals)
{
    // The step limit ends the walk even when the food stays out of reach; the caller then sees too
    // low a score.
    for (int i = 0; i < 4000 && g->state["score"].get<int>() < meals && g->state["outcome"] == ""; ++i) {
        const json &s = g->state;
        // A new turn is chosen only once the previous one has been taken up, so turns do not pile
        // up.
        if (s["queued"].empty()) {
            const int hx = s["body"][0][0].get<int>(), hy = s["body"][0][1].get<int>();
            std::vector<bool> blocked(12 * 16, false);
            // The last link is left free, because the tail is expected to move off its cell as the
            // head steps on.
            for (size_t b = 0; b + 1 < s["body"].size(); ++b)
                blocked[size_t(s["body"][b][1].get<int>() * 12 + s["body"][b][0].get<int>())] = true;
            int best = -1;
            double best_score = 1e9;
            const int turns[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (int t = 0; t < 4; ++t) {
                const int x = hx + turns[t][0], y = hy + turns[t][1];
                if (x < 0 || y < 0 || x >= 12 || y >= 16 || blocked[size_t(y * 12 + x)])
                    continue;
                const int distance = std::abs(s["food"][0].get<int>() - x) + std::abs(s["food"][1].get<int>() - y);
                // The pocket must hold the chain and two cells more: a chain of 5 needs at least 7
                // free cells.
                const bool cramped = room(blocked, x, y) < int(s["body"].size()) + 2;
                // The largest distance on a 12 by 16 field is 11 + 15 = 26, so a penalty of 1000
                // puts any cramped turn behind every roomy one but still allows it when nothing
                // else is open.
                const double score = distance + (cramped ? 1000 : 0);
                if (score < best_score)
                    best = t, best_score = score;
            }
            // With all four sides closed nothing is steered and the chain walks on as it was.
            if (best >= 0)
                g->steer(turns[best][0], turns[best][1]);
        }
        g->frame(0.1);
    }
}

} // namespace

TEST(NufCaptures, BothBirdGamesInEveryWindowAndTheme)
{
    struct Format { const char *name; QSize size; QStringList args; };
    const Format formats[] = {{"phone", QSize(402, 860), {}}, {"tablet", QSize(800, 1000), {"--window-format=tablet"}}};
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            NufWindow w(false, f.size, f.args + QStringList{QStringLiteral("--") + theme});
            const QString prefix = QStringLiteral("nuf-%1-%2-").arg(f.name, theme);
            w.m._show_page("games");
            NufWindow::flush();
            save(w.m, prefix + "catalogue");

            w.m.selected_game = "nuf_flight";
            w.m._show_page("detail");
            NufWindow::flush();
            save(w.m, prefix + "flight-detail");
            ASSERT_TRUE(w.click("Mode_solo"));
            NufFlightGame *flight = w.screen<NufFlightGame>();
            ASSERT_TRUE(flight);
            NufWindow::flush();
            on_screen(w.m, flight->board, flight->board);
            save(w.m, prefix + "flight-waiting");
            // A fixed course, so the pictures and the autopilot's run repeat.
            flight->state = NufFlightRules::initial(20261231, flight->level);
            // The state was replaced by one that has not started, so a flap is needed before
            // frames move the bird.
            flight->flap();
            fly(flight, 6);
            EXPECT_EQ(flight->state["outcome"], "") << "the autopilot keeps the bird in the air";
            EXPECT_GE(flight->state["score"].get<int>(), 2);
            save(w.m, prefix + "flight-flying");
            // Without flaps the bird comes down by itself; 400 frames allow it nearly 7 seconds.
            for (int i = 0; i < 400 && flight->state["outcome"] == ""; ++i)
                flight->frame(1.0 / 60);
            EXPECT_EQ(flight->state["outcome"], "lost");
            save(w.m, prefix + "flight-crashed");
            flight->show_help();
            save(w.m, prefix + "flight-help");
            w.close_dialogs();

            w.m._show_page("games");
            w.m._choose_game(*find_game("nuf_snake"));
            NufWindow::flush();
            NufSnakeGame *snake = w.screen<NufSnakeGame>();
            ASSERT_TRUE(snake);
            // The snake's control pad is the lowest widget here, while the flight passes its board
            // for both roles.
            on_screen(w.m, snake->board, snake->findChild<QWidget *>("SnakePad"));
            EXPECT_GE(NufSnakeBoard::cell_size(snake->board->size()), 20);
            save(w.m, prefix + "snake-waiting");
            snake->activate();
            walk(snake, 6);
            EXPECT_EQ(snake->state["score"], 6);
            snake->frame(0.15);
            save(w.m, prefix + "snake-walking");
            // No more steering, so the chain runs on until it hits something, within 40 simulated
            // seconds.
            for (int i = 0; i < 400 && snake->state["outcome"] == ""; ++i)
                snake->frame(0.1);
            EXPECT_EQ(snake->state["outcome"], "lost");
            save(w.m, prefix + "snake-crashed");
            snake->show_help();
            save(w.m, prefix + "snake-help");
            w.close_dialogs();
            // Fresh games for the next window.
            w.m.nuf_snake_session = json::object();
        }
}
