// The window's answers about an online room: opponent present, the move gate, the
// status line, routing on a change and the failure texts.
#include "app/shell/main_window.h"
#include "fake_transport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>

using json = nlohmann::json;

namespace {

// The rig starts a real window and then writes the network's public fields directly, so each test
// decides what the window is told. Nothing is notified by these writes: a test that wants the
// routing to run calls it itself.
struct RoutingRig {
    Main m;
    RoutingRig()
    {
        // The window starts first, so the connection fields written below are the ones a test
        // begins with. Both are needed because a lost connection outranks everything about the
        // room in the status line.
        m.start({"--test", "--page=games"});
        m.network->connected = true;
        m.network->status = QStringLiteral("Подключено");
    }
    void room(json r)
    {
        m.network->room = std::move(r);
        // The flag is read from the stored room because r has already been moved from. Passing
        // json::object() therefore clears the room and the saved mark together.
        m.network->has_saved_room = !m.network->room.empty();
    }
};

json members(std::initializer_list<std::pair<int, bool>> seats)
{
    // Starting from an explicit array makes an empty seat list come out as [] and not as null.
    json out = json::array();
    for (const auto &[seat, online] : seats)
        out.push_back({{"seat", seat}, {"online", online}});
    return out;
}

} // namespace

TEST(NetworkRouting, OpponentPresentAndTheMoveGate)
{
    RoutingRig rig;
    struct Case {
        const char *name;
        json members;
        const char *status;
        int your_seat, turn;
        bool present, may_move;
    };
    // The opponent counts as present only when there is another seat and every other seat is
    // online: with seats 1 and 2 online and 3 offline, seat 1 gets false. One's own flag is
    // ignored. The gate then also needs your_seat to equal turn, as in 2 and 2. The last row has
    // everybody online and the turn right, and the status "waiting" alone turns both answers to
    // false.
    const Case cases[] = {
        {"both online, my turn", members({{1, true}, {2, true}}), "playing", 1, 1, true, true},
        {"both online, their turn", members({{1, true}, {2, true}}), "playing", 1, 2, true, false},
        {"seat 2 moves on turn 2", members({{1, true}, {2, true}}), "playing", 2, 2, true, true},
        {"only my member", members({{1, true}}), "playing", 1, 1, false, false},
        {"one of three offline", members({{1, true}, {2, true}, {3, false}}), "playing", 1, 1, false, false},
        {"my own flag does not count", members({{1, false}, {2, true}}), "playing", 1, 1, true, true},
        {"still waiting", members({{1, true}, {2, true}}), "waiting", 1, 1, false, false},
    };
    for (const Case &c : cases) {
        // A fresh room for every row keeps a field changed by one case out of the next.
        json r = tic_room();
        r["members"] = c.members;
        r["status"] = c.status;
        r["yourSeat"] = c.your_seat;
        r["state"]["turn"] = c.turn;
        rig.room(r);
        EXPECT_EQ(rig.m._opponent_present(), c.present) << c.name;
        EXPECT_EQ(rig.m._network_can_move(), c.may_move) << c.name;
    }
    rig.m.network->pending = {{"id", "x"}};
    EXPECT_FALSE(rig.m._network_can_move()) << "a command outstanding";
}

TEST(NetworkRouting, StatusLineInOrder)
{
    // Each step adds a stronger condition and leaves the weaker ones standing, so every expected
    // text also proves which condition wins. From strongest to weakest: no connection, no room,
    // opponent absent, round over, command outstanding, whose turn it is.
    RoutingRig rig;
    json r = tic_room();
    rig.room(r);
    EXPECT_EQ(rig.m._network_status(), QStringLiteral("Ваш ход"));
    r["state"]["turn"] = 2;
    rig.room(r);
    EXPECT_EQ(rig.m._network_status(), QStringLiteral("Ход противника"));
    // This stays set to the end of the test, since room() does not touch it. The finished round
    // below must therefore win over a command still outstanding.
    rig.m.network->pending = {{"id", "x"}};
    EXPECT_EQ(rig.m._network_status(), QStringLiteral("Отправка хода…"));
    r["state"]["outcome"] = "X";
    rig.room(r);
    EXPECT_EQ(rig.m._network_status(), QStringLiteral("Раунд завершён"));
    r["members"] = members({{1, true}});
    rig.room(r);
    EXPECT_EQ(rig.m._network_status(), QStringLiteral("Ожидание подключения противника"));
    // The empty room replaces the one with the missing opponent, so the text must come from the
    // room being gone and not from its members.
    rig.room(json::object());
    EXPECT_EQ(rig.m._network_status(), QStringLiteral("Комната закрыта"));
    rig.m.network->connected = false;
    // While disconnected the line repeats the network's own status text, so the test sets a text
    // that differs from the rig's.
    rig.m.network->status = QStringLiteral("Подключение…");
    EXPECT_EQ(rig.m._network_status(), QStringLiteral("Подключение…"));
}

TEST(NetworkRouting, ChangesMoveTheUserBetweenPages)
{
    RoutingRig rig;
    rig.m._show_page(QStringLiteral("online"));
    json waiting = tic_room("r1", 1, 1, "waiting");
    rig.room(waiting);
    // Plain writes to the network's fields announce nothing, so the routing is run by hand after
    // each change.
    rig.m._network_changed();
    EXPECT_EQ(rig.m.current_page, QStringLiteral("online")) << "a waiting room only rebuilds the page";
    // The current page alone would not show a rebuild. The code widget does, since it has to be
    // there once the room is known.
    EXPECT_TRUE(rig.m.findChild<QWidget *>(QStringLiteral("RoomCode")));

    rig.room(tic_room());
    rig.m._network_changed();
    EXPECT_EQ(rig.m.current_page, QStringLiteral("play"));
    EXPECT_EQ(rig.m.game_mode, QStringLiteral("online"));
    // Entering the game must also fill the local round from the room: a classic field has 3 × 3 =
    // 9 cells.
    EXPECT_EQ(rig.m.tic_round.board().size(), 9);

    // Closing a room for everybody leaves a play page alone.
    rig.m.network->finishing = true;
    rig.room(json::object());
    rig.m._network_changed();
    EXPECT_EQ(rig.m.current_page, QStringLiteral("play"));
    // Only this flag differs between the two calls: the room is empty and the page is "play" both
    // times. Held true it keeps the user on the page, and false sends them back to "online".
    rig.m.network->finishing = false;
    rig.m._network_changed();
    EXPECT_EQ(rig.m.current_page, QStringLiteral("online")) << "the room vanished while playing";

    // A room of an unknown game never reaches the play page.
    json odd = tic_room();
    odd["game"] = "poker";
    rig.room(odd);
    // Called directly, past the change handler, so the refusal of an unknown game is checked in
    // the entry itself. The page was already "online" and has to stay so.
    rig.m._enter_network_game();
    EXPECT_EQ(rig.m.current_page, QStringLiteral("online"));
}

TEST(NetworkRouting, FailureTexts)
{
    // The first three codes have their own text. A code the table does not know and an empty code
    // both get the general one, so a new server code still shows the user a sentence.
    const std::pair<const char *, const char *> cases[] = {
        {"ROOM-FULL", "В комнате нет свободных мест."},
        {"STALE-STATE", "Состояние игры обновилось. Повторите действие."},
        {"LOCAL-STORAGE", "Не удалось сохранить данные подключения на устройстве."},
        {"SOMETHING-NEW", "Действие не выполнено. Дождитесь подключения и попробуйте снова."},
        {"", "Действие не выполнено. Дождитесь подключения и попробуйте снова."},
    };
    for (const auto &[code, text] : cases)
        EXPECT_EQ(Main::network_error_text(QString::fromLatin1(code)).toStdString(), text) << code;
}

TEST(NetworkRouting, AGameAtTheDeviceFinishesTheHeldRoom)
{
    struct Case {
        const char *name;
        bool room, saved, pending;
        const char *mode;
        bool finishes;
    };
    // Any one of a room, a saved room or a pending create is enough to set finishing when the mode
    // is "local" or "solo". The last row holds a room too, but the mode "online" means entering
    // it, so it must not be finished.
    const Case cases[] = {
        {"a room held, local game", true, true, false, "local", true},
        {"only a saved room, solo game", false, true, false, "solo", true},
        {"a create still pending", false, false, true, "solo", true},
        {"nothing held", false, false, false, "local", false},
        {"entering the room's own game", true, true, false, "online", false},
    };
    for (const Case &c : cases) {
        // Starting a game changes the flag under test, so each row needs a window of its own.
        RoutingRig rig;
        if (c.room)
            rig.m.network->room = tic_room();
        // Set apart from the room, not through rig.room(), which would tie the two together. The
        // second row needs a saved mark with no room loaded.
        rig.m.network->has_saved_room = c.saved;
        if (c.pending)
            rig.m.network->pending = {{"id", "x"}, {"type", "create"}};
        rig.m.selected_game = QStringLiteral("tic");
        rig.m._start_game(QString::fromLatin1(c.mode));
        EXPECT_EQ(rig.m.network->finishing, c.finishes) << c.name;
    }
}

TEST(NetworkRouting, TheDetailPageOffersTheHeldRoomOfItsGame)
{
    struct Case {
        const char *page_game, *room_game;
        bool finishing;
        // At most one card may appear: the room's game must match the page's game and the room
        // must not be finishing.
        const char *card;   // the card's name, "" for none
    };
    const Case cases[] = {
        {"tic", "tic", false, "TicOnline"},
        {"chess", "chess", false, "ChessOnline"},
        {"checkers", "checkers", false, "CheckersOnline"},
        {"chess", "tic", false, ""},
        {"tic", "checkers", false, ""},
        {"chess", "chess", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.page_game) + " page, " + c.room_game + " room");
        RoutingRig rig;
        json r = tic_room();
        r["game"] = c.room_game;
        r["invite"] = "KD4821";
        rig.room(r);
        // The flag, the room and the selected game all go in before the page is shown, because the
        // cards are looked up straight after that with no further update.
        rig.m.network->finishing = c.finishing;
        rig.m.selected_game = QString::fromLatin1(c.page_game);
        rig.m._show_page(QStringLiteral("detail"));
        // All three names are looked up in every row, so a card of the wrong game fails as well as
        // a missing one. With "" no name matches, and all three must be absent.
        for (const char *other : {"TicOnline", "ChessOnline", "CheckersOnline"}) {
            QWidget *card = rig.m.findChild<QWidget *>(QString::fromLatin1(other));
            if (std::string(other) != c.card) {
                EXPECT_FALSE(card) << other;
                continue;
            }
            // Stops the test here, since the lines below dereference the card.
            ASSERT_TRUE(card);
            QStringList texts;
            for (QLabel *l : card->findChildren<QLabel *>())
                texts << l->text();
            EXPECT_TRUE(texts.contains("По сети")) << texts.join('|').toStdString();
            EXPECT_TRUE(texts.contains("Комната"));
            EXPECT_TRUE(texts.contains("Код"));
            EXPECT_TRUE(texts.contains("KD4821"));
            ASSERT_TRUE(card->parentWidget());
            EXPECT_TRUE(card->parentWidget()->objectName().endsWith("Games"));
        }
    }
}
