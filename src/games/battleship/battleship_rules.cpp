/*
 * Runs the game on one JSON state that holds both fleets, both shot lists, the turn and the
 * outcome. A state starts in initial, which draws two fleets, and then changes only through shoot,
 * which checks the whole state before it writes anything. The typed helpers work on fleets and
 * shot lists unpacked by fleet_of and list_of, so placement, sinking and counting never touch
 * JSON. seat_view cuts the state down to what one seat may know, and choose picks a cell from such
 * a view. valid_state and valid_view are the gates for data that comes from elsewhere.
 */
#include "games/battleship/battleship_rules.h"

#include "games/battleship/battleship_ai.h"

#include <QRandomGenerator>

#include <algorithm>

using nlohmann::json;

// The order matters: valid compares ship i with entry i, and generate places in this order. The
// lengths add up to 20 cells, so a win takes at least 20 hits.
const std::array<int, 10> BattleshipRules::FLEET{4, 3, 3, 2, 2, 2, 1, 1, 1, 1};
// Strings and not single chars, because a Cyrillic letter takes more than one byte in UTF-8.
const std::array<const char *, 10> BattleshipRules::LETTERS{"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К"};

namespace {

bool holds(const std::vector<int> &list, int cell)
{
    return std::find(list.begin(), list.end(), cell) != list.end();
}

// A uniform draw below `n` that does not depend on the library's distributions.
size_t draw(BattleshipRules::Rng &rng, size_t n)
{
    // Widened to 64 bits before adding one, since the engine's maximum plus one, 2^32, would wrap
    // to 0 in 32 bits.
    const uint64_t span = uint64_t(BattleshipRules::Rng::max()) + 1;
    // The largest multiple of n within the span. Draws from here up are thrown away, or the low
    // remainders would come up slightly more often. For n = 180 the last 76 of the 2^32 values are
    // rejected. n must not be 0.
    const uint64_t limit = span - span % n;
    uint64_t x;
    do
        x = rng();
    while (x >= limit);
    return size_t(x % n);
}

} // namespace

BattleshipRules::Ship BattleshipRules::cells(int start, int length, bool vertical)
{
    if (start < 0 || start >= CELLS || length < 1)
        return {};
    const int row = start / SIZE, column = start % SIZE;
    // Without this a horizontal ship would run on into the next row. Length 3 from cell 7 covers
    // 7, 8, 9 and fits (7 + 3 = 10); from cell 8 it gives 11 and is refused.
    if ((vertical ? row : column) + length > SIZE)
        return {};
    Ship ship;
    for (int i = 0; i < length; ++i)
        ship.push_back(start + i * (vertical ? SIZE : 1));
    return ship;
}

bool BattleshipRules::touches(int a, int b)
{
    // Rows and columns are compared apart because neighbouring numbers need not be neighbouring
    // cells: 9 and 10 lie in columns 9 and 0. A cell touches itself, so this catches overlap as
    // well as contact.
    return std::abs(a / SIZE - b / SIZE) <= 1 && std::abs(a % SIZE - b % SIZE) <= 1;
}

bool BattleshipRules::can_place(const Fleet &fleet, const Ship &ship, int skip)
{
    if (ship.empty())
        return false;
    for (size_t i = 0; i < fleet.size(); ++i) {
        // valid passes the index of the ship under test, which would otherwise collide with
        // itself.
        if (int(i) == skip)
            continue;
        for (int a : fleet[i])
            for (int b : ship)
                if (touches(a, b))
                    return false;
    }
    return true;
}

bool BattleshipRules::valid(const Fleet &fleet)
{
    if (fleet.size() != FLEET.size())
        return false;
    for (size_t i = 0; i < fleet.size(); ++i) {
        // Sorted in a copy, so the cells of a ship may be listed in any order.
        Ship sorted = fleet[i];
        if (int(sorted.size()) != FLEET[i])
            return false;
        std::sort(sorted.begin(), sorted.end());
        // The second-lowest cell gives the direction away; a one-cell ship has none and counts as
        // horizontal.
        const bool vertical = sorted.size() > 1 && sorted[1] == sorted[0] + SIZE;
        // Rebuilding the ship from its lowest cell tests gaps, bends and board edges at once: 3,
        // 5, 6 is rebuilt as 3, 4, 5 and refused. A negative start rebuilds as empty and fails
        // too.
        if (cells(sorted[0], FLEET[i], vertical) != sorted)
            return false;
        if (!can_place(fleet, fleet[i], int(i)))
            return false;
    }
    return true;
}

BattleshipRules::Fleet BattleshipRules::generate(Rng &rng)
{
    for (;;) {
        Fleet fleet;
        for (int length : FLEET) {
            std::vector<Ship> options;
            // Lists every legal position, so one draw settles the ship with no retries. A one-cell
            // ship appears twice per free cell, once for each direction, which leaves the odds
            // even.
            for (int start = 0; start < CELLS; ++start)
                for (bool vertical : {false, true}) {
                    Ship ship = cells(start, length, vertical);
                    if (can_place(fleet, ship))
                        options.push_back(std::move(ship));
                }
            // Leaves only the loop over lengths; the fleet is then short, fails the size check
            // below and the outer loop starts afresh.
            if (options.empty())
                break;
            fleet.push_back(options[draw(rng, options.size())]);
        }
        if (fleet.size() == FLEET.size())
            return fleet;
    }
}

BattleshipRules::Fleet BattleshipRules::generate()
{
    Rng rng(QRandomGenerator::global()->generate());
    return generate(rng);
}

json BattleshipRules::initial(const std::string &difficulty)
{
    Rng rng(QRandomGenerator::global()->generate());
    return initial(difficulty, rng);
}

json BattleshipRules::initial(const std::string &difficulty, Rng &rng)
{
    // The two fleets come from one engine in this order, so the same engine state gives the same
    // game.
    const Fleet first = generate(rng);
    const Fleet second = generate(rng);
    // Seat 2 begins ready and seat 1 does not, so shoot refuses everything until the first "ready"
    // entry becomes true.
    return json{{"fleets", json::array({to_json(first), to_json(second)})},
                {"shots", json::array({json::array(), json::array()})},
                {"ready", json::array({false, true})},
                {"turn", 1},
                {"starter", 1},
                {"outcome", ""},
                {"actions", 0},
                {"difficulty", difficulty},
                {"last", json::array()}};
}

// An empty ship counts as sunk here, which is why afloat and observations skip empty ships first.
bool BattleshipRules::sunk(const Ship &ship, const std::vector<int> &shots)
{
    for (int c : ship)
        if (!holds(shots, c))
            return false;
    return true;
}

int BattleshipRules::afloat(const Fleet &fleet, const std::vector<int> &shots)
{
    int n = 0;
    for (const Ship &ship : fleet)
        if (!ship.empty() && !sunk(ship, shots))
            ++n;
    return n;
}

// Returns false with the state untouched when a shot is refused, since all checks come before the
// first write.
bool BattleshipRules::shoot(json &state, int seat, int cell)
{
    // The server hands this whatever a room holds: a state these rules cannot
    // play refuses every shot instead of throwing.
    if ((seat != 1 && seat != 2) || !valid_state(state))
        return false;
    if (state.value("outcome", std::string()) != "" || state.value("turn", 0) != seat)
        return false;
    const json ready = state.value("ready", json::array());
    if (!ready.is_array() || ready.size() != 2 || ready[0] != true || ready[1] != true)
        return false;
    if (cell < 0 || cell >= CELLS)
        return false;
    // This typed copy has to gain the new cell along with the state, because sunk and afloat below
    // must count the current shot.
    std::vector<int> shots = list_of(state["shots"][size_t(seat - 1)]);
    if (holds(shots, cell))
        return false;
    shots.push_back(cell);
    state["shots"][size_t(seat - 1)].push_back(cell);
    // Index 2 - seat is the opponent: seat 1 fires at entry 1, seat 2 at entry 0.
    const Fleet target = fleet_of(state["fleets"][size_t(2 - seat)]);
    std::string result = "miss";
    for (const Ship &ship : target)
        if (holds(ship, cell)) {
            result = sunk(ship, shots) ? "sunk" : "hit";
            break;
        }
    state["actions"] = state.value("actions", 0) + 1;
    state["last"] = json::array({seat, cell, result});
    // The win is tested before the turn. A hit or a sinking keeps the turn with the shooter; a
    // miss passes it on, 3 - seat turning 1 into 2 and 2 into 1.
    if (afloat(target, shots) == 0)
        state["outcome"] = seat == 1 ? "X" : "O";
    else if (result == "miss")
        state["turn"] = 3 - seat;
    return true;
}

json BattleshipRules::observations(const Fleet &fleet, const std::vector<int> &shots)
{
    json hits = json::array(), sunk_ships = json::array();
    for (const Ship &ship : fleet) {
        if (ship.empty())
            continue;
        if (sunk(ship, shots)) {
            // A sunk ship is reported whole and its cells are left out of the hits, so a hit cell
            // always belongs to a ship still afloat.
            sunk_ships.push_back(ship);
            continue;
        }
        for (int c : ship)
            if (holds(shots, c))
                hits.push_back(c);
    }
    return json{{"hits", hits}, {"sunk", sunk_ships}, {"shots", shots}};
}

int BattleshipRules::choose(const json &view, const std::string &difficulty)
{
    Rng rng(QRandomGenerator::global()->generate());
    return BattleshipAi::choose(view, difficulty, rng);
}

json BattleshipRules::seat_view(const json &state, int seat)
{
    if ((seat != 1 && seat != 2) || !valid_state(state))
        return json::object();
    const Fleet own = fleet_of(state["fleets"][size_t(seat - 1)]);
    const Fleet enemy = fleet_of(state["fleets"][size_t(2 - seat)]);
    const std::vector<int> mine = list_of(state["shots"][size_t(seat - 1)]);
    const std::vector<int> theirs = list_of(state["shots"][size_t(2 - seat)]);
    const json seen = observations(enemy, mine);
    json view;
    // A list of what may be shown: a key added to the state stays hidden from the seats until it
    // is named here.
    for (const char *key : {"ready", "turn", "outcome", "last", "actions", "shots"})
        view[key] = state[key];
    view["own_fleet"] = to_json(own);
    view["enemy_sunk"] = seen["sunk"];
    view["enemy_hits"] = seen["hits"];
    view["own_remaining"] = afloat(own, theirs);
    view["enemy_remaining"] = afloat(enemy, mine);
    return view;
}

json BattleshipRules::fleet_payload(const Fleet &draft)
{
    return json{{"kind", "fleet"}, {"ships", to_json(draft)}};
}

json BattleshipRules::shot_payload(int cell)
{
    return json{{"kind", "shot"}, {"cell", cell}};
}

json BattleshipRules::ready_payload()
{
    return json::object();
}

BattleshipRules::Fleet BattleshipRules::fleet_of(const json &value)
{
    Fleet fleet;
    if (!value.is_array())
        return fleet;
    // A malformed ship becomes an empty one and keeps its place, so the ships after it still line
    // up with FLEET.
    for (const json &ship : value)
        fleet.push_back(list_of(ship));
    return fleet;
}

std::vector<int> BattleshipRules::list_of(const json &value)
{
    std::vector<int> out;
    if (!value.is_array())
        return out;
    for (const json &c : value)
        out.push_back(c.is_number_integer() ? c.get<int>() : -1);
    return out;
}

json BattleshipRules::to_json(const Fleet &fleet)
{
    json out = json::array();
    for (const Ship &ship : fleet)
        out.push_back(ship);
    return out;
}

bool BattleshipRules::valid_state(const json &state)
{
    if (!state.is_object())
        return false;
    const json fleets = state.value("fleets", json());
    const json shots = state.value("shots", json());
    const json ready = state.value("ready", json());
    if (!fleets.is_array() || fleets.size() != 2 || !shots.is_array() || shots.size() != 2)
        return false;
    if (!ready.is_array() || ready.size() != 2 || !ready[0].is_boolean() || !ready[1].is_boolean())
        return false;
    for (size_t i = 0; i < 2; ++i) {
        if (!fleets[i].is_array() || !valid(fleet_of(fleets[i])))
            return false;
        if (!shots[i].is_array())
            return false;
        std::vector<int> seen;
        for (const json &c : shots[i]) {
            // The range is tested at 64 bits before the value is read as int, so a huge number
            // cannot be narrowed into a legal cell.
            if (!c.is_number_integer() || c.get<int64_t>() < 0 || c.get<int64_t>() >= CELLS || holds(seen, c.get<int>()))
                return false;
            seen.push_back(c.get<int>());
        }
    }
    // A missing turn reads as null and is refused, while a missing starter counts as seat 1.
    const json turn = state.value("turn", json()), starter = state.value("starter", json(1));
    if (!turn.is_number_integer() || (turn != 1 && turn != 2) || !starter.is_number_integer() || (starter != 1 && starter != 2))
        return false;
    const json outcome = state.value("outcome", json(""));
    if (!outcome.is_string() || (outcome != "" && outcome != "X" && outcome != "O"))
        return false;
    const json actions = state.value("actions", json(0));
    const json last = state.value("last", json::array());
    if (!actions.is_number_integer() || actions.get<int64_t>() < 0 || !state.value("difficulty", json("normal")).is_string())
        return false;
    return valid_last(last);
}

bool BattleshipRules::valid_last(const json &last)
{
    if (!last.is_array())
        return false;
    // Empty means that no shot has been fired yet.
    if (last.empty())
        return true;
    return last.size() == 3 && (last[0] == 1 || last[0] == 2) && last[1].is_number_integer() && last[1].get<int64_t>() >= 0 &&
           last[1].get<int64_t>() < CELLS && (last[2] == "hit" || last[2] == "miss" || last[2] == "sunk");
}

bool BattleshipRules::valid_view(const json &view)
{
    if (!view.is_object())
        return false;
    const auto cell_list = [](const json &list) {
        if (!list.is_array())
            return false;
        for (const json &c : list)
            if (!c.is_number_integer() || c.get<int64_t>() < 0 || c.get<int64_t>() >= CELLS)
                return false;
        return true;
    };
    const auto ship_list = [&cell_list](const json &list) {
        // Ten is only an upper limit, since the list of sunk ships grows during play.
        return list.is_array() && list.size() <= 10 && std::all_of(list.begin(), list.end(), cell_list);
    };
    const json ready = view.value("ready", json()), shots = view.value("shots", json());
    if (!ready.is_array() || ready.size() != 2 || !ready[0].is_boolean() || !ready[1].is_boolean())
        return false;
    if (!shots.is_array() || shots.size() != 2 || !cell_list(shots[0]) || !cell_list(shots[1]))
        return false;
    const json turn = view.value("turn", json()), outcome = view.value("outcome", json(""));
    if (!turn.is_number_integer() || (turn != 1 && turn != 2))
        return false;
    if (!outcome.is_string() || (outcome != "" && outcome != "X" && outcome != "O"))
        return false;
    const json actions = view.value("actions", json(0));
    if (!actions.is_number_integer() || actions.get<int64_t>() < 0 || !valid_last(view.value("last", json::array())))
        return false;
    // These keys may be absent; they are checked only when present.
    for (const char *key : {"own_fleet", "enemy_sunk"})
        if (view.contains(key) && !ship_list(view[key]))
            return false;
    if (view.contains("enemy_hits") && !cell_list(view["enemy_hits"]))
        return false;
    for (const char *key : {"own_remaining", "enemy_remaining"})
        if (view.contains(key) && (!view[key].is_number_integer() || view[key].get<int64_t>() < 0 || view[key].get<int64_t>() > 10))
            return false;
    return true;
}

std::string BattleshipRules::cell_name(int cell)
{
    if (cell < 0 || cell >= CELLS)
        return std::string();
    // Cell 37 is column 7, row 3, and reads "З4", as rows are shown from 1.
    return std::string(LETTERS[size_t(cell % SIZE)]) + std::to_string(cell / SIZE + 1);
}
