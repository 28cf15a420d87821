#include "table/checkers_ai.h"
#include "table/checkers_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using nlohmann::json;

namespace {

std::int64_t frozen() { return 0; }

} // namespace

// A flag that is never raised changes nothing: same move, same work, same depth.
TEST(CheckersAiStop, AnUnraisedFlagLeavesTheSearchAsItWas)
{
    const json state = CheckersRules::initial();
    for (const char *level : {"normal", "impossible"}) {
        SCOPED_TRACE(level);
        CheckersAi plain(11, frozen);
        CheckersAi flagged(11, frozen);
        flagged.set_stop(std::make_shared<std::atomic<bool>>(false));
        EXPECT_EQ(plain.choose(state, level), flagged.choose(state, level));
        EXPECT_EQ(plain.nodes(), flagged.nodes());
        EXPECT_EQ(plain.completed_depth(), flagged.completed_depth());
    }
}

// A raised flag ends the search at its next deadline check, still with a legal move.
TEST(CheckersAiStop, ARaisedFlagEndsTheSearchAtOnce)
{
    const json state = CheckersRules::initial();
    CheckersAi full(11, frozen);
    full.choose(state, "impossible");
    CheckersAi stopped(11, frozen);
    auto flag = std::make_shared<std::atomic<bool>>(true);
    stopped.set_stop(flag);
    const json move = stopped.choose(state, "impossible");
    EXPECT_LT(stopped.nodes(), full.nodes() / 10);
    bool legal = false;
    for (const json &m : CheckersRules::legal_moves(state["board"], 1, state["rules"]))
        legal = legal || m == move;
    EXPECT_TRUE(legal);
}
