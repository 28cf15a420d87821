// Two whole programs signed in to their own accounts on the real server: they become
// friends, one invites the other into a chess room from the friends page, the other
// takes the invitation from its toast, and both play the opening moves; and the sender's
// "request sent" line gives way once the request is accepted.
#include "app/friends/friends_page.h"
#include "app/shell/main_window.h"
#include "online/auth_client.h"
#include "online/consent_protocol.h"
#include "online/network_client.h"
#include "server_process.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QThread>

#include <functional>

namespace {

using json = nlohmann::json;

// One whole program with an account of its own. The constructor registers the account and starts
// the socket, but does not wait for either to finish: the tests must pump until
// account_authenticated is set and code() is no longer empty.
struct Friend {
    Main m;

    Friend(ServerProcess &server, const std::string &email)
    {
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
        // The order matters: this request makes the server write the letter, and the digits and
        // challenge read from that letter go back in the registration below.
        const auto code = server.post(QStringLiteral("/api/auth/code"),
                                      {{"email", email}, {"purpose", "register"}, {"consent", Consent::object()}});
        EXPECT_EQ(code.status, 200) << code.body.dump();
        const auto [digits, challenge] = server.letter(QString::fromStdString(email));
        m.auth->base = server.base();
        // The result is ignored here, so a refused registration shows up later, as the first pump
        // of the test running out of time.
        m.auth->login({{"email", email}, {"password", "friend pass"}, {"consent", Consent::object()},
                       {"challengeId", challenge.toStdString()}, {"code", digits.toStdString()}},
                      QStringLiteral("register"), [](const AuthClient::Result &) {});
        m.network->endpoint = QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(server.port());
        m.network->start();
    }
    NetworkClient &net() { return *m.network; }
    // Gives an empty string until the social state with the account's own entry has arrived, which
    // is what the tests wait on.
    std::string code() const { return m.network->social.value("me", json::object()).value("code", ""); }
    QPushButton *button(const QString &name) { return m.findChild<QPushButton *>(name); }
    const json &room() const { return m.network->room; }
    long long revision() const { return room().value("revision", -1LL); }
    // The button with `text` on the card of the section `section` of the friends page.
    QPushButton *card_button(const char *section, const QString &text)
    {
        // Looked up afresh on every call, with null for a section or button that is not there, so
        // a wait can poll it while the page changes.
        QWidget *box = m.findChild<QWidget *>(QStringLiteral("FriendsSection_%1").arg(QLatin1String(section)));
        if (!box)
            return nullptr;
        for (QPushButton *b : box->findChildren<QPushButton *>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
};

// Runs every program in this one thread until `done` holds, or gives false after `ms`
// milliseconds. The condition is tested before the deadline, so one that already holds succeeds at
// once.
bool pump(const std::vector<Friend *> &players, const std::function<bool()> &done, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Every client is advanced on each turn, because what one program waits for usually
        // depends on a command the other has still to send.
        for (Friend *p : players)
            p->net().frame();
        QThread::msleep(2);
    }
    return true;
}

TEST(FriendsEndToEnd, FriendsMeetInAChessRoomThroughAnInvitationToast)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    Friend a(server, "chess-host@example.ru"), b(server, "chess-guest@example.ru");
    const std::vector<Friend *> both = {&a, &b};
    ASSERT_TRUE(pump(both, [&] {
        return a.net().account_authenticated && b.net().account_authenticated && !a.code().empty() && !b.code().empty();
    }));

    // Friends: a asks with b's code, b accepts.
    a.m.friends->send(QStringLiteral("request"), {{"code", b.code()}});
    // The request has to reach b before b can accept it.
    ASSERT_TRUE(pump(both, [&] { return !b.net().social.value("incoming", json::array()).empty(); }));
    b.m.friends->send(QStringLiteral("accept"), {{"code", a.code()}});
    ASSERT_TRUE(pump(both, [&] {
        return a.net().social.value("friends", json::array()).size() == 1 && b.net().social.value("friends", json::array()).size() == 1;
    }));

    // a invites b into chess: no room is held, so a private chess room is made first.
    a.m.friends->begin_invite(QString::fromStdString(b.code()), QStringLiteral("chess"));
    ASSERT_TRUE(pump(both, [&] { return b.button(QStringLiteral("FriendInviteButton")) != nullptr; }));
    EXPECT_EQ(a.room().value("game", ""), "chess");
    EXPECT_EQ(a.room().value("visibility", ""), "private");
    EXPECT_TRUE(b.button(QStringLiteral("FriendInviteButton"))->text().contains(QStringLiteral("Шахматы")))
        << b.button(QStringLiteral("FriendInviteButton"))->text().toStdString();

    // b takes it from the toast: the friends page, then "Играть" on the invitation.
    b.button(QStringLiteral("FriendInviteButton"))->click();
    ASSERT_TRUE(pump(both, [&] { return b.card_button("invitations", QStringLiteral("Играть")) != nullptr; }));
    EXPECT_EQ(b.m.current_page, "friends");
    b.card_button("invitations", QStringLiteral("Играть"))->click();
    // Equal revisions matter as well as the status: the checks and moves below then start from the
    // same room state in both programs.
    ASSERT_TRUE(pump(both, [&] {
        return b.room().value("status", "") == "playing" && a.room().value("status", "") == "playing"
               && b.m.current_page == QLatin1String("play") && b.revision() == a.revision();
    }));
    EXPECT_EQ(b.room()["id"], a.room()["id"]);
    EXPECT_EQ(b.m.selected_game, "chess");

    // Both play: colours, then the opening moves, each seen by the other.
    a.net().command(QStringLiteral("move"), {{"kind", "color"}, {"color", "white"}});
    // The first colour must be answered before b sends the second, so the two choices reach the
    // server in a known order.
    ASSERT_TRUE(pump(both, [&] { return a.net().pending.empty(); }));
    b.net().command(QStringLiteral("move"), {{"kind", "color"}, {"color", "black"}});
    ASSERT_TRUE(pump(both, [&] { return a.room()["state"].value("colors", json::object()).size() == 2; }));
    // Squares count row by row from the top left, eight to a row, as from and to. 52 is row 6,
    // column 4, and 36 is row 4, column 4, so the moves are e2-e4, e7-e5 and g1-f3.
    const int moves[3][2] = {{52, 36}, {12, 28}, {62, 45}};
    for (int i = 0; i < 3; ++i) {
        Friend &who = i % 2 == 0 ? a : b;
        Friend &other = i % 2 == 0 ? b : a;
        who.net().command(QStringLiteral("move"), {{"path", {moves[i][0], moves[i][1]}}});
        // The move is looked for on the opponent's board: the target square filled and the source
        // square empty. The mover's command must be answered too, so that nothing is left pending
        // when the next move goes out.
        ASSERT_TRUE(pump(both, [&] {
            return other.room()["state"]["board"][moves[i][1]] != 0 && other.room()["state"]["board"][moves[i][0]] == 0
                   && who.net().pending.empty();
        })) << i;
    }
    // After white, black and white have moved it is the second side's turn, and the empty outcome
    // says the game is still open.
    EXPECT_EQ(b.room()["state"]["turn"], 2);
    EXPECT_EQ(b.room()["state"]["outcome"], "");
}

TEST(FriendsEndToEnd, TheSentNoticeGivesWayToTheFriendship)
{
    ServerProcess server;
    ASSERT_TRUE(server.running()) << server.output().toStdString();
    Friend a(server, "asks@example.ru"), b(server, "accepts@example.ru");
    const std::vector<Friend *> both = {&a, &b};
    ASSERT_TRUE(pump(both, [&] {
        return a.net().account_authenticated && b.net().account_authenticated && !a.code().empty() && !b.code().empty();
    }));
    a.m._show_page(QStringLiteral("friends"));
    // Reads the label anew each time and gives an empty text when there is none, so the checks
    // hold whether the notice is replaced or its label removed.
    const auto line = [&] { return a.m.friends->connection ? a.m.friends->connection->text() : QString(); };
    a.m.friends->send(QStringLiteral("request"), {{"code", b.code()}});
    // Both ends are awaited: b has received the request, and a has no social command left
    // unanswered, so the notice read next is the one that follows the answer.
    ASSERT_TRUE(pump(both, [&] { return !b.net().social.value("incoming", json::array()).empty() && a.net().social_pending.empty(); }));
    EXPECT_EQ(line(), QStringLiteral("Заявка отправлена"));
    // Shows that the outgoing section exists at this point, which gives its absence at the end a
    // meaning.
    ASSERT_TRUE(a.card_button("outgoing", QStringLiteral("Отменить заявку")));

    b.m.friends->send(QStringLiteral("accept"), {{"code", a.code()}});
    ASSERT_TRUE(pump(both, [&] { return a.net().social.value("friends", json::array()).size() == 1; }));
    // A widget given to deleteLater() lives on, and findChild still returns it, until its
    // DeferredDelete event is delivered. Sending those events here keeps a section that was
    // already dropped from being found below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(line(), QStringLiteral("Заявка отправлена"));
    EXPECT_FALSE(a.m.findChild<QWidget *>(QStringLiteral("FriendsSection_outgoing")));
    EXPECT_TRUE(a.m.findChild<QWidget *>(QStringLiteral("FriendsSection_friends")));
}

} // namespace
