/*
 * Covers what surrounds the moves of a table game: choosing a colour, leaving, the commands an
 * online room exchanges, and the chess clock. Until a colour is settled play->pending() holds the
 * board back; afterwards play->seat() tells which side this player has. The online test feeds the
 * game through callbacks and edits g->state as a server update would, with refresh() after a
 * change to bring status, buttons and dialogs into line. The clock test moves rig.t by hand, so no
 * real time passes.
 */
#include "board_game_fixture.h"

#include "app/ui/modal.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// A screen opened as outside a test run, so the colour choice is offered.
TableGame *choosing(BoardRig &rig, const QString &kind)
{
    rig.m.options.test = false;
    TableGame *g = rig.open(kind);
    rig.flush();
    return g;
}

} // namespace

TEST(TableSession, ChoosingBlackLetsTheComputerOpen)
{
    for (const char *kind : {"checkers", "chess"}) {
        SCOPED_TRACE(kind);
        BoardRig rig;
        TableGame *g = choosing(rig, kind);
        ASSERT_TRUE(g);
        Modal *dialog = Modal::find(&rig.m, "ColorChoice");
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title, "Выберите цвет");
        EXPECT_TRUE(g->play->pending());
        EXPECT_FALSE(g->can_act());
        EXPECT_EQ(g->status->text(), "Выберите цвет");
        for (const char *name : {"Color_white", "Color_black", "Color_random"})
            EXPECT_TRUE(dialog->findChild<QPushButton *>(name)) << name;
        // The click below starts the computer's move at once, so the chess chooser has to be
        // replaced before it.
        if (QString(kind) == "chess")
            g->chooser = FakeChooser().chooser("chess");
        dialog->findChild<QPushButton *>("Color_black")->click();
        EXPECT_EQ(g->play->human, 2);
        EXPECT_FALSE(g->play->pending());
        // Black sits at the bottom for this player, and since white opens, the job is the
        // computer's first move.
        EXPECT_TRUE(g->flipped());
        EXPECT_EQ(g->job, "ai");
        rig.flush();
        EXPECT_FALSE(Modal::find(&rig.m, "ColorChoice"));
        rig.finish_job(g);
        EXPECT_EQ(g->turn(), 2);
        EXPECT_TRUE(g->detail->text().endsWith(" · Вы — чёрные"));
    }
}

TEST(TableSession, ClosingTheColourChoiceAsksBeforeLeaving)
{
    BoardRig rig;
    TableGame *g = choosing(rig, "checkers");
    ASSERT_TRUE(g);
    Modal *dialog = Modal::find(&rig.m, "ColorChoice");
    ASSERT_TRUE(dialog);
    // Closing the choice does not leave by itself. It puts a second dialog on top; cancelling that
    // one returns to the choice, and confirming it leads to the detail page.
    dialog->request_cancel();
    Modal *ask = Modal::find(&rig.m, "ColorExitConfirm");
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->title, "Выйти из игры?");
    EXPECT_EQ(ask->cancel_button_text(), "Остаться");
    ask->request_cancel();
    rig.flush();
    EXPECT_TRUE(Modal::find(&rig.m, "ColorChoice"));
    EXPECT_FALSE(Modal::find(&rig.m, "ColorExitConfirm"));
    // The dialog is looked up afresh, as the earlier pointer need not have outlived the flush.
    Modal::find(&rig.m, "ColorChoice")->request_cancel();
    emit Modal::find(&rig.m, "ColorExitConfirm")->confirmed();
    rig.flush();
    EXPECT_EQ(rig.m.current_page, "detail");
}

TEST(TableSession, OnlineRowsFollowTheRoom)
{
    BoardRig rig;
    TableGame *g = rig.open("checkers", "local");
    ASSERT_TRUE(g);
    json room{{"yourSeat", 2}, {"round", 1}, {"status", "playing"}};
    // Sent commands, the connection and the room are plain locals seen through the callbacks, so
    // the test changes them and calls refresh() to play the server's part.
    std::vector<json> sent;
    bool connected = true;
    g->mode = "online";
    g->room = [&room] { return room; };
    g->send = [&sent](const json &c) { sent.push_back(c); };
    g->connected = [&connected] { return connected; };
    g->command_waiting = [] { return false; };
    g->state["colors"] = json::object();
    g->state["color_choices"] = json::array();
    g->refresh();
    EXPECT_TRUE(g->play->pending());
    // With no colours assigned, seat() is still the room seat, here 2.
    EXPECT_EQ(g->play->seat(), 2);
    rig.flush();
    Modal *choice = Modal::find(&rig.m, "ColorChoice");
    ASSERT_TRUE(choice);
    choice->findChild<QPushButton *>("Color_white")->click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (json{{"kind", "color"}, {"color", "white"}}));
    // The own choice is in: wait for the other's, without asking again this round.
    g->state["color_choices"] = {2};
    g->refresh();
    rig.flush();
    EXPECT_EQ(g->status->text(), "Ожидание выбора соперника");
    EXPECT_FALSE(Modal::find(&rig.m, "ColorChoice"));

    // Maps room seat to side: seat 2 gets side 1, so seat() changes from 2 to 1 and this player
    // now has white.
    g->state["colors"] = {{"1", 2}, {"2", 1}};
    g->state["can_undo"] = true;
    g->state["undo_request"] = 0;
    g->refresh();
    EXPECT_EQ(g->play->seat(), 1);
    EXPECT_FALSE(g->play->pending());
    EXPECT_TRUE(rig.button("UndoButton")->isEnabled());
    rig.button("UndoButton")->click();
    EXPECT_EQ(sent.back(), (json{{"kind", "undo_request"}}));
    connected = false;
    g->refresh();
    EXPECT_FALSE(rig.button("UndoButton")->isEnabled());
    connected = true;

    // The opponent asks: the consent dialog, gone once the request is answered.
    g->state["undo_request"] = 1;
    g->refresh();
    EXPECT_EQ(g->status->text(), "Ожидание отмены хода");
    EXPECT_FALSE(rig.button("UndoButton")->isEnabled());
    Modal *consent = Modal::find(&rig.m, "UndoConsent");
    ASSERT_TRUE(consent);
    emit consent->confirmed();
    EXPECT_EQ(sent.back(), (json{{"kind", "undo_reply"}, {"accept", true}}));
    g->state["undo_request"] = 0;
    g->refresh();
    EXPECT_FALSE(Modal::find(&rig.m, "UndoConsent"));
}

TEST(TableSession, TheClockChargesTheMoverAndAFlagFallEndsTheGame)
{
    BoardRig rig;
    // Set before open(), because the new game takes its starting time from it: three minutes are
    // 180000 ms for either side.
    rig.m.chess_time_control = 1; // three minutes
    TableGame *g = rig.open("chess", "local");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->state["clock"]["remaining"], (json{180000, 180000}));
    rig.t += 1500;
    g->chess_clock.tick();
    // Index 0 is white, the side to move: 180000 - 1500 = 178500.
    EXPECT_EQ(g->state["clock"]["remaining"][0], 178500);
    // Time in the background costs nothing.
    g->_focus_changed(false);
    rig.t += 60000;
    // Coming back restarts the measuring, so the tick after it must not charge the 60000 ms spent
    // away.
    g->_focus_changed(true);
    g->chess_clock.tick();
    EXPECT_EQ(g->state["clock"]["remaining"][0], 178500);
    // White's flag falls with black still holding its men: black wins on time.
    g->state["clock"]["remaining"][0] = 100;
    // 200 ms pass with 100 left, which overruns the clock. The outcome names the winner, 2, while
    // timeout names the side that ran out, 1.
    rig.t += 200;
    g->chess_clock.tick();
    EXPECT_EQ(g->state["outcome"], "2");
    EXPECT_EQ(g->state["timeout"], 1);
    BoardRig::settle_board(g);
    g->refresh();
    EXPECT_EQ(rig.button("CheckersResult")->text(), "Победили чёрные · время вышло");
    EXPECT_EQ(g->checkers_scores["O"], 1);
}
