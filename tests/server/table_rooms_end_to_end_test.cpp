// Sudoku, chess and draughts rooms played to the end by two programs over loopback,
// through their table screens: a co-operative sudoku with both writers' colours, a
// chess game with the colour choice, an undo granted, a threefold draw claim, the
// next round and a flag fall that no command caused, and a draughts game to a result.
#include "table_room_players.h"

#include "table/sudoku_rules.h"

#include <gtest/gtest.h>

#include <QLabel>

using json = nlohmann::json;

namespace {

// The grid's only completion, found by trying the candidates of each empty cell.
bool solve(Sudoku::Grid &g, int from = 0)
{
    int i = from;
    while (i < 81 && g[i] != 0)
        ++i;
    if (i == 81)
        return true;
    for (int d : Sudoku::candidates(g, i)) {
        g[i] = int8_t(d);
        if (solve(g, i + 1))
            return true;
    }
    g[i] = 0;
    return false;
}

} // namespace

TEST(TableRoomsEndToEnd, TwoPlayersSolveOneSudokuEachInTheirColour)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    t.a->m.sudoku_difficulty = QStringLiteral("easy");
    ASSERT_TRUE(t.meet(QStringLiteral("sudoku")));
    TableGame *ga = t.a->game(), *gb = t.b->game();
    EXPECT_EQ(ga->detail->text(), "Вы — голубые · Заполняйте вместе");
    EXPECT_EQ(gb->detail->text(), "Вы — оранжевые · Заполняйте вместе");
    EXPECT_FALSE(ga->state.contains("solution")) << "the answer stays on the server";

    Sudoku::Grid grid{};
    ASSERT_TRUE(Sudoku::read_grid(ga->state["board"], grid, 0, 9));
    const Sudoku::Grid puzzle = grid;
    ASSERT_TRUE(solve(grid));
    std::vector<int> open;
    for (int i = 0; i < 81; ++i)
        if (puzzle[i] == 0)
            open.push_back(i);
    ASSERT_GT(open.size(), 2u);
    // The last open cell is left to a hint.
    for (size_t n = 0; n + 1 < open.size(); ++n) {
        const int cell = open[n];
        RoomPlayer &who = n % 2 ? *t.b : *t.a;
        ASSERT_TRUE(t.act(who, [&who, cell, &grid] {
            who.game()->_cell(cell);
            who.game()->_digit(grid[cell]);
        })) << cell << " " << who.refusals.join(',').toStdString();
    }
    ASSERT_TRUE(t.act(*t.b, [&] {
        gb->_cell(open.back());
        t.b->button("HintButton")->click();
    }));
    ASSERT_TRUE(t.pump([&] { return ga->solved() && gb->solved(); }));
    EXPECT_EQ(ga->status->text(), "Судоку решено!");
    for (size_t n = 0; n < open.size(); ++n)
        EXPECT_EQ(gb->state["owners"][open[n]], n % 2 || n + 1 == open.size() ? 2 : 1) << open[n];
    EXPECT_EQ(ga->state["hints"], 1);

    // Both ask for the next puzzle: a new round, and its time starts again.
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->button("NewGameButton")->click(); }));
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->button("NewGameButton")->click(); }));
    ASSERT_TRUE(t.pump([&] { return !ga->solved() && !gb->solved(); }));
    EXPECT_EQ(t.a->room()["round"], 2);
    EXPECT_TRUE(ga->online_clock_id.endsWith(":2"));
    EXPECT_LT(ga->elapsed_ms, 5000);
}

TEST(TableRoomsEndToEnd, ChessWithColoursUndoADrawClaimAndAFlagFall)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    t.a->m.chess_time_control = 1; // three minutes a side
    ASSERT_TRUE(t.meet(QStringLiteral("chess")));
    TableGame *ga = t.a->game(), *gb = t.b->game();

    // The colour choice opens on both; a asks for black, b leaves it to chance.
    ASSERT_TRUE(t.pump([&] { return t.a->dialog("ColorChoice") && t.b->dialog("ColorChoice"); }));
    EXPECT_EQ(ga->status->text(), "Выберите цвет");
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->dialog("ColorChoice")->findChild<QPushButton *>("Color_black")->click(); }));
    EXPECT_EQ(gb->state["color_choices"], json::array({1}));
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->dialog("ColorChoice")->findChild<QPushButton *>("Color_random")->click(); }));
    EXPECT_EQ(ga->state["colors"], (json{{"1", 2}, {"2", 1}}));
    EXPECT_TRUE(ga->flipped());
    EXPECT_FALSE(gb->flipped());
    EXPECT_TRUE(ga->state["clock"]["running"]);
    ASSERT_TRUE(t.pump([&] { return !t.a->dialog("ColorChoice") && !t.b->dialog("ColorChoice"); }));

    // b plays white: e4, then asks to take it back and a grants it.
    EXPECT_FALSE(ga->can_act());
    ASSERT_TRUE(t.act(*t.b, RoomTable::cells(*t.b, {52, 36})));
    EXPECT_EQ(ga->status->text(), "Ваш ход");
    ASSERT_TRUE(t.b->button("UndoButton")->isEnabled());
    EXPECT_FALSE(t.a->button("UndoButton")->isEnabled());
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->button("UndoButton")->click(); }));
    EXPECT_EQ(gb->status->text(), "Ожидание отмены хода");
    ASSERT_TRUE(t.pump([&] { return t.a->dialog("UndoConsent") != nullptr; }));
    ASSERT_TRUE(t.act(*t.a, [&] { emit t.a->dialog("UndoConsent")->confirmed(); }));
    EXPECT_EQ(ga->state["turn"], 1);
    EXPECT_EQ(ga->state["board"][36], 0);
    EXPECT_EQ(ga->state["board"][52], 1);
    EXPECT_EQ(ga->state["undo_request"], 0);

    // The knights go out and back twice: the start position a third time.
    const int dance[4][2] = {{62, 45}, {6, 21}, {45, 62}, {21, 6}};
    for (int lap = 0; lap < 2; ++lap)
        for (const auto &m : dance) {
            RoomPlayer &who = m[0] >= 32 ? *t.b : *t.a;
            ASSERT_TRUE(t.act(who, RoomTable::cells(who, {m[0], m[1]}))) << who.refusals.join(',').toStdString();
        }
    EXPECT_EQ(gb->state["can_claim_draw"], true);
    gb->_show_help();
    QPushButton *claim = t.b->button("ClaimDrawButton");
    ASSERT_TRUE(claim);
    ASSERT_TRUE(claim->isEnabled());
    ASSERT_TRUE(t.act(*t.b, [&] { claim->click(); }));
    EXPECT_EQ(ga->state["outcome"], "draw");
    EXPECT_EQ(t.a->room()["scores"], (json{{"1", 0}, {"2", 0}, {"draw", 1}}));
    EXPECT_EQ(t.a->m.findChild<QLabel *>("Score_draw")->text(), "1");

    // The next round: each asks once, then the colours are chosen again.
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->button("NewGameButton")->click(); }));
    EXPECT_EQ(t.a->button("NewGameButton")->text(), "Ждём…");
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->button("NewGameButton")->click(); }));
    EXPECT_EQ(t.a->room()["round"], 2);
    ASSERT_TRUE(t.pump([&] { return t.a->dialog("ColorChoice") && t.b->dialog("ColorChoice"); }));
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->dialog("ColorChoice")->findChild<QPushButton *>("Color_white")->click(); }));
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->dialog("ColorChoice")->findChild<QPushButton *>("Color_black")->click(); }));
    EXPECT_FALSE(ga->flipped());

    // White's three minutes pass on the server's clock: the flag falls with no command.
    const long long before = t.a->revision();
    t.server.advance_clock(181);
    ASSERT_TRUE(t.pump([&] { return ga->state["outcome"] != "" && gb->state["outcome"] != "" && t.level(); }));
    EXPECT_GT(t.a->revision(), before);
    EXPECT_EQ(ga->state["outcome"], "2");
    EXPECT_EQ(ga->state["timeout"], 1);
    EXPECT_EQ(ga->checkers_result->text(), "Победили чёрные · время вышло");
    EXPECT_EQ(t.a->room()["scores"], (json{{"1", 0}, {"2", 1}, {"draw", 1}}));
    // a plays white, so its panel shows its own seat under white.
    EXPECT_EQ(t.a->m.findChild<QLabel *>("Score_X")->text(), "0");
    EXPECT_EQ(t.a->m.findChild<QLabel *>("Score_O")->text(), "1");
    EXPECT_EQ(t.b->m.findChild<QLabel *>("Score_O")->text(), "1");
}

TEST(TableRoomsEndToEnd, ADraughtsGameToAResult)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    ASSERT_TRUE(t.meet(QStringLiteral("checkers")));
    ASSERT_TRUE(t.pump([&] { return t.a->dialog("ColorChoice") && t.b->dialog("ColorChoice"); }));
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->dialog("ColorChoice")->findChild<QPushButton *>("Color_white")->click(); }));
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->dialog("ColorChoice")->findChild<QPushButton *>("Color_white")->click(); }));
    TableGame *ga = t.a->game();
    const int a_colour = ga->state["colors"]["1"];
    int plies = 0;
    while (ga->state["outcome"] == "" && plies < 400) {
        const int turn = ga->state["turn"];
        RoomPlayer &who = turn == a_colour ? *t.a : *t.b;
        who.game()->refresh();
        ASSERT_FALSE(who.game()->moves.empty());
        const json path = who.game()->moves.back()["path"];
        ASSERT_TRUE(t.act(who, RoomTable::cells(who, path))) << plies << who.refusals.join(',').toStdString();
        ++plies;
    }
    const std::string outcome = ga->state["outcome"];
    ASSERT_NE(outcome, "") << plies;
    const json scores = t.b->room()["scores"];
    const std::string seat = outcome == "draw" ? "draw" : std::stoi(outcome) == a_colour ? "1" : "2";
    EXPECT_EQ(scores[seat], 1) << outcome;
    EXPECT_TRUE(t.b->button("NewGameButton")->isEnabled());
}
