#include "board_game_fixture.h"
#include "chess_test_fen.h"
#include "table/checkers_rules.h"
#include "table/checkers_store.h"
#include "table/chess_rules.h"
#include "table/chess_store.h"
#include "table/repetition_history.h"

#include <QHash>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

using nlohmann::json;

namespace {

const char *const kId = "0123456789abcdef0123456789abcdef";

// The knights go out and back: every fourth half-move repeats the start, so the
// tables count past one and the side to move may claim the draw.
const std::initializer_list<const char *> kShuffle = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};

// Plays moves on a chess screen at one device, as the buttons would.
void play(TableGame *g, std::initializer_list<const char *> moves)
{
    for (const char *m : moves) {
        const std::string text = m;
        const char from[3] = {text[0], text[1], 0};
        const char to[3] = {text[2], text[3], 0};
        g->_action(chess_action(from, to, -1));
        BoardRig::settle_board(g);
    }
}

// A chess game of `plies` half-moves whose moves follow a fixed rule, and the
// states before each of them.
bool long_chess(int plies, json &state, json &history)
{
    for (int salt = 7; salt < 400; ++salt) {
        state = ChessRules::initial();
        history = json::array();
        bool ended = false;
        for (int ply = 0; ply < plies && !ended; ++ply) {
            const int turn = state["turn"].get<int>();
            const json moves = ChessRules::legal_moves(state["board"], turn, state["rules"]);
            if (moves.empty() || state["outcome"] != "") {
                ended = true;
                break;
            }
            history.push_back(state);
            const json &m = moves[(ply * 31 + salt) % moves.size()];
            ended = !ChessRules::apply(state, turn, {{"path", m["path"]}}) || state["outcome"] != "";
        }
        if (!ended && history.size() == size_t(plies))
            return true;
    }
    return false;
}

json draughts_game(int moves, json &history)
{
    json s = CheckersRules::initial();
    history = json::array();
    for (int i = 0; i < moves; ++i) {
        const int turn = s["turn"].get<int>();
        const json legal = CheckersRules::legal_moves(s["board"], turn, s["rules"]);
        if (legal.empty() || s["outcome"] != "")
            break;
        history.push_back(s);
        EXPECT_TRUE(CheckersRules::apply(s, turn, {{"path", legal[(i * 7) % legal.size()]["path"]}}));
    }
    return s;
}

size_t entries_with_table(const json &history)
{
    size_t n = 0;
    for (const json &h : history)
        n += h.contains("repetitions") ? 1 : 0;
    return n;
}

} // namespace

// A saved history keeps one repetition table; what it rebuilds is what was played.
TEST(BoardSaves, HistoriesKeepOneTableAndRebuildExactly)
{
    json shuffle_state = ChessRules::initial(), shuffle = json::array();
    for (const char *m : kShuffle) {
        shuffle.push_back(shuffle_state);
        ASSERT_TRUE(chess_play(shuffle_state, {m}));
    }
    json long_state, long_history;
    ASSERT_TRUE(long_chess(120, long_state, long_history));
    json draughts;
    draughts_game(40, draughts);
    // An entry whose table the rules did not make from its predecessor's:
    // it must come back as it was, table and all.
    json odd = shuffle;
    odd[3]["repetitions"]["8/8/8/8/8/8/8/8 w - -"] = 4;

    const struct {
        const char *what;
        json history;
        size_t tables;
        bool chess;
    } cases[] = {
        {"knights out and back", shuffle, 1, true},
        {"a long chess game", long_history, 1, true},
        {"draughts", draughts, 1, false},
        {"a table the rules did not make", odd, 3, true},
        {"empty", json::array(), 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const json saved = json::parse(RepetitionHistory::packed(c.history).dump());
        EXPECT_EQ(entries_with_table(saved), c.tables);
        json loaded = saved;
        ASSERT_TRUE(RepetitionHistory::restore(loaded));
        EXPECT_EQ(loaded, c.history);
        for (size_t i = 0; c.chess && i < loaded.size(); ++i)
            EXPECT_EQ(ChessRules::can_claim(loaded[i]), ChessRules::can_claim(c.history[i])) << i;
    }

    // A history written with a table in every entry loads unchanged.
    json old = shuffle;
    ASSERT_TRUE(RepetitionHistory::restore(old));
    EXPECT_EQ(old, shuffle);
}

TEST(BoardSaves, AHistoryThatCannotBeRebuiltIsRefused)
{
    json shuffle_state = ChessRules::initial(), history = json::array();
    for (const char *m : kShuffle) {
        history.push_back(shuffle_state);
        ASSERT_TRUE(chess_play(shuffle_state, {m}));
    }
    const json saved = RepetitionHistory::packed(history);
    const struct {
        const char *what;
        std::function<void(json &)> spoil;
    } cases[] = {
        {"a key in the first entry",
         [](json &h) {
             h[0].erase("repetitions");
             h[0]["repetition_key"] = "x";
         }},
        {"a key that is not text", [](json &h) { h[2]["repetition_key"] = 5; }},
        {"a key beside a table", [](json &h) { h[2]["repetitions"] = json::object(); }},
        {"a key after an entry without a table", [](json &h) { h[1].erase("repetition_key"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        json h = saved;
        c.spoil(h);
        EXPECT_FALSE(RepetitionHistory::restore(h));
    }
}

// The screen writes the short form, and what it reads back is the game it played:
// the tables of every undo step, the draw claim and the current position.
TEST(BoardSaves, AChessGameSavedByTheScreenRoundTrips)
{
    BoardRig rig;
    TableGame *g = rig.open("chess", "local");
    ASSERT_TRUE(g);
    play(g, kShuffle);
    ASSERT_EQ(g->play->history.size(), kShuffle.size());
    ASSERT_TRUE(ChessRules::can_claim(g->state));
    const json played_state = g->state, played_history = g->play->history;
    const QString id = g->puzzle_id;
    ASSERT_TRUE(g->save_progress());

    const json stored = rig.store("chess")->saved_games().at(0);
    EXPECT_EQ(entries_with_table(stored["history"]), 1u);
    EXPECT_EQ(stored["state"], played_state);

    TableGame *again = rig.open("chess", "local", "easy", id);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->puzzle_id, id);
    EXPECT_EQ(again->state, played_state);
    EXPECT_EQ(again->play->history, played_history);
    EXPECT_TRUE(ChessRules::can_claim(again->state));
}

// A record written by earlier versions, a full table in every history entry,
// opens to the same game.
TEST(BoardSaves, AnOlderRecordOpensAsBefore)
{
    BoardRig rig;
    json s = ChessRules::initial(), history = json::array();
    for (const char *m : kShuffle) {
        history.push_back(s);
        ASSERT_TRUE(chess_play(s, {m}));
    }
    const json record{{"id", kId},          {"variant", "chess"}, {"mode", "local"}, {"difficulty", "easy"},
                      {"state", s},         {"history", history}, {"human", 1},
                      {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}}};
    ASSERT_TRUE(rig.store("chess")->SeriesStore::save_game(kId, record));
    TableGame *g = rig.open("chess", "local", "easy", kId);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->puzzle_id, kId);
    EXPECT_EQ(g->state, s);
    EXPECT_EQ(g->play->history, history);
}

// A saved game grows with its length, not with its square.
TEST(BoardSaves, ASavedGameGrowsLinearly)
{
    const auto saved_size = [](int plies) {
        json state, history;
        EXPECT_TRUE(long_chess(plies, state, history));
        return RepetitionHistory::packed(history).dump().size() + state.dump().size();
    };
    const size_t short_game = saved_size(100), long_game = saved_size(300);
    EXPECT_LT(double(long_game) / double(short_game), 3.5) << short_game << " -> " << long_game;
}

// The detail page lists saved games from what the store keeps beside each one,
// and rows an earlier version wrote without it are still listed.
TEST(BoardSaves, TheListComesFromTheSummaryBesideEachGame)
{
    QTemporaryDir dir;
    const std::string file = dir.filePath("chess.sqlite3").toStdString();
    json state = ChessRules::initial(), history = json::array();
    for (const char *m : {"e2e4", "e7e5", "g1f3"}) {
        history.push_back(state);
        ASSERT_TRUE(chess_play(state, {m}));
    }
    const json old{{"id", "old"}, {"variant", "chess"}, {"mode", "local"}, {"difficulty", "easy"},
                   {"state", state},  {"history", history}};
    {
        // The table as earlier versions made it, with one game in it.
        SQLite::Database db(file, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE progress (id TEXT PRIMARY KEY, data TEXT NOT NULL)");
        SQLite::Statement q(db, "INSERT INTO progress (id, data) VALUES ('old', ?)");
        q.bind(1, old.dump());
        q.exec();
    }
    ChessStore store;
    ASSERT_TRUE(store.open(file));
    json fresh = old;
    fresh["id"] = "new";
    fresh["mode"] = "solo";
    fresh["difficulty"] = "normal";
    ASSERT_TRUE(store.save_game("new", fresh));

    const auto list = store.saved_summaries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].first, "new");
    EXPECT_EQ(list[1].first, "old");
    for (const auto &[row, summary] : list) {
        SCOPED_TRACE(row);
        EXPECT_EQ(summary.value("id", json()), row);
        EXPECT_EQ(summary.value("moves", json()), 3);
        EXPECT_FALSE(summary.contains("state"));
        EXPECT_FALSE(summary.contains("history"));
    }
    EXPECT_EQ(list[0].second["mode"], "solo");
    EXPECT_EQ(list[0].second["difficulty"], "normal");
    EXPECT_TRUE(list[0].second["saved_at"].is_number_integer());
    EXPECT_EQ(list[1].second["mode"], "local");

    // A row rewritten without its summary, as an earlier version would, is not
    // listed from the stale one.
    store.close();
    {
        SQLite::Database db(file, SQLite::OPEN_READWRITE);
        json changed = fresh;
        changed["difficulty"] = "impossible";
        SQLite::Statement q(db, "UPDATE progress SET data = ? WHERE id = 'new'");
        q.bind(1, changed.dump());
        q.exec();
        db.exec("DELETE FROM progress WHERE id = 'old'");
    }
    ASSERT_TRUE(store.open(file));
    // Such a row is read whole, so the caller's check decides whether it is listed at all.
    const auto refused = store.saved_summaries([](const json &data) { return data.value("difficulty", "") != "impossible"; });
    EXPECT_TRUE(refused.empty());
    const auto after = store.saved_summaries();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].second["difficulty"], "impossible");
    EXPECT_EQ(store.load_game("new")["difficulty"], "impossible");
}

// The chess detail page shows a card for each saved game and opens it.
TEST(BoardSaves, TheDetailPageListsAndOpensSavedGames)
{
    BoardRig rig;
    json s = ChessRules::initial(), history = json::array();
    for (const char *m : {"e2e4", "e7e5"}) {
        history.push_back(s);
        ASSERT_TRUE(chess_play(s, {m}));
    }
    const json record{{"id", kId},  {"variant", "chess"},  {"mode", "local"}, {"difficulty", "easy"},
                      {"state", s}, {"history", history}, {"human", 1}};
    ASSERT_TRUE(rig.store("chess")->save_game(kId, record));
    rig.m.selected_game = "chess";
    rig.m._show_page("detail");
    QApplication::processEvents();
    auto *card = rig.m.findChild<QWidget *>(QStringLiteral("ChessSaved_") + kId);
    ASSERT_TRUE(card);
}

namespace {

// The height of each watched card when it is first painted.
struct FirstPaintHeights : QObject {
    QHash<QString, int> heights;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && watched->objectName().startsWith(QLatin1String("ChessSaved_")) &&
            !heights.contains(watched->objectName()))
            heights.insert(watched->objectName(), static_cast<QWidget *>(watched)->height());
        return false;
    }
};

} // namespace

// A page taller than the window, reached from one that fits: its first frame shows
// the saved games' cards at their own height. Laid out before the scroll area had
// seen the page, the frame showed them squeezed into the window, their names cut.
TEST(BoardSaves, TheFirstFrameOfATallDetailPageShowsItsCardsWhole)
{
    BoardRig rig;
    for (int i = 0; i < 3; ++i) {
        json s = ChessRules::initial(), history = json::array();
        history.push_back(s);
        ASSERT_TRUE(chess_play(s, {"e2e4"}));
        const std::string id = std::string(31, '0') + char('1' + i);
        const json record{{"id", id},   {"variant", "chess"},  {"mode", "solo"}, {"difficulty", "easy"},
                          {"state", s}, {"history", history}, {"human", 1}};
        ASSERT_TRUE(rig.store("chess")->save_game(id, record));
    }
    ASSERT_TRUE(rig.store("chess")->record("r1", "chess", "easy", "X"));
    ASSERT_TRUE(rig.store("chess")->record("r2", "chess", "normal", "draw"));
    rig.m.selected_game = "tic";
    rig.m._show_page("detail");
    rig.flush();
    auto *scroll = rig.m.findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    ASSERT_EQ(scroll->verticalScrollBar()->maximum(), 0) << "the page before must fit the window";

    FirstPaintHeights painted;
    qApp->installEventFilter(&painted);
    rig.m.selected_game = "chess";
    rig.m._show_page("detail");
    for (int i = 0; i < 5; ++i)
        rig.flush();
    qApp->removeEventFilter(&painted);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the page must be taller than the window";
    ASSERT_EQ(painted.heights.size(), 3);
    for (auto it = painted.heights.begin(); it != painted.heights.end(); ++it) {
        const QWidget *card = rig.m.findChild<QWidget *>(it.key());
        ASSERT_TRUE(card);
        EXPECT_GE(it.value(), card->minimumSizeHint().height()) << qPrintable(it.key());
        EXPECT_EQ(it.value(), card->height()) << qPrintable(it.key());
    }
}
