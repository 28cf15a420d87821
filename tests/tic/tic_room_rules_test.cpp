// The window's round and the server's room play tic-tac-toe through one set of rules:
// the same move lists, fed to both, give the same board, queues, side to move, outcome
// and score after every move, and the room shows each side's cells in the order placed.
#include "online/tic_room_protocol.h"
#include "tic/tic_round.h"
#include "tic_test_util.h"

#include <gtest/gtest.h>

#include <vector>

using nlohmann::json;

namespace {

std::vector<int> repeat(const std::vector<int> &opening, const std::vector<int> &cycle, int times)
{
    std::vector<int> moves = opening;
    for (int i = 0; i < times; ++i)
        moves.insert(moves.end(), cycle.begin(), cycle.end());
    return moves;
}

json cells(const QList<int> &list)
{
    json out = json::array();
    for (int c : list)
        out.push_back(c);
    return out;
}

} // namespace

TEST(TicRoomRules, TheRoomPlaysEveryMoveAsTheWindowDoes)
{
    // X 0,1,5,6 and O 2,3,7,8 round and round: no line, the same positions again.
    const std::vector<int> cycle = repeat({0, 2, 1, 3, 5, 7}, {6, 8, 0, 2, 1, 3, 5, 7}, 3);
    struct Case {
        const char *name;
        const char *variant;
        int round;                  // the room's round: odd ones open with X, even with O
        std::vector<int> moves;
        const char *outcome;        // after the last move
        size_t ends_after;          // moves until the outcome, 0: the list plays out
    } cases[] = {
        {"infinite repetition", "infinite", 1, cycle, "draw", 22},
        {"infinite win after a mark left", "infinite", 1, {0, 1, 3, 7, 4, 8, 5}, "X", 0},
        {"infinite, O opens", "infinite", 2, {4, 0, 2, 6, 3, 5, 1}, "", 0},
        {"classic draw with a cell free", "classic", 1, {0, 1, 2, 4, 3, 5, 7, 6}, "draw", 0},
        {"classic win", "classic", 1, {0, 3, 1, 4, 2}, "X", 0},
        {"classic, O opens and wins", "classic", 2, {4, 0, 2, 1, 6}, "O", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TicRound local;
        local.start_series(QString::fromLatin1(c.variant));
        for (int r = 1; r < c.round; ++r)
            local.new_round();
        TicRoomSession room(c.variant);
        room.start_round(c.round, 2);
        QList<int> placed[2];
        size_t played = 0;
        for (int cell : c.moves) {
            if (!local.outcome().isEmpty())
                break;
            const QString side = local.turn();
            const int seat = side == QLatin1String("X") ? 1 : 2;
            ASSERT_TRUE(local.apply_move(cell)) << played;
            ASSERT_EQ(room.command(seat, "move", {{"cell", cell}}), "") << played;
            placed[seat - 1].append(cell);
            ++played;

            const json s = room.state_for(seat);
            QStringList board;
            for (const json &v : s["board"])
                board << QString::fromStdString(v.get<std::string>());
            ASSERT_EQ(board, local.board()) << played;
            ASSERT_EQ(s["outcome"], local.outcome().toStdString()) << played;
            ASSERT_EQ(s["turn"], local.turn() == QLatin1String("X") ? 1 : 2) << played;
            ASSERT_EQ(s["variant"], c.variant);
            if (local.infinite()) {
                EXPECT_EQ(s["order"]["X"], cells(local.move_order().value("X"))) << played;
                EXPECT_EQ(s["order"]["O"], cells(local.move_order().value("O"))) << played;
            } else {
                // Every mark stays, so the room lists every cell each side took.
                EXPECT_EQ(s["order"]["X"], cells(placed[0])) << played;
                EXPECT_EQ(s["order"]["O"], cells(placed[1])) << played;
                EXPECT_EQ(local.move_order().value("X"), QList<int>());
            }
            for (const char *k : {"X", "O", "draw"})
                ASSERT_EQ(room.scores()[k], local.scores().value(k)) << k << " after " << played;
        }
        EXPECT_EQ(local.outcome().toStdString(), c.outcome);
        EXPECT_EQ(played, c.ends_after ? c.ends_after : c.moves.size());
        // Once the round is over the room refuses more moves, as the window does.
        if (*c.outcome) {
            const int seat = local.turn() == QLatin1String("X") ? 2 : 1;
            EXPECT_EQ(room.command(seat, "move", {{"cell", 8}}), "ROUND-OVER");
            EXPECT_TRUE(room.round_over());
        }
    }
}

TEST(TicRoomRules, RefusedMovesChangeNothing)
{
    TicRoomSession room("infinite");
    room.start_round(1, 2);
    ASSERT_EQ(room.command(1, "move", {{"cell", 0}}), "");
    const json before = room.state_for(1);
    const struct {
        int seat;
        json cell;
        const char *code;
    } refused[] = {{1, 1, "NOT-YOUR-TURN"}, {2, 0, "CELL-TAKEN"}, {2, 9, "INVALID-MOVE"},
                   {2, -1, "INVALID-MOVE"}, {2, 1.5, "INVALID-MOVE"}, {2, "1", "INVALID-MOVE"}};
    for (const auto &r : refused) {
        EXPECT_EQ(room.command(r.seat, "move", {{"cell", r.cell}}), r.code) << r.cell.dump();
        EXPECT_EQ(room.state_for(1), before) << r.cell.dump();
    }
}
