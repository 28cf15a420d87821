/*
 * Plays chess through the table screen against a scripted engine process and checks what the game
 * does with a legal reply, an illegal one and none. Each test puts a chooser on the game before
 * the player's move, because that move starts the "ai" job that calls it. finish_job then lets the
 * reply arrive before the state is read.
 */
#include "board_game_fixture.h"

#include "table/chess_opponent_engine.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// The screen's computer speaks to the scripted engine built beside the tests.
TableGame::Chooser fake_engine(const char *mode, const char *move)
{
    // The setup is captured by value below, so the chooser stays usable after this function
    // returns.
    Opponent::Setup s;
    s.executable = QStringLiteral(NUFAPLAY_BINARY_DIR "/fake_engine");
    s.environment.insert(QStringLiteral("FAKE_ENGINE_MODE"), QString::fromLatin1(mode));
    s.environment.insert(QStringLiteral("FAKE_ENGINE_MOVE"), QString::fromLatin1(move));
    s.uci_ms = 1000;
    s.ready_ms = 1000;
    s.search_margin_ms = 1000;
    return [s](const json &state, const std::string &level, const JobStop &stop) {
        return Opponent::choose(state, level, stop.token, s);
    };
}

// Finds the state index by asking the rules for each square's name; an unknown name gives -1.
int sq(const char *name)
{
    for (int i = 0; i < 64; ++i)
        if (ChessRules::square(i) == name)
            return i;
    return -1;
}

} // namespace

TEST(TableChessEngine, TheEnginesReplyIsPlayedAndUndoneWithThePlayersMove)
{
    BoardRig rig;
    TableGame *g = rig.open("chess");
    ASSERT_TRUE(g);
    g->chooser = fake_engine("normal", "e7e5");
    const json start = g->state;
    g->_action({{"path", {sq("e2"), sq("e4")}}});
    ASSERT_EQ(g->job, "ai");
    rig.finish_job(g);
    EXPECT_EQ(g->state["board"][sq("e5")], -1);
    EXPECT_EQ(g->turn(), 1);
    EXPECT_EQ(g->state["ply"], 2);
    // One undo goes back over both plies, the reply and the player's own move, which leaves the
    // history empty.
    g->play->undo();
    EXPECT_EQ(g->state, start);
    EXPECT_TRUE(g->play->history.empty());
}

TEST(TableChessEngine, AnIllegalReplyIsAFailureTheHintButtonRetries)
{
    BoardRig rig;
    TableGame *g = rig.open("chess");
    ASSERT_TRUE(g);
    // The e2 pawn has gone to e4 by then, so this reply starts from an empty square.
    g->chooser = fake_engine("normal", "e2e5");
    g->_action({{"path", {sq("e2"), sq("e4")}}});
    rig.finish_job(g);
    EXPECT_EQ(g->engine_failure, Opponent::kBadMove);
    EXPECT_EQ(g->status->text(), "Расчёт остановлен");
    g->chooser = fake_engine("normal", "e7e5");
    rig.button("CheckersHintButton")->click();
    rig.finish_job(g);
    EXPECT_EQ(g->engine_failure, "");
    EXPECT_EQ(g->state["board"][sq("e5")], -1);
}

TEST(TableChessEngine, StoppingASilentThinkEndsTheEngineAndPlaysNothing)
{
    BoardRig rig;
    TableGame *g = rig.open("chess");
    ASSERT_TRUE(g);
    g->chooser = fake_engine("silent-go", "e7e5");
    g->_action({{"path", {sq("e2"), sq("e4")}}});
    ASSERT_EQ(g->job, "ai");
    QThread::msleep(100); // let the exchange reach its wait after "go"
    g->stop_job();
    EXPECT_EQ(g->job, "");
    EXPECT_FALSE(g->thread.exists());
    // The player's move stands and it is still black's turn; a requested stop is not recorded as
    // an engine failure.
    EXPECT_EQ(g->turn(), 2);
    EXPECT_EQ(g->engine_failure, "");
}
