#include "battleship_fixture.h"

#include <gtest/gtest.h>

#include <QTest>

using nlohmann::json;
using Rules = BattleshipRules;

namespace {

// Starts a game from the mode card and presses "В бой" with the random fleet.
BattleshipGame *start_battle(BattleshipWindow &w)
{
    if (!w.click("Mode_solo"))
        return nullptr;
    BattleshipGame *g = w.game();
    if (!g)
        return nullptr;
    return w.click("BattleshipBattle") ? g : nullptr;
}

int actions(const BattleshipGame *g)
{
    return g->state["actions"].get<int>();
}

} // namespace

TEST(BattleshipGame, PlacementEditsTheDraftAndRefusesTouchingShips)
{
    BattleshipWindow w;
    ASSERT_TRUE(w.click("Mode_solo"));
    BattleshipGame *g = w.game();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->placing());
    EXPECT_EQ(g->status->text(), "Расставьте корабли");
    EXPECT_TRUE(Rules::valid(g->draft)) << "the random fleet can go to battle at once";
    EXPECT_TRUE(w.button("BattleshipBattle")->isEnabled());

    // Taking off a two-cell ship selects it and blocks the battle.
    const int two = 3;
    const int cell = g->draft[two][0];
    g->cell_clicked(cell);
    EXPECT_TRUE(g->draft[two].empty());
    EXPECT_EQ(g->selected_ship, two);
    EXPECT_EQ(w.button("BattleshipShip2")->text(), "●●  2/3");
    EXPECT_FALSE(w.button("BattleshipBattle")->isEnabled());

    ASSERT_TRUE(w.click("Очистить"));
    EXPECT_EQ(g->selected_ship, 0);
    g->cell_clicked(0);   // the four-cell ship along row 1
    EXPECT_EQ(g->draft[0], (Rules::Ship{0, 1, 2, 3}));
    EXPECT_EQ(g->selected_ship, 1);
    g->cell_clicked(14);   // touches the four at a corner of 3
    EXPECT_TRUE(g->draft[1].empty());
    EXPECT_EQ(g->detail->text(), "Корабли не должны соприкасаться");
    ASSERT_TRUE(w.click("Горизонтально"));
    EXPECT_TRUE(g->vertical);
    g->cell_clicked(20);
    EXPECT_EQ(g->draft[1], (Rules::Ship{20, 30, 40}));
    g->select_length(4);
    EXPECT_EQ(g->selected_ship, 0) << "all fours are down: the only four again";
    ASSERT_TRUE(w.click("Случайно"));
    EXPECT_TRUE(Rules::valid(g->draft));
    ASSERT_TRUE(w.click("BattleshipBattle"));
    EXPECT_FALSE(g->placing());
    EXPECT_EQ(g->state["fleets"][0], Rules::to_json(g->draft));
    EXPECT_EQ(g->status->text(), "Ваш ход");
    EXPECT_EQ(g->fleet_line->text(), "Ваших: 10  ·  Противника: 10");
}

TEST(BattleshipGame, TheComputerFiresAfterItsDelayAndTheBoardFollowsIt)
{
    BattleshipWindow w;
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    g->cell_clicked(enemy_cell(g, true));
    EXPECT_EQ(g->state["turn"], 1) << "a hit keeps the turn";
    EXPECT_FALSE(g->own);
    g->cell_clicked(enemy_cell(g, false));
    ASSERT_EQ(g->state["turn"], 2);
    EXPECT_EQ(g->detail->text().left(3), "Вы:");
    const double t0 = w.clock->now;

    // Follow the screen frame by frame until the turn comes back.
    std::vector<std::pair<double, std::string>> shots;   // time and result of each computer shot
    double own_at = -1, back_at = -1;
    int seen = actions(g);
    while (w.clock->now < t0 + 60 && back_at < 0 && g->state["outcome"] == "") {
        w.clock->advance(0.01);
        if (g->own && own_at < 0)
            own_at = w.clock->now - t0;
        if (actions(g) != seen) {
            seen = actions(g);
            shots.emplace_back(w.clock->now - t0, g->state["last"][2].get<std::string>());
        }
        if (own_at >= 0 && !g->own)
            back_at = w.clock->now - t0;
    }
    ASSERT_FALSE(shots.empty());
    if (g->state["outcome"] != "")
        GTEST_SKIP() << "the computer won in one turn";
    EXPECT_NEAR(own_at, 0.5, 0.015);
    EXPECT_NEAR(shots[0].first, 0.55, 0.015);
    for (size_t i = 1; i < shots.size(); ++i) {
        EXPECT_NE(shots[i - 1].second, "miss");
        EXPECT_NEAR(shots[i].first - shots[i - 1].first, 0.55, 0.015) << "after a hit, again 0.55 s later";
    }
    EXPECT_EQ(shots.back().second, "miss");
    EXPECT_NEAR(back_at - shots.back().first, 1.2, 0.015);
    EXPECT_EQ(g->status->text(), "Ваш ход");
}

TEST(BattleshipGame, AComputerHitKeepsItsTurn)
{
    BattleshipWindow w;
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    // Everything but the player's ships has been fired at: every computer shot hits.
    json water = json::array();
    const auto fleet = Rules::fleet_of(g->state["fleets"][0]);
    for (int c = 0; c < 100; ++c) {
        bool ship = false;
        for (const auto &s : fleet)
            ship = ship || std::find(s.begin(), s.end(), c) != s.end();
        if (!ship)
            water.push_back(c);
    }
    g->state["shots"][1] = water;
    g->cell_clicked(enemy_cell(g, false));
    ASSERT_EQ(g->state["turn"], 2);
    const int before = actions(g);
    w.clock->advance(0.54);
    EXPECT_EQ(actions(g), before);
    w.clock->advance(0.02);
    EXPECT_EQ(actions(g), before + 1);
    EXPECT_NE(g->state["last"][2], "miss");
    w.clock->advance(0.53);
    EXPECT_EQ(actions(g), before + 1);
    w.clock->advance(0.03);
    EXPECT_EQ(actions(g), before + 2);
    w.clock->advance(0.55 * 20);
    EXPECT_EQ(g->state["outcome"], "O");
    EXPECT_EQ(g->status->text(), "Ваш флот потоплен");
    w.clock->advance(1.3);
    EXPECT_TRUE(w.button("BattleshipResult"));
    EXPECT_EQ(w.store()->counts("classic", "normal")["O"], 1);
    // Over: the enemy fleet is shown whole.
    g->select_field(false);
    EXPECT_EQ(g->visible_fleet().size(), 10u);
}

TEST(BattleshipGame, HelpAndLostFocusHoldTheComputer)
{
    BattleshipWindow w;
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    g->cell_clicked(enemy_cell(g, false));
    ASSERT_EQ(g->state["turn"], 2);
    const int before = actions(g);
    g->show_help();
    w.clock->advance(2);
    EXPECT_EQ(actions(g), before);
    EXPECT_FALSE(g->own) << "the countdowns stand still";
    ASSERT_TRUE(w.click("Понятно"));
    w.m.focused = false;
    w.clock->advance(2);
    EXPECT_EQ(actions(g), before);
    w.m.focused = true;
    w.clock->advance(0.6);
    EXPECT_GT(actions(g), before);
}

TEST(BattleshipGame, AGameWithoutShotsIsNotListedAndStartersAlternate)
{
    BattleshipWindow w;
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state["starter"], 1);
    EXPECT_EQ(g->state["turn"], 1);
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "detail");
    EXPECT_TRUE(w.store()->saved_games().empty());
    EXPECT_FALSE(w.texts().contains("Незавершённые игры"));

    g = start_battle(w);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->state["starter"], 1) << "a new screen starts with the player";
    ASSERT_TRUE(w.click("BattleshipNewGame"));
    EXPECT_EQ(g->state["starter"], 2);
    EXPECT_EQ(g->state["turn"], 2);
    ASSERT_TRUE(w.click("BattleshipBattle"));
    w.clock->advance(0.54);
    EXPECT_EQ(actions(g), 0);
    w.clock->advance(0.02);
    EXPECT_EQ(actions(g), 1) << "the computer opens the second game";
    ASSERT_TRUE(w.click("BattleshipNewGame"));
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_EQ(g->state["starter"], 1);
    ASSERT_EQ(w.store()->saved_games().size(), 1u) << "the left game is kept";
}

TEST(BattleshipGame, AReopenedGameKeepsItsLevelAndTheComputerMoves)
{
    BattleshipWindow w;
    w.m.battleship_difficulty = "hard";
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    g->cell_clicked(enemy_cell(g, false));
    ASSERT_EQ(g->state["turn"], 2);
    const QString id = g->puzzle_id;
    const json left = g->state;
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_TRUE(w.texts().contains("Незавершённые игры"));
    EXPECT_TRUE(w.texts().contains("Сложный"));

    w.m.battleship_difficulty = "easy";
    ASSERT_TRUE(w.click("ResumeButton"));
    g = w.game();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->puzzle_id, id);
    EXPECT_EQ(g->state, left);
    EXPECT_EQ(g->state["difficulty"], "hard");
    w.clock->advance(0.56);
    EXPECT_GT(actions(g), 1) << "the computer fires 0.55 s after reopening";
}

TEST(BattleshipGame, ADamagedSavedGameIsSkippedAndItsRowStays)
{
    BattleshipWindow w;
    json bad = Rules::initial("normal");
    bad["ready"][0] = true;
    bad["actions"] = 1;
    bad["shots"][0] = json::array({5, 5});
    ASSERT_TRUE(w.store()->save_game("aaaa", json{{"id", "aaaa"}, {"state", bad}}));
    json wrong_turn = Rules::initial("normal");
    wrong_turn["turn"] = 7;
    ASSERT_TRUE(w.store()->save_game("bbbb", json{{"id", "bbbb"}, {"state", wrong_turn}}));
    for (const char *id : {"aaaa", "bbbb"}) {
        w.m._show_page("detail");
        w.m.battleship_resume_id = id;
        w.m._start_game("solo");
        BattleshipWindow::flush();
        BattleshipGame *g = w.game();
        ASSERT_TRUE(g);
        EXPECT_NE(g->puzzle_id, id);
        EXPECT_TRUE(g->placing()) << "a new game instead";
    }
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.store()->saved_games().size(), 2u);
}

TEST(BattleshipGame, AFailingStoreIsReportedOnceAndKeepsThePlayer)
{
    BattleshipWindow w;
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    w.store()->close();
    g->cell_clicked(enemy_cell(g, true));
    BattleshipWindow::flush();
    EXPECT_EQ(w.notices(), 1);
    g->cell_clicked(enemy_cell(g, true));
    BattleshipWindow::flush();
    EXPECT_EQ(actions(g), 2);
    EXPECT_EQ(w.notices(), 1);
    EXPECT_FALSE(g->save_progress());
    const QString id = g->puzzle_id;
    g->new_round();
    ASSERT_TRUE(w.confirm("Начать"));
    EXPECT_EQ(g->puzzle_id, id) << "a new game waits for a save that works";
    ASSERT_TRUE(w.click("GameBack"));
    EXPECT_EQ(w.m.current_page, "play");
}

TEST(BattleshipBoard, EffectsAndClicks)
{
    BattleshipWindow w;
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    BattleshipBoard *b = g->board;
    for (int i = 0; i < 9; ++i)
        b->animate_shot(i, "hit", false);
    ASSERT_EQ(b->effects.size(), 8u);
    EXPECT_EQ(b->effects.front().cell, 1) << "a ninth drops the oldest";
    b->advance(0.5);
    EXPECT_TRUE(b->effects.empty());
    w.m.settings["reduced_motion"] = true;
    b->animate_shot(5, "miss", false);
    EXPECT_TRUE(b->effects.empty());

    EXPECT_EQ(b->cell_at(QPointF(0, 0)), -1);
    const QRectF sq = b->square();
    const double unit = sq.width() / 10;
    EXPECT_EQ(b->cell_at(sq.topLeft() + QPointF(unit * 4.5, unit * 3.5)), 34);
    const int shots = actions(g);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(actions(g), shots) << "outside the square nothing happens";
    const int target = enemy_cell(g, false);
    const QPointF at = sq.topLeft() + QPointF(unit * (target % 10 + 0.5), unit * (target / 10 + 0.5));
    QTest::mouseClick(b, Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(actions(g), shots + 1);
}

TEST(BattleshipGame, ReducedMotionDrawsNoEffectButKeepsTheSwitchTiming)
{
    BattleshipWindow w;
    w.m.settings["reduced_motion"] = true;
    BattleshipGame *g = start_battle(w);
    ASSERT_TRUE(g);
    g->cell_clicked(enemy_cell(g, false));
    EXPECT_TRUE(g->board->effects.empty());
    w.clock->advance(0.49);
    EXPECT_FALSE(g->own);
    w.clock->advance(0.02);
    EXPECT_TRUE(g->own);
    EXPECT_TRUE(g->board->effects.empty());
    // A chosen field stops the countdowns.
    g->select_field(false);
    EXPECT_EQ(g->switch_left, 0);
    EXPECT_EQ(g->preview_left, 0);
}
