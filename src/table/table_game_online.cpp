// The table screen in an online room: the room's state taken in as the server sends it,
// the player's actions sent instead of applied, the readiness for the next round, the
// score by seat, and the time of the co-operative sudoku kept on this device.
#include "table/table_game.h"

#include "app/shell/main_window.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "table/checkers_play.h"
#include "app/ui/screen_toolkit.h"
#include "table/sudoku_store.h"

#include <QLabel>
#include <QPushButton>

using nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

namespace {

// A size of 0 accepts a list of any length, an empty one included. Anything but an array fails, so
// a missing field read as null is refused here and needs no check of its own. With (0, 9, 81), a
// list of 80 cells or one holding a 10 is turned down.
bool ints_in(const json &list, long long lo, long long hi, size_t size = 0)
{
    if (!list.is_array() || (size && list.size() != size))
        return false;
    for (const json &v : list)
        if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
            return false;
    return true;
}

// The field is optional: an absent key passes, but one that is present must hold an integer from
// lo to hi, so an explicit null or a string fails.
bool int_field(const json &s, const char *key, long long lo, long long hi)
{
    const auto it = s.find(key);
    return it == s.end() || (it->is_number_integer() && it->get<long long>() >= lo && it->get<long long>() <= hi);
}

// Checks every field for type and range before the grid is read by index, so the loop over givens
// and board can rely on both having 81 integers.
bool valid_sudoku_room(const json &s)
{
    const json givens = s.value("givens", json()), board = s.value("board", json()), notes = s.value("notes", json());
    if (!ints_in(board, 0, 9, 81) || !ints_in(givens, 0, 9, 81) || !ints_in(s.value("owners", json()), 0, 2, 81)
        || !ints_in(s.value("errors", json::array()), 0, 80) || !notes.is_array() || notes.size() != 81)
        return false;
    for (const json &n : notes)
        if (!ints_in(n, 1, 9))
            return false;
    // A given must stand unchanged on the board, while a cell whose given is 0 may hold anything
    // from 0 to 9. A given of 7 under a board value of 5 refuses the whole state.
    for (int i = 0; i < 81; ++i)
        if (givens[i] != 0 && board[i] != givens[i])
            return false;
    if (s.contains("solution") && !ints_in(s["solution"], 1, 9, 81))
        return false;
    // Kept as json because comparing a number or null with a string is simply unequal; converting
    // it to a string first would throw on a wrong type.
    const json outcome = s.value("outcome", json(""));
    return (outcome == "" || outcome == "solved") && int_field(s, "checks", 0, LLONG_MAX)
           && int_field(s, "hints", 0, LLONG_MAX);
}

// The position is judged first by the check shared with other board states; what follows covers
// the fields that stand beside it.
bool valid_board_room(const QString &kind, const json &s)
{
    if (!TableGame::valid_board_state(kind, s))
        return false;
    const json outcome = s.value("outcome", json(""));
    if (outcome != "" && outcome != "1" && outcome != "2" && outcome != "draw")
        return false;
    // Colours map a seat, "1" or "2", to colour 1 or 2. A map with one seat in it passes.
    if (s.contains("colors")) {
        if (!s["colors"].is_object())
            return false;
        for (const auto &[seat, colour] : s["colors"].items())
            if ((seat != "1" && seat != "2") || (colour != 1 && colour != 2))
                return false;
    }
    return ints_in(s.value("color_choices", json::array()), 1, 2) && int_field(s, "undo_request", 0, 2)
           && int_field(s, "timeout", 1, 2);
}

} // namespace

// The seat is checked even for an empty state, so a room that does not tell the player's seat is
// refused whatever else it holds.
bool TableGame::valid_room_state(const QString &kind, const json &room, const json &s)
{
    const json seat = room.value("yourSeat", json());
    if (!seat.is_number_integer() || (seat != 1 && seat != 2) || !s.is_object())
        return false;
    // A room that waits for a player again has no game in it.
    if (s.empty())
        return true;
    return kind == QLatin1String("sudoku") ? valid_sudoku_room(s) : valid_board_room(kind, s);
}

// Each callback holds a guarded pointer, so it may outlive the client: after that the room reads
// as an empty object, the link as down, and sending does nothing. Without a host or client the
// callbacks are not set here, which is why their users test them before calling.
void TableGame::connect_network()
{
    if (!host || !host->network)
        return;
    QPointer<NetworkClient> net(host->network);
    room = [net] { return net ? net->room : json::object(); };
    send = [net](const json &payload) {
        if (net)
            net->command(QStringLiteral("move"), payload);
    };
    send_ready = [net] {
        if (net)
            net->command(QStringLiteral("ready"));
    };
    connected = [net] { return net && net->connected; };
    command_waiting = [net] { return net && !net->pending.empty(); };
}

// Validation comes before any change to the game, so a refused state leaves the position, the
// entered path and the clock as they were.
void TableGame::update_network()
{
    const json r = room ? room() : json::object();
    if (!built_ || !r.is_object() || r.empty())
        return;
    const std::optional<json> converted = ScreenToolkit::_integers(r.value("state", json::object()));
    if (!converted || !valid_room_state(kind, r, *converted)) {
        // The screen keeps playing the last good state; the server's next one may do.
        qWarning("table: refused the state of room revision %lld", integer_or(r, "revision", -1));
        refresh();
        return;
    }
    const long long rev = integer_or(r, "revision", -1);
    // A new revision drops a half-entered move, because it was entered against the older position.
    // The same revision arriving again keeps it. Sudoku keeps its selected cell either way.
    if (rev != revision) {
        path = json::array();
        if (board_game())
            selected = -1;
        revision = rev;
    }
    if (kind == QLatin1String("sudoku")) {
        // Counted before the state and elapsed_ms are replaced below, so the stretch that ends now
        // is judged by the state that was on screen.
        _account_time();
        // The room id and round together name one timed puzzle: room "abc" in round 2 gives
        // "abc:2". The next round gets another name and so does not inherit this one's time.
        const QString id = QString::fromStdString(text_or(r, "id")) + u':' + QString::number(integer_or(r, "round", 0));
        if (id != online_clock_id) {
            online_clock_id = id;
            const json slot = sudoku_store ? sudoku_store->load_game("online") : json::object();
            const json ms = slot.is_object() ? slot.value("elapsed_ms", json(0)) : json(0);
            // The stored time is taken up when its id names this same round; a record of another
            // round, a missing one or a time that is not an integer starts from 0, and a negative
            // time is raised to 0.
            elapsed_ms = slot.is_object() && slot.value("id", json()) == id.toStdString() && ms.is_number_integer()
                             ? std::max<long long>(0, ms.get<long long>())
                             : 0;
            paused = false;
        }
        // Set again after the load, so the time spent reading the store is not counted as play.
        last_tick = now();
    }
    // This comparison needs the old state, so it must stay above the assignment that replaces it.
    if (board_game() && converted->value("board", json()) != state.value("board", json())) {
        // A hint belongs to the position it was asked for.
        if (play)
            play->hint = json::array();
        if (job == QLatin1String("hint"))
            stop_job();
    }
    state = *converted;
    if (kind == QLatin1String("chess")) {
        start_clock();
        chess_clock.report(rev);
    }
    const json options = r.value("options", json::object());
    if (options.is_object() && options.contains("difficulty") && options["difficulty"].is_string())
        difficulty = QString::fromStdString(options["difficulty"].get<std::string>());
    refresh();
}

// Gives 0 when there is no room or the seat is neither 1 nor 2.
int TableGame::own_seat() const
{
    const json r = room ? room() : json::object();
    const json seat = r.is_object() ? r.value("yourSeat", json(0)) : json(0);
    return seat == 2 ? 2 : seat == 1 ? 1 : 0;
}

// The room lists the seats that are ready, so this turns true once the room data includes the
// player's seat, not at the moment the button is pressed.
bool TableGame::own_seat_ready() const
{
    const json r = room ? room() : json::object();
    const json ready = r.is_object() ? r.value("ready", json::array()) : json::array();
    const int mine = own_seat();
    if (ready.is_array())
        for (const json &s : ready)
            if (s.is_number_integer() && s.get<long long>() == mine)
                return true;
    return false;
}

bool TableGame::room_playing() const
{
    const json r = room ? room() : json::object();
    return r.is_object() && r.value("status", json("")) == json("playing");
}

bool TableGame::opponent_here() const { return host && host->_opponent_present(); }

// Readiness goes out after a finished game, over a working link, in a room still playing, and
// while the seat is not yet listed as ready. An empty state has no outcome and therefore sends
// nothing.
void TableGame::_send_ready()
{
    if (state.value("outcome", json("")) == json("") || !link_ready() || !room_playing() || own_seat_ready())
        return;
    if (send_ready)
        send_ready();
    refresh();
}

// The first matching condition wins: a lost link hides the missing opponent, which hides an
// unanswered command. When none holds, the status text is left as it was.
void TableGame::refresh_online()
{
    if (!status)
        return;
    if (!connected || !connected())
        status->setText(QStringLiteral("Восстанавливаем связь…"));
    else if (!opponent_here())
        status->setText(QStringLiteral("Ожидание второго игрока"));
    else if (command_waiting && command_waiting())
        status->setText(QStringLiteral("Сохраняем…"));
    if (!next_button)
        return;
    const bool over = state.value("outcome", json("")) != json("");
    const bool ready = own_seat_ready();
    // These are the conditions _send_ready() tests, so an enabled button matches a press that will
    // be sent; keep the two in step.
    next_button->setEnabled(link_ready() && over && room_playing() && !ready);
    if (board_game()) {
        const QString text = over && ready ? QStringLiteral("Ждём…") : QStringLiteral("Новая игра");
        if (next_button->text() != text)
            next_button->setText(text);
    }
}

void TableGame::refresh_online_scores()
{
    const json r = room ? room() : json::object();
    const json scores = r.is_object() && r.value("scores", json()).is_object() ? r["scores"] : json::object();
    const json colors = state.value("colors", json::object());
    // Seat 1 is white unless the colours say otherwise.
    const bool one_white = !colors.is_object() || !colors.contains("1") || colors["1"] == 1;
    const auto count = [&scores](const char *key) {
        const json v = scores.value(key, json(0));
        return v.is_number_integer() ? v.get<long long>() : 0LL;
    };
    // The room counts by seat, the panel by colour: X is white and O is black. With scores 3 for
    // seat 1 and 1 for seat 2, and colours giving seat 1 the value 2, X shows 1 and O shows 3.
    checkers_scores = {{"X", count(one_white ? "1" : "2")}, {"O", count(one_white ? "2" : "1")}, {"draw", count("draw")}};
}

// No clock id means no round has been timed yet, which counts as success so that no storage
// warning follows. The id written here is what update_network() compares before it takes the time
// back.
bool TableGame::save_online_time()
{
    if (online_clock_id.isEmpty())
        return true;
    return sudoku_store && sudoku_store->save_game("online", {{"id", online_clock_id.toStdString()}, {"elapsed_ms", elapsed_ms}});
}
