// 200 clients on loopback: 100 rooms created and joined by code, each playing one round
// to a result. Every move must be applied exactly once. Bounded: 200 sockets, nine
// moves a room, one minute at most.
#include "server_fixture.h"
#include "socket_peer.h"

#include <QDeadlineTimer>

#include <cmath>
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

// Greets every peer, then pairs them in order into private air-hockey rooms: peer 2r
// creates room r and peer 2r + 1 joins it by its invitation. Each answer must be an ack.
void pair_into_hockey_rooms(std::vector<std::unique_ptr<SocketPeer>> &peers, const QDeadlineTimer &deadline)
{
    for (auto &p : peers)
        p->hello();
    const std::size_t rooms = peers.size() / 2;
    std::vector<std::string> ids(peers.size());
    std::vector<json> answers;
    for (std::size_t r = 0; r < rooms; ++r) {
        ids[2 * r] = SocketPeer::random_hex(32);
        peers[2 * r]->send({{"v", 1}, {"type", "command"}, {"id", ids[2 * r]}, {"action", "create"},
                            {"payload", {{"game", "hockey"}, {"visibility", "private"}}}});
    }
    ASSERT_TRUE(all_answered(peers, ids, answers, deadline));
    for (std::size_t r = 0; r < rooms; ++r) {
        ASSERT_EQ(answers[2 * r]["type"], "ack");
        const json room = peers[2 * r]->latest_room();
        ids[2 * r].clear();
        ids[2 * r + 1] = SocketPeer::random_hex(32);
        peers[2 * r + 1]->send({{"v", 1}, {"type", "command"}, {"id", ids[2 * r + 1]}, {"action", "join"},
                                {"payload", {{"invite", room["invite"]}}}});
    }
    ASSERT_TRUE(all_answered(peers, ids, answers, deadline));
    for (std::size_t r = 0; r < rooms; ++r)
        ASSERT_EQ(answers[2 * r + 1]["type"], "ack") << r;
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

// A hundred air-hockey matches at once, each stepped 120 times a second: however the
// server's wakes fall, each member must get a snapshot of every step, so the step
// numbers one socket sees follow one another without a gap. Bounded: 200 sockets,
// three seconds of play, a minute in all.
TEST_F(GameSocketLoad, EveryStepOfAHundredHockeyMatchesReachesBothPlayers)
{
    constexpr int ROOMS = 100;
    const QDeadlineTimer deadline(60000);
    struct Seen {
        long long first = -1, last = -1, gaps = 0, count = 0;
    };
    std::vector<std::unique_ptr<SocketPeer>> peers;
    std::vector<Seen> seen(2 * ROOMS);
    for (int i = 0; i < 2 * ROOMS; ++i) {
        peers.push_back(std::make_unique<SocketPeer>(server.port()));
        QObject::connect(&peers.back()->socket, &QWebSocket::textMessageReceived, &peers.back()->socket,
                         [&s = seen[std::size_t(i)]](const QString &text) {
                             const json m = json::parse(text.toStdString(), nullptr, false);
                             if (!m.is_object() || m.value("type", "") != "rt_state")
                                 return;
                             const long long seq = m["state"].value("seq", -1LL);
                             if (s.last >= 0 && seq != s.last + 1)
                                 ++s.gaps;
                             if (s.first < 0)
                                 s.first = seq;
                             s.last = seq;
                             ++s.count;
                         });
    }
    pair_into_hockey_rooms(peers, deadline);
    if (HasFatalFailure())
        return;

    const QDeadlineTimer play(3000);
    while (!play.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (auto &p : peers)
            p->inbox.clear();
    }
    for (std::size_t i = 0; i < peers.size(); ++i) {
        EXPECT_EQ(seen[i].gaps, 0) << "socket " << i << ": " << seen[i].count << " snapshots of steps "
                                   << seen[i].first << " to " << seen[i].last;
        // Three seconds at 120 steps a second, with room to spare for a loaded machine.
        EXPECT_GT(seen[i].count, 120) << "socket " << i;
    }
    EXPECT_FALSE(deadline.hasExpired());
}

// Twenty air-hockey matches stepped while their players steer: whatever step each input
// comes during, it must reach the match whole (its x with its own y), never behind a
// newer one, and the last one sent must be the target both members are shown at the end.
// Bounded: 40 sockets, 40 inputs each, a minute in all.
TEST_F(GameSocketLoad, InputThatComesWhileTheRoomsStepIsAppliedWholeAndInOrder)
{
    constexpr int ROOMS = 20, INPUTS = 40;
    const QDeadlineTimer deadline(60000);
    // Input i of a seat: a point of its own half that names i by both its coordinates.
    const auto point = [](int seat, int i) {
        return std::pair{0.1 + 0.019 * i, (seat == 0 ? 1.0 : 0.1) + 0.011 * i};
    };
    // The input a shown target was, or -1 when it is none of them (or a mix of two).
    const auto which = [&point](int seat, const json &target) {
        if (!target.is_array() || target.size() != 2)
            return -1;
        const int i = int(std::lround((target[0].get<double>() - 0.1) / 0.019));
        const auto [x, y] = point(seat, i);
        const bool same = i >= 0 && i < INPUTS && std::abs(target[0].get<double>() - x) < 1e-9
                          && std::abs(target[1].get<double>() - y) < 1e-9;
        return same ? i : -1;
    };
    struct Seen {
        int last[2] = {-1, -1};   // per seat, the newest input shown so far
        long long torn = 0, back = 0;
    };
    std::vector<std::unique_ptr<SocketPeer>> peers;
    std::vector<Seen> seen(2 * ROOMS);
    for (int i = 0; i < 2 * ROOMS; ++i) {
        peers.push_back(std::make_unique<SocketPeer>(server.port()));
        QObject::connect(&peers.back()->socket, &QWebSocket::textMessageReceived, &peers.back()->socket,
                         [&s = seen[std::size_t(i)], &which](const QString &text) {
                             const json m = json::parse(text.toStdString(), nullptr, false);
                             if (!m.is_object() || m.value("type", "") != "rt_state")
                                 return;
                             const json targets = m["state"].value("targets", json::array());
                             for (int seat = 0; seat < 2 && targets.size() == 2; ++seat) {
                                 const int shown = which(seat, targets[std::size_t(seat)]);
                                 if (shown < 0 && s.last[seat] >= 0)
                                     ++s.torn;
                                 else if (shown >= 0 && shown < s.last[seat])
                                     ++s.back;
                                 s.last[seat] = std::max(s.last[seat], shown);
                             }
                         });
    }
    pair_into_hockey_rooms(peers, deadline);
    if (HasFatalFailure())
        return;
    std::vector<json> rooms(peers.size());
    for (std::size_t i = 0; i < peers.size(); ++i) {
        rooms[i] = peers[i]->room_at(2);
        ASSERT_TRUE(rooms[i].is_object()) << i;
    }

    // Four inputs a socket every 40 ms, in bursts, while the matches step 120 times a second.
    for (int i = 0; i < INPUTS; ++i) {
        for (std::size_t p = 0; p < peers.size(); ++p) {
            const int seat = rooms[p].value("yourSeat", 1) - 1;
            const auto [x, y] = point(seat, i);
            peers[p]->send({{"v", 1}, {"type", "rt_input"}, {"room", rooms[p]["id"]}, {"round", rooms[p]["round"]},
                            {"seq", i + 1}, {"x", x}, {"y", y}});
        }
        if (i % 4 == 3) {
            const QDeadlineTimer pause(40);
            while (!pause.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }
    // Until every member has been shown both last inputs, or the deadline.
    const auto all_shown = [&] {
        for (const Seen &s : seen)
            if (s.last[0] != INPUTS - 1 || s.last[1] != INPUTS - 1)
                return false;
        return true;
    };
    while (!all_shown() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (auto &p : peers)
            p->inbox.clear();
    }
    for (std::size_t i = 0; i < peers.size(); ++i) {
        EXPECT_EQ(seen[i].torn, 0) << "socket " << i << " was shown a target no input named";
        EXPECT_EQ(seen[i].back, 0) << "socket " << i << " was shown an older input after a newer one";
        EXPECT_EQ(seen[i].last[0], INPUTS - 1) << "socket " << i << ", first seat";
        EXPECT_EQ(seen[i].last[1], INPUTS - 1) << "socket " << i << ", second seat";
    }
    EXPECT_FALSE(deadline.hasExpired());
}
