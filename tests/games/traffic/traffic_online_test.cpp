// The traffic screen in a room: it mirrors the Room's race and the realtime
// snapshots of its own room and round, sends lane and throttle 20 times a
// second, and sends pause and ready as room commands.
#include "traffic_fixture.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Picks the sent commands with the given action, in sending order. A command without an action
// counts as an empty string and is left out.
std::vector<json> commands(const Wire &wire, const char *action)
{
    std::vector<json> out;
    for (const json &c : wire.sent_of("command"))
        if (c.value("action", "") == action)
            out.push_back(c);
    return out;
}

// A finished two-player race. The distances have fractions so that the label's cutting is visible:
// 321.7 shows as 321, and rounding would give 322. They also differ between the seats, which tells
// whose record was read.
json decided(const char *outcome)
{
    json s = TrafficRules::initial(1, 2);
    s["outcome"] = outcome;
    s["players"][0]["distance"] = 321.7;
    s["players"][1]["distance"] = 300.2;
    return s;
}

} // namespace

// One screen goes through a whole round and into the next, so the steps build on each other: the
// later checks rely on the snapshot fed last and on the commands already on the wire.
TEST(TrafficOnline, TheScreenMirrorsItsRoundAndSendsItsInput)
{
    TrafficWindow w;
    OnlineTraffic net(w);
    TrafficGame *g = net.enter(1);
    ASSERT_TRUE(g);
    ASSERT_EQ(w.m.current_page, "play");
    EXPECT_TRUE(g->online());
    EXPECT_EQ(g->online_round, 1);
    EXPECT_EQ(g->state, TrafficRules::initial(1, 2));
    EXPECT_EQ(g->target_lane, 2);
    EXPECT_EQ(g->detail_label->text(), "Старт через 2");

    // Lane and throttle go out every 0.05 s whatever the frame rate; the race is the server's.
    g->held_keys = {Qt::Key_Up};
    // Inputs may already have gone out while the room was entered; they are counted here and cut
    // off below, leaving those of the five frames.
    const size_t sent_before = net.wire->sent_of("rt_input").size();
    g->send_left = 0;
    g->change_lane(-1);
    EXPECT_EQ(g->target_lane, 1);
    // The wish is kept in target_lane alone; the mirrored lane stays 2 until a snapshot says
    // otherwise.
    EXPECT_EQ(g->state["players"][0]["lane"], 2);
    for (int i = 0; i < 5; ++i)
        g->frame(0.02);
    std::vector<json> inputs = net.wire->sent_of("rt_input");
    inputs.erase(inputs.begin(), inputs.begin() + long(sent_before));
    // With send_left at 0 the first frame sends at once. Five frames of 0.02 s make 0.1 s, room
    // for one more send after 0.05 s, where one send a frame would give five.
    ASSERT_EQ(inputs.size(), 2u);
    // x carries the wanted lane, 1, and y the throttle, 1.0 for the held Up key.
    EXPECT_EQ(inputs[0]["x"], 1.0);
    EXPECT_EQ(inputs[0]["y"], 1.0);
    EXPECT_EQ(inputs[0]["round"], 1);
    EXPECT_EQ(inputs[0]["room"], std::string(32, 'a'));
    EXPECT_EQ(g->state, TrafficRules::initial(1, 2));
    EXPECT_TRUE(net.client()->present);

    json moved = TrafficRules::initial(1, 2);
    moved["countdown"] = 0.0;
    moved["time"] = 2.5;
    moved["players"][0]["distance"] = 250.9;
    net.feed(OnlineTraffic::snapshot(moved));
    EXPECT_EQ(g->state, moved);
    // What is drawn takes over the snapshot at once, without a frame in between.
    EXPECT_EQ(g->visual, moved);
    EXPECT_EQ(g->status_label->text(), "250 м");
    EXPECT_EQ(g->detail_label->text(), "Плотный поток · 90 км/ч");

    // Another round's snapshot, a damaged one and one without the own car change nothing.
    json later = moved;
    later["time"] = 3.0;
    // Marked as round 2 while the screen is in round 1.
    net.feed(OnlineTraffic::snapshot(later, 2));
    EXPECT_EQ(g->state, moved);
    json broken = later;
    broken["players"][0]["x"] = "left";
    net.feed(OnlineTraffic::snapshot(broken));
    EXPECT_EQ(g->state, moved);
    json stranger = later;
    stranger["players"] = json::array({stranger["players"][1]});
    net.feed(OnlineTraffic::snapshot(stranger));
    // With seat 1's record taken out there is no own player to read, so the label keeps the last
    // known distance instead of falling back to 0.
    EXPECT_TRUE(g->my_player().empty());
    EXPECT_EQ(g->status_label->text(), "250 м");
    g->frame(0.05);   // drawing and sending without the own record is harmless
    net.feed(OnlineTraffic::snapshot(later));
    EXPECT_EQ(g->state, later);

    // "Начать сначала" waits for a result; pause is a room command.
    ASSERT_TRUE(w.click("TrafficRestart"));
    // The race has no outcome yet, so the click must send nothing; the same click after the result
    // below sends one ready.
    EXPECT_TRUE(commands(*net.wire, "ready").empty());
    ASSERT_TRUE(w.click("TrafficPause"));
    const std::vector<json> pauses = commands(*net.wire, "move");
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_EQ(pauses[0]["payload"], json({{"kind", "pause"}}));
    EXPECT_FALSE(g->pause_button->isEnabled());   // while the command is outstanding
    // The ack must carry the id of the pause command, which is what releases the button.
    net.feed({{"type", "ack"}, {"id", pauses[0]["id"]}});
    EXPECT_TRUE(g->pause_button->isEnabled());

    net.feed(OnlineTraffic::snapshot(decided("X")));
    EXPECT_EQ(g->detail_label->text(), "Победа!");
    EXPECT_EQ(g->status_label->text(), "321 м");
    EXPECT_FALSE(g->pause_button->isEnabled());
    ASSERT_TRUE(w.click("TrafficRestart"));
    EXPECT_EQ(commands(*net.wire, "ready").size(), 1u);

    // The next round's Room starts the mirror again.
    json fresh = TrafficRules::initial(1, 2);
    fresh["players"][0]["lane"] = 3;
    // Lane 3 differs from the usual starting lane 2, so the check on target_lane shows that it is
    // read from the new Room's own record.
    net.feed({{"type", "state"}, {"room", OnlineTraffic::room(2, 1, fresh)}});
    EXPECT_EQ(g->online_round, 2);
    EXPECT_EQ(g->state, fresh);
    EXPECT_EQ(g->target_lane, 3);
}

// X stands for a win of seat 1 and O for a win of seat 2, so the same outcome has to read
// differently on the two screens, while a draw reads the same.
TEST(TrafficOnline, EachSeatReadsTheOutcomeForItself)
{
    const struct { int seat; const char *outcome, *text; } cases[] = {
        {1, "X", "Победа!"}, {1, "O", "Заезд окончен"}, {2, "O", "Победа!"},
        {2, "X", "Заезд окончен"}, {1, "draw", "Ничья"}, {2, "draw", "Ничья"},
    };
    for (const auto &c : cases) {
        TrafficWindow w;
        OnlineTraffic net(w);
        TrafficGame *g = net.enter(c.seat);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->my_seat(), c.seat);
        net.feed(OnlineTraffic::snapshot(decided(c.outcome)));
        EXPECT_EQ(g->detail_label->text().toStdString(), c.text) << c.seat << " " << c.outcome;
        EXPECT_EQ(g->status_label->text(), c.seat == 1 ? "321 м" : "300 м");
    }
}

// The Room arrives with an empty object as its state. The screen still opens, but with a null
// state, round -1 and the default lane 2, and everything called on it must cope with having no
// players.
TEST(TrafficOnline, ARoomWithoutARaceKeepsTheScreenEmpty)
{
    TrafficWindow w;
    OnlineTraffic net(w);
    w.m._show_page("online");
    TrafficWindow::flush();
    json room = OnlineTraffic::room(1, 1, json::object());
    net.feed({{"type", "state"}, {"room", room}});
    // The room is entered by hand here because enter() feeds a Room that already holds a race; the
    // screen still has to come off the frame driver.
    TrafficGame *g = w.detach(w.game());
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->state.is_null());
    EXPECT_EQ(g->online_round, -1);
    EXPECT_EQ(g->target_lane, 2);
    // 0.1 s is twice the sending interval, so an input would be due here if there were a race.
    g->frame(0.1);
    g->change_lane(1);
    g->toggle_pause();
    EXPECT_TRUE(net.wire->sent_of("rt_input").empty());
    EXPECT_TRUE(commands(*net.wire, "move").empty());
    EXPECT_EQ(g->status_label->text(), "0 м");
}
