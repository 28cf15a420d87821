// Two programs' network clients and the real server on loopback play a whole air-hockey
// match: the server runs it, each client steers its paddle from the snapshots it gets,
// both see the same goals, and a client whose connection is gone for two seconds finds
// the match held for it and plays on.
#include "hockey_striker.h"
#include "online/network_client.h"
#include "online/web_socket_transport.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

using json = nlohmann::json;

namespace {

struct Player {
    WebSocketTransport *current = nullptr;
    NetworkClient client{nullptr, {}, [this] {
                             auto t = std::make_unique<WebSocketTransport>();
                             current = t.get();
                             return t;
                         }};
    std::vector<json> scores;   // each score this client was shown, in order
    bool saw_held = false;      // a snapshot with the match held
    explicit Player(quint16 port)
    {
        client.endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        client.initialize(QStringLiteral(":memory:"));
        QObject::connect(&client, &NetworkClient::realtime_changed, [this] {
            const json state = client.realtime.value("state", json::object());
            if (!state.contains("score"))
                return;
            if (scores.empty() || scores.back() != state["score"])
                scores.push_back(state["score"]);
            saw_held = saw_held || state.value("paused", false) == true;
        });
    }
    json snapshot() const { return client.realtime.value("state", json::object()); }
    int seat() const { return client.room.value("yourSeat", 1) - 1; }
};

// Runs both clients (or only those given) until `done`; each steers its paddle about 30
// times a second from its latest snapshot. False after `ms`.
bool play(std::vector<Player *> players, const std::function<bool()> &done, int ms = 15000)
{
    const QDeadlineTimer deadline(ms);
    QElapsedTimer since_input;
    since_input.start();
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const bool steer = since_input.elapsed() >= 33;
        if (steer)
            since_input.restart();
        for (Player *p : players) {
            p->client.frame();
            const json state = p->snapshot();
            if (steer && state.contains("paddles")) {
                const HockeyRules::Vec t = striker_target(state, p->seat());
                p->client.send_realtime(QPointF(t.x, t.y));
            }
        }
    }
    return true;
}

int goals(const Player &p)
{
    const json s = p.snapshot();
    return s.contains("score") ? HockeyRules::score(s, 0) + HockeyRules::score(s, 1) : 0;
}

} // namespace

TEST(HockeyLoopback, AWholeMatchWithADropInTheMiddle)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    Player one(server.port()), two(server.port());
    for (Player *p : {&one, &two}) {
        p->client.start();
        p->client.set_present(true);
    }
    ASSERT_TRUE(play({&one, &two}, [&] { return one.client.connected && two.client.connected; }));
    one.client.command("create", {{"game", "hockey"}, {"visibility", "private"}});
    ASSERT_TRUE(play({&one, &two}, [&] { return one.client.pending.empty() && !one.client.room.empty(); }));
    two.client.command("join", {{"invite", one.client.room["invite"]}});
    ASSERT_TRUE(play({&one, &two}, [&] {
        return two.client.pending.empty() && one.client.room.value("status", "") == "playing" && goals(one) == 0 &&
               one.snapshot().contains("seq") && two.snapshot().contains("seq");
    }));
    EXPECT_EQ(two.seat(), 1);
    // The match runs three times as fast as the clock on the wall, every step still sent:
    // the clients steer from the snapshots as they come, just less often per step.
    server.set_room_speed(3);

    ASSERT_TRUE(play({&one, &two}, [&] { return goals(one) >= 2; }, 120000)) << one.snapshot().dump();

    // Seat 2's connection goes for two seconds: the server holds the match.
    const json before = one.snapshot();
    two.current->close();
    QElapsedTimer away;
    away.start();
    ASSERT_TRUE(play({&one}, [&] { return away.elapsed() >= 2000; }, 5000));
    EXPECT_TRUE(one.saw_held) << "the match waits for the missing player";
    EXPECT_EQ(one.snapshot()["score"], before["score"]);
    EXPECT_GT(one.snapshot()["seq"].get<long long>(), before["seq"].get<long long>()) << "snapshots kept coming";
    ASSERT_TRUE(play({&one, &two}, [&] {
        return two.client.connected && two.snapshot().value("paused", true) == false &&
               one.snapshot().value("paused", true) == false;
    }));
    EXPECT_GT(two.snapshot()["seq"].get<long long>(), before["seq"].get<long long>());

    ASSERT_TRUE(play({&one, &two}, [&] {
        return !HockeyRules::outcome(one.snapshot()).empty() && !HockeyRules::outcome(two.snapshot()).empty();
    }, 240000)) << one.snapshot().dump();
    EXPECT_EQ(one.snapshot()["score"], two.snapshot()["score"]);
    EXPECT_EQ(one.scores, two.scores) << "the same goals in the same order";
    EXPECT_EQ(one.scores.size(), size_t(goals(one) + 1));
    const std::string outcome = HockeyRules::outcome(one.snapshot());
    EXPECT_EQ(std::max(HockeyRules::score(one.snapshot(), 0), HockeyRules::score(one.snapshot(), 1)), 7);
    ASSERT_TRUE(play({&one, &two}, [&] { return one.client.room.value("scores", json::object()).value(outcome, 0) == 1; }));
    EXPECT_EQ(two.client.room["scores"][outcome], 1);
}
