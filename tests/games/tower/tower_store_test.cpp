/*
 * Checks what the store keeps of towers played with the real rules. persist() serves both the list
 * of unfinished games and the result row behind summary(): a tower without drops loses its saved
 * game, a standing one stays listed, and an ended one leaves the list and counts as a statistic.
 * Most tests use a database in memory, so they share nothing.
 */
#include "games/tower/tower_rules.h"
#include "games/tower/tower_store.h"

#include <gtest/gtest.h>

#include <vector>

using nlohmann::json;

namespace {

// A perfect drop: the claw right over the top floor of a calm tower.
void land(json &s)
{
    // The stored x is enough, as preview_drop() is called without shifts here.
    s["current_x"] = s["floors"].back()["x"];
    TowerRules::commit_drop(s, TowerRules::preview_drop(s));
}

// The top floor is moved to 0.2, so it reaches at most 0.4465 to the right, while the dropped
// floor starts no further left than 0.96 - 0.408 = 0.552. They cannot touch, whatever the widths.
void miss(json &s)
{
    s["current_x"] = 0.96 - TowerRules::next_width(TowerRules::actions(s)) / 2;
    s["floors"].back()["x"] = 0.2;
    TowerRules::commit_drop(s, TowerRules::preview_drop(s));
}


std::vector<std::string> saved_ids(const TowerStore &s)
{
    std::vector<std::string> ids;
    for (const json &g : s.saved_games())
        ids.push_back(g["id"].get<std::string>());
    return ids;
}

} // namespace

TEST(TowerStore, ATowerWithoutDropsOnlyLosesItsSavedGame)
{
    TowerStore s;
    ASSERT_TRUE(s.open(":memory:"));
    json t = TowerRules::initial();
    land(t);
    land(t);
    ASSERT_TRUE(s.persist("a", t));
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"a"});
    // A restart: the saved game goes, the result row stays until the next drop.
    TowerRules::reset(t);
    ASSERT_TRUE(s.persist("a", t));
    EXPECT_TRUE(s.saved_games().empty());
    EXPECT_EQ(s.summary()["games"], 0) << "an unfinished row is no statistic";
    miss(t);
    ASSERT_TRUE(s.persist("a", t));
    // The best is 0, not the 5 points of the two earlier landings under this id.
    EXPECT_EQ(s.summary(), (json{{"games", 1}, {"best", 0}, {"floors", 1}})) << "the restarted tower replaced the row";
    EXPECT_TRUE(s.saved_games().empty());
}

TEST(TowerStore, FloorsCountTheDropsAFinalMissIncluded)
{
    TowerStore s;
    ASSERT_TRUE(s.open(":memory:"));
    json missed = TowerRules::initial();
    for (int i = 0; i < 12; ++i)
        land(missed);
    miss(missed);
    ASSERT_EQ(missed["outcome"], "lost");
    ASSERT_TRUE(s.persist("missed", missed));
    EXPECT_EQ(s.summary(), (json{{"games", 1}, {"best", missed["score"]}, {"floors", 13}}));

    // Both towers end with 13 entries in their floors, base house included, yet count 13 and 12.
    // The number must come from the drops, not from the list's length.
    TowerStore other;
    ASSERT_TRUE(other.open(":memory:"));
    json swayed = TowerRules::initial();
    for (int i = 0; i < 11; ++i)
        land(swayed);
    // The floor is 0.34 wide, so 0.1 off adds 0.188 and carries 0.95 past the limit of 1.0 while
    // still landing.
    swayed["instability"] = 0.95;
    swayed["current_x"] = swayed["floors"].back()["x"].get<double>() + 0.1;
    TowerRules::commit_drop(swayed, TowerRules::preview_drop(swayed));
    ASSERT_EQ(swayed["outcome"], "lost");
    ASSERT_EQ(swayed["floors"].size(), 13u);
    ASSERT_TRUE(other.persist("swayed", swayed));
    EXPECT_EQ(other.summary()["floors"], 12);
    EXPECT_TRUE(other.saved_games().empty()) << "an ended tower is no longer unfinished";
}

TEST(TowerStore, SummaryCountsEndedTowersAndResetKeepsTheUnfinishedOnes)
{
    TowerStore s;
    ASSERT_TRUE(s.open(":memory:"));
    EXPECT_EQ(s.summary(), (json{{"games", 0}, {"best", 0}, {"floors", 0}}));
    const struct {
        const char *id;
        int landings;
        bool ends;
    } towers[] = {{"a", 3, true}, {"b", 6, true}, {"c", 9, false}, {"d", 1, true}};
    for (const auto &t : towers) {
        json state = TowerRules::initial();
        for (int i = 0; i < t.landings; ++i)
            land(state);
        if (t.ends)
            miss(state);
        ASSERT_TRUE(s.persist(t.id, state));
    }
    // Perfect drops score 2, 3, 4 …: six of them make 27.
    EXPECT_EQ(s.summary(), (json{{"games", 3}, {"best", 27}, {"floors", 7}}));
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"c"});
    ASSERT_TRUE(s.reset_all());
    EXPECT_EQ(s.summary()["games"], 0);
    EXPECT_EQ(saved_ids(s), std::vector<std::string>{"c"});
}

TEST(TowerStore, KeepsTheFiveFirstSavedMostRecentlyAndTheirReals)
{
    TowerStore s;
    ASSERT_TRUE(s.open(":memory:"));
    json first;
    for (int i = 0; i < 7; ++i) {
        json state = TowerRules::initial();
        land(state);
        // Sevenths have no finite decimal or binary form, so a store that rounded its numbers
        // would be noticed.
        state["instability"] = 0.1 + i / 7.0;
        state["current_x"] = 0.3 + i / 70.0;
        ASSERT_TRUE(s.persist("t" + std::to_string(i), state));
        if (i == 2)
            first = state;
    }
    EXPECT_EQ(saved_ids(s), (std::vector<std::string>{"t6", "t5", "t4", "t3", "t2"}));
    // A later drop of an older tower keeps its place.
    land(first);
    ASSERT_TRUE(s.persist("t2", first));
    // The order follows the first save, not the latest, so "t2" does not move to the front.
    EXPECT_EQ(saved_ids(s).back(), "t2");
    const json back = s.saved_games().back()["state"];
    EXPECT_EQ(TowerRules::restore(back), std::optional<json>(first)) << "the same reals come back";
}

TEST(TowerStore, AStoreThatFailedAnswersFalseAndZeros)
{
    TowerStore s;
    // SQLite can create a missing file but not a missing folder, so opening fails.
    EXPECT_FALSE(s.open("/nonexistent-folder/tower.sqlite3"));
    json t = TowerRules::initial();
    land(t);
    EXPECT_FALSE(s.persist("a", t));
    EXPECT_EQ(s.summary(), (json{{"games", 0}, {"best", 0}, {"floors", 0}}));
    EXPECT_FALSE(s.reset_all());
    EXPECT_TRUE(s.saved_games().empty());
}
