// The room mirror as a pure function: seats turned round the local player, the
// outcome spoken for the local player, and every unsound room left alone.
#include "collection_fixtures.h"

#include "games/collection/collection_mirror.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace collection_test;

namespace {

// A durak room state of three seats as the server sends it (numbers as reals, the
// way a room arrives).
json durak_room(int your_seat)
{
    // Inside the state, seats count from 0: the turn is seat 0, the attacker seat 2 and the
    // defender seat 0. The counts list is in the same order, so seat 0 holds 5 cards, seat 1 holds
    // 3 and seat 2 holds 6.
    json state = {{"kind", "durak"},        {"actions", 4.0},       {"turn", 0.0},          {"outcome", ""},
                  {"hand", {3, 12, 30}},    {"counts", {5, 3, 6}},  {"stock_count", 9},
                  {"table", {{{"attack", 1}, {"defense", -1}}}},    {"trump", 2},           {"trump_card", 20},
                  {"attacker", 2},          {"defender", 0},        {"last_thrower", 2},    {"passed", {1}},
                  {"limit", 6},             {"discarded", 0},
                  {"last_play", {{"action", 4}, {"player", 2}, {"card", 1}, {"role", "attack"}}}};
    // The hand must be as long as the entry of counts for the local seat, or the mirror refuses
    // the room. Seat 2 reads counts[1] = 3 and gets three cards, seat 1 gets five and seat 3 gets
    // six.
    state["hand"] = your_seat == 2 ? json({3, 12, 30}) : your_seat == 1 ? json({0, 5, 7, 8, 9}) : json({4, 6, 10, 11, 13, 14});
    // Unlike the numbers inside the state, yourSeat counts from 1, so your_seat 2 is the state's
    // seat 1.
    return {{"id", "r1"}, {"game", "durak"}, {"revision", 7}, {"round", 1}, {"yourSeat", your_seat}, {"state", state}};
}

} // namespace

TEST(CollectionMirror, SeatsTurnRoundTheLocalPlayer)
{
    // Only your_seat is a server number counted from 1. The other fields are the local numbers
    // expected after the turn, where 0 is the local player.
    struct Case {
        int your_seat;
        int turn, attacker, defender, last_player, passed;
        std::vector<std::size_t> hand_sizes;
    };
    // Local player k is seat (me + k) mod 3; the server's seat 0 is local (0 - me) mod 3.
    const Case cases[] = {
        {1, 0, 2, 0, 2, 1, {5, 3, 6}},
        {2, 2, 1, 2, 1, 0, {3, 6, 5}},
        {3, 1, 0, 1, 0, 2, {6, 5, 3}},
    };
    // Traced for your_seat 2, where me = 1: turn 0 becomes (0 - 1) mod 3 = 2, attacker 2 becomes
    // 1, defender 0 becomes 2 and the passed seat 1 becomes 0. The counts 5, 3, 6 are read from
    // seat 1 onwards, which gives hands of 3, 6 and 5.
    for (const Case &c : cases) {
        const auto m = CollectionMirror::mirror(durak_room(c.your_seat), "durak");
        ASSERT_TRUE(m) << "seat " << c.your_seat;
        EXPECT_EQ((*m)["turn"], c.turn) << "seat " << c.your_seat;
        EXPECT_EQ((*m)["attacker"], c.attacker);
        EXPECT_EQ((*m)["defender"], c.defender);
        EXPECT_EQ((*m)["last_play"]["player"], c.last_player);
        EXPECT_EQ((*m)["passed"], json({c.passed}));
        // The size is asserted, not just expected, because the loop and the placeholder check
        // below index into the hands.
        ASSERT_EQ((*m)["hands"].size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_EQ((*m)["hands"][k].size(), c.hand_sizes[k]) << "seat " << c.your_seat << " hand " << k;
        EXPECT_EQ((*m)["hands"][1][0], nullptr) << "the other hands are placeholders";
        // The room sends only a number for the stock. The mirror turns it into a list of that
        // length, so code that asks for the stock's size works on a mirrored state too.
        EXPECT_EQ((*m)["stock"].size(), 9u);
        EXPECT_TRUE((*m)["actions"].is_number_integer()) << "reals come back as integers";
    }
    // 0 - 2 is -2, and the remainder of -2 by 3 is still -2 in C++, so 3 has to be added to reach
    // 1.
    EXPECT_EQ(CollectionMirror::local(0, 2, 3), 1) << "a negative remainder is normalised";
    EXPECT_EQ(CollectionMirror::local(3, 0, 4), 3);
}

TEST(CollectionMirror, TheOutcomeIsTheLocalPlayers)
{
    // In extra the loser is a state seat counted from 0, while winner_seat and loser_seat count
    // from 1. That leaves 0 free to mean that the key is absent.
    struct Case {
        const char *name;
        json extra;
        int your_seat;
        const char *outcome;
        int winner_seat, loser_seat;   // 0: absent
    };
    const Case cases[] = {
        {"durak loser is me", {{"outcome", "X"}, {"loser", 1}}, 2, "O", 0, 2},
        {"durak loser is another", {{"outcome", "O"}, {"loser", 0}}, 2, "X", 0, 1},
        {"a draw stays a draw", {{"outcome", "draw"}}, 3, "draw", 0, 0},
        {"durak draw with a loser named", {{"outcome", "draw"}, {"loser", 1}}, 1, "draw", 0, 2},
        {"still running", {}, 1, "", 0, 0},
    };
    // The first two cases send an outcome that contradicts the loser, to show that the loser
    // decides. With your_seat 2 the local state seat is 1, so loser 1 turns "X" into "O", and
    // loser 0 turns "O" into "X".
    for (const Case &c : cases) {
        json room = durak_room(c.your_seat);
        room["state"] = with(room["state"], c.extra);
        const auto m = CollectionMirror::mirror(room, "durak");
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ((*m)["outcome"], c.outcome) << c.name;
        EXPECT_EQ(m->value("loser_seat", 0), c.loser_seat) << c.name;
        EXPECT_EQ(m->value("winner_seat", 0), c.winner_seat) << c.name;
    }
    // Domino and the colour cards name a winner; a "draw" wins over it.
    json domino = {{"id", "r2"}, {"game", "domino"}, {"revision", 3}, {"round", 2}, {"yourSeat", 1},
                   {"state", {{"kind", "domino"}, {"actions", 30}, {"turn", 1}, {"outcome", "draw"},
                              {"hand", {{1, 2}}}, {"counts", {1, 1}}, {"stock_count", 0}, {"chain", json::array()},
                              {"passes", 2}, {"winner", 0}}}};
    auto m = CollectionMirror::mirror(domino, "domino");
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["outcome"], "draw");
    EXPECT_EQ((*m)["winner_seat"], 1);
    EXPECT_EQ((*m)["winner"], 0) << "the seat number itself stays as sent";
    // The local player is state seat 0 here, so winner 1 is the other player: the "X" that was
    // sent must come back as "O", and the winner's seat counted from 1 is 2.
    domino["state"]["outcome"] = "X";
    domino["state"]["winner"] = 1;
    m = CollectionMirror::mirror(domino, "domino");
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)["outcome"], "O");
    EXPECT_EQ((*m)["winner_seat"], 2);
}

TEST(CollectionMirror, AnUnsoundRoomIsIgnored)
{
    // Each case starts from the room for seat 2, which the first test shows to be accepted, and
    // changes one thing, so a refusal can only come from that change.
    const auto broken = [](const char *name, const std::function<void(json &)> &change) {
        json room = durak_room(2);
        change(room);
        EXPECT_FALSE(CollectionMirror::mirror(room, "durak")) << name;
    };
    broken("another game", [](json &r) { r["game"] = "uno"; });
    broken("the state of another kind", [](json &r) { r["state"]["kind"] = "domino"; });
    broken("no seats", [](json &r) { r["state"]["counts"] = json::array(); });
    broken("one seat", [](json &r) { r["state"]["counts"] = {3}; });
    broken("a seat outside the room", [](json &r) { r["yourSeat"] = 4; });
    broken("seat zero", [](json &r) { r["yourSeat"] = 0; });
    broken("no own seat", [](json &r) { r.erase("yourSeat"); });
    // counts[1] belongs to the local seat 2, whose hand still has three cards.
    broken("a hand not of the local seat's size", [](json &r) { r["state"]["counts"][1] = 4; });
    // Cards run from 0 to 35, so 36 is the first number past the deck.
    broken("a card out of range", [](json &r) { r["state"]["hand"][0] = 36; });
    broken("a turn outside the seats", [](json &r) { r["state"]["turn"] = 3; });
    broken("a negative count", [](json &r) { r["state"]["counts"][0] = -1; });
    // The count becomes a list of placeholders, so an unchecked value would ask for more than a
    // billion entries.
    broken("a huge stock", [](json &r) { r["state"]["stock_count"] = 1 << 30; });
    // Converting an infinite double to an integer is undefined behaviour in C++, so it has to be
    // refused before the conversion.
    broken("an infinite number", [](json &r) { r["state"]["actions"] = std::numeric_limits<double>::infinity(); });
    broken("a table pair without its attack", [](json &r) { r["state"]["table"] = {{{"defense", -1}}}; });
    broken("a last play by nobody", [](json &r) { r["state"]["last_play"]["player"] = 7; });
    broken("a winner outside the seats", [](json &r) { r["state"]["loser"] = 5; });
    broken("a state that is no object", [](json &r) { r["state"] = json::array(); });
    EXPECT_FALSE(CollectionMirror::mirror(json::object(), "durak"));
    EXPECT_FALSE(CollectionMirror::mirror(durak_room(1), "solitaire")) << "only the three card games go online";
}
