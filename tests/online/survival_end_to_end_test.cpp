// Four program windows and the real server on loopback: one survival room, heroes
// picked and readied in the screens' lobby, the run started by the host seat and
// stepped by the server with the clients' sticks, to its end, which every client
// records.
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "games/survival/survival_game.h"
#include "games/survival/survival_records.h"
#include "games/survival/survival_rules.h"
#include "online/network_client.h"
#include "online/web_socket_transport.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using json = nlohmann::json;

namespace {

// One program: a client on a real socket, a window that uses it, and the survival screen once it
// is open. The client is declared before the window, so it is destroyed after it and the window's
// pointer to it holds for the window's whole life.
struct Player {
    NetworkClient client{nullptr, {}, [] { return std::make_unique<WebSocketTransport>(); }};
    Main m;
    QPointer<SurvivalGame> game;

    explicit Player(quint16 port)
    {
        client.endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port);
        client.initialize(QStringLiteral(":memory:"));
        m.resize(402, 860);
        m.start(QStringList{"--test", "--page=games"});
        // Done after the window's own start, so from here on its pages read the room of the client
        // the test drives.
        m.network = &client;
        client.start();
    }
    // Call it once the client is in a room, since the screen is built for an online game and reads
    // the room at the end.
    void open_screen(const QString &records)
    {
        m.selected_game = "survival";
        m.game_mode = "online";
        m._show_page("play");
        game = qobject_cast<SurvivalGame *>(m.table_game.data());
        ASSERT_TRUE(game);
        // pump() calls the screen's frame itself. Left subscribed, the screen could be given the
        // same time twice.
        if (m.frames)
            m.frames->unsubscribe(game->frame_id);
        game->records_path = records;
        // The screen is the connection's context, so the connection ends with it.
        QObject::connect(&client, &NetworkClient::changed, game, [g = game] {
            if (g)
                g->update_network();
        });
        // The room arrived before the connection above was made, so that change has to be taken in
        // by hand.
        game->update_network();
    }
    // Matching by prefix lets a caller leave out whatever follows in the label. Buttons marked
    // "gone" are skipped, as they can still be children of the screen.
    QPushButton *button(const QString &prefix) const
    {
        if (!game)
            return nullptr;
        for (QPushButton *b : game->findChildren<QPushButton *>())
            if (b->text().startsWith(prefix) && !b->property("gone").toBool())
                return b;
        return nullptr;
    }
    // Gives an empty text until the screen holds a state, so waits can compare phases without
    // checking for that first.
    std::string phase() const { return game && game->state.is_object() ? game->state.value("phase", "") : ""; }
};

// Drives all the windows from one thread, like a program's main loop, and returns false when the
// time runs out. The condition is tested first, so one that already holds costs no frame.
bool pump(std::vector<std::unique_ptr<Player>> &players, const std::function<bool()> &done, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    // Frames run on real time, so the sticks go out thirty times a second as in the program.
    static QElapsedTimer clock;
    // The clock is shared by all calls, so the time spent between two pumps falls into the first
    // frame of the next one. The frame's cap of 0.1 s cuts that down: a gap of 0.3 s still counts
    // as 0.1.
    if (!clock.isValid())
        clock.start();
    while (!done()) {
        const double dt = clock.nsecsElapsed() / 1e9;
        clock.restart();
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto &p : players) {
            // The windows stand side by side off screen; none of them is away.
            p->m.focused = true;
            p->client.frame();
            if (p->game)
                p->game->frame(std::min(dt, 0.1));
        }
    }
    return true;
}

bool idle(std::vector<std::unique_ptr<Player>> &players)
{
    for (auto &p : players)
        if (!p->client.pending.empty())
            return false;
    return true;
}

} // namespace

TEST(SurvivalEndToEnd, FourClientsPickHeroesStartPlayAndRecordTheRun)
{
    ASSERT_TRUE(SurvivalWorld::ok());
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    QTemporaryDir dir;
    std::vector<std::unique_ptr<Player>> players;
    // Held by pointer because a player cannot be moved: its window keeps the address of its
    // client, and that must survive the vector growing.
    for (int i = 0; i < 4; ++i)
        players.push_back(std::make_unique<Player>(server.port()));
    ASSERT_TRUE(pump(players, [&] {
        for (auto &p : players)
            if (!p->client.connected)
                return false;
        return true;
    }));

    players[0]->client.command("create", {{"game", "survival"}, {"visibility", "private"}, {"options", {{"players", 4}}}});
    ASSERT_TRUE(pump(players, [&] { return idle(players) && !players[0]->client.room.empty(); }));
    const std::string invite = players[0]->client.room["invite"];
    for (int i = 1; i < 4; ++i) {
        players[size_t(i)]->client.command("join", {{"invite", invite}});
        // Each join is finished before the next is sent, so seats follow the order of the list:
        // players[3] gets seat 4, as checked below.
        ASSERT_TRUE(pump(players, [&] { return idle(players) && !players[size_t(i)]->client.room.empty(); }));
    }
    // Each screen writes to its own records file, so the four results can be read apart at the
    // end.
    for (int i = 0; i < 4; ++i)
        players[size_t(i)]->open_screen(dir.filePath(QStringLiteral("records-%1.cfg").arg(i)));
    ASSERT_TRUE(pump(players, [&] {
        for (auto &p : players)
            if (!p->game->state.is_object() || p->game->state["players"].size() != 4)
                return false;
        return true;
    }));
    EXPECT_EQ(players[3]->game->seat(), 4);
    EXPECT_FALSE(players[1]->button("НАЧАТЬ"));   // only the host seat starts

    // Seats 2 and 4 take the archer; everyone gets ready, one command at a time.
    const auto press = [&](Player &p, const QString &text) {
        // Waits until no command is outstanding and the button is there and enabled. The button is
        // then looked up again for the click, and the commands it causes are awaited before the
        // next player acts.
        EXPECT_TRUE(pump(players, [&] { return idle(players) && p.button(text) && p.button(text)->isEnabled(); }))
            << text.toStdString();
        if (QPushButton *b = p.button(text))
            b->click();
        EXPECT_TRUE(pump(players, [&] { return idle(players); }));
    };
    // The label shows the present hero, the mage, and the click moves on to the archer, which the
    // state confirms after the start.
    press(*players[1], "Герой: Маг");
    press(*players[3], "Герой: Маг");
    for (auto &p : players)
        press(*p, "Готов");
    press(*players[0], "НАЧАТЬ");
    ASSERT_TRUE(pump(players, [&] {
        for (auto &p : players)
            if (p->phase() != "running")
                return false;
        return true;
    })) << players[0]->phase();
    EXPECT_EQ(players[1]->game->state["players"][1]["hero"], "archer");
    EXPECT_EQ(players[3]->game->state["players"][3]["hero"], "archer");

    // Seat 1 walks right and seat 3 walks down on their sticks; the others stand.
    const double x1 = SurvivalRules::num(players[0]->game->state["players"][0], "x");
    const double y3 = SurvivalRules::num(players[0]->game->state["players"][2], "y");
    players[0]->game->keys_down.insert(Qt::Key_D);
    players[2]->game->keys_down.insert(Qt::Key_S);
    // The movement is read from seat 2's state, though seats 1 and 3 hold the keys. It can only
    // show there after going through the server. Both must cover more than 20 units from where
    // they stood.
    ASSERT_TRUE(pump(players, [&] {
        const json &s = players[1]->game->state;
        return SurvivalRules::num(s["players"][0], "x") > x1 + 20 && SurvivalRules::num(s["players"][2], "y") > y3 + 20;
    })) << players[1]->game->state.dump().substr(0, 1500) << "\n" << players[0]->client.room["members"].dump() << players[0]->client.realtime_seq << " present "
        << players[0]->client.present;
    for (auto &p : players)
        p->game->keys_down.clear();

    // The server runs the rest of the run ahead until every hero has fallen.
    for (int minute = 0; minute < 30 && players[0]->phase() != "ended"; ++minute) {
        server.advance_rooms(60);
        pump(players, [&] { return players[0]->phase() == "ended"; }, 300);
    }
    // The loop above watches the first client alone, so the others are given time to receive the
    // end before the files are read.
    ASSERT_TRUE(pump(players, [&] {
        for (auto &p : players)
            if (p->phase() != "ended")
                return false;
        return true;
    }));
    const double time = players[0]->game->state["time"].get<double>();
    EXPECT_GT(time, 10);
    for (int i = 0; i < 4; ++i) {
        std::array<SurvivalRecords::Record, 4> r;
        ASSERT_TRUE(SurvivalRecords::read(dir.filePath(QStringLiteral("records-%1.cfg").arg(i)), r)) << i;
        // A run of four players is kept in the last of the four records, index 3. Every client
        // must have stored the same time and level, whoever fell first.
        EXPECT_NEAR(r[3].best, time, 0.01) << i;
        EXPECT_EQ(r[3].last_level, players[0]->game->state["level"].get<int>()) << i;
    }
}
