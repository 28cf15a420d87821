// The server's traffic rooms without sockets: RoomBook holding a race of two,
// stepped by its clock, fed the seats' input, paused by a command, decided and
// started again after both seats are ready.
#include "games/traffic/traffic_room_protocol.h"
#include "games/traffic/traffic_rules.h"
#include "online/room_protocol.h"

#include <gtest/gtest.h>

using json = nlohmann::json;

namespace {

const std::string KEY1(64, '1'), KEY2(64, '2');

struct Book {
    unsigned counter = 0;
    RoomBook book{[this](unsigned n) { return (counter++ * 7 + 3) % n; }};
    std::string id;
    long long seq = 0;

    explicit Book(json options = {{"difficulty", 1}})
    {
        RoomBook::Outcome made = book.command(KEY1, {{"action", "create"},
                                                     {"payload", {{"game", "traffic"}, {"visibility", "private"}, {"options", options}}}});
        EXPECT_EQ(made.error, "");
        id = made.rooms.at(0);
        const std::string invite = book.view(KEY1)["invite"];
        EXPECT_EQ(book.command(KEY2, {{"action", "join"}, {"payload", {{"invite", invite}}}}).error, "");
    }
    json view(const std::string &key = KEY1) const { return book.view(key); }
    json state() const { return book.snapshot(KEY1)["state"]; }
    bool input(const std::string &key, double lane, double throttle)
    {
        return book.input(key, {{"room", id}, {"round", view()["round"]}, {"seq", ++seq}, {"x", lane}, {"y", throttle}});
    }
    std::string command(const std::string &key, const std::string &action, json payload = json::object())
    {
        return book.command(key, {{"action", action}, {"room", id}, {"revision", view()["revision"]}, {"payload", payload}}).error;
    }
};

} // namespace

TEST(TrafficRoom, TheServerRacesWithTheSameRulesAsTheScreen)
{
    Book b(json{{"difficulty", 2}});
    const json start = b.view();
    EXPECT_EQ(start["status"], "playing");
    EXPECT_EQ(start["capacity"], 2);
    EXPECT_EQ(start["state"], TrafficRules::initial(2, 2));
    EXPECT_TRUE(b.book.has_clocked_rooms());

    // The same inputs, step by step, on the server's room and on a race of our own.
    json mirror = TrafficRules::initial(2, 2);
    for (int i = 0; i < 30 * 12; ++i) {
        const double lane = (i / 40) % 4, throttle = (i % 90) / 45.0 - 1;
        ASSERT_TRUE(b.input(KEY1, lane, throttle));
        ASSERT_TRUE(b.input(KEY2, 3 - lane, -throttle));
        TrafficRules::target(mirror, 1, lane, throttle);
        TrafficRules::target(mirror, 2, 3 - lane, -throttle);
        const RoomBook::Tick t = b.book.tick(TrafficRoomProtocol::STEP);
        TrafficRules::step(mirror, TrafficRoomProtocol::STEP);
        if (TrafficRules::decided(mirror))
            break;
        EXPECT_EQ(t.snapshots, std::vector<std::string>{b.id});
    }
    EXPECT_EQ(b.state().dump(), mirror.dump());
    EXPECT_EQ(b.book.snapshot(KEY2)["state"], b.book.snapshot(KEY1)["state"]);
    EXPECT_EQ(b.book.snapshot(KEY2)["round"], 1);
}

TEST(TrafficRoom, PauseResumeAndTheRefusedCommands)
{
    Book b;
    EXPECT_EQ(b.command(KEY2, "move", {{"kind", "pause"}}), "");
    EXPECT_TRUE(b.view()["state"]["paused"].get<bool>());
    // The held race is sent once more, then nothing until it changes.
    EXPECT_EQ(b.book.tick(0.04).snapshots.size(), 1u);
    EXPECT_TRUE(b.book.tick(0.04).snapshots.empty());
    EXPECT_EQ(b.command(KEY1, "move", {{"kind", "resume"}}), "");
    EXPECT_GE(b.state()["countdown"].get<double>(), 0.8);
    EXPECT_EQ(b.command(KEY1, "move", {{"kind", "jump"}}), "INVALID-MOVE");
    EXPECT_EQ(b.command(KEY1, "steer", {{"lane", 1}}), "UNKNOWN-ACTION");
    EXPECT_EQ(b.command(KEY1, "ready"), "NOT-FINISHED");
    // Input of another round or not newer than the last is dropped.
    EXPECT_FALSE(b.book.input(KEY1, {{"room", b.id}, {"round", 2}, {"seq", 50}, {"x", 0}, {"y", 0}}));
    EXPECT_TRUE(b.input(KEY1, 0, 0));
    EXPECT_FALSE(b.book.input(KEY1, {{"room", b.id}, {"round", 1}, {"seq", b.seq}, {"x", 3}, {"y", 0}}));
    EXPECT_EQ(b.state()["players"][0]["lane"], 0);
}

TEST(TrafficRoom, ACrashDecidesTheRoundCountsItAndReadyStartsTheNext)
{
    Book b;
    b.input(KEY1, 0, 0);
    b.input(KEY2, 3, 1);
    const long long revision = b.view()["revision"];
    // Sooner or later the traffic finds one of them; the seat that goes on wins.
    std::string outcome;
    for (int i = 0; i < 30 * 120 && outcome.empty(); ++i) {
        const RoomBook::Tick t = b.book.tick(TrafficRoomProtocol::STEP);
        outcome = b.state()["outcome"].get<std::string>();
        if (!outcome.empty()) {
            EXPECT_EQ(t.rooms, std::vector<std::string>{b.id});
            EXPECT_EQ(t.snapshots, std::vector<std::string>{b.id});
        }
    }
    ASSERT_FALSE(outcome.empty());
    const json view = b.view();
    EXPECT_EQ(view["revision"], revision + 1);
    EXPECT_EQ(view["scores"][outcome], 1);
    EXPECT_EQ(view["state"]["outcome"], outcome);
    // A decided race is not stepped again.
    const json frozen = b.state();
    EXPECT_TRUE(b.book.tick(0.2).snapshots.empty());
    EXPECT_EQ(b.state(), frozen);
    EXPECT_EQ(b.command(KEY1, "move", {{"kind", "pause"}}), "ROUND-OVER");

    EXPECT_EQ(b.command(KEY1, "ready"), "");
    EXPECT_EQ(b.view()["round"], 1);
    EXPECT_EQ(b.command(KEY2, "ready"), "");
    EXPECT_EQ(b.view()["round"], 2);
    EXPECT_EQ(b.view()["state"], TrafficRules::initial(1, 2));
    EXPECT_EQ(b.view()["scores"][outcome], 1);
    // The seq of the last round does not hold back input in the new one.
    EXPECT_TRUE(b.book.input(KEY1, {{"room", b.id}, {"round", 2}, {"seq", 1}, {"x", 1}, {"y", 0}}));
}

TEST(TrafficRoom, OptionsChooseTheLevelAndASeatLeavingVoidsTheRound)
{
    const struct { json options; int level; } cases[] = {
        {{{"difficulty", 0}}, 0}, {{{"difficulty", 2.0}}, 2}, {{{"difficulty", 9}}, 2},
        {{{"difficulty", "hard"}}, 1}, {json::object(), 1},
    };
    for (const auto &c : cases) {
        Book b(c.options);
        EXPECT_EQ(b.view()["state"]["difficulty"], c.level) << c.options.dump();
    }
    Book b;
    EXPECT_EQ(b.book.command(KEY2, {{"action", "leave"}, {"room", b.id}}).error, "");
    EXPECT_EQ(b.view()["status"], "waiting");
    EXPECT_TRUE(b.book.tick(0.1).snapshots.empty());
    EXPECT_FALSE(b.book.has_clocked_rooms());
}
