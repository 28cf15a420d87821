// Two programs' network clients race each other in a traffic room of the real server
// on loopback: the race is held while both steer to their lanes, released, stepped by
// the server to a crash, and its last snapshot is the race our own rules give for the
// same inputs. Then both are ready and the next round starts.
#include "games/traffic/traffic_rules.h"
#include "online/network_client.h"
#include "online/web_socket_transport.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <functional>

using json = nlohmann::json;

namespace {

struct Racer {
    NetworkClient client{nullptr, {}, [] { return std::make_unique<WebSocketTransport>(); }};
    QPointF input{2, 0};
    explicit Racer(quint16 port)
    {
        client.endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        client.initialize(QStringLiteral(":memory:"));
    }
    const json &race() const
    {
        static const json none = json::object();
        return client.realtime.contains("state") ? client.realtime["state"] : none;
    }
};

// Frames of both clients, each sending its input 20 times a second once it is in
// a room, until `done` holds; false after 30 s.
bool pump(Racer &a, Racer &b, const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(30000);
    QElapsedTimer since_input;
    since_input.start();
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (Racer *r : {&a, &b}) {
            r->client.frame();
            if (since_input.elapsed() >= 50 && !r->client.room.empty())
                r->client.send_realtime(r->input);
        }
        if (since_input.elapsed() >= 50)
            since_input.restart();
    }
    return true;
}

} // namespace

TEST(TrafficEndToEnd, TwoClientsRaceToAResult)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    Racer one(server.port()), two(server.port());
    one.client.start();
    two.client.start();
    one.client.set_present(true);
    two.client.set_present(true);
    ASSERT_TRUE(pump(one, two, [&] { return one.client.connected && two.client.connected; }));

    one.client.command("create", {{"game", "traffic"}, {"visibility", "private"}, {"options", {{"difficulty", 1}}}});
    ASSERT_TRUE(pump(one, two, [&] { return one.client.pending.empty() && !one.client.room.empty(); }));
    two.client.command("join", {{"invite", one.client.room["invite"]}});
    ASSERT_TRUE(pump(one, two, [&] { return two.client.pending.empty() && one.client.room.value("status", "") == "playing"; }));
    EXPECT_EQ(two.client.room["yourSeat"], 2);
    EXPECT_EQ(one.client.room["state"]["players"].size(), 2u);

    // Held during the countdown, both steer: seat 1 stays in the fast lane, seat 2
    // floors it among the trucks.
    one.client.command("move", {{"kind", "pause"}});
    ASSERT_TRUE(pump(one, two, [&] { return one.client.pending.empty() && one.race().value("paused", false); }));
    one.input = {0, 0};
    two.input = {3, 1};
    ASSERT_TRUE(pump(one, two, [&] {
        const json &r = one.race();
        return r.contains("players") && r["players"][0]["lane"] == 0 && r["players"][1]["lane"] == 3 &&
               r["players"][1]["throttle"] == 1.0;
    }));
    one.client.command("move", {{"kind", "resume"}});
    ASSERT_TRUE(pump(one, two, [&] {
        return TrafficRules::decided(one.race()) && TrafficRules::decided(two.race()) &&
               one.client.room.value("revision", 0) == two.client.room.value("revision", 0) &&
               !one.client.room["state"].value("outcome", std::string()).empty();
    })) << one.race().dump();

    json mirror = TrafficRules::initial(1, 2);
    TrafficRules::target(mirror, 1, 0, 0);
    TrafficRules::target(mirror, 2, 3, 1);
    for (int i = 0; i < 30 * 600 && !TrafficRules::decided(mirror); ++i)
        TrafficRules::step(mirror, 1.0 / 30);
    EXPECT_EQ(one.race(), mirror);
    EXPECT_EQ(two.race(), mirror);
    const std::string outcome = mirror["outcome"];
    EXPECT_EQ(one.client.room["scores"][outcome], 1);
    EXPECT_EQ(two.client.room["scores"][outcome], 1);

    one.client.command("ready");
    ASSERT_TRUE(pump(one, two, [&] {
        return one.client.pending.empty() && one.client.room.value("revision", 0) == two.client.room.value("revision", 0);
    }));
    two.client.command("ready");
    ASSERT_TRUE(pump(one, two, [&] {
        return one.client.room.value("round", 0) == 2 && two.client.room.value("round", 0) == 2;
    }));
    EXPECT_EQ(one.client.room["state"], TrafficRules::initial(1, 2));
}
