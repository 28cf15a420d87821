/*
 * Extends SeriesStore with a table of its own to check what a derived store can rely on. The base
 * must open first, then the table is created, and only when both succeed do persist() and
 * reset_all() touch the database. persist() puts the score row and the game into one transaction,
 * so both stay or neither does.
 */
#include "series_store_probe.h"

#include "foundation/app_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// The shape of a game's own store: its own default file and table, a reset of
// its own, and a save that writes its row and the game in one transaction.
class ScoreStore : public SeriesStore {
public:
    // Public, so that a test can put a broken statement here before open() runs it.
    std::string own_table = "CREATE TABLE IF NOT EXISTS scores (id TEXT PRIMARY KEY, score INTEGER NOT NULL)";

    bool open(const std::string &path = {}) override
    {
        if (!SeriesStore::open(path))
            return false;
        // Overwriting ready_ makes a failed table count for the whole store, so the inherited
        // save_game() refuses as well.
        ready_ = db.exec(own_table);
        return ready_;
    }

    bool reset_all() override { return ready_ && db.exec("DELETE FROM scores"); }

    bool persist(const std::string &id, const json &data, int score)
    {
        if (!ready_)
            return false;
        return db.transaction([&](SQLite::Database &d) {
            SQLite::Statement q(d, "INSERT INTO scores (id, score) VALUES (?, ?)"
                                   " ON CONFLICT (id) DO UPDATE SET score = excluded.score");
            q.bind(1, id);
            q.bind(2, score);
            q.exec();
            // A false result here rolls back the score row inserted above.
            return _upsert_game(id, data) && _trim_games();
        });
    }

    long long score_rows() { return scalar(*db.db(), "SELECT COUNT(*) FROM scores"); }

protected:
    std::string default_file() const override { return "scores_test.sqlite3"; }
};

} // namespace

TEST(SeriesStoreExtension, WritesOwnRowsWithTheGameAndTrims)
{
    ScoreStore s;
    ASSERT_TRUE(s.open(":memory:"));
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(s.persist("g" + std::to_string(i), {{"id", "g" + std::to_string(i)}}, i));
    // Newest first, and only five games are kept: g0 and g1 are trimmed, while their score rows
    // stay.
    EXPECT_EQ(saved_ids(s), (std::vector<std::string>{"g6", "g5", "g4", "g3", "g2"}));
    EXPECT_EQ(s.score_rows(), 7);

    // A game that cannot be encoded takes its score row back with it.
    EXPECT_FALSE(s.persist("bad", {{"id", "\xc3"}}, 1));
    // The byte \xc3 opens a two-byte UTF-8 character that never ends, so the text is not valid.
    EXPECT_EQ(s.score_rows(), 7);

    ASSERT_TRUE(s.record("g6", "classic", "easy", "X"));
    // Calling through the base type shows that the override is reached.
    SeriesStore &as_base = s;
    EXPECT_TRUE(as_base.reset_all());
    EXPECT_EQ(s.score_rows(), 0);
    EXPECT_EQ(s.counts("classic", "easy")["X"], 1) << "this reset keeps the rounds";
}

TEST(SeriesStoreExtension, OwnTableFailureLeavesItNotReady)
{
    ScoreStore s;
    s.own_table = "CREATE TABLE scores (";
    EXPECT_FALSE(s.open(":memory:"));
    EXPECT_FALSE(s.ready());
    EXPECT_FALSE(s.save_game("g", {{"id", "g"}}));
    EXPECT_FALSE(s.persist("g", {{"id", "g"}}, 1));
}

TEST(SeriesStoreExtension, OpensItsOwnDefaultFile)
{
    const QString file = AppPaths::userFile("scores_test.sqlite3");
    ScoreStore s;
    ASSERT_TRUE(s.open());
    ASSERT_TRUE(s.persist("g", {{"id", "g"}}, 3));
    s.close();
    EXPECT_TRUE(QFile::exists(file));
    // SQLite can keep -wal and -shm files beside the database, so they are removed with it.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(file + suffix);
}
