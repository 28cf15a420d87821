#include "chess_test_fen.h"
#include "table/chess_opponent_engine.h"
#include "table/chess_rules.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using json = nlohmann::json;

// The engine this build really uses: the launcher in the development tree,
// which runs Debian's stockfish.
TEST(OpponentStockfish, LauncherIsFoundInTheSourceFolder)
{
    EXPECT_EQ(Opponent::executable(), QDir(QStringLiteral(NUFAPLAY_SOURCE_DIR)).absoluteFilePath(
                                          QStringLiteral("engines/arasan/linux/arasan")));
    EXPECT_TRUE(Opponent::available());
    // The build copies it beside the program too, for a tree without sources.
    EXPECT_TRUE(QFileInfo(QStringLiteral(NUFAPLAY_BINARY_DIR "/engines/arasan/linux/arasan")).isExecutable());
}

TEST(OpponentStockfish, AnswersAGamePositionWithALegalMoveAtEachLevel)
{
    if (!QFileInfo(QStringLiteral("/usr/games/stockfish")).isExecutable())
        GTEST_SKIP() << "Debian's stockfish is not installed";
    // A middle game with both sides castled, pieces to take and a check to give.
    const json state =
        chess_state_from_fen("r1bq1rk1/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8");
    for (const char *level : {"easy", "normal", "impossible"}) {
        SCOPED_TRACE(level);
        const json move = Opponent::choose(state, level, CancelToken());
        ASSERT_FALSE(move.contains("error")) << move.dump();
        ASSERT_TRUE(move.contains("path"));
        json after = state;
        EXPECT_TRUE(ChessRules::apply(after, 1, move));
    }
}

TEST(OpponentStockfish, ProgramWideChooseUsesTheCurrentToken)
{
    if (!QFileInfo(QStringLiteral("/usr/games/stockfish")).isExecutable())
        GTEST_SKIP() << "Debian's stockfish is not installed";
    Opponent::reset_cancel();
    json state = ChessRules::initial();
    ASSERT_TRUE(chess_play(state, {"e2e4"}));
    const json move = Opponent::choose(state, "easy");
    json after = state;
    EXPECT_TRUE(ChessRules::apply(after, 2, move)) << move.dump();

    Opponent::cancel();
    EXPECT_EQ(Opponent::choose(state, "easy"), json::object());
    Opponent::reset_cancel();
}
