// The screen and the detail page against the program's network client whose room,
// connection and pending command the test sets by hand, as the server would.
#include "number_fixture.h"
#include "number_window.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Stands in for the server: the tests write the client's room, connection and pending command
// directly, then emit its change signal so the screen reads them. No command leaves the program;
// it stays in `pending`, where sent() reads it.
struct OnlineRig : NumberWindow {
    explicit OnlineRig(const json &s, int seat = 1)
    {
        m.network->connected = true;
        // The room must be there before the page opens, because the online game is built from it.
        set_room(number_room(s, seat));
        m.game_mode = "online";
        m._show_page("play");
        flush();
    }
    // A new room from the "server": the answer to the pending command, if any.
    void set_room(const json &room, bool answer = true)
    {
        // With `answer` set, the new room also settles the command that was out. Passing false
        // keeps `pending`, as when the room changes while a command still waits.
        m.network->room = room;
        m.network->has_saved_room = true;
        if (answer)
            m.network->pending = json::object();
        emit m.network->changed();
        flush();
    }
    json room() const { return m.network->room; }
    json sent() const { return m.network->pending; }
    // Settles the command without sending a new room, as when the server's answer changes nothing
    // on the field.
    void clear_sent()
    {
        m.network->pending = json::object();
        emit m.network->changed();
        flush();
    }
    // Searches below the game on screen and gives null when no question is open.
    Modal *consent() const { return Modal::find(m.table_game.data(), QStringLiteral("NumberUndoConsent")); }
};

// The two 1s of the second row are at positions 15 and 16, ids 16 and 17. The 1 and 9 at the start
// of both rows also pair, as a column.
json field() { return state_of({"12.....5.", "9.....11."}); }

} // namespace

TEST(NumberOnline, InputWaitsForTheConnectionTheOpponentAndTheAnswer)
{
    OnlineRig rig(field());
    NumberGame *g = rig.game();
    ASSERT_TRUE(g);
    ASSERT_TRUE(g->available());
    EXPECT_FALSE(g->reset_button->isEnabled()) << "no reset online";
    struct Case {
        const char *what;
        std::function<void(json &room, NetworkClient &n)> change;
        const char *line;
    };
    // Each case spoils one condition. The test sits in seat 1, so members[1] is the opponent and
    // an undo request of 1 is its own.
    const std::vector<Case> cases = {
        {"offline", [](json &, NetworkClient &n) { n.connected = false; }, "Восстанавливаем связь…"},
        {"opponent away", [](json &r, NetworkClient &) { r["members"][1]["online"] = false; }, "Ожидание подключения противника"},
        {"room waiting", [](json &r, NetworkClient &) { r["status"] = "waiting"; }, "Ожидание подключения противника"},
        {"a command out", [](json &, NetworkClient &n) { n.pending = {{"id", "x"}, {"action", "move"}}; }, "Сохраняем…"},
        {"an undo asked", [](json &r, NetworkClient &) { r["state"]["undo_request"] = 1; }, "Ожидание согласия на отмену"},
    };
    for (const Case &c : cases) {
        json room = number_room(field());
        // Restores the connection and clears the command, so that one case does not leak into the
        // next.
        rig.m.network->connected = true;
        rig.m.network->pending = json::object();
        c.change(room, *rig.m.network);
        // Must not settle the pending command, since in one case that command is what blocks the
        // input.
        rig.set_room(room, false);
        EXPECT_FALSE(g->available()) << c.what;
        EXPECT_EQ(g->detail->text(), QString::fromUtf8(c.line)) << c.what;
        EXPECT_FALSE(g->hint_button->isEnabled()) << c.what;
        // The pending command is not empty in every case, so it is compared with what was there
        // before and not with an empty object.
        const json before = rig.sent();
        g->choose_cell(0);
        EXPECT_EQ(g->selected, -1) << c.what;
        // Called directly, since a click on a disabled button would do nothing and prove nothing.
        g->add();
        EXPECT_EQ(rig.sent(), before) << c.what << ": nothing sent";
    }
}

TEST(NumberOnline, APairGoesToTheServerAndTheSelectionSurvivesAnUpdate)
{
    OnlineRig rig(field());
    NumberGame *g = rig.game();
    ASSERT_TRUE(g);
    g->choose_cell(15);
    g->choose_cell(16);
    EXPECT_EQ(rig.sent()["action"], "move");
    // The payload names ids rather than positions, which could shift if the other player's pair
    // drops a row first.
    EXPECT_EQ(rig.sent()["payload"], (json{{"kind", "pair"}, {"ids", {16, 17}}}));
    EXPECT_EQ(rig.sent()["revision"], 3);
    EXPECT_EQ(g->state["pairs"], 0) << "the server applies the rules";
    EXPECT_EQ(g->selected, 16) << "kept until the new state removes it";

    // The other seat's pair lands first: the selection's number is still there.
    rig.clear_sent();
    // Position 15 is still selected, so this tap deselects it and the next one selects id 1.
    g->choose_cell(15);
    g->choose_cell(0);
    ASSERT_EQ(g->selected, 1);
    json other = field();
    // Applies the rules to a copy, as the server would, to get the next state of the room.
    ASSERT_TRUE(NumberRules::apply(other, json{{"ids", {16, 17}}}));
    json room = number_room(other);
    room["revision"] = 4;
    rig.set_room(room);
    EXPECT_EQ(g->selected, 1);
    EXPECT_EQ(g->state["pairs"], 1);
    // Then a state in which it is gone.
    ASSERT_TRUE(NumberRules::apply(other, json{{"ids", {1, 10}}}));
    // Only the state is replaced; the revision stays at 4, and the screen still has to take it.
    room["state"] = number_room(other)["state"];
    rig.set_room(room);
    EXPECT_EQ(g->selected, -1);
}

TEST(NumberOnline, AddCarriesTheEpochOnScreen)
{
    json s = state_of({"1.2.3.4.."});
    // A value other than the starting 0 shows that the epoch comes from the state on screen.
    s["epoch"] = 17;
    OnlineRig rig(s);
    NumberGame *g = rig.game();
    ASSERT_TRUE(g);
    ASSERT_TRUE(rig.click("NumberAdd"));
    EXPECT_EQ(rig.sent()["payload"], (json{{"kind", "add"}, {"epoch", 17}}));
    // The field has no pair left, so adding is allowed, but it grows only when the server sends
    // the new state.
    EXPECT_EQ(g->state["board"].size(), 9u) << "nothing applied here";
}

TEST(NumberOnline, ReadyOnlyAfterTheFieldIsSolved)
{
    OnlineRig rig(field());
    NumberGame *g = rig.game();
    ASSERT_TRUE(g);
    // The button stays clickable during a game, but it explains the rule instead of sending
    // anything.
    ASSERT_TRUE(rig.click("NumberNewGame"));
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_EQ(rig.notices("Совместное поле продолжается до очистки. Для другой партии создайте новую комнату."), 1);

    json solved = state_of({"19......."});
    ASSERT_TRUE(NumberRules::apply(solved, json{{"ids", {1, 2}}}));
    rig.set_room(number_room(solved));
    ASSERT_TRUE(g->result_button->isVisible());
    ASSERT_TRUE(rig.click("NumberResult"));
    EXPECT_EQ(rig.sent()["action"], "ready");
    json room = number_room(solved);
    // `ready` lists seats. With our own seat 1 in it, the button turns into a waiting notice and
    // cannot be pressed twice.
    room["ready"] = json::array({1});
    rig.set_room(room);
    EXPECT_EQ(g->result_button->text(), "Ожидание второго игрока…");
    EXPECT_FALSE(g->result_button->isEnabled());
}

TEST(NumberOnline, TheConsentDialogAsksAnswersAndComesBackWhenItsAnswerWasDropped)
{
    json s = field();
    // Online the undo button follows `can_undo` from the server's state.
    s["can_undo"] = true;
    OnlineRig rig(s);
    NumberGame *g = rig.game();
    ASSERT_TRUE(g);
    ASSERT_TRUE(rig.click("NumberUndo"));
    EXPECT_EQ(rig.sent()["payload"], (json{{"kind", "undo_request"}}));

    // Our own request: both wait, and only the other seat is asked.
    json asked = s;
    // `undo_request` holds the seat that asked, so 1 is our own request and 2 the opponent's.
    asked["undo_request"] = 1;
    asked["can_undo"] = false;
    rig.set_room(number_room(asked));
    EXPECT_EQ(g->detail->text(), "Ожидание согласия на отмену");
    EXPECT_FALSE(rig.consent());
    EXPECT_FALSE(g->undo_button->isEnabled());

    // The other seat's request opens the dialog.
    asked["undo_request"] = 2;
    rig.set_room(number_room(asked));
    Modal *dialog = rig.consent();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->title, "Отменить действие?");

    // Allowed while the connection is down: the client drops the answer, and the
    // question comes back instead of leaving both seats waiting.
    rig.m.network->connected = false;
    dialog->accept->click();
    NumberWindow::flush();
    EXPECT_TRUE(rig.sent().empty());
    // It is the same dialog object, shown again, and not a second one on top of it.
    ASSERT_EQ(rig.consent(), dialog);
    EXPECT_TRUE(dialog->isVisible()) << "asked again";
    rig.m.network->connected = true;
    // The connection is back but the request is still open, so the dialog has to stay.
    rig.set_room(number_room(asked), false);
    EXPECT_TRUE(dialog->isVisible());

    // Another command outstanding drops it too.
    rig.m.network->pending = {{"id", "other"}, {"action", "move"}};
    rig.set_room(number_room(asked), false);
    // A hidden button still reacts to click(), so this tries an answer while the other command is
    // out. That command must not be overwritten.
    dialog->accept->click();
    NumberWindow::flush();
    EXPECT_EQ(rig.sent()["id"], "other");
    EXPECT_FALSE(dialog->isVisible()) << "hidden while the other command is out";
    rig.clear_sent();
    EXPECT_TRUE(dialog->isVisible()) << "its answer brings the question back";

    dialog->cancel->click();
    NumberWindow::flush();
    EXPECT_EQ(rig.sent()["payload"], (json{{"kind", "undo_reply"}, {"accept", false}}));
    // Sending an answer does not end the question. When the command is settled but the state still
    // holds the request, the dialog can be answered again.
    dialog = rig.consent();
    ASSERT_TRUE(dialog) << "kept until the state says the request is over";
    rig.clear_sent();
    dialog->accept->click();
    NumberWindow::flush();
    EXPECT_EQ(rig.sent()["payload"], (json{{"kind", "undo_reply"}, {"accept", true}}));

    // This state carries no request any more, and that is what removes the dialog.
    json after = s;
    after["epoch"] = 5;
    rig.set_room(number_room(after));
    NumberWindow::flush();
    EXPECT_FALSE(rig.consent()) << "the request is over";
}

TEST(NumberOnline, AForeignRoomOrABrokenStateKeepsTheFieldOnScreen)
{
    OnlineRig rig(field());
    NumberGame *g = rig.game();
    ASSERT_TRUE(g);
    const json shown = g->state;
    json broken = number_room(field());
    // Two cells share an id, so a pair sent by id would be ambiguous.
    broken["state"]["ids"][3] = broken["state"]["ids"][4];
    rig.set_room(broken);
    EXPECT_EQ(g->state, shown);
    json odd = number_room(field());
    // The board has 19 cells but only 18 ids, which also breaks the rows of nine.
    odd["state"]["board"].push_back(1);
    rig.set_room(odd);
    EXPECT_EQ(g->state, shown);
    // The state itself is playable, so only the name of the game can make the screen refuse it.
    json foreign = number_room(state_of({"55......."}));
    foreign["game"] = "battleship";
    g->update_network();
    // The room is swapped without the change signal and the screen is updated directly, so the
    // screen's own check is tested and not the window around it.
    rig.m.network->room = foreign;
    g->update_network();
    EXPECT_EQ(g->state, shown);
}

TEST(NumberOnline, TheDetailPageFollowsTheRoom)
{
    // Uses a plain window and not the rig, which would open the game straight away instead of
    // leaving the detail page on screen.
    NumberWindow w;
    w.m.network->connected = true;
    EXPECT_FALSE(w.texts().contains("Совместная"));
    json room = number_room(field());
    // The room is still waiting for a second player, so the page has to show the invite code.
    room["status"] = "waiting";
    room["invite"] = "XY4321";
    w.m.network->room = room;
    emit w.m.network->changed();
    NumberWindow::flush();
    EXPECT_TRUE(w.texts().contains("Совместная"));
    EXPECT_TRUE(w.texts().contains("XY4321"));
    EXPECT_TRUE(w.texts().contains("Незавершённые игры"));
    // An empty object means no room; the card must disappear on the signal alone, without the page
    // being opened again.
    w.m.network->room = json::object();
    emit w.m.network->changed();
    NumberWindow::flush();
    EXPECT_FALSE(w.texts().contains("Совместная"));
}
