// The server's rooms of domino, the colour cards and durak without a socket: seats from
// the options, what each seat is shown, refusals, and whole rounds played through the
// mirror by the computer players' choices.
#include "collection_fixtures.h"

#include "games/collection/collection_ai.h"
#include "games/collection/collection_mirror.h"
#include "games/collection/collection_room_protocol.h"
#include "online/room_game_protocol.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <set>

using namespace collection_test;

namespace {

RoomContext context(quint32 seed)
{
    auto random = std::make_shared<QRandomGenerator>(seed);
    return {[random](unsigned n) { return unsigned(random->bounded(n)); }, [] { return std::int64_t(0); }};
}

// The Room a seat would be sent, around its view of the session's state.
json room_for(const std::string &game, RoomSession &session, int seat, long long revision)
{
    return {{"id", "room"}, {"game", game}, {"revision", revision}, {"round", 1}, {"yourSeat", seat},
            {"state", session.state_for(seat)}};
}

const std::set<std::string> kShown = {"kind", "actions", "turn", "outcome", "hand", "counts", "stock_count",
                                      "last_play", "winner", "loser", "chain", "passes", "discard", "color",
                                      "drawn", "direction", "table", "trump", "trump_card", "attacker",
                                      "defender", "last_thrower", "passed", "limit", "discarded"};

// What one seat sees: only known keys, its own hand of its own size, and apart from
// its hand and its own outcome the same as every other seat.
void expect_private(RoomSession &session, int seats, const std::string &where)
{
    json common;
    for (int seat = 1; seat <= seats; ++seat) {
        json view = session.state_for(seat);
        for (auto it = view.begin(); it != view.end(); ++it)
            EXPECT_TRUE(kShown.count(it.key())) << where << ": seat " << seat << " is shown " << it.key();
        ASSERT_EQ(view["counts"].size(), std::size_t(seats)) << where;
        EXPECT_EQ(view["hand"].size(), view["counts"][std::size_t(seat - 1)].get<std::size_t>()) << where;
        view.erase("hand");
        view.erase("outcome");
        if (seat == 1)
            common = view;
        else
            EXPECT_EQ(view, common) << where << ": seat " << seat;
    }
}

} // namespace

TEST(CollectionRoom, SeatsComeFromThePlayersOption)
{
    const std::pair<json, int> cases[] = {
        {json::object(), 2}, {{{"players", 3}}, 3}, {{{"players", 4}}, 4}, {{{"players", 1}}, 2},
        {{{"players", 9}}, 4}, {{{"players", "3"}}, 2}, {{{"players", 2.5}}, 2}, {json::array(), 2},
    };
    for (const char *game : {"domino", "uno", "durak"}) {
        const HostedGame *hosted = RoomGames::find(game);
        ASSERT_TRUE(hosted) << game;
        for (const auto &[options, seats] : cases)
            EXPECT_EQ(hosted->capacity(options), seats) << game << " " << options.dump();
    }
}

TEST(CollectionRoom, RefusalsChangeNothing)
{
    auto session = RoomGames::find("durak")->make({{"players", 3}}, context(5));
    session->start_round(1, 3);
    const json before = session->state_for(1);
    const int turn = before["turn"];
    const int mover = turn + 1, other = (turn + 1) % 3 + 1;
    EXPECT_EQ(session->command(other, "move", {{"kind", "attack"}, {"index", 0}}), "NOT-YOUR-TURN");
    EXPECT_EQ(session->command(mover, "move", {{"kind", "attack"}, {"index", 6}}), "INVALID-MOVE");
    EXPECT_EQ(session->command(mover, "move", {{"kind", "finish"}}), "INVALID-MOVE") << "the attacker cannot pass an empty table";
    EXPECT_EQ(session->command(mover, "move", {{"kind", "fly"}}), "INVALID-MOVE");
    EXPECT_EQ(session->command(mover, "move", json::array()), "INVALID-MOVE");
    EXPECT_EQ(session->command(mover, "shuffle", json::object()), "UNKNOWN-ACTION");
    EXPECT_EQ(session->state_for(1), before);
    EXPECT_FALSE(session->round_over());
    EXPECT_EQ(session->command(mover, "move", {{"kind", "attack"}, {"index", 0}}), "");
    EXPECT_EQ(session->state_for(1)["actions"], 1);
}

// Every kind and seat count: each seat's client mirrors its own view and, when the
// mirror says it is to move, plays the computer player's choice as its move.
TEST(CollectionRoom, RoundsArePlayedToTheirEndThroughTheMirror)
{
    for (const char *game : {"domino", "uno", "durak"})
        for (int seats = 2; seats <= 4; ++seats) {
            const std::string where = std::string(game) + " with " + std::to_string(seats);
            auto session = RoomGames::find(game)->make({{"players", seats}}, context(quint32(seats * 7)));
            session->start_round(1, seats);
            long long revision = 1;
            for (int step = 0; step < 3000 && !session->round_over(); ++step) {
                if (step % 25 == 0)
                    expect_private(*session, seats, where);
                int moved = 0;
                for (int seat = 1; seat <= seats; ++seat) {
                    const auto mirrored = CollectionMirror::mirror(room_for(game, *session, seat, revision), game);
                    ASSERT_TRUE(mirrored) << where << " seat " << seat << ": " << session->state_for(seat).dump();
                    if ((*mirrored)["turn"] != 0)
                        continue;
                    const json move = CollectionAi::choose(*mirrored);
                    ASSERT_TRUE(move.is_object()) << where << ": " << mirrored->dump();
                    ASSERT_EQ(session->command(seat, "move", move), "") << where << ": " << move.dump();
                    ++revision;
                    ++moved;
                    break;
                }
                ASSERT_EQ(moved, 1) << where << ": exactly one seat is to move";
            }
            ASSERT_TRUE(session->round_over()) << where;
            EXPECT_EQ(session->command(1, "move", {{"kind", "draw"}}), "ROUND-OVER") << where;
            // Every seat reads its own result; the scores count the round once.
            const json scores = session->scores();
            int wins = 0, x = 0;
            for (int seat = 1; seat <= seats; ++seat) {
                const auto mirrored = CollectionMirror::mirror(room_for(game, *session, seat, revision), game);
                ASSERT_TRUE(mirrored) << where;
                x += (*mirrored)["outcome"] == "X";
                wins += scores["wins"][std::size_t(seat - 1)].get<int>();
            }
            EXPECT_EQ(wins, x) << where;
            EXPECT_EQ(wins + scores["draw"].get<int>() > 0, true) << where;
            // The next round deals afresh for the same seats.
            session->start_round(2, seats);
            EXPECT_FALSE(session->round_over()) << where;
            EXPECT_EQ(session->state_for(1)["actions"], 0) << where;
        }
}
