/*
 * Checks how a game ends and what a finished or claimed game looks like. An outcome is "1" or "2"
 * for the winning side, "draw", or empty while play goes on. Most tests load a position just short
 * of a limit, play through it and compare the outcome. Some draws are set by apply itself after a
 * move, while others need a claim by the side to move, for which can_claim gives the condition.
 */
#include "chess_test_fen.h"
#include "table/chess_rules.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Takes a copy, so the caller's state keeps its outcome. Comparing two stripped states shows that
// a claim changed nothing else.
json without_outcome(json s)
{
    s.erase("outcome");
    return s;
}

} // namespace

TEST(ChessOutcome, CheckmateWinsForTheMoverAndStalemateDraws)
{
    json fools = ChessRules::initial();
    ASSERT_TRUE(chess_play(fools, {"f2f3", "e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(fools["outcome"], "2");
    EXPECT_TRUE(ChessRules::in_check(fools["board"], 1));
    EXPECT_TRUE(ChessRules::legal_moves(fools["board"], 1, fools["rules"]).empty());
    const json finished = fools;
    // Once the outcome is set, a further move is refused and the state stays equal to the saved
    // copy.
    EXPECT_FALSE(chess_play(fools, {"a2a3"}));
    EXPECT_EQ(fools, finished);

    json back_rank = chess_state_from_fen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    ASSERT_TRUE(chess_play(back_rank, {"a1a8"}));
    EXPECT_EQ(back_rank["outcome"], "1");

    json stalemate = chess_state_from_fen("k7/8/8/1Q6/8/8/8/7K w - - 0 1");
    // From b6 the queen covers a7, b7 and b8 but not a8, so Black's king has no move and is not in
    // check.
    ASSERT_TRUE(chess_play(stalemate, {"b5b6"}));
    EXPECT_FALSE(ChessRules::in_check(stalemate["board"], 2));
    EXPECT_EQ(stalemate["outcome"], "draw");
}

TEST(ChessOutcome, InsufficientMaterial)
{
    struct Row {
        const char *fen;
        bool insufficient;
        const char *why;
    };
    // Material is insufficient with bare kings, with a single bishop or knight, or with bishops
    // that all stand on one colour. Two knights, or a minor piece on each side otherwise, can
    // still reach a mate if the opponent helps, so those rows are false.
    const Row rows[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", true, "kings only"},
        {"4k3/8/8/8/8/8/8/2B1K3 w - - 0 1", true, "one bishop"},
        {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", true, "one knight"},
        {"2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", true, "bishops on light squares"},
        {"3bk3/8/8/8/8/8/8/B3K3 w - - 0 1", true, "bishops on dark squares"},
        {"2b1k3/8/8/8/8/8/8/B3K2B w - - 0 1", false, "three bishops, both colours"},
        {"2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1", false, "bishops on both colours"},
        {"4k3/8/8/8/8/8/8/1NN1K3 w - - 0 1", false, "two knights"},
        {"2b1k3/8/8/8/8/8/8/1N2K3 w - - 0 1", false, "knight against bishop"},
        {"1n2k3/8/8/8/8/8/8/1N2K3 w - - 0 1", false, "knight against knight"},
        {"4k3/8/8/8/8/8/P7/4K3 w - - 0 1", false, "a pawn"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false, "a rook"},
        {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", false, "a queen"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ChessRules::insufficient(chess_state_from_fen(row.fen)["board"]), row.insufficient) << row.why;
}

TEST(ChessOutcome, CaptureLeavingInsufficientMaterialDrawsAtOnce)
{
    // Bf1xb5 leaves a bishop each; c8 shares b5's colour, d8 does not.
    json same = chess_state_from_fen("2b4k/8/8/1n6/8/8/8/5B1K w - - 0 1");
    ASSERT_TRUE(chess_play(same, {"f1b5"}));
    EXPECT_EQ(same["outcome"], "draw");

    json different = chess_state_from_fen("3b3k/8/8/1n6/8/8/8/5B1K w - - 0 1");
    ASSERT_TRUE(chess_play(different, {"f1b5"}));
    EXPECT_EQ(different["outcome"], "");
}

TEST(ChessOutcome, SeventyFiveMovesDrawAndFiftyMayBeClaimed)
{
    // The counter holds half-moves, so 150 stands for 75 moves by each side. The king move takes
    // 149 to 150 and draws, while the pawn move from the same position resets it to 0. The pawn
    // also keeps the material sufficient, so the counter alone decides here.
    json quiet = chess_state_from_fen("7k/8/8/8/8/8/P7/K7 w - - 149 100");
    json pawn = quiet;
    ASSERT_TRUE(chess_play(quiet, {"a1b1"}));
    EXPECT_EQ(quiet["rules"]["half"], 150);
    EXPECT_EQ(quiet["outcome"], "draw");
    ASSERT_TRUE(chess_play(pawn, {"a2a3"}));
    EXPECT_EQ(pawn["rules"]["half"], 0);
    EXPECT_EQ(pawn["outcome"], "");

    // One half-move less: the counter reaches 149 and play goes on, although a draw could long
    // have been claimed.
    json before = chess_state_from_fen("7k/8/8/8/8/8/P7/K7 w - - 148 100");
    ASSERT_TRUE(chess_play(before, {"a1b1"}));
    EXPECT_EQ(before["outcome"], "");

    // A claim needs 100 half-moves, so 99 is refused further down. Reaching 100 does not end the
    // game by itself.
    json fifty = chess_state_from_fen("7k/8/8/8/8/8/P7/K7 w - - 100 60");
    EXPECT_TRUE(ChessRules::can_claim(fifty));
    const json claimed_from = fifty;
    ASSERT_TRUE(ChessRules::apply(fifty, 1, {{"kind", "claim_draw"}}));
    EXPECT_EQ(fifty["outcome"], "draw");
    EXPECT_EQ(without_outcome(fifty), without_outcome(claimed_from));

    json early = chess_state_from_fen("7k/8/8/8/8/8/P7/K7 w - - 99 60");
    const json unchanged = early;
    EXPECT_FALSE(ChessRules::can_claim(early));
    EXPECT_FALSE(ChessRules::apply(early, 1, {{"kind", "claim_draw"}}));
    EXPECT_EQ(early, unchanged);
}

TEST(ChessOutcome, ThreefoldMayBeClaimedByTheSideToMoveAndFivefoldDraws)
{
    json s = ChessRules::initial();
    const std::string start = ChessRules::key(s);
    // These four moves bring every piece home, so each full run adds one to the count of the
    // starting position, which begins at 1.
    const auto shuffle = [&] { return chess_play(s, {"g1f3", "g8f6", "f3g1", "f6g8"}); };

    ASSERT_TRUE(shuffle());
    EXPECT_EQ(s["repetitions"][start], 2);
    EXPECT_FALSE(ChessRules::can_claim(s));
    ASSERT_TRUE(shuffle());
    EXPECT_EQ(s["repetitions"][start], 3);
    EXPECT_TRUE(ChessRules::can_claim(s));

    // The claim is tried on a copy so that s can play on to the fifth occurrence. Side 2 is
    // refused because White is to move.
    json claim = s;
    EXPECT_FALSE(ChessRules::apply(claim, 2, {{"kind", "claim_draw"}}));
    EXPECT_EQ(claim, s);
    EXPECT_TRUE(ChessRules::apply(claim, 1, {{"kind", "claim_draw"}}));
    EXPECT_EQ(claim["outcome"], "draw");

    ASSERT_TRUE(shuffle());
    // Three runs have brought the count to 4. These three moves leave the fourth run one short,
    // and the knight's return then makes it 5, which draws without a claim.
    ASSERT_TRUE(chess_play(s, {"g1f3", "g8f6", "f3g1"}));
    EXPECT_EQ(s["outcome"], "");
    ASSERT_TRUE(chess_play(s, {"f6g8"}));
    EXPECT_EQ(s["repetitions"][start], 5);
    EXPECT_EQ(s["outcome"], "draw");
}

TEST(ChessOutcome, ServerFlagAllowsAClaim)
{
    json s = ChessRules::initial();
    // Only a real boolean counts, so the string "yes" is ignored. At the start neither the counter
    // nor the repetitions allow a claim, which leaves the flag as the sole reason for the later
    // success.
    s["can_claim_draw"] = "yes";
    EXPECT_FALSE(ChessRules::can_claim(s));
    s["can_claim_draw"] = true;
    EXPECT_TRUE(ChessRules::can_claim(s));
    EXPECT_TRUE(ChessRules::apply(s, 1, {{"kind", "claim_draw"}}));
    EXPECT_EQ(s["outcome"], "draw");
}

TEST(ChessOutcome, IncrementIsCreditedToTheMoverUpToTheLastMove)
{
    json s = ChessRules::initial();
    s["clock"] = {{"remaining", {60000, 50000}}, {"increment", 2000}, {"started", 7}};
    ASSERT_TRUE(chess_play(s, {"f2f3"}));
    EXPECT_EQ(s["clock"]["remaining"], (json{62000, 50000}));
    // White moves twice in all and gains 4000, Black twice and gains 4000. The mating move is
    // credited too, and fields the rules do not use, such as started, stay as they were.
    ASSERT_TRUE(chess_play(s, {"e7e5", "g2g4", "d8h4"}));
    EXPECT_EQ(s["outcome"], "2");
    EXPECT_EQ(s["clock"]["remaining"], (json{64000, 54000}));
    EXPECT_EQ(s["clock"]["started"], 7);

    json untimed = ChessRules::initial();
    // An empty record means an untimed game. The move must not create times or an increment in it.
    untimed["clock"] = json::object();
    ASSERT_TRUE(chess_play(untimed, {"e2e4"}));
    EXPECT_EQ(untimed["clock"], json::object());
}
