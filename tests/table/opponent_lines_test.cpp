/*
 * Feeds pieces of engine output to a line buffer and checks which line it hands out for an
 * expected word. Text goes in through add() in pieces of any shape, and take() then looks for a
 * complete line that begins with that word. The cases also fix what stays buffered between calls
 * and how much.
 */
#include "table/chess_opponent_pipe_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The engine's output as the bridge reads it, fed in pieces as a pipe would.
TEST(OpponentLines, TakesTheFirstCompleteLineStartingWithTheWord)
{
    struct Case {
        std::vector<std::string> chunks;
        const char *word;
        const char *expected; // nullptr: nothing yet
    };
    const Case cases[] = {
        {{"id name X\noption name Hash\nuciok\n"}, "uciok", "uciok"},
        {{"uciokay\nuciok\n"}, "uciok", "uciok"},
        {{"  bestmove e2e4 ponder e7e5 \r\n"}, "bestmove ", "bestmove e2e4 ponder e7e5"},
        {{"info depth 3\nbest", "move g1f3\n"}, "bestmove", "bestmove g1f3"},
        {{"bestmove e2e4"}, "bestmove", nullptr},  // not complete before its newline
        {{"bestmove\n"}, "bestmove", "bestmove"},
        {{"bestmoves e2e4\n"}, "bestmove", nullptr},
        {{"readyok\n"}, "uciok", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chunks.front());
        EnginePipe::Lines lines;
        for (const std::string &chunk : c.chunks)
            lines.add(chunk);
        std::string line;
        const bool took = lines.take(c.word, line);
        EXPECT_EQ(took, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(line, c.expected);
        }
    }
}

TEST(OpponentLines, LinesAfterTheAnswerWaitForTheNextQuestion)
{
    EnginePipe::Lines lines;
    lines.add("uciok\nreadyok\n");
    std::string line;
    ASSERT_TRUE(lines.take("uciok", line));
    // Both lines came in one piece, so taking uciok must leave readyok behind.
    ASSERT_TRUE(lines.take("readyok", line));
    EXPECT_EQ(line, "readyok");
    EXPECT_EQ(lines.pending(), 0u);
}

TEST(OpponentLines, AnOverlongLineIsDroppedToItsEnd)
{
    EnginePipe::Lines lines;
    lines.add("bestmove ");
    const std::string noise(4096, 'x');
    // Without a newline, 9 + 40 * 4096 = 163849 bytes arrive as one line.
    for (int i = 0; i < 40; ++i) {
        lines.add(noise);
        EXPECT_LE(lines.pending(), EnginePipe::Lines::kCap);
    }
    std::string line;
    // The newline ends the dropped line, whose opening bestmove must not count; best already
    // belongs to the next line and has to be kept.
    lines.add(noise + "\nbest");
    EXPECT_FALSE(lines.take("bestmove", line));
    lines.add("move e2e4\n");
    ASSERT_TRUE(lines.take("bestmove", line));
    EXPECT_EQ(line, "bestmove e2e4");
}
