// The events channel against the real server: a tournament announced on the command
// line reaches a signed-in program, a finished online chess game moves its ranking, and
// the place becomes an online achievement once the tournament is over.
#include "server/server_fixture.h"
#include "server/socket_peer.h"

#include <QDateTime>

namespace {

using json = nlohmann::json;

QString tournament_option(const char *id, const char *game, qint64 starts, qint64 ends)
{
    const json t = {{"id", id},           {"game", game},       {"title", "День шахмат"},
                    {"description", "Партии онлайн"}, {"startsAt", starts}, {"endsAt", ends}};
    return QStringLiteral("--tournament=") + QString::fromStdString(t.dump());
}

const qint64 kNow = QDateTime::currentSecsSinceEpoch();

class EventsSocketTest : public ServerTest {
protected:
    EventsSocketTest()
        : ServerTest({tournament_option("chess-day", "chess", kNow - 60, kNow + 3600),
                      tournament_option("draughts-day", "checkers", kNow + 86400, kNow + 90000)})
    {
    }
    struct Player {
        std::unique_ptr<SocketPeer> peer;
        std::string token, name;
    };
    Player sign_in(const std::string &email)
    {
        const Answer account = register_account(email, "events pass");
        EXPECT_EQ(account.status, 200) << account.body.dump();
        Player p{std::make_unique<SocketPeer>(server.port()), token_of(account).toStdString(), ""};
        p.peer->hello();
        p.peer->send({{"v", 1}, {"type", "account"}, {"token", p.token}});
        EXPECT_EQ(p.peer->next("account")["authenticated"], true);
        p.name = "Игрок " + p.peer->next("social_state")["data"]["me"]["code"].get<std::string>();
        return p;
    }
    // The newest events data pushed to `p`, waiting `ms` for the first.
    static json events(Player &p, int ms = 5000)
    {
        json data;
        for (json m = p.peer->next("events_state", ms); !m.is_null(); m = p.peer->next("events_state", 300))
            data = m["data"];
        return data;
    }
    // A chess game of `a` (white) and `b` (black) in a new room: the first `plies` of the
    // fool's mate, the server's clock moved by `before_last` seconds before the last
    // ply and by `after` once they are made. The room when it has an outcome.
    json play_chess(Player &a, Player &b, const json &options, int plies, int before_last, int after = 0)
    {
        EXPECT_EQ(a.peer->command("create", {{"game", "chess"}, {"visibility", "private"}, {"options", options}})["type"],
                  "ack");
        const json waiting = a.peer->latest_room();
        EXPECT_EQ(b.peer->command("join", {{"invite", waiting["invite"]}})["type"], "ack");
        json room = a.peer->room_at(waiting["revision"].get<long long>() + 1);
        EXPECT_EQ(a.peer->command("move", {{"kind", "color"}, {"color", "white"}}, room)["type"], "ack");
        room = b.peer->room_at(room["revision"].get<long long>() + 1);
        EXPECT_EQ(b.peer->command("move", {{"kind", "color"}, {"color", "black"}}, room)["type"], "ack");
        const int moves[4][2] = {{53, 45}, {12, 28}, {54, 38}, {3, 39}};
        for (int i = 0; i < plies; ++i) {
            if (i + 1 == plies && before_last)
                server.advance_clock(before_last);
            SocketPeer &who = i % 2 == 0 ? *a.peer : *b.peer;
            room = who.room_at(room["revision"].get<long long>() + 1);
            const json answer = who.command("move", {{"path", {moves[i][0], moves[i][1]}}}, room);
            EXPECT_EQ(answer["type"], "ack") << i << answer.dump();
        }
        if (after)
            server.advance_clock(after);
        QDeadlineTimer d(5000);
        while (!d.hasExpired() && room["state"].value("outcome", "") == "")
            if (const json newer = a.peer->room_at(room["revision"].get<long long>() + 1, 500); newer.is_object())
                room = newer;
        return room;
    }
    static json chess_day(const json &data)
    {
        for (const json &t : data.value("tournaments", json::array()))
            if (t.value("id", "") == "chess-day")
                return t;
        return nullptr;
    }
};

TEST_F(EventsSocketTest, AnnouncedTournamentsReachOnlyASignedInProgram)
{
    SocketPeer anonymous(server.port());
    anonymous.hello();
    anonymous.send({{"v", 1}, {"type", "account"}, {"token", ""}});
    EXPECT_EQ(anonymous.next("account")["authenticated"], false);
    EXPECT_TRUE(anonymous.next("events_state", 500).is_null());

    Player a = sign_in("events-a@example.com");
    const json data = events(a);
    ASSERT_EQ(data["tournaments"].size(), 2u) << data.dump();
    EXPECT_EQ(data["tournaments"][0],
              (json{{"id", "chess-day"}, {"game", "chess"}, {"title", "День шахмат"}, {"description", "Партии онлайн"},
                    {"status", "active"}, {"startsAt", kNow - 60}, {"endsAt", kNow + 3600}, {"score", 0}, {"rank", 0},
                    {"leaders", json::array()}}));
    EXPECT_EQ(data["tournaments"][1]["status"], "soon");
    EXPECT_EQ(data["achievements"], json::array());
}

TEST_F(EventsSocketTest, AFinishedChessGameMovesTheRankingAndEndsAsAPlace)
{
    Player a = sign_in("white@example.com"), b = sign_in("black@example.com");
    events(a);
    events(b);
    // The fool's mate, black winning in two, thought over for half a minute.
    const json room = play_chess(a, b, json::object(), 4, 30);
    ASSERT_EQ(room["state"]["outcome"], "2") << room.dump();

    const json for_a = chess_day(events(a)), for_b = chess_day(events(b));
    EXPECT_EQ(for_b["score"], 2);
    EXPECT_EQ(for_b["rank"], 1);
    EXPECT_EQ(for_a["score"], 0);
    EXPECT_EQ(for_a["rank"], 2);
    EXPECT_EQ(for_a["leaders"], (json{{{"name", b.name}, {"score", 2}}, {{"name", a.name}, {"score", 0}}}));

    // Once the tournament is over, the place it gave shows as an online achievement.
    server.advance_clock(3700);
    b.peer->send({{"v", 1}, {"type", "account"}, {"token", b.token}});
    const json after = events(b);
    EXPECT_EQ(chess_day(after)["status"], "finished");
    ASSERT_EQ(after["achievements"].size(), 1u) << after.dump();
    EXPECT_EQ(after["achievements"][0]["title"], "День шахмат");
    EXPECT_EQ(after["achievements"][0]["icon"], "1");
    EXPECT_EQ(after["achievements"][0]["unlockedAt"], kNow + 3600);
}

TEST_F(EventsSocketTest, ARoundWithoutMovesOrTimeScoresNothing)
{
    struct Case {
        const char *what;
        json options;
        int plies, before_last, after;
        const char *outcome;
    };
    const Case cases[] = {
        // White moves once and black lets a minute's clock run out: one side never played.
        {"a flag after one move", {{"time_seconds", 60}}, 1, 0, 61, "1"},
        // Two moves each, but over in a moment.
        {"a mate at once", json::object(), 4, 0, 0, "2"},
    };
    int n = 0;
    for (const Case &c : cases) {
        Player a = sign_in("farm-w" + std::to_string(n) + "@example.com");
        Player b = sign_in("farm-b" + std::to_string(n++) + "@example.com");
        events(a);
        events(b);
        const json room = play_chess(a, b, c.options, c.plies, c.before_last, c.after);
        ASSERT_EQ(room["state"]["outcome"], c.outcome) << c.what << room.dump();
        EXPECT_TRUE(a.peer->next("events_state", 500).is_null()) << c.what << ": nothing was scored";
        a.peer->send({{"v", 1}, {"type", "account"}, {"token", a.token}});
        b.peer->send({{"v", 1}, {"type", "account"}, {"token", b.token}});
        EXPECT_EQ(chess_day(events(a))["rank"], 0) << c.what;
        EXPECT_EQ(chess_day(events(b))["rank"], 0) << c.what;
    }
}

TEST_F(EventsSocketTest, APlayerWhoseSessionEndsMidGamePlaysForNobody)
{
    Player a = sign_in("gone-w@example.com"), b = sign_in("gone-b@example.com");
    events(a);
    events(b);
    ASSERT_EQ(post("/api/auth/logout", json::object(), QString::fromStdString(a.token)).status, 200);
    EXPECT_EQ(a.peer->next("account", 2000)["authenticated"], false);
    // White, signed out now, gets mated; only black's account scores.
    const json room = play_chess(a, b, json::object(), 4, 30);
    ASSERT_EQ(room["state"]["outcome"], "2");
    const json for_b = chess_day(events(b));
    EXPECT_EQ(for_b["score"], 2);
    EXPECT_EQ(for_b["leaders"], (json{{{"name", b.name}, {"score", 2}}})) << "white played for nobody";
    EXPECT_TRUE(a.peer->next("events_state", 300).is_null());
}

} // namespace
