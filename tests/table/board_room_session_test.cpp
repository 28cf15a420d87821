// The chess and draughts rooms as the server keeps them, without sockets: the colour
// choice, undo by consent, the draw claim with the program's repetition keys, the
// running clock and its flag fall, results counted by seat across rounds.
#include "table/board_room_protocol.h"
#include "table/checkers_rules.h"
#include "table/chess_rules.h"

#include <gtest/gtest.h>

using json = nlohmann::json;

namespace {

// A session with a hand-moved clock in milliseconds and a fixed draw. The callbacks read now and
// draw through this at each call, so a test can change them at any time, but a Room must stay
// where it was built. Both fields are declared before session so that they are set before its
// constructor runs.
struct Room {
    std::int64_t now = 1000;
    unsigned draw = 0;   // what the server's generator answers
    BoardRoomSession session;
    explicit Room(BoardRoomSession::Game game = BoardRoomSession::Game::Chess, json options = json::object())
        : session(game, std::move(options), RoomContext{[this](unsigned) { return draw; }, [this] { return now; }})
    {
        session.start_round(1, 2);
    }
    std::string move(int seat, json payload) { return session.command(seat, "move", payload); }
    // Seat 1 chooses first. If it is refused, its error is returned and seat 2 is not asked.
    std::string colors(const char *one, const char *two)
    {
        const std::string a = move(1, {{"kind", "color"}, {"color", one}});
        return a.empty() ? move(2, {{"kind", "color"}, {"color", two}}) : a;
    }
    std::string path(int seat, int from, int to) { return move(seat, {{"path", {from, to}}}); }
};

// Squares as the program numbers them: a8 is 0, h1 is 63.
int sq(const char *name) { return (8 - (name[1] - '0')) * 8 + (name[0] - 'a'); }

} // namespace

TEST(BoardRoomSession, ColoursFollowTheWishesAndTheDrawSettlesAClash)
{
    // The column first is the colour seat 1 ends up with, 1 for white and 2 for black. When the
    // wishes clash or both are random, draw 0 gives seat 1 white and draw 1 gives it black. The
    // first four rows can be settled by the wishes, and their draw is set to the value that would
    // give the opposite result, so a draw used by mistake would show.
    const struct {
        const char *one, *two;
        unsigned draw;
        int first;
    } cases[] = {{"white", "black", 1, 1}, {"black", "white", 0, 2}, {"random", "black", 1, 1},
                 {"black", "random", 0, 2}, {"white", "white", 1, 2}, {"black", "black", 0, 1},
                 {"random", "random", 0, 1}, {"random", "random", 1, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.one) + "/" + c.two);
        Room room;
        room.draw = c.draw;
        EXPECT_EQ(room.session.state_for(1)["colors"], json::object());
        EXPECT_EQ(room.path(1, sq("e2"), sq("e4")), "COLORS-PENDING");
        ASSERT_EQ(room.move(1, {{"kind", "color"}, {"color", c.one}}), "");
        // The other seat learns who has chosen, while colors stays empty until both have.
        EXPECT_EQ(room.session.state_for(2)["color_choices"], json::array({1}));
        EXPECT_EQ(room.move(1, {{"kind", "color"}, {"color", "black"}}), "COLOR-CHOSEN");
        ASSERT_EQ(room.move(2, {{"kind", "color"}, {"color", c.two}}), "");
        // 3 - first is the other colour: 1 gives 2, and 2 gives 1.
        EXPECT_EQ(room.session.state_for(1)["colors"], (json{{"1", c.first}, {"2", 3 - c.first}}));
    }
    Room room;
    EXPECT_EQ(room.move(1, {{"kind", "color"}, {"color", "green"}}), "INPUT-INVALID");
    // An unknown kind within a move is bad input, while an unknown command name below has an error
    // of its own.
    EXPECT_EQ(room.move(1, {{"kind", "resign"}}), "INPUT-INVALID");
    EXPECT_EQ(room.session.command(1, "fleet", json::object()), "UNKNOWN-ACTION");
    EXPECT_FALSE(room.session.needs_revision("move"));
}

TEST(BoardRoomSession, MovesGoThroughTheRulesForTheSeatsColour)
{
    Room room;
    ASSERT_EQ(room.colors("black", "white"), "");
    // Seat 2 plays white and moves first.
    EXPECT_EQ(room.path(1, sq("e7"), sq("e5")), "NOT-YOUR-TURN");
    EXPECT_EQ(room.path(2, sq("e2"), sq("e5")), "INVALID-MOVE");
    EXPECT_EQ(room.move(2, {{"path", "e2e4"}}), "INVALID-MOVE");
    ASSERT_EQ(room.path(2, sq("e2"), sq("e4")), "");
    // The expected position comes from applying the same move directly to the rules, so the room
    // has to agree with them on the board and the last move.
    json expected = ChessRules::initial();
    ASSERT_TRUE(ChessRules::apply(expected, 1, {{"path", {sq("e2"), sq("e4")}}}));
    const json seen = room.session.state_for(1);
    EXPECT_EQ(seen["board"], expected["board"]);
    // The turn names a colour, not a seat: 2 is black, which seat 1 holds in this room.
    EXPECT_EQ(seen["turn"], 2);
    EXPECT_EQ(seen["last"], expected["last"]);
}

TEST(BoardRoomSession, UndoNeedsTheOpponentsConsent)
{
    Room room;
    ASSERT_EQ(room.colors("white", "black"), "");
    EXPECT_EQ(room.move(1, {{"kind", "undo_request"}}), "UNDO-UNAVAILABLE") << "nothing to take back";
    ASSERT_EQ(room.path(1, sq("e2"), sq("e4")), "");
    EXPECT_TRUE(room.session.state_for(1)["can_undo"]);
    EXPECT_FALSE(room.session.state_for(2)["can_undo"]) << "only the seat that moved last may ask";
    EXPECT_EQ(room.move(2, {{"kind", "undo_request"}}), "UNDO-UNAVAILABLE");
    EXPECT_EQ(room.move(2, {{"kind", "undo_reply"}, {"accept", true}}), "NO-UNDO-REQUEST");

    ASSERT_EQ(room.move(1, {{"kind", "undo_request"}}), "");
    EXPECT_EQ(room.session.state_for(2)["undo_request"], 1);
    EXPECT_FALSE(room.session.state_for(1)["can_undo"]);
    EXPECT_EQ(room.move(1, {{"kind", "undo_request"}}), "UNDO-PENDING");
    // The request blocks play for the opponent too, until it is answered.
    EXPECT_EQ(room.path(2, sq("e7"), sq("e5")), "UNDO-PENDING") << "no move while a request waits";
    EXPECT_EQ(room.move(1, {{"kind", "undo_reply"}, {"accept", true}}), "NO-UNDO-REQUEST") << "not one's own";
    // Only a boolean is taken as an answer. The request is still waiting afterwards, which the
    // refusal below relies on.
    EXPECT_EQ(room.move(2, {{"kind", "undo_reply"}, {"accept", "yes"}}), "INPUT-INVALID");

    // Refused: the move stands and the request is gone.
    ASSERT_EQ(room.move(2, {{"kind", "undo_reply"}, {"accept", false}}), "");
    EXPECT_EQ(room.session.state_for(1)["undo_request"], 0);
    EXPECT_EQ(room.session.state_for(1)["turn"], 2);

    // A refusal does not use up the right to ask: the same seat may ask again about the same move.
    ASSERT_EQ(room.move(1, {{"kind", "undo_request"}}), "");
    ASSERT_EQ(room.move(2, {{"kind", "undo_reply"}, {"accept", true}}), "");
    const json back = room.session.state_for(1);
    EXPECT_EQ(back["board"], ChessRules::initial()["board"]);
    EXPECT_EQ(back["turn"], 1);
    EXPECT_EQ(back["undo_request"], 0);
    // The only move has been taken back, so nothing is left to undo.
    EXPECT_FALSE(back["can_undo"]);
}

TEST(BoardRoomSession, ThreefoldRepetitionLetsTheSideToMoveClaim)
{
    Room room;
    ASSERT_EQ(room.colors("white", "black"), "");
    EXPECT_EQ(room.move(1, {{"kind", "claim_draw"}}), "DRAW-UNAVAILABLE");
    // Both knights go out and come back, so four plies restore the starting position. It stands on
    // the board at plies 0, 4 and 8, which makes three times after two rounds.
    const int dance[4][2] = {{sq("g1"), sq("f3")}, {sq("g8"), sq("f6")}, {sq("f3"), sq("g1")}, {sq("f6"), sq("g8")}};
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(room.path(i % 2 + 1, dance[i][0], dance[i][1]), "") << round << i;
            // Checks every ply but the eighth, the one that completes the third occurrence. After
            // ply 4 the start has been seen only twice, so no claim is open yet.
            if (round == 0 || i < 3) {
                EXPECT_FALSE(room.session.state_for(1)["can_claim_draw"]);
            }
        }
    const json s = room.session.state_for(1);
    EXPECT_TRUE(s["can_claim_draw"]);
    // The count is kept under the key the program itself writes for the position.
    EXPECT_EQ(s["repetitions"][ChessRules::key(ChessRules::initial())], 3);
    // After eight plies white is to move, so black may not claim although the position qualifies.
    EXPECT_EQ(room.move(2, {{"kind", "claim_draw"}}), "NOT-YOUR-TURN");
    ASSERT_EQ(room.move(1, {{"kind", "claim_draw"}}), "");
    EXPECT_EQ(room.session.state_for(2)["outcome"], "draw");
    EXPECT_TRUE(room.session.round_over());
    EXPECT_EQ(room.session.scores(), (json{{"1", 0}, {"2", 0}, {"draw", 1}}));
    EXPECT_EQ(room.path(2, sq("e7"), sq("e5")), "ROUND-OVER");

    // Draughts has no claim.
    Room draughts(BoardRoomSession::Game::Checkers);
    ASSERT_EQ(draughts.colors("white", "black"), "");
    EXPECT_EQ(draughts.move(1, {{"kind", "claim_draw"}}), "INPUT-INVALID");
    EXPECT_FALSE(draughts.session.state_for(1).contains("can_claim_draw"));
}

TEST(BoardRoomSession, TheClockRunsOnTheServerAndItsFlagFallsWithoutACommand)
{
    Room room(BoardRoomSession::Game::Chess, {{"time_seconds", 60}, {"increment_seconds", 2}});
    EXPECT_DOUBLE_EQ(room.session.step_seconds(), 0.1);
    EXPECT_EQ(Room().session.step_seconds(), 0) << "an untimed game is never stepped";
    EXPECT_FALSE(room.session.state_for(1)["clock"]["running"]) << "not before the colours";
    // Time that passes before the colours are chosen costs nobody anything: the 30 seconds are
    // missing from the remaining times below.
    room.now += 30000;
    ASSERT_EQ(room.colors("white", "black"), "");
    room.now += 10000;
    json s = room.session.state_for(2);
    EXPECT_TRUE(s["clock"]["running"]);
    // Milliseconds, white first: 60000 less the 10000 white has used so far, and black's time
    // untouched.
    EXPECT_EQ(s["clock"]["remaining"], (json{50000, 60000}));
    ASSERT_EQ(room.path(1, sq("e2"), sq("e4")), "");
    room.now += 1500;
    s = room.session.state_for(1);
    // White gets 50000 + 2000 = 52000 for the finished move, and black is down to 60000 - 1500 =
    // 58500.
    EXPECT_EQ(s["clock"]["remaining"], (json{52000, 58500})) << "the increment, then black's time running";
    EXPECT_FALSE(room.session.step().room_changed);

    // Takes black to exactly zero, which already counts as out of time.
    room.now += 58500;
    EXPECT_EQ(room.path(2, sq("e7"), sq("e5")), "TIME-OUT");
    EXPECT_EQ(room.session.state_for(1)["outcome"], "") << "the refused move changes nothing";
    // The late move was refused, but it did not end the round. The flag falls in step(), which is
    // what records the outcome and the score.
    const RoomSession::StepResult r = room.session.step();
    EXPECT_TRUE(r.room_changed);
    s = room.session.state_for(1);
    // The outcome names the winning colour and timeout the colour that ran out. The score below is
    // kept by seat, and here seat 1 has white.
    EXPECT_EQ(s["outcome"], "1");
    EXPECT_EQ(s["timeout"], 2);
    EXPECT_FALSE(s["clock"]["running"]);
    EXPECT_EQ(s["clock"]["remaining"][1], 0);
    EXPECT_EQ(room.session.scores()["1"], 1);
    EXPECT_FALSE(room.session.step().room_changed) << "a flag falls once";

    // A bare king cannot win on time: the fall is a draw.
    json bare = ChessRules::initial();
    // The loop variable is a reference, so the board is edited in place. Side 2 is the one that
    // runs out of time below, so side 1 would be the winner if it had more than its king.
    for (json &c : bare["board"])
        if (c != 6 && c != -6 && c != -1)
            c = 0;
    ChessRules::time_out(bare, 2);
    EXPECT_EQ(bare["outcome"], "draw");
}

TEST(BoardRoomSession, ResultsCountBySeatAcrossRoundsAndColours)
{
    // Fool's mate, played by whichever seat has each colour.
    const auto mate = [](Room &room, int white) {
        // The mate is black's, so the seat given as white always loses. With white as 1, black is
        // 3 - 1 = 2.
        const int black = 3 - white;
        const int moves[4][3] = {{white, sq("f2"), sq("f3")}, {black, sq("e7"), sq("e5")},
                                 {white, sq("g2"), sq("g4")}, {black, sq("d8"), sq("h4")}};
        for (const auto &m : moves)
            ASSERT_EQ(room.path(m[0], m[1], m[2]), "");
    };
    Room room;
    ASSERT_EQ(room.colors("white", "black"), "");
    mate(room, 1);
    EXPECT_EQ(room.session.state_for(1)["outcome"], "2");
    EXPECT_EQ(room.session.scores(), (json{{"1", 0}, {"2", 1}, {"draw", 0}}));
    // The new round clears the colours and the outcome but keeps the scores, which the last check
    // depends on.
    room.session.start_round(2, 2);
    EXPECT_EQ(room.session.state_for(1)["colors"], json::object()) << "each round chooses again";
    EXPECT_EQ(room.session.state_for(1)["outcome"], "");
    ASSERT_EQ(room.colors("black", "white"), "");
    mate(room, 2);
    // Still "2", since black won both rounds. The point goes to seat 1 this time because the
    // colours were swapped.
    EXPECT_EQ(room.session.state_for(1)["outcome"], "2");
    EXPECT_EQ(room.session.scores(), (json{{"1", 1}, {"2", 1}, {"draw", 0}})) << "black won again, now seat 1";
}

TEST(BoardRoomSession, DraughtsPlaysToAResultWithTheRoomsRules)
{
    Room room(BoardRoomSession::Game::Checkers, {{"mandatory_capture", false}, {"kings", true}});
    EXPECT_EQ(room.session.state_for(1)["rules"]["mandatory_capture"], false);
    ASSERT_EQ(room.colors("white", "black"), "");
    // Squares 40 and 41 lie side by side in one row, and a draughts move is diagonal.
    EXPECT_EQ(room.path(1, 40, 41), "INVALID-MOVE");
    int plies = 0;
    // The limit of 600 plies keeps a game that never ends from hanging the test; the check after
    // the loop then fails instead.
    while (!room.session.round_over() && plies < 600) {
        const json s = room.session.state_for(1);
        // The legal moves are computed from the state the room shows, including its own rules, so
        // an optional capture is treated the same on both sides. Seat 1 has white here, so the
        // turn's colour can also serve as the seat number below.
        const json legal = CheckersRules::legal_moves(s["board"], s["turn"].get<int>(), s["rules"]);
        // A side without a move should already have ended the round, so an empty list here means
        // the room missed the result.
        ASSERT_FALSE(legal.empty());
        // The last legal move of each side keeps the game moving toward an end.
        ASSERT_EQ(room.move(s["turn"].get<int>(), {{"path", legal.back()["path"]}}), "") << plies;
        ++plies;
    }
    ASSERT_TRUE(room.session.round_over());
    const std::string outcome = room.session.state_for(2)["outcome"];
    // A win is written as the colour "1" or "2", which equals the seat in this room, so the
    // outcome serves directly as the key into the scores. One round has been played, so that count
    // is exactly 1.
    const std::string key = outcome == "draw" ? "draw" : outcome;
    EXPECT_EQ(room.session.scores()[key], 1) << outcome;
}
