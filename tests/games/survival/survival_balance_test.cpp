/*
 * Checks the shipped balance table and the refusal of bad ones. A bad text is the shipped table
 * with one fault, or no table at all; parse must refuse it with a message, and use must leave the
 * current table in force.
 */
#include "survival_fixture.h"

using nlohmann::json;

TEST_F(SurvivalTest, ShippedBalanceHoldsWhatTheRunNeeds)
{
    const SurvivalBalance &b = SurvivalWorld::balance();
    EXPECT_EQ(b.world_size, 6000);
    EXPECT_EQ(b.revive_radius, 75);
    EXPECT_EQ(b.revive_seconds, 5);
    EXPECT_GT(b.attack_range, 340) << "the hero outranges the troll's standing band";
    EXPECT_NEAR(b.speed, 120, 15);
    // Every point on the spawn circle lies outside the box nobody may see an enemy appear in.
    EXPECT_GT(b.spawn_radius, std::hypot(b.view_width_max / 2 + 40, b.view_height_max / 2 + 40));
    // The count makes a key added to or removed from the table show up here.
    EXPECT_EQ(shipped.size(), 33u);
}

TEST_F(SurvivalTest, BadBalanceIsRefusedWithAReason)
{
    struct Case {
        const char *what;
        std::string text;
    };
    // Each call starts from a fresh copy, so a text has a single fault and cannot be refused for
    // another reason.
    auto with = [&](const char *key, const json &value) {
        json t = shipped;
        t[key] = value;
        return t.dump();
    };
    auto without = [&](const char *key) {
        json t = shipped;
        t.erase(key);
        return t.dump();
    };
    // The key lies inside upgrade_values, which without cannot reach, as it erases only at the top
    // level.
    json no_vamp = shipped;
    no_vamp["upgrade_values"].erase("vamp");
    const Case cases[] = {
        {"not JSON", "{\"world_size\": 6000,"},
        {"not an object", "[1, 2, 3]"},
        {"deeply nested", std::string(300, '[') + std::string(300, ']')},
        {"missing key", without("stage_seconds")},
        {"zero stage", with("stage_seconds", 0)},
        {"levels per tier below one", with("upgrade_every_levels", 0.5)},
        {"negative interval", with("attack_interval", -1)},
        {"text for a number", with("health", "много")},
        {"three kinds", with("enemy_speed", json::array({1, 2, 3}))},
        {"chance above one", with("enemy_lead_chance", 1.5)},
        {"zero revival share", with("revive_health", 0)},
        {"upgrade without vamp", no_vamp.dump()},
    };
    for (const Case &c : cases) {
        SurvivalBalance b;
        json table;
        QString error;
        EXPECT_FALSE(SurvivalWorld::parse(c.text, b, table, error)) << c.what;
        EXPECT_TRUE(error.contains(QStringLiteral("«Выживание»"))) << c.what << ": " << error.toStdString();
        // Zero is the value of a balance that was never filled: a refused table must not leave
        // part of its numbers behind.
        EXPECT_EQ(b.world_size, 0) << c.what;
    }
    QString error;
    EXPECT_FALSE(SurvivalWorld::use(json::parse(with("stage_seconds", 0)), &error));
    EXPECT_TRUE(error.contains("stage_seconds")) << error.toStdString();
    EXPECT_EQ(SurvivalWorld::balance().stage_seconds, shipped["stage_seconds"].get<double>()) << "the old table stays";
}
