#include "chess_test_fen.h"
#include "table/chess_rules.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// apply looks only at the moves of the source square and stops the search of
// the replies as soon as it knows enough. Whatever it concludes must match
// the full list of legal moves.
void check_tree(const json &state, int depth, const std::string &where)
{
    const int side = state["turn"].get<int>();
    for (const json &m : ChessRules::legal_moves(state["board"], side, state["rules"])) {
        json child = state;
        ASSERT_TRUE(ChessRules::apply(child, side, {{"path", m["path"]}, {"promotion", m["promotion"]}}))
            << where << " " << m.dump();
        const int next = child["turn"].get<int>();
        const json replies = ChessRules::legal_moves(child["board"], next, child["rules"]);
        bool en_passant = false;
        for (const json &r : replies)
            en_passant = en_passant || r["ep"] != -1;

        const std::string outcome = child["outcome"].get<std::string>();
        if (replies.empty())
            EXPECT_EQ(outcome, ChessRules::in_check(child["board"], next) ? std::to_string(side) : "draw") << where;
        else
            EXPECT_NE(outcome, std::to_string(side)) << where;

        const std::string key = ChessRules::key(child);
        const std::string shown = key.substr(key.rfind(' ') + 1);
        EXPECT_EQ(shown, en_passant ? ChessRules::square(child["rules"]["ep"].get<int>()) : "-") << where << " " << key;
        EXPECT_EQ(child["repetitions"][key], state["repetitions"].value(key, 0) + 1) << where;

        if (depth > 1) {
            child["outcome"] = "";
            check_tree(child, depth - 1, where);
        }
    }
}

} // namespace

TEST(ChessApply, ConclusionsMatchTheFullMoveList)
{
    const char *positions[] = {
        // En passant possible, pinned, or only apparent.
        "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1",
        "8/8/8/8/k2Pp2Q/8/8/3K4 b - d3 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        // Mates and stalemates a move or two away.
        "7k/5Q2/6K1/8/8/8/8/8 w - - 0 1",
        "k7/8/1Q6/8/8/8/8/7K w - - 0 1",
        // Boards no game reaches: two white kings, and no white king at all.
        "K6K/8/8/8/8/8/8/r3k3 w - - 0 1",
        "4k3/8/8/8/8/8/4p3/r7 b - - 0 1",
    };
    for (const char *fen : positions)
        check_tree(chess_state_from_fen(fen), 3, fen);
}
