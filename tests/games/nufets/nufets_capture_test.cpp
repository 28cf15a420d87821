// Plays a puzzle in the phone and tablet windows of both themes: fresh, with a
// bird in flight, with an overloaded branch, solved, and the detail page with
// an unfinished puzzle and a solved count. Checks that the tree, the plaques and
// the tray stay on screen; with NUFAPLAY_CAPTURE_DIR set to a folder the windows
// are also written there as PNG files.
#include "nufets_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

using nlohmann::json;

namespace {

using game_test::save;

void check_on_screen(NufetsWindow &w)
{
    NufetsGame *game = w.game();
    ASSERT_TRUE(game && game->board);
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    EXPECT_LE(game->board->mapTo(&w.m, QPoint(0, game->board->height())).y(), nav_top + 1);
    EXPECT_GE(game->board->height(), 300);
    for (int s = 0; s < 8; ++s)
        EXPECT_TRUE(game->board->area().contains(game->board->foot(s))) << s;
}

// The first seat that wakes the birds for the next one, or -1.
int waking_seat(const json &state)
{
    for (int s = 0; s < 8; ++s) {
        json copy = state;
        if (NufetsRules::place(copy, s) && NufetsRules::outcome(copy) == "awake")
            return s;
    }
    return -1;
}

} // namespace

TEST(NufetsCaptures, FreshFlyingOverloadedSolvedAndDetail)
{
    const struct {
        const char *name;
        QSize size;
        QStringList args;
    } formats[] = {{"phone", QSize(402, 860), {}}, {"tablet", QSize(800, 1000), {"--window-format=tablet"}}};
    for (const auto &f : formats)
        for (const char *theme : {"dark", "light"}) {
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            NufetsWindow w(f.size, 1, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            NufetsWindow::flush();
            const QString prefix = QStringLiteral("nufets-%1-%2-").arg(f.name, theme);
            ASSERT_TRUE(w.click("Mode_solo"));
            NufetsGame *game = w.game();
            ASSERT_TRUE(game);
            ASSERT_TRUE(wait_for_pictures(game));
            check_on_screen(w);
            save(w.m, prefix + "fresh");
            const std::vector<int> seats = solving_seats(game->state);
            ASSERT_EQ(seats.size(), 6u);
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(game->place(seats[size_t(i)]));
                land(game);
            }
            // Half way through the landing of the fourth bird.
            ASSERT_TRUE(game->place(seats[3]));
            game->board->advance(0.35);
            save(w.m, prefix + "flight");
            land(game);
            for (int i = 0; i < 30; ++i)
                game->board->advance(1.0 / 30);
            save(w.m, prefix + "playing");
            // Wake them on purpose, let the branch settle, then take it back.
            const int wake = waking_seat(game->state);
            if (wake >= 0) {
                ASSERT_TRUE(game->place(wake));
                land(game);
                for (int i = 0; i < 60; ++i)
                    game->board->advance(1.0 / 30);
                EXPECT_EQ(game->status->text(), "Тише… нюфята проснулись");
                save(w.m, prefix + "awake");
                ASSERT_TRUE(w.click("NufetsResult"));
            }
            for (size_t i = 4; i < seats.size(); ++i) {
                ASSERT_TRUE(game->place(seats[i]));
                land(game);
            }
            for (int i = 0; i < 30; ++i)
                game->board->advance(1.0 / 30);
            EXPECT_EQ(game->status->text(), "Все нюфята спят!");
            check_on_screen(w);
            save(w.m, prefix + "solved");
            ASSERT_TRUE(w.click("NufetsHelpButton"));
            save(w.m, prefix + "help");
            ASSERT_TRUE(w.click("Понятно"));
            // One puzzle left with two birds for the unfinished list.
            ASSERT_TRUE(w.click("NufetsResult"));
            const std::vector<int> next = solving_seats(game->state);
            for (int i = 0; i < 2; ++i) {
                ASSERT_TRUE(game->place(next[size_t(i)]));
                land(game);
            }
            ASSERT_TRUE(w.click("GameBack"));
            EXPECT_EQ(w.m.current_page, "detail");
            EXPECT_TRUE(w.texts().contains("2 / 6"));
            EXPECT_TRUE(w.texts().contains("Собрано"));
            save(w.m, prefix + "detail");
        }
}
