// The rooms page and online tic-tac-toe on the real window against the real server: a
// room created from the lobby shows its code, a second program joins by it, the window
// enters the game and its moves go through the room. Captures the three screens in
// both themes when NUFAPLAY_CAPTURE_DIR names a folder.
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/network_client.h"
#include "tic/tic_experience.h"
#include "server_process.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using json = nlohmann::json;

namespace {

bool pump(const std::function<bool()> &done, NetworkClient *other = nullptr)
{
    const QDeadlineTimer deadline(15000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (other)
            other->frame();
    }
    return true;
}

void shoot(Main &m, const QString &name)
{
    if (!capture::on())
        return;
    QCoreApplication::processEvents();
    capture::write(m, name);
}

bool shows(Main &m, const QString &text)
{
    for (QLabel *l : m.findChildren<QLabel *>())
        if (l->isVisible() && l->text() == text)
            return true;
    return false;
}

} // namespace

class RoomsPage : public ::testing::TestWithParam<const char *> {};

TEST_P(RoomsPage, CreateJoinByCodeAndPlayOnline)
{
    ServerProcess server;
    ASSERT_TRUE(server.running());
    const QString url = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(server.port());
    Main m;
    m.resize(402, 860);
    m.network_endpoint = url;
    m.start({"--test", "--page=online", "--game=tic", QString::fromLatin1(GetParam())});
    m.show();
    ASSERT_TRUE(m.network);
    EXPECT_EQ(m.network->endpoint, url);
    auto *create = m.findChild<QPushButton *>(QStringLiteral("CreateRoom"));
    ASSERT_TRUE(create);
    EXPECT_FALSE(create->isEnabled()) << "not connected yet";
    ASSERT_TRUE(pump([&] { return m.network->connected; }));
    create = m.findChild<QPushButton *>(QStringLiteral("CreateRoom"));
    ASSERT_TRUE(create && create->isEnabled());
    const QString theme = QString::fromLatin1(GetParam()).mid(2);
    shoot(m, QStringLiteral("online_lobby_") + theme);

    create->click();
    EXPECT_FALSE(create->isEnabled() && m.network->pending.empty()) << "pending while the server answers";
    ASSERT_TRUE(pump([&] { return m.findChild<QPushButton *>(QStringLiteral("RoomCode")) != nullptr; }));
    const QString invite = m.findChild<QPushButton *>(QStringLiteral("RoomCode"))->text();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{2}[0-9]{4}$")).match(invite).hasMatch()) << invite.toStdString();
    // Children added to a shown page become visible on the next turn of the event loop.
    EXPECT_TRUE(pump([&] { return shows(m, QStringLiteral("Ожидание игроков · 1 из 2")); }));
    shoot(m, QStringLiteral("online_waiting_") + theme);

    // The catalogue offers the way back while the room is held.
    const long long seen = m.network->room.value("revision", 0LL);
    m._show_page(QStringLiteral("games"));
    ASSERT_TRUE(m.findChild<QWidget *>(QStringLiteral("ReturnToRoom")));
    m._show_page(QStringLiteral("online"));
    // Leaving the rooms page and coming back withdrew the presence and gave it again: two
    // new revisions of the room. They are awaited, or a server that takes them only after
    // the other program's join would refuse the window's first move as made against an
    // older state.
    ASSERT_TRUE(pump([&] { return m.network->room.value("revision", 0LL) >= seen + 2; }));

    // Another program joins by the code and is present.
    NetworkClient other;
    other.endpoint = url;
    other.initialize(QStringLiteral(":memory:"));
    other.start();
    ASSERT_TRUE(pump([&] { return other.connected; }, &other));
    other.set_present(true);
    other.command(QStringLiteral("join"), {{"invite", invite.toStdString()}});
    ASSERT_TRUE(pump([&] { return m.current_page == QLatin1String("play"); }, &other));
    EXPECT_EQ(m.game_mode, QStringLiteral("online"));
    ASSERT_TRUE(pump([&] { return m._network_can_move(); }, &other));
    EXPECT_EQ(m._network_status(), QStringLiteral("Ваш ход"));
    EXPECT_EQ(m.tic->turn_label->text(), QStringLiteral("Ваш ход · X"));

    // The window's move goes to the server and comes back in the room.
    ASSERT_EQ(m.cells.size(), 9);
    m.cells[4]->click();
    ASSERT_TRUE(pump([&] { return other.room.value("state", json::object()).value("board", json::array()).size() == 9 &&
                                  other.room["state"]["board"][4] == "X"; }, &other));
    ASSERT_TRUE(pump([&] { return m.tic_round.board().value(4) == QLatin1String("X"); }, &other));
    EXPECT_EQ(m._network_status(), QStringLiteral("Ход противника"));
    EXPECT_EQ(m.tic->turn_label->text(), QStringLiteral("Ход соперника · O"));
    other.command(QStringLiteral("move"), {{"cell", 0}});
    ASSERT_TRUE(pump([&] { return m.tic_round.board().value(0) == QLatin1String("O") && m._network_can_move(); }, &other));
    shoot(m, QStringLiteral("online_round_") + theme);

    // The other program closes the room for everybody: the window says so once and keeps
    // the board, and the catalogue no longer offers the room.
    other.finish_room();
    ASSERT_TRUE(pump([&] { return Modal::find(&m, QStringLiteral("RoomNotFound")) != nullptr; }, &other));
    pump([&] { return other.room.empty() && !other.finishing && other.pending.empty(); }, &other);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        other.frame();
    }
    EXPECT_EQ(m.current_page, QLatin1String("play"));
    EXPECT_EQ(m.tic_round.board().value(4), QLatin1String("X"));
    int notices = 0;
    for (Modal *d : m.findChildren<Modal *>())
        notices += !d->disposed();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(shows(m, QStringLiteral("Комната не найдена или срок хранения истёк.")));
    shoot(m, QStringLiteral("online_room_gone_") + theme);
    emit Modal::find(&m, QStringLiteral("RoomNotFound"))->confirmed();
    m._show_page(QStringLiteral("games"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(m.findChild<QWidget *>(QStringLiteral("ReturnToRoom")));
}

INSTANTIATE_TEST_SUITE_P(Themes, RoomsPage, ::testing::Values("--dark", "--light"));
