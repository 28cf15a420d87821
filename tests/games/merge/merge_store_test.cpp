/*
 * Checks how merge games are saved and counted, using states made by the real rules and then
 * adjusted where a test needs known totals. Each persist call replaces what the store holds for
 * that id, both the entry in the saved list and its share of the statistics, so the tests save one
 * id repeatedly to follow a game forwards and back. Databases in memory keep some tests apart,
 * while others use a file to check sharing, the default path and a failed open.
 */
#include "merge_boards.h"

#include "foundation/app_paths.h"
#include "games/merge/merge_store.h"
#include "foundation/number_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using nlohmann::json;
using namespace merge_test;

namespace {

const std::vector<std::string> kEmpty{".....", ".....", ".....", ".....", ".....", ".....", ".....", "....."};

// A merge game after `drops` drops into column 0 and 1 in turn.
json played(int drops, std::int64_t seed = 31)
{
    // The fixed seed makes calls repeatable: played(1) and played(2) are true earlier states of
    // played(3), so together they form a valid undo history.
    json s = MergeRules::initial(seed, 1);
    for (int i = 0; i < drops; ++i)
        MergeRules::drop(s, i % 2);
    return s;
}

json solved_game(std::int64_t score, int cleared)
{
    json s = game_with({".2345", "23456", "34567", "45678", "56789", "6789a", "789ab", "89abc"}, 9);
    // The 9 fills the last free top cell without a merge, so the rules themselves set the outcome
    // to "solved". Score and cleared are overwritten afterwards to give the statistics known
    // numbers.
    MergeRules::drop(s, 0);
    s["score"] = score;
    s["cleared"] = cleared;
    return s;
}

std::vector<std::string> saved_ids(const SeriesStore &s)
{
    std::vector<std::string> ids;
    for (const json &g : s.saved_games())
        ids.push_back(g["id"].get<std::string>());
    return ids;
}

} // namespace

TEST(MergeStore, SavedGamesCarryTheirOriginAndFinishedOnesLeaveTheList)
{
    MergeStore s;
    ASSERT_TRUE(s.open(":memory:"));
    const json origin = MergeRules::initial(31, 1);
    json state = played(3);
    const json history = json::array({origin, played(1), played(2)});
    ASSERT_TRUE(s.persist("a", state, history, origin));
    const json games = s.saved_games();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]["id"], "a");
    EXPECT_EQ(games[0]["origin"]["seed"], origin["seed"]);
    EXPECT_EQ(games[0]["history"].size(), 3u);
    EXPECT_EQ(games[0]["state"]["board"], state["board"]);
    // An unfinished game already counts towards the best score, but it adds nothing to count until
    // it is finished.
    EXPECT_EQ(s.summary("merge")["best"], state["score"]);
    EXPECT_EQ(s.summary("merge")["count"], 0);

    // Undone to its start: no saved game and no statistics.
    ASSERT_TRUE(s.persist("a", origin, json::array(), origin));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(s.summary("merge"), (json{{"count", 0}, {"best", 0}, {"cleared", 0}}));

    // A full field counts and leaves the list; undone from the end it is unfinished again.
    const json end = solved_game(900, 2);
    ASSERT_TRUE(s.persist("b", end, json::array(), origin));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(s.summary("merge"), (json{{"count", 1}, {"best", 900}, {"cleared", 2}}));
    json back = end;
    back["outcome"] = "";
    ASSERT_TRUE(s.persist("b", back, json::array(), origin));
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"b"});
    EXPECT_EQ(s.summary("merge")["count"], 0);
}

TEST(MergeStore, SharesTheNumberTablesWithTheVariantsKeptApart)
{
    // Declared before the stores so that it is destroyed after them, when they no longer use the
    // file in the folder.
    QTemporaryDir dir;
    const std::string path = dir.filePath("shared.sqlite3").toStdString();
    {
        MergeStore merge;
        ASSERT_TRUE(merge.open(path));
        ASSERT_TRUE(merge.persist("m1", solved_game(5000, 3), json::array()));
        merge.close();
    }
    // A number-matches store opens the same tables in that file and writes its own variant.
    NumberStore numbers;
    ASSERT_TRUE(numbers.open(path));
    json classic{{"actions", 4}, {"score", 70}, {"cleared", 1}, {"outcome", "solved"}, {"variant", "classic"}};
    ASSERT_TRUE(numbers.persist("n1", classic, json::array()));
    EXPECT_EQ(numbers.summary("classic"), (json{{"count", 1}, {"best", 70}, {"cleared", 1}}));
    EXPECT_EQ(numbers.summary("merge"), (json{{"count", 1}, {"best", 5000}, {"cleared", 3}}));
    numbers.close();

    MergeStore merge;
    ASSERT_TRUE(merge.open(path));
    EXPECT_EQ(merge.summary("merge"), (json{{"count", 1}, {"best", 5000}, {"cleared", 3}}));
}

TEST(MergeStore, ResetAllStartsTheStatisticsOverAndKeepsSavedGames)
{
    MergeStore s;
    ASSERT_TRUE(s.open(":memory:"));
    ASSERT_TRUE(s.persist("done", solved_game(4000, 2), json::array()));
    // The drops use columns 0 and 1 alone, so the top row cannot fill and the game stays
    // unfinished. It still adds its cleared to the total, 2 + 1 = 3, while count stays at 1.
    json running = played(6);
    running["score"] = 300;
    running["cleared"] = 1;
    ASSERT_TRUE(s.persist("running", running, json::array()));
    EXPECT_EQ(s.summary("merge"), (json{{"count", 1}, {"best", 4000}, {"cleared", 3}}));

    ASSERT_TRUE(s.reset_all());
    EXPECT_EQ(s.summary("merge"), (json{{"count", 0}, {"best", 0}, {"cleared", 0}}));
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"running"});
    // A game continued after the reset counts what it gains from then on.
    running["score"] = 450;
    ASSERT_TRUE(s.persist("running", running, json::array()));
    // The reset took the running game's 300 points and 1 cleared as its new zero. Only the gain
    // counts afterwards: 450 - 300 = 150, and 1 - 1 = 0.
    EXPECT_EQ(s.summary("merge"), (json{{"count", 0}, {"best", 150}, {"cleared", 0}}));
    // Deleting it from the list does not lower the statistics.
    ASSERT_TRUE(s.delete_game("running"));
    EXPECT_EQ(s.summary("merge")["best"], 150);
}

TEST(MergeStore, OpensMergeFileInTheUserFolderAndFailsClosed)
{
    {
        MergeStore s;
        ASSERT_TRUE(s.open());
        ASSERT_TRUE(s.persist("x", played(2), json::array()));
        s.close();
    }
    EXPECT_TRUE(QFile::exists(AppPaths::userFile(QStringLiteral("merge.sqlite3"))));

    MergeStore broken;
    QTemporaryDir dir;
    EXPECT_FALSE(broken.open(dir.path().toStdString()));   // a folder is no database
    // After a failed open the calls report failure or give empty results, and summary keeps its
    // usual keys with zeros, so a caller can read them without a special case.
    EXPECT_FALSE(broken.persist("x", played(2), json::array()));
    EXPECT_TRUE(broken.saved_games().empty());
    EXPECT_EQ(broken.summary("merge"), (json{{"count", 0}, {"best", 0}, {"cleared", 0}}));
    EXPECT_FALSE(broken.reset_all());
}
