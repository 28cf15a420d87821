/*
 * These tests drive the chess and draughts stores through save, load and count calls, and the
 * rebuild of captured-piece lists on saves that lack them. Positions are made by playing moves
 * through the rules, so a saved state is one a game can reach unless a test damages it on purpose.
 * Most stores open an in-memory database, private to that store. The statistics test uses a file
 * instead, because it closes the store, changes the rows with plain SQL and opens the file again.
 */
#include "foundation/damaged_fields.h"
#include "chess_test_fen.h"
#include "table/captured_pieces.h"
#include "table/checkers_rules.h"
#include "table/checkers_store.h"
#include "table/chess_rules.h"
#include "table/chess_store.h"
#include "table/table_game.h"

#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using nlohmann::json;

namespace {

// Wraps a state in the smallest record these tests save. The variant is "chess" for draughts
// states too, and the history is empty, so a test that needs earlier positions sets them itself.
json record(const std::string &id, const json &state)
{
    return {{"id", id}, {"state", state}, {"history", json::array()}, {"variant", "chess"}};
}

json chess_after(std::initializer_list<const char *> moves)
{
    json s = ChessRules::initial();
    EXPECT_TRUE(chess_play(s, moves));
    return s;
}

json checkers_after_one_move()
{
    json s = CheckersRules::initial();
    // Squares count row by row from the top left, eight to a row: 42 is row 5, column 2 and 35 is
    // row 4, column 3, so side 1 steps one square diagonally up the board.
    EXPECT_TRUE(CheckersRules::apply(s, 1, {{"path", {42, 35}}}));
    return s;
}

// The positions of a game as the play layer keeps them: the state before each
// half-move, then the current one, with no captured list (an older save).
struct Game {
    json history = json::array();
    json state;
};

// Three moves give three history entries plus the current state. Each entry is pushed before its
// move is applied, so history[i] is the position in which move i was chosen.
Game play_recorded(std::initializer_list<const char *> moves)
{
    Game g;
    g.state = ChessRules::initial();
    for (const char *m : moves) {
        g.history.push_back(g.state);
        EXPECT_TRUE(chess_play(g.state, {m})) << m;
    }
    // The lists are erased only once all moves are played, so the rules never have to work on a
    // state without one.
    for (json &p : g.history)
        p.erase("captured_pieces");
    g.state.erase("captured_pieces");
    return g;
}

// Collects the captured list of each position in playing order, current state last. A position
// without a list yields null, which differs from an empty array, so a list that was never rebuilt
// cannot pass for "nothing taken".
json lists(const Game &g)
{
    json out = json::array();
    for (const json &p : g.history)
        out.push_back(p.value("captured_pieces", json()));
    out.push_back(g.state.value("captured_pieces", json()));
    return out;
}

} // namespace

// Each row saves one game over a stored copy of the same id and says what is kept.
TEST(BoardStores, SaveKeepsOnlyGamesWithAMove)
{
    struct Row {
        const char *name;
        // A factory rather than a store, so that each row starts on a fresh database and no row
        // sees what another one saved.
        std::function<std::unique_ptr<SeriesStore>()> make;
        json state;
        bool kept;
    };
    const auto chess = [] { return std::unique_ptr<SeriesStore>(std::make_unique<ChessStore>()); };
    const auto draughts = [] { return std::unique_ptr<SeriesStore>(std::make_unique<CheckersStore>()); };
    // The board has a move on it but the half-move count is gone; such a game counts as not
    // started.
    json no_ply = chess_after({"e2e4"});
    no_ply.erase("ply");
    const Row rows[] = {
        {"chess ply 0", chess, ChessRules::initial(), false},
        {"chess without ply", chess, no_ply, false},
        {"chess first half-move", chess, chess_after({"e2e4"}), true},
        {"draughts empty last", draughts, CheckersRules::initial(), false},
        {"draughts first move", draughts, checkers_after_one_move(), true},
    };
    for (const Row &row : rows) {
        auto store = row.make();
        ASSERT_TRUE(store->open(":memory:")) << row.name;
        // A stored copy with a move, so that a deletion is seen.
        const json earlier =
            dynamic_cast<ChessStore *>(store.get()) ? chess_after({"d2d4"}) : checkers_after_one_move();
        // The qualified call runs the base class version even though the object is a chess or
        // draughts store, so the copy goes in without the subclass deciding whether to keep it.
        ASSERT_TRUE(store->SeriesStore::save_game("g1", record("g1", earlier)));
        // True is expected for the rows that are not kept as well: the result reports that the
        // call succeeded, not that a game is now stored.
        EXPECT_TRUE(store->save_game("g1", record("g1", row.state))) << row.name;
        const json saved = store->saved_games();
        if (row.kept) {
            ASSERT_EQ(saved.size(), 1u) << row.name;
            EXPECT_EQ(saved[0]["state"], row.state) << row.name;
        } else {
            EXPECT_TRUE(saved.empty()) << row.name;
        }
    }
}

TEST(BoardStores, LoadGameFindsTheIdOrNothing)
{
    ChessStore chess;
    CheckersStore draughts;
    ASSERT_TRUE(chess.open(":memory:"));
    ASSERT_TRUE(draughts.open(":memory:"));
    ASSERT_TRUE(chess.save_game("a", record("a", chess_after({"e2e4"}))));
    ASSERT_TRUE(chess.save_game("b", record("b", chess_after({"d2d4"}))));
    ASSERT_TRUE(draughts.save_game("c", record("c", checkers_after_one_move())));
    EXPECT_EQ(chess.load_game("a")["state"], chess_after({"e2e4"}));
    EXPECT_EQ(chess.load_game("b")["id"], "b");
    // An unknown id gives an empty object, not null and not an exception, so callers can test for
    // emptiness.
    EXPECT_EQ(chess.load_game("zz"), json::object());
    EXPECT_EQ(draughts.load_game("c")["id"], "c");
    // The id "a" exists only in the chess store; the two in-memory databases share nothing.
    EXPECT_EQ(draughts.load_game("a"), json::object());
    // A store that was never opened answers like one without games, and refuses to save.
    ChessStore closed;
    EXPECT_EQ(closed.load_game("a"), json::object());
    EXPECT_FALSE(closed.save_game("a", record("a", chess_after({"e2e4"}))));
}

TEST(CapturedPiecesRestore, RebuildsTheListsOfAnOlderSave)
{
    // 1. e4 d5 2. exd5 Nf6: white takes a pawn on the third half-move.
    Game g = play_recorded({"e2e4", "d7d5", "e4d5", "g8f6"});
    CapturedPieces::restore(g.state, g.history);
    // Five positions for four moves. The first three precede the capture and get empty lists; the
    // position after exd5 and the one after Nf6 both hold -1, a black pawn.
    EXPECT_EQ(lists(g), (json{json::array(), json::array(), json::array(), {-1}, {-1}}));

    // 1. e4 a6 2. e5 d5 3. exd6: the taken pawn is not on the landing square.
    Game ep = play_recorded({"e2e4", "a7a6", "e4e5", "d7d5", "e5d6"});
    CapturedPieces::restore(ep.state, ep.history);
    // The pawn from e5 lands on the empty square d6 while the pawn it takes stood on d5. In
    // braces, -1 makes a one-element array, not a plain number.
    EXPECT_EQ(ep.state["captured_pieces"], json{-1});

    // Black takes back: 1. e4 d5 2. exd5 Qxd5.
    Game both = play_recorded({"e2e4", "d7d5", "e4d5", "d8d5"});
    CapturedPieces::restore(both.state, both.history);
    // Pieces are listed in the order they were taken: the black pawn (-1) first, then the white
    // one (1).
    EXPECT_EQ(both.state["captured_pieces"], (json{-1, 1}));
}

TEST(CapturedPiecesRestore, LeavesAStateWithItsListAndBadHistoriesAlone)
{
    Game g = play_recorded({"e2e4", "d7d5", "e4d5"});
    // No such piece falls in these moves, so a rebuild that overwrote the list would show. The
    // history comparison below also catches lists added to earlier positions.
    g.state["captured_pieces"] = json{-5};
    const json before = g.history;
    CapturedPieces::restore(g.state, g.history);
    EXPECT_EQ(g.state["captured_pieces"], json{-5});
    EXPECT_EQ(g.history, before);

    // Any damaged position stops the rebuild before a list is written.
    const std::function<void(json &)> damage[] = {
        [](json &p) { p["board"].erase(p["board"].begin()); },
        [](json &p) { p["board"][10] = 7; },
        [](json &p) { p["board"][10] = "x"; },
        [](json &p) { p["turn"] = 3; },
        [](json &p) { p.erase("turn"); },
        [](json &p) { p = json::array(); },
    };
    for (const auto &hurt : damage) {
        Game bad = play_recorded({"e2e4", "d7d5", "e4d5"});
        // Only the second position is damaged. The first one and the current state stay sound, and
        // neither may gain a list, so a rebuild must not leave a half-finished result behind.
        hurt(bad.history[1]);
        CapturedPieces::restore(bad.state, bad.history);
        EXPECT_FALSE(bad.state.contains("captured_pieces"));
        EXPECT_FALSE(bad.history[0].contains("captured_pieces"));
    }
    json lone = ChessRules::initial();
    json not_a_list = "x";
    CapturedPieces::restore(lone, not_a_list);
    EXPECT_FALSE(lone.contains("captured_pieces"));
    json none;
    // A null history counts as having no earlier positions, so the list is written and is empty,
    // whereas the string above stops the rebuild.
    CapturedPieces::restore(lone, none);
    EXPECT_EQ(lone["captured_pieces"], json::array());
}

// A saved chess game damaged field by field: the store and the screen's check answer
// without a throw, and what the check refuses is never a game to open.
TEST(BoardStores, EveryFieldOfASavedChessGameWithAWrongType)
{
    ChessStore store;
    ASSERT_TRUE(store.open(":memory:"));
    const std::string id(32, 'f');
    const json state = chess_after({"e2e4"});
    json sound = record(id, state);
    sound["history"] = json::array({ChessRules::initial()});
    sound["scores"] = {{"X", 0}, {"O", 1}, {"draw", 0}};
    // The undamaged record must be accepted first, or the refusals counted below would say nothing
    // about the damage.
    ASSERT_TRUE(TableGame::openable_board_game("chess", sound));
    int refused = 0;
    DamagedFields::for_each(sound, 3, [&](const json &damaged, const std::string &where) {
        EXPECT_NO_THROW(store.save_game(id, damaged)) << where;
        EXPECT_NO_THROW(store.saved_games()) << where;
        EXPECT_NO_THROW(store.load_game(id)) << where;
        // Starts as true, so that a throw, which skips the assignment, is not also counted as a
        // refusal.
        bool open = true;
        EXPECT_NO_THROW(open = TableGame::openable_board_game("chess", damaged)) << where;
        refused += !open;
    });
    // Fails if no damaged record was visited or if the check accepted all of them.
    EXPECT_GT(refused, 0);
}

// The statistics follow every change of the rounds, also on a file written before
// the counts were kept beside them, and also for rounds written by plain SQL as
// an earlier version would.
TEST(BoardStores, CountsFollowTheRounds)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("chess.sqlite3").toStdString();
    {
        // The inner scope closes this connection before the store opens the same file. Only the
        // rounds table exists, so the store has to derive the counts from its rows.
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE rounds (round_id TEXT PRIMARY KEY, variant TEXT NOT NULL, difficulty TEXT NOT NULL,"
                " outcome TEXT NOT NULL CHECK (outcome IN ('X', 'O', 'draw')))");
        db.exec("INSERT INTO rounds VALUES ('a', 'chess', 'easy', 'X'), ('b', 'chess', 'easy', 'X'),"
                " ('c', 'chess', 'easy', 'draw'), ('d', 'chess', 'normal', 'O')");
    }
    ChessStore store;
    ASSERT_TRUE(store.open(file));
    // Returns the counts in the order X, O, draw. The easy rows a, b and c, for example, give 2,
    // 0, 1.
    const auto counts = [&](const char *level) {
        const json c = store.counts("chess", level);
        return std::vector<long long>{c["X"].get<long long>(), c["O"].get<long long>(), c["draw"].get<long long>()};
    };
    using V = std::vector<long long>;
    EXPECT_EQ(counts("easy"), (V{2, 0, 1}));
    EXPECT_EQ(counts("normal"), (V{0, 1, 0}));
    ASSERT_TRUE(store.record("e", "chess", "easy", "O"));
    ASSERT_TRUE(store.record("e", "chess", "easy", "O"));   // recorded once only
    EXPECT_EQ(counts("easy"), (V{2, 1, 1}));
    ASSERT_TRUE(store.remove_result("a"));
    EXPECT_EQ(counts("easy"), (V{1, 1, 1}));
    ASSERT_TRUE(store.reset("chess", "easy"));
    EXPECT_EQ(counts("easy"), (V{0, 0, 0}));
    // The reset covers one difficulty only; the round at normal is still counted.
    EXPECT_EQ(counts("normal"), (V{0, 1, 0}));
    store.close();
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO rounds VALUES ('f', 'chess', 'impossible', 'draw')");
        // Round d turns from O to X, so normal goes from 0, 1, 0 to 1, 0, 0 while its number of
        // rows stays at one. Comparing row totals alone would miss this.
        db.exec("UPDATE rounds SET outcome = 'X' WHERE round_id = 'd'");
    }
    ASSERT_TRUE(store.open(file));
    EXPECT_EQ(counts("impossible"), (V{0, 0, 1}));
    EXPECT_EQ(counts("normal"), (V{1, 0, 0}));
    ASSERT_TRUE(store.reset_all());
    EXPECT_EQ(counts("normal"), (V{0, 0, 0}));
    EXPECT_EQ(counts("impossible"), (V{0, 0, 0}));
}
