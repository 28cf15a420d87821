// "ready" over the game socket: a second one for the round that is over is no conflict
// whatever revision its sender saw, counts once, and one meant for an earlier round, or
// sent while the round still runs against an old revision, is still stale.
#include "server_fixture.h"
#include "socket_peer.h"

using json = nlohmann::json;

namespace {

class RoomReadyTest : public ServerTest {
protected:
    // a and b in a tic-tac-toe room whose first round X has just won; the room as a sees it.
    json finished_round(SocketPeer &a, SocketPeer &b)
    {
        a.hello();
        b.hello();
        EXPECT_EQ(a.command("create", {{"game", "tic"}, {"visibility", "private"}})["type"], "ack");
        EXPECT_EQ(b.command("join", {{"invite", a.latest_room()["invite"]}})["type"], "ack");
        json room = a.room_at(b.latest_room().value("revision", 0LL));
        for (const auto &[p, cell] : std::vector<std::pair<SocketPeer *, int>>{{&a, 0}, {&b, 3}, {&a, 1}, {&b, 4}, {&a, 2}}) {
            EXPECT_EQ(p->command("move", {{"cell", cell}}, room)["type"], "ack") << cell;
            room = a.room_at(room.value("revision", 0LL) + 1);
        }
        EXPECT_EQ(room["state"]["outcome"], "X");
        return room;
    }
};

} // namespace

TEST_F(RoomReadyTest, ASecondReadyOfTheRoundIsTakenWithoutTheRevisionAndCountsOnce)
{
    SocketPeer a(server.port()), b(server.port());
    const json over = finished_round(a, b);
    ASSERT_EQ(a.command("ready", json::object(), over)["type"], "ack");
    const json after_first = a.room_at(over["revision"].get<long long>() + 1);
    EXPECT_EQ(after_first["ready"], json::array({1}));
    // The same seat again, against the revision it saw before: accepted, nothing changes.
    ASSERT_EQ(a.command("ready", json::object(), over)["type"], "ack");
    const json again = a.latest_room();
    EXPECT_EQ(again["revision"], after_first["revision"]);
    EXPECT_EQ(again["ready"], json::array({1}));
    // The other seat pressed at the same moment and never saw the first readiness.
    ASSERT_EQ(b.command("ready", json::object(), over)["type"], "ack");
    const json next = a.room_at(after_first["revision"].get<long long>() + 1);
    EXPECT_EQ(next["round"], 2);
    EXPECT_EQ(next["ready"], json::array());
    EXPECT_EQ(next["state"]["outcome"], "");

    // Readiness for round 1 that arrives during round 2 is stale, not a vote for round 3,
    // and so is a ready against an old revision while the round runs.
    EXPECT_EQ(a.command("ready", json::object(), over)["code"], "STALE-STATE");
    EXPECT_EQ(b.command("move", {{"cell", 4}}, next)["type"], "ack");
    EXPECT_EQ(a.command("ready", json::object(), next)["code"], "STALE-STATE");
    const json now = a.latest_room();
    EXPECT_EQ(now["round"], 2);
    EXPECT_EQ(now["ready"], json::array());
}
