#pragma once

#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/traffic/traffic_board.h"
#include "games/traffic/traffic_game.h"
#include "games/traffic/traffic_rules.h"
#include "support/fake_transport.h"
#include "online/network_client.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// The program's window on the traffic detail page, in preview mode. Screens
// started through it are driven by the test's own frames: `play` takes them off
// the window's frame driver.
struct TrafficWindow : GameWindow {
    explicit TrafficWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        start(size, extra);
        m.settings["traffic_difficulty"] = 1;
        show_detail("traffic");
    }

    TrafficGame *game() const { return m.table_game ? qobject_cast<TrafficGame *>(m.table_game.data()) : nullptr; }

    TrafficGame *detach(TrafficGame *g)
    {
        if (g && m.frames)
            m.frames->unsubscribe(g->frame_id);
        return g;
    }

    // Starts the solo race from its card, with the vehicles' pictures in.
    TrafficGame *play()
    {
        if (!click("Mode_solo"))
            return nullptr;
        TrafficGame *g = detach(game());
        if (g && g->road)
            g->road->wait_for_sheets();
        return g;
    }
};

// The window's network client swapped for one on a scripted wire, already
// connected, so an online screen can be fed Rooms and snapshots.
struct OnlineTraffic {
    TrafficWindow &w;
    std::shared_ptr<Wire> wire = std::make_shared<Wire>();
    qint64 now = 0;

    explicit OnlineTraffic(TrafficWindow &window) : w(window)
    {
        auto *client = new NetworkClient(&w.m, [this] { return now; },
                                         [wire = wire] { return std::make_unique<FakeTransport>(wire); });
        client->endpoint = QStringLiteral("ws://test/net/v1/ws");
        client->initialize(QStringLiteral(":memory:"));
        w.m.network = client;
        QObject::connect(client, &NetworkClient::changed, &w.m, &Main::_network_changed);
        client->start();
        wire->state = NetworkTransport::State::Open;
        client->frame();
        feed({{"type", "hello"}, {"player", "p1"}});
    }
    NetworkClient *client() const { return w.m.network; }
    void feed(const nlohmann::json &m)
    {
        wire->push(m);
        client()->frame();
        TrafficWindow::flush();
    }
    // A playing traffic Room seen from `seat`.
    static nlohmann::json room(int round = 1, int seat = 1, nlohmann::json state = TrafficRules::initial(1, 2))
    {
        return {{"id", std::string(32, 'a')}, {"revision", 2}, {"round", round}, {"game", "traffic"},
                {"status", "playing"}, {"invite", "AB1234"}, {"visibility", "private"}, {"capacity", 2},
                {"members", nlohmann::json::array({{{"seat", 1}, {"online", true}}, {{"seat", 2}, {"online", true}}})},
                {"yourSeat", seat}, {"ready", nlohmann::json::array()}, {"state", state},
                {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}}, {"options", {{"difficulty", 1}}}};
    }
    static nlohmann::json snapshot(const nlohmann::json &state, int round = 1)
    {
        return {{"type", "rt_state"}, {"room", std::string(32, 'a')}, {"round", round}, {"state", state}};
    }
    // Enters the room's race as the rooms page would.
    TrafficGame *enter(int seat = 1)
    {
        w.m._show_page("online");
        TrafficWindow::flush();
        feed({{"type", "state"}, {"room", room(1, seat)}});
        return w.detach(w.game());
    }
};
