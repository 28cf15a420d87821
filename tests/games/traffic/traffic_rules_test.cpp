/*
 * Runs traffic races held as plain JSON and compares the numbers that come out of them, from the
 * random sequence to collisions, pausing and validation. Most tests take a race from racing(),
 * overwrite the few fields that matter, call step() with a thirtieth of a second and read the same
 * object back. That object carries the generator state too, so a copy of it can foretell what a
 * step will draw. The draws come from one sequence in a fixed order, which is why exact generator
 * values are compared: one draw more or less would change the cars that follow.
 */
#include "games/traffic/traffic_rules.h"

#include <gtest/gtest.h>

#include <cmath>

using nlohmann::json;
using R = TrafficRules;

namespace {

// The longest time one step may cover; a larger value is cut to this. Longer spans are therefore
// run as loops, with 30 steps to the second.
constexpr double DT = 1.0 / 30.0;

// A race already past its countdown, with no car due for a long while.
json racing(int difficulty = 1, int players = 1)
{
    json s = R::initial(difficulty, players);
    // While the countdown is above zero a step moves nothing, so a test that wants an effect from
    // its first step needs it at zero.
    s["countdown"] = 0.0;
    // The wait is in seconds. A car that spawned in the middle of a test could hit a player or
    // advance the generator and upset the expected numbers.
    s["spawn"] = 1000.0;
    return s;
}

// home is the lane a car returns to and lane the one it steers for, so with both equal it keeps
// its course. x is given apart from them, so that a car can also stand between lanes, such as at
// 1.5.
json car(int id, int home, double x, double y, const char *kind = "sedan-blue")
{
    return {{"id", id}, {"home", home}, {"lane", home}, {"x", x}, {"y", y}, {"kind", kind}};
}

// Seats count from 1 and the array from 0. The result refers into the race itself, so writing
// through it changes the state. n must be a seat the race has, because indexing past the end of a
// JSON array that is not const makes it grow.
json &seat(json &s, int n)
{
    return s["players"][size_t(n - 1)];
}

// Takes whole numbers as well as reals, but throws on null or a string, so a field of the wrong
// type fails the test and is not read as 0.
double real(const json &v)
{
    return v.get<double>();
}

} // namespace

TEST(TrafficRules, TheGeneratorIsTheFixedLehmerSequenceFrom73471)
{
    json s = R::initial();
    EXPECT_EQ(s["rng"], 73471);
    // Each state is the last one times 48271, modulo 2147483647: 73471 × 48271 = 3546518641, less
    // 2147483647, gives 1399034994. The next product is about 6.7e13, so the arithmetic needs 64
    // bits.
    for (long long expected : {1399034994LL, 899948165LL, 2098661199LL}) {
        const double value = R::random(s);
        EXPECT_EQ(s["rng"], expected);
        // The draw is the new state scaled to between 0 and 1, about 0.651 for the first one.
        EXPECT_DOUBLE_EQ(value, double(expected) / 2147483647.0);
    }
    // A generator state that arrived as a real or at zero still moves on.
    json real_seed = {{"rng", 73471.0}};
    R::random(real_seed);
    EXPECT_EQ(real_seed["rng"], 1399034994);
    // Zero times any factor stays zero, so a zero state is taken as the start value and gives the
    // first number of the sequence again.
    json stuck = {{"rng", 0}};
    R::random(stuck);
    EXPECT_EQ(stuck["rng"], 1399034994);
}

TEST(TrafficRules, ANewRaceHasOnePlayerPerSeatAndItsStartValues)
{
    // Levels run from 0 to 2, and one outside that range becomes the nearer end: 5 gives 2 and -3
    // gives 0.
    const json s = R::initial(5, 2);
    EXPECT_EQ(s["difficulty"], 2);
    EXPECT_EQ(R::initial(-3)["difficulty"], 0);
    ASSERT_EQ(s["players"].size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const json &p = s["players"][size_t(i)];
        EXPECT_EQ(p["seat"], i + 1);
        // Both seats begin at the same place. Tests that want to hit one of them have to move the
        // other aside first.
        EXPECT_EQ(p["lane"], 2);
        EXPECT_EQ(p["x"], 2.0);
        EXPECT_EQ(p["alive"], true);
        EXPECT_EQ(p["speed"], 1.0);
        EXPECT_EQ(p["throttle"], 0.0);
        EXPECT_EQ(p["distance"], 0.0);
    }
    EXPECT_EQ(s["countdown"], 1.2);
    EXPECT_EQ(s["spawn"], 0.7);
    EXPECT_EQ(s["police_left"], 18.0);
    EXPECT_EQ(s["next_id"], 1);
    EXPECT_EQ(s["outcome"], "");
    EXPECT_TRUE(s["police"].empty());
    EXPECT_TRUE(R::valid(s));
}

TEST(TrafficRules, TheCountdownHoldsEverythingAndTheFirstCarComesAfterIt)
{
    json s = R::initial(1);
    R::target(s, 1, 0, 1.0);
    for (int i = 0; i < 36; ++i)
        R::step(s, DT);
    // 36 steps of 1/30 s make 1.2 s, but the repeated subtraction may end a hair above zero. Hence
    // the tolerance, and the loop below that goes on until the countdown has really run out.
    EXPECT_NEAR(real(s["countdown"]), 0.0, 1e-9);
    EXPECT_EQ(s["time"], 0.0);
    // The lane and full throttle asked for above are not acted on yet, and no random number is
    // drawn, so the length of the wait does not change the traffic.
    EXPECT_EQ(seat(s, 1)["x"], 2.0);
    EXPECT_EQ(seat(s, 1)["speed"], 1.0);
    EXPECT_TRUE(s["cars"].empty());
    EXPECT_EQ(s["rng"], 73471);
    // Exactly at its end the race runs; the first car is due 0.7 s later.
    while (real(s["countdown"]) > 0)
        R::step(s, DT);
    int steps = 0;
    // next_id rises when a car is spawned, so it tells of the first one. The limit of 100 steps
    // ends the loop if none comes.
    while (s["next_id"] == 1 && steps < 100) {
        R::step(s, DT);
        ++steps;
    }
    EXPECT_NEAR(steps * DT, 0.7, DT + 1e-9);
    EXPECT_NEAR(real(s["time"]), 0.7, DT + 1e-9);
}

TEST(TrafficRules, TheSpawnIntervalShrinksWithTimeDownToItsLimit)
{
    // The interval loses 0.0025 s for each second raced, up to 0.28 s, which is reached after 112
    // s. Level 0 goes from 1.18 to 1.08 at 40 s and stays at 0.90 from 112 s on; level 2 ends at
    // 0.40, still above the floor of 0.38.
    const struct { int level; double time, interval; } cases[] = {
        {0, 0, 1.18},  {0, 40, 1.08}, {0, 112, 0.90}, {0, 500, 0.90},
        {1, 0, 0.90},  {1, 112, 0.62}, {2, 0, 0.68}, {2, 300, 0.40},
    };
    for (const auto &c : cases) {
        json s = racing(c.level);
        s["time"] = c.time;
        // Half a step is left, so the car falls due in the middle of this one step.
        s["spawn"] = DT / 2;
        s["police_left"] = 1000.0;
        R::step(s, DT);
        const double now = c.time + DT;
        const double expected = std::max(0.38, R::DIFFICULTIES[size_t(c.level)].spawn - std::min(0.28, now * 0.0025));
        // The new interval is added to the overrun and does not replace it. The timer ends half a
        // step below zero, and that half step comes off the next wait, so the pace of the traffic
        // does not drift.
        EXPECT_NEAR(real(s["spawn"]), DT / 2 - DT + expected, 1e-9) << c.level << " " << c.time;
        EXPECT_NEAR(expected, c.interval, 0.0001) << c.level << " " << c.time;
    }
}

TEST(TrafficRules, RejectedSpawnSpendsItsLaneDrawAndALargeCarSpendsThree)
{
    // From 73471 the first lane draw is floor(1399034994 / 2^31 × 4) = 2.
    json s = racing(1);
    s["spawn"] = 0.001;
    s["cars"] = json::array({car(9, 2, 2.0, -0.1)});   // within 0.35 of the lane-2 start
    seat(s, 1)["x"] = 0.0;
    seat(s, 1)["lane"] = 0;
    R::step(s, DT);
    // One draw was spent, on the lane. The car was refused before its kind was drawn.
    EXPECT_EQ(s["rng"], 1399034994);
    EXPECT_EQ(s["cars"].size(), 1u);
    EXPECT_EQ(s["next_id"], 1);
    // A refused car costs a whole interval and is not tried again on the next step: 0.001 - 0.033
    // + 0.90 is about 0.87.
    EXPECT_GT(real(s["spawn"]), 0.8);

    // A car spawned in lane 3 takes a lane, a sedan and a large-vehicle draw.
    for (int attempt = 0; attempt < 200; ++attempt) {
        json t = racing(1);
        t["rng"] = 1 + attempt * 7919;
        t["spawn"] = 0.001;
        // Drawing from a copy foretells what the step will draw from t, which must stay untouched
        // until then. Seeds whose lane draw is below 0.75 do not give lane 3 and are passed over.
        json copy = t;
        const double lane_draw = R::random(copy);
        if (int(std::floor(lane_draw * 4)) != 3)
            continue;
        // The sedan draw, thrown away. The step makes it for a large vehicle too, so leaving it
        // out here would put large one place too early in the sequence.
        R::random(copy);
        const double large = R::random(copy);
        R::step(t, DT);
        ASSERT_EQ(t["cars"].size(), 1u);
        EXPECT_EQ(t["rng"], copy["rng"]);
        const char *kinds[] = {"truck-orange", "truck-green", "bus-yellow"};
        // The draw is cut into thirds: 0.5 × 3 = 1.5 is floored to 1, the green truck.
        EXPECT_EQ(t["cars"][0]["kind"], kinds[int(std::floor(large * 3))]);
        // Lane 3 is slower than the players: it appears ahead of them.
        EXPECT_NEAR(real(t["cars"][0]["y"]), -0.2, 0.01);
        EXPECT_EQ(t["cars"][0]["id"], 1);
        EXPECT_EQ(t["next_id"], 2);
        return;
    }
    FAIL() << "no seed gave lane 3";
}

TEST(TrafficRules, PoliceComesOnlyOnTheHardLevelAndAgainAfterTheLastHasLeft)
{
    for (int level : {0, 1}) {
        json s = racing(level);
        // The timer has all but run out, so this one step would bring the police car if the level
        // allowed it.
        s["police_left"] = 0.001;
        R::step(s, DT);
        EXPECT_TRUE(s["police"].empty()) << level;
    }
    json s = racing(2);
    double entered = -1;
    for (int i = 0; i < 30 * 30 && entered < 0; ++i) {
        s["cars"] = json::array();
        R::step(s, DT);
        if (!s["police"].empty())
            entered = real(s["time"]);
    }
    EXPECT_NEAR(entered, 18.0, DT + 1e-9);
    EXPECT_EQ(s["police"]["x"], 0.0);
    EXPECT_EQ(s["police"]["y"], 1.22);
    // The next wait is drawn at the moment of entry, although it does not begin to run until the
    // road is free again.
    const double next = real(s["police_left"]);
    EXPECT_GE(next, 22.0);
    EXPECT_LE(next, 30.0);
    // While it is on the road its timer stands still; it leaves above the road.
    double left_at = -1;
    for (int i = 0; i < 30 * 10 && left_at < 0; ++i) {
        s["cars"] = json::array();
        R::step(s, DT);
        if (s["police"].empty())
            left_at = real(s["time"]);
        else
            EXPECT_EQ(real(s["police_left"]), next);
    }
    // From 1.22 it covers 1.5 road heights at 0.42 a second, about 3.57 s, and is gone near -0.28.
    // Entry and exit are each seen at the end of a step, hence the two steps of tolerance.
    EXPECT_NEAR(left_at - entered, 1.5 / 0.42, 2 * DT);
    // The step that took the police car away did not touch the timer, so this is the first to
    // count it down.
    R::step(s, DT);
    EXPECT_NEAR(real(s["police_left"]), next - DT, 1e-9);
}

TEST(TrafficRules, TheLeftLaneMakesWayForThePoliceAndReturns)
{
    json s = racing(2);
    s["police_left"] = 100.0;
    // The police car comes up behind both cars, since a larger y is further back. The car in lane
    // 1 is not in its way and must keep its lane.
    s["police"] = {{"x", 0.0}, {"y", 1.2}};
    s["cars"] = json::array({car(1, 0, 0.0, 0.9), car(2, 1, 1.0, 0.9)});
    const double before = real(s["cars"][0]["y"]);
    R::step(s, DT);
    EXPECT_EQ(s["cars"][0]["lane"], 1);
    // A car changes lanes at 1.1 lanes a second, so after one step it has moved about 0.037 and is
    // still almost wholly in lane 0.
    EXPECT_NEAR(real(s["cars"][0]["x"]), 1.1 * DT, 1e-12);
    // Still at the left lane's speed while it makes way.
    EXPECT_NEAR(real(s["cars"][0]["y"]) - before, (1.0 - R::LANE_SPEED[0]) * 0.3 * 1.18 * DT, 1e-9);
    EXPECT_EQ(s["cars"][1]["lane"], 1);
    // Now the police car is ahead of the car, so the car steers for its home lane again.
    s["police"]["y"] = 0.2;
    R::step(s, DT);
    EXPECT_EQ(s["cars"][0]["lane"], 0);
}

TEST(TrafficRules, ThrottleSetsTheSpeedBetweenItsLimits)
{
    // A throttle of 0.05 is too small to count and leaves the speed at its base of 1.0.
    const struct { double throttle, speed; } cases[] = {{1.0, 1.78}, {-1.0, 0.45}, {0.05, 1.0}};
    for (const auto &c : cases) {
        json s = racing(0);
        seat(s, 1)["x"] = 0.0;
        seat(s, 1)["lane"] = 0;
        // Eight seconds are long enough to reach either limit, and the steps after that show that
        // the speed does not pass it.
        for (int i = 0; i < 30 * 8; ++i) {
            s["cars"] = json::array();
            R::target(s, 1, 0, c.throttle);
            R::step(s, DT);
        }
        EXPECT_NEAR(real(seat(s, 1)["speed"]), c.speed, 1e-9) << c.throttle;
        EXPECT_NEAR(90 * real(seat(s, 1)["speed"]), c.speed * 90, 1e-6);
    }
    // Released, the speed goes back toward the base at 0.18 a second.
    json s = racing(1);
    seat(s, 1)["speed"] = 1.5;
    R::step(s, DT);
    EXPECT_NEAR(real(seat(s, 1)["speed"]), 1.5 - 0.18 * DT, 1e-12);
    // The distance uses the speed already lowered in this step: 1.494 × 100 / 30 = 4.98.
    EXPECT_NEAR(real(seat(s, 1)["distance"]), DT * 1.0 * (1.5 - 0.18 * DT) * 100, 1e-9);
}

TEST(TrafficRules, CollisionsDecideTheRace)
{
    struct Case {
        const char *name;
        int players;
        std::vector<json> cars;
        // "X" means that seat 1 won and "O" that it lost, also when it drives alone. An empty
        // string means the race goes on.
        std::string outcome;
    };
    // Seat 1 drives in lane 1 and seat 2 in lane 2; a car at the players' height hits.
    const Case cases[] = {
        {"solo crash", 1, {car(1, 1, 1.0, 0.76)}, "O"},
        {"both hit", 2, {car(1, 1, 1.0, 0.76), car(2, 2, 2.0, 0.76)}, "draw"},
        {"seat 2 hit", 2, {car(1, 2, 2.0, 0.76)}, "X"},
        {"seat 1 hit", 2, {car(1, 1, 1.0, 0.76)}, "O"},
        {"sedan just out of reach", 2, {car(1, 1, 1.0, 0.76 + 0.09)}, ""},
        {"truck reaches further", 2, {car(1, 3, 1.0, 0.76 + 0.09, "truck-green")}, "O"},
        {"half a lane apart", 2, {car(1, 1, 1.5, 0.76)}, ""},
    };
    for (const Case &c : cases) {
        json s = racing(1, c.players);
        seat(s, 1)["x"] = 1.0;
        // The target lane is moved along with x, or the player would start steering back to lane 2
        // during the step.
        seat(s, 1)["lane"] = 1;
        s["cars"] = json::array();
        for (const json &k : c.cars)
            s["cars"].push_back(k);
        // Hits go by position and not by lane number: the truck belongs to lane 3 but stands at x
        // 1.0 and hits seat 1. It also hits from 0.09 behind, where a sedan misses. The car at x
        // 1.5 is half a lane from both seats and touches neither.
        R::step(s, DT);
        EXPECT_EQ(s["outcome"], c.outcome) << c.name;
    }
    // The police car hits in the left lane only.
    json s = racing(2, 2);
    s["police_left"] = 100.0;
    s["police"] = {{"x", 0.0}, {"y", 0.8}};
    // A player need not be centred to be hit: 0.2 of a lane to the side is still within reach.
    seat(s, 1)["x"] = 0.2;
    seat(s, 1)["lane"] = 0;
    R::step(s, DT);
    EXPECT_EQ(s["outcome"], "O");
    EXPECT_FALSE(seat(s, 1)["alive"].get<bool>());
    EXPECT_TRUE(seat(s, 2)["alive"].get<bool>());
}

TEST(TrafficRules, ADecidedRaceStaysFrozen)
{
    json s = racing(1, 2);
    // Both seats still stand in lane 2, so this one car takes them in the same step and nobody is
    // left to win.
    s["cars"] = json::array({car(1, 2, 2.0, 0.76)});
    R::step(s, DT);
    ASSERT_EQ(s["outcome"], "draw");
    // The whole object is compared, so once there is an outcome neither target() nor step() may
    // change so much as a timer.
    const json frozen = s;
    R::target(s, 1, 0, 1.0);
    R::step(s, DT);
    EXPECT_EQ(s, frozen);
    // Three players race on until one or none is left.
    json three = racing(1, 3);
    // Seat 1 is moved aside and the car takes seats 2 and 3 together, which leaves one player and
    // so a winner. In the race after this one two are moved aside, and with two left nothing is
    // decided.
    seat(three, 1)["x"] = 0.0;
    three["cars"] = json::array({car(1, 2, 2.0, 0.76)});
    R::step(three, DT);
    EXPECT_EQ(three["outcome"], "X");
    json two_left = racing(1, 3);
    seat(two_left, 1)["x"] = 0.0;
    seat(two_left, 2)["x"] = 1.0;
    two_left["cars"] = json::array({car(1, 2, 2.0, 0.76)});
    R::step(two_left, DT);
    EXPECT_EQ(two_left["outcome"], "");
    EXPECT_FALSE(seat(two_left, 3)["alive"].get<bool>());
}

TEST(TrafficRules, TargetsAreRoundedAndClamped)
{
    // The lane is rounded to the nearest whole one, with 0.5 going up to 1, and kept within 0 to
    // 3. The throttle is kept within -1 to 1.
    const struct { double lane, throttle; int want_lane; double want_throttle; } cases[] = {
        {-1, 0, 0, 0}, {4, 0, 3, 0}, {1.4, 2.5, 1, 1.0}, {2.6, -3, 3, -1.0}, {0.5, 0.3, 1, 0.3},
    };
    for (const auto &c : cases) {
        json s = R::initial();
        R::target(s, 1, c.lane, c.throttle);
        EXPECT_EQ(seat(s, 1)["lane"], c.want_lane) << c.lane;
        EXPECT_DOUBLE_EQ(real(seat(s, 1)["throttle"]), c.want_throttle);
    }
    json s = R::initial(1, 2);
    seat(s, 2)["alive"] = false;
    R::target(s, 2, 0, 1);
    R::target(s, 7, 0, 1);
    // A lane that is not a number drops the whole call, its throttle of 1 included. NaN has no
    // defined value as an integer, so it must be caught before the conversion.
    R::target(s, 1, std::nan(""), 1);
    EXPECT_EQ(seat(s, 2)["throttle"], 0.0);
    EXPECT_EQ(seat(s, 1)["throttle"], 0.0);
    EXPECT_EQ(seat(s, 2)["lane"], 2);
    EXPECT_EQ(seat(s, 1)["lane"], 2);
}

TEST(TrafficRules, PauseHoldsTheRaceAndResumeCountsDownAgain)
{
    json s = R::initial();
    R::step(s, 0.5);   // capped to a thirtieth of a second
    EXPECT_NEAR(real(s["countdown"]), 1.2 - DT, 1e-12);
    EXPECT_TRUE(R::apply(s, 1, {{"kind", "pause"}}));
    EXPECT_TRUE(s["paused"].get<bool>());
    EXPECT_TRUE(s["manual_paused"].get<bool>());
    const json held = s;
    R::step(s, DT);
    EXPECT_EQ(s, held);
    EXPECT_TRUE(R::apply(s, 1, {{"kind", "resume"}}));
    EXPECT_FALSE(s["paused"].get<bool>());
    EXPECT_FALSE(s["manual_paused"].get<bool>());
    // Resuming raises a countdown that is below 0.8 s but does not shorten a longer one, so 1.167
    // s stays as it was.
    EXPECT_NEAR(real(s["countdown"]), 1.2 - DT, 1e-12);
    // Late in a race the resume gives 0.8 s to get ready.
    json r = racing();
    R::apply(r, 1, {{"kind", "pause"}});
    R::apply(r, 1, {{"kind", "resume"}});
    EXPECT_EQ(r["countdown"], 0.8);
    EXPECT_FALSE(R::apply(r, 1, {{"kind", "jump"}}));
    // A bare string is not an object with a kind and has to be refused without an exception.
    EXPECT_FALSE(R::apply(r, 1, json("pause")));
}

TEST(TrafficRules, TheSameInputsGiveTheSameRace)
{
    json a = R::initial(2, 2), b = R::initial(2, 2);
    for (int i = 0; i < 30 * 40; ++i) {
        const double lane = (i / 45) % 4, throttle = std::sin(i * 0.05);
        for (json *s : {&a, &b}) {
            R::target(*s, 1, lane, throttle);
            R::target(*s, 2, 3 - lane, -throttle);
            R::step(*s, DT);
        }
    }
    // The text is compared because == treats 1 and 1.0 as equal, while the dump also shows a
    // number that changed its type.
    EXPECT_EQ(a.dump(), b.dump());
    // Two races that never got going would be equal as well, so this one must have run and spawned
    // a car.
    EXPECT_GT(real(a["time"]), 0.0);
    EXPECT_GT(a["next_id"].get<int>(), 1);
}

TEST(TrafficRules, ValidRefusesStatesTheRoadCannotDraw)
{
    EXPECT_TRUE(R::valid(R::initial(2, 2)));
    json good = racing();
    // The car is there for the /cars/0 entries below, which need something to damage.
    good["cars"] = json::array({car(1, 0, 0.0, 0.5)});
    EXPECT_TRUE(R::valid(good));
    const std::vector<std::pair<const char *, json>> damage = {
        {"/players", json::array()},       {"/players", "x"},          {"/players/0/x", "far"},
        {"/players/0/alive", 1},           {"/cars", json::object()},  {"/cars/0/kind", 3},
        {"/cars/0/y", nullptr},            {"/time", "now"},           {"/outcome", 0},
        {"/police", 5},
    };
    // Each pass spoils one field of a fresh copy, so a refusal can have no other cause.
    for (const auto &[pointer, value] : damage) {
        json bad = good;
        bad[json::json_pointer(pointer)] = value;
        EXPECT_FALSE(R::valid(bad)) << pointer;
    }
    EXPECT_FALSE(R::valid(json::array()));
}
