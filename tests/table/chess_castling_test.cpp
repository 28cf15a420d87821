/*
 * Checks how castling is offered, played and forbidden by ChessRules, with positions loaded from
 * FEN strings and moves given as square names. The first test only asks which king moves exist,
 * the second plays one castling for each side and reads the board back, and the third follows the
 * rights string through other moves. Squares are numbered from a8 = 0 to h1 = 63, so White's king
 * starts on 60 and its rooks on 56 and 63.
 */
#include "chess_test_fen.h"
#include "table/chess_rules.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(ChessCastling, WhenEachWingIsOffered)
{
    struct Row {
        const char *fen;
        bool king_side;
        bool queen_side;
        const char *why;
    };
    const Row rows[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true, "both free"},
        {"r3k2r/8/8/8/4r3/8/8/R3K2R w KQkq - 0 1", false, false, "in check"},
        {"4k3/8/8/8/5r2/8/8/R3K2R w KQ - 0 1", false, true, "f1 attacked"},
        {"4k3/8/8/8/6r1/8/8/R3K2R w KQ - 0 1", false, true, "g1 attacked: into check"},
        {"4k3/8/8/8/3r4/8/8/R3K2R w KQ - 0 1", true, false, "d1 attacked"},
        {"4k3/8/8/8/1r6/8/8/R3K2R w KQ - 0 1", true, true, "only b1 attacked: the king does not cross it"},
        {"4k3/8/8/8/8/8/8/RN2K2R w KQ - 0 1", true, false, "b1 occupied"},
        {"4k3/8/8/8/8/8/8/R2QK1NR w KQ - 0 1", false, false, "d1 and g1 occupied"},
        {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", true, false, "only K held"},
        {"4k3/8/8/8/8/8/8/R3K2R w kq - 0 1", false, false, "only black rights"},
        {"4k3/8/8/8/8/8/8/R3K2B w KQ - 0 1", false, true, "no rook on h1"},
        {"4k3/8/8/8/8/8/8/n3K2R w KQ - 0 1", true, false, "enemy piece on a1"},
    };
    for (const Row &row : rows) {
        // Castling is written as the king's own two-square step, so asking for e1-g1 and e1-c1
        // covers both wings.
        const json s = chess_state_from_fen(row.fen);
        EXPECT_EQ(chess_has_move(s, "e1", "g1"), row.king_side) << row.why;
        EXPECT_EQ(chess_has_move(s, "e1", "c1"), row.queen_side) << row.why;
    }
}

TEST(ChessCastling, MovesKingAndRookAndDropsRights)
{
    json s = chess_state_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const json moves = ChessRules::legal_moves(s["board"], 1, s["rules"]);
    json castles = json::array();
    for (const json &m : moves)
        if (!m["rook"].empty())
            castles.push_back(json{m["path"], m["rook"]});
    // King side first, right after the king's ordinary moves.
    EXPECT_EQ(castles, (json{{{60, 62}, {63, 61}}, {{60, 58}, {56, 59}}}));
    // The search finds the first castling entry. The entry before it still starts on 60 and the
    // one after the two castlings starts on 63, so castlings close the king's group and the h1
    // rook follows.
    size_t first_castle = 0;
    while (moves[first_castle]["rook"].empty())
        ++first_castle;
    EXPECT_EQ(moves[first_castle - 1]["path"][0], 60);
    EXPECT_EQ(moves[first_castle + 2]["path"][0], 63);

    ASSERT_TRUE(chess_play(s, {"e1g1"}));
    EXPECT_EQ(s["board"][62], 6);
    EXPECT_EQ(s["board"][61], 4);
    EXPECT_EQ(s["board"][60], 0);
    EXPECT_EQ(s["board"][63], 0);
    // One castling spends both of White's rights, not just the wing used. It also counts as a
    // quiet move, so the half-move counter goes from 0 to 1.
    EXPECT_EQ(s["rules"]["castle"], "kq");
    EXPECT_EQ(s["rules"]["half"], 1);

    ASSERT_TRUE(chess_play(s, {"e8c8"}));
    EXPECT_EQ(s["board"][2], -6);
    EXPECT_EQ(s["board"][3], -4);
    EXPECT_EQ(s["board"][0], 0);
    EXPECT_EQ(s["rules"]["castle"], "");
    EXPECT_EQ(ChessRules::fen(s), "2kr3r/8/8/8/8/8/8/R4RK1 w - - 2 2");
}

TEST(ChessCastling, RightsLostByKingRookAndCapturedCorner)
{
    struct Row {
        const char *fen;
        std::initializer_list<const char *> moves;
        const char *castle;
    };
    // A right goes when the king or its rook leaves home, or when the rook's corner is captured.
    // In the third row a1xa8 does both at once: Q goes with the departing rook and q with the
    // captured one, which leaves "Kk".
    const Row rows[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"e1f1", "e8f8", "f1e1", "f8e8"}, ""},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"h1g1", "a8b8"}, "Qk"},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", {"a1a8"}, "Kk"},
        {"r3k2r/8/8/8/8/8/6b1/R3K2R b KQkq - 0 1", {"g2h1"}, "Qkq"},
    };
    for (const Row &row : rows) {
        json s = chess_state_from_fen(row.fen);
        ASSERT_TRUE(chess_play(s, row.moves)) << row.fen;
        EXPECT_EQ(s["rules"]["castle"], row.castle) << row.fen;
    }

    // Back on its square, a king that has moved may not castle.
    json s = chess_state_from_fen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    // Black's rook steps out and back so that the board ends exactly as it began; only the rights
    // differ.
    ASSERT_TRUE(chess_play(s, {"e1f1", "a8b8", "f1e1", "b8a8"}));
    EXPECT_FALSE(chess_has_move(s, "e1", "g1"));
    EXPECT_FALSE(chess_play(s, {"e1g1"}));
    EXPECT_TRUE(chess_has_move(s, "e1", "f1"));
}
