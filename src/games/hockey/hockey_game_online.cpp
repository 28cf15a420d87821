// The air-hockey screen in an online room: the server runs the match, this side sends
// its paddle's target and draws the snapshots a little behind the newest one.
#include "games/hockey/hockey_game.h"

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/hockey/hockey_board.h"
#include "online/network_client.h"
#include "online/network_protocol.h"

#include <QPointF>

#include <algorithm>
#include <cmath>

using nlohmann::json;
using Vec = HockeyRules::Vec;

NetworkClient *HockeyGame::net() const
{
    return mode == QLatin1String("online") && host ? host->network : nullptr;
}

void HockeyGame::follow_network()
{
    NetworkClient *n = net();
    if (!n)
        return;
    // Bound to this screen: the subscription ends when the screen goes.
    QPointer<HockeyGame> self(this);
    QPointer<NetworkClient> client(n);
    connect(n, &NetworkClient::realtime_changed, this, [self, client] {
        if (self && client)
            self->receive_snapshot(client->room, client->realtime);
    });
}

bool HockeyGame::asked_next_round() const
{
    const NetworkClient *n = net();
    if (!n)
        return false;
    const json ready = n->room.value("ready", json::array());
    const long long mine = my_seat() + 1;
    return ready.is_array() &&
           std::any_of(ready.begin(), ready.end(), [mine](const json &s) { return NetworkProtocol::integer(s) == mine; });
}

void HockeyGame::update_network()
{
    NetworkClient *n = net();
    if (!n || n->room.empty() || NetworkProtocol::text_or(n->room, "game") != "hockey")
        return;
    const long long round = NetworkProtocol::integer_or(n->room, "round", -1);
    if (round != feed.online_round || !state.is_object()) {
        // A new match: its first state comes with the room, the old buffer is void.
        if (round != feed.online_round)
            state = json();
        feed.start_round(state, int(round), n->room.value("state", json()));
        if (state.is_object()) {
            visual = json();
            fill_visual(1);
            target = HockeyRules::vector(state["paddles"][size_t(my_seat())]);
        }
    }
    receive_snapshot(n->room, n->realtime);
    refresh();
}

void HockeyGame::receive_snapshot(const json &room, const json &message)
{
    if (mode != QLatin1String("online") || !room.is_object())
        return;
    const HockeyFeed::Taken taken = feed.receive(state, room.value("id", json()), message, now());
    if (!taken.taken)
        return;
    // After a goal the server has put the paddles back: so is the own target.
    if (taken.score_changed)
        target = HockeyRules::vector(state["paddles"][size_t(my_seat())]);
    if (!visual.is_object())
        fill_visual(1);
    refresh();
}

void HockeyGame::tell_network(double dt)
{
    NetworkClient *n = net();
    if (!n)
        return;
    if (host->current_page == QLatin1String("play"))
        n->set_present(!suspended && !help_open && Modal::open_count(this) == 0);
    send_left -= std::isfinite(dt) && dt > 0 ? dt : 0;
    // At most 30 a second, only while the player may steer, the first at once. A hair
    // of rounding must not make four 1/120-s frames wait for a fifth.
    if (send_left <= 1e-9 && can_control()) {
        n->send_realtime(QPointF(target.x, target.y));
        send_left = 1.0 / 30.0;
    }
}

void HockeyGame::online_frame(double dt)
{
    tell_network(dt);
    if (!state.is_object())
        return;
    if (!visual.is_object())
        fill_visual(1);
    visual["velocity"] = state["velocity"];
    visual["puck"] = HockeyRules::array(feed.puck(state, dt));
    const double step = std::isfinite(dt) && dt > 0 ? dt : 0;
    const int own = my_seat();
    for (int seat = 0; seat < 2; ++seat) {
        const Vec drawn = HockeyRules::vector(visual["paddles"][size_t(seat)]);
        Vec next;
        if (seat == own && can_control()) {
            // Drawn ahead of the server, at the speed the rules move a paddle.
            const Vec gap{target.x - drawn.x, target.y - drawn.y};
            const double distance = std::hypot(gap.x, gap.y), reach = HockeyRules::PADDLE_SPEED * step;
            next = distance <= reach ? target : Vec{drawn.x + gap.x * reach / distance, drawn.y + gap.y * reach / distance};
        } else {
            const Vec server = HockeyRules::vector(state["paddles"][size_t(seat)]);
            const double k = std::min(1.0, 22 * step);
            next = {drawn.x + (server.x - drawn.x) * k, drawn.y + (server.y - drawn.y) * k};
        }
        visual["paddles"][size_t(seat)] = HockeyRules::array(next);
    }
}
