/*
 * Covers move generation and how ChessRules::apply changes a state, along with the two texts made
 * from it. The FEN text records the full state with its counters, while the key drops the counters
 * and names an en passant square only when a legal capture exists there, because keys are what
 * repetitions are counted by. Most tests build a position, list its moves or play some, and then
 * compare board cells, where White's pieces are positive and Black's negative.
 */
#include "chess_test_fen.h"
#include "table/chess_rules.h"

#include <gtest/gtest.h>

using nlohmann::json;

TEST(ChessMoves, InitialStateFenAndKey)
{
    const json s = ChessRules::initial();
    EXPECT_EQ(s["turn"], 1);
    EXPECT_EQ(s["outcome"], "");
    EXPECT_EQ(s["last"], json::array());
    EXPECT_EQ(s["ply"], 0);
    // An ep of -1 means that no en passant square is set.
    EXPECT_EQ(s["rules"], (json{{"castle", "KQkq"}, {"ep", -1}, {"half", 0}, {"full", 1}}));
    EXPECT_EQ(s["board"][4], -6);
    EXPECT_EQ(s["board"][3], -5);
    EXPECT_EQ(s["board"][60], 6);
    EXPECT_EQ(s["board"][59], 5);
    EXPECT_FALSE(s.contains("captured_pieces"));
    EXPECT_EQ(ChessRules::fen(s), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    // The starting position is already counted once, so its second return is the third occurrence.
    EXPECT_EQ(s["repetitions"], (json{{"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 1}}));
    EXPECT_EQ(ChessRules::legal_moves(s["board"], 1, s["rules"]).size(), 20u);
    // The side is an argument of its own: Black's moves can be listed although the state says that
    // White is to move.
    EXPECT_EQ(ChessRules::legal_moves(s["board"], 2, s["rules"]).size(), 20u);
}

TEST(ChessMoves, SquareNames)
{
    // The index runs along each rank from a8, so 36 is 4 * 8 + 4: fifth row from the top, fifth
    // file, e4. Anything outside 0 to 63 gives an empty name.
    const std::pair<int, const char *> rows[] = {{0, "a8"}, {7, "h8"}, {36, "e4"}, {44, "e3"},
                                                 {56, "a1"}, {63, "h1"}, {-1, ""}, {64, ""}};
    for (const auto &[index, name] : rows)
        EXPECT_EQ(ChessRules::square(index), name) << index;
}

TEST(ChessMoves, AfterE4TheKeyHidesAnUntakeableEnPassantSquare)
{
    json s = ChessRules::initial();
    ASSERT_TRUE(chess_play(s, {"e2e4"}));
    // The double push sets the square behind the pawn, e3, whether or not anyone can capture
    // there. The FEN text shows it, but the key must not, or equal positions would be counted
    // apart.
    EXPECT_EQ(s["rules"]["ep"], 44);
    EXPECT_EQ(s["turn"], 2);
    EXPECT_EQ(s["last"], (json{52, 36}));
    EXPECT_EQ(s["ply"], 1);
    EXPECT_EQ(ChessRules::fen(s), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    EXPECT_EQ(ChessRules::key(s), "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
    EXPECT_EQ(s["repetitions"][ChessRules::key(s)], 1);

    // With a black pawn beside it the square counts: d7-d5 next to e5.
    ASSERT_TRUE(chess_play(s, {"a7a6", "e4e5", "d7d5"}));
    EXPECT_EQ(ChessRules::key(s), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6");
    EXPECT_EQ(ChessRules::fen(s), "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3");
}

TEST(ChessMoves, KeyHidesEnPassantThatWouldExposeTheKing)
{
    // b5xc6 would open the fifth rank to the rook on h5.
    const json s = chess_state_from_fen("7k/8/8/KPp4r/8/8/8/8 w - c6 0 1");
    // The capture takes both b5 and c5 off the rank in one move, so it is illegal even though
    // neither pawn alone shields the king on a5.
    EXPECT_FALSE(chess_has_move(s, "b5", "c6"));
    EXPECT_EQ(ChessRules::key(s), "7k/8/8/KPp4r/8/8/8/8 w - -");
    EXPECT_EQ(ChessRules::fen(s), "7k/8/8/KPp4r/8/8/8/8 w - c6 0 1");
}

TEST(ChessMoves, EnPassantOnlyRightAfterThePushAndTakesThePawnBeside)
{
    json s = ChessRules::initial();
    ASSERT_TRUE(chess_play(s, {"e2e4", "a7a6", "e4e5", "d7d5"}));
    json ep_move;
    for (const json &m : ChessRules::legal_moves(s["board"], 1, s["rules"]))
        if (m["path"] == json{chess_sq("e5"), chess_sq("d6")})
            ep_move = m;
    ASSERT_FALSE(ep_move.is_null());
    // En passant is the case where the captured square, d5, is not the square the path ends on,
    // d6.
    EXPECT_EQ(ep_move["captured"], json{chess_sq("d5")});
    EXPECT_EQ(ep_move["ep"], chess_sq("d5"));
    EXPECT_EQ(ep_move["piece"], 1);

    // A copy plays one move for each side first, which ends the right to capture, while s keeps it
    // for the capture further down.
    json later = s;
    ASSERT_TRUE(chess_play(later, {"g1f3", "a6a5"}));
    EXPECT_FALSE(chess_has_move(later, "e5", "d6"));
    EXPECT_FALSE(chess_play(later, {"e5d6"}));

    ASSERT_TRUE(chess_play(s, {"e5d6"}));
    EXPECT_EQ(s["board"][chess_sq("d5")], 0);
    EXPECT_EQ(s["board"][chess_sq("e5")], 0);
    EXPECT_EQ(s["board"][chess_sq("d6")], 1);
    EXPECT_EQ(s["captured_pieces"], json{-1});
    EXPECT_EQ(s["rules"]["half"], 0);
}

TEST(ChessMoves, PromotionOffersFourPiecesAndDefaultsToQueen)
{
    const json s = chess_state_from_fen("1n5k/P7/8/8/8/8/8/K7 w - - 0 1");
    json promotions = json::array();
    for (const json &m : ChessRules::legal_moves(s["board"], 1, s["rules"]))
        if (m["path"][0] == chess_sq("a7"))
            promotions.push_back(json{m["path"][1], m["promotion"], m["piece"], m["captured"]});
    const int a8 = chess_sq("a8"), b8 = chess_sq("b8");
    // Each target square gives four separate moves in the order queen, rook, bishop, knight (5, 4,
    // 3, 2). The piece field holds what will stand there after the move, not the pawn.
    EXPECT_EQ(promotions, (json{{a8, 5, 5, json::array()}, {a8, 4, 4, json::array()}, {a8, 3, 3, json::array()},
                                {a8, 2, 2, json::array()}, {b8, 5, 5, {b8}}, {b8, 4, 4, {b8}},
                                {b8, 3, 3, {b8}}, {b8, 2, 2, {b8}}}));

    struct Row {
        json action;
        bool played;
        int piece;
    };
    // Naming no piece gives a queen. Zero, a pawn (1), a king (6) and a negative number are
    // refused, and a refused action must leave the whole state as it was.
    const Row rows[] = {
        {chess_action("a7", "a8"), true, 5},     {chess_action("a7", "a8", 2), true, 2},
        {chess_action("a7", "b8", 4), true, 4},  {chess_action("a7", "a8", 0), false, 0},
        {chess_action("a7", "a8", 6), false, 0}, {chess_action("a7", "a8", 1), false, 0},
        {{{"path", {8, 0}}, {"promotion", -1}}, false, 0},
    };
    for (const Row &row : rows) {
        json t = s;
        EXPECT_EQ(ChessRules::apply(t, 1, row.action), row.played) << row.action;
        if (row.played)
            EXPECT_EQ(t["board"][row.action["path"][1].get<int>()], row.piece) << row.action;
        else
            EXPECT_EQ(t, s) << row.action;
    }

    // A promotion asked for on a move that promotes nothing is refused.
    json t = s;
    EXPECT_FALSE(ChessRules::apply(t, 1, chess_action("a1", "a2", 5)));
    EXPECT_EQ(t, s);

    json black = chess_state_from_fen("7k/8/8/8/8/8/p7/7K b - - 0 1");
    ASSERT_TRUE(chess_play(black, {"a2a1n"}));
    EXPECT_EQ(black["board"][chess_sq("a1")], -2);
}

TEST(ChessMoves, PromoteReturnsThePieceUnchanged)
{
    // Even on the corner squares of the last ranks promote hands the piece back, pawns of both
    // signs included. The new piece comes from the chosen move instead.
    for (int piece : {1, -1, 5, -6})
        for (int index : {0, 7, 56, 63})
            EXPECT_EQ(ChessRules::promote(piece, index), piece);
}

TEST(ChessMoves, KingsAreNeverCaptured)
{
    // The white queen "attacks" the black king but no move may land on it.
    const json s = chess_state_from_fen("4k3/8/8/8/8/8/8/4Q1K1 w - - 0 1");
    // The side passed to in_check is the one whose king is tested. The queen may go up the open
    // file as far as e7, the last square before the king.
    EXPECT_TRUE(ChessRules::in_check(s["board"], 2));
    EXPECT_FALSE(chess_has_move(s, "e1", "e8"));
    EXPECT_TRUE(chess_has_move(s, "e1", "e7"));
}
