/*
 * Checks the store of nuts games against an in-memory database and a file. persist goes by the
 * state it is given: without moves it writes nothing, an unfinished game becomes a saved row, and
 * a solved one trades that row for a counted win. A later state under the same id replaces the
 * earlier one, so a win can be taken back.
 */
#include "games/nuts/nuts_rules.h"
#include "games/nuts/nuts_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using nlohmann::json;

namespace {

// Actions and outcome are written over a fresh deal without playing it, so a solved state here
// still has unsorted stacks and the results rest on those two fields.
json played(int actions, const char *outcome = "", int mode = 1, int level = 2)
{
    json s = NutsRules::generate(6, mode, level, 11);
    s["actions"] = actions;
    s["outcome"] = outcome;
    return s;
}

std::vector<std::string> saved_ids(const NutsStore &s)
{
    std::vector<std::string> ids;
    for (const json &g : s.saved_games())
        ids.push_back(g["id"].get<std::string>());
    return ids;
}

} // namespace

TEST(NutsStore, PersistFollowsThePlay)
{
    NutsStore s;
    ASSERT_TRUE(s.open(":memory:"));
    const json origin = played(0);
    EXPECT_TRUE(s.persist("a", origin, json::array(), origin));
    EXPECT_TRUE(s.saved_games().empty()) << "a game without moves is not stored";

    EXPECT_TRUE(s.persist("a", played(3), json::array({origin}), origin));
    ASSERT_EQ(s.saved_games().size(), 1u);
    const json row = s.saved_games()[0];
    EXPECT_EQ(row["id"], "a");
    EXPECT_EQ(row["history"].size(), 1u);
    EXPECT_EQ(row["origin"]["actions"], 0);
    EXPECT_EQ(s.total(), 0);

    EXPECT_TRUE(s.persist("a", played(9, "solved"), json::array(), origin));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(s.total(), 1);
    // The keys are the mode and level that played uses by default, 1 and 2, as text.
    EXPECT_EQ(s.counts("1", "2")["X"], 1);

    // Undoing the winning move takes the win back; solving again returns it.
    EXPECT_TRUE(s.persist("a", played(8), json::array(), origin));
    EXPECT_EQ(s.total(), 0);
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"a"});
    EXPECT_TRUE(s.persist("a", played(9, "solved"), json::array(), origin));
    EXPECT_EQ(s.total(), 1);

    EXPECT_TRUE(s.persist("b", played(4, "time"), json::array(), origin));
    EXPECT_TRUE(s.persist("c", played(4, "moves", 2), json::array(), origin));
    EXPECT_EQ(s.total(), 1) << "running out of time or moves records nothing";
}

TEST(NutsStore, KeepsTheFiveFirstSavedMostRecently)
{
    NutsStore s;
    ASSERT_TRUE(s.open(":memory:"));
    for (const char *id : {"1", "2", "3", "4", "5", "6"})
        ASSERT_TRUE(s.persist(id, played(1), json::array(), played(0)));
    // The sixth id has already pushed out 1. Saving 3 again updates its row but keeps its place,
    // since the order follows the first save.
    ASSERT_TRUE(s.persist("3", played(2), json::array(), played(0)));
    EXPECT_EQ(saved_ids(s), (std::vector<std::string>{"6", "5", "4", "3", "2"}));
}

TEST(NutsStore, ResetIgnoresPastWinsForGood)
{
    QTemporaryDir dir;
    // The second store must read what the first one wrote, so this needs a file, and the inner
    // block destroys the first store before the second opens it.
    const std::string path = dir.filePath("nuts.sqlite3").toStdString();
    {
        NutsStore s;
        ASSERT_TRUE(s.open(path));
        ASSERT_TRUE(s.persist("a", played(5, "solved"), json::array(), played(0)));
        ASSERT_TRUE(s.persist("b", played(5, "solved"), json::array(), played(0)));
        ASSERT_TRUE(s.persist("u", played(2), json::array(), played(0)));
        EXPECT_EQ(s.total(), 2);
        EXPECT_TRUE(s.reset_all());
        EXPECT_TRUE(s.reset_all()) << "ids already ignored are skipped";
        EXPECT_EQ(s.total(), 0);
        EXPECT_EQ(saved_ids(s), std::vector<std::string>{"u"});
        ASSERT_TRUE(s.persist("a", played(5, "solved"), json::array(), played(0)));
        EXPECT_EQ(s.total(), 0) << "a win again under an ignored id stays out";
        ASSERT_TRUE(s.persist("c", played(5, "solved"), json::array(), played(0)));
        EXPECT_EQ(s.total(), 1);
    }
    NutsStore again;
    ASSERT_TRUE(again.open(path));
    // The wins of a and b stay ignored and c still counts, so both the reset and the later win
    // were written to disk.
    EXPECT_EQ(again.total(), 1);
}

TEST(NutsStore, ClosedStoreAnswersEmpty)
{
    NutsStore s;
    // The directory does not exist, so no database opens. The calls below must then answer with
    // false, zero or an empty list.
    EXPECT_FALSE(s.open("/nonexistent/dir/nuts.sqlite3"));
    EXPECT_FALSE(s.persist("a", played(1), json::array(), played(0)));
    EXPECT_EQ(s.total(), 0);
    EXPECT_FALSE(s.reset_all());
    EXPECT_TRUE(s.saved_games().empty());
}
