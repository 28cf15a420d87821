// The channels on the connection: state and rooms with deep comparison, malformed
// messages, presence and browse, realtime, the account token and the social channel.
#include "support/fake_transport.h"
#include "online/auth_client.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using json = nlohmann::json;

// The same room fed twice must count as one change. A new board cell is a change as well, but the
// store is written when the room id is new, not when its state moves.
TEST(NetworkChannels, ARepeatedRoomRaisesOneChangedAndWritesOnce)
{
    ClientRig rig;
    rig.connect_now();
    QSignalSpy changed(rig.client.get(), &NetworkClient::changed);
    // Taken after connecting, so that writes made before the first room do not count.
    const int writes = rig.client->store().writes();
    const json room = tic_room();
    rig.feed({{"type", "state"}, {"room", room}});
    rig.feed({{"type", "state"}, {"room", room}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(rig.client->store().writes(), writes + 1);
    EXPECT_TRUE(rig.client->has_saved_room);
    json moved = room;
    moved["state"]["board"][4] = "X";
    rig.feed({{"type", "state"}, {"room", moved}});
    EXPECT_EQ(changed.count(), 2) << "a deep difference counts";
    EXPECT_EQ(rig.client->store().writes(), writes + 1) << "same id, no write";
}

TEST(NetworkChannels, MalformedRoomsAreDroppedAndTheRoomIsKept)
{
    // A discarded value serves as the request to erase the key, since null would leave the key
    // present and test something else.
    const auto with = [](const char *key, json value) {
        json r = tic_room();
        if (value.is_discarded())
            r.erase(key);
        else
            r[key] = std::move(value);
        return r;
    };
    // Each case spoils one field of an otherwise valid room, so a refusal can be traced to that
    // field; the last replaces the whole room.
    const std::pair<const char *, json> cases[] = {
        {"unknown game", with("game", "poker")},
        {"id not text", with("id", 7)},
        {"no revision", with("revision", json(json::value_t::discarded))},
        {"revision text", with("revision", "3")},
        {"round infinite", with("round", std::numeric_limits<double>::infinity())},
        {"members not a list", with("members", json::object())},
        {"member without seat", with("members", json::array({{{"online", true}}}))},
        {"online not bool", with("members", json::array({{{"seat", 1}, {"online", "yes"}}}))},
        {"ready of texts", with("ready", json::array({"1"}))},
        {"state not object", with("state", json::array())},
        {"room a number", json(5)},
    };
    // A fresh rig for each case stops a wrongly accepted room from affecting the next one. The spy
    // is made after the good room arrives, so its count starts at 0 and any signal comes from the
    // bad message.
    for (const auto &[name, bad] : cases) {
        ClientRig rig;
        rig.connect_now();
        rig.feed({{"type", "state"}, {"room", tic_room("kept")}});
        QSignalSpy changed(rig.client.get(), &NetworkClient::changed);
        rig.feed({{"type", "state"}, {"room", bad}});
        EXPECT_EQ(rig.client->room["id"], "kept") << name;
        EXPECT_EQ(changed.count(), 0) << name;
    }
    // A whole real is a whole number; the room is taken.
    ClientRig rig;
    rig.connect_now();
    json real = tic_room("r2");
    // Stored as a floating-point number, yet accepted because it has no fractional part. The check
    // is on the value, not on the JSON number type.
    real["revision"] = 4.0;
    rig.feed({{"type", "state"}, {"room", real}});
    EXPECT_EQ(rig.client->room["id"], "r2");
}

TEST(NetworkChannels, OpenRoomListComparesDeeplyAndRefusesBadEntries)
{
    ClientRig rig;
    rig.connect_now();
    QSignalSpy changed(rig.client.get(), &NetworkClient::changed);
    const json list = json::array({{{"invite", "AB1234"}, {"game", "tic"}, {"players", 1}, {"capacity", 2}}});
    rig.feed({{"type", "rooms"}, {"rooms", list}});
    rig.feed({{"type", "rooms"}, {"rooms", list}});
    EXPECT_EQ(changed.count(), 1);
    // One bad entry refuses the whole message: the earlier list stays and no signal is raised.
    rig.feed({{"type", "rooms"}, {"rooms", json::array({{{"invite", 5}}})}});
    EXPECT_EQ(rig.client->public_rooms, list);
    // A message with no list at all is taken as an empty list, unlike the malformed one above. The
    // two signals are therefore the first list and this clearing.
    rig.feed({{"type", "rooms"}});
    EXPECT_TRUE(rig.client->public_rooms.empty());
    EXPECT_EQ(changed.count(), 2);
}

TEST(NetworkChannels, PresenceAndBrowseGoOutOnChangeAndAfterEveryHello)
{
    ClientRig rig;
    rig.client->start();
    // Both values are set before there is a connection. The client must remember them and send
    // them once the connection is up.
    rig.client->set_present(true);
    rig.client->set_lobby(true);
    EXPECT_TRUE(rig.wire->sent_of("presence").empty()) << "not connected";
    rig.connect_now();
    ASSERT_EQ(rig.wire->sent_of("presence").size(), 1u);
    EXPECT_EQ(rig.wire->sent_of("presence")[0]["active"], true);
    EXPECT_EQ(rig.wire->sent_of("browse")[0]["active"], true);
    rig.client->set_present(true);
    EXPECT_EQ(rig.wire->sent_of("presence").size(), 1u) << "the same value sends nothing";
    rig.client->set_lobby(false);
    ASSERT_EQ(rig.wire->sent_of("browse").size(), 2u);
    EXPECT_EQ(rig.wire->sent_of("browse")[1]["active"], false);
}

// Input needs both a realtime game and a present player. Each of the first two sends breaks one
// condition, and the sequence number must stay at 0, so refused input uses up no number.
TEST(NetworkChannels, RealtimeInputOnlyInRealtimeGamesWhilePresent)
{
    ClientRig rig;
    rig.connect_now();
    rig.client->set_present(true);
    rig.feed({{"type", "state"}, {"room", tic_room()}});
    // The player is present here, so the turn-based game alone is what stops the input.
    rig.client->send_realtime({1, 2});
    EXPECT_EQ(rig.client->realtime_seq, 0);
    json hockey = tic_room("h1", 1, 3);
    hockey["game"] = "hockey";
    rig.feed({{"type", "state"}, {"room", hockey}});
    rig.client->set_present(false);
    rig.client->send_realtime({1, 2});
    EXPECT_EQ(rig.client->realtime_seq, 0);
    rig.client->set_present(true);
    // The first accepted input carries seq 1 and the next seq 2, along with the id and round of
    // the held room.
    rig.client->send_realtime({0.5, -1});
    rig.client->send_realtime({0.25, 1});
    const auto inputs = rig.wire->sent_of("rt_input");
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[0], json({{"v", 1}, {"type", "rt_input"}, {"room", "h1"}, {"round", 3}, {"seq", 1},
                               {"x", 0.5}, {"y", -1.0}}));
    EXPECT_EQ(inputs[1]["seq"], 2);
}

// The held room is h1 in round 3. The dropped snapshots have an older round, another room and no
// round; the accepted one gives the round as 3.0, which equals 3.
TEST(NetworkChannels, SnapshotsOfAnotherRoomOrRoundAreDropped)
{
    ClientRig rig;
    rig.connect_now();
    json hockey = tic_room("h1", 1, 3);
    hockey["game"] = "hockey";
    rig.feed({{"type", "state"}, {"room", hockey}});
    QSignalSpy rt(rig.client.get(), &NetworkClient::realtime_changed);
    rig.feed({{"type", "rt_state"}, {"room", "h1"}, {"round", 2}, {"state", {{"seq", 1}}}});
    rig.feed({{"type", "rt_state"}, {"room", "h2"}, {"round", 3}, {"state", {{"seq", 1}}}});
    rig.feed({{"type", "rt_state"}, {"room", "h1"}, {"state", {{"seq", 1}}}});
    EXPECT_EQ(rt.count(), 0);
    rig.feed({{"type", "rt_state"}, {"room", "h1"}, {"round", 3.0}, {"state", {{"seq", 9}}}});
    EXPECT_EQ(rt.count(), 1);
    EXPECT_EQ(rig.client->realtime["state"]["seq"], 9);
}

// Gives the client a signed-in account before it has run a frame. The account object is declared
// before the rig, so it is destroyed after the client that holds a pointer to it.
class NetworkAccount : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.client->auth = &auth;
        auth.token = QStringLiteral("tok");
        auth.profile = {{"userId", "u1"}};
    }
    // Order matters: the connection must be up before the server's yes is fed.
    void authenticate()
    {
        rig.connect_now();
        rig.feed({{"type", "account"}, {"authenticated", true}});
    }
    AuthClient auth;
    ClientRig rig;
};

TEST_F(NetworkAccount, SigningInStartsTheClientAndSendsTheTokenAfterEveryHello)
{
    // No start() call is made here: a frame that finds a signed-in account has to activate the
    // client by itself.
    rig.client->frame();
    EXPECT_TRUE(rig.client->active);
    EXPECT_EQ(rig.client->social_status, QStringLiteral("Подключение…"));
    rig.connect_now();
    ASSERT_EQ(rig.wire->sent_of("account").size(), 1u);
    EXPECT_EQ(rig.wire->sent_of("account")[0]["token"], "tok");
    // The first token has had no account answer. After 45000 ms of test time a second token
    // message must have gone out, and the status text clears once the yes arrives.
    rig.step(45000);
    EXPECT_EQ(rig.wire->sent_of("account").size(), 2u);
    rig.feed({{"type", "account"}, {"authenticated", true}});
    EXPECT_TRUE(rig.client->account_authenticated);
    EXPECT_EQ(rig.client->social_status, QString());
}

TEST_F(NetworkAccount, SigningOutSendsAnEmptyTokenOnceWithoutEventsChanged)
{
    authenticate();
    rig.feed({{"type", "events_state"}, {"data", {{"tournaments", json::array()}}}});
    // Leaves a command unanswered, so that signing out has something pending to discard.
    rig.client->social_command("add", {{"code", "X"}});
    QSignalSpy events(rig.client.get(), &NetworkClient::events_changed);
    // Emptying the profile is enough to sign out, although the token string is still set. The
    // message sent must carry an empty token all the same.
    auth.profile = json::object();
    rig.client->frame();
    // The second frame checks that the sign-out is not sent again.
    rig.client->frame();
    const auto accounts = rig.wire->sent_of("account");
    EXPECT_EQ(accounts.back()["token"], "");
    EXPECT_EQ(std::count_if(accounts.begin(), accounts.end(), [](const json &a) { return a["token"] == ""; }), 1);
    EXPECT_TRUE(rig.client->events.empty());
    EXPECT_TRUE(rig.client->social_pending.empty());
    EXPECT_EQ(rig.client->social_status, QStringLiteral("Войдите в аккаунт"));
    // The events data is already cleared at this point, but silently. The signal comes with the
    // server's own answer that the account is not authenticated.
    EXPECT_EQ(events.count(), 0);
    rig.feed({{"type", "account"}, {"authenticated", false}});
    EXPECT_EQ(events.count(), 1);
}

TEST_F(NetworkAccount, SocialAnswersAndErrors)
{
    authenticate();
    QSignalSpy result(rig.client.get(), &NetworkClient::social_result);
    QSignalSpy failed(rig.client.get(), &NetworkClient::social_failed);
    rig.client->social_command("add", {{"code", "X"}});
    // The client makes the id itself, so the test reads it from the pending command in order to
    // answer it.
    const json id = rig.client->social_pending["id"];
    // An acknowledgement with another id must leave the command pending.
    rig.feed({{"type", "social_ack"}, {"id", "other"}});
    EXPECT_FALSE(rig.client->social_pending.empty());
    rig.feed({{"type", "social_ack"}, {"id", id}, {"result", {{"ok", 1}}}});
    ASSERT_EQ(result.count(), 1);
    EXPECT_EQ(result[0][0].toString(), QStringLiteral("add"));

    rig.client->social_command("remove");
    // An error that names the pending command fails that command and leaves the account signed in
    // on the connection.
    rig.feed({{"type", "social_error"}, {"id", rig.client->social_pending["id"]}, {"code", "NOT-FRIEND"}});
    ASSERT_EQ(failed.count(), 1);
    EXPECT_TRUE(rig.client->account_authenticated);

    // This error matches no pending command. It is treated as a failure of the social channel:
    // authentication is dropped and the status text changes, but no command is reported as failed.
    rig.feed({{"type", "social_error"}, {"id", "foreign"}, {"code", "RATE-LIMIT"}});
    EXPECT_EQ(failed.count(), 1);
    EXPECT_FALSE(rig.client->account_authenticated);
    EXPECT_EQ(rig.client->social_status, QStringLiteral("Не удалось подключить друзей. Повторим автоматически."));
    rig.feed({{"type", "social_state"}, {"data", {{"me", {{"name", "a"}}}}}});
    EXPECT_TRUE(rig.client->social.empty()) << "ignored while not authenticated";
}

// A pending command survives a lost connection and is sent again, but not before the server
// accepts the account on the new one.
TEST_F(NetworkAccount, ASocialCommandOutstandingAcrossAReconnectWaitsForTheAccountAnswer)
{
    authenticate();
    rig.client->social_command("add", {{"code", "X"}});
    const json sent = rig.wire->sent_of("social").back();
    rig.drop();
    rig.step(1000);
    rig.connect_now();
    // The record of sent messages spans both connections, so a size of 1 means the reconnect alone
    // resent nothing.
    EXPECT_EQ(rig.wire->sent_of("social").size(), 1u);
    rig.feed({{"type", "account"}, {"authenticated", true}});
    ASSERT_EQ(rig.wire->sent_of("social").size(), 2u);
    // The repeat equals the first message in full, id included, so an answer to either one matches
    // the pending command.
    EXPECT_EQ(rig.wire->sent_of("social").back(), sent);
    // One millisecond past the 12000 ms limit. The wait is measured here after the account was
    // accepted again.
    rig.step(12001);
    EXPECT_FALSE(rig.client->connected) << "unanswered for 12 s while authenticated";
}
