// Pictures of two programs playing online against the real server, side by side in one
// image per moment, in both themes at the phone and the tablet format, for a person to
// look at: tic-tac-toe running, its result with one player waiting, the detail pages with
// the open room, the room closed by the other player, chess in check with the clocks, and
// a chess game over with one player waiting. Written only when NUFAPLAY_CAPTURE_DIR names
// a folder.
#include "table_room_players.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>

namespace {

void shot(RoomTable &t, const QString &folder, const QString &name)
{
    t.pump([] { return false; }, 150);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QPixmap left = t.a->m.grab(), right = t.b->m.grab();
    QImage both(left.width() + 16 + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    both.fill(Qt::gray);
    QPainter p(&both);
    p.drawPixmap(0, 0, left);
    p.drawPixmap(left.width() + 16, 0, right);
    p.end();
    both.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

TEST(OnlinePlayCaptures, WritesBothProgramsWhenAsked)
{
    const QString folder = qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set NUFAPLAY_CAPTURE_DIR to write the captures";
    QDir().mkpath(folder);
    for (const bool light : {false, true})
        for (const bool tablet : {false, true}) {
            QStringList options{light ? "--light" : "--dark"};
            if (tablet)
                options << "--window-format=tablet";
            const QString tag = QStringLiteral("-%1-%2").arg(light ? "light" : "dark", tablet ? "tablet" : "phone");
            RoomTable t(options, tablet ? QSize(800, 1000) : QSize(402, 860));
            ASSERT_TRUE(t.server.running()) << t.server.output().toStdString();

            ASSERT_TRUE(t.meet_tic("classic"));
            ASSERT_TRUE(t.play_tic({0, 3, 1}));
            shot(t, folder, "online-tic-running" + tag);
            for (RoomPlayer *p : {t.a.get(), t.b.get()})
                p->m._show_page(QStringLiteral("detail"));
            shot(t, folder, "online-tic-detail-room" + tag);
            for (RoomPlayer *p : {t.a.get(), t.b.get()})
                p->m._enter_network_game();
            // Back on the board each says it is there again.
            ASSERT_TRUE(t.pump([&] { return t.a->m._opponent_present() && t.b->m._opponent_present() && t.level(); }));
            ASSERT_TRUE(t.play_tic({4}, true)) << t.b->m._network_can_move() << t.b->m.tic_round.board().join(',').toStdString();
            ASSERT_TRUE(t.play_tic({2})) << t.a->m._network_can_move() << t.a->m.tic_round.board().join(',').toStdString();
            ASSERT_TRUE(t.act(*t.a, [&] { t.a->button("NextRound")->click(); }));
            shot(t, folder, "online-tic-waiting" + tag);

            // b closes the room for everybody; a is told why and keeps the board.
            t.b->m._show_page(QStringLiteral("games"));
            t.b->m._leave_network_room();
            for (Modal *d : t.b->m.findChildren<Modal *>())
                if (!d->disposed())
                    emit d->confirmed();
            ASSERT_TRUE(t.pump([&] { return t.a->dialog("RoomNotFound") != nullptr && !t.b->m.network->finishing; }));
            shot(t, folder, "online-tic-room-gone" + tag);
            emit t.a->dialog("RoomNotFound")->confirmed();

            t.a->m.chess_time_control = 1;
            ASSERT_TRUE(t.meet(QStringLiteral("chess")));
            ASSERT_TRUE(t.pump([&] { return t.a->dialog("ColorChoice") && t.b->dialog("ColorChoice"); }));
            ASSERT_TRUE(t.act(*t.a, [&] { t.a->dialog("ColorChoice")->findChild<QPushButton *>("Color_white")->click(); }));
            ASSERT_TRUE(t.act(*t.b, [&] { t.b->dialog("ColorChoice")->findChild<QPushButton *>("Color_black")->click(); }));
            ASSERT_TRUE(t.pump([&] { return !t.a->dialog("ColorChoice") && !t.b->dialog("ColorChoice"); }));
            ASSERT_TRUE(t.act(*t.a, RoomTable::cells(*t.a, {52, 36})));
            ASSERT_TRUE(t.act(*t.b, RoomTable::cells(*t.b, {13, 21})));
            ASSERT_TRUE(t.act(*t.a, RoomTable::cells(*t.a, {59, 31})));
            shot(t, folder, "online-chess-check" + tag);
            for (RoomPlayer *p : {t.a.get(), t.b.get()}) {
                p->m.selected_game = QStringLiteral("chess");
                p->m._show_page(QStringLiteral("detail"));
            }
            shot(t, folder, "online-chess-detail-room" + tag);
            for (RoomPlayer *p : {t.a.get(), t.b.get()})
                p->m._enter_network_game();
            ASSERT_TRUE(t.pump([&] {
                return t.a->game() && t.b->game() && !t.a->state().empty() && !t.b->state().empty() &&
                       t.a->m._opponent_present() && t.b->m._opponent_present() && t.level();
            }));
            t.server.advance_clock(200);
            ASSERT_TRUE(t.pump([&] { return t.a->state()["outcome"] != "" && t.b->state()["outcome"] != "" && t.level(); }));
            ASSERT_TRUE(t.act(*t.b, [&] { t.b->button("NewGameButton")->click(); }));
            shot(t, folder, "online-chess-waiting" + tag);
        }
}
