// The game socket's limits against the real server on loopback: rooms whose players are
// gone close, one address creates rooms at a person's pace, wrong invite codes slow the
// guesser down, a key's old answers go once it is long gone, and a player firing as
// fast as the server answers never meets the flood limit. The server's clock is moved
// through the test interface, so nothing here waits for minutes.
#include "games/battleship/battleship_rules.h"
#include "server_fixture.h"
#include "socket_peer.h"

#include <QThread>

#include <memory>

using json = nlohmann::json;

namespace {

class GameSocketLimits : public ServerTest {
protected:
    // Closes `p` and gives the server a moment to see it go before the clock moves.
    static void drop(SocketPeer &p)
    {
        p.socket.close();
        p.wait_closed();
        QDeadlineTimer settle(150);
        while (!settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // One join from a fresh device key of this address, as a guesser's flood sends it.
    std::string join_code(const std::string &invite)
    {
        SocketPeer guesser(server.port());
        guesser.hello();
        return guesser.command("join", {{"invite", invite}}).value("code", "ack");
    }
};

} // namespace

TEST_F(GameSocketLimits, ARoomWhosePlayersAreAllGoneClosesAfterItsTime)
{
    struct Case {
        const char *what;
        bool playing, one_stays;
        int minutes;
        bool closed;
    };
    const Case cases[] = {
        {"waiting, gone 9 minutes", false, false, 9, false},
        {"waiting, gone 11 minutes", false, false, 11, true},
        {"playing, gone 29 minutes", true, false, 29, false},
        {"playing, gone 31 minutes", true, false, 31, true},
        {"playing, one player still here after 45 minutes", true, true, 45, false},
    };
    for (const Case &c : cases) {
        auto a = std::make_unique<SocketPeer>(server.port()), b = std::make_unique<SocketPeer>(server.port());
        a->hello();
        b->hello();
        ASSERT_EQ(a->command("create", {{"game", "tic"}, {"visibility", "private"}})["type"], "ack") << c.what;
        if (c.playing) {
            ASSERT_EQ(b->command("join", {{"invite", a->latest_room()["invite"]}})["type"], "ack") << c.what;
        }
        drop(*a);
        if (!c.one_stays)
            drop(*b);
        server.advance_clock(c.minutes * 60);
        SocketPeer back(server.port(), a->key);
        EXPECT_EQ(back.hello().is_null(), c.closed) << c.what;
    }
}

TEST_F(GameSocketLimits, OneAddressCreatesRoomsNoFasterThanAPerson)
{
    std::vector<std::unique_ptr<SocketPeer>> peers;
    for (int i = 0; i < 11; ++i) {
        peers.push_back(std::make_unique<SocketPeer>(server.port()));
        peers.back()->hello();
    }
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(peers[i]->command("create", {{"game", "tic"}, {"visibility", "private"}})["type"], "ack") << i;
    const std::string id = SocketPeer::random_hex(32);
    const json payload = {{"game", "tic"}, {"visibility", "private"}};
    EXPECT_EQ(peers[10]->command("create", payload, nullptr, id)["code"], "RATE-LIMIT");
    EXPECT_TRUE(peers[10]->latest_room(200).is_null());
    // A device key still holds one room, whatever the address may do.
    EXPECT_EQ(peers[0]->command("create", payload)["code"], "ALREADY-IN-ROOM");
    // A minute later the same command, not remembered as refused, makes its room.
    server.advance_clock(61);
    EXPECT_EQ(peers[10]->command("create", payload, nullptr, id)["type"], "ack");
    EXPECT_TRUE(peers[10]->latest_room().is_object());
}

TEST_F(GameSocketLimits, WrongInviteCodesMakeTheGuesserWaitLongerAndLonger)
{
    SocketPeer host(server.port());
    host.hello();
    ASSERT_EQ(host.command("create", {{"game", "tic"}, {"visibility", "private"}})["type"], "ack");
    const std::string right = host.latest_room()["invite"];
    int n = 0;
    const auto wrong = [&] {
        std::string code;
        do
            code = "QZ" + std::to_string(1000 + n++);
        while (code == right);
        return code;
    };
    struct Step {
        int advance;   // seconds on the server's clock before the try
        bool right;
        const char *answer;
    };
    const Step steps[] = {
        {0, false, "ROOM-NOT-FOUND"}, {0, false, "ROOM-NOT-FOUND"}, {0, false, "ROOM-NOT-FOUND"},
        {0, false, "ROOM-NOT-FOUND"}, {0, false, "ROOM-NOT-FOUND"},
        // Five misses in a minute: a minute's pause, even for the right code.
        {0, true, "RATE-LIMIT"},       {30, true, "RATE-LIMIT"},
        {31, false, "ROOM-NOT-FOUND"}, {0, false, "ROOM-NOT-FOUND"}, {0, false, "ROOM-NOT-FOUND"},
        {0, false, "ROOM-NOT-FOUND"},  {0, false, "ROOM-NOT-FOUND"},
        // The second pause is twice as long.
        {61, true, "RATE-LIMIT"},      {60, true, "ack"},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        if (steps[i].advance)
            server.advance_clock(steps[i].advance);
        EXPECT_EQ(join_code(steps[i].right ? right : wrong()), steps[i].answer) << "try " << i;
    }
    // A code of the wrong form names no room and costs nothing.
    SocketPeer other(server.port());
    other.hello();
    EXPECT_EQ(other.command("join", {{"invite", "A1B234"}})["code"], "INVALID-INVITE");
}

TEST_F(GameSocketLimits, AKeyLongGoneHasItsAnswersForgotten)
{
    // Each key made a room and left it, then went away.
    std::string ids[2];
    std::string keys[2];
    for (int i = 0; i < 2; ++i) {
        SocketPeer p(server.port());
        keys[i] = p.key;
        p.hello();
        ids[i] = SocketPeer::random_hex(32);
        ASSERT_EQ(p.command("create", {{"game", "tic"}, {"visibility", "private"}}, nullptr, ids[i])["type"], "ack");
        ASSERT_EQ(p.command("leave", json::object(), p.latest_room())["type"], "ack");
        drop(p);
    }
    const json payload = {{"game", "tic"}, {"visibility", "private"}};
    // Within the hour the create sent again is answered from memory, not applied again.
    server.advance_clock(59 * 60);
    SocketPeer first(server.port(), keys[0]);
    first.hello();
    EXPECT_EQ(first.command("create", payload, nullptr, ids[0])["type"], "ack");
    EXPECT_TRUE(first.latest_room().is_null());
    // After it nothing of the key is kept: the same id is a new command.
    server.advance_clock(2 * 60);
    SocketPeer second(server.port(), keys[1]);
    second.hello();
    EXPECT_EQ(second.command("create", payload, nullptr, ids[1])["type"], "ack");
    EXPECT_TRUE(second.latest_room().is_object());
}

TEST_F(GameSocketLimits, AQuickFirePlayerHittingEveryShipInOneTurnIsNeverLimited)
{
    SocketPeer a(server.port()), b(server.port());
    a.hello();
    b.hello();
    ASSERT_EQ(a.command("create", {{"game", "battleship"}, {"visibility", "private"}})["type"], "ack");
    ASSERT_EQ(b.command("join", {{"invite", a.latest_room()["invite"]}})["type"], "ack");
    BattleshipRules::Rng rng(42);
    const BattleshipRules::Fleet fleet_a = BattleshipRules::generate(rng), fleet_b = BattleshipRules::generate(rng);
    ASSERT_EQ(a.command("move", BattleshipRules::fleet_payload(fleet_a), a.room_at(2))["type"], "ack");
    ASSERT_EQ(b.command("move", BattleshipRules::fleet_payload(fleet_b), b.room_at(3))["type"], "ack");
    json room = a.room_at(4);
    ASSERT_EQ(room["state"]["turn"], 1);
    // Every hit keeps the turn: twenty shots, each sent the moment the last is answered.
    int shots = 0;
    for (const BattleshipRules::Ship &ship : fleet_b)
        for (int cell : ship) {
            const json answer = a.command("move", BattleshipRules::shot_payload(cell), room);
            ASSERT_EQ(answer.value("type", ""), "ack") << "shot " << shots << ": " << answer.dump();
            ++shots;
        }
    EXPECT_EQ(shots, 20);
    EXPECT_EQ(a.room_at(4 + 20)["state"]["outcome"], "X");
}
