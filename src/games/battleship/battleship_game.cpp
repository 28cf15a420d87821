/*
 * Runs one battleship screen, solo against the computer or online. In solo the state is changed
 * here: start() resumes or deals a game, battle() fixes the player's fleet, then fire() and
 * ai_fire() shoot through the rules, save, refresh and let schedule_ai() see whether the computer
 * is next. Online the state is only copied from the room by update_network(), and moves leave as
 * commands. The draft is the fleet being placed, own selects which field is shown, and epoch tells
 * a delayed computer shot whether its game is still the current one.
 */
#include "games/battleship/battleship_game.h"

#include "foundation/random_id.h"
#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/shell_widgets.h"
#include "games/battleship/battleship_board.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"
#include "games/kit/online_link.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

using nlohmann::json;
using Rules = BattleshipRules;

// When set, start() takes its clock from here instead of building a WindowClock, so it has to be
// set before the screen starts.
std::function<std::unique_ptr<BattleshipClock>(BattleshipGame *)> BattleshipGame::clock_maker;

namespace {

// Waits on Qt timers bound to the screen and frames from the window's driver.
class WindowClock : public BattleshipClock {
public:
    explicit WindowClock(BattleshipGame *screen) : screen_(screen) {}
    // The frame callback captures this clock, so the subscription has to end before the clock
    // does.
    ~WindowClock() override { frames(false); }
    void after(double seconds, std::function<void()> callback) override
    {
        // The screen is the timer's context object, so Qt drops the callback if the screen is
        // destroyed first. The delay is cut to whole milliseconds: 0.5 s becomes 500.
        if (screen_)
            QTimer::singleShot(int(seconds * 1000), screen_, std::move(callback));
    }
    // An id of 0 means no subscription. Turning frames on twice therefore subscribes once, and
    // turning them off twice does no harm. If the driver is gone, the id is simply forgotten.
    void frames(bool on) override
    {
        FrameDriver *driver = screen_ && screen_->host ? screen_->host->frames : nullptr;
        if (!on || !driver) {
            if (driver && id_)
                driver->unsubscribe(id_);
            id_ = 0;
            return;
        }
        if (!id_)
            id_ = driver->subscribe(screen_, [this](double dt) { if (on_frame) on_frame(dt); });
    }

private:
    QPointer<BattleshipGame> screen_;
    int id_ = 0;
};

bool holds(const std::vector<int> &list, int cell)
{
    return std::find(list.begin(), list.end(), cell) != list.end();
}

} // namespace

BattleshipGame::BattleshipGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BattleshipGame"));
    mode = QStringLiteral("solo");
}

BattleshipGame::~BattleshipGame() = default;

SeriesStore *BattleshipGame::store() const
{
    return host ? host->series_store("battleship_store") : nullptr;
}

bool BattleshipGame::online() const
{
    return mode == QStringLiteral("online");
}

// An empty or absent outcome means the game is still running.
bool BattleshipGame::over() const
{
    return state.is_object() && state.value("outcome", std::string()) != "";
}

bool BattleshipGame::both_ready() const
{
    const json ready = state.is_object() ? state.value("ready", json()) : json();
    return ready.is_array() && ready.size() == 2 && ready[0] == true && ready[1] == true;
}

// Null in solo play as well as without a host, so callers can use it as their online check too.
NetworkClient *BattleshipGame::net() const
{
    return online() && host ? host->network : nullptr;
}

// The room's ready is a list of seat numbers, unlike the ready in the state, which is a pair of
// flags indexed by seat.
bool BattleshipGame::asked_next_round() const
{
    const NetworkClient *n = net();
    if (!n)
        return false;
    const json ready = n->room.value("ready", json::array());
    const long long mine = seat();
    return ready.is_array() &&
           std::any_of(ready.begin(), ready.end(), [mine](const json &s) { return NetworkProtocol::integer(s) == mine; });
}

bool BattleshipGame::may_send() const
{
    return kit::may_send(net());
}

// Seats are 1 and 2; solo play is always 1, and online anything other than 2 counts as 1.
// Elsewhere seat() - 1 indexes the player's own entry and 2 - seat() the opponent's: seat 1 gives
// 0 and 1, seat 2 gives 1 and 0.
int BattleshipGame::seat() const
{
    const NetworkClient *n = net();
    if (!n)
        return 1;
    return NetworkProtocol::integer_or(n->room, "yourSeat", 1) == 2 ? 2 : 1;
}

bool BattleshipGame::placing() const
{
    if (!state.is_object())
        return false;
    const json ready = state.value("ready", json());
    return ready.is_array() && ready.size() == 2 && ready[size_t(seat() - 1)] == false;
}

// Shots are taken only with the enemy field on show, hence the refusal while own is set. Online
// the opponent must also be present and a command must be allowed now.
bool BattleshipGame::can_fire() const
{
    if (!state.is_object() || placing() || own || help_open || over() || !both_ready())
        return false;
    if (state.value("turn", 0) != seat())
        return false;
    if (!online())
        return true;
    return may_send() && host->_opponent_present();
}

Rules::Fleet BattleshipGame::visible_fleet() const
{
    if (!state.is_object())
        return {};
    if (placing())
        return draft;
    const int s = seat();
    // The online state offers the own fleet and the enemy ships already sunk, so nothing has to be
    // filtered.
    if (online())
        return Rules::fleet_of(state.value(own ? "own_fleet" : "enemy_sunk", json::array()));
    if (own)
        return Rules::fleet_of(state["fleets"][size_t(s - 1)]);
    // The solo state holds both fleets in full. Until the game is over, only enemy ships sunk by
    // the player's shots may leave this method, or the board would draw the hidden ones.
    const Rules::Fleet enemy = Rules::fleet_of(state["fleets"][size_t(2 - s)]);
    if (over())
        return enemy;
    const std::vector<int> mine = Rules::list_of(state["shots"][size_t(s - 1)]);
    Rules::Fleet shown;
    for (const Rules::Ship &ship : enemy)
        if (Rules::sunk(ship, mine))
            shown.push_back(ship);
    return shown;
}

std::vector<int> BattleshipGame::visible_shots() const
{
    if (!state.is_object() || placing())
        return {};
    const json shots = state.value("shots", json());
    if (!shots.is_array() || shots.size() != 2)
        return {};
    // The own field shows the opponent's shots and the enemy field the player's: for seat 1 that
    // is index 1 and index 0.
    return Rules::list_of(shots[size_t(own ? 2 - seat() : seat() - 1)]);
}

std::vector<int> BattleshipGame::hit_cells() const
{
    if (!state.is_object() || placing())
        return {};
    // Online hits on the own field are not listed here; the board finds them by matching shots
    // against the own fleet it draws.
    if (online())
        return own ? std::vector<int>{} : Rules::list_of(state.value("enemy_hits", json::array()));
    const Rules::Fleet fleet = Rules::fleet_of(state["fleets"][size_t(own ? seat() - 1 : 2 - seat())]);
    std::vector<int> out;
    for (int c : visible_shots())
        for (const Rules::Ship &ship : fleet)
            if (holds(ship, c))
                out.push_back(c);
    return out;
}

void BattleshipGame::start()
{
    if (!host)
        return;
    in_tree = true;
    // The clock has to exist before resume(): a saved game may stand at the computer's turn, and
    // schedule_ai() does nothing without a clock.
    clock = clock_maker ? clock_maker(this) : std::make_unique<WindowClock>(this);
    QPointer<BattleshipGame> self(this);
    clock->on_frame = [self](double dt) { if (self) self->frame(dt); };
    helper = std::make_unique<TableToolkit>(host);
    build();
    if (online()) {
        update_network();
        return;
    }
    if (!resume())
        initial();
}

// Raising the epoch voids a computer shot still waiting on its timer. The save is made without a
// notice, since the screen is being left.
void BattleshipGame::stop()
{
    in_tree = false;
    ++epoch;
    save_progress(false);
    if (clock)
        clock->frames(false);
    helper.reset();
}

bool BattleshipGame::resume()
{
    // A damaged game is treated as absent; its row is left for the player to delete.
    const std::optional<json> restored =
        kit::resume_saved(store(), resume_id, [](const json &game) {
            return kit::saved_state(game, [](const json &s) { return Rules::valid_state(s); });
        });
    if (!restored)
        return false;
    state = *restored;
    // Keeping the saved id makes later saves go to the same entry instead of adding a second one.
    puzzle_id = resume_id;
    draft = Rules::fleet_of(state["fleets"][0]);
    refresh();
    schedule_ai();
    return true;
}

void BattleshipGame::initial()
{
    // A pending computer shot now finds another epoch and returns without clearing ai_waiting, so
    // the flag is cleared here; otherwise the new game could never schedule a shot.
    ++epoch;
    ai_waiting = false;
    reset_preview();
    // The first move alternates between games: after a game started by 1 the next starts with 2,
    // and the other way round. With no earlier state the player starts.
    const int starter = state.is_object() ? 3 - std::clamp(state.value("starter", 1), 1, 2) : 1;
    const std::string level = host ? host->battleship_difficulty.toStdString() : "normal";
    state = Rules::initial(level);
    state["starter"] = starter;
    state["turn"] = starter;
    draft = Rules::fleet_of(state["fleets"][0]);
    puzzle_id = random_hex_id();
    selected_ship = 0;
    own = false;
    refresh();
}

// Selects the first ship of this length that is not placed yet. When all of them are down,
// repeated calls step through them in turn.
void BattleshipGame::select_length(int length)
{
    int first = -1, next = -1;
    for (int i = 0; i < 10; ++i)
        if (Rules::FLEET[size_t(i)] == length && size_t(i) < draft.size() && draft[size_t(i)].empty()) {
            first = i;
            break;
        }
    if (first < 0) {
        // Every ship of that length is down: step through them.
        for (int k = 1; k <= 10; ++k) {
            const int i = (selected_ship + k) % 10;
            if (Rules::FLEET[size_t(i)] == length) {
                next = i;
                break;
            }
        }
        // Coming from another length, the first ship of the wanted one is taken. A length not in
        // the fleet gives 10 here, which the range check below turns away.
        if (Rules::FLEET[size_t(selected_ship)] != length)
            next = int(std::find(Rules::FLEET.begin(), Rules::FLEET.end(), length) - Rules::FLEET.begin());
        first = next;
    }
    if (first >= 0 && first < 10)
        selected_ship = first;
    refresh();
}

// In battle a press is a shot. During placement it lifts the ship under it, or puts down the
// selected one.
void BattleshipGame::cell_clicked(int cell)
{
    if (!state.is_object() || help_open || cell < 0 || cell >= Rules::CELLS)
        return;
    if (!placing()) {
        if (can_fire())
            fire(cell);
        return;
    }
    // Ship i of the draft has the length FLEET[i], so all ten slots must exist before they are
    // indexed, empty ones included.
    draft.resize(10);
    for (size_t i = 0; i < draft.size(); ++i)
        if (holds(draft[i], cell)) {
            draft[i].clear();
            // The lifted ship becomes the selected one, so the next press can set it down
            // elsewhere.
            selected_ship = int(i);
            refresh();
            return;
        }
    const size_t index = size_t(std::clamp(selected_ship, 0, 9));
    const Rules::Ship ship = Rules::cells(cell, Rules::FLEET[index], vertical);
    if (!Rules::can_place(draft, ship, int(index))) {
        refresh();
        if (detail)
            detail->setText(QStringLiteral("Корабли не должны соприкасаться"));
        return;
    }
    draft[index] = ship;
    // Moves on to the first ship still to be placed; once all are down the selection stays where
    // it is.
    for (int i = 0; i < 10; ++i)
        if (draft[size_t(i)].empty()) {
            selected_ship = i;
            break;
        }
    refresh();
}

void BattleshipGame::rotate()
{
    vertical = !vertical;
    refresh();
}

void BattleshipGame::randomize()
{
    if (!placing())
        return;
    draft = Rules::generate();
    refresh();
}

void BattleshipGame::clear_draft()
{
    if (!placing())
        return;
    // Ten empty ships rather than an empty list, which keeps each slot matched to its length in
    // FLEET.
    draft.assign(10, Rules::Ship());
    selected_ship = 0;
    refresh();
}

// Ends the placement, and only with a fleet the rules accept; an incomplete or touching one leaves
// everything as it was.
void BattleshipGame::battle()
{
    if (!placing() || !Rules::valid(draft))
        return;
    if (online()) {
        // The server checks the fleet again and answers with the new room state.
        if (may_send())
            net()->command(QStringLiteral("move"), Rules::fleet_payload(draft));
        return;
    }
    state["fleets"][0] = Rules::to_json(draft);
    // From here placing() is false, so the board draws the fleet stored in the state and no longer
    // the draft. That is why the draft is copied in first.
    state["ready"][0] = true;
    own = false;
    refresh();
    // Needed for the games the computer starts: its first shot is scheduled here.
    schedule_ai();
}

// Expects can_fire() to have been true, as in cell_clicked(). Online that includes a client ready
// to send, so net() is used without a check.
void BattleshipGame::fire(int cell)
{
    if (online()) {
        // A cell already fired at would only be refused by the server.
        if (!holds(visible_shots(), cell))
            net()->command(QStringLiteral("move"), Rules::shot_payload(cell));
        return;
    }
    // A refused shot changes nothing further: no save, no computer turn, and the player may press
    // again.
    if (!Rules::shoot(state, 1, cell))
        return;
    save_progress();
    refresh();
    schedule_ai();
}

// Can be called after any change, since it acts only in a running solo game at the computer's
// turn. The ai_waiting flag keeps a second timer from starting beside the first.
void BattleshipGame::schedule_ai()
{
    if (online() || ai_waiting || !state.is_object() || over() || state.value("turn", 0) != 2 || !clock)
        return;
    ai_waiting = true;
    // The shot belongs to the game current now: if it notes 4 and a new game raises the epoch to
    // 5, ai_fire() drops it.
    const int noted = epoch;
    QPointer<BattleshipGame> self(this);
    clock->after(AI_DELAY, [self, noted] {
        if (self)
            self->ai_fire(noted);
    });
}

void BattleshipGame::ai_fire(int noted_epoch)
{
    // An outdated call must leave ai_waiting alone, because the flag may already stand for a shot
    // of the newer game.
    if (!in_tree || epoch != noted_epoch)
        return;
    ai_waiting = false;
    // The computer does not shoot while the player is reading help or is in another window; it
    // asks again after each delay until the player is back.
    if (help_open || (host && !host->focused)) {
        schedule_ai();
        return;
    }
    if (!both_ready())
        return;
    // The computer's choice is made from observations built out of its own shots at the player's
    // fleet, not from the full state.
    const json view = Rules::observations(Rules::fleet_of(state["fleets"][0]), Rules::list_of(state["shots"][1]));
    const int target = Rules::choose(view, state.value("difficulty", std::string("normal")));
    if (target < 0 || !Rules::shoot(state, 2, target))
        return;
    save_progress();
    refresh();
    // Goes on by itself when the turn is still the computer's after this shot; otherwise the call
    // does nothing.
    schedule_ai();
}

void BattleshipGame::update_network()
{
    NetworkClient *n = net();
    if (!n || NetworkProtocol::text_or(n->room, "game") != "battleship")
        return;
    const auto it = n->room.find("state");
    const std::optional<json> incoming = it != n->room.end() ? TableToolkit::_integers(*it) : std::nullopt;
    // A room waiting for its second player has no state; what was shown stays, and the
    // detail line says who is missing. A state the screen could not read is left out too.
    if (!incoming || !Rules::valid_view(*incoming)) {
        refresh();
        return;
    }
    // A new round shows as the player's own ready flag falling from true to false between the
    // shown state and the incoming one.
    const size_t mine = size_t(seat() - 1);
    const bool had = state.is_object() && Rules::valid_view(state);
    const bool new_round = had && state["ready"][mine] == true && (*incoming)["ready"][mine] == false;
    // A fresh fleet is dealt only for the first readable state or a new round. Other updates, such
    // as the opponent becoming ready, leave the placement in progress untouched.
    if (!had || new_round) {
        draft = Rules::generate();
        selected_ship = 0;
        reset_preview();
    }
    state = *incoming;
    refresh();
}

// True also when there is nothing to save here, as in online play. Without a store the result is
// false, so callers that wait for a save do not go on.
bool BattleshipGame::save_progress(bool notify)
{
    if (online() || !state.is_object() || puzzle_id.isEmpty())
        return true;
    SeriesStore *s = store();
    const std::string id = puzzle_id.toStdString();
    bool ok = false;
    if (s) {
        // A finished game is recorded as a result, one without actions is removed so that it does
        // not appear among the unfinished ones, and anything else is saved under its id.
        if (over())
            ok = s->record(id, "classic", state.value("difficulty", std::string("normal")), state.value("outcome", std::string()));
        else if (state.value("actions", 0) == 0)
            ok = s->delete_game(id);
        else
            ok = s->save_game(id, json{{"id", id}, {"state", state}});
    }
    // The host keeps the player here on false; the notice says why, once.
    if (!ok && notify)
        kit::save_failed_once(host, this, warning);
    return ok;
}

// Online this only tells the server that the player is ready, once the game is over. In solo play
// an unfinished game with at least one action asks for confirmation first.
void BattleshipGame::new_round()
{
    if (online()) {
        if (over() && may_send())
            net()->command(QStringLiteral("ready"), Rules::ready_payload());
        else if (host)
            host->_auth_notice(QStringLiteral("Новый раунд станет доступен после завершения партии."));
        return;
    }
    const bool started = state.is_object() && state.value("actions", 0) > 0 && !over();
    if (!started) {
        // The finished game is recorded before initial() replaces the state and the id; if that
        // fails, the current game stays on screen.
        if (save_progress())
            initial();
        return;
    }
    if (!host)
        return;
    // The answer comes later, when the screen may already be gone, so the callback holds a guarded
    // pointer.
    QPointer<BattleshipGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Текущая партия останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           if (self && self->save_progress())
                               self->initial();
                       });
}
