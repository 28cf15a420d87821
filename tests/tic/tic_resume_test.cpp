/*
 * Checks that a tic-tac-toe round written out by save_data can be taken up again by resume, and
 * that resume refuses damaged data as a whole. The tests build a round by playing moves, save it
 * as JSON, alter the JSON where needed and hand it to another TicRound. The infinite round from
 * running_round is the usual source, because it fills the move queues and the position counts as
 * well as the board. State is then compared through the accessors or by saving again.
 */
#include "tic/tic_round.h"
#include "tic_test_util.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using nlohmann::json;

namespace {

// A running infinite round: X holds 1 5 2 (1 oldest), O holds 3 4 8, O to move.
TicRound running_round()
{
    TicRound round;
    round.start_series("infinite");
    // The seventh move is X's fourth mark, so X's oldest, on 0, leaves the board. That frees cell
    // 0, which a later test has O take.
    for (int index : {0, 3, 1, 4, 5, 8, 2})
        round.apply_move(index);
    // Three different non-zero counts, so a score that is swapped or dropped on the way shows up.
    round.set_scores({{"X", 2}, {"O", 1}, {"draw", 3}});
    return round;
}

// Saved games come back from the store with every number as a real.
json as_reals(const json &value)
{
    // Booleans are not numbers to the JSON library, so they pass through unchanged, as texts do.
    if (value.is_number())
        return value.get<double>();
    json copy = value;
    // Arrays and objects are rebuilt level by level: item.value() refers into the copy, so the
    // caller's value stays untouched.
    if (value.is_structured())
        for (auto &item : copy.items())
            item.value() = as_reals(item.value());
    return copy;
}

} // namespace

TEST(TicResume, SavedGameRoundTrips)
{
    const TicRound saved = running_round();
    const json data = saved.save_data("local", "easy");
    // The exact text can be compared because the library keeps object keys sorted; only the id
    // varies, so it is spliced in. Each key in positions is itself JSON text holding the board,
    // X's queue, O's queue and the side to move. There are eight, the empty start plus one after
    // each of the seven moves.
    EXPECT_EQ(data.dump(),
              R"({"board":["","X","X","O","O","X","","","O"],"difficulty":"easy","id":")"
                  + saved.round_id().toStdString()
                  + R"(","mode":"local","order":{"O":[3,4,8],"X":[1,5,2]},"positions":{)"
                    R"("[[\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"],[],[],\"X\"]":1,)"
                    R"("[[\"\",\"X\",\"X\",\"O\",\"O\",\"X\",\"\",\"\",\"O\"],[1,5,2],[3,4,8],\"O\"]":1,)"
                    R"("[[\"X\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"],[0],[],\"O\"]":1,)"
                    R"("[[\"X\",\"\",\"\",\"O\",\"\",\"\",\"\",\"\",\"\"],[0],[3],\"X\"]":1,)"
                    R"("[[\"X\",\"X\",\"\",\"O\",\"\",\"\",\"\",\"\",\"\"],[0,1],[3],\"O\"]":1,)"
                    R"("[[\"X\",\"X\",\"\",\"O\",\"O\",\"\",\"\",\"\",\"\"],[0,1],[3,4],\"X\"]":1,)"
                    R"("[[\"X\",\"X\",\"\",\"O\",\"O\",\"X\",\"\",\"\",\"\"],[0,1,5],[3,4],\"O\"]":1,)"
                    R"("[[\"X\",\"X\",\"\",\"O\",\"O\",\"X\",\"\",\"\",\"O\"],[0,1,5],[3,4,8],\"X\"]":1},)"
                    R"("scores":{"O":1,"X":2,"draw":3},"starter":"X","turn":"O","variant":"infinite"})");

    for (const json &stored : {data, as_reals(json::parse(data.dump()))}) {
        TicRound round;
        // Starting as classic makes the infinite() check below meaningful: the variant has to come
        // from the saved data.
        round.start_series("classic");
        QString mode, difficulty;
        ASSERT_TRUE(round.resume(stored, &mode, &difficulty));
        EXPECT_EQ(mode, "local");
        EXPECT_EQ(difficulty, "easy");
        EXPECT_EQ(round.save_data("local", "easy"), data);
        EXPECT_EQ(round.outcome(), QString());
        EXPECT_TRUE(round.infinite());
        // Play goes on where it stopped: O takes the freed 0 and wins on 0-4-8.
        ASSERT_TRUE(round.apply_move(0));
        // O's queue 3, 4, 8 takes 0 and drops 3, leaving 4, 8, 0. This works only if the queue's
        // order was restored along with the board.
        EXPECT_EQ(round.outcome(), "O");
        EXPECT_EQ(round.scores().value("O"), 2);
    }
}

TEST(TicResume, ClassicRoundTrips)
{
    TicRound saved;
    saved.start_series("classic");
    // The second round of a series is opened by O, so 4 and 8 become O's and 0 X's, and the
    // starter differs from a fresh series.
    saved.new_round();
    for (int index : {4, 0, 8})
        saved.apply_move(index);
    TicRound round;
    ASSERT_TRUE(round.resume(saved.save_data("solo", "impossible")));
    EXPECT_EQ(round.board(), tic_board("X...O...O"));
    EXPECT_EQ(round.round_starter(), "O");
    EXPECT_EQ(round.turn(), "X");
    EXPECT_FALSE(round.infinite());
    EXPECT_EQ(round.round_id(), saved.round_id());
}

TEST(TicResume, MalformedSavedGameIsRefused)
{
    struct Case {
        const char *name;
        std::function<void(json &)> spoil;
    };
    // Each case breaks one rule and leaves the rest plausible, so a refusal points at that rule.
    // Infinity and NaN are set in memory because JSON text cannot carry them.
    const Case cases[] = {
        {"not an object", [](json &d) { d = json::array({d}); }},
        {"board of eight", [](json &d) { d["board"].erase(8); }},
        {"board of ten", [](json &d) { d["board"].push_back(""); }},
        {"board not a list", [](json &d) { d["board"] = "XX.OO.X.O"; }},
        {"lower-case mark", [](json &d) { d["board"][0] = "x"; }},
        {"number as a mark", [](json &d) { d["board"][6] = 1; }},
        {"board already won", [](json &d) {
             // O's mark moves from 3 to 0 in both the board and the queue. The two still agree, so
             // the finished 0-4-8 line is what must be refused.
             d["board"][3] = "";
             d["board"][0] = "O";
             d["order"]["O"] = {4, 8, 0};
         }},
        {"order index too large", [](json &d) { d["order"]["X"][2] = 9; }},
        {"order index negative", [](json &d) { d["order"]["X"][0] = -1; }},
        {"order index a text", [](json &d) { d["order"]["X"][0] = "1"; }},
        {"order index not finite", [](json &d) { d["order"]["X"][0] = std::numeric_limits<double>::infinity(); }},
        {"order index huge", [](json &d) { d["order"]["X"][0] = 1e300; }},
        {"four marks a side", [](json &d) {
             // Cell 7 goes into the board and X's queue alike, leaving the limit of three marks as
             // the broken rule.
             d["board"][7] = "X";
             d["order"]["X"].push_back(7);
         }},
        {"order names the other side's cell", [](json &d) { d["order"]["X"][0] = 3; }},
        {"order names an empty cell", [](json &d) { d["order"]["X"][0] = 6; }},
        {"order repeats a cell", [](json &d) { d["order"]["X"] = {1, 1, 2}; }},
        {"order misses a mark", [](json &d) { d["order"]["O"].erase(0); }},
        {"order without O", [](json &d) { d["order"].erase("O"); }},
        {"order a list", [](json &d) { d["order"] = json::array({json::array(), json::array()}); }},
        {"classic with an order", [](json &d) { d["variant"] = "classic"; }},
        {"turn unknown", [](json &d) { d["turn"] = "Z"; }},
        {"turn lower case", [](json &d) { d["turn"] = "o"; }},
        {"turn a number", [](json &d) { d["turn"] = 1; }},
        {"turn missing", [](json &d) { d.erase("turn"); }},
        {"starter unknown", [](json &d) { d["starter"] = "draw"; }},
        {"variant unknown", [](json &d) { d["variant"] = "mega"; }},
        {"online mode", [](json &d) { d["mode"] = "online"; }},
        {"difficulty not a text", [](json &d) { d["difficulty"] = 2; }},
        {"id missing", [](json &d) { d.erase("id"); }},
        {"id empty", [](json &d) { d["id"] = ""; }},
        {"id a number", [](json &d) { d["id"] = 7; }},
        {"positions a list", [](json &d) { d["positions"] = json::array(); }},
        {"position count a text", [](json &d) { d["positions"].begin().value() = "1"; }},
        {"position count negative", [](json &d) { d["positions"].begin().value() = -1; }},
        {"position count already a draw", [](json &d) { d["positions"].begin().value() = 3; }},
        {"scores missing", [](json &d) { d.erase("scores"); }},
        {"score missing", [](json &d) { d["scores"].erase("draw"); }},
        {"score negative", [](json &d) { d["scores"]["X"] = -2; }},
        {"score a text", [](json &d) { d["scores"]["O"] = "1"; }},
        {"score too large", [](json &d) { d["scores"]["O"] = 5e9; }},
        {"score not a number", [](json &d) { d["scores"]["O"] = std::numeric_limits<double>::quiet_NaN(); }},
        {"score a boolean", [](json &d) { d["scores"]["O"] = true; }},
        {"score at the int limit", [](json &d) { d["scores"]["X"] = 2147483647.0; }},
        {"score just past a billion", [](json &d) { d["scores"]["draw"] = 1000000001; }},
        {"level unknown", [](json &d) { d["difficulty"] = "hard"; }},
        {"level empty", [](json &d) { d["difficulty"] = ""; }},
        {"level in capitals", [](json &d) { d["difficulty"] = "Easy"; }},
    };
    const json good = running_round().save_data("solo", "normal");
    for (const Case &c : cases) {
        // A fresh copy for each case, so damage does not add up from one to the next.
        json data = good;
        c.spoil(data);
        TicRound round;
        round.start_series("classic");
        round.apply_move(4);
        // The round has a game of its own under way; comparing full saves shows that a refusal
        // leaves no part of it half replaced.
        const json before = round.save_data("local", "easy");
        // Marker values reveal whether a refused resume writes to its output arguments.
        QString mode = "kept", difficulty = "kept";
        EXPECT_FALSE(round.resume(data, &mode, &difficulty)) << c.name;
        EXPECT_EQ(round.save_data("local", "easy"), before) << c.name;
        EXPECT_EQ(mode, "kept") << c.name;
        EXPECT_EQ(difficulty, "kept") << c.name;
    }
}

TEST(TicResume, LevelsAndTheLargestScoreAreTakenAndCountingStopsThere)
{
    for (const char *level : {"easy", "normal", "impossible"}) {
        TicRound round;
        QString difficulty;
        // The mode pointer may be null when the caller wants only the difficulty.
        ASSERT_TRUE(round.resume(running_round().save_data("solo", level), nullptr, &difficulty)) << level;
        EXPECT_EQ(difficulty, level);
    }
    json data = running_round().save_data("local", "normal");
    data["scores"]["O"] = 1000000000.0;
    TicRound round;
    ASSERT_TRUE(round.resume(data));
    // O wins the same round played again from the start: the score stays at the cap.
    round.restart();
    // X must open again for this to work: X gets 0, 1, 8 and O gets 3, 4, 5, the middle row. With
    // O opening, the same list would give X the win.
    for (int index : {0, 3, 1, 4, 8, 5})
        round.apply_move(index);
    ASSERT_EQ(round.outcome(), "O");
    // The win is not added to the full count. One more would be 1000000001, a value the refusal
    // cases above reject as a score.
    EXPECT_EQ(round.scores().value("O"), 1000000000) << "the score never climbs toward an overflow";
}

TEST(TicResume, WholeRealsAreCutTowardZero)
{
    json data = running_round().save_data("solo", "normal");
    // Cutting gives 1, X's real cell. Rounding would give 2, repeating a cell already in the
    // queue, and the save would be refused.
    data["order"]["X"][0] = 1.7;
    data["scores"]["X"] = 2.9;
    TicRound round;
    ASSERT_TRUE(round.resume(data));
    EXPECT_EQ(round.move_order().value("X"), QList<int>({1, 5, 2}));
    EXPECT_EQ(round.scores().value("X"), 2);
    // Keys the round does not know are no reason to refuse it.
    data["extra"] = {{"anything", 1}};
    // The same round object takes the game a second time, so resume does not need a fresh one.
    EXPECT_TRUE(round.resume(data));
}
