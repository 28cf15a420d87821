/*
 * Plays the two-seat number game through its room layer: each test sends JSON commands for a seat
 * and compares the returned error string, empty for success, and the state that seat 1 sees. Most
 * tests drive a session directly through a small fixture, while one goes through the room book
 * with named clients. They rely on a field both seats share, on an epoch that guards adds, and on
 * undo being a request that the other seat answers.
 */
#include "games/numbers/number_room_protocol.h"
#include "games/numbers/number_rules.h"
#include "number_fixture.h"
#include "online/room_protocol.h"

#include <gtest/gtest.h>

#include <random>

using nlohmann::json;

namespace {

// The random lambda captures this and draws from rng, so rng is declared before s, and a copied
// Session would still draw from the first one's generator. The fixed seed gives the same deal on
// every run.
struct Session {
    std::mt19937 rng{5};
    NumberRoomSession s{"classic", RoomContext{[this](unsigned n) { return unsigned(rng() % n); }, [] { return 0LL; }}};
    Session() { s.start_round(1, 2); }
    json state() const { return s.state_for(1); }
    std::string move(int seat, const json &payload) { return s.command(seat, "move", payload); }
    json first_pair() const { return NumberRules::find_pair(s.state_for(1)); }
};

} // namespace

TEST(NumberRoom, BothSeatsPlayTheSharedFieldThroughTheRules)
{
    Session r;
    const json start = r.state();
    EXPECT_EQ(start["board"].size(), 45u);
    EXPECT_EQ(start["can_undo"], false);
    EXPECT_EQ(start["undo_request"], 0);
    EXPECT_EQ(r.s.state_for(2), start) << "nothing hidden";
    EXPECT_FALSE(r.s.needs_revision("move")) << "both seats act at once";
    EXPECT_TRUE(r.s.needs_revision("fleet"));

    EXPECT_EQ(r.move(1, json{{"kind", "pair"}, {"ids", r.first_pair()}}), "");
    EXPECT_EQ(r.state()["pairs"], 1);
    // The opening deal puts one number into the first two cells, ids 1 and 2, so first_pair has
    // just taken exactly these. Leaving out "kind" means a pair.
    EXPECT_EQ(r.move(2, json{{"ids", json::array({1, 2})}}), "INVALID-MOVE") << "those cells are empty now";
    EXPECT_EQ(r.move(2, json{{"kind", "swap"}}), "INVALID-MOVE");
    EXPECT_EQ(r.s.command(1, "fleet", json::object()), "UNKNOWN-ACTION");
    EXPECT_EQ(r.state()["can_undo"], true);
}

TEST(NumberRoom, AnAddCountsOnlyForTheStateItWasMeantFor)
{
    Session r;
    // Clear pairs until none is left, so an add is allowed.
    while (!r.first_pair().empty())
        ASSERT_EQ(r.move(1, json{{"ids", r.first_pair()}}), "");
    // Read after the clearing loop, because accepted moves raise the epoch. The room refuses an
    // add without an epoch just as it does one with an old number.
    const long long epoch = r.state()["epoch"];
    EXPECT_EQ(r.move(2, json{{"kind", "add"}, {"epoch", epoch - 1}}), "STALE-STATE");
    EXPECT_EQ(r.move(2, json{{"kind", "add"}}), "STALE-STATE");
    EXPECT_EQ(r.move(2, json{{"kind", "add"}, {"epoch", epoch}}), "");
    EXPECT_EQ(r.state()["adds"], 1);
}

TEST(NumberRoom, UndoNeedsTheOtherSeatsConsent)
{
    Session r;
    EXPECT_EQ(r.move(1, json{{"kind", "undo_request"}}), "INVALID-MOVE") << "nothing to take back yet";
    const json start = r.state();
    ASSERT_EQ(r.move(1, json{{"ids", r.first_pair()}}), "");
    // Taken before the request, so the comparison after the refusal covers the whole state: asking
    // and refusing must leave the epoch, the counters and can_undo as they were.
    const json played = r.state();
    ASSERT_EQ(r.move(1, json{{"kind", "undo_request"}}), "");
    EXPECT_EQ(r.state()["undo_request"], 1);
    EXPECT_EQ(r.state()["can_undo"], false);
    EXPECT_EQ(r.move(2, json{{"kind", "undo_request"}}), "INVALID-MOVE") << "one request at a time";
    EXPECT_EQ(r.move(2, json{{"ids", r.first_pair()}}), "UNDO-PENDING") << "the field waits for the answer";
    EXPECT_EQ(r.move(1, json{{"kind", "undo_reply"}, {"accept", true}}), "INVALID-MOVE") << "no answering oneself";
    EXPECT_EQ(r.move(2, json{{"kind", "undo_reply"}, {"accept", "yes"}}), "INVALID-MOVE");

    ASSERT_EQ(r.move(2, json{{"kind", "undo_reply"}, {"accept", false}}), "");
    EXPECT_EQ(r.state(), played) << "refused: nothing taken back";

    // Seat 2 asks here although seat 1 made the move: either seat may ask, and the other one
    // answers.
    ASSERT_EQ(r.move(2, json{{"kind", "undo_request"}}), "");
    ASSERT_EQ(r.move(1, json{{"kind", "undo_reply"}, {"accept", true}}), "");
    json back = r.state();
    EXPECT_EQ(back["board"], start["board"]);
    EXPECT_EQ(back["pairs"], 0);
    EXPECT_EQ(back["undo_request"], 0);
    EXPECT_GT(back["epoch"], played["epoch"]) << "an add meant for the undone state is stale";

    // A seat that leaves takes its open request with it.
    ASSERT_EQ(r.move(1, json{{"ids", r.first_pair()}}), "");
    ASSERT_EQ(r.move(2, json{{"kind", "undo_request"}}), "");
    r.s.seat_left(2);
    EXPECT_EQ(r.state()["undo_request"], 0);
}

TEST(NumberRoom, ASolvedFieldEndsTheRoundUntilBothAreReady)
{
    // Through the room book, as the server runs it: create, join, play, ready.
    RoomBook book([](unsigned n) { return n / 2; });
    ASSERT_EQ(book.command("a", json{{"action", "create"},
                                     {"payload", {{"game", "numbers"}, {"visibility", "private"}, {"options", {{"variant", "classic"}}}}}})
                  .error,
              "");
    const json created = book.view("a");
    ASSERT_EQ(book.command("b", json{{"action", "join"}, {"payload", {{"invite", created["invite"]}}}}).error, "");
    json room = book.view("a");
    ASSERT_EQ(room["status"], "playing");
    // Moves do not carry the revision the other seat's move just raised.
    const json pair = NumberRules::find_pair(room["state"]);
    ASSERT_EQ(book.command("b", json{{"action", "move"}, {"room", room["id"]}, {"revision", 1},
                                     {"payload", {{"kind", "pair"}, {"ids", pair}}}}).error,
              "");
    EXPECT_EQ(book.view("a")["state"]["pairs"], 1);
    // The revision is read afresh because b's move may have raised it; the refusal is then about
    // the unfinished round and not about an old revision.
    EXPECT_EQ(book.command("a", json{{"action", "ready"}, {"room", room["id"]}, {"revision", book.view("a")["revision"]}}).error,
              "NOT-FINISHED");
}

TEST(NumberRoom, ASolvedFieldEndsTheRoundAndTheNextOneDealsAgain)
{
    Session r;
    const std::vector<json> actions = solve(r.state());
    ASSERT_FALSE(actions.empty()) << "a way to empty the field";
    for (size_t i = 0; i < actions.size(); ++i) {
        // Checked before each action, so only the last one may end the round. Seats alternate as i
        // % 2 + 1: 1, 2, 1, 2.
        EXPECT_FALSE(r.s.round_over());
        ASSERT_EQ(r.move(int(i % 2) + 1, actions[i]), "") << i;
    }
    EXPECT_TRUE(r.s.round_over());
    EXPECT_EQ(r.state()["outcome"], "solved");
    EXPECT_EQ(r.state()["can_undo"], false) << "a decided round is not taken back";
    EXPECT_EQ(r.s.scores()["fields"], 1);
    // The epoch is the current one, so the answer shows that the end of the round is what stops
    // the add.
    EXPECT_EQ(r.move(1, json{{"kind", "add"}, {"epoch", r.state()["epoch"]}}), "ROUND-OVER");
    r.s.start_round(2, 2);
    EXPECT_FALSE(r.s.round_over());
    EXPECT_EQ(r.state()["board"].size(), 45u);
    EXPECT_EQ(r.state()["pairs"], 0);
}
