/*
 * Checks which moment of an attack clip is shown for the archer, the mage and the enemies, given
 * the time since the attack and the share of the wind-up done.
 */
#include "games/survival/survival_actions.h"

#include <gtest/gtest.h>

namespace A = SurvivalActions;

TEST(SurvivalActions, ActionTimesByModel)
{
    struct Case {
        const char *what;
        double got, want;
    };
    // A negative time means no attack is running, and a result of -1 that no action is drawn. The
    // archer's draw runs from 0 to 0.149, so half a draw gives 0.0745 and a full one stays just
    // short of 0.15, where the release begins.
    const Case cases[] = {
        {"archer at release", A::archer(0, 0.5), 0.15},
        {"archer mid release", A::archer(0.06, 0.5), 0.18},
        {"archer drawing", A::archer(-1, 0.5), 0.5 * 0.149},
        {"archer follow-through", A::archer(0.18, 0), 0.245},
        {"archer wind-up comes before the follow-through", A::archer(0.18, 0.2), 0.2 * 0.149},
        {"archer idle", A::archer(0.3, 0), -1},
        {"mage cast start", A::mage(0, 0), 0.132},
        {"mage cast end", A::mage(0.239999, 0), 0.132 + 0.178 * 0.239999 / 0.24},
        {"mage winding", A::mage(-1, 1), 0.131},
        {"mage idle", A::mage(0.24, 0), -1},
        {"troll throw", A::enemy(3, 0.2, 0), 0.3},
        {"troll wind-up", A::enemy(3, -1, 0.5), 0.0495},
        {"troll idle", A::enemy(3, 0.3, 0), -1},
        {"orc slash", A::enemy(0, 0.25, 0.9), 0.25},
        {"orc wind-up is not drawn", A::enemy(0, -1, 0.9), -1},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-12) << c.what;
    EXPECT_GE(A::archer(0, 0), A::ARCHER_RELEASE) << "the arrow leaves exactly as the release begins";
    EXPECT_LT(A::archer(-1, 1), A::ARCHER_RELEASE) << "a full draw still holds the arrow";
    EXPECT_LT(A::enemy(3, -1, 1), A::TROLL_RELEASE);
    EXPECT_LT(A::mage(-1, 1), A::MAGE_RELEASE);
}
