// Plays number matches in the phone and tablet windows of both themes: a classic
// game with a selection and a refused pair, a hint, the help, an endless game, the
// detail page with saved games and statistics, and an online game. Checks that the
// controls fit above the navigation bar; with NUFAPLAY_CAPTURE_DIR set to a folder the
// windows are also written there.
#include "number_fixture.h"
#include "number_window.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QScrollArea>

using nlohmann::json;

namespace {

using game_test::save;

void check_fits(NumberWindow &w, NumberGame *g)
{
    // Both edges are mapped to the main window, since the button and the panel have different
    // parents and their own coordinates cannot be compared.
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    EXPECT_LE(g->add_button->mapTo(&w.m, QPoint(0, g->add_button->height())).y(), nav_top);
    // The buttons could also fit by squeezing the field, so at least 200 px of it must stay in
    // view.
    EXPECT_GE(g->scroll->viewport()->height(), 200);
}

} // namespace

// Walks through the same screens four times, once for each window size and theme, with a new
// window each time. The steps build on each other: the endless game is left unfinished so that the
// detail page has a saved game to list.
TEST(NumberCaptures, GamesHintHelpDetailAndOnlineInBothWindows)
{
    struct Format {
        const char *name;
        QSize size;
        QStringList args;
    } formats[] = {{"phone", QSize(402, 860), {}}, {"tablet", QSize(800, 1000), {"--window-format=tablet"}}};
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"}) {
            // Names the window and theme in every failure inside this pass, since the same checks
            // run four times.
            SCOPED_TRACE(std::string(f.name) + " " + theme);
            NumberWindow w(f.size, f.args + QStringList{QStringLiteral("--") + theme});
            w.m.resize(f.size);
            NumberWindow::flush();
            const QString prefix = QStringLiteral("numbers-%1-%2-").arg(f.name, theme);

            ASSERT_TRUE(w.click("Mode_solo"));
            NumberGame *g = w.game();
            ASSERT_TRUE(g);
            const json pair = NumberRules::find_pair(g->state);
            g->action(json{{"ids", pair}});
            // The first pair was removed by its ids. The second is looked up only to select one of
            // its numbers, and a random field may have none left, in which case nothing is
            // selected.
            const json next = NumberRules::find_pair(g->state);
            // find_pair returns ids but choose_cell expects a position, and the two differ once
            // rows have been dropped.
            if (!next.empty())
                g->choose_cell(NumberRules::position_of(g->state, next[0].get<int64_t>()));
            NumberWindow::flush();
            check_fits(w, g);
            save(w.m, prefix + "classic");
            ASSERT_TRUE(w.click("NumberHint"));
            save(w.m, prefix + "hint");
            ASSERT_TRUE(w.click("NumberHelpButton"));
            save(w.m, prefix + "help");
            Modal *help = Modal::find(g, "NumberHelp");
            ASSERT_TRUE(help);
            // The help has to be closed before the back button is used.
            help->accept->click();
            NumberWindow::flush();

            ASSERT_TRUE(w.click("GameBack"));
            ASSERT_EQ(w.m.current_page, "detail");
            ASSERT_TRUE(w.click("Бесконечный"));
            ASSERT_TRUE(w.click("Mode_solo"));
            // Starting another game may replace the screen, so the pointer is fetched again.
            g = w.game();
            ASSERT_TRUE(g);
            // Six steps of play: a pair while there is one, otherwise more numbers, since adding
            // has to wait until no pair is left.
            for (int i = 0; i < 6; ++i) {
                const json p = NumberRules::find_pair(g->state);
                g->action(p.empty() ? json{{"kind", "add"}} : json{{"ids", p}});
            }
            NumberWindow::flush();
            EXPECT_EQ(g->state["variant"], "infinite");
            save(w.m, prefix + "endless");

            ASSERT_TRUE(w.click("GameBack"));
            // Writes a finished classic game straight to the store, so that the statistics have
            // something to show without playing a field to its end.
            w.store()->persist("solved", with(state_of({}), json{{"actions", 9}, {"cleared", 1}, {"outcome", "solved"}}),
                               json::array());
            w.m._show_page("detail");
            NumberWindow::flush();
            EXPECT_TRUE(w.texts().contains("Статистика"));
            save(w.m, prefix + "detail");

            json s = state_of({"12.....5.", "9.....11.", "3456..7.8"});
            // Connection, room and mode must be in place before the page opens, because the game
            // screen is built from them.
            w.m.network->connected = true;
            w.m.network->room = number_room(s);
            w.m.game_mode = "online";
            w.m._show_page("play");
            NumberWindow::flush();
            g = w.game();
            ASSERT_TRUE(g);
            // Leaves a number selected, so the online picture shows a selection too.
            g->choose_cell(0);
            NumberWindow::flush();
            check_fits(w, g);
            save(w.m, prefix + "online");
            w.m.network->room = json::object();
        }
}
