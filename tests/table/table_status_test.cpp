// The status line of chess and draughts against the computer and at one device: whose
// move it is in the player's words, and the check, whoever is to move.
#include "board_game_fixture.h"
#include "chess_test_fen.h"

#include <gtest/gtest.h>

TEST(TableStatus, WhoseMoveAndTheCheck)
{
    struct Case {
        const char *name;
        const char *kind, *mode;
        int human;              // the player's colour against the computer
        const char *fen;        // chess only; "" keeps the opening position
        int turn;               // draughts: the side to move
        const char *status;
    } cases[] = {
        {"chess, the player's move", "chess", "solo", 1, "", 1, "Ваш ход"},
        {"chess, the computer's move", "chess", "solo", 2, "", 1, "Ход компьютера"},
        {"chess, the player in check", "chess", "solo", 2,
         "rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", 2, "Ваш ход · Шах"},
        {"chess, the computer in check", "chess", "solo", 1,
         "rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", 2, "Ход компьютера · Шах"},
        {"chess at one device in check", "chess", "local", 1,
         "rnbqkbnr/ppppp1pp/5p2/7Q/4P3/8/PPPP1PPP/RNB1KBNR b KQkq - 1 2", 2, "Ход чёрных · Шах"},
        {"draughts, the player's move", "checkers", "solo", 2, "", 2, "Ваш ход"},
        {"draughts, the computer's move", "checkers", "solo", 1, "", 2, "Ход компьютера"},
        {"draughts at one device", "checkers", "local", 1, "", 2, "Ход чёрных"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardRig rig;
        TableGame *g = rig.open(c.kind, c.mode);
        ASSERT_TRUE(g);
        g->stop_job();
        g->play->human = c.human;
        if (*c.fen) {
            const nlohmann::json clock = g->state.value("clock", nlohmann::json::object());
            g->state = chess_state_from_fen(c.fen);
            g->state["clock"] = clock;
        } else {
            g->state["turn"] = c.turn;
        }
        g->refresh();
        EXPECT_EQ(g->status->text().toStdString(), c.status);
    }
}
