// What two programs tell their players in online rooms, over loopback against the real
// server: tic-tac-toe results, banners and the wait for the next round, an infinite round
// that ends by repetition as it does at one device, both players asking for the next round
// at the same moment, and a timed chess game whose shown clock only ever counts down from
// the server's last report, across a move, a check, an undo, a lost connection and a flag.
#include "table_room_players.h"

#include "tic/tic_experience.h"

#include <gtest/gtest.h>

#include <QLabel>

using json = nlohmann::json;

namespace {

int open_dialogs(RoomPlayer &p)
{
    int n = 0;
    for (Modal *d : p.m.findChildren<Modal *>())
        n += !d->disposed();
    return n;
}

QString banner(RoomPlayer &p) { return p.m.tic && p.m.tic->turn_label ? p.m.tic->turn_label->text() : QString(); }
QString result(RoomPlayer &p)
{
    auto *l = p.m.findChild<QLabel *>(QStringLiteral("RoundResult"));
    return l ? l->text() : QString();
}

} // namespace

TEST(OnlinePlayEndToEnd, TicTacToeResultsBannersAndTheWaitForTheNextRound)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    ASSERT_TRUE(t.meet_tic("classic"));
    EXPECT_EQ(banner(*t.a), "Ваш ход · X");
    EXPECT_EQ(banner(*t.b), "Ход соперника · X");
    EXPECT_EQ(t.a->m.tic->detail_label->text(), "Классические · По сети");

    ASSERT_TRUE(t.play_tic({0, 3, 1, 4}));
    EXPECT_EQ(banner(*t.a), "Ваш ход · X");
    EXPECT_EQ(banner(*t.b), "Ход соперника · X");
    // Every mark stays on a classic board, and the room still says in which order they came.
    EXPECT_EQ(t.b->room()["state"]["order"], (json{{"X", {0, 1}}, {"O", {3, 4}}}));
    ASSERT_TRUE(t.play_tic({2}));
    EXPECT_EQ(t.a->room()["state"]["order"], (json{{"X", {0, 1, 2}}, {"O", {3, 4}}}));

    for (RoomPlayer *p : {t.a.get(), t.b.get()}) {
        EXPECT_EQ(result(*p), "Победил X!");
        EXPECT_EQ(banner(*p), "Раунд завершён");
        EXPECT_EQ(p->button("NextRound")->text(), "Новая игра");
        EXPECT_TRUE(p->button("NextRound")->isEnabled());
        EXPECT_TRUE(p->button("ResultNextRound")->isEnabled());
    }
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->button("ResultNextRound")->click(); }));
    EXPECT_EQ(t.a->button("NextRound")->text(), "Ждём…");
    EXPECT_FALSE(t.a->button("NextRound")->isEnabled());
    EXPECT_FALSE(t.a->button("ResultNextRound")->isEnabled());
    EXPECT_EQ(t.b->button("NextRound")->text(), "Новая игра");
    EXPECT_TRUE(t.b->button("NextRound")->isEnabled());

    ASSERT_TRUE(t.act(*t.b, [&] { t.b->button("NextRound")->click(); }));
    ASSERT_TRUE(t.pump([&] { return t.a->room().value("round", 0) == 2 && t.level(); }));
    EXPECT_EQ(t.a->button("NextRound")->text(), "Новая игра");
    EXPECT_FALSE(t.a->button("NextRound")->isEnabled()) << "the round runs";
    EXPECT_EQ(banner(*t.b), "Ваш ход · O") << "O opens the second round";
    EXPECT_EQ(banner(*t.a), "Ход соперника · O");

    // O wins the second one; the draw and O's win read as they do at one device.
    ASSERT_TRUE(t.play_tic({4, 0, 2, 1, 6}, true));
    EXPECT_EQ(result(*t.a), "Победил O!");
    EXPECT_EQ(t.b->m.findChild<QLabel *>("Score_O")->text(), "1");
    EXPECT_TRUE(t.a->refusals.isEmpty() && t.b->refusals.isEmpty())
        << t.a->refusals.join(',').toStdString() << t.b->refusals.join(',').toStdString();
}

TEST(OnlinePlayEndToEnd, AnInfiniteRoundEndsByRepetitionAsAtOneDevice)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    ASSERT_TRUE(t.meet_tic("infinite"));
    // X 0,1,5,6 and O 2,3,7,8 over and over: the 22nd move meets a position a third time.
    std::vector<int> cells = {0, 2, 1, 3, 5, 7};
    for (int lap = 0; lap < 2; ++lap)
        cells.insert(cells.end(), {6, 8, 0, 2, 1, 3, 5, 7});
    ASSERT_EQ(cells.size(), 22u);
    ASSERT_TRUE(t.play_tic({cells.begin(), cells.end() - 1}));
    EXPECT_EQ(t.a->room()["state"]["outcome"], "");
    ASSERT_TRUE(t.play_tic({cells.back()}, true));
    EXPECT_EQ(t.a->room()["state"]["outcome"], "draw");
    EXPECT_EQ(t.a->room()["scores"]["draw"], 1);
    EXPECT_EQ(result(*t.b), "Ничья");
    EXPECT_EQ(t.b->m.findChild<QLabel *>("Score_draw")->text(), "1");
}

TEST(OnlinePlayEndToEnd, BothAskForTheNextRoundAtTheSameMoment)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    ASSERT_TRUE(t.meet_tic("classic"));
    ASSERT_TRUE(t.play_tic({0, 3, 1, 4, 2}));
    // Neither has heard of the other's readiness when it presses.
    t.a->button("NextRound")->click();
    t.b->button("NextRound")->click();
    ASSERT_FALSE(t.a->m.network->pending.empty());
    ASSERT_FALSE(t.b->m.network->pending.empty());
    ASSERT_TRUE(t.pump([&] {
        return t.a->m.network->pending.empty() && t.b->m.network->pending.empty() &&
               t.a->room().value("round", 0) == 2 && t.level();
    })) << t.a->refusals.join(',').toStdString() << t.b->refusals.join(',').toStdString();
    EXPECT_TRUE(t.a->refusals.isEmpty()) << t.a->refusals.join(',').toStdString();
    EXPECT_TRUE(t.b->refusals.isEmpty()) << t.b->refusals.join(',').toStdString();
    EXPECT_EQ(t.b->room()["state"]["turn"], 2);
}

TEST(OnlinePlayEndToEnd, ARoomClosedByTheOtherPlayerIsReportedOnceAndTheResultStays)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    ASSERT_TRUE(t.meet_tic("classic"));
    ASSERT_TRUE(t.play_tic({0, 3, 1, 4, 2}));
    // b closes the room for everybody from the catalogue's "×".
    t.b->m._show_page(QStringLiteral("games"));
    t.b->m._leave_network_room();
    Modal *ask = nullptr;
    for (Modal *d : t.b->m.findChildren<Modal *>())
        if (!d->disposed())
            ask = d;
    ASSERT_TRUE(ask);
    emit ask->confirmed();
    ASSERT_TRUE(t.pump([&] { return t.a->room().empty() && t.b->room().empty() && !t.b->m.network->finishing; }));
    t.pump([] { return false; }, 600);   // whatever else the link brings in the meantime

    EXPECT_EQ(t.a->m.current_page, QLatin1String("play"));
    ASSERT_TRUE(t.a->dialog("RoomNotFound"));
    EXPECT_EQ(open_dialogs(*t.a), 1) << "said once";
    EXPECT_EQ(result(*t.a), "Победил X!");
    EXPECT_EQ(t.a->m.findChild<QLabel *>("Score_X")->text(), "1");
    EXPECT_EQ(t.a->m.tic_round.board().value(2), QLatin1String("X"));
    EXPECT_EQ(open_dialogs(*t.b), 0) << "the program that closed it knows why";
    EXPECT_EQ(t.b->m.current_page, QLatin1String("games"));

    // Once read, the notice stays away; leaving the board works as ever.
    emit t.a->dialog("RoomNotFound")->confirmed();
    t.pump([] { return false; }, 300);
    EXPECT_EQ(open_dialogs(*t.a), 0);
    EXPECT_EQ(t.a->m.current_page, QLatin1String("play"));
}

TEST(OnlinePlayEndToEnd, AChessRoomClosedByTheOtherPlayerKeepsTheBoard)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    ASSERT_TRUE(t.meet(QStringLiteral("chess")));
    ASSERT_TRUE(t.pump([&] { return t.a->dialog("ColorChoice") && t.b->dialog("ColorChoice"); }));
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->dialog("ColorChoice")->findChild<QPushButton *>("Color_white")->click(); }));
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->dialog("ColorChoice")->findChild<QPushButton *>("Color_black")->click(); }));
    ASSERT_TRUE(t.act(*t.a, RoomTable::cells(*t.a, {52, 36})));
    t.b->m._show_page(QStringLiteral("games"));
    t.b->m._leave_network_room();
    for (Modal *d : t.b->m.findChildren<Modal *>())
        if (!d->disposed())
            emit d->confirmed();
    ASSERT_TRUE(t.pump([&] { return t.a->room().empty() && !t.b->m.network->finishing; }));
    t.pump([] { return false; }, 600);
    EXPECT_EQ(t.a->m.current_page, QLatin1String("play"));
    ASSERT_TRUE(t.a->dialog("RoomNotFound"));
    EXPECT_EQ(open_dialogs(*t.a), 1);
    ASSERT_TRUE(t.a->game());
    EXPECT_EQ(t.a->state()["board"][36], 1) << "the last position stays on the board";
    EXPECT_EQ(open_dialogs(*t.b), 0);
}

TEST(OnlinePlayEndToEnd, TheChessClockCountsDownFromTheLastReportOnly)
{
    RoomTable t;
    ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();
    t.a->m.chess_time_control = 1; // three minutes a side
    ASSERT_TRUE(t.meet(QStringLiteral("chess")));
    TableGame *ga = t.a->game(), *gb = t.b->game();
    // Both screens count on a clock the test moves by hand; the server's is moved with it.
    qint64 now_ms = 1'000'000;
    ga->now = [&now_ms] { return now_ms; };
    gb->now = [&now_ms] { return now_ms; };
    const auto wait = [&](int ms) {
        now_ms += ms;
        t.server.advance_clock(ms / 1000);
    };
    const auto reported = [](TableGame *g, int side) {
        return g->state["clock"]["remaining"][side - 1].get<std::int64_t>();
    };
    // The shown time of each side right after a report arrived: exactly what it says.
    const auto as_reported = [&](const char *when) {
        for (TableGame *g : {ga, gb})
            for (int side : {1, 2})
                EXPECT_EQ(g->chess_clock.remaining(side), reported(g, side)) << when << " side " << side;
    };

    ASSERT_TRUE(t.pump([&] { return t.a->dialog("ColorChoice") && t.b->dialog("ColorChoice"); }));
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->dialog("ColorChoice")->findChild<QPushButton *>("Color_white")->click(); }));
    ASSERT_TRUE(t.act(*t.b, [&] { t.b->dialog("ColorChoice")->findChild<QPushButton *>("Color_black")->click(); }));
    ASSERT_TRUE(ga->state["clock"]["running"]);
    as_reported("colours chosen");
    wait(5000);
    EXPECT_EQ(ga->chess_clock.remaining(1), reported(ga, 1) - 5000);
    EXPECT_EQ(ga->chess_clock.remaining(2), reported(ga, 2)) << "black is not to move";

    // A move: black counts from the new report. 1. e4 f6 2. Qh5+
    ASSERT_TRUE(t.act(*t.a, RoomTable::cells(*t.a, {52, 36})));
    as_reported("after e4");
    wait(3000);
    EXPECT_EQ(gb->chess_clock.remaining(2), reported(gb, 2) - 3000);
    ASSERT_TRUE(t.act(*t.b, RoomTable::cells(*t.b, {13, 21})));
    wait(2000);
    ASSERT_TRUE(t.act(*t.a, RoomTable::cells(*t.a, {59, 31})));
    EXPECT_EQ(gb->status->text(), "Ваш ход · Шах");
    EXPECT_EQ(ga->status->text(), "Ход соперника · Шах");

    // White takes the queen move back by consent; the restored times are the server's.
    ASSERT_TRUE(t.act(*t.a, [&] { t.a->button("UndoButton")->click(); }));
    wait(2000);
    const std::int64_t black_before = gb->chess_clock.remaining(2);
    EXPECT_EQ(black_before, reported(gb, 2) - 2000);
    ASSERT_TRUE(t.pump([&] { return t.b->dialog("UndoConsent") != nullptr; }));
    ASSERT_TRUE(t.act(*t.b, [&] { emit t.b->dialog("UndoConsent")->confirmed(); }));
    ASSERT_EQ(ga->state["turn"], 1);
    as_reported("after the undo");
    EXPECT_EQ(gb->status->text(), "Ход соперника");

    // Nothing but a report moves the countdown back: not the window's focus coming back,
    // not the lost connection, not the wait for the next state.
    wait(4000);
    const std::int64_t white_before = ga->chess_clock.remaining(1);
    EXPECT_EQ(white_before, reported(ga, 1) - 4000);
    ga->_focus_changed(false);
    ga->_focus_changed(true);
    EXPECT_EQ(ga->chess_clock.remaining(1), white_before) << "after the focus came back";
    t.a->m.network->set_suspended(true);
    ASSERT_TRUE(t.pump([&] { return !t.a->m.network->connected; }));
    EXPECT_EQ(ga->chess_clock.remaining(1), white_before) << "while the connection is lost";
    t.a->m.network->set_suspended(false);
    ASSERT_TRUE(t.pump([&] {
        return t.a->m.network->connected && t.a->m.network->pending.empty() && t.level() && t.b->m._opponent_present();
    }));
    as_reported("after the reconnect");
    EXPECT_LE(ga->chess_clock.remaining(1), white_before) << "the server counted the time away too";

    // White's flag falls on the server: the clock shows what the server says, no more.
    t.server.advance_clock(200);
    ASSERT_TRUE(t.pump([&] { return ga->state["outcome"] == "2" && gb->state["outcome"] == "2" && t.level(); }));
    EXPECT_EQ(ga->state["timeout"], 1);
    EXPECT_FALSE(ga->state["clock"]["running"]);
    now_ms += 10000;
    EXPECT_EQ(ga->chess_clock.remaining(1), 0);
    EXPECT_EQ(gb->chess_clock.remaining(2), reported(gb, 2)) << "a stopped clock stays";

    // Both ask for the next game at once; neither is told to try again.
    t.a->button("NewGameButton")->click();
    t.b->button("NewGameButton")->click();
    ASSERT_TRUE(t.pump([&] {
        return t.a->m.network->pending.empty() && t.b->m.network->pending.empty() &&
               t.a->room().value("round", 0) == 2 && t.level();
    }));
    EXPECT_TRUE(t.a->refusals.isEmpty()) << t.a->refusals.join(',').toStdString();
    EXPECT_TRUE(t.b->refusals.isEmpty()) << t.b->refusals.join(',').toStdString();
}
