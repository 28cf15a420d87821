// Two programs' network clients and the real server on loopback: a room made and joined
// by its code, tic-tac-toe rounds to a result with ready in between, a connection lost
// mid-round whose re-sent move is applied once, and a second connection of one key.
#include "online/network_client.h"
#include "online/web_socket_transport.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>

#include <functional>

using json = nlohmann::json;

namespace {

// A client on the real socket that lets the test cut its current connection.
struct LiveClient {
    WebSocketTransport *current = nullptr;
    NetworkClient client{nullptr, {}, [this] {
                             auto t = std::make_unique<WebSocketTransport>();
                             current = t.get();
                             return t;
                         }};
    QStringList refusals;   // every code the client reported, for the failure messages
    explicit LiveClient(quint16 port)
    {
        QObject::connect(&client, &NetworkClient::failed, [this](const QString &code) { refusals << code; });
        client.endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        client.initialize(QStringLiteral(":memory:"));
    }
};

// Runs frames of every client until `done` holds; false after 15 s.
bool pump(std::initializer_list<LiveClient *> clients, const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(15000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        for (LiveClient *c : clients)
            c->client.frame();
    }
    return true;
}

long long revision(const NetworkClient &c) { return c.room.value("revision", -1); }

} // namespace

TEST(NetworkEndToEnd, TwoClientsPlayRoundsReconnectAndMeetASecondConnection)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    LiveClient one(server.port()), two(server.port());
    one.client.start();
    two.client.start();
    ASSERT_TRUE(pump({&one, &two}, [&] { return one.client.connected && two.client.connected; }));

    one.client.command("create", {{"game", "tic"}, {"visibility", "private"}, {"options", {{"variant", "classic"}}}});
    ASSERT_TRUE(pump({&one, &two}, [&] { return one.client.pending.empty() && !one.client.room.empty(); }));
    const std::string invite = one.client.room["invite"];
    two.client.command("join", {{"invite", invite}});
    ASSERT_TRUE(pump({&one, &two}, [&] {
        return two.client.pending.empty() && one.client.room.value("status", "") == "playing" &&
               revision(one.client) == revision(two.client);
    }));
    EXPECT_EQ(two.client.room["yourSeat"], 2);

    const auto move = [&](LiveClient &who, int cell) {
        const long long before = revision(one.client);
        who.client.command("move", {{"cell", cell}});
        return pump({&one, &two}, [&] {
            return who.client.pending.empty() && revision(one.client) > before &&
                   revision(one.client) == revision(two.client);
        });
    };
    for (const auto &[who, cell] : std::vector<std::pair<LiveClient *, int>>{{&one, 0}, {&two, 3}, {&one, 1}, {&two, 4}, {&one, 2}})
        ASSERT_TRUE(move(*who, cell)) << cell;
    EXPECT_EQ(two.client.room["state"]["outcome"], "X");
    EXPECT_EQ(two.client.room["scores"]["X"], 1);

    // Readiness counts against the state its sender saw: O says it only once its client
    // has X's readiness, as a player would see it on the screen before pressing.
    one.client.command("ready");
    ASSERT_TRUE(pump({&one, &two}, [&] {
        return one.client.pending.empty() && revision(one.client) == revision(two.client);
    }));
    two.client.command("ready");
    ASSERT_TRUE(pump({&one, &two}, [&] { return one.client.room.value("round", 0) == 2 && two.client.pending.empty(); }))
        << two.refusals.join(u' ').toStdString();
    EXPECT_EQ(one.client.room["state"]["turn"], 2);

    // The second round: O opens, and its connection drops right after the move reached
    // the server but before the answer was read.
    const long long before = revision(one.client);
    two.client.command("move", {{"cell", 4}});
    ASSERT_TRUE(pump({&one}, [&] { return revision(one.client) > before; }));
    two.current->close();
    ASSERT_TRUE(pump({&one, &two}, [&] { return !two.client.connected; }));
    ASSERT_TRUE(pump({&one, &two}, [&] { return two.client.connected && two.client.pending.empty(); }));
    ASSERT_TRUE(pump({&one, &two}, [&] { return revision(two.client) == revision(one.client); }));
    EXPECT_EQ(revision(one.client), before + 1) << "applied once";
    EXPECT_EQ(one.client.room["state"]["board"][4], "O");
    EXPECT_EQ(one.client.room["state"]["turn"], 1);
    ASSERT_TRUE(move(one, 0));
    EXPECT_EQ(two.client.room["state"]["board"][0], "X");

    // The same installation in another window: the first client stops reconnecting.
    LiveClient again(server.port());
    again.client.key = one.client.key;
    again.client.start();
    ASSERT_TRUE(pump({&one, &again}, [&] { return again.client.connected && !one.client.active; }));
    EXPECT_EQ(one.client.status, QStringLiteral("Эта установка подключена в другом окне"));
    EXPECT_EQ(again.client.room["yourSeat"], 1) << "the room follows the key";
}
