/*
 * Checks the tower's rules on plain JSON states, without a window or a store. A drop has two
 * steps: preview_drop() works out the landing from the claw and the two sway shifts, and
 * commit_drop() writes that result into the state, with score, sway, outcome and the claw's new
 * start. Positions and widths are fractions of the view's width, and x is a floor's centre.
 * advance() moves the claw between drops, while migrate() and restore() bring saved states into
 * the current form or refuse them.
 */
#include "games/tower/tower_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using nlohmann::json;

namespace {

// A tower of the base house and the given landed floors (x, width), the claw at `claw`.
json tower(std::initializer_list<std::pair<double, double>> landed, double claw, int actions = -1)
{
    // The floors are written in directly, not dropped, so score, series and sway stay at their
    // starting values.
    json s = TowerRules::initial();
    int style = 0;
    for (auto [x, width] : landed)
        s["floors"].push_back(json{{"x", x}, {"width", width}, {"style", ++style % 5}});
    // The number of drops must fit the floors, because it picks the width of the carried floor and
    // the claw's speed.
    s["actions"] = actions < 0 ? int(landed.size()) : actions;
    s["current_x"] = claw;
    return s;
}

// The stored place, without any sway. It equals the shown place only when the shifts passed to
// preview_drop() are 0.
double top_x(const json &s)
{
    return s["floors"].back()["x"].get<double>();
}

} // namespace

TEST(TowerRules, AFreshTowerIsTheBaseHouseAndAClawAtTheLeftMovingRight)
{
    const json s = TowerRules::initial();
    EXPECT_EQ(s["rules_version"], 5);
    ASSERT_EQ(s["floors"].size(), 1u);
    EXPECT_DOUBLE_EQ(s["floors"][0]["x"].get<double>(), 0.5);
    EXPECT_NEAR(s["floors"][0]["width"].get<double>(), 0.493, 1e-12);
    EXPECT_EQ(s["floors"][0]["style"], 0);
    // The carried floor touches the left rail: 0.03 + 0.374 / 2 = 0.217.
    EXPECT_NEAR(s["current_x"].get<double>(), 0.217, 1e-12);
    EXPECT_EQ(s["direction"], 1);
    EXPECT_DOUBLE_EQ(TowerRules::speed(s), 0.24);
    // The type is checked apart, because nlohmann::json holds 0 and 0.0 equal.
    EXPECT_TRUE(s["instability"].is_number_float()) << "the sway is a real from the start";
    EXPECT_EQ(s["outcome"], "");
    for (const char *key : {"actions", "score", "perfect", "combo"})
        EXPECT_EQ(s[key], 0) << key;

    // reset() replaces the whole object rather than merging into it, so a key it does not know
    // disappears.
    json kept = json::object({{"stale", 1}});
    json &ref = kept;
    TowerRules::reset(ref);
    EXPECT_EQ(kept, TowerRules::initial());
}

TEST(TowerRules, FloorWidthsCycleThroughFiveAndSpeedIsCappedAfterThirtyDrops)
{
    // The sixth and seventh entries repeat the first two, which shows the wrap from index 4 to 5.
    const double widths[] = {0.374, 0.34, 0.408, 0.306, 0.3655, 0.374, 0.34};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(TowerRules::next_width(i), widths[i], 1e-12) << i;

    // Each drop adds 0.018 up to the thirtieth: 0.24 + 10 × 0.018 = 0.42 and 0.24 + 30 × 0.018 =
    // 0.78. The rows at 29, 30 and 31 pin the cap from both sides.
    const struct {
        int actions;
        double speed;
    } speeds[] = {{0, 0.24}, {1, 0.258}, {10, 0.42}, {29, 0.762}, {30, 0.78}, {31, 0.78}, {200, 0.78}};
    for (const auto &c : speeds) {
        json s = TowerRules::initial();
        s["actions"] = c.actions;
        EXPECT_NEAR(TowerRules::speed(s), c.speed, 1e-12) << c.actions;
    }
}

TEST(TowerRules, TheClawTurnsExactlyAtTheEdges)
{
    json s = TowerRules::initial();
    // The claw's x is the floor's centre, so it stops half a width short of the rails at 0.03 and
    // 0.97: from 0.217 to 0.783.
    const double low = 0.03 + 0.374 / 2, high = 0.97 - 0.374 / 2;
    // Both start beyond the opposite edge, so the first step replaces them.
    double seen_low = 1, seen_high = 0;
    int turns = 0, direction = 1;
    // Uneven frame times, some of them long, never carry the floor past the rail.
    const double steps[] = {0.016, 0.033, 0.25, 0.1, 0.7, 0.005};
    for (int i = 0; i < 600; ++i) {
        TowerRules::advance(s, steps[i % 6]);
        const double x = s["current_x"].get<double>();
        ASSERT_GE(x, low - 1e-12);
        ASSERT_LE(x, high + 1e-12);
        seen_low = std::min(seen_low, x);
        seen_high = std::max(seen_high, x);
        // At a turn the claw is set on the rail and the rest of that frame is dropped, not
        // reflected. With a frame of 0.7 seconds up to 0.168 of travel is lost this way.
        if (s["direction"] != direction) {
            ++turns;
            direction = s["direction"].get<int>();
            // A turn puts the floor exactly against the rail.
            EXPECT_NEAR(x, direction == -1 ? high : low, 1e-12);
        }
    }
    // The steps add up to 110.4 seconds, about 26.5 widths of travel at 0.24. A crossing is 0.566,
    // so at most 46 turns fit; 10 leaves ample room for the time lost at the rails.
    EXPECT_GT(turns, 10);
    EXPECT_NEAR(seen_low, low, 1e-12);
    EXPECT_NEAR(seen_high, high, 1e-12);

    // Moving right at 0.24 per second: half a second is 0.12 of the width.
    json t = TowerRules::initial();
    TowerRules::advance(t, 0.5);
    EXPECT_NEAR(t["current_x"].get<double>(), 0.217 + 0.12, 1e-12);
}

TEST(TowerRules, ADropWithinThePerfectDistanceSnapsOntoTheShownSupport)
{
    // The limit itself still counts as perfect, even though 0.5 + 0.018 less 0.5 need not give
    // exactly 0.018 in doubles. The 0.0181 rows lie just outside it.
    const struct {
        double offset, top_shift, landing_shift;
        bool perfect;
    } cases[] = {
        {0.0, 0.0, 0.0, true},
        {0.018, 0.0, 0.0, true},
        {-0.018, 0.0, 0.0, true},
        {0.0181, 0.0, 0.0, false},
        {-0.0181, 0.0, 0.0, false},
        // Measured against where the sway shows the top floor, not where it is stored.
        {0.018 + 0.02, 0.02, 0.03, true},
        {0.0181 + 0.02, 0.02, 0.03, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        const json s = tower({}, 0.5 + c.offset);
        // The first shift is the sway shown at the present top floor, the second the sway at the
        // place the new floor will take.
        const json r = TowerRules::preview_drop(s, c.top_shift, c.landing_shift);
        EXPECT_EQ(r["perfect"], c.perfect);
        EXPECT_EQ(r["miss"], false);
        EXPECT_DOUBLE_EQ(r["from_x"].get<double>(), 0.5 + c.offset);
        EXPECT_NEAR(r["width"].get<double>(), 0.374, 1e-12);
        EXPECT_NEAR(r["from_width"].get<double>(), 0.374, 1e-12);
        if (c.perfect) {
            // The stored place leaves out the sway that will be added when it is shown. With
            // shifts 0.02 and 0.03 the support is seen at 0.52, so 0.49 is stored and 0.49 + 0.03
            // is seen at 0.52 again.
            EXPECT_NEAR(r["x"].get<double>(), 0.5 + c.top_shift - c.landing_shift, 1e-12);
            EXPECT_DOUBLE_EQ(r["accuracy"].get<double>(), 1.0);
            EXPECT_DOUBLE_EQ(r["error"].get<double>(), 0.0);
        } else {
            // The floor keeps where it left the claw, less the sway of its place.
            EXPECT_NEAR(r["x"].get<double>(), 0.5 + c.offset - c.landing_shift, 1e-12);
            const double d = c.offset - c.top_shift;
            // The error is signed and measured in half widths of the dropped floor: 0.0181 / 0.187
            // is about 0.097.
            EXPECT_NEAR(r["error"].get<double>(), d / (0.374 / 2), 1e-12);
            // The narrower floor stands wholly on the wide base house.
            EXPECT_NEAR(r["accuracy"].get<double>(), 1.0, 1e-12);
        }
    }
}

TEST(TowerRules, AHalfHangingFloorMissesAndEndsTheGame)
{
    // A miss adds 0.3 to the sway, held at 1.25: 1.1 + 0.3 would be 1.4.
    const struct {
        double instability, after;
    } cases[] = {{0.0, 0.3}, {0.5, 0.8}, {1.1, 1.25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instability);
        // Half of the 0.374 floor over the base house's right edge at 0.7465.
        json s = tower({}, 0.5 + 0.493 / 2);
        s["instability"] = c.instability;
        s["score"] = 4;
        s["combo"] = 2;
        const json r = TowerRules::preview_drop(s);
        EXPECT_NEAR(r["accuracy"].get<double>(), 0.5, 1e-12);
        EXPECT_EQ(r["miss"], true);
        TowerRules::commit_drop(s, r);
        EXPECT_EQ(s["outcome"], "lost");
        EXPECT_EQ(s["actions"], 1);
        // The missed floor is not added to the tower, though the drop is counted and the points
        // stay.
        EXPECT_EQ(s["floors"].size(), 1u);
        EXPECT_EQ(s["score"], 4);
        EXPECT_EQ(s["combo"], 0);
        EXPECT_NEAR(s["instability"].get<double>(), c.after, 1e-12);
        // The game is over: the claw stands and no drop can be asked for.
        const json before = s;
        TowerRules::advance(s, 1.0);
        EXPECT_EQ(s, before);
        EXPECT_TRUE(TowerRules::preview_drop(s).empty());
        // A result worked out before the end must not be applied after it, or one drop would count
        // twice.
        TowerRules::commit_drop(s, r);
        EXPECT_EQ(s, before);
    }
    // A floor that does not touch the one below at all.
    const json far = TowerRules::preview_drop(tower({}, 0.95));
    // The floor's left edge, 0.95 - 0.187 = 0.763, lies past the base's right edge at 0.7465.
    EXPECT_DOUBLE_EQ(far["accuracy"].get<double>(), 0.0);
    EXPECT_EQ(far["miss"], true);
    // Just enough support lands.
    const json enough = TowerRules::preview_drop(tower({}, 0.7465 - 0.374 * 0.23));
    // The supported share here is 0.5 + 0.23 = 0.73, so the limit for landing lies between 0.5 and
    // 0.73.
    EXPECT_EQ(enough["miss"], false);
}

TEST(TowerRules, PerfectDropsBuildASeriesAndCalmTheTower)
{
    json s = tower({}, 0.5);
    s["instability"] = 0.25;
    const int expected_scores[] = {2, 5, 9};
    // A perfect drop takes 0.1 off the sway, and the last step stops at 0 instead of going to
    // -0.05.
    const double expected_sway[] = {0.15, 0.05, 0.0};
    for (int i = 0; i < 3; ++i) {
        // commit_drop() sends the claw back to an edge, so it has to be placed over the tower
        // again before each drop.
        s["current_x"] = top_x(s);
        TowerRules::commit_drop(s, TowerRules::preview_drop(s));
        EXPECT_EQ(s["combo"], i + 1);
        EXPECT_EQ(s["perfect"], i + 1);
        EXPECT_EQ(s["score"], expected_scores[i]);
        EXPECT_NEAR(s["instability"].get<double>(), expected_sway[i], 1e-12);
    }
    // An imperfect landing ends the series, scores 1 and adds |error| × 0.32.
    s["current_x"] = top_x(s) + 0.05;
    const json r = TowerRules::preview_drop(s);
    TowerRules::commit_drop(s, r);
    EXPECT_EQ(s["combo"], 0);
    // Only the series is broken; the count of perfect drops keeps its 3.
    EXPECT_EQ(s["perfect"], 3);
    EXPECT_EQ(s["score"], 10);
    EXPECT_NEAR(s["instability"].get<double>(), std::abs(r["error"].get<double>()) * 0.32, 1e-12);
    EXPECT_EQ(s["floors"].size(), 5u);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(s["floors"][size_t(i)]["style"], i % 5);
    EXPECT_EQ(s["outcome"], "");
}

TEST(TowerRules, TheClawRestartsAtTheEdgeBehindItsMotion)
{
    for (int direction : {1, -1}) {
        json s = tower({}, 0.5);
        s["direction"] = direction;
        TowerRules::commit_drop(s, TowerRules::preview_drop(s));
        // The edge is reckoned with the next floor's width, not the dropped one's: 0.34 gives 0.2
        // on the left or 0.8 on the right. With the old width the claw would start off the rail.
        const double w = TowerRules::next_width(1);
        EXPECT_NEAR(s["current_x"].get<double>(), direction == 1 ? 0.03 + w / 2 : 0.97 - w / 2, 1e-12);
        EXPECT_EQ(s["direction"], direction);
    }
}

TEST(TowerRules, ALandingThatBringsTheSwayToItsLimitKeepsItsFloorAndEnds)
{
    // The game ends once the sway reaches 1.0. The floor is 0.34 wide, so 0.05 off is an error of
    // 0.05 / 0.17 = 0.294 and adds 0.094: 0.8 becomes 0.894 and stands, while 0.9 + 0.188 = 1.088
    // ends.
    const struct {
        double before, offset;
        bool ends;
    } cases[] = {
        {0.7, 0.0, false},   // a perfect drop calms the tower
        {0.8, 0.05, false},  // error 0.294: +0.094
        {0.9, 0.1, true},    // error 0.588: +0.188
        {1.2, 0.05, true},   // capped at 1.25
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        json s = tower({{0.5, 0.374}}, 0.5 + c.offset);
        s["instability"] = c.before;
        const json r = TowerRules::preview_drop(s);
        ASSERT_EQ(r["miss"], false);
        TowerRules::commit_drop(s, r);
        // Unlike a miss, a landing that ends the game keeps its floor, and its points as well.
        EXPECT_EQ(s["floors"].size(), 3u);
        EXPECT_EQ(s["actions"], 2);
        EXPECT_EQ(s["score"], c.offset == 0.0 ? 2 : 1);
        EXPECT_LE(s["instability"].get<double>(), 1.25);
        EXPECT_EQ(s["outcome"], c.ends ? "lost" : "") << s["instability"];
    }
    // Exactly 1.0 ends the game, however the sum rounds.
    json s = tower({{0.5, 0.374}}, 0.5);
    s["instability"] = 0.7;
    json r = TowerRules::preview_drop(s);
    // commit_drop() takes perfect and error from the result as given, so a result edited by hand
    // can aim at 0.7 + 0.3 exactly.
    r["perfect"] = false;
    r["error"] = 0.3 / 0.32;
    TowerRules::commit_drop(s, r);
    EXPECT_EQ(s["outcome"], "lost");
}

TEST(TowerRules, OldSavesAreBroughtForward)
{
    const json floors = json::array({json{{"x", 0.5}, {"width", 0.58}, {"style", 0}},
                                     json{{"x", 0.6}, {"width", 0.44}, {"style", 1}},
                                     json{{"x", 0.3}, {"width", 0.4}, {"style", 2}}});
    const json counts{{"actions", 2}, {"score", 7}, {"perfect", 1}, {"combo", 1}, {"direction", -1},
                      {"instability", 0.4}, {"outcome", ""}};
    for (int version : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(version);
        json s = counts;
        s["floors"] = floors;
        s["current_x"] = 0.1;
        // Version 0 stands for a save that has no rules_version at all.
        if (version > 0)
            s["rules_version"] = version;
        TowerRules::migrate(s);
        // The new version number keeps a second migration from shrinking the tower again.
        EXPECT_EQ(s["rules_version"], 5);
        const double widths_v4[] = {0.493, 0.374, 0.34};
        const double widths_old[] = {0.493, TowerRules::next_width(0), TowerRules::next_width(1)};
        // Places are drawn towards the centre by 0.85: 0.5 + 0.1 × 0.85 = 0.585 and 0.5 - 0.2 ×
        // 0.85 = 0.33. Version 4 widths shrink by the same factor, 0.58 to 0.493.
        const double xs[] = {0.5, 0.585, 0.33};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(s["floors"][i]["width"].get<double>(), version == 4 ? widths_v4[i] : widths_old[i], 1e-12);
            EXPECT_NEAR(s["floors"][i]["x"].get<double>(), xs[i], 1e-12);
            EXPECT_EQ(s["floors"][i]["style"], floors[i]["style"]);
        }
        // 0.5 − 0.4 × 0.85 = 0.16 lies left of the claw's reach for the 0.408 floor.
        EXPECT_NEAR(s["current_x"].get<double>(), 0.03 + 0.408 / 2, 1e-12);
        for (auto it = counts.begin(); it != counts.end(); ++it)
            EXPECT_EQ(s[it.key()], it.value()) << it.key();
    }
    // The version alone decides: a current save keeps even a base 0.58 wide.
    json current = TowerRules::initial();
    current["floors"][0]["width"] = 0.58;
    const json before = current;
    TowerRules::migrate(current);
    EXPECT_EQ(current, before);

    // Without a claw position it starts from the centre.
    json bare{{"rules_version", 4}, {"floors", floors}};
    TowerRules::migrate(bare);
    EXPECT_NEAR(bare["current_x"].get<double>(), 0.5, 1e-12);
}

TEST(TowerRules, RestoreKeepsRealsAndWholeCountsAndRefusesBrokenTowers)
{
    json s = tower({{0.52, 0.374}}, 0.4);
    s["instability"] = 0.5;
    s["unknown"] = "kept";
    // A text written by another program turns every number into a real.
    json stored = s;
    stored["actions"] = 1.0;
    stored["score"] = 2.0;
    stored["direction"] = -1.0;
    stored["floors"][1]["style"] = 1.0;
    stored["rules_version"] = 5.0;
    const auto back = TowerRules::restore(stored);
    ASSERT_TRUE(back);
    // Types are checked one by one, since the comparison of whole states below takes 1 and 1.0 as
    // equal.
    EXPECT_TRUE((*back)["actions"].is_number_integer());
    EXPECT_TRUE((*back)["direction"].is_number_integer());
    EXPECT_TRUE((*back)["floors"][1]["style"].is_number_integer());
    EXPECT_TRUE((*back)["floors"][0]["x"].is_number_float());
    // The expected state follows the direction and score that were changed only in the stored
    // copy. The unknown key must come through too.
    s["direction"] = -1;
    s["score"] = 2;
    EXPECT_EQ(*back, s);

    // An old save without the later counts takes 0 for them.
    const auto old = TowerRules::restore(json{{"rules_version", 4}, {"floors", s["floors"]}, {"actions", 1}});
    ASSERT_TRUE(old);
    EXPECT_EQ((*old)["score"], 0);
    EXPECT_EQ((*old)["combo"], 0);
    EXPECT_EQ((*old)["direction"], 1);
    EXPECT_EQ((*old)["outcome"], "");
    EXPECT_TRUE(TowerRules::valid(*old));

    // Each row spoils one thing in a fresh copy of a tower that restores well, so a refusal can
    // only come from that change.
    const struct {
        const char *what;
        std::function<void(json &)> spoil;
    } broken[] = {
        {"no floors", [](json &t) { t["floors"] = json::array(); }},
        {"floors not a list", [](json &t) { t["floors"] = 3; }},
        {"a floor not an object", [](json &t) { t["floors"][1] = 0.5; }},
        {"a width of text", [](json &t) { t["floors"][1]["width"] = "wide"; }},
        {"a negative width", [](json &t) { t["floors"][1]["width"] = -0.3; }},
        {"a floor far away", [](json &t) { t["floors"][1]["x"] = 40.0; }},
        {"an infinite claw", [](json &t) { t["current_x"] = std::numeric_limits<double>::infinity(); }},
        {"a claw outside", [](json &t) { t["current_x"] = 3.0; }},
        {"a sway past its limit", [](json &t) { t["instability"] = 7.0; }},
        {"a negative sway", [](json &t) { t["instability"] = -0.1; }},
        {"a version from the future", [](json &t) { t["rules_version"] = 6; }},
        {"a version of text", [](json &t) { t["rules_version"] = "5"; }},
        {"negative drops", [](json &t) { t["actions"] = -2; }},
        {"a huge score", [](json &t) { t["score"] = 1e300; }},
        {"no direction", [](json &t) { t["direction"] = 0; }},
        {"a strange outcome", [](json &t) { t["outcome"] = "won"; }},
        {"not an object", [](json &t) { t = json::array({1, 2}); }},
    };
    for (const auto &b : broken) {
        json t = s;
        b.spoil(t);
        EXPECT_FALSE(TowerRules::restore(t)) << b.what;
    }
}
