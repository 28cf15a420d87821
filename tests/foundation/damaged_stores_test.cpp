#include "foundation/damaged_fields.h"
#include "foundation/number_store.h"
#include "online/achievement_store.h"
#include "table/checkers_rules.h"
#include "table/checkers_store.h"
#include "table/table_game.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;


// A saved draughts game damaged field by field: the store lists and loads it without
// a throw, and the table screen's check refuses what it cannot play, without a throw.
TEST(DamagedStores, DraughtsRowsWithWrongTypes)
{
    CheckersStore store;
    ASSERT_TRUE(store.open(":memory:"));
    json state = CheckersRules::initial();
    const std::string id(32, 'c');
    json sound{{"id", id}, {"state", state}, {"history", {state}}, {"variant", "russian"}, {"mode", "solo"},
               {"difficulty", "normal"}, {"scores", {{"X", 1}, {"O", 0}, {"draw", 0}}}, {"human", 1}};
    sound["state"]["last"] = {21, 17};
    ASSERT_TRUE(TableGame::openable_board_game("checkers", sound));
    int refused = 0;
    DamagedFields::for_each(sound, 4, [&](const json &damaged, const std::string &where) {
        EXPECT_NO_THROW(store.save_game(id, damaged)) << where;
        EXPECT_NO_THROW(store.saved_games()) << where;
        EXPECT_NO_THROW(store.load_game(id)) << where;
        bool open = true;
        EXPECT_NO_THROW(open = TableGame::openable_board_game("checkers", damaged)) << where;
        refused += !open;
    });
    EXPECT_GT(refused, 0);
    // A series score no play reaches is damage, not a score to show.
    json huge = sound;
    huge["scores"]["X"] = 1000000000;
    EXPECT_FALSE(TableGame::openable_board_game("checkers", huge));
}

// Statistics rows of the number-matches store edited by hand: the summary stays
// within what play can give, never throws and never loses the sound rows' counts.
TEST(DamagedStores, NumberStatisticsWithWrongValues)
{
    struct Case { const char *name; const char *sql; };
    const Case cases[] = {
        {"text score", "UPDATE number_stats SET score = 'lots' WHERE id = 'bad'"},
        {"blob cleared", "UPDATE number_stats SET cleared = x'0102' WHERE id = 'bad'"},
        {"negative", "UPDATE number_stats SET score = -50, cleared = -3, complete = -1 WHERE id = 'bad'"},
        {"real", "UPDATE number_stats SET score = 1e300, cleared = 2.5 WHERE id = 'bad'"},
        {"huge complete", "UPDATE number_stats SET complete = 9223372036854775807 WHERE id = 'bad'"},
        {"huge cleared", "UPDATE number_stats SET cleared = 9223372036854775807 WHERE id = 'bad'"},
        {"text baseline", "INSERT INTO number_baselines (id, score, cleared, complete) VALUES ('bad', 'x', 'y', 'z')"},
    };
    const auto state = [](int actions, int score, int cleared, const char *outcome) {
        return json{{"variant", "classic"}, {"actions", actions}, {"score", score}, {"cleared", cleared},
                    {"outcome", outcome}, {"board", json::array()}, {"ids", json::array()}};
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const std::string path = dir.filePath("numbers.sqlite3").toStdString();
        NumberStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.persist("good", state(4, 30, 1, "solved"), json::array()));
        ASSERT_TRUE(store.persist("bad", state(2, 10, 0, ""), json::array()));
        {
            SQLite::Database d(path, SQLite::OPEN_READWRITE);
            d.exec(c.sql);
        }
        json summary;
        ASSERT_NO_THROW(summary = store.summary("classic")) << c.name;
        EXPECT_EQ(summary["count"], 1) << c.name;
        EXPECT_GE(summary["best"].get<long long>(), 30) << c.name;
        EXPECT_LE(summary["best"].get<long long>(), 1000000) << c.name;
        EXPECT_EQ(summary["cleared"], 1) << c.name;
    }
}

// Achievement rows edited by hand: every entry stays within its target and reads as
// locked or unlocked consistently; a damaged row reads as nothing reached, and the
// next award still lands.
TEST(DamagedStores, AchievementRowsWithWrongValues)
{
    struct Case { const char *name; const char *sql; };
    const Case cases[] = {
        {"text progress", "INSERT INTO achievements VALUES ('chess_five_wins', 'three', 0)"},
        {"null", "INSERT INTO achievements VALUES ('chess_five_wins', NULL, NULL)"},
        {"negative", "INSERT INTO achievements VALUES ('chess_five_wins', -4, -1)"},
        {"past the target", "INSERT INTO achievements VALUES ('chess_five_wins', 1000000000, 0)"},
        {"real", "INSERT INTO achievements VALUES ('chess_five_wins', 2.5, 1e300)"},
        {"unknown id", "INSERT INTO achievements VALUES ('nothing', 3, 3)"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const std::string path = dir.filePath("achievements.sqlite3").toStdString();
        AchievementStore store;
        store.now = [] { return int64_t(1700000000); };
        ASSERT_TRUE(store.open(path));
        try {
            SQLite::Database d(path, SQLite::OPEN_READWRITE);
            d.exec(c.sql);
        } catch (const std::exception &) {
            // The table's own constraints may refuse the damage: nothing to read then.
            continue;
        }
        json entries;
        ASSERT_NO_THROW(entries = store.entries()) << c.name;
        ASSERT_EQ(entries.size(), 3u) << c.name;
        for (const json &e : entries) {
            EXPECT_GE(e["progress"].get<long long>(), 0) << c.name;
            EXPECT_LE(e["progress"], e["target"]) << c.name;
            EXPECT_GE(e["unlockedAt"].get<long long>(), 0) << c.name;
            // Reached and locked at once is a row no award wrote.
            EXPECT_EQ(e["progress"] == e["target"], e["unlockedAt"].get<long long>() > 0) << c.name << ' ' << e.dump();
        }
        EXPECT_TRUE(store.add("chess_five_wins")) << c.name;
        const json after = store.entries()[2];
        EXPECT_GE(after["progress"].get<long long>(), 1) << c.name;
        EXPECT_LE(after["progress"].get<long long>(), 5) << c.name;
        // One win after a damaged row is one win, not the fifth.
        EXPECT_EQ(after["unlockedAt"], 0) << c.name;
    }
}
