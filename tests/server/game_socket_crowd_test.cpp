// A server full of rooms that nobody plays: thousands left by throw-away device keys,
// as a flood leaves them. The clock must only step the rooms that keep time, and the
// open-room list must stay one message that the program's own transport accepts,
// sent a few times a second however fast the rooms change. Bounded: 5 000 short-lived
// sockets at most, opened 32 at a time.
#include "online/network_protocol.h"
#include "server_fixture.h"
#include "socket_peer.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <memory>

using json = nlohmann::json;

namespace {

class GameSocketCrowd : public ServerTest {
protected:
    // The flood comes from one address, so the limits on creating rooms and on the
    // connections one peer holds are lifted here.
    GameSocketCrowd()
        : ServerTest({QStringLiteral("--room-creates-per-minute=0"), QStringLiteral("--connections-per-peer=1000")}) {}

    // `count` rooms of `game`, each made by a new key that then goes away.
    void leave_rooms_behind(int count, const char *visibility, const json &options, const char *game = "tic")
    {
        for (int made = 0; made < count;) {
            std::vector<std::unique_ptr<SocketPeer>> batch;
            for (int i = 0; i < 32 && made + int(batch.size()) < count; ++i)
                batch.push_back(std::make_unique<SocketPeer>(server.port()));
            std::vector<std::string> ids;
            for (auto &p : batch) {
                EXPECT_TRUE(p->wait_open());
                p->send({{"v", 1}, {"type", "hello"}, {"key", p->key}});
                ids.push_back(SocketPeer::random_hex(32));
                p->send({{"v", 1}, {"type", "command"}, {"id", ids.back()}, {"action", "create"},
                         {"payload", {{"game", game}, {"visibility", visibility}, {"options", options}}}});
            }
            for (std::size_t i = 0; i < batch.size(); ++i) {
                const json answer = batch[i]->answer(ids[i], 10000);
                EXPECT_EQ(answer.value("type", ""), "ack") << answer.dump();
                batch[i]->socket.close();
            }
            for (auto &p : batch)
                p->wait_closed();
            made += int(batch.size());
        }
    }
};

} // namespace

TEST_F(GameSocketCrowd, TheClockStepsOnlyTheRoomsThatKeepTime)
{
    leave_rooms_behind(5000, "private", json::object());
    // One timed chess game beside them, with both players here.
    SocketPeer white(server.port()), black(server.port());
    white.hello();
    black.hello();
    ASSERT_EQ(white.command("create", {{"game", "chess"}, {"visibility", "private"},
                                       {"options", {{"time_seconds", 600}}}})["type"], "ack");
    ASSERT_EQ(black.command("join", {{"invite", white.latest_room()["invite"]}})["type"], "ack");

    // Three hours of the rooms' time: 43 200 steps of the clock. Walking five thousand
    // idle rooms on each costs seconds; walking the one chess room, next to nothing.
    QElapsedTimer took;
    took.start();
    for (int hour = 0; hour < 3; ++hour)
        server.advance_rooms(3600);
    EXPECT_LT(took.elapsed(), 1000) << "the idle rooms were walked on every step";
    white.send({{"type", "ping"}});
    EXPECT_TRUE(white.next("pong").is_object());
}

TEST_F(GameSocketCrowd, LobbiesNobodyIsConnectedToAreNotStepped)
{
    // A survival lobby is stepped 30 times a second while anyone is in it.
    leave_rooms_behind(2000, "private", json::object(), "survival");
    QElapsedTimer took;
    took.start();
    server.advance_rooms(600);
    EXPECT_LT(took.elapsed(), 1000) << "36 million steps of lobbies nobody sees";

    // One that a player is still in goes on: its snapshots keep coming.
    SocketPeer here(server.port());
    here.hello();
    ASSERT_EQ(here.command("create", {{"game", "survival"}, {"visibility", "private"}})["type"], "ack");
    server.advance_rooms(1);
    EXPECT_TRUE(here.next("rt_state").is_object());
}

TEST_F(GameSocketCrowd, TheOpenRoomListIsBoundedTrimmedAndSentAFewTimesASecond)
{
    // Every room padded to the largest options a room may carry.
    const json padded = {{"variant", "infinite"}, {"pad", std::string(1900, 'x')}};
    leave_rooms_behind(5000, "public", padded);
    SocketPeer host(server.port());
    host.hello();
    ASSERT_EQ(host.command("create", {{"game", "tic"}, {"visibility", "public"}, {"options", padded}})["type"], "ack");
    const std::string newest = host.latest_room()["invite"];

    SocketPeer browser(server.port());
    // The program's own transport refuses larger messages and closes with 1009.
    browser.socket.setMaxAllowedIncomingMessageSize(NetworkProtocol::MAX_INBOUND);
    browser.socket.setMaxAllowedIncomingFrameSize(NetworkProtocol::MAX_INBOUND);
    browser.hello();
    browser.send({{"type", "browse"}, {"active", true}});
    const json first = browser.next("rooms", 10000);
    ASSERT_TRUE(first.is_object()) << "closed with " << int(browser.socket.closeCode());
    const json &rooms = first["rooms"];
    EXPECT_LE(rooms.dump().size(), NetworkProtocol::MAX_INBOUND / 4);
    ASSERT_EQ(rooms.size(), 30u);
    EXPECT_EQ(rooms.back()["invite"], newest) << "the newest rooms are listed, oldest of them first";
    for (const json &r : rooms)
        EXPECT_EQ(r["options"], (json{{"variant", "infinite"}})) << "only what the page shows";

    // Fifteen rooms made and left as fast as the server answers, then one that stays: the
    // browser gets the list as it stands a few times a second, not once per change.
    SocketPeer churn(server.port());
    churn.hello();
    QElapsedTimer took;
    took.start();
    for (int i = 0; i < 15; ++i) {
        ASSERT_EQ(churn.command("create", {{"game", "tic"}, {"visibility", "public"}, {"options", padded}})["type"],
                  "ack");
        ASSERT_EQ(churn.command("leave", json::object(), churn.latest_room(0))["type"], "ack");
    }
    ASSERT_EQ(churn.command("create", {{"game", "tic"}, {"visibility", "public"}, {"options", padded}})["type"], "ack");
    const std::string stays = churn.latest_room()["invite"];
    const qint64 ms = took.elapsed();
    int lists = 0;
    json last;
    for (json m = browser.next("rooms", 1000); !m.is_null(); m = browser.next("rooms", 1000)) {
        ++lists;
        last = m["rooms"];
        EXPECT_EQ(last.size(), 30u);
    }
    EXPECT_LE(lists, 2 + int(ms / 250)) << "31 changes in " << ms << " ms";
    ASSERT_TRUE(last.is_array());
    EXPECT_EQ(last.back()["invite"], stays) << "the last list is the rooms as they are";
    EXPECT_EQ(browser.socket.state(), QAbstractSocket::ConnectedState);
}
