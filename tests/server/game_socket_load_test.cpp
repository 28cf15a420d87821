// 200 clients on loopback: 100 rooms created and joined by code, each playing one round
// to a result. Every move must be applied exactly once. Bounded: 200 sockets, nine
// moves a room, one minute at most.
#include "server_fixture.h"
#include "socket_peer.h"

#include <QDeadlineTimer>

#include <memory>

using json = nlohmann::json;

namespace {

// Two hundred clients from one address at once are a crowd, not a person: the caps on
// connections and room creation per peer are lifted.
class GameSocketLoad : public ServerTest {
protected:
    GameSocketLoad()
        : ServerTest({QStringLiteral("--connections-per-peer=256"), QStringLiteral("--room-creates-per-minute=0")}) {}
};

// Waits for every peer's answer to its last command.
bool all_answered(std::vector<std::unique_ptr<SocketPeer>> &peers, const std::vector<std::string> &ids,
                  std::vector<json> &answers, const QDeadlineTimer &deadline)
{
    answers.assign(peers.size(), nullptr);
    for (;;) {
        bool done = true;
        for (std::size_t i = 0; i < peers.size(); ++i) {
            if (ids[i].empty() || !answers[i].is_null())
                continue;
            answers[i] = peers[i]->answer(ids[i], 0);
            done = done && !answers[i].is_null();
        }
        if (done)
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
}

} // namespace

TEST_F(GameSocketLoad, TwoHundredClientsPlayARoundEachWithNoLostOrDoubledMove)
{
    constexpr int ROOMS = 100;
    const QDeadlineTimer deadline(60000);
    std::vector<std::unique_ptr<SocketPeer>> peers;
    for (int i = 0; i < 2 * ROOMS; ++i)
        peers.push_back(std::make_unique<SocketPeer>(server.port()));
    for (auto &p : peers) {
        ASSERT_TRUE(p->wait_open());
        p->send({{"v", 1}, {"type", "hello"}, {"key", p->key}});
    }
    for (auto &p : peers)
        ASSERT_TRUE(p->next("state").is_object());

    std::vector<std::string> ids(peers.size());
    std::vector<json> answers;
    const auto send_command = [&](std::size_t i, const std::string &action, const json &payload, const json &room) {
        ids[i] = SocketPeer::random_hex(32);
        json c = {{"v", 1}, {"type", "command"}, {"id", ids[i]}, {"action", action}, {"payload", payload}};
        if (room.is_object()) {
            c["room"] = room["id"];
            c["revision"] = room["revision"];
        }
        peers[i]->send(c);
    };
    for (int r = 0; r < ROOMS; ++r)
        send_command(2 * r, "create", {{"game", "tic"}, {"visibility", "private"}}, nullptr);
    ASSERT_TRUE(all_answered(peers, ids, answers, deadline));
    std::vector<json> rooms(ROOMS);
    for (int r = 0; r < ROOMS; ++r) {
        ASSERT_EQ(answers[2 * r]["type"], "ack");
        rooms[r] = peers[2 * r]->latest_room();
        ids[2 * r].clear();
        send_command(2 * r + 1, "join", {{"invite", rooms[r]["invite"]}}, nullptr);
    }
    ASSERT_TRUE(all_answered(peers, ids, answers, deadline));
    for (int r = 0; r < ROOMS; ++r)
        ASSERT_EQ(answers[2 * r + 1]["type"], "ack") << r;

    // Every room plays X 0, O 3, X 1, O 4, X 2: X wins on the fifth move.
    const int cells[] = {0, 3, 1, 4, 2};
    for (int step = 0; step < 5; ++step) {
        std::fill(ids.begin(), ids.end(), std::string());
        for (int r = 0; r < ROOMS; ++r) {
            rooms[r] = peers[2 * r]->latest_room();
            send_command(2 * r + step % 2, "move", {{"cell", cells[step]}}, rooms[r]);
        }
        ASSERT_TRUE(all_answered(peers, ids, answers, deadline)) << "step " << step;
        for (int r = 0; r < ROOMS; ++r)
            ASSERT_EQ(answers[2 * r + step % 2]["type"], "ack") << "room " << r << " step " << step;
    }
    for (int r = 0; r < ROOMS; ++r) {
        // The mover's answer says nothing of when the other socket reads its copy.
        const json a = peers[2 * r]->latest_room();
        const json b = peers[2 * r + 1]->room_at(a.value("revision", 0LL));
        EXPECT_EQ(a["state"]["board"], json::array({"X", "X", "X", "O", "O", "", "", "", ""})) << r;
        EXPECT_EQ(a["state"]["outcome"], "X");
        EXPECT_EQ(a["scores"]["X"], 1) << "counted once";
        EXPECT_EQ(b["revision"], a["revision"]) << "both members saw the last change";
        // Creation is revision 1, the join 2 and five moves make 7.
        EXPECT_EQ(a["revision"], 7);
    }
    EXPECT_FALSE(deadline.hasExpired());
}
