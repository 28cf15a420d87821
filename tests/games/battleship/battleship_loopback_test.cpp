// Two programs' network clients and the real server on loopback play battleship to a
// result. Every message each client receives is kept as it came off the socket, and
// none of them holds a cell of the other fleet that had not been hit.
#include "games/battleship/battleship_rules.h"
#include "online/network_client.h"
#include "online/web_socket_transport.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <set>

using json = nlohmann::json;
using Rules = BattleshipRules;

namespace {

// The real socket, with every received text kept.
class RecordingTransport : public NetworkTransport {
public:
    explicit RecordingTransport(std::vector<std::string> *log) : log_(log) {}
    void open(const std::string &url) override { socket_.open(url); }
    State state() const override { return socket_.state(); }
    int close_code() const override { return socket_.close_code(); }
    bool send(const std::string &text) override { return socket_.send(text); }
    std::vector<std::string> take_messages() override
    {
        std::vector<std::string> in = socket_.take_messages();
        log_->insert(log_->end(), in.begin(), in.end());
        return in;
    }
    void close() override { socket_.close(); }

private:
    WebSocketTransport socket_;
    std::vector<std::string> *log_;
};

struct Player {
    std::vector<std::string> received;
    NetworkClient client{nullptr, {}, [this] { return std::make_unique<RecordingTransport>(&received); }};
    Rules::Fleet fleet;
    explicit Player(quint16 port)
    {
        client.endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        client.initialize(QStringLiteral(":memory:"));
    }
    json state() const { return client.room.value("state", json::object()); }
    int seat() const { return client.room.value("yourSeat", 0); }
};

bool pump(Player &a, Player &b, const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(15000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        a.client.frame();
        b.client.frame();
    }
    return true;
}

long long revision(const Player &p) { return p.client.room.value("revision", -1); }

// Every number in `value`, however deep.
void numbers(const json &value, std::vector<int> &out)
{
    if (value.is_number_integer())
        out.push_back(value.get<int>());
    else if (value.is_array() || value.is_object())
        for (const json &v : value)
            numbers(v, out);
}

} // namespace

TEST(BattleshipLoopback, TwoClientsPlayToAResultAndNeitherSeesTheOtherFleet)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    Player one(server.port()), two(server.port());
    one.client.start();
    two.client.start();
    ASSERT_TRUE(pump(one, two, [&] { return one.client.connected && two.client.connected; }));
    one.client.set_present(true);
    two.client.set_present(true);

    one.client.command("create", {{"game", "battleship"}, {"visibility", "private"}});
    ASSERT_TRUE(pump(one, two, [&] { return one.client.pending.empty() && !one.client.room.empty(); }));
    two.client.command("join", {{"invite", one.client.room["invite"]}});
    ASSERT_TRUE(pump(one, two, [&] {
        return two.client.pending.empty() && one.client.room.value("status", "") == "playing" && revision(one) == revision(two);
    }));

    // Both fleets go in; the second one against a revision the first already moved on.
    Rules::Rng rng(2026);
    one.fleet = Rules::generate(rng);
    two.fleet = Rules::generate(rng);
    one.client.command("move", Rules::fleet_payload(one.fleet));
    two.client.command("move", Rules::fleet_payload(two.fleet));
    ASSERT_TRUE(pump(one, two, [&] {
        return one.client.pending.empty() && two.client.pending.empty() && revision(one) == revision(two) &&
               one.state()["ready"] == json({true, true});
    }));
    EXPECT_EQ(Rules::fleet_of(one.state()["own_fleet"]), one.fleet);
    EXPECT_EQ(Rules::fleet_of(two.state()["own_fleet"]), two.fleet);
    EXPECT_EQ(one.state()["turn"], 1);

    // Seat 1 fires in reading order, seat 2 from the far corner back, until one wins.
    int next[3] = {0, 0, 99};
    int shots = 0;
    while (one.state().value("outcome", "") == "") {
        Player &p = one.state()["turn"] == 1 ? one : two;
        const int seat = p.seat();
        const int cell = next[seat];
        next[seat] += seat == 1 ? 1 : -1;
        const long long before = revision(one);
        p.client.command("move", Rules::shot_payload(cell));
        ASSERT_TRUE(pump(one, two, [&] {
            return p.client.pending.empty() && revision(one) > before && revision(one) == revision(two);
        })) << "shot " << cell;
        ASSERT_LT(++shots, 200);
        // The server answers more than ten commands a second of one connection with
        // RATE-LIMIT; a player does not click that fast either.
        QElapsedTimer paced;
        paced.start();
        pump(one, two, [&] { return paced.elapsed() >= 110; });
    }
    const std::string outcome = one.state()["outcome"];
    EXPECT_EQ(two.state()["outcome"], outcome);
    EXPECT_EQ(one.client.room["scores"][outcome], 1);
    EXPECT_EQ(one.state()[outcome == "X" ? "enemy_remaining" : "own_remaining"], 0);

    // On the wire: the cells of each fleet that its opponent never fired at appear in no
    // message the opponent received (its own fleet aside).
    for (Player *p : {&one, &two}) {
        const Player &other = p == &one ? two : one;
        std::set<int> hidden;
        const json their_shots = p->state()["shots"][size_t(p->seat() - 1)];
        for (const auto &ship : other.fleet)
            for (int c : ship)
                if (std::find(their_shots.begin(), their_shots.end(), c) == their_shots.end())
                    hidden.insert(c);
        if (p->state()["outcome"] != (p->seat() == 1 ? "X" : "O")) {
            EXPECT_FALSE(hidden.empty()) << "the winner's last ships stay hidden from the loser";
        }
        int states = 0;
        for (const std::string &text : p->received) {
            const json m = json::parse(text);
            if (m.value("type", "") != "state" || !m["room"].is_object())
                continue;
            ++states;
            const json state = m["room"].value("state", json::object());
            std::vector<int> cells;
            for (const char *key : {"enemy_sunk", "enemy_hits"})
                if (state.contains(key))
                    numbers(state[key], cells);
            for (int c : cells)
                EXPECT_FALSE(hidden.count(c)) << "seat " << p->seat() << " was sent " << c;
            EXPECT_FALSE(state.contains("fleets"));
            EXPECT_EQ(text.find("\"fleets\""), std::string::npos);
        }
        EXPECT_GT(states, shots / 2);
    }
}
