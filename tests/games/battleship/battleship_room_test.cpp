// The server's battleship room: fleets checked with the rules' `valid`, shots by the
// same rules as at the device, and each seat shown only what its shots uncovered.
#include "games/battleship/battleship_room_protocol.h"

#include <gtest/gtest.h>

#include <set>

using nlohmann::json;
using Rules = BattleshipRules;

namespace {

// A legal fleet, drawn once, that the table below spoils one way at a time.
json fleet_ships()
{
    Rules::Rng rng(5);
    return Rules::to_json(Rules::generate(rng));
}

// Every cell of the opponent's ships that a seat has not sunk and not hit: the cells
// the seat must never be sent.
std::set<int> hidden_cells(const json &full, int seat)
{
    const auto enemy = Rules::fleet_of(full["fleets"][size_t(2 - seat)]);
    const auto shots = Rules::list_of(full["shots"][size_t(seat - 1)]);
    std::set<int> out;
    for (const auto &ship : enemy)
        if (!Rules::sunk(ship, shots))
            for (int c : ship)
                if (std::find(shots.begin(), shots.end(), c) == shots.end())
                    out.insert(c);
    return out;
}

// Every number in `value`, however deep.
void numbers(const json &value, std::vector<int> &out)
{
    if (value.is_number_integer())
        out.push_back(value.get<int>());
    else if (value.is_array())
        for (const json &v : value)
            numbers(v, out);
}

// No cell of `hidden` in the parts of `view` that speak of the enemy, and no fleets key.
void expect_hidden(const json &view, const std::set<int> &hidden, const std::string &when)
{
    for (const char *key : {"enemy_sunk", "enemy_hits"}) {
        std::vector<int> cells;
        numbers(view[key], cells);
        for (int c : cells)
            EXPECT_FALSE(hidden.count(c)) << key << " shows " << c << " " << when;
    }
    EXPECT_FALSE(view.contains("fleets")) << when;
}

} // namespace

TEST(BattleshipRoom, FleetsAreCheckedWithTheRules)
{
    struct Case {
        const char *name;
        json payload;
        const char *error;
    };
    const json good = fleet_ships();
    json wrapped = good, touching = good, short_fleet = good, reals = good, words = good;
    // The four-cell ship across the end of row 0 into row 1.
    wrapped[0] = {8, 9, 10, 11};
    // A one-cell ship on a corner of the four-cell ship.
    touching[9] = {good[0][0].get<int>() + 11 <= 99 ? good[0][0].get<int>() + 11 : good[0][0].get<int>() - 11};
    short_fleet.erase(short_fleet.end() - 1);
    reals[9] = {json(double(good[9][0].get<int>()))};
    words[9] = {"А1"};
    const Case cases[] = {
        {"no ships", {{"kind", "fleet"}}, "INVALID-FLEET"},
        {"ships not a list", {{"kind", "fleet"}, {"ships", "all"}}, "INVALID-FLEET"},
        {"row wrap", {{"kind", "fleet"}, {"ships", wrapped}}, "INVALID-FLEET"},
        {"corner touch", {{"kind", "fleet"}, {"ships", touching}}, "INVALID-FLEET"},
        {"nine ships", {{"kind", "fleet"}, {"ships", short_fleet}}, "INVALID-FLEET"},
        {"a real cell", {{"kind", "fleet"}, {"ships", reals}}, "INVALID-FLEET"},
        {"a cell name", {{"kind", "fleet"}, {"ships", words}}, "INVALID-FLEET"},
        {"unknown kind", {{"kind", "mine"}, {"ships", good}}, "INVALID-MOVE"},
        {"a shot first", Rules::shot_payload(0), "NOT-READY"},
    };
    BattleshipRoomSession room(std::mt19937(1));
    room.start_round(1, 2);
    for (const Case &c : cases) {
        EXPECT_EQ(room.command(1, "move", c.payload), c.error) << c.name;
        EXPECT_EQ(room.state()["ready"], json({false, false})) << c.name;
    }
    EXPECT_EQ(room.command(1, "fleet", good), "UNKNOWN-ACTION");
    EXPECT_EQ(room.command(1, "move", Rules::fleet_payload(Rules::fleet_of(good))), "");
    EXPECT_EQ(room.state()["fleets"][0], good);
    EXPECT_EQ(room.command(1, "move", Rules::fleet_payload(Rules::fleet_of(good))), "FLEET-PLACED");
    EXPECT_EQ(room.state_for(2)["own_fleet"], json::array()) << "seat 2 has not confirmed a fleet yet";
    EXPECT_EQ(room.state_for(1)["ready"], json({true, false}));
}

TEST(BattleshipRoom, ShotsFollowTheRulesAndRoundsAlternateTheStarter)
{
    BattleshipRoomSession room(std::mt19937(2));
    room.start_round(1, 2);
    Rules::Rng rng(9);
    const Rules::Fleet one = Rules::generate(rng), two = Rules::generate(rng);
    ASSERT_EQ(room.command(1, "move", Rules::fleet_payload(one)), "");
    ASSERT_EQ(room.command(2, "move", Rules::fleet_payload(two)), "");
    EXPECT_EQ(room.state()["turn"], 1);

    const int hit = two[0][0];
    int miss = 0;
    while (std::any_of(two.begin(), two.end(), [miss](const auto &s) { return std::count(s.begin(), s.end(), miss); }))
        ++miss;
    EXPECT_EQ(room.command(2, "move", Rules::shot_payload(0)), "NOT-YOUR-TURN");
    EXPECT_EQ(room.command(1, "move", {{"kind", "shot"}, {"cell", 100}}), "INVALID-MOVE");
    EXPECT_EQ(room.command(1, "move", {{"kind", "shot"}, {"cell", 4.0}}), "INVALID-MOVE");
    EXPECT_EQ(room.command(1, "move", {{"kind", "shot"}}), "INVALID-MOVE");
    EXPECT_EQ(room.command(1, "move", Rules::shot_payload(hit)), "");
    EXPECT_EQ(room.state()["turn"], 1) << "a hit keeps the turn";
    EXPECT_EQ(room.command(1, "move", Rules::shot_payload(hit)), "CELL-TAKEN");
    EXPECT_EQ(room.command(1, "move", Rules::shot_payload(miss)), "");
    EXPECT_EQ(room.state()["turn"], 2);
    EXPECT_EQ(room.state_for(2)["last"], json({1, miss, "miss"}));

    // Seat 2 sinks everything; seat 2 wins and the room counts it.
    for (const auto &ship : one)
        for (int c : ship)
            ASSERT_EQ(room.command(2, "move", Rules::shot_payload(c)), "") << c;
    EXPECT_TRUE(room.round_over());
    EXPECT_EQ(room.state()["outcome"], "O");
    EXPECT_EQ(room.scores()["O"], 1);
    EXPECT_EQ(room.command(1, "move", Rules::shot_payload(50)), "ROUND-OVER");

    room.start_round(2, 2);
    EXPECT_FALSE(room.round_over());
    EXPECT_EQ(room.state()["turn"], 2);
    EXPECT_EQ(room.state()["ready"], json({false, false}));
    EXPECT_EQ(room.scores()["O"], 1) << "scores outlive the round";
}

TEST(BattleshipRoom, NeitherSeatIsEverSentTheOthersUnhitShips)
{
    // Whole games of random shots; after every accepted one both views are checked.
    for (unsigned seed = 1; seed <= 20; ++seed) {
        BattleshipRoomSession room{std::mt19937(seed)};
        room.start_round(seed, 2);
        Rules::Rng rng(seed * 31);
        for (int seat : {1, 2})
            ASSERT_EQ(room.command(seat, "move", Rules::fleet_payload(Rules::generate(rng))), "");
        while (!room.round_over()) {
            const int seat = room.state()["turn"];
            const int cell = int(rng() % 100);
            if (!room.command(seat, "move", Rules::shot_payload(cell)).empty())
                continue;
            for (int s : {1, 2}) {
                const json view = room.state_for(s);
                ASSERT_TRUE(Rules::valid_view(view));
                expect_hidden(view, hidden_cells(room.state(), s), "seed " + std::to_string(seed));
                EXPECT_EQ(view["own_fleet"], room.state()["fleets"][size_t(s - 1)]);
                EXPECT_EQ(view["enemy_remaining"], Rules::afloat(Rules::fleet_of(room.state()["fleets"][size_t(2 - s)]),
                                                                 Rules::list_of(room.state()["shots"][size_t(s - 1)])));
            }
        }
        // Even the loser is not shown where the winner's last ships stood.
        const int loser = room.state()["outcome"] == "X" ? 2 : 1;
        expect_hidden(room.state_for(loser), hidden_cells(room.state(), loser), "after the end");
    }
}
