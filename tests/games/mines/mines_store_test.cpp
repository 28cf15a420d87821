/*
 * Tests the SQLite store of minesweeper without any screen. One call to persist() takes a game's
 * meta and some of its tiles and feeds three tables: games for unfinished games, tiles for their
 * cells, and results for the statistics. The tests read back through the store's methods and,
 * where these would hide a row, with direct SQL. They cover what survives a failed write, a sixth
 * game, a finish, a deletion and a reset, and what a closed store or a damaged row answers.
 */
#include "games/mines/mines_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {

// One action is the default because the store writes nothing for a game with none.
json meta(const std::string &id, const std::string &variant = "infinite", const std::string &level = "easy",
          int actions = 1)
{
    return json{{"id", id},       {"variant", variant}, {"level", level}, {"actions", actions},
                {"outcome", ""},  {"elapsed", 0},       {"completed", 0}, {"seed", 7}};
}

// The keys have the form "x:y". The mark is worked out from the position, so a tile read back from
// the wrong place shows: (-1, 2) gives -10 + 2 = -8.
std::map<std::string, json> tiles(std::initializer_list<std::pair<int, int>> at)
{
    std::map<std::string, json> out;
    for (auto [x, y] : at)
        out[std::to_string(x) + ":" + std::to_string(y)] = json{{"x", x}, {"y", y}, {"mark", x * 10 + y}};
    return out;
}

// Gives the first column of the first row, so it serves for counts and for single values alike.
// The answer -1 means that no row matched, which a count never gives.
int rows(MinesStore &s, const std::string &sql)
{
    SQLite::Statement q(*s.database(), sql);
    return q.executeStep() ? q.getColumn(0).getInt() : -1;
}

// Keeps the store's own order, newest game first, which the tests compare as it is.
std::vector<std::string> saved_ids(MinesStore &s)
{
    std::vector<std::string> out;
    for (const json &g : s.saved_games())
        out.push_back(g["id"]);
    return out;
}

// The database lives in memory and is opened anew for each test, so no rows pass from one test to
// another.
struct MinesStoreTest : ::testing::Test {
    MinesStore s;
    void SetUp() override { ASSERT_TRUE(s.open(":memory:")); }
};

} // namespace

TEST_F(MinesStoreTest, NothingIsWrittenBeforeTheFirstAction)
{
    // Skipping the write is not a failure: the call still answers true.
    EXPECT_TRUE(s.persist(meta("a", "infinite", "easy", 0), tiles({{0, 0}})));
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM results"), 0);
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM games"), 0);
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM tiles"), 0);
}

TEST_F(MinesStoreTest, GamesTheirTilesAndResultsRoundTrip)
{
    ASSERT_TRUE(s.persist(meta("a"), tiles({{0, 0}, {-1, 2}})));
    EXPECT_EQ(s.tile("a", -1, 2)["mark"], -8);
    EXPECT_TRUE(s.tile("a", 5, 5).empty());
    EXPECT_TRUE(s.tile("b", 0, 0).empty());
    json m = meta("a");
    m["completed"] = 3;
    m["actions"] = 9;
    // Only one of the two tiles is passed again. The other must stay, so a save adds or replaces
    // tiles and does not clear the rest.
    ASSERT_TRUE(s.persist(m, tiles({{-1, 2}})));
    EXPECT_EQ(s.saved_games().size(), 1u);
    EXPECT_EQ(s.saved_games()[0]["actions"], 9);
    EXPECT_EQ(rows(s, "SELECT completed FROM results WHERE id = 'a'"), 3);
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM tiles WHERE game = 'a'"), 2);
    // A later save changes the result but keeps its variant and level.
    m["variant"] = "classic";
    ASSERT_TRUE(s.persist(m, {}));
    // The result is still found under the endless variant, although the last meta called the game
    // classic.
    EXPECT_EQ(s.stats("infinite")["completed"], 3);
}

TEST_F(MinesStoreTest, AFailureInTheMiddleRollsEverythingBack)
{
    ASSERT_TRUE(s.persist(meta("a"), tiles({{0, 0}})));
    // The trigger fails on a tile with x = 3 alone, so a save can get part of its work done before
    // it breaks.
    ASSERT_TRUE(s.database()->exec("CREATE TEMP TRIGGER stop BEFORE INSERT ON tiles WHEN NEW.x = 3"
                                   " BEGIN SELECT RAISE(ABORT, 'full'); END") >= 0);
    json m = meta("a");
    m["completed"] = 2;
    m["actions"] = 5;
    EXPECT_FALSE(s.persist(m, tiles({{0, 0}, {3, 0}})));
    // Actions and completed keep their values from the first save, 1 and 0, so the game row, the
    // result and the tiles are written together or not at all.
    EXPECT_EQ(s.saved_games()[0]["actions"], 1);
    EXPECT_EQ(rows(s, "SELECT completed FROM results WHERE id = 'a'"), 0);
    EXPECT_EQ(s.tile("a", 0, 0)["mark"], 0);
    // The same for a game with no earlier rows: neither its result nor its entry in the list may
    // remain.
    EXPECT_FALSE(s.persist(meta("b"), tiles({{3, 0}})));
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM results WHERE id = 'b'"), 0);
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"a"});
    s.database()->exec("DROP TRIGGER stop");
    // The very call that failed now succeeds, which shows that the rollback left the connection
    // usable.
    EXPECT_TRUE(s.persist(m, tiles({{0, 0}, {3, 0}})));
}

TEST_F(MinesStoreTest, TheSixthGamePushesOutTheOldestAndResumingKeepsTheOrder)
{
    for (const char *id : {"g1", "g2", "g3", "g4", "g5"})
        ASSERT_TRUE(s.persist(meta(id), tiles({{0, 0}})));
    // Playing the oldest on does not make it newer.
    ASSERT_TRUE(s.persist(meta("g1", "infinite", "easy", 4), tiles({{1, 1}})));
    EXPECT_EQ(saved_ids(s), (std::vector<std::string>{"g5", "g4", "g3", "g2", "g1"}));
    // The order follows the first save, so g1 goes although it was played last. Its tiles go with
    // it.
    ASSERT_TRUE(s.persist(meta("g6"), tiles({{0, 0}})));
    EXPECT_EQ(saved_ids(s), (std::vector<std::string>{"g6", "g5", "g4", "g3", "g2"}));
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM tiles WHERE game = 'g1'"), 0);
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM results"), 6) << "results are never deleted";
}

TEST_F(MinesStoreTest, AFinishedGameLeavesOnlyItsResult)
{
    // An unfinished save comes first, so that there are a game row and a tile for the finishing
    // save to remove.
    ASSERT_TRUE(s.persist(meta("c", "classic", "normal", 3), tiles({{0, 0}})));
    json won = meta("c", "classic", "normal", 9);
    won["outcome"] = "won";
    won["elapsed"] = 61000;
    won["completed"] = 1;
    ASSERT_TRUE(s.persist(won, tiles({{0, 0}})));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM tiles"), 0);
    const json st = s.stats("classic", "normal");
    EXPECT_EQ(st["wins"], 1);
    EXPECT_EQ(st["best"], 61000);
    EXPECT_EQ(s.stats("classic", "easy")["wins"], 0);
}

TEST_F(MinesStoreTest, DeletingKeepsTheResult)
{
    json m = meta("e");
    m["completed"] = 4;
    ASSERT_TRUE(s.persist(m, tiles({{0, 0}, {1, 0}})));
    ASSERT_TRUE(s.delete_game("e"));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(rows(s, "SELECT COUNT(*) FROM tiles"), 0);
    EXPECT_EQ(s.stats("infinite")["completed"], 4);
}

TEST_F(MinesStoreTest, ClassicStatisticsAndTheirBaselines)
{
    // One finished or unfinished classic game; an empty outcome means it is still going on.
    struct Row {
        const char *id, *level, *outcome;
        int elapsed;
    };
    // Only won games give times: the best is 30000 and the average (30000 + 45500) / 2 = 37750.
    // The 9000 of the loss and the 5000 of the unfinished game stay out.
    const Row played[] = {{"w1", "easy", "won", 30000}, {"w2", "easy", "won", 45500}, {"l1", "easy", "lost", 9000},
                          {"l2", "hard", "lost", 1000}, {"u1", "easy", "", 5000}};
    for (const Row &r : played) {
        json m = meta(r.id, "classic", r.level, 2);
        m["outcome"] = r.outcome;
        m["elapsed"] = r.elapsed;
        ASSERT_TRUE(s.persist(m, {}));
    }
    EXPECT_EQ(s.stats("classic", "easy"),
              (json{{"wins", 2}, {"losses", 1}, {"best", 30000}, {"average", 37750}, {"completed", 0}}));
    // Losses only: no times.
    EXPECT_EQ(s.stats("classic", "hard"),
              (json{{"wins", 0}, {"losses", 1}, {"best", 0}, {"average", 0}, {"completed", 0}}));

    ASSERT_TRUE(s.reset_stats());
    EXPECT_EQ(s.stats("classic", "easy")["wins"], 0);
    EXPECT_EQ(s.saved_games().size(), 1u) << "unfinished games stay";
    // The game unfinished at the reset and won afterwards is left out; a new one counts.
    json u1 = meta("u1", "classic", "easy", 3);
    u1["outcome"] = "won";
    u1["elapsed"] = 2000;
    ASSERT_TRUE(s.persist(u1, {}));
    json n1 = meta("n1", "classic", "easy", 3);
    n1["outcome"] = "won";
    n1["elapsed"] = 70001;
    ASSERT_TRUE(s.persist(n1, {}));
    EXPECT_EQ(s.stats("classic", "easy"),
              (json{{"wins", 1}, {"losses", 0}, {"best", 70001}, {"average", 70001}, {"completed", 0}}));
}

TEST_F(MinesStoreTest, EndlessStatisticsCountTilesAboveTheBaseline)
{
    json a = meta("a");
    a["completed"] = 5;
    json b = meta("b");
    b["completed"] = 2;
    ASSERT_TRUE(s.persist(a, {}));
    ASSERT_TRUE(s.persist(b, {}));
    EXPECT_EQ(s.stats("infinite")["completed"], 7);
    ASSERT_TRUE(s.reset_stats());
    EXPECT_EQ(s.stats("infinite")["completed"], 0);
    // Each game counts from its own value at the reset: a gives 8 - 5 = 3, b gives 2 - 2 = 0 and
    // the new c gives 1, together 4.
    a["completed"] = 8;
    ASSERT_TRUE(s.persist(a, {}));
    json c = meta("c");
    c["completed"] = 1;
    ASSERT_TRUE(s.persist(c, {}));
    EXPECT_EQ(s.stats("infinite")["completed"], 4);
    // A second reset replaces the baseline.
    ASSERT_TRUE(s.reset_stats());
    // The baseline of a is now 8, so 9 - 8 = 1, and c adds 1 - 1 = 0. With the first baseline
    // still in force the sum would be 5.
    a["completed"] = 9;
    ASSERT_TRUE(s.persist(a, {}));
    EXPECT_EQ(s.stats("infinite")["completed"], 1);
}

TEST(MinesStoreClosed, AnswersItsEmptyResults)
{
    // The store was never opened. Writes answer false and reads answer empty or zero values, so
    // callers need no check of their own first.
    MinesStore s;
    EXPECT_FALSE(s.persist(meta("a"), {}));
    EXPECT_FALSE(s.delete_game("a"));
    EXPECT_FALSE(s.reset_stats());
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_TRUE(s.tile("a", 0, 0).empty());
    EXPECT_EQ(s.stats("classic", "easy")["wins"], 0);
    QTemporaryDir dir;
    // SQLite creates a missing file but not the folders above it, so opening fails and the store
    // stays not ready.
    EXPECT_FALSE(s.open(dir.filePath("missing/folder/mines.sqlite3").toStdString()));
    EXPECT_FALSE(s.ready());
}

TEST(MinesStoreFile, ADamagedRowIsSkipped)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("mines.sqlite3").toStdString();
    MinesStore s;
    ASSERT_TRUE(s.open(path));
    ASSERT_TRUE(s.persist(meta("a"), tiles({{0, 0}})));
    // Both rows are broken past the store's own methods: a game whose JSON is cut short, and tile
    // data of 300 opening brackets that never close.
    s.database()->exec("INSERT INTO games (id, data) VALUES ('bad', '{\"id\": [[[')");
    s.database()->exec("UPDATE tiles SET data = '" + std::string(300, '[') + "'");
    // Closing and opening again makes the store meet the damage as a newly started program would.
    s.close();
    ASSERT_TRUE(s.open(path));
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"a"});
    // A tile that cannot be parsed reads like one that was never saved, while its game stays in
    // the list.
    EXPECT_TRUE(s.tile("a", 0, 0).empty());
}
