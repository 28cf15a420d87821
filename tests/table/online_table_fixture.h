#pragma once
// The table screen in an online room, against the window's own network client with no
// server behind it: the test sets the client's room and reads the command it was given.
// The rooms' states come from the server's own room sessions.
#include "board_game_fixture.h"

#include "online/network_client.h"
#include "table/board_room_protocol.h"

using nlohmann::json;

struct OnlineRig : BoardRig {
    explicit OnlineRig(const QStringList &extra = {}) : BoardRig(extra)
    {
        m.network->connected = true;
        m.network->status = QStringLiteral("Подключено");
    }
    static json room(const std::string &game, json state, int seat = 1, long long revision = 1, long long round = 1)
    {
        return {{"id", "r1"},          {"revision", revision}, {"round", round},       {"game", game},
                {"status", "playing"}, {"invite", "AB1234"},  {"visibility", "private"}, {"capacity", 2},
                {"members", json::array({{{"seat", 1}, {"online", true}}, {{"seat", 2}, {"online", true}}})},
                {"yourSeat", seat},    {"ready", json::array()}, {"state", std::move(state)},
                {"scores", {{"1", 0}, {"2", 0}, {"draw", 0}}}, {"options", {{"difficulty", "easy"}}}};
    }
    SudokuStore *sudoku() { return SudokuRig::store(); }
    // A new room from the server: the window routes it to the screen.
    void arrive(json r)
    {
        m.network->room = std::move(r);
        m._network_changed();
    }
    TableGame *enter(json r)
    {
        m.network->room = std::move(r);
        m._enter_network_game();
        QApplication::processEvents();
        TableGame *g = game();
        if (g) {
            g->now = [this] { return t; };
            g->last_tick = t;
        }
        return g;
    }
    // The command the screen gave the client (null when none), and the client free again.
    json take()
    {
        json c = m.network->pending;
        m.network->pending = json::object();
        // As the answer would: the screen sees the client free again.
        m._network_changed();
        return c.empty() ? json() : json{{"action", c["action"]}, {"payload", c["payload"]}};
    }
};

// A chess or draughts room's state as the server shows it to `seat`.
struct ServerRoom {
    std::int64_t now = 0;
    BoardRoomSession session;
    explicit ServerRoom(BoardRoomSession::Game g = BoardRoomSession::Game::Chess, json options = json::object())
        : session(g, std::move(options), RoomContext{[](unsigned) { return 0u; }, [this] { return now; }})
    {
        session.start_round(1, 2);
    }
    void colours(const char *one, const char *two)
    {
        session.command(1, "move", {{"kind", "color"}, {"color", one}});
        session.command(2, "move", {{"kind", "color"}, {"color", two}});
    }
    bool move(int seat, int from, int to) { return session.command(seat, "move", {{"path", {from, to}}}).empty(); }
};

inline json sudoku_state(std::initializer_list<int> open)
{
    json s = SudokuRig::puzzle(open);
    s.erase("solution");
    return s;
}

