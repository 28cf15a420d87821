/*
 * Awards achievements through the window and reads them back from its store, held in memory so no
 * file is left behind.
 */
#include "app/shell/main_window.h"
#include "online/achievement_store.h"

#include <gtest/gtest.h>

TEST(MainAchievements, StoreRowAndAwardsThroughTheWindow)
{
    Main m;
    AchievementStore *store = m.achievement_store();
    ASSERT_NE(store, nullptr);
    // Not open yet: the award is dropped without a word.
    m.unlock_achievement("first_chess_win");
    ASSERT_TRUE(store->open(":memory:"));
    m.unlock_achievement("first_chess_win");
    m.unlock_achievement("chess_five_wins", 2);
    m.unlock_achievement("no_such_goal");
    // Entries are read by position: 0 is the finished goal, 2 the five-win goal, still locked at
    // progress 2.
    const nlohmann::json entries = store->entries();
    EXPECT_EQ(entries[0]["progress"], 1);
    EXPECT_GT(entries[0]["unlockedAt"].get<int64_t>(), 0);
    EXPECT_EQ(entries[2]["progress"], 2);
    EXPECT_EQ(entries[2]["unlockedAt"], 0);
}
