// The air-hockey screen online, with the program's network client on a fake wire and
// the server's own hockey session behind it: snapshots drive the drawing, the paddle
// target goes out at most 30 times a second while the player may steer, silence stops
// input, and "ready" after the end waits for the next round.
#include "games/hockey/hockey_room_protocol.h"
#include "hockey_fixture.h"
#include "support/fake_transport.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QDir>

#include <set>

using nlohmann::json;
using Vec = HockeyRules::Vec;

namespace {

// Ties one screen, one client and one server session together. The session's JSON is pushed onto
// the wire, a client frame takes it in, and the game reads it from there; commands and inputs come
// back as records on the same wire. Nothing moves by itself: a test steps the session, the wire
// and the frames by hand.
struct HockeyRoomRig {
    HockeyWindow w;
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    // The network client's clock. The screen reads w.now_ms instead, so a test can age the
    // snapshots on the screen without ageing the connection.
    qint64 now = 0;
    NetworkClient *client = nullptr;
    HockeyRoomSession session;
    long long revision = 1, round = 1;
    std::set<int> ready;
    bool opponent_online = true;
    int your_seat = 1;
    // Index of the first command not answered yet. The wire keeps each command it was sent, so
    // without this mark pump() would answer the old ones again.
    size_t served = 0;

    // The order matters: the wire is opened before the first client frame, the greeting follows,
    // and the session starts its round before publish(), because room() reads the session's state.
    explicit HockeyRoomRig(int seat = 1, const QStringList &extra = {}) : w(QSize(402, 860), extra), your_seat(seat)
    {
        client = new NetworkClient(&w.m, [this] { return now; },
                                   [this] { return std::make_unique<FakeTransport>(wire); });
        client->endpoint = QStringLiteral("ws://test/net/v1/ws");
        QObject::connect(client, &NetworkClient::changed, &w.m, &Main::_network_changed);
        client->initialize(QStringLiteral(":memory:"));
        w.m.network = client;
        client->start();
        wire->state = NetworkTransport::State::Open;
        client->frame();
        wire->push({{"type", "hello"}, {"player", "p1"}});
        client->frame();
        w.m._show_page(QStringLiteral("online"));
        session.start_round(round, 2);
        publish();
        if (HockeyGame *g = game()) {
            // From here on frames come from the test's own calls, and the game tells time by
            // w.now_ms. Real time passing during a test can then neither add inputs nor make a
            // snapshot stale.
            w.m.frames->unsubscribe(g->frame_id);
            g->clock = [this] { return w.now_ms; };
        }
    }
    HockeyGame *game() const { return w.game(); }

    // The room as this player sees it. Seats count from 1 here, so 3 - your_seat names the other
    // one: 1 gives 2 and 2 gives 1.
    json room() const
    {
        json ready_list = json::array();
        for (int s : ready)
            ready_list.push_back(s);
        return {{"id", "r1"}, {"revision", revision}, {"round", round}, {"game", "hockey"}, {"status", "playing"},
                {"invite", "AB1234"}, {"visibility", "private"}, {"capacity", 2},
                {"members", json::array({{{"seat", your_seat}, {"online", true}}, {{"seat", 3 - your_seat}, {"online", opponent_online}}})},
                {"yourSeat", your_seat}, {"ready", ready_list}, {"state", session.state_for(your_seat)},
                {"scores", session.scores()}, {"options", json::object()}};
    }
    // Sends the whole room under a higher revision, so each push is newer than the one before; the
    // first one goes out as revision 2.
    void publish()
    {
        ++revision;
        wire->push({{"type", "state"}, {"room", room()}});
        pump();
    }
    // Plays the server's part for commands. The first client frame handles what was pushed and the
    // last one delivers the answers written in between. "ready" is accepted only when the
    // session's round is over; any other command, or an early "ready", gets an error.
    void pump()
    {
        client->frame();
        HockeyWindow::flush();
        const auto all = wire->sent_of("command");
        for (; served < all.size(); ++served) {
            const json &c = all[served];
            if (c.value("action", "") == "ready" && session.round_over()) {
                ready.insert(your_seat);
                // The room with the new ready list goes out ahead of the acknowledgement, so by
                // the time the command is settled the client already has its result.
                ++revision;
                wire->push({{"type", "state"}, {"room", room()}});
                wire->push({{"type", "ack"}, {"id", c["id"]}});
            } else {
                wire->push({{"type", "error"}, {"id", c["id"]}, {"code", "NOT-FINISHED"}});
            }
        }
        client->frame();
        HockeyWindow::flush();
    }
    // `steps` server steps, then the snapshot after them.
    void snapshot(int steps = 1)
    {
        // All steps run first and a single snapshot follows, so `seq` on the screen jumps by
        // `steps`. Commands are not answered here; that needs pump().
        for (int i = 0; i < steps; ++i)
            session.step();
        wire->push({{"type", "rt_state"}, {"room", "r1"}, {"round", round}, {"state", session.snapshot_for(your_seat)}});
        client->frame();
    }
    // Screen frames of `dt` for `seconds`, the screen's clock moving with them.
    void frames(double seconds, double dt = 1.0 / 120)
    {
        // The small margin keeps rounding in the summed `t` from adding a frame: 0.5 s at 1/120
        // gives 60 frames.
        for (double t = 0; t < seconds - 1e-9; t += dt) {
            // Whole milliseconds only: 1/120 s is 8.33 ms and counts as 8, so 120 frames move the
            // clock by 960 ms while the game is given a full second of `dt`.
            w.now_ms += qint64(std::lround(dt * 1000));
            game()->frame(dt);
        }
    }
    std::vector<json> inputs() const { return wire->sent_of("rt_input"); }
};

} // namespace

TEST(HockeyOnline, OnlineSnapshotsDriveTheDrawingAndSilenceShowsTheBadge)
{
    HockeyRoomRig rig;
    HockeyGame *g = rig.game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mode, "online");
    ASSERT_TRUE(g->state.is_object()) << "the room's first state";
    EXPECT_EQ(g->overlay(), "Восстановление связи…") << "no snapshot yet";
    EXPECT_FALSE(g->can_control());

    rig.session.input(2, 0.8, 0.3);
    // 60 steps are half a second, which leaves about 1.0 of the 1.5 s countdown, hence the "1". It
    // is also ample time for the server's top paddle to reach x 0.8.
    rig.snapshot(60);
    EXPECT_EQ(g->state["seq"], 60);
    EXPECT_EQ(g->overlay(), "1") << "the countdown of the server's match";
    EXPECT_TRUE(g->can_control());
    // Puts the drawn paddle back at x 0.5 while the server has it at 0.8, so one frame of easing
    // must land strictly between the two.
    g->visual["paddles"][1] = json::array({0.5, 0.27});
    g->frame(1.0 / 60);
    // The opponent's paddle eases toward where the server has it.
    const double x = HockeyRules::vector(g->visual["paddles"][1]).x;
    EXPECT_GT(x, 0.5);
    EXPECT_LT(x, HockeyRules::vector(g->state["paddles"][1]).x);
    // Nothing of an online match is stored here.
    EXPECT_TRUE(g->save_progress());
    EXPECT_TRUE(rig.w.store()->saved_games().empty());

    // One millisecond over a second since the last snapshot is enough to show the badge and take
    // control away.
    rig.w.now_ms += 1001;
    EXPECT_EQ(g->overlay(), "Восстановление связи…");
    EXPECT_FALSE(g->can_control());
    const size_t sent = rig.inputs().size();
    // Half a second would carry about 15 inputs if silence did not stop them.
    rig.frames(0.5);
    EXPECT_EQ(rig.inputs().size(), sent) << "no input while snapshots stay away";
    rig.snapshot();
    rig.frames(1.0 / 120);
    EXPECT_EQ(rig.inputs().size(), sent + 1) << "the first input at once when they come back";

    rig.opponent_online = false;
    rig.publish();
    EXPECT_EQ(g->overlay(), "Ожидание соперника");
    EXPECT_FALSE(g->can_control());
    rig.opponent_online = true;
    rig.publish();
    // The room lists both players as online again, so this time the overlay can only come from the
    // snapshot's `paused`. The check before it came from the member list.
    rig.session.seat_online(2, false);
    rig.snapshot();
    EXPECT_EQ(g->overlay(), "Ожидание соперника") << "the server holds the match";
}

TEST(HockeyOnline, TheTargetGoesOutAtMost30TimesASecondInTheOwnHalf)
{
    HockeyRoomRig rig;
    HockeyGame *g = rig.game();
    rig.snapshot();
    g->move_paddle(0, {0.3, 0.2});
    EXPECT_NEAR(g->target.x, 0.3, 1e-9);
    EXPECT_NEAR(g->target.y, 0.94, 1e-9) << "clamped to the own half";
    g->move_paddle(1, {0.7, 0.3});
    EXPECT_NEAR(g->target.x, 0.3, 1e-9) << "the other paddle is not ours";
    const size_t before = rig.inputs().size();
    // One second of play. A snapshot of 4 steps on every fourth frame keeps the server level with
    // the screen and the silence limit far away.
    for (int i = 0; i < 120; ++i) {
        rig.frames(1.0 / 120);
        if (i % 4 == 0)
            rig.snapshot(4);
    }
    const auto sent = rig.inputs();
    // Only inputs sent after `before` count, as the wire's list goes back to the start of the
    // test.
    const size_t count = sent.size() - before;
    EXPECT_GE(count, 29u);
    EXPECT_LE(count, 31u);
    EXPECT_EQ(sent.back()["x"], 0.3);
    EXPECT_EQ(sent.back()["y"], 0.94);
    EXPECT_EQ(sent.back()["room"], "r1");
    // The server takes them as seat 1's target.
    for (const json &m : sent)
        rig.session.input(1, m["x"], m["y"]);
    EXPECT_EQ(rig.session.state()["targets"][0], json({0.3, 0.94}));

    // The own paddle is drawn ahead of the server, at the target by now.
    const Vec drawn = HockeyRules::vector(g->visual["paddles"][0]);
    // The session got no input until the loop was over, so its snapshots kept this paddle at 0.5,
    // 1.43. Being drawn at the target is the screen's own doing.
    EXPECT_NEAR(drawn.x, 0.3, 1e-6);
    EXPECT_NEAR(drawn.y, 0.94, 1e-6);
}

TEST(HockeyOnline, SeatTwoPlaysFromTheBottomOfItsScreen)
{
    HockeyRoomRig rig(2);
    HockeyGame *g = rig.game();
    EXPECT_EQ(g->my_seat(), 1);
    EXPECT_TRUE(g->flipped());
    // my_seat() counts from 0, so seat 2 is index 1 and owns the paddle that starts at y 0.27, the
    // top one in the rules' coordinates.
    EXPECT_NEAR(g->target.y, 0.27, 1e-9) << "the own paddle's place";
    rig.snapshot();
    g->move_paddle(1, {0.5, 1.2});
    EXPECT_NEAR(g->target.y, 0.76, 1e-9);
    // A goal puts the paddles back, and the own target with them.
    json &state = rig.session.state();
    // `state` refers to the session's live match, so these edits take effect at its next step. At
    // speed 2 the puck covers about 0.017 a step and leaves through the bottom goal within a few.
    state["countdown"] = 0.0;
    state["puck"] = {0.5, 1.7};
    state["velocity"] = {0.0, 2.0};
    for (int i = 0; i < 10 && HockeyRules::score(rig.session.state(), 1) == 0; ++i)
        rig.snapshot();
    ASSERT_EQ(HockeyRules::score(g->state, 1), 1);
    // The target stood at 0.76 before the goal. If the screen kept it, the paddle would run off
    // its starting place at once.
    EXPECT_NEAR(g->target.y, 0.27, 1e-9);
    EXPECT_TRUE(rig.w.texts().contains("1 : 0")) << "the own score first";
}

TEST(HockeyOnline, AfterTheEndReadyWaitsForTheNextRound)
{
    HockeyRoomRig rig;
    HockeyGame *g = rig.game();
    rig.snapshot();
    QPushButton *button = rig.w.button("HockeyNewGame");
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->isEnabled()) << "no new match while this one runs";
    // Called directly because the disabled button would swallow a click; the game itself must
    // refuse as well.
    g->new_round();
    rig.pump();
    EXPECT_TRUE(rig.wire->sent_of("command").empty());

    json &state = rig.session.state();
    // One goal short of seven, with the puck about to enter the top goal, so the next goal ends
    // the match for seat 1.
    state["score"] = {6, 0};
    state["countdown"] = 0.0;
    state["puck"] = {0.5, 0.02};
    state["velocity"] = {0.0, -2.0};
    for (int i = 0; i < 10 && !rig.session.round_over(); ++i)
        rig.snapshot();
    ASSERT_TRUE(rig.session.round_over());
    rig.publish();
    EXPECT_EQ(g->overlay(), "Победа!");
    EXPECT_TRUE(button->isEnabled());
    button->click();
    // The round is over, so pump() accepts the "ready" and lists the seat. With only one player
    // ready the screen has to wait.
    rig.pump();
    ASSERT_EQ(rig.wire->sent_of("command").size(), 1u);
    EXPECT_EQ(rig.wire->sent_of("command")[0]["action"], "ready");
    EXPECT_TRUE(rig.w.texts().contains("Ждём новую партию"));
    EXPECT_FALSE(button->isEnabled());

    // The other player agrees: a new round brings a new first state.
    rig.ready.clear();
    // The same number goes to the session and, through room(), to the client, which tells the new
    // round from the old by it.
    rig.session.start_round(++rig.round, 2);
    rig.publish();
    EXPECT_EQ(g->feed.online_round, 2);
    EXPECT_EQ(g->state["score"], json({0, 0}));
    EXPECT_TRUE(rig.w.texts().contains("До 7 голов · Вы снизу"));
    rig.snapshot();
    // One step into the new countdown about 1.49 s are left, shown rounded up as 2.
    EXPECT_EQ(g->overlay(), "2");
}

TEST(HockeyOnline, CapturesInBothThemes)
{
    // With captures asked for, a match in play is written too.
    for (const char *theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        HockeyRoomRig rig(2, {QStringLiteral("--") + theme});
        HockeyGame *g = rig.game();
        json &state = rig.session.state();
        state["score"] = {2, 3};
        rig.session.input(1, 0.35, 1.3);
        rig.session.input(2, 0.6, 0.5);
        // 40 turns of 3 steps and 3 frames: one second of match, with the drawn paddles given time
        // to follow their targets.
        for (int i = 0; i < 40; ++i) {
            rig.snapshot(3);
            rig.frames(3.0 / 120);
        }
        // The state holds 2 and 3 by seat index; seat 2 reads its own 3 first. This is checked
        // with captures off too, and only the writing is skipped.
        EXPECT_TRUE(rig.w.texts().contains("3 : 2"));
        if (!capture::on())
            continue;
        g->board->update();
        rig.w.m.repaint();
        capture::write(rig.w.m, QStringLiteral("hockey-online-%1").arg(theme));
    }
}
