/*
 * Checks how ChessRules treats the JSON game state: an accepted action advances it, a refused one
 * leaves it exactly as it was, and a damaged position gives empty texts and no moves. States come
 * from initial() or from a FEN text, apply changes them in place, and a copy taken beforehand
 * shows whether a refusal touched anything. Squares run from 0 at a8 to 63 at h1; White's pieces
 * are positive codes, Black's negative. The last test needs a real engine and is skipped without
 * one.
 */
#include "chess_test_fen.h"
#include "table/chess_rules.h"
#include "table/chess_opponent_engine.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

TEST(ChessState, RefusedActionsChangeNothing)
{
    json s = ChessRules::initial();
    // With a clock in the state, the comparison below also catches time or increment booked for a
    // refused move.
    s["clock"] = {{"remaining", {1000, 1000}}, {"increment", 5}};
    const json before = s;
    struct Row {
        int side;
        json action;
        const char *why;
    };
    // A square is file + 8 * (8 - rank), so e2 is 4 + 8 * 6 = 52 and e4 is 36. In the two rows
    // with a bad target the start 52 is valid, so the target alone causes the refusal; 64 is the
    // first index past the board.
    const Row rows[] = {
        {2, chess_action("e7", "e5"), "out of turn"},
        {1, chess_action("e2", "e5"), "illegal move"},
        {1, chess_action("e1", "e2"), "own piece on target"},
        {1, chess_action("e7", "e5"), "opponent's piece"},
        {1, {{"path", {52}}}, "short path"},
        {1, {{"path", {52, 64}}}, "square off the board"},
        {1, {{"path", {52, -20}}}, "negative square"},
        {1, {{"path", {52.0, 36.0}}}, "reals for squares"},
        {1, {{"path", "e2e4"}}, "path as text"},
        {1, {{"path", {52, 36}}, {"promotion", "q"}}, "promotion as text"},
        {1, {{"kind", "claim_draw"}}, "unfounded claim"},
        {1, json::array({52, 36}), "action not a dictionary"},
        {3, chess_action("e2", "e4"), "no such side"},
    };
    // One state serves all rows and is never rebuilt, so a change leaked by one row would show in
    // the later ones too.
    for (const Row &row : rows) {
        EXPECT_FALSE(ChessRules::apply(s, row.side, row.action)) << row.why;
        EXPECT_EQ(s, before) << row.why;
    }
}

TEST(ChessState, CorruptStatesAreRefusedWithoutChange)
{
    struct Row {
        const char *why;
        // Selects what fen and key must give: empty when true, a text when false, although apply
        // refuses in both cases.
        bool unreadable; // the position itself is damaged, not only the bookkeeping
        std::function<void(json &)> damage;
    };
    // The damage has to lie where e2e4 would meet it. The bad repetition count, for example, sits
    // under the key of the position after e2e4, the entry that move would raise.
    const Row rows[] = {
        {"board too short", true, [](json &s) { s["board"].erase(s["board"].begin()); }},
        {"board not an array", true, [](json &s) { s["board"] = "rnbqkbnr"; }},
        {"piece code 7", true, [](json &s) { s["board"][20] = 7; }},
        {"piece as text", true, [](json &s) { s["board"][52] = "P"; }},
        {"piece as real", true, [](json &s) { s["board"][52] = 1.0; }},
        {"huge unsigned piece", true, [](json &s) { s["board"][52] = UINT64_MAX; }},
        {"no turn", true, [](json &s) { s.erase("turn"); }},
        {"turn 0", true, [](json &s) { s["turn"] = 0; }},
        {"turn as text", true, [](json &s) { s["turn"] = "1"; }},
        {"no outcome", false, [](json &s) { s.erase("outcome"); }},
        {"outcome not text", false, [](json &s) { s["outcome"] = 0; }},
        {"game over", false, [](json &s) { s["outcome"] = "draw"; }},
        {"rules not a dictionary", true, [](json &s) { s["rules"] = json::array(); }},
        {"unknown castling letter", true, [](json &s) { s["rules"]["castle"] = "KX"; }},
        {"castling not text", true, [](json &s) { s["rules"]["castle"] = 15; }},
        {"ep off the board", true, [](json &s) { s["rules"]["ep"] = 64; }},
        {"negative half", true, [](json &s) { s["rules"]["half"] = -1; }},
        {"ply as text", false, [](json &s) { s["ply"] = "3"; }},
        {"ply at the top", false, [](json &s) { s["ply"] = INT64_MAX; }},
        {"repetitions a list", false, [](json &s) { s["repetitions"] = json::array(); }},
        {"count not a number", false,
         [](json &s) { s["repetitions"]["rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -"] = "one"; }},
        {"captured pieces not a list", false, [](json &s) { s["captured_pieces"] = json::object(); }},
        {"clock not a dictionary", false, [](json &s) { s["clock"] = 5; }},
        {"clock without increment", false, [](json &s) { s["clock"] = {{"remaining", {1, 2}}}; }},
        {"clock with one side", false, [](json &s) { s["clock"] = {{"remaining", {1}}, {"increment", 2}}; }},
        {"clock as text", false, [](json &s) { s["clock"] = {{"remaining", {"1", 2}}, {"increment", 2}}; }},
        {"clock overflow", false, [](json &s) { s["clock"] = {{"remaining", {INT64_MAX, 2}}, {"increment", 2}}; }},
    };
    for (const Row &row : rows) {
        json s = ChessRules::initial();
        row.damage(s);
        // Taken after the damage, so the comparison fails if apply repairs the state or updates
        // part of it before reaching the bad field.
        const json before = s;
        EXPECT_FALSE(ChessRules::apply(s, 1, chess_action("e2", "e4"))) << row.why;
        EXPECT_EQ(s, before) << row.why;
        EXPECT_FALSE(ChessRules::apply(s, 1, {{"kind", "claim_draw"}})) << row.why;
        EXPECT_EQ(s, before) << row.why;
        // Readers answer empty rather than guess at a damaged position.
        EXPECT_EQ(ChessRules::fen(s).empty(), row.unreadable) << row.why;
        EXPECT_EQ(ChessRules::key(s).empty(), row.unreadable) << row.why;
    }
    // Counters at their limit refuse the move that would overflow them.
    json top = ChessRules::initial();
    // A knight move would add one to the half-move count and overflow it, so g1f3 is refused. A
    // pawn move restarts that count, so e2e4 is still accepted from the same state.
    top["rules"]["half"] = INT64_MAX;
    const json top_before = top;
    EXPECT_FALSE(ChessRules::apply(top, 1, chess_action("g1", "f3")));
    EXPECT_EQ(top, top_before);
    EXPECT_TRUE(ChessRules::apply(top, 1, chess_action("e2", "e4")));

    // Values that are not dictionaries at all: the readers must answer empty or false instead of
    // throwing on a missing field.
    for (const json &bad : {json(), json::array(), json("state"), json(3)}) {
        json s = bad;
        EXPECT_FALSE(ChessRules::apply(s, 1, chess_action("e2", "e4")));
        EXPECT_EQ(s, bad);
        EXPECT_EQ(ChessRules::fen(s), "");
        EXPECT_EQ(ChessRules::key(s), "");
        EXPECT_FALSE(ChessRules::can_claim(s));
    }
}

TEST(ChessState, MalformedBoardsAndRulesGiveNoMoves)
{
    const json board = ChessRules::initial()["board"];
    json short_board = board;
    // Leaves 63 squares, with every remaining piece shifted by one index.
    short_board.erase(short_board.begin());
    EXPECT_TRUE(ChessRules::legal_moves(short_board, 1).empty());
    EXPECT_TRUE(ChessRules::legal_moves(board, 0).empty());
    EXPECT_TRUE(ChessRules::legal_moves(board, 1, json::array()).empty());
    EXPECT_TRUE(ChessRules::legal_moves(board, 1, {{"ep", "e3"}}).empty());
    EXPECT_FALSE(ChessRules::in_check(short_board, 1));
    // Square 44 is e3, which the pawns on d2 and f2 attack on the full starting board, so false
    // here comes from the board's length.
    EXPECT_FALSE(ChessRules::attacked(short_board, 44, 1));
    EXPECT_FALSE(ChessRules::insufficient(short_board));
    EXPECT_EQ(ChessRules::moved(short_board, {{"path", {52, 36}}, {"piece", 1}}), json::array());
    // Piece codes end at 6 and squares at 63, so 9 and 99 are both out of range; moved answers
    // with an empty array, not a partly changed board.
    EXPECT_EQ(ChessRules::moved(board, {{"path", {52, 36}}, {"piece", 9}}), json::array());
    EXPECT_EQ(ChessRules::moved(board, {{"path", {52, 36}}, {"piece", 1}, {"captured", {99}}}), json::array());
    // A board no game could reach still has to be walked without harm.
    json queens = json::array();
    // Every index not divisible by 3 gets a white queen, 42 in all. The kings go on 63 and 0,
    // which the pattern would leave empty.
    for (int i = 0; i < 64; ++i)
        queens.push_back(i == 63 ? -6 : (i % 3 ? 5 : 0));
    queens[0] = 6;
    EXPECT_NO_THROW(ChessRules::legal_moves(queens, 1));
    json pawns_at_the_end = json::array();
    // White pawns stand on the last rank and Black's on the first, where one more step forward
    // would leave the board: 0 - 8 = -8. The white king on 60 can still move, so the list must not
    // be empty.
    for (int i = 0; i < 64; ++i)
        pawns_at_the_end.push_back(i < 8 ? 1 : (i >= 56 ? -1 : 0));
    pawns_at_the_end[60] = 6;
    pawns_at_the_end[20] = -6;
    EXPECT_TRUE(ChessRules::legal_moves(pawns_at_the_end, 1).size() > 0);
}

TEST(ChessState, UnknownKeysSurviveAndCapturesAreRecorded)
{
    json s = ChessRules::initial();
    s["colors"] = {{"1", "host"}};
    s["rules"]["variant"] = "classic";
    // The first move creates the list, capture or not: stored games and the
    // server read it from then on.
    ASSERT_TRUE(chess_play(s, {"e2e4"}));
    EXPECT_EQ(s["captured_pieces"], json::array());
    ASSERT_TRUE(chess_play(s, {"d7d5"}));
    EXPECT_EQ(s["captured_pieces"], json::array());
    // Four captures in order: a black pawn on d5 (-1), a white pawn on d5 (1), a white pawn on a2
    // (1) and the black queen on a2 (-5).
    ASSERT_TRUE(chess_play(s, {"e4d5", "d8d5", "b1c3", "d5a2", "a1a2"}));
    EXPECT_EQ(s["captured_pieces"], (json{-1, 1, 1, -5}));
    EXPECT_EQ(s["colors"], (json{{"1", "host"}}));
    EXPECT_EQ(s["rules"]["variant"], "classic");
    // The rook leaving a1 costs White only the queen side, so Q goes. Seven half-moves give ply 7,
    // and Black's three moves raise the full-move number from 1 to 4.
    EXPECT_EQ(s["rules"]["castle"], "Kkq");
    EXPECT_EQ(s["ply"], 7);
    EXPECT_EQ(s["rules"]["full"], 4);
}

TEST(ChessState, AttackAndCheckHelpers)
{
    const json start = ChessRules::initial()["board"];
    // The last argument is the attacking side, and the target may be empty.
    EXPECT_TRUE(ChessRules::attacked(start, chess_sq("f3"), 1));  // pawn and knight
    EXPECT_FALSE(ChessRules::attacked(start, chess_sq("e4"), 1));
    EXPECT_TRUE(ChessRules::attacked(start, chess_sq("f6"), 2));
    EXPECT_FALSE(ChessRules::in_check(start, 1));

    json kingless = start;
    // Index 60 is e1. A side without a king counts as in check and has no moves, whereas an
    // unreadable board gives false; the other side's answer is unaffected.
    kingless[60] = 0;
    EXPECT_TRUE(ChessRules::in_check(kingless, 1));
    EXPECT_TRUE(ChessRules::legal_moves(kingless, 1).empty());
    EXPECT_FALSE(ChessRules::in_check(kingless, 2));
}

TEST(ChessState, AddMoveAndMovedBuildTheDictionaries)
{
    const json board = chess_state_from_fen("r3k3/1P6/8/8/8/8/8/4K2R w K - 0 1")["board"];
    json list = json::array();
    // A pawn reaching the last rank adds four entries, from queen (5) first to knight (2) last. In
    // each, "piece" is what lands on the target, and "captured" lists squares, here 0 for a8, not
    // piece codes.
    ChessRules::add_move(list, board, chess_sq("b7"), chess_sq("a8"));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], (json{{"path", {9, 0}}, {"captured", {0}}, {"piece", 5}, {"promotion", 5}, {"ep", -1},
                             {"rook", json::array()}}));
    EXPECT_EQ(list[3]["piece"], 2);

    // Castling is the king's move 60 to 62 plus the rook's own pair, h1 (63) to f1 (61); it adds a
    // single entry.
    ChessRules::add_move(list, board, 60, 62, -1, {63, 61});
    ASSERT_EQ(list.size(), 5u);
    const json after = ChessRules::moved(board, list[4]);
    EXPECT_EQ(after[62], 6);
    EXPECT_EQ(after[61], 4);
    EXPECT_EQ(after[60], 0);
    EXPECT_EQ(after[63], 0);
    EXPECT_EQ(board[60], 6); // the given board is left alone

    // Knight promotion on a8: the 2 replaces the black rook, and b7 (9) is emptied.
    const json promoted = ChessRules::moved(board, list[3]);
    EXPECT_EQ(promoted[0], 2);
    EXPECT_EQ(promoted[9], 0);
}

TEST(ChessState, ChooseAsksTheEngineForAPlayableMove)
{
    if (!QFileInfo(QStringLiteral("/usr/games/stockfish")).isExecutable())
        GTEST_SKIP() << "Debian's stockfish is not installed";
    // Clears any program-wide cancel left by earlier code, since it stays in force until a reset.
    Opponent::reset_cancel();
    const json state = ChessRules::initial();
    const json answer = ChessRules::choose(state, "easy");
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    // The engine's choice isn't fixed, so the test only asks that apply accepts the answer for
    // White, who is to move.
    json after = state;
    EXPECT_TRUE(ChessRules::apply(after, 1, answer)) << answer.dump();
}
