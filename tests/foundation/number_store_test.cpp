/*
 * Takes the number store through saving, solving, restarting, evicting, resetting and reopening,
 * and checks the two records kept for a game: its entry in the saved list and its statistics row.
 * Their lifetimes differ. A solved, evicted or deleted game leaves the list while its statistics
 * stay, and a game back at its start loses both. A reset keeps the saved games but sets baselines,
 * and later summaries count only what rises above them.
 */
#include "foundation/number_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Only the keys the store reads, so these tests pin the store and not the rules.
json state(const std::string &variant, int actions, int score, int cleared, const std::string &outcome = "")
{
    // An empty outcome is a game still in play; "solved" is what the tests use for a finished one.
    return json{{"variant", variant}, {"actions", actions}, {"score", score}, {"cleared", cleared},
                {"outcome", outcome}, {"board", json::array()}, {"ids", json::array()}};
}

// Keeps the order of saved_games(), which the tests compare too: the game first saved last comes
// first.
std::vector<std::string> saved_ids(const NumberStore &s)
{
    std::vector<std::string> ids;
    for (const json &g : s.saved_games())
        ids.push_back(g["id"].get<std::string>());
    return ids;
}

// The raw statistics rows, which neither the saved games nor the summaries show.
struct CountingStore : NumberStore {
    using NumberStore::NumberStore;
    // COUNT(*) gives one row even for an empty table, so 0 means no rows and -1 means the query
    // gave no result. A table name cannot be bound as a parameter, so it is joined into the SQL
    // and must be a literal from the tests.
    long long rows(const char *table) const
    {
        SQLite::Statement q(*db.db(), std::string("SELECT COUNT(*) FROM ") + table);
        return q.executeStep() ? q.getColumn(0).getInt64() : -1;
    }
};

long long rows(const CountingStore &s, const char *table) { return s.rows(table); }

// What summary() gives for a variant with nothing to count, also when the store never opened.
json zeros() { return json{{"count", 0}, {"best", 0}, {"cleared", 0}}; }

} // namespace

TEST(NumberStore, AGameBackAtItsStartLosesBothRows)
{
    CountingStore s;
    ASSERT_TRUE(s.open(":memory:"));
    ASSERT_TRUE(s.persist("a", state("infinite", 3, 30, 0), json::array({state("infinite", 0, 0, 0)})));
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"a"});
    EXPECT_EQ(rows(s, "number_stats"), 1);

    // The same id with its counts back at zero makes persist() delete where it would otherwise
    // write, and the statistics row goes along with the list entry.
    ASSERT_TRUE(s.persist("a", state("infinite", 0, 0, 0), json::array()));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(rows(s, "number_stats"), 0);
    EXPECT_EQ(s.summary("infinite"), zeros());

    EXPECT_TRUE(s.persist("never-saved", state("classic", 0, 0, 0), json::array()))
        << "nothing to delete is still a success";
}

TEST(NumberStore, ASolvedGameLeavesTheListAndKeepsItsStatistics)
{
    NumberStore s;
    ASSERT_TRUE(s.open(":memory:"));
    const json history = json::array({state("classic", 0, 0, 0)});
    ASSERT_TRUE(s.persist("c", state("classic", 7, 0, 0), history));
    ASSERT_EQ(saved_ids(s), std::vector<std::string>{"c"});
    EXPECT_EQ(s.saved_games()[0]["history"], history);

    // Solving changes both records in one call: the list entry goes, and the statistics row now
    // adds 1 to count and 1 to cleared. Best stays 0 because the score is 0.
    ASSERT_TRUE(s.persist("c", state("classic", 8, 0, 1, "solved"), history));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(s.summary("classic"), (json{{"count", 1}, {"best", 0}, {"cleared", 1}}));
    EXPECT_EQ(s.summary("infinite"), zeros()) << "variants are kept apart";

    // Undone back into play: no longer complete, and saved again.
    ASSERT_TRUE(s.persist("c", state("classic", 9, 0, 0), history));
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"c"});
    EXPECT_EQ(s.summary("classic")["count"], 0);
}

TEST(NumberStore, TheSixthGamePushesOutTheFirstSavedAndItsStatisticsStay)
{
    CountingStore s;
    ASSERT_TRUE(s.open(":memory:"));
    // The list holds five games, so saving g6 drops g1 from it, yet all six statistics rows
    // remain.
    for (int i = 1; i <= 6; ++i)
        ASSERT_TRUE(s.persist("g" + std::to_string(i), state("infinite", 1, 10 * i, 0), json::array()));
    EXPECT_EQ(saved_ids(s), (std::vector<std::string>{"g6", "g5", "g4", "g3", "g2"}));
    EXPECT_EQ(rows(s, "number_stats"), 6);

    // A further save of an old game keeps its place in the order.
    ASSERT_TRUE(s.persist("g2", state("infinite", 2, 500, 1), json::array()));
    EXPECT_EQ(saved_ids(s), (std::vector<std::string>{"g6", "g5", "g4", "g3", "g2"}));
    // The new score of 500 passes the 60 of g6 and becomes the best. Count stays 0 because no game
    // here is solved.
    EXPECT_EQ(s.summary("infinite"), (json{{"count", 0}, {"best", 500}, {"cleared", 1}}));

    // Deleting from the list does not lower the statistics.
    ASSERT_TRUE(s.delete_game("g2"));
    EXPECT_EQ(s.summary("infinite"), (json{{"count", 0}, {"best", 500}, {"cleared", 1}}));
}

TEST(NumberStore, ResetCountsOnlyWhatComesAfterIt)
{
    NumberStore s;
    ASSERT_TRUE(s.open(":memory:"));
    // One game in play and one solved, so the reset has to cover both kinds.
    ASSERT_TRUE(s.persist("e", state("infinite", 40, 900, 1), json::array()));
    ASSERT_TRUE(s.persist("c", state("classic", 30, 0, 1, "solved"), json::array()));
    ASSERT_TRUE(s.reset_all());
    EXPECT_EQ(s.summary("infinite"), zeros());
    EXPECT_EQ(s.summary("classic"), zeros());
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"e"}) << "saved games outlive a reset";

    ASSERT_TRUE(s.persist("e", state("infinite", 41, 910, 1), json::array()));
    // The reset took 900 and 1 as the baseline of this game, so its best is 910 - 900 = 10 and its
    // cleared is 1 - 1 = 0.
    EXPECT_EQ(s.summary("infinite"), (json{{"count", 0}, {"best", 10}, {"cleared", 0}}));

    // A baseline outlives its statistics row: the game restarted and saved again
    // under the same id is measured against it.
    ASSERT_TRUE(s.persist("e", state("infinite", 0, 0, 0), json::array()));
    ASSERT_TRUE(s.persist("e", state("infinite", 5, 950, 2), json::array()));
    // Still measured from the first reset: 950 - 900 = 50 and 2 - 1 = 1. Had the baseline gone
    // with the row, this would read 950 and 2.
    EXPECT_EQ(s.summary("infinite"), (json{{"count", 0}, {"best", 50}, {"cleared", 1}}));

    // A second reset replaces the baselines.
    ASSERT_TRUE(s.reset_all());
    EXPECT_EQ(s.summary("infinite"), zeros());
}

TEST(NumberStore, TheFirstVariantStaysWithTheGame)
{
    NumberStore s;
    ASSERT_TRUE(s.open(":memory:"));
    ASSERT_TRUE(s.persist("v", state("infinite", 1, 10, 0), json::array()));
    // The second save names another variant but lands on the same row: the best under infinite
    // goes from 10 to 20, and classic gains nothing.
    ASSERT_TRUE(s.persist("v", state("classic", 2, 20, 0), json::array()));
    EXPECT_EQ(s.summary("infinite")["best"], 20);
    EXPECT_EQ(s.summary("classic"), zeros());
}

TEST(NumberStore, AnotherGameKeepsItsOwnFileAndSavedObject)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("merge.sqlite3").toStdString();
    {
        NumberStore s("merge.sqlite3");
        ASSERT_TRUE(s.open(path));
        // `origin` is not part of the state, so finding it after the reopening shows that the
        // caller's own key was saved with the game.
        const json data{{"id", "m"}, {"state", state("infinite", 2, 64, 0)}, {"origin", 7}};
        ASSERT_TRUE(s.persist_data("m", state("infinite", 2, 64, 0), data));
        // The first store is closed and destroyed before the second opens the same path, so
        // `again` can only read what reached the file.
        s.close();
    }
    NumberStore again("merge.sqlite3");
    ASSERT_TRUE(again.open(path));
    ASSERT_EQ(again.saved_games().size(), 1u);
    EXPECT_EQ(again.saved_games()[0]["origin"], 7);
    EXPECT_EQ(again.summary("infinite")["best"], 64);
}

TEST(NumberStore, AStoreThatFailedToOpenAnswersEmpty)
{
    NumberStore s;
    // SQLite creates a missing file but not a missing folder. After the failed open the store can
    // still be called: writes return false and reads come back empty.
    EXPECT_FALSE(s.open("/nonexistent-folder/for/numbers.sqlite3"));
    EXPECT_FALSE(s.persist("a", state("classic", 1, 0, 0), json::array()));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(s.summary("classic"), zeros());
    EXPECT_FALSE(s.reset_all());
}
