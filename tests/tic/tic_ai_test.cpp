/*
 * Checks TicAI, which plays O, in the classic game and in the infinite one, where a mark's oldest
 * cell empties when a fourth would be placed. Boards are nine cells numbered row by row; infinite
 * play also needs the queues, which list a mark's cells from oldest to newest. Move values come
 * from a search in which quicker wins score higher and later losses score less badly, and
 * choose_move adds the level's mistakes on top. Randomness comes from a script of draws, so a test
 * fixes both the outcome and the number of draws. The last test plays out all of X's replies.
 */
#include "tic/tic_ai.h"
#include "tic_test_util.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const TicQueues NO_QUEUES{{"X", {}}, {"O", {}}};
// Stands for a cell that cannot be played. It differs from 0, which is the value of a move leading
// to a draw.
constexpr std::optional<int> OCCUPIED = std::nullopt;

} // namespace

TEST(TicAI, Result)
{
    struct Case {
        const char *board;
        bool infinite;
        const char *expected;
    };
    const Case cases[] = {
        {".........", false, ""},
        {"XXXOO....", false, "X"},
        {"OX.OX.O.X", false, "O"},
        {"X.O.O.O.X", false, "O"},        // the anti-diagonal
        {"XOXXOOOX.", false, "draw"},     // every line blocked, cell 8 still free
        {"XOXOXOOX.", false, ""},         // 0-4-8 can still be completed
        {"XOXOXOOX.", true, ""},
        {"XOXXOOOXO", true, "draw"},
        {"XXX.OO.O.", true, "X"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TicAI::result(tic_board(c.board), c.infinite), QString(c.expected)) << c.board;

    // A malformed board has no winner: eight cells are too few, and the lower-case x voids the
    // second board although X has its whole top row.
    EXPECT_EQ(TicAI::result(QStringList(8, QString())), QString());
    EXPECT_EQ(TicAI::result(QStringList{"X", "X", "X", "", "", "", "", "", "x"}), QString());
}

// A win is worth 10 less the plies that follow the move, a loss the negative of that. With X on
// two corners, O on corner 2 must be answered on 6, which makes two threats; O blocks one and X
// completes the other three plies after O's move, so the value is -(10 - 3) = -7.
TEST(TicAI, ClassicValues)
{
    struct Case {
        const char *name;
        const char *board;
        TicAI::Values values;
        int best;
    };
    const Case cases[] = {
        {"empty board", ".........", {0, 0, 0, 0, 0, 0, 0, 0, 0}, 4},
        {"X in the centre", "....X....", {0, -5, 0, -5, OCCUPIED, -5, 0, -5, 0}, 0},
        {"X on a corner", "X........", {OCCUPIED, -5, -5, -5, 0, -5, -5, -5, -5}, 4},
        {"X on two corners", "X...O...X", {OCCUPIED, 0, -7, 0, OCCUPIED, 0, -7, 0, OCCUPIED}, 1},
    };
    for (const Case &c : cases) {
        const QStringList board = tic_board(c.board);
        const TicAI::Values values = TicAI::move_values(board);
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(values[i], c.values[i]) << c.name << " cell " << i;
        // Equal values are settled by a fixed choice: the centre on the empty board, elsewhere
        // here the lowest index. On "X...O...X" the edges 1, 3, 5 and 7 are all 0, so 1 is played.
        EXPECT_EQ(TicAI::best_move(board), c.best) << c.name;
        EXPECT_EQ(TicAI::choose_move(board, NO_QUEUES, false, "impossible"), c.best) << c.name;
        // The search must hand the board back as it was.
        EXPECT_EQ(board, tic_board(c.board)) << c.name;
    }
}

TEST(TicAI, ClassicTakesTheWinBeforeBlocking)
{
    // X threatens 2, but O completes 3-4-5 at once.
    const QStringList board = tic_board("XX.OO.X..");
    EXPECT_EQ(TicAI::move_values(board)[5], 10);
    EXPECT_EQ(TicAI::best_move(board), 5);
    // A fork at 2 also wins, two plies later; the quicker win at 8 is preferred.
    const TicAI::Values fork = TicAI::move_values(tic_board("OX.XOX..."));
    // With 2 taken O threatens both 6 and 8. X can stop one, and O wins two plies on: 10 - 2 = 8,
    // against 10 for winning at once.
    EXPECT_EQ(fork[2], 8);
    EXPECT_EQ(fork[8], 10);
    EXPECT_EQ(TicAI::best_move(tic_board("OX.XOX...")), 8);
    // Without its own win O blocks.
    EXPECT_EQ(TicAI::best_move(tic_board("XX..O....")), 2);
}

TEST(TicAI, InfiniteOpeningValues)
{
    const TicAI::Values empty = TicAI::infinite_move_values(tic_board("........."), NO_QUEUES);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(empty[i], 0) << i;
    EXPECT_EQ(TicAI::choose_move(tic_board("........."), NO_QUEUES, true, "impossible"), 4);

    const TicQueues centre{{"X", {4}}, {"O", {}}};
    const TicAI::Values values = TicAI::infinite_move_values(tic_board("....X...."), centre);
    // Infinite values use a larger scale: 107 for a win at once and -106 for a loss to the very
    // next reply, as the tests below show. At one point a ply, -100 is a loss seven plies away.
    const TicAI::Values expected = {0, -100, 0, -100, OCCUPIED, -100, 0, -100, 0};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(TicAI::choose_move(tic_board("....X...."), centre, true, "impossible"), 0);
}

TEST(TicAI, InfiniteOldestMarkIsNotACandidateButItsCellFrees)
{
    // O holds 2 (oldest), 3 and 6; X holds 8 (oldest), 0 and 1 and needs cell 2.
    // Whatever O plays, 2 empties first, X takes it, drops 8 and completes the top row.
    // O's 4 would close 2-4-6 only if 2 stayed.
    const QStringList board = tic_board("XXOO..O.X");
    const TicQueues queues{{"X", {8, 0, 1}}, {"O", {2, 3, 6}}};
    const TicAI::Values values = TicAI::infinite_move_values(board, queues);
    // The oldest mark on 2 is still on the board when O chooses, so it counts as occupied. The
    // empty cells 4, 5 and 7 all lose to the next reply, and the tie goes to 4.
    const TicAI::Values expected = {OCCUPIED, OCCUPIED, OCCUPIED, OCCUPIED, -106,
                                    -106,     OCCUPIED, -106,     OCCUPIED};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(TicAI::best_infinite_move(board, queues), 4);
    EXPECT_EQ(board, tic_board("XXOO..O.X"));
    EXPECT_EQ(queues.value("O"), QList<int>({2, 3, 6}));
}

TEST(TicAI, InfiniteWinsAtOnceWithItsFreshMark)
{
    // O's oldest mark 8 goes, 3 and 5 stay, and the new 4 completes the middle row.
    const QStringList board = tic_board("XX.O.O.XO");
    const TicQueues queues{{"X", {7, 0, 1}}, {"O", {8, 3, 5}}};
    EXPECT_EQ(TicAI::infinite_move_values(board, queues)[4], 107);
    EXPECT_EQ(TicAI::best_infinite_move(board, queues), 4);
}

TEST(TicAI, MalformedInputGivesNoMove)
{
    struct Case {
        const char *name;
        QStringList board;
        TicQueues queues;
        bool infinite;
    };
    // The queue cases use known marks on nine cells; the fault is in the queue, which must stay
    // within the board, match the marks, repeat nothing and hold at most three cells.
    const Case cases[] = {
        {"eight cells", QStringList(8, QString()), NO_QUEUES, false},
        {"unknown mark", QStringList{"Z", "", "", "", "", "", "", "", ""}, NO_QUEUES, false},
        {"queue out of range", tic_board("X........"), {{"X", {9}}, {"O", {}}}, true},
        {"queue names the other mark", tic_board("X...O...."), {{"X", {4}}, {"O", {0}}}, true},
        {"queue too long", tic_board("XXXX....."), {{"X", {0, 1, 2, 3}}, {"O", {}}}, true},
        {"queue repeats a cell", tic_board("X........"), {{"X", {0, 0}}, {"O", {}}}, true},
    };
    for (const Case &c : cases) {
        for (const char *level : {"easy", "normal", "impossible"}) {
            // The script is empty, so bad input has to be turned away before a random number is
            // drawn.
            ScriptedRandom random;
            EXPECT_EQ(TicAI::choose_move(c.board, c.queues, c.infinite, level, random.source()), -1)
                << c.name << " " << level;
        }
    }
}

TEST(TicAI, DecidedBoardDrawsNothing)
{
    for (bool infinite : {false, true}) {
        for (const char *level : {"easy", "normal", "impossible", "hard"}) {
            ScriptedRandom random; // any draw fails the test
            // The classic board still has cell 8 free, but all its lines are blocked. It is a draw
            // already, so the answer is -1 and not 8.
            const QStringList board = tic_board(infinite ? "XXXOO.O.." : "XOXXOOOX.");
            const TicQueues queues = infinite ? TicQueues{{"X", {0, 1, 2}}, {"O", {3, 4, 6}}} : NO_QUEUES;
            EXPECT_EQ(TicAI::choose_move(board, queues, infinite, level, random.source()), -1);
        }
    }
}

TEST(TicAI, ErrorChanceByLevel)
{
    // Empty classic board: the best cell is 4, the others in index order are 0 1 2 3 5 6 7 8.
    struct Case {
        const char *level;
        std::vector<double> draws;
        int expected;
    };
    // The first draw decides on a mistake: one happens below 0.65 on "easy" and below 0.15 on
    // "normal". The second picks among the eight other cells: 0.5 * 8 = 4 is the fifth in the
    // list, cell 5. Results outside the list are held to its ends.
    const Case cases[] = {
        {"impossible", {}, 4},
        {"easy", {0.65}, 4},
        {"easy", {0.64, 0.0}, 0},
        {"easy", {0.0, 0.5}, 5},
        {"easy", {0.3, 0.999}, 8},
        {"normal", {0.15}, 4},
        {"normal", {0.149, 0.125}, 1},
        {"normal", {0.5}, 4},
        {"hard", {0.2}, 4},   // an unknown level plays like "normal"
        {"hard", {0.1, 0.4}, 3},
        {"", {0.1, 0.9}, 8},
        {"easy", {0.1, 1.0}, 8}, // a source that strays to 1 still lands on the list
        {"easy", {0.1, -0.5}, 0},
    };
    for (const Case &c : cases) {
        ScriptedRandom random{c.draws};
        EXPECT_EQ(TicAI::choose_move(tic_board("........."), NO_QUEUES, false, c.level, random.source()),
                  c.expected)
            << c.level << " " << (c.draws.empty() ? -1 : c.draws[0]);
        // The count matters too: "impossible" draws nothing, a move without a mistake draws once,
        // and a mistake here draws twice.
        EXPECT_EQ(random.used, c.draws.size()) << c.level;
    }
}

TEST(TicAI, ErrorNeverPicksOwnOldestOrOccupiedCell)
{
    // O's oldest mark 2 is occupied, so a mistake can only land on the other empty cells.
    const QStringList board = tic_board("XXOO..O.X");
    const TicQueues queues{{"X", {8, 0, 1}}, {"O", {2, 3, 6}}};
    for (double pick : {0.0, 0.99}) {
        ScriptedRandom random{{0.0, pick}};
        const int cell = TicAI::choose_move(board, queues, true, "easy", random.source());
        // The best cell is 4, which leaves 5 and 7 for a mistake: 0.0 picks the first, and 0.99 *
        // 2 = 1.98 the second.
        EXPECT_EQ(cell, pick == 0.0 ? 5 : 7);
    }
    // Only one empty cell: a mistake has nowhere else to go.
    ScriptedRandom random{{0.0}};
    EXPECT_EQ(TicAI::choose_move(tic_board("XOXOXOOX."), NO_QUEUES, false, "easy", random.source()), 8);
}

// The draws are real here, so legality is all that can be checked. Over fifty tries on "easy" both
// the best move and mistakes will almost surely occur.
TEST(TicAI, DefaultRandomSourcePlaysALegalCell)
{
    const QStringList board = tic_board("X...O....");
    for (int i = 0; i < 50; ++i) {
        const int cell = TicAI::choose_move(board, NO_QUEUES, false, "easy");
        ASSERT_GE(cell, 0);
        ASSERT_LT(cell, 9);
        EXPECT_TRUE(board[cell].isEmpty());
    }
}

namespace {

// Walks every game in which X answers with any empty cell and O plays "impossible".
struct ClassicWalk {
    int games = 0;
    int x_wins = 0;

    // Goes depth first on one shared board: a mark is placed, the rest is walked, and the cell is
    // cleared again, or the next branch would start with a leftover mark. The result is tested
    // first because choose_move answers -1 on a decided board.
    void walk(QStringList &board, bool x_to_move)
    {
        if (!TicAI::result(board).isEmpty()) {
            ++games;
            if (TicAI::result(board) == "X") {
                ++x_wins;
                ADD_FAILURE() << "X won on " << board.join(',').toStdString();
            }
            return;
        }
        if (x_to_move) {
            for (int i = 0; i < 9; ++i) {
                if (!board[i].isEmpty())
                    continue;
                board[i] = "X";
                walk(board, false);
                board[i] = "";
            }
            return;
        }
        // An empty script shows that "impossible" draws no random numbers, so one walk covers all
        // the games it can play.
        ScriptedRandom none;
        const int cell = TicAI::choose_move(board, NO_QUEUES, false, "impossible", none.source());
        ASSERT_GE(cell, 0);
        ASSERT_TRUE(board[cell].isEmpty());
        board[cell] = "O";
        walk(board, true);
        board[cell] = "";
    }
};

} // namespace

TEST(TicAI, ImpossibleNeverLosesClassic)
{
    for (bool x_starts : {true, false}) {
        ClassicWalk walk;
        QStringList board(9, QString());
        walk.walk(board, x_starts);
        // Guards against an empty success: if the walk stopped before finishing a game, zero wins
        // for X would prove nothing.
        EXPECT_GT(walk.games, 0);
        EXPECT_EQ(walk.x_wins, 0) << (x_starts ? "X" : "O") << " starting";
    }
}
