/*
 * Runs Opponent::choose against a fake engine process and checks both sides of the UCI exchange:
 * the commands the engine received and the JSON move or error that came back. The fixture's fake()
 * builds a Setup from a behaviour mode and a scripted answer, and the engine's log shows how far
 * the conversation got. The order under test is uci, options, isready, position, go, then stop and
 * quit. Failed exchanges must also end with the process gone.
 */
#include "opponent_fixture.h"

#include "chess_test_fen.h"
#include "table/chess_rules.h"

#include <QElapsedTimer>

using json = nlohmann::json;

namespace {

// The text choose must send for ChessRules::initial(), counters included.
const char *const kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The values are kept as text because they are compared with whole command lines.
struct LevelCase {
    const char *level;
    const char *limit;
    const char *elo;
    const char *go;
};

} // namespace

TEST_F(OpponentFake, NormalExchangeSendsTheLevelsOptionsInOrder)
{
    // The strongest level still sends an Elo of 1600, but with the strength limit off the engine
    // doesn't apply it.
    const LevelCase cases[] = {
        {"easy", "true", "1000", "go movetime 200"},
        {"normal", "true", "1600", "go movetime 400"},
        {"impossible", "false", "1600", "go movetime 800"},
    };
    for (const LevelCase &c : cases) {
        SCOPED_TRACE(c.level);
        // The log is removed before each exchange so that the comparison covers this level's
        // commands alone.
        QFile::remove(log_path());
        const json state = ChessRules::initial();
        const json move = Opponent::choose(state, c.level, token, fake("normal"));
        EXPECT_EQ(move["path"], json::array({52, 36}));
        const std::string net = dir.filePath(QStringLiteral("net.nnue")).toStdString();
        // The full list is compared, so an extra, missing or reordered command fails. Options must
        // come before isready, whose answer confirms that the engine has taken them in.
        const std::vector<std::string> expected = {
            "uci",
            "setoption name Threads value 1",
            "setoption name Hash value 16",
            "setoption name Ponder value false",
            "setoption name OwnBook value false",
            "setoption name Use tablebases value false",
            "setoption name NNUE File value " + net,
            std::string("setoption name UCI_LimitStrength value ") + c.limit,
            std::string("setoption name UCI_Elo value ") + c.elo,
            "isready",
            std::string("position fen ") + kStart,
            c.go,
            "stop",
            "quit",
        };
        EXPECT_EQ(received(), expected);
        // Stops the test before log()[1] would read past the end of a short log.
        ASSERT_GE(log().size(), 2u);
        EXPECT_EQ(log()[1], "args -H 16M -c 1");
        EXPECT_TRUE(engine_gone());
    }
}

TEST_F(OpponentFake, NetworkOptionIsLeftOutWithoutAFileOrWithALineBreak)
{
    for (const QString &network : {QString(), QStringLiteral("/tmp/a\nquit\n.nnue")}) {
        QFile::remove(log_path());
        Opponent::Setup s = fake("normal");
        // UCI commands are single lines, so the second path would split into three: the option cut
        // off at "/tmp/a", then "quit", then ".nnue". Leaving the option out must not fail the
        // exchange.
        s.network = network;
        EXPECT_FALSE(Opponent::choose(ChessRules::initial(), "normal", token, s).contains("error"));
        EXPECT_FALSE(received_line("setoption name NNUE"));
        // The smuggled "quit" never reached the engine as a command of its own.
        EXPECT_TRUE(received_line("position fen "));
    }
}

// Each way an exchange can go wrong: the text it ends with, how far the
// conversation got, and that no engine process is left behind.
TEST_F(OpponentFake, FailuresEndTheProcessWithTheirText)
{
    struct Case {
        const char *mode;
        const char *move;
        // A move counts as success only by its path; an error must be the whole result, with no
        // other key beside it.
        const char *error; // nullptr: a move comes back
        bool options_sent;
        bool position_sent;
    };
    // The flags follow the waits: without "uciok" no option goes out, without "readyok" the
    // options are out but no position, and after a silent "go" both have been sent. "e2e5" is well
    // formed but matches no legal move, so it ends like the unreadable answers.
    const Case cases[] = {
        {"no-uciok", "e2e4", Opponent::kNoAnswer, false, false},
        {"no-readyok", "e2e4", Opponent::kNoAnswer, true, false},
        {"silent-go", "e2e4", Opponent::kNoAnswer, true, true},
        {"normal", "e2e5", Opponent::kBadMove, true, true},
        {"normal", "", Opponent::kBadMove, true, true},      // "bestmove" and nothing after it
        {"normal", "(none)", Opponent::kBadMove, true, true},
        {"normal", "e2", Opponent::kBadMove, true, true},
        {"ignore-quit", "e2e4", nullptr, true, true},        // killed after the grace
        {"stderr-flood", "e2e4", nullptr, true, true},       // megabytes on stderr before "uciok"
        {"stdout-flood", "e2e4", nullptr, true, true},       // a 4 MB line and 2000 more before "uciok"
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.move);
        QFile::remove(log_path());
        const json result = Opponent::choose(ChessRules::initial(), "easy", token, fake(c.mode, c.move));
        if (c.error)
            EXPECT_EQ(result, json({{"error", c.error}}));
        else
            EXPECT_EQ(result["path"], json::array({52, 36}));
        EXPECT_EQ(received_line("setoption"), c.options_sent);
        EXPECT_EQ(received_line("position"), c.position_sent);
        // Quit is expected in every row, including those where the engine never answered.
        EXPECT_TRUE(received_line("quit"));
        EXPECT_TRUE(engine_gone());
    }
}

TEST_F(OpponentFake, AnswerMapsToTheMatchingLegalMove)
{
    struct Case {
        const char *fen;
        const char *answer;
        int from, to, promotion;
        // The rook's from and to squares when castling, otherwise an empty array.
        json rook;
    };
    // The engine names only the king's step when castling: "e1g1" is 60 to 62, and the rook pair
    // 63 to 61 has to come from the matching legal move. The promotion letter picks among moves
    // with the same path: q gives 5, n gives 2, and 0 means no promotion.
    const Case cases[] = {
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", 12, 4, 5, json::array()},
        {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", 12, 4, 2, json::array()},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", 60, 62, 0, json::array({63, 61})},
        {"r3k3/8/8/8/8/8/8/4K3 b q - 0 1", "e8c8", 4, 2, 0, json::array({0, 3})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        const json move = Opponent::choose(chess_state_from_fen(c.fen), "normal", token, fake("normal", c.answer));
        EXPECT_EQ(move["path"], json::array({c.from, c.to}));
        EXPECT_EQ(move["promotion"], c.promotion);
        EXPECT_EQ(move["rook"], c.rook);
    }
    // A promotion must name its piece.
    EXPECT_EQ(Opponent::choose(chess_state_from_fen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1"), "normal", token,
                               fake("normal", "e7e8")),
              json({{"error", Opponent::kBadMove}}));
}

TEST_F(OpponentFake, NoEngineOrNoProcessFailsBeforeAnyExchange)
{
    Opponent::Setup s = fake("normal");
    // An empty path and a path to nothing both count as no engine, unlike the file below, which
    // exists but can't be started and so gives a different error.
    s.executable.clear();
    EXPECT_EQ(Opponent::choose(ChessRules::initial(), "easy", token, s), json({{"error", Opponent::kUnavailable}}));
    s.executable = dir.filePath(QStringLiteral("missing"));
    EXPECT_EQ(Opponent::choose(ChessRules::initial(), "easy", token, s), json({{"error", Opponent::kUnavailable}}));

    // A file that exists but cannot be run.
    QFile plain(dir.filePath(QStringLiteral("not-a-program")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("text");
    plain.close();
    s.executable = plain.fileName();
    EXPECT_EQ(Opponent::choose(ChessRules::initial(), "easy", token, s), json({{"error", Opponent::kNoStart}}));

    // A state with no readable position is never sent.
    json broken = ChessRules::initial();
    // Code 9 is no piece, so the position has no FEN text. The engine itself is usable here, which
    // leaves the state as the only cause of the error.
    broken["board"][0] = 9;
    EXPECT_EQ(Opponent::choose(broken, "easy", token, fake("normal")), json({{"error", Opponent::kBadMove}}));
    // Covers all the calls above: a fake engine that had started would have logged at least its
    // arguments.
    EXPECT_TRUE(log().empty());
}

// The one case with the real set-up wait.
TEST_F(OpponentFake, MissingUciokCostsTheFullWait)
{
    Opponent::Setup s = fake("no-uciok");
    // Takes the default from a fresh Setup, so the test follows that value if it changes.
    s.uci_ms = Opponent::Setup{}.uci_ms;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Opponent::choose(ChessRules::initial(), "normal", token, s), json({{"error", Opponent::kNoAnswer}}));
    // Only a lower bound: giving up early fails, while a slow machine doesn't.
    EXPECT_GE(clock.elapsed(), 4000);
    // No option appears because "uciok" never came, yet stop and quit are still sent after the
    // wait runs out.
    EXPECT_EQ(received(), (std::vector<std::string>{"uci", "stop", "quit"}));
    EXPECT_TRUE(engine_gone());
}
