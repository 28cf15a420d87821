// The collection screen in an online room, with the program's network client on a
// scripted wire: the room's states come in as the server's seat views, and every
// command the screen sends is read back off the wire.
#include "collection_fixtures.h"
#include "collection_window.h"
#include "support/fake_transport.h"

#include "games/collection/collection_room_protocol.h"
#include "support/capture.h"

#include <QDir>
#include <QRandomGenerator>

using namespace collection_test;
using R = CollectionRules;

namespace {

// The window on the play page of an online card game, seated at `seat`, with the
// whole game kept here as the server keeps it.
struct OnlineTable {
    // Declared before the window so that it is destroyed after it: the window uses this rig's
    // client for as long as the table lives.
    ClientRig rig;
    Main m;
    // The client the window started with, kept so that the destructor can put it back.
    NetworkClient *own = nullptr;
    std::string kind;
    // Counted from 1, as in the room. The players inside the full state count from 0, so seat 2 is
    // player 1.
    int seat = 1;
    // All hands and the stock in the open. The window is only given the view of it for this seat.
    json full;
    // Goes up with each change of the room. A test that edits the full state or the members raises
    // it before publishing.
    long long revision = 1;
    json ready = json::array();
    json members;

    OnlineTable(const std::string &kind, json state, int seat, const QStringList &extra = {})
        : kind(kind), seat(seat), full(std::move(state))
    {
        m.resize(402, 860);
        m.show();
        m.start(QStringList{"--test", "--page=games"} + extra);
        m.settings["reduced_motion"] = true;
        // The window's own client has to be saved before the pointer is overwritten, or the
        // destructor would have nothing to restore.
        own = m.network;
        m.network = rig.client.get();
        // A Qt connection belongs to one sender object, so the client that was swapped in needs
        // its own link to the window.
        QObject::connect(rig.client.get(), &NetworkClient::changed, &m, &Main::_network_changed);
        rig.connect_now();
        members = json::array();
        for (std::size_t s = 1; s <= full["hands"].size(); ++s)
            members.push_back({{"seat", s}, {"online", true}});
        // The room is delivered before the play page opens, so the page finds a round to show at
        // once.
        publish();
        m.selected_game = QString::fromStdString(kind);
        m.game_mode = QStringLiteral("online");
        m._show_page(QStringLiteral("play"));
        CollectionWindow::flush();
    }
    // This body runs before the members are destroyed, so the window is back on its own client by
    // the time its destructor starts.
    ~OnlineTable() { m.network = own; }

    // Built anew on each call from the current fields, so a change to the full state, the members
    // or the ready list shows up in the next message without further work.
    json room() const
    {
        return {{"id", "room1"},       {"revision", revision}, {"round", 1},         {"game", kind},
                {"status", "playing"}, {"invite", "AB1234"},   {"capacity", members.size()},
                {"members", members},  {"yourSeat", seat},     {"ready", ready},
                {"state", CollectionRoomProtocol::view(full, seat)}, {"options", json::object()}};
    }
    void publish()
    {
        rig.feed({{"type", "state"}, {"room", room()}});
        CollectionWindow::flush();
    }
    // The server's side of the pending command: applied for this seat, answered, pushed.
    void answer()
    {
        // Copied, because the id is still needed for the ack after the room has been pushed, when
        // the client may have moved on.
        const json pending = rig.client->pending;
        ASSERT_FALSE(pending.empty());
        // Only a move changes the full state. Another command, such as "ready", just gets a new
        // revision and its ack.
        if (pending["action"] == "move") {
            QRandomGenerator random(3);
            // An empty string means the move was accepted. The payload the screen sent is thus
            // also checked against the rules on the full state, not only compared as text.
            ASSERT_EQ(CollectionRoomProtocol::move(full, seat, pending["payload"], random), "") << pending.dump();
        }
        ++revision;
        // The new room goes on the wire ahead of the ack, so both are there when the window's
        // events are run.
        rig.wire->push({{"type", "state"}, {"room", room()}});
        rig.feed({{"type", "ack"}, {"id", pending["id"]}});
        CollectionWindow::flush();
    }
    // The list grows over the whole life of the table. Tests therefore compare its size to show
    // that nothing was sent, and use its last entry for the newest command.
    std::vector<json> commands() const { return rig.wire->sent_of("command"); }
    // Null when no table is open or when it is not a collection game. The status and info helpers
    // below use the result unchecked, so they need an open game.
    CollectionGame *game() const { return m.table_game ? qobject_cast<CollectionGame *>(m.table_game.data()) : nullptr; }
    QString status() const { return game()->status->text(); }
    QString info() const { return game()->info->text(); }
    bool notice_shown(const QString &text) const
    {
        for (Modal *d : m.findChildren<Modal *>())
            if (d->dialog_text == text)
                return true;
        return false;
    }
};

// Finds a visible button by object name or by its text. It returns false both when there is no
// such button and when the first match is disabled, so a true result means that the click was
// really made.
bool click_button(OnlineTable &t, const QString &name)
{
    CollectionWindow::flush();
    for (QPushButton *b : t.m.findChildren<QPushButton *>())
        if (b->isVisible() && (b->objectName() == name || b->text() == name)) {
            if (!b->isEnabled())
                return false;
            QTest::mouseClick(b, Qt::LeftButton);
            CollectionWindow::flush();
            return true;
        }
    return false;
}

// Clicks the board where the item with this tag lies. True only means that the tag was found: the
// game may still refuse the click, and the tests check that separately.
bool click_tag(OnlineTable &t, const json &tag)
{
    CollectionGame *g = t.game();
    // The hit areas depend on the current state, so the layout is run again before they are read.
    g->board->layout(nullptr);
    // Searched from the back, so the area added last wins when a tag appears more than once.
    for (auto it = g->board->hits.rbegin(); it != g->board->hits.rend(); ++it)
        if (it->data == tag) {
            QTest::mouseClick(g->board, Qt::LeftButton, {}, it->rect.center().toPoint());
            CollectionWindow::flush();
            return true;
        }
    return false;
}

// Ranks run from 6 to 14 (the ace) and suits from 0 to 3, which gives 0 to 35. The queen of suit 3
// is 3 * 9 + 12 - 6 = 33.
int durak_card(int rank, int suit) { return suit * 9 + rank - 6; }

// Three durak hands with seat 2 (player 1) attacking seat 3.
json durak_three()
{
    QRandomGenerator rng(11);
    json s = R::initial("durak", 2, 1, &rng);
    // Suit 3, clubs, is trump, so the second card of player 1 is the trump queen. Player 2 has no
    // trump, but its ten of diamonds beats the eight of diamonds. The limit of 3 equals the
    // defender's three cards.
    return with(s, {{"hands", {{durak_card(6, 0), durak_card(9, 1)},
                               {durak_card(8, 2), durak_card(12, 3), durak_card(8, 1)},
                               {durak_card(10, 2), durak_card(7, 0), durak_card(14, 1)}}},
                    {"stock", {durak_card(11, 0), durak_card(13, 1)}}, {"trump", 3}, {"trump_card", durak_card(11, 3)},
                    {"attacker", 1}, {"defender", 2}, {"turn", 1}, {"last_thrower", 1}, {"limit", 3},
                    {"table", json::array()}, {"passed", json::array()}});
}

} // namespace

TEST(CollectionOnline, DurakMovesGoOutAsCommandsAndWaitForTheRoom)
{
    // It is the turn of server player 0 while the window sits at seat 2, so the round starts with
    // somebody else to move.
    OnlineTable t("durak", with(durak_three(), {{"turn", 0}, {"attacker", 0}, {"defender", 1}, {"last_thrower", 0}}), 2);
    ASSERT_TRUE(t.game());
    // Three seats, the local seat 2: the server's turn 0 is local player 2, seat 1.
    EXPECT_EQ(t.game()->state["turn"], 2);
    // The text names the player by the server's seat counted from 1, not by the local number 2.
    EXPECT_EQ(t.status(), QStringLiteral("Ход игрока 1"));
    EXPECT_FALSE(t.game()->online_can_act());
    // The result is ignored on purpose: whether or not the card can be clicked, no command may go
    // out.
    click_tag(t, json::array({"durak_card", 0}));
    EXPECT_TRUE(t.commands().empty()) << "not our turn";

    // The original table of three has player 1 to move, which is local player 0 at seat 2.
    t.full = durak_three();
    ++t.revision;
    t.publish();
    EXPECT_EQ(t.status(), QStringLiteral("Ваш ход"));
    EXPECT_EQ(t.info(), QStringLiteral("Козырь: ♣ · В колоде: 2 · У вас: 3"));
    ASSERT_TRUE(t.game()->online_can_act());
    ASSERT_TRUE(click_tag(t, json::array({"durak_card", 1})));
    ASSERT_EQ(t.commands().size(), 1u);
    EXPECT_EQ(t.commands()[0]["action"], "move");
    EXPECT_EQ(t.commands()[0]["payload"], json({{"kind", "attack"}, {"index", 1}}));
    // The command carries the revision the screen was showing, so it is tied to the state the
    // player saw.
    EXPECT_EQ(t.commands()[0]["revision"], t.revision);
    EXPECT_EQ(t.game()->state["hands"][0].size(), 3u) << "nothing is played before the room answers";
    EXPECT_EQ(t.info(), QStringLiteral("Отправка хода…"));
    click_tag(t, json::array({"durak_card", 0}));
    EXPECT_EQ(t.commands().size(), 1u) << "one command at a time";
    // Now the move is applied to the full state, and the pushed view shrinks the hand from three
    // cards to two.
    t.answer();
    EXPECT_EQ(t.game()->state["hands"][0].size(), 2u);
    EXPECT_EQ(t.status(), QStringLiteral("Ход игрока 3"));

    // Nothing of seat 3 beats the trump queen: it takes, and the new revision clears
    // what was selected.
    t.game()->selection = json::array({"durak_card", 0});
    // Seat 3 is not the window's seat, so its move is made directly on the full state. The answer
    // helper only handles commands from the window.
    ASSERT_EQ(CollectionRoomProtocol::move(t.full, 3, {{"kind", "take"}}, *QRandomGenerator::global()), "");
    ++t.revision;
    t.publish();
    EXPECT_TRUE(t.game()->selection.empty());
}

TEST(CollectionOnline, TheDefenderTakesAndTheThrowerPassesByButton)
{
    // Seat 3 defends against an eight of diamonds it can beat with the ten.
    json s = durak_three();
    // The rules take players counted from 0, so this is seat 2 attacking with its first card, the
    // eight of diamonds.
    ASSERT_TRUE(R::durak_attack(s, 1, 0));
    OnlineTable t("durak", s, 3);
    // Server player 2 is seat 3, the local player here, so the defender becomes 0.
    EXPECT_EQ(t.game()->state["defender"], 0);
    // The seven of spades does not beat the eight of diamonds: a notice, nothing sent.
    ASSERT_TRUE(click_tag(t, json::array({"durak_card", 1})));
    EXPECT_EQ(t.info(), QStringLiteral("Эта карта не бьёт выбранную атаку"));
    EXPECT_TRUE(t.commands().empty());
    // Taking is allowed although the ten of diamonds would beat the attack.
    ASSERT_TRUE(click_button(t, QStringLiteral("CollectionTake")));
    ASSERT_EQ(t.commands().size(), 1u);
    EXPECT_EQ(t.commands()[0]["payload"], json({{"kind", "take"}}));

    json covered = durak_three();
    ASSERT_TRUE(R::durak_attack(covered, 1, 0));
    // Player 2 covers with its first card, the ten of diamonds, so the only pair on the table is
    // beaten.
    ASSERT_TRUE(R::durak_defend(covered, 2, 0));
    // After the cover the turn goes round to seat 1, then to seat 2, the attacker.
    ASSERT_TRUE(R::durak_pass(covered, covered["turn"].get<int>()));
    OnlineTable two("durak", covered, 2);
    ASSERT_EQ(two.game()->state["turn"], 0) << covered.dump();
    ASSERT_TRUE(click_button(two, QStringLiteral("Пас")));
    ASSERT_EQ(two.commands().size(), 1u);
    // The button that reads as a pass sends "finish" for the attacker here, not a command named
    // after its text.
    EXPECT_EQ(two.commands()[0]["payload"], json({{"kind", "finish"}}));
    two.answer();
    EXPECT_TRUE(two.full["table"].empty()) << "the bout went out";
}

TEST(CollectionOnline, ColourCardsAndDominoSendTheirPlays)
{
    QRandomGenerator rng(4);
    // A card is a pair of colour and value, and colour 4 is wild. On a 7 of colour 2, the first
    // card fits by colour, the second is wild, and the third, a 9 of colour 1, fits by neither.
    json uno = with(R::initial("uno", 1, 1, &rng), {{"hands", {{{2, 5}, {4, 13}, {1, 9}}, {{0, 1}, {3, 3}}}},
                                                     {"discard", {{2, 7}}}, {"color", 2}, {"turn", 0}, {"drawn", -1}});
    OnlineTable t("uno", uno, 1);
    ASSERT_TRUE(click_tag(t, json::array({"card", 2})));
    EXPECT_EQ(t.info(), QStringLiteral("Эта карта сейчас не подходит"));
    EXPECT_TRUE(t.commands().empty());
    ASSERT_TRUE(click_tag(t, json::array({"card", 1})));
    EXPECT_EQ(t.info(), QStringLiteral("Выберите цвет"));
    EXPECT_TRUE(t.commands().empty()) << "a wild card waits for its colour";
    ASSERT_TRUE(click_button(t, QStringLiteral("CollectionColor3")));
    ASSERT_EQ(t.commands().size(), 1u);
    // The colour comes from the button that was pressed, and the index from the card selected
    // before it.
    EXPECT_EQ(t.commands()[0]["payload"], json({{"kind", "play"}, {"index", 1}, {"color", 3}}));
    EXPECT_EQ(t.game()->selection, json({"card", 1})) << "the card stays selected until the room answers";
    t.answer();
    EXPECT_TRUE(t.game()->selection.empty());
    EXPECT_EQ(t.status(), QStringLiteral("Ход игрока 2"));

    // The turn is handed back by editing the full state, which saves playing the other seat's
    // move.
    t.full = with(t.full, {{"turn", 0}, {"color", 2}});
    ++t.revision;
    t.publish();
    ASSERT_TRUE(click_tag(t, json::array({"card", 0})));
    // A card that is not wild goes out on the first click. Its payload has a colour as well, here
    // 2, which is both the card's own and the current one.
    EXPECT_EQ(t.commands().back()["payload"], json({{"kind", "play"}, {"index", 0}, {"color", 2}}));
    t.answer();
    // After two plays only the 9 of colour 1 is left. Neither colour 0 nor the value 4 matches it,
    // so drawing is the move to make.
    t.full = with(t.full, {{"turn", 0}, {"color", 0}, {"discard", {{0, 4}}}});
    ++t.revision;
    t.publish();
    ASSERT_TRUE(click_button(t, QStringLiteral("Взять карту")));
    EXPECT_EQ(t.commands().back()["payload"], json({{"kind", "draw"}}));

    QRandomGenerator rng2(9);
    // The chain's open ends are 4 on the left and 2 on the right. The tile 1-4 fits on the left
    // and 0-0 fits nowhere, so there is a playable tile and drawing must be refused.
    json domino = with(R::initial("domino", 2, 1, &rng2),
                       {{"hands", {{{0, 0}, {1, 4}}, {{6, 6}}, {{5, 5}}}}, {"chain", {{4, 2}}}, {"turn", 0}});
    OnlineTable d("domino", domino, 1);
    ASSERT_TRUE(click_button(d, QStringLiteral("Взять")));
    EXPECT_EQ(d.info(), QStringLiteral("У вас есть подходящая костяшка"));
    EXPECT_TRUE(d.commands().empty());
    ASSERT_TRUE(click_tag(d, json::array({"tile", 1})));
    // A tile takes two clicks: the first selects it, and this one picks the end, with true for the
    // left.
    ASSERT_TRUE(click_tag(d, json::array({"place", true})));
    ASSERT_EQ(d.commands().size(), 1u);
    EXPECT_EQ(d.commands()[0]["payload"], json({{"kind", "play"}, {"index", 1}, {"left", true}}));
    d.answer();
    // The tile lies with its 4 against the 4 of the old end, so 1 becomes the new left end.
    EXPECT_EQ(d.full["chain"][0], json({1, 4}));
    EXPECT_EQ(d.status(), QStringLiteral("Ход игрока 2"));
}

TEST(CollectionOnline, TextsFollowTheConnectionThePlayersAndTheRound)
{
    OnlineTable t("durak", durak_three(), 2);
    // Index 2 is seat 3. It is the local player's turn, yet one absent player is enough to hold up
    // the move.
    t.members[2]["online"] = false;
    ++t.revision;
    t.publish();
    EXPECT_EQ(t.info(), QStringLiteral("Ожидание подключения игроков"));
    EXPECT_FALSE(t.game()->online_can_act());
    t.members[2]["online"] = true;
    ++t.revision;
    t.publish();
    EXPECT_TRUE(t.game()->online_can_act());

    // A room of another game leaves the screen as it was.
    const json before = t.game()->state;
    json other = t.room();
    other["game"] = "uno";
    // The revision is newer than the one on screen, so the room cannot be passed over merely for
    // being old.
    other["revision"] = t.revision + 1;
    t.rig.feed({{"type", "state"}, {"room", other}});
    CollectionWindow::flush();
    if (t.game()) {
        EXPECT_EQ(t.game()->state, before);
    }

    OnlineTable end("durak", durak_three(), 2);
    // The round is still running, so the button may only explain itself and must not send
    // anything.
    ASSERT_TRUE(click_button(end, QStringLiteral("CollectionNewGame")));
    EXPECT_TRUE(end.notice_shown(QStringLiteral("Новый раунд станет доступен после завершения партии.")));
    EXPECT_TRUE(end.commands().empty());
    // Loser 2 is a state seat counted from 0, so the status below names player 3. The local seat 2
    // is out of cards.
    end.full = with(end.full, {{"outcome", "X"}, {"loser", 2}, {"hands", {json::array(), json::array(), {5}}},
                               {"stock", json::array()}});
    // The ready list holds seat numbers, so this is one player ready, seat 1, out of three
    // members.
    end.ready = {1};
    ++end.revision;
    end.publish();
    EXPECT_EQ(end.status(), QStringLiteral("Без карт · проиграл игрок 3"));
    EXPECT_EQ(end.info(), QStringLiteral("Готовы к новому раунду: 1 из 3"));
    ASSERT_TRUE(click_button(end, QStringLiteral("CollectionAgain")));
    ASSERT_EQ(end.commands().size(), 1u);
    EXPECT_EQ(end.commands()[0]["action"], "ready");
    // The id is made of the room's id and the round number, so a new round in the same room gets a
    // different one.
    EXPECT_EQ(end.game()->puzzle_id, QStringLiteral("room1:1"));
    EXPECT_TRUE(end.game()->save_progress()) << "an online round is never saved on the device";

    end.rig.drop();
    CollectionWindow::flush();
    if (end.game()) {
        EXPECT_EQ(end.info(), QStringLiteral("Восстанавливаем связь…"));
    }
}

// One durak round in the middle, as each of its three seats sees it, in both themes.
// With captures asked for the windows are written too.
TEST(CollectionOnline, EachSeatSeesItsOwnHand)
{
    QRandomGenerator rng(21);
    json s = R::initial("durak", 2, 1, &rng);
    // Five moves by the computer player reach a mid-round position. The seed is fixed, and the
    // round is built once before the loops, so the windows all show the same one.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(CollectionAi::act(s, &rng));
    for (const char *theme : {"--dark", "--light"})
        for (int seat = 1; seat <= 3; ++seat) {
            OnlineTable t("durak", s, seat, {theme});
            ASSERT_TRUE(t.game());
            // The local player is number 0 on screen whatever the seat, so seat 3 must show the
            // server's hand 2 there.
            EXPECT_EQ(t.game()->state["hands"][0], s["hands"][std::size_t(seat - 1)]) << "seat " << seat;
            if (!capture::on())
                continue;
            t.m.repaint();
            // Adding 2 to the pointer skips the dashes of the option, so "--dark" ends the name as
            // "dark".
            capture::write(t.m, QStringLiteral("CollectionOnlineDurakSeat%1-%2").arg(seat).arg(QString::fromLatin1(theme + 2)));
        }
}

// The server holds rooms of the three card games, so their online cards lead to the
// rooms page; the games played alone have none.
TEST(CollectionOnline, TheCardGamesOfferTheirOnlineCard)
{
    for (const char *kind : {"domino", "uno", "durak"}) {
        CollectionWindow w(QString::fromLatin1(kind));
        QPushButton *card = w.button(QStringLiteral("Mode_online"));
        ASSERT_TRUE(card) << kind;
        EXPECT_TRUE(card->isEnabled()) << kind;
        EXPECT_FALSE(w.texts().contains(QStringLiteral("Скоро"))) << kind;
    }
    CollectionWindow solo(QStringLiteral("kakuro"));
    // The button is missing altogether, not just disabled.
    EXPECT_FALSE(solo.button(QStringLiteral("Mode_online")));
}
