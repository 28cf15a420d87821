#pragma once
// The battleship screen in an online room, with the program's network client on a fake
// wire. The room behind the wire is played by the server's own battleship session: the
// screen's commands reach it as seat 1, the test moves for seat 2 directly, and every
// change comes back to the client as the server would send it.
#include "battleship_fixture.h"
#include "games/battleship/battleship_room_protocol.h"
#include "support/fake_transport.h"

#include <gtest/gtest.h>

#include <set>

struct BattleshipRoomRig {
    BattleshipWindow w;
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    qint64 now = 0;
    NetworkClient *client = nullptr;
    BattleshipRoomSession session{std::mt19937(11)};
    long long revision = 1, round = 1;
    std::set<int> ready;
    bool opponent_online = true;
    size_t served = 0;
    std::vector<nlohmann::json> refused;   // the errors the screen's commands got

    explicit BattleshipRoomRig(const QStringList &extra = {}) : w(QSize(402, 860), extra)
    {
        client = new NetworkClient(&w.m, [this] { return now; },
                                   [this] { return std::make_unique<FakeTransport>(wire); });
        client->endpoint = QStringLiteral("ws://test/net/v1/ws");
        QObject::connect(client, &NetworkClient::changed, &w.m, &Main::_network_changed);
        client->initialize(QStringLiteral(":memory:"));
        w.m.network = client;
        client->start();
        wire->state = NetworkTransport::State::Open;
        client->frame();
        wire->push({{"type", "hello"}, {"player", "p1"}});
        client->frame();
        w.m._show_page(QStringLiteral("online"));
        session.start_round(round, 2);
        publish();
    }

    nlohmann::json room() const
    {
        nlohmann::json ready_list = nlohmann::json::array();
        for (int s : ready)
            ready_list.push_back(s);
        return {{"id", "r1"}, {"revision", revision}, {"round", round}, {"game", "battleship"},
                {"status", "playing"}, {"invite", "AB1234"}, {"visibility", "private"}, {"capacity", 2},
                {"members", nlohmann::json::array({{{"seat", 1}, {"online", true}}, {{"seat", 2}, {"online", opponent_online}}})},
                {"yourSeat", 1}, {"ready", ready_list}, {"state", session.state_for(1)},
                {"scores", session.scores()}, {"options", nlohmann::json::object()}};
    }
    BattleshipGame *game() const { return w.game(); }

    // The room as it stands now, pushed to the client.
    void publish()
    {
        wire->push({{"type", "state"}, {"room", room()}});
        pump();
    }
    // Lets the client read the wire, answers the commands it sent, and lets it read again.
    void pump()
    {
        client->frame();
        BattleshipWindow::flush();
        serve();
        client->frame();
        BattleshipWindow::flush();
    }
    // The commands the screen sent since the last look, without answering them.
    std::vector<nlohmann::json> commands() const
    {
        std::vector<nlohmann::json> out;
        const auto all = wire->sent_of("command");
        for (size_t i = served; i < all.size(); ++i)
            out.push_back(all[i]);
        return out;
    }
    void serve()
    {
        const auto all = wire->sent_of("command");
        for (; served < all.size(); ++served) {
            const nlohmann::json &c = all[served];
            const std::string action = c.value("action", "");
            std::string error;
            if (action == "ready")
                error = mark_ready(1);
            else
                error = session.command(1, action, c.value("payload", nlohmann::json::object()));
            if (error.empty()) {
                ++revision;
                wire->push({{"type", "state"}, {"room", room()}});
                wire->push({{"type", "ack"}, {"id", c["id"]}});
            } else {
                refused.push_back(c);
                wire->push({{"type", "error"}, {"id", c["id"]}, {"code", error}});
            }
        }
    }
    std::string mark_ready(int seat)
    {
        if (!session.round_over())
            return "NOT-FINISHED";
        ready.insert(seat);
        if (ready.size() == 2) {
            ready.clear();
            session.start_round(++round, 2);
        }
        return {};
    }
    // Seat 2's move, straight into the session.
    std::string opponent(const nlohmann::json &payload)
    {
        const std::string error = session.command(2, "move", payload);
        if (error.empty()) {
            ++revision;
            publish();
        }
        return error;
    }
    void opponent_ready()
    {
        ASSERT_EQ(mark_ready(2), "");
        ++revision;
        publish();
    }
    // A cell of seat 2's fleet (of a ship at least `length` long), or of the water, that
    // seat 1 has not fired at.
    int enemy_cell(bool ship, std::size_t length = 1) const { return free_cell(1, 0, ship, length); }
    // A cell of seat 1's fleet, or of the water around it, that seat 2 has not fired at.
    int own_cell(bool ship) const { return free_cell(0, 1, ship, 1); }

private:
    int free_cell(int fleet_index, int shots_index, bool ship, std::size_t length) const
    {
        const auto fleet = BattleshipRules::fleet_of(session.state()["fleets"][fleet_index]);
        const auto shots = BattleshipRules::list_of(session.state()["shots"][shots_index]);
        for (int c = 0; c < 100; ++c) {
            if (std::find(shots.begin(), shots.end(), c) != shots.end())
                continue;
            const auto holding = std::find_if(fleet.begin(), fleet.end(), [c](const auto &s) {
                return std::find(s.begin(), s.end(), c) != s.end();
            });
            if (ship ? holding != fleet.end() && holding->size() >= length : holding == fleet.end())
                return c;
        }
        return -1;
    }
};
