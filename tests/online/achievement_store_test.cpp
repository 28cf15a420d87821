/*
 * Drives an achievement store on a real SQLite file in a temporary directory, checking how
 * progress is capped, when an unlock is stamped and what survives closing or odd rows. The tests
 * set the clock by hand, change progress through add() and set_progress(), and read the result
 * through entries(), which lists the definitions whether or not they have a row. A second
 * connection to the same file counts or plants rows that the store itself would not show.
 */
#include "online/achievement_store.h"

#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using json = nlohmann::json;

namespace {

class AchievementStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("achievements.sqlite3")).toStdString();
        // The store asks for the time through this function, which reads the member at each call.
        // A test that sets clock therefore decides the stamp of the next unlock.
        store.now = [this] { return clock; };
        ASSERT_TRUE(store.open(path));
    }

    // {progress, unlockedAt} of one achievement as entries() reports it.
    json state(const std::string &id)
    {
        for (const json &e : store.entries())
            if (e["id"] == id)
                return {e["progress"], e["unlockedAt"]};
        // No such id gives null, which differs from the pair {0, 0} of an achievement that is
        // merely untouched.
        return nullptr;
    }

    int rows()
    {
        // A connection of its own sees what was really committed to the file. entries() could not
        // tell this, as it reports missing rows as zeros.
        SQLite::Database raw(path);
        return raw.execAndGet("SELECT COUNT(*) FROM achievements").getInt();
    }

    // Declared before the store, so it is destroyed after it: the database is closed before its
    // directory is removed.
    QTemporaryDir dir;
    std::string path;
    int64_t clock = 1000;
    AchievementStore store;
};

} // namespace

TEST_F(AchievementStoreTest, EmptyTableListsEveryDefinitionLocked)
{
    const json entries = store.entries();
    ASSERT_EQ(entries.size(), 3u);
    const char *ids[] = {"first_chess_win", "hard_chess_win", "chess_five_wins"};
    for (size_t i = 0; i < 3; ++i) {
        // An entry is the definition with the two state fields added, in the order of DEFINITIONS.
        json expected = AchievementStore::DEFINITIONS[i];
        expected["progress"] = 0;
        expected["unlockedAt"] = 0;
        EXPECT_EQ(entries[i], expected);
        EXPECT_EQ(entries[i]["id"], ids[i]);
    }
    EXPECT_EQ(AchievementStore::definition("chess_five_wins")["target"], 5);
    EXPECT_EQ(AchievementStore::definition("chess_five_wins")["title"], "Шахматный вечер");
    EXPECT_EQ(AchievementStore::definition("nope"), json::object());
}

// Each step's call, its answer, and the achievement's state after it.
TEST_F(AchievementStoreTest, ProgressGrowsToTheTargetAndUnlocksOnce)
{
    struct Step {
        const char *what;
        bool add; // else set_progress
        int64_t value;
        int64_t time;
        bool ok;
        json after; // {progress, unlockedAt}
    };
    // The steps share one row, so their order matters. The target is 5: from 4, adding 3 would
    // make 7, is stored as 5 and stamps the unlock with 1300. After that neither the progress nor
    // the stamp moves, and lower values are accepted without effect.
    const Step steps[] = {
        {"add 2", true, 2, 1000, true, {2, 0}},
        {"set below keeps", false, 1, 1100, true, {2, 0}},
        {"set up", false, 4, 1200, true, {4, 0}},
        {"add past target", true, 3, 1300, true, {5, 1300}},
        {"add again keeps stamp", true, 1, 1400, true, {5, 1300}},
        {"set past target", false, 9, 1500, true, {5, 1300}},
        {"set lower changes nothing", false, 2, 1600, true, {5, 1300}},
        {"add zero refused", true, 0, 1700, false, {5, 1300}},
        {"add negative refused", true, -4, 1800, false, {5, 1300}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        clock = s.time;
        const bool ok = s.add ? store.add("chess_five_wins", s.value) : store.set_progress("chess_five_wins", s.value);
        EXPECT_EQ(ok, s.ok);
        EXPECT_EQ(state("chess_five_wins"), s.after);
    }
}

TEST_F(AchievementStoreTest, FreshRowsFromEachCall)
{
    struct Case {
        const char *id;
        bool add;
        int64_t value;
        json after;
    };
    const Case cases[] = {
        {"first_chess_win", true, 1, {1, 1000}},
        {"hard_chess_win", true, 50, {1, 1000}},       // more than the target: stored as the target
        {"chess_five_wins", false, -3, {0, 0}},        // clamped to 0, stays locked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(c.add ? store.add(c.id, c.value) : store.set_progress(c.id, c.value));
        EXPECT_EQ(state(c.id), c.after);
    }
    // The clamped -3 wrote a row as well, with progress 0.
    EXPECT_EQ(rows(), 3);

    clock = 5000;
    // Without an amount one is added. The achievement is already unlocked, so the call succeeds
    // but the stamp stays at 1000 and not 5000.
    EXPECT_TRUE(store.add("first_chess_win"));
    EXPECT_EQ(state("first_chess_win"), json({1, 1000}));
    clock = 6000;
    // The row exists with progress 0, and reaching the target now unlocks it at the present clock.
    EXPECT_TRUE(store.set_progress("chess_five_wins", 7));
    EXPECT_EQ(state("chess_five_wins"), json({5, 6000}));
}

TEST_F(AchievementStoreTest, UnknownIdsWriteNothing)
{
    EXPECT_FALSE(store.add("first_chess_loss"));
    EXPECT_FALSE(store.set_progress("", 3));
    // The id is known here, but an amount of 0 is refused before a row is made.
    EXPECT_FALSE(store.add("first_chess_win", 0));
    EXPECT_EQ(rows(), 0);
}

TEST_F(AchievementStoreTest, ClosedStoreAnswersFalseAndZeros)
{
    ASSERT_TRUE(store.add("first_chess_win"));
    store.close();
    EXPECT_FALSE(store.ready());
    EXPECT_FALSE(store.add("hard_chess_win"));
    EXPECT_FALSE(store.set_progress("chess_five_wins", 3));
    // The file holds an unlock, yet a closed store reports zeros and still lists the definitions.
    for (const json &e : store.entries()) {
        EXPECT_EQ(e["progress"], 0);
        EXPECT_EQ(e["unlockedAt"], 0);
    }

    // Reopened, the earlier unlock is still there.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(state("first_chess_win"), json({1, 1000}));

    AchievementStore nowhere;
    // SQLite creates a missing file but not missing directories, so this open has to fail.
    EXPECT_FALSE(nowhere.open(dir.filePath(QStringLiteral("missing/dir/a.sqlite3")).toStdString()));
    EXPECT_FALSE(nowhere.ready());
    EXPECT_FALSE(nowhere.add("first_chess_win"));
    EXPECT_EQ(nowhere.entries().size(), 3u);
}

TEST_F(AchievementStoreTest, RowsEditedByHandAreReadSafely)
{
    {
        // The block closes this connection before the store reads. The first row has text where
        // numbers belong.
        SQLite::Database raw(path, SQLite::OPEN_READWRITE);
        raw.exec("INSERT INTO achievements VALUES ('first_chess_win', 'lots', 'yesterday'),"
                 " ('chess_five_wins', 99, -5), ('old_goal', 3, 10)");
    }
    EXPECT_EQ(state("first_chess_win"), json({0, 0}));
    // Progress past the target with no unlock is no row an award wrote: nothing reached,
    // not a clamped 5 of 5 that stays locked.
    EXPECT_EQ(state("chess_five_wins"), json({0, 0}));
    // old_goal has no definition, so its row adds no entry.
    EXPECT_EQ(store.entries().size(), 3u);
}
