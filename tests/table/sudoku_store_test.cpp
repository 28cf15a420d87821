/*
 * Checks the SQLite store behind the sudoku screen: saved games in the progress table and finished
 * ones in completed. Solo games live under the slot "solo:" plus their id, with at most five
 * listed, while the slot "online" stands apart. Tests write through the store or put rows straight
 * into the table, then compare what the store answers with what the table really holds. Tests of
 * what open() does to existing rows first build a database file, close it and only then open the
 * store on it.
 */
#include "foundation/damaged_fields.h"
#include "foundation/json_fields.h"
#include "table/sudoku_rules.h"
#include "table/sudoku_store.h"
#include "sudoku_fixtures.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using nlohmann::json;

namespace {

// Makes an id of 32 hex digits, padded with zeros; the 33rd byte holds the terminator. The number
// appears in hex, so game_id(10) ends in 0a.
std::string game_id(int n)
{
    char buf[33];
    std::snprintf(buf, sizeof buf, "%032x", n);
    return buf;
}

// A saved solo game as the table screen writes it; `progress` puts one digit on the board.
json game(const std::string &id, bool progress = true, const std::string &difficulty = "easy")
{
    // Every third cell is open, cell 0 among them. The digit written there below makes the board
    // differ from the givens, which is what counts as progress.
    Sudoku::Grid puzzle = sudoku_base_grid();
    for (int i = 0; i < 81; i += 3)
        puzzle[i] = 0;
    json st = Sudoku::state(puzzle, sudoku_base_grid(), difficulty);
    if (progress)
        st["board"][0] = 4;
    return {{"id", id}, {"difficulty", difficulty}, {"state", st}, {"elapsed_ms", 1234}, {"selected", -1},
            {"notes_mode", false}};
}

// Keeps the order of saved_games(), newest first, so that tests can compare order as well as
// content.
std::vector<std::string> listed_ids(SudokuStore &store)
{
    std::vector<std::string> ids;
    for (const json &g : store.saved_games())
        ids.push_back(g["id"].get<std::string>());
    return ids;
}

// Rows of a table, read past the store.
std::vector<std::string> column(SudokuStore &store, const char *sql)
{
    // Returns the first column as text, whatever its type, so a count comes back as "6". The store
    // must be open, since its database handle is dereferenced.
    std::vector<std::string> out;
    SQLite::Statement q(*store.db.db(), sql);
    while (q.executeStep())
        out.push_back(q.getColumn(0).getString());
    return out;
}

// Writes past the store's own checks, which lets a test plant rows that save_game() would refuse,
// change or delete. Bound parameters count from 1.
void put_row(SQLite::Database &d, const std::string &slot, const std::string &data)
{
    SQLite::Statement q(d, "INSERT INTO progress (slot, data) VALUES (?, ?)");
    q.bind(1, slot);
    q.bind(2, data);
    q.exec();
}

// Gives each test its own empty database in memory. A failed open in SetUp() keeps the test body
// from running.
class SudokuStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.open(":memory:")); }
    SudokuStore store;
};

} // namespace

TEST_F(SudokuStoreTest, SavesCanonicalTextAndLoadsItBack)
{
    // save_game() and load_game() take the whole slot, while delete_game() and complete() take the
    // bare id.
    const std::string slot = "solo:" + game_id(1);
    json g = game(game_id(1));
    // The store must not drop keys it does not know, or a game would lose data on its way through.
    g["state"]["extra"] = "unknown keys stay";
    ASSERT_TRUE(store.save_game(slot, g));
    EXPECT_EQ(store.load_game(slot), g);
    // A json object keeps its keys sorted, so equal games give equal text whatever order their
    // keys were set in.
    EXPECT_EQ(column(store, "SELECT data FROM progress"), std::vector<std::string>{g.dump()});
    // A missing game reads as an empty object, not as null or an error.
    EXPECT_EQ(store.load_game("solo:" + game_id(2)), json::object());

    // Values only ever travel as bound parameters.
    const std::string odd = "solo:x'); DROP TABLE progress; --";
    ASSERT_TRUE(store.save_game(odd, game("x'); DROP TABLE progress; --")));
    EXPECT_EQ(store.load_game(odd)["id"], "x'); DROP TABLE progress; --");
    EXPECT_TRUE(store.delete_game("x'); DROP TABLE progress; --"));
    EXPECT_EQ(store.load_game(odd), json::object());
    EXPECT_EQ(store.load_game(slot), g);
}

// A save without progress also removes the older row under that slot and still reports success.
// Progress means a digit beyond the givens, a pencil mark or a hint, and it only counts when the
// state is well formed: with 80 board cells even a pencil mark does not save the game.
TEST_F(SudokuStoreTest, GameWithoutProgressIsDeletedInsteadOfStored)
{
    const std::string id = game_id(7), slot = "solo:" + id;
    const struct {
        const char *name;
        std::function<void(json &)> edit;
        bool stored;
    } cases[] = {
        {"board equals givens", [](json &) {}, false},
        {"one pencil mark", [](json &g) { g["state"]["notes"][1] = {5}; }, true},
        {"one hint", [](json &g) { g["state"]["hints"] = 1; }, true},
        {"one digit", [](json &g) { g["state"]["board"][0] = 2; }, true},
        {"80 cells with notes", [](json &g) {
             g["state"]["board"].erase(80);
             g["state"]["notes"][1] = {5};
         },
         false},
        {"no state", [](json &g) { g.erase("state"); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stored game with progress; without it, a deletion would look the
        // same as a save that did nothing.
        ASSERT_TRUE(store.save_game(slot, game(id)));
        json g = game(id, false);
        c.edit(g);
        EXPECT_TRUE(store.save_game(slot, g));
        EXPECT_EQ(store.load_game(slot), c.stored ? g : json::object());
    }
    // Nothing saved yet under a new id: nothing stored, still a success.
    EXPECT_TRUE(store.save_game("solo:" + game_id(8), game(game_id(8), false)));
    EXPECT_EQ(store.load_game("solo:" + game_id(8)), json::object());
}

TEST_F(SudokuStoreTest, SixthGameDropsTheFirstSavedAndOnlineNeverCounts)
{
    // The online entry has no state at all, yet it is stored, so the progress rule applies to solo
    // slots only.
    ASSERT_TRUE(store.save_game("online", {{"id", "room:1"}, {"elapsed_ms", 5}}));
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(store.save_game("solo:" + game_id(n), game(game_id(n))));
    // Saving the first game again keeps its place at the back.
    json again = game(game_id(1));
    again["elapsed_ms"] = 99999;
    ASSERT_TRUE(store.save_game("solo:" + game_id(1), again));
    EXPECT_EQ(listed_ids(store), (std::vector<std::string>{game_id(5), game_id(4), game_id(3), game_id(2), game_id(1)}));

    // Game 1 goes although it was written last, because its place dates from its first save.
    // Updating a game must therefore not give it a new row at the end.
    ASSERT_TRUE(store.save_game("solo:" + game_id(6), game(game_id(6))));
    EXPECT_EQ(listed_ids(store), (std::vector<std::string>{game_id(6), game_id(5), game_id(4), game_id(3), game_id(2)}));
    EXPECT_EQ(store.load_game("online")["id"], "room:1");

    // The online timer, saved last, pushes out no solo game.
    ASSERT_TRUE(store.save_game("online", {{"id", "room:2"}, {"elapsed_ms", 0}}));
    EXPECT_EQ(listed_ids(store).size(), 5u);
    EXPECT_EQ(store.load_game("online")["id"], "room:2");
    // Six rows are five solo games plus one online entry, which was replaced rather than added.
    EXPECT_EQ(column(store, "SELECT count(*) FROM progress"), std::vector<std::string>{"6"});
}

TEST_F(SudokuStoreTest, FailedTrimRollsTheSaveBack)
{
    for (int n = 1; n <= 5; ++n)
        ASSERT_TRUE(store.save_game("solo:" + game_id(n), game(game_id(n))));
    // RAISE(ABORT) undoes only the delete that fails. The new row written before it goes away only
    // if save_game() runs both steps in one transaction and rolls that back.
    store.db.exec("CREATE TRIGGER no_delete BEFORE DELETE ON progress BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_FALSE(store.save_game("solo:" + game_id(6), game(game_id(6))));
    EXPECT_EQ(store.load_game("solo:" + game_id(6)), json::object());
    EXPECT_EQ(listed_ids(store).size(), 5u);

    // The same for a completion whose saved game cannot be removed.
    EXPECT_FALSE(store.complete(game_id(1), "easy", 1000, 0));
    // The completion record must vanish together with the failed delete, or a game could count as
    // finished and still be offered for play.
    EXPECT_EQ(store.stats("easy")["count"], 0);
}

// The first completion of an id stands. A repeat with another time and hint count succeeds without
// changing the record, so a repeated call cannot improve a result, but it still clears a saved
// game that has come back.
TEST_F(SudokuStoreTest, CompleteRecordsOnceAndRemovesTheGame)
{
    const std::string id = game_id(3);
    ASSERT_TRUE(store.save_game("solo:" + id, game(id)));
    ASSERT_TRUE(store.complete(id, "hard", 61000, 2));
    EXPECT_EQ(store.load_game("solo:" + id), json::object());

    ASSERT_TRUE(store.save_game("solo:" + id, game(id)));
    EXPECT_TRUE(store.complete(id, "hard", 5, 0));
    EXPECT_EQ(store.load_game("solo:" + id), json::object());
    EXPECT_EQ(column(store, "SELECT id || ' ' || difficulty || ' ' || elapsed_ms || ' ' || hints FROM completed"),
              std::vector<std::string>{id + " hard 61000 2"});
    // The stamp has whole seconds and carries no fraction or zone.
    const auto stamp = column(store, "SELECT finished_at FROM completed");
    ASSERT_EQ(stamp.size(), 1u);
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(QString::fromStdString(stamp[0])).hasMatch())
        << stamp[0];
}

// Times go in completion order, and last_ms follows that order, not size: 2, 2, 1 gives last 1.
// Its average is 5 / 3 = 1.67, rounded to 2, while 1, 1, 2 gives 1.33 and so 1.
TEST_F(SudokuStoreTest, StatsPerLevel)
{
    const struct {
        std::vector<int64_t> times;
        int64_t best, last, average;
    } cases[] = {
        {{}, 0, 0, 0},
        {{1, 2}, 1, 2, 2},  // a half rounds away from zero
        {{1, 1, 2}, 1, 2, 1},
        {{2, 2, 1}, 1, 1, 2},
        {{90000, 30000, 60000}, 30000, 60000, 60000},
    };
    // Runs on across the cases, because a completion under an id already recorded would not be
    // counted.
    int n = 0;
    for (const auto &c : cases) {
        ASSERT_TRUE(store.reset_stats());
        for (int64_t t : c.times) {
            ASSERT_TRUE(store.complete(game_id(++n), "normal", t, 0));
            // An easy game of 7 ms follows each normal one. If the levels were mixed, the last
            // case would count 6 games with a best time of 7.
            ASSERT_TRUE(store.complete(game_id(++n), "easy", 7, 0));
        }
        const json s = store.stats("normal");
        EXPECT_EQ(s, (json{{"count", c.times.size()}, {"best_ms", c.best}, {"last_ms", c.last}, {"average_ms", c.average}}))
            << s.dump();
    }
    // A level without games answers zeros, so the average never divides by nothing.
    EXPECT_EQ(store.stats("hard"), (json{{"count", 0}, {"best_ms", 0}, {"last_ms", 0}, {"average_ms", 0}}));

    // Resetting the statistics must leave games in progress alone.
    ASSERT_TRUE(store.save_game("solo:" + game_id(999), game(game_id(999))));
    ASSERT_TRUE(store.reset_stats());
    EXPECT_EQ(store.stats("easy")["count"], 0);
    EXPECT_EQ(listed_ids(store), std::vector<std::string>{game_id(999)});
}

// Only rows 1 and 3 can be listed. The others are finished, have a missing or numeric id, hold a
// short board, or are not a JSON object. A missing outcome reads as unfinished, so row 3 stays on
// offer.
TEST_F(SudokuStoreTest, SavedGamesSkipDamagedRowsWithoutDeletingThem)
{
    SQLite::Database &d = *store.db.db();
    json finished = game(game_id(2));
    finished["state"]["outcome"] = "solved";
    json no_outcome = game(game_id(3));
    no_outcome["state"].erase("outcome");
    json no_id = game(game_id(4));
    no_id.erase("id");
    json short_board = game(game_id(5));
    short_board["state"]["board"].erase(0);
    json numeric_id = game(game_id(6));
    numeric_id["id"] = 6;
    put_row(d, "solo:" + game_id(1), game(game_id(1)).dump());
    put_row(d, "solo:" + game_id(2), finished.dump());
    put_row(d, "solo:" + game_id(3), no_outcome.dump());
    put_row(d, "solo:" + game_id(4), no_id.dump());
    put_row(d, "solo:" + game_id(5), short_board.dump());
    put_row(d, "solo:" + game_id(6), numeric_id.dump());
    put_row(d, "solo:" + game_id(7), "{not json");
    // This is valid JSON but not an object, so a successful parse alone is not enough.
    put_row(d, "solo:" + game_id(8), "[1, 2]");
    // Carries a proper id, which shows that the slot and not the id keeps it off the list.
    put_row(d, "online", json{{"id", game_id(9)}, {"elapsed_ms", 1}}.dump());
    EXPECT_EQ(listed_ids(store), (std::vector<std::string>{game_id(3), game_id(1)}));
    EXPECT_EQ(store.load_game("solo:" + game_id(7)), json::object());
    EXPECT_EQ(store.load_game("solo:" + game_id(8)), json::object());
    // All eight solo rows and the online one are still there: listing skips a row but never cleans
    // it up.
    EXPECT_EQ(column(store, "SELECT count(*) FROM progress"), std::vector<std::string>{"9"});
}

// Old files used the difficulty as the slot, which gave one game per level. Opening moves such a
// row to "solo:" plus its id, removes valid games without progress and keeps the five newest
// listable ones. Row order decides age, so the insert order below matters.
TEST(SudokuStore, OpenMigratesOldSlotsAndCleansUp)
{
    // Declared before the store, so it is destroyed after it and the file is closed before the
    // folder is deleted.
    QTemporaryDir dir;
    const std::string path = dir.filePath("sudoku.sqlite3").toStdString();
    {
        SQLite::Database d(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        d.exec("CREATE TABLE progress (slot TEXT PRIMARY KEY, data TEXT NOT NULL)");
        for (int n = 10; n < 13; ++n)
            put_row(d, "solo:" + game_id(n), game(game_id(n)).dump());
        json kept = game(game_id(2), true, "easy");
        // 777 differs from the 1234 that game() writes, so it shows which of the two rows for game
        // 2 survived.
        kept["elapsed_ms"] = 777;
        put_row(d, "solo:" + game_id(2), kept.dump());
        put_row(d, "solo:" + game_id(3), game(game_id(3), false).dump());  // no progress: removed
        json short_board = game(game_id(4), false);
        short_board["state"]["board"].erase(0);
        put_row(d, "solo:" + game_id(4), short_board.dump());  // not 81 cells: left alone
        json old = game(game_id(1), true, "easy");
        // With the field gone, the level can only come from the old slot name.
        old.erase("difficulty");
        put_row(d, "normal", old.dump());                        // moves to solo:1 as "normal"
        put_row(d, "hard", game(game_id(2), true, "hard").dump());  // solo:2 exists and wins
        put_row(d, "easy", "[\"not an object\"]");               // stays where it is
    }
    SudokuStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(column(store, "SELECT slot FROM progress WHERE slot NOT LIKE 'solo:%'"), std::vector<std::string>{"easy"});
    const json moved = store.load_game("solo:" + game_id(1));
    EXPECT_EQ(moved["difficulty"], "normal");
    // Only the outer difficulty is filled in; the state moves over untouched and still says "easy"
    // inside.
    EXPECT_EQ(moved["state"], game(game_id(1))["state"]);
    EXPECT_EQ(store.load_game("solo:" + game_id(2))["elapsed_ms"], 777);
    EXPECT_EQ(store.load_game("solo:" + game_id(2))["difficulty"], "easy");
    EXPECT_EQ(store.load_game("solo:" + game_id(3)), json::object());
    // Five listable solo games remain, the migrated one newest; neither the unmigrated
    // row nor the unlistable short board takes a place, and neither is deleted.
    EXPECT_EQ(column(store, "SELECT substr(slot, 6) FROM progress WHERE slot LIKE 'solo:%' ORDER BY rowid DESC"),
              (std::vector<std::string>{game_id(1), game_id(4), game_id(2), game_id(12), game_id(11), game_id(10)}));
    store.close();

    // Opening again changes nothing.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(listed_ids(store),
              (std::vector<std::string>{game_id(1), game_id(2), game_id(12), game_id(11), game_id(10)}));
    // Six solo rows and the old "easy" row make seven. Migration and clean-up have to be
    // repeatable, since they run at each open.
    EXPECT_EQ(column(store, "SELECT count(*) FROM progress"), std::vector<std::string>{"7"});
}

TEST(SudokuStore, DeepRowsAreSkippedAtOpenAndLeftInPlace)
{
    // Nested far past the JSON reader's limit: copying or writing such a value again
    // recurses once per level and overflows the stack.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    QTemporaryDir dir;
    const std::string path = dir.filePath("sudoku.sqlite3").toStdString();
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"easy", R"({"id":")" + game_id(1) + R"(","deep":)" + deep + "}"},   // an old slot the migration re-saves
        {"solo:" + game_id(2), R"({"id":")" + game_id(2) + R"(","state":{"board":)" + deep + "}}"},
        {"solo:" + game_id(3), R"({"id":")" + game_id(3) + R"(","state":)" + deep + "}"},
    };
    {
        SQLite::Database d(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        d.exec("CREATE TABLE progress (slot TEXT PRIMARY KEY, data TEXT NOT NULL)");
        for (const auto &[slot, data] : rows)
            put_row(d, slot, data);
        // Six sound games are one more than the list holds, so game 10 drops off. If a damaged row
        // took a place, game 11 would be missing too.
        for (int n = 10; n < 16; ++n)
            put_row(d, "solo:" + game_id(n), game(game_id(n)).dump());
    }
    SudokuStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(listed_ids(store),
              (std::vector<std::string>{game_id(15), game_id(14), game_id(13), game_id(12), game_id(11)}));
    for (const auto &[slot, data] : rows) {
        EXPECT_EQ(store.load_game(slot), json::object()) << slot;
        // Read straight from the table, because load_game() answers the same empty object for an
        // unreadable row and a missing one.
        SQLite::Statement q(*store.db.db(), "SELECT data FROM progress WHERE slot = ?");
        q.bind(1, slot);
        ASSERT_TRUE(q.executeStep()) << slot;
        EXPECT_EQ(q.getColumn(0).getString(), data) << "left as it was: " << slot;
    }
}

// A store that was never opened, one that failed to open and one closed again must behave alike:
// writes return false and reads return their usual empty shape. The screen can then go on without
// a database and needs no special case.
TEST(SudokuStore, ClosedOrFailedStoreAnswersEmpty)
{
    QTemporaryDir dir;
    SudokuStore never, failed, closed;
    // SQLite creates a missing file but not the folders above it, so this open fails.
    EXPECT_FALSE(failed.open(dir.filePath("missing/folder/sudoku.sqlite3").toStdString()));
    ASSERT_TRUE(closed.open(":memory:"));
    // Something was saved before closing, which would expose answers kept in memory.
    ASSERT_TRUE(closed.save_game("solo:" + game_id(1), game(game_id(1))));
    closed.close();
    const json zeros{{"count", 0}, {"best_ms", 0}, {"last_ms", 0}, {"average_ms", 0}};
    for (SudokuStore *s : {&never, &failed, &closed}) {
        EXPECT_FALSE(s->ready());
        EXPECT_FALSE(s->save_game("solo:" + game_id(1), game(game_id(1))));
        EXPECT_FALSE(s->save_game("online", {{"id", "r:1"}}));
        EXPECT_EQ(s->load_game("solo:" + game_id(1)), json::object());
        EXPECT_FALSE(s->delete_game(game_id(1)));
        EXPECT_FALSE(s->complete(game_id(1), "easy", 1, 0));
        EXPECT_EQ(s->stats("easy"), zeros);
        EXPECT_FALSE(s->reset_stats());
        EXPECT_EQ(s->saved_games(), json::array());
    }
}

// A damaged row is not an empty game: the clean-up at open leaves it where it is and
// the list does not offer it. Only the valid untouched game goes.
TEST(SudokuStore, OpenRemovesOnlyValidEmptyGames)
{
    // index picks one element of the field; -1 replaces the field as a whole.
    struct Damage { const char *field; int index; json value; };
    const Damage damages[] = {
        {"board", 0, true}, {"board", 1, -1}, {"board", 2, -2147483648ll}, {"board", 0, "4"},
        {"givens", 1, true}, {"givens", 1, "5"}, {"givens", 1, -1}, {"board", -1, json::array()},
        {"notes", 0, "x"}, {"hints", -1, -3}, {"hints", -1, "1"}, {"checks", -1, 1000000000},
        {"solution", 4, 0}, {"solution", 4, true}, {"solution", 4, "5"}, {"solution", 4, -2147483648ll},
        {"owners", 0, true}, {"errors", -1, "x"}, {"board", -1, nullptr},
    };
    QTemporaryDir dir;
    const std::string path = dir.filePath("sudoku.sqlite3").toStdString();
    {
        SQLite::Database d(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        d.exec("CREATE TABLE progress (slot TEXT PRIMARY KEY, data TEXT NOT NULL)");
        put_row(d, "solo:" + game_id(1), game(game_id(1), false).dump());
        int n = 2;
        for (const Damage &c : damages) {
            // Without its damage this game would be removed at open, so a row that survives was
            // recognised as damaged.
            json g = game(game_id(n), false);
            // Has to be a reference, or the damage would land in a copy and never reach the row.
            json &field = g["state"][c.field];
            (c.index < 0 ? field : field[c.index]) = c.value;
            put_row(d, "solo:" + game_id(n++), g.dump());
        }
    }
    SudokuStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.load_game("solo:" + game_id(1)), json::object());
    // One row per damage is left, so only game 1 went. There are more than five, so the limit on
    // saved games does not remove damaged rows either.
    EXPECT_EQ(column(store, "SELECT count(*) FROM progress"), std::vector<std::string>{std::to_string(std::size(damages))});
    EXPECT_TRUE(store.saved_games().empty());
}

// A saved sudoku damaged field by field: the store stores, lists and loads it and
// the screen's check answers, all without a throw; a damaged game is never listed.
TEST(SudokuStore, EveryFieldOfASavedGameWithAWrongType)
{
    SudokuStore store;
    ASSERT_TRUE(store.open(":memory:"));
    const std::string id = game_id(1);
    const json sound = game(id);
    // The starting game has to be valid, or the check below would hold for each variant without
    // proving anything.
    ASSERT_TRUE(Sudoku::valid_saved(sound["state"]));
    DamagedFields::for_each(sound, 4, [&](const json &damaged, const std::string &where) {
        // Removes what the previous variant left, so that a listed game can only come from this
        // one.
        EXPECT_NO_THROW(store.delete_game(id)) << where;
        EXPECT_NO_THROW(store.save_game("solo:" + id, damaged)) << where;
        json listed;
        EXPECT_NO_THROW(listed = store.saved_games()) << where;
        EXPECT_NO_THROW(store.load_game("solo:" + id)) << where;
        // Yields null when the state is missing, which the && below turns into "not valid" before
        // the pointer is read.
        const json *state = JsonFields::member(damaged, "state");
        bool valid = false;
        EXPECT_NO_THROW(valid = state && Sudoku::valid_saved(*state)) << where;
        // Works in one direction only. Damage outside the state, to the id for example, leaves the
        // state valid, and then the list may or may not hold the game.
        if (!valid) {
            EXPECT_TRUE(listed.empty()) << where;
        }
    });
}
