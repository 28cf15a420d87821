// The friends page against the window's own network client, with its fields set by
// hand: no socket is opened, so every command stays outstanding where the test reads it.
#include "app/friends/friends_page.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/auth_client.h"
#include "online/network_client.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using json = nlohmann::json;

// Drives the friends page of a real main window by writing the network client's fields and calling
// the page's own entry points, so each test plays the server's part itself. The rig puts the
// client into a state, the page reacts, and the test reads the queued command from the client's
// pending or social_pending slot. A command stays in its slot until the test empties it, and
// emptying it stands for the reply. Flows of several steps depend on that order: read the command,
// empty the slot, then call progress or completed.
struct FriendsRig {
    Main m;
    FriendsRig()
    {
        m.resize(420, 860);
        // Starting on the games page matters to the toast and notice tests, which need the friends
        // page closed at first. A test about the page's own widgets opens it itself.
        m.start({"--test", "--page=games"});
        // Nothing listens there: a flow that closes a room opens a socket that never connects.
        m.network->endpoint = QStringLiteral("ws://127.0.0.1:9/net/v1/ws");
        sign_in();
    }
    // Gives the auth client and the network client the same token and marks the link as up. It
    // does not call changed(), so the page learns of the new session with the next social().
    void sign_in()
    {
        m.auth->token = QStringLiteral("token-1");
        m.auth->profile = {{"userId", "u1"}, {"email", "me@example.ru"}};
        m.network->account_token = m.auth->token;
        m.network->connected = true;
        m.network->account_authenticated = true;
        m.network->social_status.clear();
    }
    // The link stays connected; just the account goes. All fields are emptied before changed(), so
    // the page sees one finished signed-out state and not a half-cleared one.
    void sign_out()
    {
        m.auth->token.clear();
        m.auth->profile = json::object();
        m.network->account_token.clear();
        m.network->account_authenticated = false;
        m.network->social = json::object();
        m.friends->changed();
    }
    // Replaces the whole snapshot instead of merging into it, so an entry left out of the new data
    // is gone. changed() is called directly, and the expectations can follow without running the
    // event loop.
    void social(json data)
    {
        m.network->social = std::move(data);
        m.friends->changed();
    }
    // With no arguments this is a signed-in account without friends or notifications, which brings
    // the badge to zero. The nickname given here is the one the name field starts with.
    static json data(json invitations = json::array(), json incoming = json::array(), json friends = json::array())
    {
        return {{"me", {{"name", "Я сам"}, {"code", "ME234567"}}}, {"invitations", invitations}, {"incoming", incoming},
                {"friends", friends}, {"outgoing", json::array()}, {"sent", json::array()}};
    }
    static json invitation(const std::string &id, const std::string &game = "tic")
    {
        return {{"id", id}, {"name", "Аня"}, {"game", game}};
    }
    // The toast is a child of the window itself, not of the page content, so the search stays at
    // the first level. Null means that none is shown.
    QWidget *toast() { return m.findChild<QWidget *>("FriendInviteNotice", Qt::FindDirectChildrenOnly); }
    // deleteLater() only posts an event, and no event loop runs in these tests. Until the event is
    // delivered here, toast() would still find the old widget.
    void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    json sent_social() const { return m.network->social_pending; }
    // Frees the slot without telling the page anything; the test then calls completed() or
    // failure() with the outcome it wants.
    void answer_social() { m.network->social_pending = json::object(); }
    // The id is built from the game, so "tic" gives "room-tic", the value the invite payloads are
    // compared with. The state is left empty, so a test that goes on into the game has to add the
    // seat and the board.
    void room(const std::string &game, const std::string &status, const std::string &invite = "AB1234")
    {
        m.network->room = {{"id", "room-" + game}, {"game", game}, {"status", status}, {"invite", invite},
                           {"revision", 1}, {"round", 1}, {"members", json::array()}, {"state", json::object()}};
        m.network->has_saved_room = true;
    }
};

TEST(FriendsPage, TheBadgeCountsRequestsAndInvitations)
{
    FriendsRig rig;
    json incoming = json::array(), invitations = json::array();
    // The hundred requests are identical and each one still counts, so the total is 100 + 50 =
    // 150: capped to "99+" on the badge, given in full in the accessible name.
    for (int i = 0; i < 100; ++i)
        incoming.push_back({{"name", "n"}, {"code", "ABCDEFGH"}});
    for (int i = 0; i < 50; ++i)
        invitations.push_back(FriendsRig::invitation("inv-" + std::to_string(i)));
    rig.social(FriendsRig::data(invitations, incoming));
    QPushButton *nav = rig.m.nav_buttons.value("friends");
    ASSERT_NE(nav, nullptr);
    auto *badge = nav->findChild<QLabel *>("FriendBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->text(), "99+");
    EXPECT_EQ(badge->textFormat(), Qt::PlainText);
    // The badge lies on the navigation button, and without this attribute a press on it would not
    // reach the button.
    EXPECT_TRUE(badge->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(nav->accessibleName(), "Друзья, уведомлений: 150");
    rig.social(FriendsRig::data(json::array(), json::array({{{"name", "n"}, {"code", "ABCDEFGH"}}})));
    EXPECT_EQ(badge->text(), "1");
    rig.social(FriendsRig::data());
    // Zero clears the badge text instead of showing "0", while the accessible name still states
    // the number.
    EXPECT_EQ(badge->text(), "");
    EXPECT_EQ(nav->accessibleName(), "Друзья, уведомлений: 0");
    // Only one badge, whatever the number of page switches.
    rig.m._show_page("games");
    EXPECT_EQ(nav->findChildren<QLabel *>("FriendBadge").size(), 1);
}

// Snapshots repeat the invitations that are still open, so the page has to remember which ids it
// has met. An id counts as seen from the first snapshot that carries it, with or without a toast,
// and the memory lasts until sign-out.
TEST(FriendsPage, EachInvitationIsToastedOnceAndNeverWhileThePageIsOpen)
{
    FriendsRig rig;
    rig.social(FriendsRig::data(json::array({FriendsRig::invitation("one")})));
    ASSERT_NE(rig.toast(), nullptr);
    EXPECT_EQ(rig.toast()->findChild<QPushButton *>()->text(), "Аня приглашает\nКрестики-нолики");
    // The first toast is removed by hand; otherwise the null check below could not tell a leftover
    // toast from a new one.
    rig.toast()->deleteLater();
    rig.settle();
    rig.social(FriendsRig::data(json::array({FriendsRig::invitation("one")})));
    EXPECT_EQ(rig.toast(), nullptr) << "seen already";

    // Seen while the page is open: no toast then, and none later.
    rig.m._show_page("friends");
    // "two" is new in this snapshot. Sending the same list again after leaving the page shows that
    // it was recorded while no toast appeared.
    rig.social(FriendsRig::data(json::array({FriendsRig::invitation("one"), FriendsRig::invitation("two")})));
    EXPECT_EQ(rig.toast(), nullptr);
    rig.m._show_page("games");
    rig.social(FriendsRig::data(json::array({FriendsRig::invitation("one"), FriendsRig::invitation("two")})));
    EXPECT_EQ(rig.toast(), nullptr);

    // Signing out forgets them; after signing in again they are announced again.
    rig.sign_out();
    rig.sign_in();
    rig.social(FriendsRig::data(json::array({FriendsRig::invitation("two")})));
    ASSERT_NE(rig.toast(), nullptr);

    // Pressing the toast opens the friends page.
    rig.toast()->findChild<QPushButton *>()->click();
    EXPECT_EQ(rig.m.current_page, "friends");
}

// The held room already fits, so no dialog, close or create is needed and the invitation is queued
// within begin_invite(). The payload carries the room's id, not its invite code.
TEST(FriendsPage, InvitingIntoAHeldWaitingRoomOfTheSameGameIsAtOnce)
{
    FriendsRig rig;
    rig.social(FriendsRig::data());
    rig.room("tic", "waiting");
    rig.m.friends->begin_invite("FR234567", "tic");
    EXPECT_EQ(rig.sent_social()["action"], "invite");
    EXPECT_EQ(rig.sent_social()["payload"], (json{{"code", "FR234567"}, {"room", "room-tic"}}));
    EXPECT_EQ(rig.m.current_page, "online");
    EXPECT_FALSE(rig.m.network->finishing);
    EXPECT_TRUE(rig.m.friends->pending_create.empty());
}

// pending_create carries the flow between calls: empty until the question is accepted, then
// "closing", then "creating", and empty again once the room is there. Each progress() call looks
// at the network fields and moves it one phase on.
TEST(FriendsPage, WithAnotherGamesRoomHeldItAsksClosesCreatesThenInvites)
{
    FriendsRig rig;
    rig.social(FriendsRig::data());
    rig.room("chess", "playing");
    rig.m.friends->begin_invite("FR234567", "tic");
    Modal *ask = nullptr;
    for (Modal *d : Modal::group(&rig.m))
        if (d->title == "Создать новую комнату?")
            ask = d;
    // The loop leaves ask null when no dialog has the title, so the test stops here before using
    // it.
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->dialog_text, "Текущая сетевая комната будет завершена.");
    EXPECT_TRUE(rig.m.friends->pending_create.empty()) << "nothing before the answer";
    ask->accept->click();
    EXPECT_TRUE(rig.m.network->finishing);
    EXPECT_EQ(rig.m.friends->pending_create["phase"], "closing");

    // Closing reconnects; once connected again the old room is gone and a private room
    // of the chosen game is asked for.
    rig.m.network->connected = true;
    rig.m.network->room = json::object();
    rig.m.network->has_saved_room = false;
    rig.m.network->finishing = false;
    rig.m.network->pending = json::object();
    rig.m.friends->progress();
    EXPECT_EQ(rig.m.friends->pending_create["phase"], "creating");
    EXPECT_EQ(rig.m.network->pending["action"], "create");
    EXPECT_EQ(rig.m.network->pending["payload"]["game"], "tic");
    EXPECT_EQ(rig.m.network->pending["payload"]["visibility"], "private");
    EXPECT_EQ(rig.m.selected_game, "tic");

    // The room arrived: the friend is invited into it and the rooms page shows its code.
    rig.m.network->pending = json::object();
    rig.room("tic", "waiting");
    rig.m.friends->progress();
    EXPECT_TRUE(rig.m.friends->pending_create.empty());
    EXPECT_EQ(rig.sent_social()["action"], "invite");
    EXPECT_EQ(rig.sent_social()["payload"]["room"], "room-tic");
    EXPECT_EQ(rig.m.current_page, "online");
    rig.answer_social();
    // The notice is checked after completed(), which the test calls in place of the server's reply
    // to the invitation.
    rig.m.friends->completed("invite", json::object());
    EXPECT_EQ(rig.m.friends->notice, "Приглашение отправлено");
}

// Two identifiers take part. The invitation id "inv-1" goes out with open_invite, the reply brings
// the room code "AB1234", and that code is used to join and to recognise the room when it arrives.
TEST(FriendsPage, TheJoinFlowOpensTheInvitationJoinsAndEntersTheGame)
{
    FriendsRig rig;
    rig.social(FriendsRig::data(json::array({FriendsRig::invitation("inv-1")})));
    rig.m.friends->accept_invite(FriendsRig::invitation("inv-1"));
    EXPECT_EQ(rig.sent_social()["action"], "open_invite");
    EXPECT_EQ(rig.sent_social()["payload"], (json{{"invite", "inv-1"}}));
    rig.answer_social();

    // The join is dropped because another command is out; progress sends it once it can.
    rig.m.network->pending = {{"id", "other"}};
    rig.m.friends->completed("open_invite", {{"invite", "AB1234"}});
    // The code is kept although the join was not sent. Without it the later progress() would have
    // nothing to join with.
    EXPECT_EQ(rig.m.friends->expected_join, "AB1234");
    EXPECT_EQ(rig.m.network->pending["id"], "other");
    rig.m.network->pending = json::object();
    rig.m.friends->progress();
    EXPECT_EQ(rig.m.network->pending["action"], "join");
    EXPECT_EQ(rig.m.network->pending["payload"]["invite"], "AB1234");
    rig.m.friends->progress();   // outstanding: nothing more
    EXPECT_EQ(rig.m.network->pending["action"], "join");

    rig.m.network->pending = json::object();
    // The room carries the awaited code, and the seat and the nine empty cells are filled in
    // before progress(), because that same call opens the game page.
    rig.room("tic", "playing", "AB1234");
    rig.m.network->room["yourSeat"] = 2;
    rig.m.network->room["state"] = {{"board", json::array({"", "", "", "", "", "", "", "", ""})}, {"turn", 1},
                                    {"outcome", ""}, {"variant", "classic"}};
    rig.m.friends->progress();
    EXPECT_TRUE(rig.m.friends->expected_join.isEmpty());
    EXPECT_EQ(rig.m.current_page, "play");
    EXPECT_EQ(rig.m.game_mode, "online");
}

// failure() chooses the place of the message by its code. A general refusal goes to notice and the
// connection line, a refusal of the name goes under the nickname field.
TEST(FriendsPage, RefusalsEndTheFlowsAndNameRefusalsGoUnderTheNickname)
{
    FriendsRig rig;
    rig.social(FriendsRig::data(json::array({FriendsRig::invitation("inv-1")})));
    rig.m._show_page("friends");
    rig.m.friends->accept_invite(FriendsRig::invitation("inv-1"));
    rig.answer_social();
    rig.m.friends->failure("INVITE-EXPIRED");
    // Both halves of the join flow are emptied, so a later progress() cannot carry on with a
    // refused invitation.
    EXPECT_TRUE(rig.m.friends->pending_join.isEmpty());
    EXPECT_TRUE(rig.m.friends->expected_join.isEmpty());
    EXPECT_EQ(rig.m.friends->notice, "Приглашение истекло или комната уже занята.");
    auto *line = rig.m.content->findChild<QLabel *>("FriendsConnection");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "Приглашение истекло или комната уже занята.");
    EXPECT_TRUE(Modal::group(&rig.m).isEmpty()) << "the page is on screen: no notice";

    rig.m.friends->failure("FORBIDDEN-NAME");
    // The earlier text about the invitation is dropped as well, so the two messages do not stand
    // on the page together.
    EXPECT_TRUE(rig.m.friends->notice.isEmpty());
    auto *under = rig.m.content->findChild<QLabel *>("FriendNameStatus");
    EXPECT_EQ(under->text(), "Выберите другой ник: это слово использовать нельзя.");
    EXPECT_FALSE(under->isHidden());

    // Away from the page a refusal is also the app-wide notice.
    rig.m._show_page("games");
    rig.m.friends->failure("RATE-LIMIT");
    // Exactly one dialog: the two refusals that came while the page was open have raised none.
    ASSERT_EQ(Modal::group(&rig.m).size(), 1);
    EXPECT_EQ(Modal::group(&rig.m).first()->dialog_text, "Слишком много действий. Попробуйте чуть позже.");
}

TEST(FriendsPage, NicknameAndCodeFieldsCheckBeforeSending)
{
    FriendsRig rig;
    rig.social(FriendsRig::data());
    rig.m._show_page("friends");
    auto *name = rig.m.content->findChild<QLineEdit *>("FriendName");
    auto *save = rig.m.content->findChild<QPushButton *>("FriendNameSave");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Я сам");
    EXPECT_EQ(name->maxLength(), 24);
    EXPECT_FALSE(save->isEnabled()) << "the current nickname";
    name->setText("  Я  ");
    // QLineEdit does not emit textEdited for setText(), so the test emits it by hand; otherwise
    // the page's reaction to typing would not run.
    emit name->textEdited(name->text());
    EXPECT_FALSE(save->isEnabled());
    // Called directly because the button is disabled at this point. The length is measured after
    // trimming, so five typed characters count as one, and nothing is queued.
    rig.m.friends->submit_name();
    EXPECT_TRUE(rig.sent_social().empty());
    EXPECT_EQ(rig.m.content->findChild<QLabel *>("FriendNameStatus")->text(), "Ник должен содержать от 2 до 24 символов.");
    // The word lists are read at the first check, and refuse before anything is sent.
    name->setText(QString::fromUtf8("хуй"));
    emit name->textEdited(name->text());
    rig.m.friends->submit_name();
    EXPECT_TRUE(rig.sent_social().empty());
    EXPECT_EQ(rig.m.content->findChild<QLabel *>("FriendNameStatus")->text(),
              "Выберите другой ник: это слово использовать нельзя.");
    // The spaces around the name are removed before sending, while the one inside it stays.
    name->setText("  Новый ник ");
    emit name->textEdited(name->text());
    EXPECT_TRUE(save->isEnabled());
    save->click();
    EXPECT_EQ(rig.sent_social()["action"], "name");
    EXPECT_EQ(rig.sent_social()["payload"]["name"], "Новый ник");
    rig.answer_social();

    auto *code = rig.m.content->findChild<QLineEdit *>("FriendCodeInput");
    auto *add = rig.m.content->findChild<QPushButton *>("FriendRequest");
    // The 0 and the 1 are dropped and the letters raised, which leaves "ABCD2". That is five
    // characters of a full code's eight, so the button stays off.
    code->setText("ab01cd2");
    emit code->textEdited(code->text());
    EXPECT_EQ(code->text(), "ABCD2");
    EXPECT_EQ(rig.m.friends->code_draft, "ABCD2");
    EXPECT_FALSE(add->isEnabled());
    // Nine characters pass the filter here, and the last one is cut off to keep the code at eight.
    code->setText("ABCD2xyz9");
    emit code->textEdited(code->text());
    EXPECT_EQ(code->text(), "ABCD2XYZ");
    EXPECT_TRUE(add->isEnabled());
    add->click();
    EXPECT_EQ(rig.sent_social()["payload"], (json{{"code", "ABCD2XYZ"}}));
    // A Social command outstanding disables every action.
    rig.m.friends->refresh();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(rig.m.content->findChild<QLabel *>("FriendsConnection")->text(), "Отправляем…");
}

TEST(FriendsPage, SignedOutShowsTheWayToTheAccountPage)
{
    FriendsRig rig;
    rig.sign_out();
    rig.m._show_page("friends");
    auto *enter = rig.m.content->findChild<QPushButton *>("FriendsSignIn");
    ASSERT_NE(enter, nullptr);
    // Set beforehand, so that the false below shows that the button resets it and does not merely
    // leave it alone.
    rig.m.register_mode = true;
    enter->click();
    EXPECT_EQ(rig.m.current_page, "account");
    EXPECT_FALSE(rig.m.register_mode);
    EXPECT_EQ(rig.m.content->findChild<QWidget *>("FriendName"), nullptr);
}

} // namespace
