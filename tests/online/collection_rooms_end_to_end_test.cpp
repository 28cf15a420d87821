// The card games' rooms on the real server over loopback: a durak room of three
// programs and a colour-card room of two, each program playing its own seat through
// the room mirror and the computer players' choices until the round is decided, then
// the next round once every seat is ready. Every room state that reached each program
// is read back off its wire to show that no seat ever saw another seat's hand.
#include "games/collection/collection_ai.h"
#include "games/collection/collection_mirror.h"
#include "online/network_client.h"
#include "online/web_socket_transport.h"
#include "server_process.h"

#include "foundation/json_reader.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <deque>
#include <functional>
#include <map>
#include <set>

using json = nlohmann::json;

namespace {

// The program's own socket, with every text it received kept for the test.
class RecordingTransport : public NetworkTransport {
public:
    explicit RecordingTransport(std::vector<std::string> &log) : log_(log) {}
    void open(const std::string &url) override { socket_.open(url); }
    State state() const override { return socket_.state(); }
    int close_code() const override { return socket_.close_code(); }
    bool send(const std::string &text) override { return socket_.send(text); }
    std::vector<std::string> take_messages() override
    {
        std::vector<std::string> texts = socket_.take_messages();
        log_.insert(log_.end(), texts.begin(), texts.end());
        return texts;
    }
    void close() override { socket_.close(); }

private:
    WebSocketTransport socket_;
    std::vector<std::string> &log_;
};

struct Player {
    std::vector<std::string> wire;
    NetworkClient client{nullptr, {}, [this] { return std::make_unique<RecordingTransport>(wire); }};
    QStringList refusals;
    std::deque<qint64> sent;   // when the last commands went out, for the server's limit of ten a second
    explicit Player(quint16 port)
    {
        QObject::connect(&client, &NetworkClient::failed, [this](const QString &code) { refusals << code; });
        client.endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        client.initialize(QStringLiteral(":memory:"));
    }
    long long revision() const { return client.room.value("revision", -1LL); }
};

QElapsedTimer &clock_ms()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

bool pump(std::vector<Player *> &players, const std::function<bool()> &done, int ms = 15000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (Player *p : players)
            p->client.frame();
    }
    return true;
}

bool settled(std::vector<Player *> &players)
{
    for (Player *p : players)
        if (!p->client.pending.empty() || p->revision() != players[0]->revision())
            return false;
    return true;
}

// Sends one command of `p`, keeping within ten in any second.
void send(std::vector<Player *> &players, Player &p, const QString &action, const json &payload = json::object())
{
    while (p.sent.size() >= 10) {
        const qint64 oldest = p.sent.front();
        ASSERT_TRUE(pump(players, [oldest] { return clock_ms().elapsed() > oldest + 1100; }));
        p.sent.pop_front();
    }
    p.sent.push_back(clock_ms().elapsed());
    p.client.command(action, payload);
}

const std::set<std::string> kShown = {"kind", "actions", "turn", "outcome", "hand", "counts", "stock_count",
                                      "last_play", "winner", "loser", "chain", "passes", "discard", "color",
                                      "drawn", "direction", "table", "trump", "trump_card", "attacker",
                                      "defender", "last_thrower", "passed", "limit", "discarded"};

// Every room state each program received: only the seat's own hand, and apart from it
// (and the seat's own outcome) the same as what every other seat got at that revision.
void check_wire(const std::vector<Player *> &players, const std::string &kind)
{
    std::map<long long, std::map<long long, json>> by_revision;   // revision → seat → state
    int states = 0;
    for (const Player *p : players)
        for (const std::string &text : p->wire) {
            const auto message = JsonReader::parse(text);
            ASSERT_TRUE(message);
            if (message->value("type", "") != "state" || !(*message)["room"].is_object())
                continue;
            const json &room = (*message)["room"];
            json state = room.value("state", json::object());
            if (state.empty())
                continue;
            ++states;
            const long long seat = room["yourSeat"];
            ASSERT_EQ(state["kind"], kind);
            for (auto it = state.begin(); it != state.end(); ++it)
                EXPECT_TRUE(kShown.count(it.key())) << "seat " << seat << " was sent " << it.key();
            ASSERT_TRUE(state["counts"].is_array());
            EXPECT_EQ(state["hand"].size(), state["counts"][std::size_t(seat - 1)].get<std::size_t>());
            state.erase("hand");
            state.erase("outcome");
            by_revision[room["revision"].get<long long>()][seat] = state;
        }
    EXPECT_GT(states, 20);
    int compared = 0;
    for (const auto &[revision, seats] : by_revision) {
        if (seats.size() < players.size())
            continue;
        ++compared;
        for (const auto &[seat, state] : seats)
            EXPECT_EQ(state, seats.begin()->second) << "revision " << revision << ", seat " << seat;
    }
    EXPECT_GT(compared, 10);
}

// Plays one room of `kind` for `seats` programs to the end of its first round and into
// the second.
void play_room(const std::string &kind, int seats)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    std::vector<std::unique_ptr<Player>> owned;
    std::vector<Player *> players;
    for (int i = 0; i < seats; ++i) {
        owned.push_back(std::make_unique<Player>(server.port()));
        players.push_back(owned.back().get());
        players.back()->client.start();
    }
    ASSERT_TRUE(pump(players, [&] {
        return std::all_of(players.begin(), players.end(), [](Player *p) { return p->client.connected; });
    }));
    Player &host = *players[0];
    send(players, host, "create", {{"game", kind}, {"visibility", "private"}, {"options", {{"players", seats}}}});
    ASSERT_TRUE(pump(players, [&] { return host.client.pending.empty() && !host.client.room.empty(); }));
    ASSERT_EQ(host.client.room["capacity"], seats);
    const std::string invite = host.client.room["invite"];
    for (int i = 1; i < seats; ++i) {
        send(players, *players[std::size_t(i)], "join", {{"invite", invite}});
        ASSERT_TRUE(pump(players, [&] { return players[std::size_t(i)]->client.pending.empty(); }));
    }
    for (Player *p : players)
        p->client.set_present(true);
    ASSERT_TRUE(pump(players, [&] { return host.client.room.value("status", "") == "playing" && settled(players); }));

    int moves = 0;
    for (;;) {
        ASSERT_TRUE(pump(players, [&] { return settled(players); }));
        int movers = 0, decided = 0;
        for (Player *p : players) {
            const auto mirrored = CollectionMirror::mirror(p->client.room, kind);
            ASSERT_TRUE(mirrored) << p->client.room.dump();
            if ((*mirrored)["outcome"] != "") {
                ++decided;
                continue;
            }
            if ((*mirrored)["turn"] != 0)
                continue;
            ++movers;
            const json move = CollectionAi::choose(*mirrored);
            ASSERT_TRUE(move.is_object()) << mirrored->dump();
            const long long before = p->revision();
            send(players, *p, "move", move);
            ASSERT_TRUE(pump(players, [&] { return p->client.pending.empty(); }));
            // A command over the server's limit is refused unapplied and tried again.
            if (p->revision() == before) {
                ASSERT_TRUE(p->refusals.contains(QStringLiteral("RATE-LIMIT"))) << p->refusals.join(' ').toStdString();
            }
            ++moves;
            break;
        }
        if (decided == seats)
            break;
        ASSERT_EQ(decided, 0) << "every seat learns the result with the same revision";
        ASSERT_EQ(movers, 1) << "exactly one seat is to move";
        ASSERT_LT(moves, 3000) << "the round ends";
    }
    // Seven cards a hand: nobody runs out in fewer moves than that.
    EXPECT_GE(moves, 7);
    check_wire(players, kind);

    // The decided round stays until every seat is ready; then round 2 is dealt.
    for (std::size_t i = 0; i < players.size(); ++i) {
        ASSERT_EQ(host.client.room["round"], 1);
        send(players, *players[i], "ready");
        ASSERT_TRUE(pump(players, [&] { return settled(players); })) << players[i]->refusals.join(' ').toStdString();
        if (i + 1 < players.size()) {
            EXPECT_EQ(host.client.room["ready"].size(), i + 1);
        }
    }
    for (Player *p : players) {
        EXPECT_EQ(p->client.room["round"], 2);
        const auto mirrored = CollectionMirror::mirror(p->client.room, kind);
        ASSERT_TRUE(mirrored);
        EXPECT_EQ((*mirrored)["actions"], 0);
        EXPECT_EQ((*mirrored)["outcome"], "");
        EXPECT_FALSE((*mirrored)["hands"][0].empty());
    }
}

} // namespace

TEST(CollectionRoomsEndToEnd, DurakOfThreeIsPlayedOutAndDealtAgain)
{
    play_room("durak", 3);
}

TEST(CollectionRoomsEndToEnd, ColourCardsOfTwoArePlayedOutAndDealtAgain)
{
    play_room("uno", 2);
}
