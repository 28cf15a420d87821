/*
 * Runs the chess and draughts table through BoardRig: a test opens a TableGame, acts through
 * _action, _cell or a button, then compares state, history, scores, stored rows and dialogs. The
 * positions built by the helpers are assigned to g->state directly, past the normal move path, so
 * refresh() and settle_board() follow before a move is entered. Sides are 1 for white and 2 for
 * black, also in the outcome text, while scores are kept under X and O. A computer move runs as a
 * job, and finish_job() is the point where its reply is in.
 */
#include "board_game_fixture.h"

#include "app/ui/modal.h"
#include "online/achievement_store.h"
#include "table/chess_store.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Squares are numbered row by row from a8 = 0 to h1 = 63, so e2 is 52 and e1 is 60. Searching the
// names ChessRules gives keeps that layout out of the tests. An unknown name ends as -1, which is
// no board index.
int sq(const char *name)
{
    for (int i = 0; i < 64; ++i)
        if (ChessRules::square(i) == name)
            return i;
    return -1;
}

// Moves for whichever side the state says is to move, so a line of play can be written without
// naming sides. ASSERT_TRUE needs a void function and returns from play() alone: the caller still
// runs on after a rejected move.
void play(json &state, const char *from, const char *to)
{
    ASSERT_TRUE(ChessRules::apply(state, state["turn"].get<int>(), {{"path", {sq(from), sq(to)}}})) << from << to;
}

// 1. f3 e5 2. g4, black to mate with Qh4.
json fools_mate()
{
    json s = ChessRules::initial();
    s["clock"] = json::object();
    play(s, "f2", "f3");
    play(s, "e7", "e5");
    play(s, "g2", "g4");
    return s;
}

// A black king on h8, a white king on e1 and white pawns on a7 and h2, white to move.
json promotion_position()
{
    json s = ChessRules::initial();
    s["board"] = json(std::vector<int>(64, 0));
    // Piece codes are signed, positive for white and negative for black: 1 is a pawn and 6 a king.
    s["board"][sq("h8")] = -6;
    s["board"][sq("e1")] = 6;
    s["board"][sq("a7")] = 1;
    s["board"][sq("h2")] = 1;
    s["rules"]["castle"] = "";
    s["clock"] = json::object();
    return s;
}

// A white man on 49 that can take the black men on 42 and 28 in one series.
json double_capture()
{
    json s = CheckersRules::initial();
    s["board"] = json(std::vector<int>(64, 0));
    // A jump up and to the right lands 14 lower: 49 takes 42 and lands on 35, then takes 28 and
    // lands on 21. The black man on 1 is outside the series, so black still has a piece when it is
    // over.
    s["board"][49] = 1;
    s["board"][42] = -1;
    s["board"][28] = -1;
    s["board"][1] = -1;
    return s;
}

// Gives -1 when no entry has the id and 0 when the entry lacks the field. A test that expects 0
// therefore shows that the achievement exists and is still locked; a misspelt id would fail it.
long long achievement(Main &m, const std::string &id, const char *field)
{
    for (const json &e : m.achievement_store()->entries())
        if (e.value("id", std::string()) == id)
            return e.value(field, json(0)).get<long long>();
    return -1;
}

} // namespace

// In solo play X counts the player and O the computer, whatever the colours. Here black mates and
// the outcome is "2", yet X goes up because the player holds black.
TEST(TablePlay, SoloChessWinWithBlackCountsForThePlayerAndUnlocksByLevel)
{
    // The plain win unlocks on all three levels, the hard one on "normal" and "impossible" but not
    // on "easy".
    const struct {
        const char *level;
        bool hard;
    } cases[] = {{"easy", false}, {"normal", true}, {"impossible", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        // A rig per level: the count and the five-win progress are expected to be exactly 1 each
        // time, so a win carried over from the level before would fail.
        BoardRig rig;
        TableGame *g = rig.open("chess", "solo", c.level);
        ASSERT_TRUE(g);
        g->state = fools_mate();
        // The prepared position has black to move, so the player must hold side 2, both for
        // can_act() to be true and for the mate to be the player's win.
        g->play->human = 2;
        g->refresh();
        BoardRig::settle_board(g);
        ASSERT_TRUE(g->can_act());
        g->_action({{"path", {sq("d8"), sq("h4")}}});
        EXPECT_EQ(g->state["outcome"], "2");
        EXPECT_TRUE(g->completion_recorded);
        // A second save records nothing more.
        EXPECT_TRUE(g->save_progress());
        const json counts = rig.store("chess")->counts("chess", c.level);
        EXPECT_EQ(counts["X"], 1);
        EXPECT_EQ(counts["O"], 0);
        // A finished game leaves no saved row behind; the result lives on in the counts.
        EXPECT_TRUE(rig.store("chess")->saved_games().empty());
        EXPECT_GT(achievement(rig.m, "first_chess_win", "unlockedAt"), 0);
        EXPECT_EQ(achievement(rig.m, "hard_chess_win", "unlockedAt") > 0, c.hard);
        EXPECT_EQ(achievement(rig.m, "chess_five_wins", "progress"), 1);
        EXPECT_EQ(g->score_labels["X"]->text(), "1");
        // The result waits for the mating move to land.
        rig.flush();
        EXPECT_FALSE(rig.button("CheckersResult")->isVisible());
        BoardRig::settle_board(g);
        rig.flush();
        EXPECT_TRUE(rig.button("CheckersResult")->isVisible());
        EXPECT_EQ(rig.button("CheckersResult")->text(), "Победили чёрные");
    }
}

// At one device the score goes by colour, not by player: black's mate raises O, where the solo
// test raises X for the same move.
TEST(TablePlay, DraughtsWinsAndLocalChessUnlockNothing)
{
    BoardRig rig;
    TableGame *g = rig.open("chess", "local");
    ASSERT_TRUE(g);
    g->state = fools_mate();
    g->refresh();
    BoardRig::settle_board(g);
    g->_action({{"path", {sq("d8"), sq("h4")}}});
    EXPECT_EQ(g->checkers_scores["O"], 1);
    EXPECT_EQ(achievement(rig.m, "first_chess_win", "unlockedAt"), 0);
    EXPECT_EQ(g->score_labels["O"]->text(), "1");
    // Undo after the local game ended lowers that count again.
    g->play->undo();
    EXPECT_EQ(g->checkers_scores["O"], 0);
    EXPECT_EQ(g->state["outcome"], "");
}

// The position and the stored result have to move together. If the board went back while the win
// stayed in the store, mating again would count the same round twice.
TEST(TablePlay, UndoAfterARecordedWinTakesTheRoundBackUnlessTheStoreFails)
{
    BoardRig rig;
    TableGame *g = rig.open("chess", "solo", "easy");
    ASSERT_TRUE(g);
    g->state = fools_mate();
    g->play->human = 2;
    g->refresh();
    BoardRig::settle_board(g);
    g->_action({{"path", {sq("d8"), sq("h4")}}});
    ASSERT_EQ(rig.store("chess")->counts("chess", "easy")["X"], 1);
    g->chooser = FakeChooser().chooser("chess");
    g->play->undo();
    EXPECT_EQ(rig.store("chess")->counts("chess", "easy")["X"], 0);
    EXPECT_EQ(g->state["outcome"], "");
    EXPECT_EQ(g->turn(), 2);
    EXPECT_FALSE(g->completion_recorded);

    BoardRig::settle_board(g);
    // Win again, then a store that cannot remove it keeps the finished position.
    g->_action({{"path", {sq("d8"), sq("h4")}}});
    ASSERT_TRUE(g->completion_recorded);
    // Closing the store makes the removal fail. The undo must then change nothing: both the mated
    // position and completion_recorded stay as they were.
    rig.store("chess")->close();
    g->play->undo();
    EXPECT_EQ(g->state["outcome"], "2");
    EXPECT_TRUE(g->completion_recorded);
}

// History holds one position per half-move. Undo goes back to a position where the player is to
// move, so how many entries it takes off depends on the colour the player has.
TEST(TablePlay, UndoAgainstTheComputerReturnsToThePlayersTurn)
{
    BoardRig rig;
    TableGame *g = rig.open("checkers");
    ASSERT_TRUE(g);
    const json start = g->state;
    // White: the player's move and the reply go back together.
    g->_action({{"path", BoardRig::first_move(g)["path"]}});
    rig.finish_job(g);
    // Two entries: the position before the player's move and the one before the reply. One click
    // removes both, and the button goes dead because nothing is left to undo.
    ASSERT_EQ(g->play->history.size(), 2u);
    ASSERT_EQ(g->turn(), 1);
    rig.button("UndoButton")->click();
    EXPECT_EQ(g->state, start);
    EXPECT_TRUE(g->play->history.empty());
    EXPECT_EQ(g->job, "");
    EXPECT_FALSE(rig.button("UndoButton")->isEnabled());

    // Black: the computer opens; undo right after empties the history and it moves again.
    g->play->human = 2;
    // Changing human does not start the computer by itself in this test, so its opening move is
    // requested by hand.
    g->_checkers_computer_move();
    EXPECT_EQ(g->job, "ai");
    EXPECT_TRUE(g->flipped());
    rig.finish_job(g);
    ASSERT_EQ(g->play->history.size(), 1u);
    EXPECT_EQ(g->turn(), 2);
    g->play->undo();
    // The single entry was the computer's own opening move. With it gone white is to move again,
    // so a new "ai" job must already be running or the game would stand still.
    EXPECT_TRUE(g->play->history.empty());
    EXPECT_EQ(g->state["board"], start["board"]);
    EXPECT_EQ(g->job, "ai");
    rig.finish_job(g);
    EXPECT_EQ(g->turn(), 2);
}

TEST(TablePlay, UndoDuringAHardDraughtsThinkStopsTheSearch)
{
    BoardRig rig;
    TableGame *g = rig.open("checkers", "solo", "impossible");
    ASSERT_TRUE(g);
    const json start = g->state;
    g->_action({{"path", BoardRig::first_move(g)["path"]}});
    ASSERT_EQ(g->job, "ai");
    // The search gives up at its next deadline check instead of using its budget.
    g->play->undo();
    EXPECT_EQ(g->job, "");
    // Checked straight after undo() with no event processing between, so undo itself has to see
    // the worker out. A search left running could deliver a reply to a position that no longer
    // exists.
    EXPECT_FALSE(g->thread.exists());
    EXPECT_EQ(g->state, start);
}

// A capture series is entered cell by cell in g->path. Undo in the middle of it clears the path
// and the selection but leaves the state alone, and the same series can then be entered from the
// start.
TEST(TablePlay, AHalfEnteredMultiCaptureOnlyDropsTheEntry)
{
    BoardRig rig;
    TableGame *g = rig.open("checkers", "local");
    ASSERT_TRUE(g);
    g->state = double_capture();
    g->refresh();
    BoardRig::settle_board(g);
    ASSERT_EQ(BoardRig::first_move(g)["path"], (json{49, 35, 21}));
    for (int c : {49, 35}) {
        g->_cell(c);
        BoardRig::settle_board(g);
    }
    ASSERT_EQ(g->path, (json{49, 35}));
    // No move has been made in this game yet; the half-entered path alone is enough to enable the
    // button.
    EXPECT_TRUE(rig.button("UndoButton")->isEnabled());
    const json before = g->state;
    g->play->undo();
    EXPECT_EQ(g->state, before);
    EXPECT_TRUE(g->path.empty());
    EXPECT_EQ(g->selected, -1);
    for (int c : {49, 35, 21}) {
        g->_cell(c);
        BoardRig::settle_board(g);
    }
    // The man ends on 21 and both jumped cells, 42 and 28, are empty, so the whole series was
    // played as one move.
    EXPECT_EQ(g->state["board"][21], 1);
    EXPECT_EQ(g->state["board"][42], 0);
    EXPECT_EQ(g->state["board"][28], 0);
}

TEST(TablePlay, ARestartKeepsTheIdAndTheDraughtsRules)
{
    BoardRig rig;
    TableGame *g = rig.open("checkers", "local");
    ASSERT_TRUE(g);
    // The game is started with optional capture, and the setting is switched to mandatory before
    // the restart. The two disagree on purpose: the restarted game must copy its rules from the
    // running game, not from the settings.
    g->state = CheckersRules::initial({{"mandatory_capture", false}});
    g->_action({{"path", BoardRig::first_move(g)["path"]}});
    const QString id = g->puzzle_id;
    ASSERT_EQ(rig.store("checkers")->saved_games().size(), 1u);
    rig.m.settings["checkers_mandatory_capture"] = true;
    g->_restart();
    EXPECT_EQ(g->puzzle_id, id);
    EXPECT_EQ(g->state["rules"]["mandatory_capture"], false);
    EXPECT_TRUE(g->play->history.empty());
    // The move above had created one saved row. The restart removes it although the id stays,
    // since the fresh position has nothing to resume.
    EXPECT_TRUE(rig.store("checkers")->saved_games().empty());
}

TEST(TablePlay, ThePromotionDialogPlaysTheChosenPieceAndClosingPlaysNothing)
{
    BoardRig rig;
    TableGame *g = rig.open("chess", "local");
    ASSERT_TRUE(g);
    g->state = promotion_position();
    g->refresh();
    BoardRig::settle_board(g);
    g->_cell(sq("a7"));
    g->_cell(sq("a8"));
    Modal *dialog = Modal::find(g, "PromotionDialog");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, "Превращение пешки");
    // Reaching the last rank only opens the dialog. No move is played until a piece is picked,
    // which is why cancelling finds the pawn still on a7 and nothing selected.
    EXPECT_TRUE(g->path.empty());
    dialog->request_cancel();
    EXPECT_EQ(g->state["board"][sq("a7")], 1);
    EXPECT_EQ(g->selected, -1);
    EXPECT_FALSE(Modal::find(g, "PromotionDialog"));

    g->_cell(sq("a7"));
    g->_cell(sq("a8"));
    dialog = Modal::find(g, "PromotionDialog");
    ASSERT_TRUE(dialog);
    // The button name ends in the piece code, so Promote_4 has to leave a 4 on a8; a white piece
    // keeps the positive sign.
    QPushButton *rook = dialog->findChild<QPushButton *>("Promote_4");
    ASSERT_TRUE(rook);
    rook->click();
    EXPECT_EQ(g->state["board"][sq("a8")], 4);
    EXPECT_EQ(g->state["board"][sq("a7")], 0);
}

TEST(TablePlay, ClaimingADrawIsOfferedExactlyWhenTheRulesAllowIt)
{
    BoardRig rig;
    TableGame *g = rig.open("chess", "local");
    ASSERT_TRUE(g);
    // Tells three cases apart: a live button, a greyed one, and nullptr when the help has no such
    // button. It captures g by reference, so assigning another game to g later points it at that
    // game.
    const auto claim_button = [&]() -> QPushButton * {
        g->_show_help();
        Modal *help = Modal::find(&rig.m, "CheckersHelp");
        return help ? help->findChild<QPushButton *>("ClaimDrawButton") : nullptr;
    };
    const auto close_help = [&] {
        if (Modal *help = Modal::find(&rig.m, "CheckersHelp"))
            emit help->confirmed();
    };
    QPushButton *claim = claim_button();
    ASSERT_TRUE(claim);
    // In the opening position the player may act but has no ground for a draw, so the button is
    // shown disabled rather than left out.
    EXPECT_FALSE(claim->isEnabled());
    EXPECT_TRUE(g->help_open);
    close_help();
    EXPECT_FALSE(g->help_open);
    // The counter is in half-moves: 100 of them are the fifty moves by each side after which chess
    // lets a player claim a draw.
    g->state["rules"]["half"] = 100;
    claim = claim_button();
    ASSERT_TRUE(claim);
    EXPECT_TRUE(claim->isEnabled());
    claim->click();
    EXPECT_EQ(g->state["outcome"], "draw");
    // A claim also closes the help, so close_help() is not needed until the help is opened again.
    EXPECT_FALSE(Modal::find(&rig.m, "CheckersHelp"));
    // After the end there is nothing to claim.
    EXPECT_FALSE(claim_button());
    close_help();
    // Solo on the computer's turn neither.
    TableGame *solo = rig.open("chess", "solo");
    ASSERT_TRUE(solo);
    g = solo;
    g->state["turn"] = 2;
    EXPECT_FALSE(claim_button());
    close_help();
}

TEST(TablePlay, ABadSavedGameStartsANewOneAndKeepsItsRow)
{
    // A ply of 1 marks the record as a game in progress. A fresh game has ply 0, so the check
    // further down can tell a loaded record from a new one.
    const auto good = [](const QString &kind) {
        json s = kind == "chess" ? ChessRules::initial() : CheckersRules::initial();
        if (kind == "chess")
            s["clock"] = json::object();
        s["ply"] = 1;
        s["last"] = {52, 36};
        return s;
    };
    // Each entry damages one thing in an otherwise good record, so a failure names the missing
    // check. The values lie just past a limit where there is one: 7 where the king's 6 is the
    // highest chess code, 64 where the last cell is 63. Cell 60 is e1, the white king's.
    const struct {
        const char *kind, *what;
        std::function<void(json &)> spoil;
    } cases[] = {
        {"chess", "63 cells", [](json &s) { s["state"]["board"].erase(0); }},
        {"chess", "code out of range", [](json &s) { s["state"]["board"][0] = 7; }},
        {"checkers", "code out of range", [](json &s) { s["state"]["board"][1] = 3; }},
        {"checkers", "turn", [](json &s) { s["state"]["turn"] = 3; }},
        {"chess", "last", [](json &s) { s["state"]["last"] = {64}; }},
        {"checkers", "captured", [](json &s) { s["state"]["captured_pieces"] = {9}; }},
        {"chess", "negative clock", [](json &s) { s["state"]["clock"] = {{"remaining", {1000, -5}}}; }},
        {"chess", "no king", [](json &s) { s["state"]["board"][60] = 0; }},
        {"checkers", "bad history", [](json &s) { s["history"] = json::array({json{{"board", {1}}}}); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ": " + c.what);
        BoardRig rig;
        const QString kind = c.kind;
        json record{{"id", "0123456789abcdef0123456789abcdef"}, {"variant", kind == "chess" ? "chess" : "russian"},
                    {"mode", "solo"}, {"difficulty", "easy"}, {"state", good(kind)}, {"history", json::array()},
                    {"human", 1}, {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}}};
        // The default last move, 52 to 36, goes straight up two rows, which no draughts man can
        // do. 40 to 33 is one diagonal step, so the record is spoiled by nothing but the case
        // itself.
        if (kind == "checkers")
            record["state"]["last"] = {40, 33};
        c.spoil(record);
        // The qualified call runs SeriesStore's own save_game, past any override in the game's
        // store class, to get the spoiled record in as it is.
        ASSERT_TRUE(rig.store(kind)->SeriesStore::save_game("0123456789abcdef0123456789abcdef", record));
        TableGame *g = rig.open(kind, "solo", "easy", "0123456789abcdef0123456789abcdef");
        ASSERT_TRUE(g);
        EXPECT_NE(g->puzzle_id, "0123456789abcdef0123456789abcdef");
        // On a missing key operator[] inserts a null, and value() would then throw on turning that
        // null into an int. The null test covers a state without a ply.
        EXPECT_EQ(g->state["ply"].is_null() ? 0 : g->state.value("ply", 0), 0);
        // One row means that the unreadable game was neither deleted nor overwritten, and that the
        // new game has not saved itself before a move.
        EXPECT_EQ(rig.store(kind)->saved_games().size(), 1u);
    }
}

TEST(TablePlay, AGoodSavedGameOpensWithItsHistoryAndSide)
{
    BoardRig rig;
    json s = CheckersRules::initial();
    // The history takes its copy of the position before apply() changes s; built afterwards, it
    // would hold the position after the move.
    json history = json::array({s});
    ASSERT_TRUE(CheckersRules::apply(s, 1, {{"path", CheckersRules::legal_moves(s["board"], 1)[0]["path"]}}));
    const json record{{"id", "00000000000000000000000000000001"}, {"variant", "russian"}, {"mode", "local"},
                      {"difficulty", "easy"}, {"state", s}, {"history", history}, {"human", 2},
                      {"scores", {{"X", 3}, {"O", 1}, {"draw", 0}}}};
    ASSERT_TRUE(rig.store("checkers")->save_game("00000000000000000000000000000001", record));
    TableGame *g = rig.open("checkers", "local", "easy", "00000000000000000000000000000001");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->puzzle_id, "00000000000000000000000000000001");
    EXPECT_EQ(g->state["board"], s["board"]);
    EXPECT_EQ(g->play->history.size(), 1u);
    // The side comes from the record even in a local game, and so does the score of 3 below.
    EXPECT_EQ(g->play->human, 2);
    EXPECT_EQ(g->checkers_scores["X"], 3);
    EXPECT_EQ(g->score_labels["X"]->text(), "3");
    EXPECT_TRUE(g->state.contains("captured_pieces"));
}

TEST(TablePlay, TheScoreResetAndTheRestartAskFirst)
{
    BoardRig rig;
    TableGame *g = rig.open("chess", "solo", "easy");
    ASSERT_TRUE(g);
    // One result on the current level and one on another: the reset must clear the first and leave
    // the second.
    ASSERT_TRUE(rig.store("chess")->record("r1", "chess", "easy", "X"));
    ASSERT_TRUE(rig.store("chess")->record("r2", "chess", "normal", "O"));
    g->refresh();
    EXPECT_EQ(g->score_labels["X"]->text(), "1");
    const auto confirm_open = [&] {
        for (Modal *m : Modal::group(&rig.m))
            if (m->title == "Сбросить счёт?" || m->title == "Начать заново?")
                return m;
        // Without the cast this return would have the type nullptr_t and the one above Modal *,
        // and a lambda without a stated return type needs both to agree.
        return static_cast<Modal *>(nullptr);
    };
    rig.button("ScoreResetButton")->click();
    Modal *ask = confirm_open();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->dialog_text, "Счёт выбранной сложности обнулится.");
    emit ask->confirmed();
    rig.flush();
    EXPECT_EQ(g->score_labels["X"]->text(), "0");
    // Only the current level's results go.
    EXPECT_EQ(rig.store("chess")->counts("chess", "normal")["O"], 1);

    // The restart keeps the id, gives a fresh position and leaves the score alone.
    g->chooser = FakeChooser().chooser("chess");
    g->_action({{"path", {sq("e2"), sq("e4")}}});
    // The move hands the turn to the computer. Stopping its job keeps a late reply from landing
    // while the restart is being confirmed.
    g->stop_job();
    g->refresh();
    const QString id = g->puzzle_id;
    rig.button("ResetButton")->click();
    ask = confirm_open();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->title, "Начать заново?");
    emit ask->confirmed();
    rig.flush();
    EXPECT_EQ(g->puzzle_id, id);
    EXPECT_EQ(g->state["ply"], 0);
    EXPECT_TRUE(rig.store("chess")->saved_games().empty());
}
