// The game socket of the real server on loopback: hello, rooms by code, tic-tac-toe
// rounds, repeated command ids, stale revisions, presence, browse, 4001 and bounds.
#include "server_fixture.h"
#include "socket_peer.h"

#include <QRegularExpression>

using json = nlohmann::json;

namespace {

// Each test drives SocketPeer clients against the server's port, most of them starting from
// pair_up. A command about a room goes out with the copy of the room the test last read. An
// accepted move raises the room's revision, and a new command sent with an older copy gets
// STALE-STATE, so the copy has to be read again after each accepted change.
class GameSocketTest : public ServerTest {
protected:
    // Two peers in one room of tic-tac-toe; answers the room as the creator sees it.
    json pair_up(SocketPeer &a, SocketPeer &b, const char *visibility = "private", json options = json::object())
    {
        a.hello();
        b.hello();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns json. After a failure here the helper runs on, and the
        // caller sees the consequences too.
        EXPECT_EQ(a.command("create", {{"game", "tic"}, {"visibility", visibility}, {"options", options}})["type"], "ack");
        const json waiting = a.latest_room();
        EXPECT_EQ(b.command("join", {{"invite", waiting["invite"]}})["type"], "ack");
        // The creator's copy of the join travels on its own socket and may come after b's ack.
        return a.room_at(b.latest_room().value("revision", 0LL));
    }
    static json play(SocketPeer &p, json &room, int cell)
    {
        const json answer = p.command("move", {{"cell", cell}}, room);
        room = p.latest_room();
        return answer;
    }
};

} // namespace

TEST_F(GameSocketTest, HelloThenStateAndPingPong)
{
    SocketPeer a(server.port());
    ASSERT_TRUE(a.wait_open());
    a.send({{"type", "ping"}});
    a.send({{"v", 1}, {"type", "hello"}, {"key", a.key}});
    const json hello = a.next("hello");
    ASSERT_TRUE(hello.is_object());
    EXPECT_EQ(hello["player"].get<std::string>().size(), 16u);
    // The first 16 characters of the key would pass the length check above as well. The key is
    // what lets another connection act as this player, so no such piece of it may show in the id.
    EXPECT_EQ(hello["player"].get<std::string>().find(a.key.substr(0, 16)), std::string::npos);
    EXPECT_TRUE(a.next("state")["room"].is_null());
    // The hello and the state have already come by now, so a pong for the ping sent ahead of them
    // has had its chance; the 200 ms are extra.
    EXPECT_TRUE(a.next("pong", 200).is_null()) << "nothing counts before the hello";
    a.send({{"type", "ping"}});
    EXPECT_TRUE(a.next("pong").is_object());
}

TEST_F(GameSocketTest, CreateAndJoinByCodeGiveEachMemberItsSeat)
{
    SocketPeer a(server.port()), b(server.port());
    a.hello();
    b.hello();
    ASSERT_EQ(a.command("create", {{"game", "tic"}, {"visibility", "private"}, {"options", {{"variant", "classic"}}}})["type"], "ack");
    const json waiting = a.latest_room();
    EXPECT_TRUE(QRegularExpression("^[A-Z]{2}[0-9]{4}$").match(QString::fromStdString(waiting["invite"])).hasMatch());
    EXPECT_EQ(waiting["status"], "waiting");
    EXPECT_EQ(waiting["yourSeat"], 1);
    EXPECT_EQ(waiting["members"].size(), 1u);
    // Only the two letters change: AB1234 is sent as ab1234 and must still find the room.
    std::string lower = waiting["invite"];
    for (char &c : lower)
        c = char(std::tolower(c));
    ASSERT_EQ(b.command("join", {{"invite", lower}})["type"], "ack");
    // The order of the declarators matters: seen_b is read first, and its revision tells which of
    // the creator's copies to wait for.
    const json seen_b = b.latest_room(), seen_a = a.room_at(seen_b.value("revision", 0LL));
    EXPECT_EQ(seen_b["yourSeat"], 2);
    EXPECT_EQ(seen_a["yourSeat"], 1);
    EXPECT_EQ(seen_a["status"], "playing");
    EXPECT_EQ(seen_a["state"]["turn"], 1);
    EXPECT_EQ(seen_a["id"], seen_b["id"]);
}

TEST_F(GameSocketTest, JoinAndCreateRefusals)
{
    SocketPeer a(server.port()), b(server.port()), c(server.port());
    const json room = pair_up(a, b);
    c.hello();
    // The commands run while the array is being filled, in the order written. Peer c must stay
    // without a room throughout: if one of its early commands were accepted, the last case would
    // no longer get ROOM-NOT-FOUND. The conditional picks a well-formed code that differs from
    // this room's own, and ROOM-FULL rests on pair_up having taken both seats.
    const std::pair<json, const char *> cases[] = {
        {c.command("join", {{"invite", "A1B234"}}), "INVALID-INVITE"},
        {c.command("join", {{"invite", 7}}), "INVALID-INVITE"},
        {c.command("join", {{"invite", room["invite"] == "ZZ9999" ? "ZZ9998" : "ZZ9999"}}), "ROOM-NOT-FOUND"},
        {c.command("join", {{"invite", room["invite"]}}), "ROOM-FULL"},
        {a.command("create", {{"game", "tic"}, {"visibility", "public"}}, room), "ALREADY-IN-ROOM"},
        {c.command("create", {{"game", "poker"}, {"visibility", "public"}}), "INPUT-INVALID"},
        {c.command("create", {{"game", "tic"}, {"visibility", "everyone"}}), "INPUT-INVALID"},
        {c.command("move", {{"cell", 0}}), "ROOM-NOT-FOUND"},
    };
    for (const auto &[answer, code] : cases) {
        EXPECT_EQ(answer.value("type", ""), "error") << code;
        EXPECT_EQ(answer.value("code", ""), code);
    }
}

TEST_F(GameSocketTest, RoundsMovesAndScores)
{
    SocketPeer a(server.port()), b(server.port());
    json room = pair_up(a, b);
    // Neither refusal changes the room: the first accepted move below still uses this same copy.
    // Cells run from 0 to 8, so 9 is the first one outside the board.
    EXPECT_EQ(b.command("move", {{"cell", 0}}, room)["code"], "NOT-YOUR-TURN");
    EXPECT_EQ(a.command("move", {{"cell", 9}}, room)["code"], "INVALID-MOVE");
    // X takes the top row; both members see every revision, so the creator's copy serves both.
    for (const auto &[peer, cell] : std::vector<std::pair<SocketPeer *, int>>{{&a, 0}, {&b, 3}, {&a, 1}, {&b, 4}, {&a, 2}}) {
        ASSERT_EQ(peer->command("move", {{"cell", cell}}, room)["type"], "ack") << cell;
        // Without this, O's move to 3 would carry the revision from before X's move to 0 and be
        // refused as stale.
        room = a.latest_room();
    }
    EXPECT_EQ(room["state"]["board"], json::array({"X", "X", "X", "O", "O", "", "", "", ""}));
    EXPECT_EQ(room["state"]["outcome"], "X");
    EXPECT_EQ(room["scores"]["X"], 1);
    // Cell 8 is still empty, so the refusal comes from the finished round and not from a taken
    // cell.
    EXPECT_EQ(a.command("move", {{"cell", 8}}, room)["code"], "ROUND-OVER");
    // One ready is not enough: after the creator's, the list holds seat 1 alone and the round
    // stays over. The second starts round 2, which clears the outcome but keeps X's score of 1.
    ASSERT_EQ(a.command("ready", json::object(), room)["type"], "ack");
    room = a.latest_room();
    EXPECT_EQ(room["ready"], json::array({1}));
    ASSERT_EQ(b.command("ready", json::object(), room)["type"], "ack");
    room = a.latest_room();
    EXPECT_EQ(room["round"], 2);
    EXPECT_EQ(room["state"]["turn"], 2) << "the other seat opens the next round";
    EXPECT_EQ(room["state"]["outcome"], "");
    EXPECT_EQ(room["scores"]["X"], 1);
    EXPECT_EQ(b.latest_room()["yourSeat"], 2);
}

TEST_F(GameSocketTest, ARepeatedIdIsAnsweredAgainAndAppliedOnce)
{
    SocketPeer a(server.port()), b(server.port());
    json room = pair_up(a, b);
    const std::string id = SocketPeer::random_hex(32);
    ASSERT_EQ(a.command("move", {{"cell", 4}}, room, id)["type"], "ack");
    const json after = a.latest_room();
    // The same command again, from a new connection of the same key.
    SocketPeer again(server.port(), a.key);
    again.hello();
    // The room copy is from before the move and cell 4 is now taken, so as a new command this
    // would be refused. The ack shows that the id is remembered for the key, not for the
    // connection.
    EXPECT_EQ(again.command("move", {{"cell", 4}}, room, id)["type"], "ack");
    const json now = again.latest_room();
    // Applying the move twice would have raised the revision or passed the turn on again.
    EXPECT_EQ(now["revision"], after["revision"]);
    EXPECT_EQ(now["state"]["board"][4], "X");
    EXPECT_EQ(now["state"]["turn"], 2);
    // A new id against the old revision is stale.
    EXPECT_EQ(again.command("ready", json::object(), room)["code"], "STALE-STATE");
}

TEST_F(GameSocketTest, ASecondConnectionOfOneKeyClosesTheFirstWith4001)
{
    SocketPeer first(server.port());
    first.hello();
    SocketPeer second(server.port(), first.key);
    second.hello();
    ASSERT_TRUE(first.wait_closed());
    // 4001 has no name in Qt's enumeration of close codes, so the comparison is made on the
    // number.
    EXPECT_EQ(int(first.socket.closeCode()), 4001);
    second.send({{"type", "ping"}});
    EXPECT_TRUE(second.next("pong").is_object());
}

TEST_F(GameSocketTest, PresenceDrivesTheOnlineFlagsAndLeavingOrClosingEmptiesTheRoom)
{
    SocketPeer a(server.port()), b(server.port());
    json room = pair_up(a, b);
    // A hello and a join do not make a member online; that takes the presence message below.
    EXPECT_EQ(room["members"][1]["online"], false);
    b.send({{"type", "presence"}, {"active", true}});
    room = a.latest_room();
    EXPECT_EQ(room["members"][1]["online"], true);
    b.socket.close();
    room = a.latest_room();
    EXPECT_EQ(room["members"][1]["online"], false) << "a dropped connection is offline";

    ASSERT_EQ(a.command("close", json::object(), room)["type"], "ack");
    EXPECT_TRUE(a.latest_room().is_null());
    // The second member was disconnected when the room closed. Returning under its old key, it
    // must find no room, so the close ended its membership too.
    SocketPeer b2(server.port(), b.key);
    EXPECT_TRUE(b2.hello().is_null()) << "closed for every member";
}

TEST_F(GameSocketTest, BrowsingListsPublicWaitingRooms)
{
    SocketPeer watcher(server.port()), host(server.port());
    watcher.hello();
    watcher.send({{"type", "browse"}, {"active", true}});
    // This needs a server with no public room waiting. The watcher sends browse once; the two
    // later lists come by themselves, as the room opens and as it fills.
    EXPECT_EQ(watcher.next("rooms")["rooms"], json::array());
    host.hello();
    ASSERT_EQ(host.command("create", {{"game", "tic"}, {"visibility", "public"}, {"options", {{"variant", "infinite"}}}})["type"], "ack");
    const json listed = watcher.next("rooms")["rooms"];
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0]["game"], "tic");
    EXPECT_EQ(listed[0]["players"], 1);
    EXPECT_EQ(listed[0]["capacity"], 2);
    EXPECT_EQ(listed[0]["options"]["variant"], "infinite");
    ASSERT_EQ(watcher.command("join", {{"invite", listed[0]["invite"]}})["type"], "ack");
    EXPECT_EQ(watcher.next("rooms")["rooms"], json::array()) << "a full room is no longer open";
}

TEST_F(GameSocketTest, AccountTokenIsCheckedAgainstTheAccountInterface)
{
    const Answer signed_in = register_account("net@example.com", "secret-pass");
    ASSERT_EQ(signed_in.status, 200);
    SocketPeer a(server.port());
    a.hello();
    a.send({{"v", 1}, {"type", "account"}, {"token", token_of(signed_in).toStdString()}});
    EXPECT_EQ(a.next("account")["authenticated"], true);
    // Sent on the connection that has just been authenticated: a token that is not accepted ends
    // that state, yet the socket stays open and answers the next one.
    a.send({{"v", 1}, {"type", "account"}, {"token", std::string(64, 'f')}});
    EXPECT_EQ(a.next("account")["authenticated"], false);
    a.send({{"v", 1}, {"type", "account"}, {"token", ""}});
    EXPECT_EQ(a.next("account")["authenticated"], false);
}

TEST_F(GameSocketTest, BoundsRateAndSize)
{
    SocketPeer a(server.port());
    a.hello();
    // A burst of 40 commands is allowed, then 20 a second: 80 at once overflow it.
    std::vector<std::string> ids;
    for (int i = 0; i < 80; ++i) {
        ids.push_back(SocketPeer::random_hex(32));
        // Each command has a fresh id, so none is answered as a repeat, and the peer is in no room
        // that leaving could change.
        a.send({{"v", 1}, {"type", "command"}, {"id", ids.back()}, {"action", "leave"}, {"payload", json::object()}});
    }
    int limited = 0;
    for (const std::string &id : ids)
        limited += a.answer(id)["code"] == "RATE-LIMIT";
    // 80 commands less the burst of 40 leaves 40 over. At 20 a second, half a second gives back
    // 10, so 30 still holds on a machine that takes that long.
    EXPECT_GE(limited, 30);

    SocketPeer b(server.port());
    b.hello();
    // Apart from its padding this is an ordinary ping, sent on a new connection whose budget is
    // unspent, so its size alone must close the socket.
    b.send({{"type", "ping"}, {"pad", std::string(70000, 'x')}});
    EXPECT_TRUE(b.wait_closed());
    EXPECT_TRUE(b.next("pong", 100).is_null());
}
