// Two programs' network clients and the real server on loopback playing number
// matches together: both clear one classic field, one asks to take an action
// back and the other allows it, and the next round starts once both are ready.
#include "games/numbers/number_fixture.h"
#include "games/numbers/number_rules.h"
#include "online/network_client.h"
#include "online/web_socket_transport.h"
#include "server_process.h"
#include "app/ui/screen_toolkit.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <functional>

using json = nlohmann::json;

namespace {

// One side of the match: a client over a real web socket, the refusals it received and the time
// since its last command. The timer stays invalid until act() first starts it, which is how the
// first command goes out without a wait.
struct Player {
    QElapsedTimer since_command;
    NetworkClient client{nullptr, {}, [] { return std::make_unique<WebSocketTransport>(); }};
    QStringList refusals;
    explicit Player(quint16 port)
    {
        // Connected before the client is initialised, so a failure from then on is recorded. The
        // lambda keeps this, so the player has to stay where it was built.
        QObject::connect(&client, &NetworkClient::failed, [this](const QString &code) { refusals << code; });
        client.endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        client.initialize(QStringLiteral(":memory:"));
    }
    json state() const { return client.room.value("state", json::object()); }
    // Without a room the answer is -1, which serves as "nothing received yet" when revisions are
    // compared.
    long long revision() const { return client.room.value("revision", -1LL); }
};

// Both clients live on this one thread and move only while this loop runs, so every wait in the
// test has to go through it. The condition is tested before the deadline: one that already holds
// returns true without handling any event, and one that never holds gives false after 20 s.
bool pump(Player &a, Player &b, const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(20000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        a.client.frame();
        b.client.frame();
    }
    return true;
}

// Sends one command and waits until both clients hold the room it produced. The
// server takes ten commands a second from a connection, so a player who has just
// sent one waits a little first, as no hand would be quicker.
bool act(Player &who, Player &other, const QString &action, const json &payload = json::object())
{
    // 120 ms between commands is at most about eight a second, under the limit of ten. The wait
    // pumps instead of sleeping, so both connections keep being served.
    if (who.since_command.isValid() && !pump(who, other, [&] { return who.since_command.elapsed() >= 120; }))
        return false;
    who.since_command.start();
    // Read before the command is sent, so that only a newer room can end the wait.
    const long long before = who.revision();
    who.client.command(action, payload);
    return pump(who, other, [&] {
        // An empty pending field alone is not enough, as it does not tell an accepted command from
        // a refused one. The revision must have grown too, and the other client must have reached
        // the same one, so that either state can be read after act() returns.
        return who.client.pending.empty() && who.revision() > before && who.revision() == other.revision();
    });
}

} // namespace

TEST(NumberEndToEnd, TwoPlayersClearAFieldTakeAnActionBackByConsentAndStartTheNextRound)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    Player one(server.port()), two(server.port());
    one.client.start();
    two.client.start();
    ASSERT_TRUE(pump(one, two, [&] { return one.client.connected && two.client.connected; }));
    one.client.set_present(true);
    two.client.set_present(true);

    one.client.command("create", {{"game", "numbers"}, {"visibility", "private"},
                                  {"options", {{"variant", "classic"}, {"difficulty", "normal"}}}});
    ASSERT_TRUE(pump(one, two, [&] { return one.client.pending.empty() && !one.client.room.empty(); }))
        << one.refusals.join(' ').toStdString();
    // The invite comes from the creator's room, so the create must have been answered first.
    two.client.command("join", {{"invite", one.client.room["invite"]}});
    ASSERT_TRUE(pump(one, two, [&] {
        return two.client.pending.empty() && one.client.room.value("status", "") == "playing"
            && one.revision() == two.revision();
    }));
    const json start = *ScreenToolkit::_integers(one.state());
    ASSERT_TRUE(NumberRules::valid(start));
    EXPECT_EQ(start["undo_request"], 0);

    // The whole solution is worked out once from the dealt field. Every later step relies on the
    // field being exactly what the earlier steps left, which is why the undo below must restore it
    // precisely.
    const std::vector<json> plan = solve(start);
    ASSERT_GE(plan.size(), 2u) << "a way to empty the dealt field";
    for (size_t i = 0; i < plan.size(); ++i) {
        // Even steps belong to the first player and odd ones to the second, so step 1 is the
        // second player's.
        Player &who = i % 2 == 0 ? one : two;
        Player &other = i % 2 == 0 ? two : one;
        json payload = plan[i];
        // The plan was made before any move, so the epoch of an "add" is taken from the sender's
        // state at the moment of sending.
        if (payload["kind"] == "add")
            payload["epoch"] = who.state()["epoch"];
        ASSERT_TRUE(act(who, other, "move", payload)) << i << " " << who.refusals.join(' ').toStdString();

        if (i == 1) {
            // The second action is taken back by consent, then played again.
            const json before = *ScreenToolkit::_integers(one.state());
            ASSERT_EQ(before["can_undo"], true);
            // The first player asks and the second answers. The request reads 1 on the other
            // client while it is open and 0 after the reply, so both changes are checked on the
            // side that did not send them.
            ASSERT_TRUE(act(one, two, "move", {{"kind", "undo_request"}}));
            EXPECT_EQ(two.state()["undo_request"], 1);
            ASSERT_TRUE(act(two, one, "move", {{"kind", "undo_reply"}, {"accept", true}}));
            EXPECT_EQ(one.state()["undo_request"], 0);
            const json after = *ScreenToolkit::_integers(one.state());
            EXPECT_EQ(after["pairs"], before["pairs"].get<int>() - 1) << "the last pair came back";
            // The same payload is played again by the same player, which brings the field back to
            // where step 2 of the plan expects it.
            ASSERT_TRUE(act(who, other, "move", payload));
        }
    }
    EXPECT_EQ(one.state()["outcome"], "solved");
    EXPECT_EQ(two.state()["outcome"], "solved");

    ASSERT_TRUE(act(one, two, "ready"));
    // One ready seat raises the revision, so act() succeeds, but the round stays at 1. The second
    // seat's ready moves it to 2 and deals a new field of 45 cells with no outcome.
    EXPECT_EQ(two.client.room["round"], 1) << "waits for the second seat";
    ASSERT_TRUE(act(two, one, "ready"));
    EXPECT_EQ(one.client.room["round"], 2);
    EXPECT_EQ(one.state()["outcome"], "");
    EXPECT_EQ(one.state()["board"].size(), 45u);
    // Checked at the end, so it covers every command of the match, the undo included.
    EXPECT_TRUE(one.refusals.isEmpty()) << one.refusals.join(' ').toStdString();
    EXPECT_TRUE(two.refusals.isEmpty()) << two.refusals.join(' ').toStdString();
}
