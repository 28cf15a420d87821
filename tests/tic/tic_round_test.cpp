/*
 * Plays scripted games of both variants through TicRound and checks what the moves leave behind:
 * board, turn, age order of the marks, position keys, scores and round ids. Moves are cell numbers
 * 0 to 8, three to a row, and the sides alternate, so a test lists cells only. play applies a list
 * in which every move must be accepted, and cycled(2) builds an infinite game whose last ply is a
 * draw by repetition. Each round needs start_series before its first move, because a fresh
 * TicRound has no board.
 */
#include "tic/tic_round.h"
#include "tic_test_util.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <vector>

namespace {

// Each side cycles through four cells that hold no line (X: 0 1 5 6, O: 2 3 7 8),
// so after the opening every eight plies bring back the same position.
const std::vector<int> OPENING = {0, 2, 1, 3, 5, 7};
// After the opening X holds 0 1 5 and O holds 2 3 7, oldest first. X takes 6 and loses 0, O takes
// 8 and loses 2, and after all eight plies both sides hold the same cells in the same age order
// again.
const std::vector<int> CYCLE = {6, 8, 0, 2, 1, 3, 5, 7};

// The opening reaches the position once and each cycle once more, so cycled(2) is 6 + 16 = 22
// moves, and only the last of them brings the third occurrence.
std::vector<int> cycled(int cycles)
{
    std::vector<int> moves = OPENING;
    for (int i = 0; i < cycles; ++i)
        moves.insert(moves.end(), CYCLE.begin(), CYCLE.end());
    return moves;
}

void play(TicRound &round, const std::vector<int> &moves)
{
    // A failed ASSERT_TRUE returns from this helper only; the calling test carries on with its own
    // checks.
    for (int index : moves)
        ASSERT_TRUE(round.apply_move(index)) << "move " << index;
}

// QMap compares keys as well as values, so a side without wins has to be present with 0, not
// missing.
QMap<QString, int> scores(int x, int o, int draw)
{
    return {{"X", x}, {"O", o}, {"draw", draw}};
}

} // namespace

TEST(TicRound, RoundEndings)
{
    struct Case {
        const char *name;
        const char *variant;
        std::vector<int> moves;
        const char *outcome;
        // When a round ends the turn stays with the side that made the last move, in a draw as
        // well.
        const char *turn;
        const char *board;
    };
    // The early draw comes with cell 8 still empty: each of the eight lines already holds both an
    // X and an O, so a ninth mark could complete none.
    const Case cases[] = {
        {"classic X row", "classic", {0, 3, 1, 4, 2}, "X", "X", "XXXOO...."},
        {"classic O column", "classic", {0, 1, 2, 4, 8, 7}, "O", "O", "XOX.O..OX"},
        {"classic early draw", "classic", {0, 4, 2, 1, 7, 6, 3, 5}, "draw", "O", "XOXXOOOX."},
        // X's fourth mark drops 0, so 0-1-2 is not a line; O then takes the freed 0 and,
        // having dropped its own 3, closes 0-4-8 with the new mark.
        {"infinite win on a freed cell", "infinite", {0, 3, 1, 4, 5, 8, 2, 0}, "O", "O", "OXX.OX..O"},
        {"infinite repetition", "infinite", cycled(2), "draw", "O", "XXOO.X.O."},
    };
    for (const Case &c : cases) {
        TicRound round;
        round.start_series(c.variant);
        // Every move but the last leaves the round running.
        for (size_t i = 0; i + 1 < c.moves.size(); ++i) {
            ASSERT_TRUE(round.apply_move(c.moves[i])) << c.name << " move " << i;
            ASSERT_EQ(round.outcome(), QString()) << c.name << " move " << i;
        }
        ASSERT_TRUE(round.apply_move(c.moves.back())) << c.name;
        EXPECT_EQ(round.outcome(), QString(c.outcome)) << c.name;
        EXPECT_EQ(round.turn(), QString(c.turn)) << c.name;
        EXPECT_EQ(round.board(), tic_board(c.board)) << c.name;
        EXPECT_EQ(round.scores().value(c.outcome), 1) << c.name;
        // A finished round takes no more marks.
        const int empty = round.board().indexOf(QString());
        // Every expected board above has a free cell, 5 in the X row for example, so the refusal
        // comes from the finished round and not from an occupied cell.
        EXPECT_FALSE(round.apply_move(empty)) << c.name;
        EXPECT_EQ(round.board(), tic_board(c.board)) << c.name;
    }
}

TEST(TicRound, ClassicKeepsNoOrderAndCountsOnlyTheStart)
{
    TicRound round;
    round.start_series("classic");
    play(round, {4, 0, 8, 2, 1});
    EXPECT_TRUE(round.move_order().value("X").isEmpty());
    EXPECT_TRUE(round.move_order().value("O").isEmpty());
    // A position key is compact JSON: the nine cells, X's marks oldest first, O's marks oldest
    // first, and the side to move. In the classic variant five moves add no further key.
    const QMap<QString, int> start{{R"([["","","","","","","","",""],[],[],"X"])", 1}};
    EXPECT_EQ(round.position_counts(), start);
    // -1 stands for no mark to remove; classic marks are never lifted, although X has three on the
    // board here.
    EXPECT_EQ(round.oldest_mark("X"), -1);
}

TEST(TicRound, InfiniteRemovesTheOldestMarkFirst)
{
    TicRound round;
    round.start_series("infinite");
    play(round, {0, 3, 1, 4, 5, 8});
    EXPECT_EQ(round.move_order().value("X"), QList<int>({0, 1, 5}));
    EXPECT_EQ(round.oldest_mark("X"), 0);
    EXPECT_EQ(round.oldest_mark("O"), 3);

    // The own oldest cell is still occupied when the cell is chosen.
    const nlohmann::json before = round.save_data("local", "normal");
    // It is X's turn with 0 as its oldest mark. Cell 0 is freed only by a move that has been
    // accepted, so it cannot be the target of that same move.
    EXPECT_FALSE(round.can_move(0));
    EXPECT_FALSE(round.apply_move(0));
    EXPECT_FALSE(round.apply_move(3));
    EXPECT_FALSE(round.apply_move(-1));
    EXPECT_FALSE(round.apply_move(9));
    // Comparing the whole saved state shows that the refused moves changed nothing, neither turn
    // nor ages nor counts.
    EXPECT_EQ(round.save_data("local", "normal"), before);

    // X's ages go from 0 1 5 to 1 5 2, and cell 0 is open to O at once.
    ASSERT_TRUE(round.apply_move(2));
    EXPECT_EQ(round.board(), tic_board(".XXOOX..O"));
    EXPECT_EQ(round.move_order().value("X"), QList<int>({1, 5, 2}));
    EXPECT_EQ(round.position_key("O"), R"([["","X","X","O","O","X","","","O"],[1,5,2],[3,4,8],"O"])");
    EXPECT_EQ(round.position_counts().value(round.position_key("O")), 1);
    EXPECT_EQ(round.turn(), "O");
    EXPECT_TRUE(round.can_move(0));
}

TEST(TicRound, RepetitionNeedsTheSameAgeOrder)
{
    TicRound round;
    round.start_series("infinite");
    const std::vector<int> moves = cycled(2);
    // One ply short of the third occurrence the round is still running.
    play(round, std::vector<int>(moves.begin(), moves.end() - 1));
    EXPECT_EQ(round.outcome(), QString());
    ASSERT_TRUE(round.apply_move(moves.back()));
    EXPECT_EQ(round.outcome(), "draw");
    const QString repeated = R"([["X","X","O","O","","X","","O",""],[0,1,5],[2,3,7],"X"])";
    EXPECT_EQ(round.position_counts().value(repeated), 3);

    // The same cells come back three times, once with O's marks aged 2, 7, 3: no draw.
    TicRound other;
    other.start_series("infinite");
    // The 8 at ply 22, where the cycle would have 7, avoids a third equal position there. O then
    // plays 4, 2, 7, 3, which leaves its marks aged 2, 7, 3 instead of 2, 3, 7.
    play(other, {0, 2, 1, 3, 5, 7, 6, 4, 0, 2, 1, 3, 5, 7, 6, 4, 0, 2, 1, 3, 5, 8, 6, 4, 0, 2, 1, 7, 5, 3});
    EXPECT_EQ(other.outcome(), QString());
    EXPECT_EQ(other.board(), round.board());
    const QString reordered = R"([["X","X","O","O","","X","","O",""],[0,1,5],[2,7,3],"X"])";
    EXPECT_EQ(other.position_key("X"), reordered);
    EXPECT_EQ(other.position_counts().value(reordered), 1);
    EXPECT_EQ(other.position_counts().value(repeated), 2);
    // Only the side to move tells these two apart.
    EXPECT_NE(other.position_key("O"), reordered);
}

TEST(TicRound, StarterAlternatesThroughTheSeries)
{
    TicRound round;
    EXPECT_FALSE(round.has_board());
    round.start_series("classic");
    QStringList ids;
    for (const char *starter : {"X", "O", "X", "O"}) {
        EXPECT_EQ(round.round_starter(), starter);
        EXPECT_EQ(round.turn(), starter);
        EXPECT_EQ(round.board(), QStringList(9, QString()));
        EXPECT_EQ(round.position_counts().size(), 1);
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(round.round_id()).hasMatch());
        EXPECT_FALSE(ids.contains(round.round_id()));
        ids.append(round.round_id());
        // The round is left unfinished; new_round passes the start to the other side all the same.
        play(round, {4, 0});
        round.new_round();
    }
    // A new series from the detail page starts with X again.
    round.start_series("infinite");
    EXPECT_EQ(round.round_starter(), "X");
    EXPECT_TRUE(round.infinite());
    EXPECT_EQ(round.game_variant(), "infinite");
}

TEST(TicRound, RestartKeepsIdAndStarter)
{
    TicRound round;
    round.start_series("infinite");
    // The second round belongs to O, so a restart that fell back to X would show up below.
    round.new_round();
    const QString id = round.round_id();
    play(round, {4, 0, 8});
    round.restart();
    EXPECT_EQ(round.round_id(), id);
    EXPECT_EQ(round.round_starter(), "O");
    EXPECT_EQ(round.turn(), "O");
    EXPECT_EQ(round.board(), QStringList(9, QString()));
    EXPECT_TRUE(round.move_order().value("X").isEmpty());
    const QMap<QString, int> start{{R"([["","","","","","","","",""],[],[],"O"])", 1}};
    EXPECT_EQ(round.position_counts(), start);
}

TEST(TicRound, ScoresAndClearing)
{
    TicRound round;
    round.start_series("classic");
    EXPECT_EQ(round.scores(), scores(0, 0, 0));
    // O is left out on purpose: a missing tally reads as 0.
    round.set_scores({{"X", 4}, {"draw", 2}});
    EXPECT_EQ(round.scores(), scores(4, 0, 2));
    play(round, {0, 3, 1, 4, 2});
    EXPECT_EQ(round.scores(), scores(5, 0, 2));
    round.new_round();
    EXPECT_EQ(round.scores(), scores(5, 0, 2));
    // new_round keeps the tallies, while start_series sets them to zero.
    round.start_series("classic");
    EXPECT_EQ(round.scores(), scores(0, 0, 0));

    round.clear_board();
    EXPECT_FALSE(round.has_board());
    EXPECT_EQ(round.outcome(), QString());
    EXPECT_FALSE(round.apply_move(0));
}
