// The social channel of the game socket against the real server: two accounts become
// friends, one invites the other into a room, lists follow every change on both sides.
#include "server/server_fixture.h"
#include "server/socket_peer.h"

namespace {

using json = nlohmann::json;

class SocialSocketTest : public ServerTest {
protected:
    // A connection signed in to a new account; its first social state is taken.
    struct Player {
        // Held by pointer so that a Player can be returned and moved into a vector while the peer
        // itself stays where it is.
        std::unique_ptr<SocketPeer> peer;
        json state;
        std::string code() const { return state["me"]["code"]; }
    };
    // Registers a new account, so it works once per address; tests that need a second connection
    // to the same account send the account message themselves. The first social state follows the
    // account answer without being asked for.
    Player sign_in(const std::string &email)
    {
        const Answer account = register_account(email, "social pass");
        EXPECT_EQ(account.status, 200) << account.body.dump();
        Player p{std::make_unique<SocketPeer>(server.port()), json()};
        p.peer->hello();
        p.peer->send({{"v", 1}, {"type", "account"}, {"token", token_of(account).toStdString()}});
        EXPECT_EQ(p.peer->next("account")["authenticated"], true);
        p.state = p.peer->next("social_state")["data"];
        return p;
    }
    // One Social command and its answer ("social_ack" or "social_error").
    json social(Player &p, const std::string &action, const json &payload, std::string id = SocketPeer::random_hex(32))
    {
        p.peer->send({{"v", 1}, {"type", "social"}, {"id", id}, {"action", action}, {"payload", payload}});
        QDeadlineTimer d(5000);
        for (;;) {
            // The answer is picked out by its id, and messages of other kinds stay in the inbox
            // for next and latest. The message is copied before erase, which invalidates the
            // iterator.
            for (auto it = p.peer->inbox.begin(); it != p.peer->inbox.end(); ++it) {
                const std::string t = it->value("type", "");
                if ((t == "social_ack" || t == "social_error") && it->value("id", "") == id) {
                    json m = *it;
                    p.peer->inbox.erase(it);
                    return m;
                }
            }
            // Checked after the scan, so an answer that arrived during the last wait is still
            // found. On a timeout the caller gets a null value, and its comparison fails.
            if (d.hasExpired())
                return nullptr;
            // The socket works through the event loop, so without this call nothing new could
            // reach the inbox.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }
    // The newest social state pushed to `p` so far.
    json latest(Player &p, int ms = 2000)
    {
        // Only the first state is waited for; the rest are taken without waiting until none is
        // left, and the last one wins. When nothing arrives, the state known before is returned
        // after the full wait, so a list that should not have changed can be checked too.
        for (json s = p.peer->next("social_state", ms); !s.is_null(); s = p.peer->next("social_state", 0))
            p.state = s["data"];
        return p.state;
    }
};

TEST_F(SocialSocketTest, WithoutAnAccountEveryCommandIsRefused)
{
    SocketPeer peer(server.port());
    peer.hello();
    const std::string id = SocketPeer::random_hex(32);
    peer.send({{"v", 1}, {"type", "social"}, {"id", id}, {"action", "name"}, {"payload", {{"name", "Аня"}}}});
    const json e = peer.next("social_error");
    // The refusal carries the command's id, so the sender can match it.
    EXPECT_EQ(e["id"], id);
    EXPECT_EQ(e["code"], "AUTH-REQUIRED");
}

TEST_F(SocialSocketTest, FriendsSeeEachOtherOnlineAndRemovingUpdatesBothLists)
{
    Player a = sign_in("a@example.ru"), b = sign_in("b@example.ru");
    EXPECT_EQ(a.code().size(), 8u);
    EXPECT_EQ(a.state["me"]["name"], "");
    // The spaces around the name are trimmed by the server, as the pushed state shows.
    EXPECT_EQ(social(a, "name", {{"name", " Аня "}})["type"], "social_ack");
    EXPECT_EQ(latest(a)["me"]["name"], "Аня");
    EXPECT_EQ(social(a, "name", {{"name", "хуй"}})["code"], "FORBIDDEN-NAME");
    EXPECT_EQ(social(a, "request", {{"code", "ZZZZZZZZ"}})["code"], "FRIEND-NOT-FOUND");

    ASSERT_EQ(social(a, "request", {{"code", b.code()}})["type"], "social_ack");
    EXPECT_EQ(latest(a)["outgoing"][0]["code"], b.code());
    EXPECT_EQ(latest(b)["incoming"][0]["name"], "Аня");

    // The same command id again (a resend after a reconnect) is answered, not applied twice.
    const std::string id = SocketPeer::random_hex(32);
    ASSERT_EQ(social(b, "accept", {{"code", a.code()}}, id)["type"], "social_ack");
    EXPECT_EQ(social(b, "accept", {{"code", a.code()}}, id)["type"], "social_ack");
    // A fresh id makes it a new command, which finds the request already used. So the second ack
    // above came from the repeated id and not from accepting twice.
    EXPECT_EQ(social(b, "accept", {{"code", a.code()}})["code"], "REQUEST-NOT-FOUND");
    // An account without a nickname appears to friends under a default word followed by its code,
    // though its own state gives an empty name.
    EXPECT_EQ(latest(a)["friends"], json::array({{{"name", "Игрок " + b.code()}, {"code", b.code()}, {"online", true}}}));
    EXPECT_EQ(latest(b)["friends"][0]["online"], true);

    // A friend who goes away is shown offline; one who comes back, online.
    b.peer->socket.close();
    ASSERT_TRUE(b.peer->wait_closed());
    // The call to latest(a) above drained the older states, so this one is the push about b going
    // away.
    EXPECT_EQ(a.peer->next("social_state")["data"]["friends"][0]["online"], false);

    // Built by hand because sign_in would register the address a second time.
    Player b2{std::make_unique<SocketPeer>(server.port()), json()};
    b2.peer->hello();
    const Answer again = post("/api/auth/login", {{"email", "b@example.ru"}, {"password", "social pass"}});
    b2.peer->send({{"v", 1}, {"type", "account"}, {"token", token_of(again).toStdString()}});
    b2.state = b2.peer->next("social_state")["data"];
    // The code belongs to the account and not to the connection, so it survives the new sign-in.
    EXPECT_EQ(b2.code(), b.code());
    EXPECT_EQ(a.peer->next("social_state")["data"]["friends"][0]["online"], true);

    ASSERT_EQ(social(b2, "remove", {{"code", a.code()}})["type"], "social_ack");
    EXPECT_TRUE(latest(a)["friends"].empty());
    EXPECT_TRUE(latest(b2)["friends"].empty());
}

TEST_F(SocialSocketTest, AnInvitationOpensTheRoomAndExpiresAfterTenMinutes)
{
    Player a = sign_in("host@example.ru"), b = sign_in("guest@example.ru");
    ASSERT_EQ(social(a, "request", {{"code", b.code()}})["type"], "social_ack");
    ASSERT_EQ(social(b, "accept", {{"code", a.code()}})["type"], "social_ack");

    // Only into the room the inviter holds.
    EXPECT_EQ(social(a, "invite", {{"code", b.code()}, {"room", "nope"}})["code"], "ROOM-NOT-AVAILABLE");
    ASSERT_EQ(a.peer->command("create", {{"game", "tic"}, {"visibility", "private"}, {"options", {{"variant", "classic"}}}})["type"],
              "ack");
    const json room = a.peer->latest_room();
    ASSERT_TRUE(room.is_object());
    // An invitation older than ten minutes on the server's clock is refused.
    ASSERT_EQ(social(a, "invite", {{"code", b.code()}, {"room", room["id"]}})["type"], "social_ack");
    const json late = latest(b)["invitations"];
    ASSERT_EQ(late.size(), 1u);
    // 601 seconds is one second past the ten minutes.
    server.advance_clock(601);
    // The id was saved before the clock moved, so the guest tries to open the very invitation that
    // has run out.
    EXPECT_EQ(social(b, "open_invite", {{"invite", late[0]["id"]}})["code"], "INVITE-EXPIRED");
    EXPECT_TRUE(latest(b)["invitations"].empty());

    ASSERT_EQ(social(a, "invite", {{"code", b.code()}, {"room", room["id"]}})["type"], "social_ack");
    const json invitations = latest(b)["invitations"];
    ASSERT_EQ(invitations.size(), 1u);
    EXPECT_EQ(invitations[0]["game"], "tic");
    EXPECT_EQ(latest(a)["sent"][0]["id"], invitations[0]["id"]);
    const json opened = social(b, "open_invite", {{"invite", invitations[0]["id"]}});
    ASSERT_EQ(opened["type"], "social_ack") << opened.dump();
    // Opening only hands over the room's code; the guest takes a seat with the ordinary join
    // command that follows.
    EXPECT_EQ(opened["result"]["invite"], room["invite"]);
    EXPECT_EQ(b.peer->command("join", {{"invite", opened["result"]["invite"]}})["type"], "ack");
    EXPECT_EQ(b.peer->latest_room()["id"], room["id"]);
    EXPECT_TRUE(latest(b)["invitations"].empty());
    // The opened invitation also leaves the host's sent list.
    EXPECT_TRUE(latest(a)["sent"].empty());
}

TEST_F(SocialSocketTest, OneAccountWritesAtAPersonsPaceHoweverManyConnectionsItHas)
{
    const Answer account = register_account("busy@example.ru", "social pass");
    ASSERT_EQ(account.status, 200);
    std::vector<Player> conns;
    // All four connections use the same token, so they belong to one account.
    for (int i = 0; i < 4; ++i) {
        Player p{std::make_unique<SocketPeer>(server.port()), json()};
        p.peer->hello();
        p.peer->send({{"v", 1}, {"type", "account"}, {"token", token_of(account).toStdString()}});
        ASSERT_EQ(p.peer->next("account")["authenticated"], true);
        conns.push_back(std::move(p));
    }
    // Ten renames on each connection: each connection alone is well within its budget.
    int acks = 0, limited = 0;
    for (int i = 0; i < 40; ++i) {
        // The turn goes round the connections: i % 4 gives each of them ten commands.
        const json answer = social(conns[std::size_t(i % 4)], "name", {{"name", "Аня " + std::to_string(i)}});
        // A comparison adds 0 or 1, so each answer counts in at most one of the two sums.
        acks += answer.value("type", "") == "social_ack";
        limited += answer.value("code", "") == "RATE-LIMIT";
    }
    // Of 40 commands 30 pass and 10 are refused, though no connection sent more than ten. The
    // count is therefore kept per account, across its connections.
    EXPECT_EQ(acks, 30);
    EXPECT_EQ(limited, 10);
    // A little over a minute later the account may write again.
    server.advance_clock(61);
    EXPECT_EQ(social(conns[0], "name", {{"name", "Аня"}})["type"], "social_ack");
}

TEST_F(SocialSocketTest, ASessionThatEndsTakesTheAccountOffItsOpenSockets)
{
    const Answer first = register_account("leaving@example.ru", "social pass");
    ASSERT_EQ(first.status, 200);
    // A second sign-in gives the same account another session with its own token, so each socket
    // below hangs on a different session.
    const Answer second = post("/api/auth/login", {{"email", "leaving@example.ru"}, {"password", "social pass"}});
    ASSERT_EQ(second.status, 200);
    Player one{std::make_unique<SocketPeer>(server.port()), json()}, two{std::make_unique<SocketPeer>(server.port()), json()};
    for (auto [p, token] : {std::pair{&one, token_of(first)}, std::pair{&two, token_of(second)}}) {
        p->peer->hello();
        p->peer->send({{"v", 1}, {"type", "account"}, {"token", token.toStdString()}});
        ASSERT_EQ(p->peer->next("account")["authenticated"], true);
    }

    // Signing out ends the first session only.
    ASSERT_EQ(post("/api/auth/logout", json::object(), token_of(first)).status, 200);
    // The client didn't ask: the server sends the account message by itself when the session ends.
    EXPECT_EQ(one.peer->next("account", 2000)["authenticated"], false) << "told at once";
    // The socket stays open and still gets answers, but without an account.
    EXPECT_EQ(social(one, "name", {{"name", "Вера"}})["code"], "AUTH-REQUIRED");
    // Silence is the expected result here, so the wait is kept short.
    EXPECT_TRUE(two.peer->next("account", 300).is_null());
    EXPECT_EQ(social(two, "name", {{"name", "Вера"}})["type"], "social_ack");

    // A new password ends every other session (a minute on: one letter a minute to an address).
    server.advance_clock(61);
    // The reset is asked for with the address alone and no token, so it is tied to neither of the
    // two sockets.
    ASSERT_EQ(post("/api/auth/code", {{"email", "leaving@example.ru"}, {"purpose", "reset"}}).status, 200);
    const auto [code, challenge] = server.letter(QStringLiteral("leaving@example.ru"));
    const Answer reset = post("/api/auth/reset", {{"email", "leaving@example.ru"}, {"password", "another pass"},
                                                  {"challengeId", challenge.toStdString()}, {"code", code.toStdString()}});
    ASSERT_EQ(reset.status, 200) << reset.body.dump();
    // The second session was valid until now; the new password ended it, and its socket is told
    // just as the first one was.
    EXPECT_EQ(two.peer->next("account", 2000)["authenticated"], false);
    EXPECT_EQ(social(two, "name", {{"name", "Вера"}})["code"], "AUTH-REQUIRED");
}

} // namespace
