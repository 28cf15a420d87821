// The table screen online: what it takes from a room update, what it sends, and what
// it shows by seat.
#include "online_table_fixture.h"

#include <gtest/gtest.h>

using nlohmann::json;

// The screen tells updates apart by their revision. A repeated one leaves a half-entered move
// alone. A newer one may bring another position, so in chess the path and the selection are
// cleared, even though the state in this update is the same.
TEST(TableOnline, TheSameRevisionKeepsTheMoveBeingEntered)
{
    OnlineRig rig;
    ServerRoom server;
    server.colours("white", "black");
    TableGame *g = rig.enter(OnlineRig::room("chess", server.session.state_for(1)));
    ASSERT_TRUE(g);
    BoardRig::settle_board(g);
    EXPECT_EQ(g->status->text(), "Ваш ход");
    g->_cell(52); // e2
    // path collects the cells pressed so far and is sent once they make a whole move.
    EXPECT_EQ(g->path, json::array({52}));
    rig.arrive(OnlineRig::room("chess", server.session.state_for(1)));
    EXPECT_EQ(g->path, json::array({52})) << "the same revision";
    EXPECT_EQ(g->selected, 52);
    rig.arrive(OnlineRig::room("chess", server.session.state_for(1), 1, 2));
    EXPECT_EQ(g->path, json::array());
    EXPECT_EQ(g->selected, -1);

    // A finished move goes to the server; nothing changes here until it answers.
    g->_cell(52);
    g->_cell(36);
    // Only the path goes out, in the network's single pending place; the new position has to come
    // back in a room update.
    EXPECT_EQ(rig.m.network->pending["payload"], (json{{"path", {52, 36}}}));
    EXPECT_EQ(g->state["turn"], 1);
    EXPECT_EQ(g->status->text(), "Сохраняем…");
    EXPECT_FALSE(g->can_act()) << "one command at a time";
    // take() hands over the waiting command and empties its place; it gives null when nothing
    // waits.
    rig.take();

    // Sudoku: a new revision keeps the selected cell.
    OnlineRig s;
    TableGame *su = s.enter(OnlineRig::room("sudoku", sudoku_state({0, 1})));
    ASSERT_TRUE(su);
    su->_cell(0);
    s.arrive(OnlineRig::room("sudoku", sudoku_state({0, 1}), 1, 2));
    EXPECT_EQ(su->selected, 0);
}

// The time is counted on this side and belongs to one round of one room. An update must not
// restart it, and paused time must not leak into it: 5000 ms run, 3000 ms paused, and the total
// stays 5000.
TEST(TableOnline, SudokuTimeFollowsTheRoomAndRound)
{
    OnlineRig rig;
    TableGame *g = rig.enter(OnlineRig::room("sudoku", sudoku_state({0, 1, 2})));
    ASSERT_TRUE(g);
    // Room id and round joined by a colon, which ties a running or stored time to its game.
    EXPECT_EQ(g->online_clock_id, "r1:1");
    EXPECT_EQ(g->detail->text(), "Вы — голубые · Заполняйте вместе");
    rig.t += 5000;
    // The numbers after the state are the seat, the revision and, where given, the round. No _tick
    // is called, so the update itself has to bring the time up to date.
    rig.arrive(OnlineRig::room("sudoku", sudoku_state({0, 1, 2}), 1, 2));
    EXPECT_EQ(g->elapsed_ms, 5000) << "one time across updates of a round";
    g->_toggle_pause();
    rig.t += 3000;
    rig.arrive(OnlineRig::room("sudoku", sudoku_state({0, 1, 2}), 1, 3));
    EXPECT_EQ(g->elapsed_ms, 5000);
    EXPECT_TRUE(g->paused);
    EXPECT_EQ(g->status->text(), "Пауза");
    EXPECT_EQ(rig.sudoku()->load_game("online"), (json{{"id", "r1:1"}, {"elapsed_ms", 5000}})) << "saved on pause";

    rig.arrive(OnlineRig::room("sudoku", sudoku_state({0, 1, 2}), 1, 4, 2));
    EXPECT_EQ(g->online_clock_id, "r1:2");
    EXPECT_EQ(g->elapsed_ms, 0) << "a new round counts from zero";
    // The pause belonged to the old round; carried over, it would keep the new one from counting.
    EXPECT_FALSE(g->paused);
    rig.t += 2000;
    rig.arrive(OnlineRig::room("sudoku", sudoku_state({0, 1, 2}), 1, 5, 2));
    EXPECT_EQ(g->elapsed_ms, 2000);
}

TEST(TableOnline, ARestartResumesTheTimeOfTheSameRoomAndRound)
{
    OnlineRig rig;
    // What the program left in the slot when it last ran.
    ASSERT_TRUE(rig.sudoku()->save_game("online", {{"id", "r1:3"}, {"elapsed_ms", 42000}}));
    TableGame *g = rig.enter(OnlineRig::room("sudoku", sudoku_state({0}), 2, 9, 3));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->elapsed_ms, 42000);
    EXPECT_EQ(g->detail->text(), "Вы — оранжевые · Заполняйте вместе");
    rig.t += 1000;
    // Leaving has to count the last second before it saves: 42000 + 1000 = 43000.
    rig.m._show_page("games");
    EXPECT_EQ(rig.sudoku()->load_game("online")["elapsed_ms"], 43000) << "saved when the screen is left";

    // The slot now holds r1:3, but the room has moved on to r1:4, so the stored time is passed
    // over.
    g = rig.enter(OnlineRig::room("sudoku", sudoku_state({0}), 2, 10, 4));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->elapsed_ms, 0) << "another round of the room";
}

TEST(TableOnline, SudokuPlaysOnWithoutTheOpponentWhileTheBoardGamesWait)
{
    OnlineRig rig;
    json r = OnlineRig::room("sudoku", sudoku_state({0, 1}));
    // Entry 1 is the second seat, here the opponent, since this player sits at seat 1.
    r["members"][1]["online"] = false;
    TableGame *g = rig.enter(r);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->status->text(), "Ожидание второго игрока");
    g->_cell(0);
    g->_digit(SudokuRig::solution_at(0));
    // A digit leaves as a request with its cell and value. Taking each command also frees the one
    // place for it, without which the next press would be refused.
    EXPECT_EQ(rig.take(), (json{{"action", "move"}, {"payload", {{"kind", "digit"}, {"cell", 0}, {"value", SudokuRig::solution_at(0)}}}}));
    g->notes_mode = true;
    g->_digit(4);
    EXPECT_EQ(rig.take()["payload"], (json{{"kind", "note"}, {"cell", 0}, {"value", 4}}));
    g->notes_mode = false;
    rig.button("CheckButton")->click();
    // The selection is still cell 0, and the check goes out with that cell.
    EXPECT_EQ(rig.take()["payload"], (json{{"kind", "check"}, {"cell", 0}}));
    g->_cell(5); // a given
    g->_digit(3);
    EXPECT_EQ(rig.take(), json()) << "a given cell sends nothing";
    EXPECT_FALSE(rig.button("ResetButton")->isEnabled());

    for (auto game : {BoardRoomSession::Game::Chess, BoardRoomSession::Game::Checkers}) {
        OnlineRig board;
        ServerRoom server(game);
        server.colours("white", "black");
        json br = OnlineRig::room(game == BoardRoomSession::Game::Chess ? "chess" : "checkers",
                                  server.session.state_for(1));
        br["members"][1]["online"] = false;
        TableGame *bg = board.enter(br);
        ASSERT_TRUE(bg);
        BoardRig::settle_board(bg);
        EXPECT_EQ(bg->status->text(), "Ожидание второго игрока");
        EXPECT_FALSE(bg->can_act());
        // The list of legal moves is filled although can_act() is false, so the presses below
        // spell out a legal move.
        const json first = bg->moves.at(0)["path"];
        for (const json &c : first)
            bg->_cell(c.get<int>());
        EXPECT_EQ(board.take(), json()) << "no move without the opponent";
    }
}

TEST(TableOnline, ReadyIsSentOnceAndTheButtonWaits)
{
    OnlineRig rig;
    ServerRoom server;
    server.colours("white", "black");
    // Seat, from, to: f2 to f3, e7 to e5, g2 to g4, and the queen from d8 to h4. Black, seat 2,
    // wins, hence the outcome "2" and the one point under Score_O.
    const int mate[4][3] = {{1, 53, 45}, {2, 12, 28}, {1, 54, 38}, {2, 3, 39}}; // fool's mate
    for (const auto &m : mate)
        ASSERT_TRUE(server.move(m[0], m[1], m[2]));
    json r = OnlineRig::room("chess", server.session.state_for(1), 1, 7);
    r["scores"] = server.session.scores();
    TableGame *g = rig.enter(r);
    ASSERT_TRUE(g);
    BoardRig::settle_board(g);
    g->refresh();
    EXPECT_EQ(g->state["outcome"], "2");
    QPushButton *next = rig.button("NewGameButton");
    ASSERT_TRUE(next->isEnabled());
    EXPECT_EQ(next->text(), "Новая игра");
    EXPECT_TRUE(g->checkers_result->isEnabled());
    EXPECT_EQ(rig.m.findChild<QLabel *>("Score_O")->text(), "1");
    next->click();
    EXPECT_EQ(rig.m.network->pending["action"], "ready");
    EXPECT_FALSE(next->isEnabled());
    // A second request while the first still waits must not line up behind it; the take() at the
    // end of this part would find it.
    g->_new_round();
    rig.take();
    r["revision"] = 8;
    // ready lists the seats that have asked for a new round. Seat 1 is this player, so the button
    // now waits for the other one. The revision goes up with it, because a repeated revision would
    // not count as news.
    r["ready"] = {1};
    rig.arrive(r);
    EXPECT_EQ(next->text(), "Ждём…");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(g->checkers_result->isEnabled());
    g->_new_round();
    EXPECT_EQ(rig.take(), json()) << "the seat asked already";

    // Sudoku: the button keeps its text.
    OnlineRig s;
    json solved = sudoku_state({});
    // The board has no open cells, and the outcome is set by hand because no server session stands
    // behind this room.
    solved["outcome"] = "solved";
    TableGame *sg = s.enter(OnlineRig::room("sudoku", solved));
    ASSERT_TRUE(sg);
    s.button("NewGameButton")->click();
    EXPECT_EQ(s.take()["action"], "ready");
    s.arrive([&] { json x = OnlineRig::room("sudoku", solved, 1, 2); x["ready"] = {1}; return x; }());
    EXPECT_EQ(s.button("NewGameButton")->text(), "Новая игра");
    EXPECT_FALSE(s.button("NewGameButton")->isEnabled());
}

TEST(TableOnline, BlackSeesTheBoardFlippedAndTheScoresFollowTheColours)
{
    // The seat, the colours of seats 1 and 2, whether the board is turned, and the two scores
    // expected. Score_X is white's and Score_O black's, whoever looks. In the second row seat 1 is
    // black with 3 wins, so the board is turned, X shows 1 and O shows 3. In the third row seat 2
    // looks at the same scores as white, and the board stays as it is.
    const struct {
        int seat;
        const char *one, *two;
        bool flipped;
        const char *x, *o;
    } cases[] = {{1, "white", "black", false, "3", "1"}, {1, "black", "white", true, "1", "3"},
                 {2, "black", "white", false, "1", "3"}, {2, "white", "black", true, "3", "1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.seat) + c.one);
        OnlineRig rig;
        ServerRoom server;
        server.colours(c.one, c.two);
        json r = OnlineRig::room("chess", server.session.state_for(c.seat), c.seat);
        // Wins arrive by seat and are shown by colour, so the screen has to go through the room's
        // colours to place them.
        r["scores"] = {{"1", 3}, {"2", 1}, {"draw", 2}};
        TableGame *g = rig.enter(r);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->flipped(), c.flipped);
        EXPECT_EQ(rig.m.findChild<QLabel *>("Score_X")->text(), c.x);
        EXPECT_EQ(rig.m.findChild<QLabel *>("Score_O")->text(), c.o);
        EXPECT_EQ(rig.m.findChild<QLabel *>("Score_draw")->text(), "2");
        EXPECT_FALSE(rig.m.findChild<QPushButton *>("ScoreResetButton"));
        EXPECT_TRUE(g->detail->text().endsWith(c.flipped ? " · Вы — чёрные" : " · Вы — белые")) << g->detail->text().toStdString();
    }
}

TEST(TableOnline, AnInvalidRoomStateIsRefusedAndTheLastOneKept)
{
    OnlineRig rig;
    ServerRoom server;
    server.colours("white", "black");
    const json good = server.session.state_for(1);
    TableGame *g = rig.enter(OnlineRig::room("chess", good));
    ASSERT_TRUE(g);
    // Copies the good state and replaces one key, so that each refusal has a single cause.
    const auto with = [&good](const char *key, json value) {
        json s = good;
        s[key] = std::move(value);
        return s;
    };
    json short_board = good;
    // Takes off the last cell, h1.
    short_board["board"].erase(63);
    json bad_code = good;
    bad_code["board"][20] = 9;
    const std::pair<const char *, json> states[] = {
        {"63 cells", short_board},
        {"a code out of range", bad_code},
        {"turn 3", with("turn", 3)},
        {"a colour 3", with("colors", {{"1", 3}, {"2", 1}})},
        {"a seat 3 among the colours", with("colors", {{"3", 1}})},
        {"a cell past the board", with("last", {12, 64})},
        {"a strange outcome", with("outcome", "white")},
        {"an undo request of seat 5", with("undo_request", 5)},
        {"a board of text", with("board", "rnbqkbnr")},
    };
    // Each update gets a higher revision than the one before, so it cannot be passed over as a
    // repeat and must be refused for its content. The nine states use 2 to 10, the wrong seat 11
    // and the sudoku updates 12 to 14.
    long long rev = 2;
    for (const auto &[name, s] : states) {
        rig.arrive(OnlineRig::room("chess", s, 1, rev++));
        EXPECT_EQ(g->state, good) << name;
    }
    rig.arrive(OnlineRig::room("chess", good, 3, rev++));
    EXPECT_EQ(g->state, good) << "yourSeat 3";

    OnlineRig s;
    TableGame *sg = s.enter(OnlineRig::room("sudoku", sudoku_state({0})));
    ASSERT_TRUE(sg);
    const json kept = sg->state;
    json owners = kept;
    owners["owners"][4] = 3;
    json cells = kept;
    // Makes 82 cells, one too many.
    cells["board"].push_back(0);
    json given = kept;
    // Cell 5 is a given 6 and the board now says 7, so the two lists contradict each other.
    given["board"][5] = given["board"][5].get<int>() % 9 + 1;
    for (const json &bad : {owners, cells, given}) {
        s.arrive(OnlineRig::room("sudoku", bad, 1, rev++));
        EXPECT_EQ(sg->state, kept);
    }
}

TEST(TableOnline, TheClockCountsDownBetweenUpdatesAndAStaleHintIsDropped)
{
    OnlineRig rig;
    ServerRoom server(BoardRoomSession::Game::Chess, {{"time_seconds", 180}});
    server.colours("white", "black");
    // The server has used 5 of the 180 seconds before the room is sent, so the screen starts from
    // 175000 and not from the full time.
    server.now += 5000;
    TableGame *g = rig.enter(OnlineRig::room("chess", server.session.state_for(1)));
    ASSERT_TRUE(g);
    // The room arrived while the screen still ran on the program's clock; from here on it
    // counts on the test's.
    g->chess_clock.stamp = g->chess_clock.snapshot_stamp = rig.t;
    EXPECT_EQ(g->clock_remaining(1), 175000);
    rig.t += 2500;
    EXPECT_EQ(g->clock_remaining(1), 172500) << "the side to move counts down here";
    EXPECT_EQ(g->clock_remaining(2), 180000);
    // 172500 - 200000 would fall below zero; the remaining time stops at 0.
    rig.t += 200000;
    g->chess_clock.tick();
    EXPECT_EQ(g->clock_remaining(1), 0);
    EXPECT_EQ(g->state["outcome"], "") << "the flag is the server's";

    // The server's next state: its value, counted from this moment.
    server.now += 1000;
    rig.arrive(OnlineRig::room("chess", server.session.state_for(1), 1, 2));
    EXPECT_EQ(g->clock_remaining(1), 174000);

    // A hint being worked out when the position changes is dropped.
    FakeChooser fake;
    // Keeps the hint unfinished until the position has changed.
    fake.shared->block = true;
    g->chooser = fake.chooser("chess");
    BoardRig::settle_board(g);
    g->play->suggest();
    ASSERT_EQ(g->job, "hint");
    ASSERT_TRUE(server.move(1, 52, 36));
    // The hint was being worked out for the position before e2 to e4. Its cells would mark a move
    // of a board that is gone, so the job ends, its token is raised and no cells are marked.
    rig.arrive(OnlineRig::room("chess", server.session.state_for(1), 1, 3));
    EXPECT_EQ(g->job, "");
    EXPECT_TRUE(fake.stop(0).raised());
    EXPECT_EQ(g->play->hint, json::array());
    EXPECT_EQ(g->state["turn"], 2);
}
