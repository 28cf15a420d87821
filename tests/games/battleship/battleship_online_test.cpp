// The battleship screen online: it sends the fleet, its shots and "ready" as room
// commands, draws only what the room's state gives it, and tells the player why a
// shot cannot go out.
#include "battleship_online_fixture.h"

#include <gtest/gtest.h>

#include <QDir>

using nlohmann::json;
using Rules = BattleshipRules;

namespace {

// Both fleets in: seat 1 through the screen's "В бой", seat 2 straight into the room.
void both_fleets(BattleshipRoomRig &rig)
{
    ASSERT_TRUE(rig.w.click("В бой"));
    // The click only puts the command on the wire; pump() has the session answer it. That leaves
    // commands() empty again, so a test that starts from here counts only its own commands.
    rig.pump();
    ASSERT_EQ(rig.opponent(Rules::fleet_payload(Rules::generate())), "");
}

} // namespace

TEST(BattleshipOnline, TheFleetGoesOutAndShotsWaitForTheOpponentsFleet)
{
    BattleshipRoomRig rig;
    BattleshipGame *g = rig.game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->mode, "online");
    ASSERT_TRUE(g->placing());
    EXPECT_TRUE(rig.w.texts().contains("Расставьте корабли"));
    ASSERT_TRUE(Rules::valid(g->draft)) << "a fresh random draft can go at once";

    ASSERT_TRUE(rig.w.click("В бой"));
    // commands() looks without answering, so the screen is held between sending and the reply. The
    // "Отправляем…" text belongs to that gap and is checked before pump() closes it.
    const auto sent = rig.commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["action"], "move");
    EXPECT_EQ(sent[0]["payload"], Rules::fleet_payload(g->draft));
    EXPECT_TRUE(rig.w.texts().contains("Отправляем…"));
    rig.pump();
    EXPECT_TRUE(rig.refused.empty());
    EXPECT_FALSE(g->placing());
    // The right side is what the screen drew up, the left what the session stored and sent back,
    // so a ship lost or altered on the way shows here.
    EXPECT_EQ(Rules::fleet_of(g->state["own_fleet"]), g->draft);
    EXPECT_TRUE(rig.w.texts().contains("Противник расставляет флот"));
    EXPECT_FALSE(g->can_fire());
    g->cell_clicked(rig.enemy_cell(true));
    EXPECT_TRUE(rig.commands().empty()) << "no shot before the other fleet is in";

    // opponent() publishes and pumps by itself when the move is accepted, so the screen is up to
    // date on the next line.
    ASSERT_EQ(rig.opponent(Rules::fleet_payload(Rules::generate())), "");
    EXPECT_TRUE(rig.w.texts().contains("Ваш ход"));
    EXPECT_TRUE(g->can_fire());
    EXPECT_TRUE(g->visible_fleet().empty()) << "of the enemy only sunk ships are drawn";
}

TEST(BattleshipOnline, ShotsAreSentAndTheRoomsAnswerIsDrawn)
{
    BattleshipRoomRig rig;
    both_fleets(rig);
    BattleshipGame *g = rig.game();
    // A ship of two cells or more, so the hit does not sink it and stays a plain hit.
    const int hit = rig.enemy_cell(true, 2);
    g->cell_clicked(hit);
    auto sent = rig.commands();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["payload"], Rules::shot_payload(hit));
    EXPECT_FALSE(g->can_fire()) << "one command at a time";
    // The first shot is still unanswered. This click aims at another cell, so it is the waiting
    // command that holds it back and not a repeated cell; the count stays at 1.
    g->cell_clicked(rig.enemy_cell(false));
    EXPECT_EQ(rig.commands().size(), 1u);
    rig.pump();
    EXPECT_EQ(g->hit_cells(), std::vector<int>{hit}) << "the hit comes from the room's enemy_hits";
    EXPECT_EQ(g->visible_shots(), std::vector<int>{hit});
    // A hit keeps the turn with seat 1, so here the click is held back by the earlier shot at this
    // cell, not by the turn.
    g->cell_clicked(hit);
    EXPECT_TRUE(rig.commands().empty()) << "a cell fired at is not sent again";

    // A miss hands the turn over; the board turns to the own fleet half a second later
    // and shows the opponent's shot there.
    g->cell_clicked(rig.enemy_cell(false));
    rig.pump();
    EXPECT_TRUE(rig.w.texts().contains("Ход противника"));
    EXPECT_FALSE(g->own);
    // The clock moves only by hand. The two steps bracket the switch: at 0.45 s the enemy field is
    // still up, at 0.55 s the own field is.
    rig.w.clock->advance(0.45);
    EXPECT_FALSE(g->own);
    rig.w.clock->advance(0.1);
    EXPECT_TRUE(g->own);
    // It has to be water: a hit would leave the turn with seat 2, and seat 1 could not fire at the
    // end of the test.
    const int target = rig.own_cell(false);
    ASSERT_EQ(rig.opponent(Rules::shot_payload(target)), "");
    // The list follows the field on show. Earlier it held seat 1's shots; with the own field up it
    // holds seat 2's.
    EXPECT_EQ(g->visible_shots(), std::vector<int>{target});
    EXPECT_TRUE(rig.w.texts().contains(QStringLiteral("Противник: %1 · мимо").arg(QString::fromStdString(Rules::cell_name(target)))));
    rig.w.clock->advance(1.25);
    EXPECT_FALSE(g->own) << "back to the enemy field after the preview";
    EXPECT_TRUE(g->can_fire());
}

TEST(BattleshipOnline, TheDetailLineNamesWhatHoldsAShot)
{
    BattleshipRoomRig rig;
    both_fleets(rig);
    BattleshipGame *g = rig.game();
    ASSERT_TRUE(g->can_fire());

    rig.opponent_online = false;
    // publish() sends the revision as it stands, and the session knows nothing of who is online,
    // so the test raises the number itself.
    ++rig.revision;
    rig.publish();
    EXPECT_TRUE(rig.w.texts().contains("Ожидание подключения противника"));
    EXPECT_FALSE(g->can_fire());
    // Both fleets are in and it is still seat 1's turn, so the absent opponent is all that stops
    // this shot.
    g->cell_clicked(rig.enemy_cell(true));
    EXPECT_TRUE(rig.commands().empty());

    rig.opponent_online = true;
    ++rig.revision;
    rig.publish();
    EXPECT_TRUE(g->can_fire());

    rig.wire->state = NetworkTransport::State::Closed;
    // The client learns of the closed socket when frame() reads the transport's state; until then
    // it still counts as connected.
    rig.client->frame();
    BattleshipWindow::flush();
    EXPECT_FALSE(rig.client->connected);
    EXPECT_TRUE(rig.w.texts().contains("Восстанавливаем связь…"));
    EXPECT_FALSE(g->can_fire());
}

TEST(BattleshipOnline, AfterTheResultReadyWaitsForTheSecondPlayerAndANewRoundDealsAFreshDraft)
{
    BattleshipRoomRig rig;
    both_fleets(rig);
    BattleshipGame *g = rig.game();
    // A copy, because the new round replaces the draft on the screen.
    const Rules::Fleet first_draft = g->draft;
    // "Новая игра" before the end only explains itself.
    g->new_round();
    EXPECT_TRUE(rig.commands().empty());
    EXPECT_EQ(rig.w.notices("Аккаунт NuFa"), 1);

    // Seat 1 aims only at ships and each hit keeps its turn, so seat 2 never moves and every pass
    // uncovers one more cell.
    while (rig.session.state()["outcome"] == "") {
        const int cell = rig.enemy_cell(true);
        // enemy_cell() gives -1 when no unhit ship cell is left.
        ASSERT_GE(cell, 0);
        g->cell_clicked(cell);
        // Without this stop, a click that sent nothing would leave the outcome empty and the loop
        // would never end.
        ASSERT_EQ(rig.commands().size(), 1u);
        rig.pump();
    }
    EXPECT_EQ(rig.w.texts().count("Вы победили!"), 1);
    EXPECT_EQ(g->visible_fleet().size(), 10u) << "every ship sunk, so every ship shown";
    rig.w.clock->advance(2);
    QPushButton *result = rig.w.button("BattleshipResult");
    ASSERT_TRUE(result && result->isEnabled());
    EXPECT_EQ(result->text(), "Новый раунд");
    result->click();
    BattleshipWindow::flush();
    ASSERT_EQ(rig.commands().size(), 1u);
    EXPECT_EQ(rig.commands()[0]["action"], "ready");
    EXPECT_EQ(rig.commands()[0]["payload"], json::object());
    // Seat 1 is now the only one of two seats marked ready, so the session stays in the finished
    // round.
    rig.pump();
    EXPECT_EQ(result->text(), "Ожидание второго игрока…");
    EXPECT_FALSE(result->isEnabled());

    // The second mark completes the pair: the rig clears the ready set, raises the round from 1 to
    // 2 and starts it in the session.
    rig.opponent_ready();
    EXPECT_EQ(rig.round, 2);
    EXPECT_TRUE(g->placing());
    EXPECT_TRUE(Rules::valid(g->draft));
    EXPECT_NE(g->draft, first_draft) << "a new round brings a new random draft";
    EXPECT_FALSE(result->isVisible());
    EXPECT_TRUE(rig.w.texts().contains("Расставьте корабли"));
}

TEST(BattleshipOnline, AStateTheScreenCannotReadIsLeftOut)
{
    BattleshipRoomRig rig;
    both_fleets(rig);
    BattleshipGame *g = rig.game();
    const json before = g->state;
    // Each state carries one value of the wrong type or range: a turn as text, actions as text, a
    // shot at 200 where cells end at 99, a cell name in place of its number, a ship made of text.
    const json hostile[] = {
        {{"ready", {true, true}}, {"turn", "1"}, {"outcome", ""}, {"shots", {json::array(), json::array()}}},
        {{"ready", {true, true}}, {"turn", 1}, {"outcome", ""}, {"shots", {json::array(), json::array()}}, {"actions", "many"}},
        {{"ready", {true, true}}, {"turn", 1}, {"outcome", ""}, {"shots", {{200}, json::array()}}},
        {{"ready", {true, true}}, {"turn", 1}, {"outcome", ""}, {"shots", {json::array(), json::array()}}, {"last", {1, "A1", "hit"}}},
        {{"ready", {true, true}}, {"turn", 1}, {"outcome", ""}, {"shots", {json::array(), json::array()}}, {"own_fleet", {{"x"}}}},
    };
    for (const json &state : hostile) {
        json room = rig.room();
        // The revision rises each time, so a stale number cannot be the reason the state is left
        // out.
        room["revision"] = ++rig.revision;
        room["state"] = state;
        rig.wire->push({{"type", "state"}, {"room", room}});
        rig.pump();
        // `before` is never refreshed, so a bad state that slipped in would also fail the passes
        // after it.
        EXPECT_EQ(g->state, before) << state.dump();
    }
}

TEST(BattleshipOnline, CapturesInBothThemes)
{
    // With NUFAPLAY_CAPTURES set to a folder, a battle in progress is written there.
    for (const char *theme : {"dark", "light"}) {
        SCOPED_TRACE(theme);
        BattleshipRoomRig rig({QStringLiteral("--") + theme});
        both_fleets(rig);
        BattleshipGame *g = rig.game();
        for (int i = 0; i < 4; ++i) {
            g->cell_clicked(rig.enemy_cell(i % 2 == 0 || i == 3));
            rig.pump();
        }
        // The opponent's miss and hits show on the own field after the turn passes.
        g->cell_clicked(rig.enemy_cell(false));
        rig.pump();
        // The hits go first because they keep the turn with seat 2; the miss after them hands it
        // back.
        for (int i = 0; i < 2; ++i)
            rig.opponent(Rules::shot_payload(rig.own_cell(true)));
        rig.opponent(Rules::shot_payload(rig.own_cell(false)));
        rig.w.clock->advance(2);
        g->board->hover = 44;
        BattleshipWindow::flush();
        EXPECT_TRUE(g->fleet_line->isVisible());
        const QString folder = qEnvironmentVariable("NUFAPLAY_CAPTURES");
        // Without a folder only the picture is skipped; the checks above still run in both themes.
        if (folder.isEmpty())
            continue;
        // Saving an image does not create folders, so the whole path is made first; one that
        // already exists is fine.
        QDir().mkpath(folder);
        rig.w.m.repaint();
        EXPECT_TRUE(rig.w.m.grab().toImage().save(QDir(folder).filePath(QStringLiteral("battleship-online-%1.png").arg(theme))));
    }
}
