/*
 * Checks how saved nonogram games are stored, mostly in an in-memory SQLite database that starts
 * empty for each test. Saving needs an open store; without one, saves fail and reads give an empty
 * object.
 */
#include "games/nonogram/nonogram_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {

json state(const std::string &id, int moves, const std::string &outcome)
{
    return json{{"id", id}, {"cells", json::array({1, -1})}, {"moves", moves}, {"hints", 0}, {"undo", json::array()}, {"outcome", outcome}};
}

} // namespace

TEST(NonogramStore, SolvedNeverDropsAndStatusesFollowTheRows)
{
    NonogramStore store;
    ASSERT_TRUE(store.open(":memory:"));
    EXPECT_TRUE(store.save_game(state("a", 3, "solved")));
    EXPECT_TRUE(store.save_game(state("a", 0, "")));   // restarted
    EXPECT_TRUE(store.save_game(state("b", 2, "")));
    EXPECT_TRUE(store.save_game(state("c", 0, "")));   // opened, left without a mark
    EXPECT_TRUE(store.save_game(state("c", 0, "")));   // the same row again
    // The second save replaced the game data, yet the status below still says solved: that flag is
    // kept apart from the data and survives a restart.
    EXPECT_EQ(store.load_game("a")["moves"], 0);
    EXPECT_EQ(store.statuses(), json::parse(R"({"a":"solved","b":"started","c":""})"));
    EXPECT_EQ(store.load_game("missing"), json::object());
}

TEST(NonogramStore, DamagedRowsReadAsEmpty)
{
    NonogramStore store;
    ASSERT_TRUE(store.open(":memory:"));
    // Written with plain SQL to plant data that is no JSON, JSON that is no object, and 300
    // unclosed nested brackets.
    ASSERT_TRUE(store.db.exec("INSERT INTO pictures (id, data, solved) VALUES ('x', 'not json', 0), ('y', '[1,2]', 1),"
                              " ('z', '" + std::string(300, '[') + "', 0)"));
    EXPECT_EQ(store.load_game("x"), json::object());
    EXPECT_EQ(store.load_game("y"), json::object());
    EXPECT_EQ(store.load_game("z"), json::object());
    // "y" stays solved because its status comes from the solved column, even though its data
    // cannot be used.
    EXPECT_EQ(store.statuses(), json::parse(R"({"x":"","y":"solved","z":""})"));
}

TEST(NonogramStore, AClosedStoreAnswersEmpty)
{
    NonogramStore store;
    QTemporaryDir dir;
    // SQLite creates a missing file but not the folders above it, so this open fails.
    EXPECT_FALSE(store.open((dir.path() + "/missing/dir/n.sqlite3").toStdString()));
    EXPECT_FALSE(store.save_game(state("a", 1, "")));
    EXPECT_EQ(store.load_game("a"), json::object());
    EXPECT_EQ(store.statuses(), json::object());
    // A failed open leaves the object usable for another try.
    ASSERT_TRUE(store.open(":memory:"));
    store.close();
    EXPECT_FALSE(store.ready());
    EXPECT_FALSE(store.save_game(state("a", 1, "")));
}
