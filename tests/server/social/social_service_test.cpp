// The social side's rules without a socket: a fake clock, a temporary database and
// the program's own moderation lists.
#include "online/name_moderation_rules.h"
#include "social_service.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

using json = nlohmann::json;

// Runs the service directly, with the fixture standing in for its surroundings: time, randomness
// and online status come from the callbacks given here. Users are plain ids that need no set-up;
// asking for a user's state is enough to get a friend code.
class SocialServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        reopen();
    }
    void reopen()
    {
        // Assigning the new service destroys the old one before open touches the file, so whatever
        // a test sees after reopen was read from the database. The clock is not reset. The
        // callback reads now at each call, so a test moves time by changing the member.
        social = std::make_unique<SocialService>(moderation, [this] { return now; },
                                                 [](unsigned n) { return unsigned(QRandomGenerator::global()->bounded(n)); });
        QString error;
        ASSERT_TRUE(social->open(dir.filePath("social.sqlite"), &error)) << error.toStdString();
    }
    // Nobody is online in these tests, which is why friend lists are expected with online set to
    // false.
    json state(const QString &user) { return social->state(user, [](const QString &) { return false; }); }
    std::string code(const QString &user) { return state(user)["me"]["code"]; }
    SocialService::Outcome run(const QString &user, const std::string &action, const json &payload,
                               const SocialService::Context &context = {})
    {
        return social->command(user, action, payload, context);
    }
    std::string error(const QString &user, const std::string &action, const json &payload,
                      const SocialService::Context &context = {})
    {
        return run(user, action, payload, context).error;
    }
    // The request names the code of b and the acceptance names the code of a: each side always
    // points at the other. A failed assertion leaves this helper only, not the test that called
    // it.
    void befriend(const QString &a, const QString &b)
    {
        ASSERT_EQ(error(a, "request", {{"code", code(b)}}), "");
        ASSERT_EQ(error(b, "accept", {{"code", code(a)}}), "");
    }

    // Declared before the service and so destroyed after it: the database is closed by the time
    // its directory is removed.
    QTemporaryDir dir;
    NameModeration moderation{QStringLiteral(NUFAPLAY_SOURCE_DIR "/assets/moderation")};
    qint64 now = 1'000'000;
    std::unique_ptr<SocialService> social;
};

TEST_F(SocialServiceTest, EveryAccountGetsOneLastingFriendCode)
{
    const std::string a = code("user-a");
    EXPECT_TRUE(SocialService::valid_code(QString::fromStdString(a))) << a;
    EXPECT_EQ(code("user-a"), a);
    EXPECT_NE(code("user-b"), a);
    EXPECT_EQ(state("user-a")["me"]["name"], "");
    // In turn: too short, too long, a digit 0, lower case, and a digit 1.
    for (const char *bad : {"ABCDEFG", "ABCDEFGH1", "ABCDEFG0", "abcdefgh", "ABCDEF1H"})
        EXPECT_FALSE(SocialService::valid_code(bad)) << bad;
    reopen();
    EXPECT_EQ(code("user-a"), a);
}

TEST_F(SocialServiceTest, NicknamesAreTrimmedMeasuredAndModerated)
{
    // The cases run in order on one user, and kept is the name after each of them, so a refused
    // name repeats the last accepted one. Length is counted in letters, not bytes: "Я" takes two
    // bytes and is too short, while "Ёж" has two letters and passes. Padding doesn't help, as the
    // spaces are trimmed before measuring.
    const struct {
        std::string name, error, kept;
    } cases[] = {
        {"  Иван  ", "", "Иван"},
        {"Я", "INVALID-NAME", "Иван"},
        {"   Я   ", "INVALID-NAME", "Иван"},
        {std::string(25, 'x'), "INVALID-NAME", "Иван"},
        {std::string(24, 'x'), "", std::string(24, 'x')},
        {"хуй", "FORBIDDEN-NAME", std::string(24, 'x')},
        {"ab\ncd", "INVALID-NAME", std::string(24, 'x')},
        {"Ёж", "", "Ёж"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(error("user-a", "name", {{"name", c.name}}), c.error) << c.name;
        EXPECT_EQ(state("user-a")["me"]["name"], c.kept) << c.name;
    }
    // A value of the wrong type is answered like a bad name and doesn't throw.
    EXPECT_EQ(error("user-a", "name", {{"name", 42}}), "INVALID-NAME");
    reopen();
    EXPECT_EQ(state("user-a")["me"]["name"], "Ёж");
}

TEST_F(SocialServiceTest, RequestsBecomeFriendshipsThatBothSidesSeeAndLose)
{
    ASSERT_EQ(error("user-a", "name", {{"name", "Аня"}}), "");
    ASSERT_EQ(error("user-b", "name", {{"name", "Боря"}}), "");
    // A well-formed code that belongs to nobody; one's own code gets the same answer below.
    EXPECT_EQ(error("user-a", "request", {{"code", "ZZZZZZZZ"}}), "FRIEND-NOT-FOUND");
    EXPECT_EQ(error("user-a", "request", {{"code", code("user-a")}}), "FRIEND-NOT-FOUND");
    EXPECT_EQ(error("user-b", "accept", {{"code", code("user-a")}}), "REQUEST-NOT-FOUND");

    const SocialService::Outcome sent = run("user-a", "request", {{"code", code("user-b")}});
    EXPECT_EQ(sent.error, "");
    // The outcome names both users whose lists changed, the one who acted first.
    EXPECT_EQ(sent.changed, (std::vector<QString>{"user-a", "user-b"}));
    EXPECT_EQ(state("user-a")["outgoing"], json::array({{{"name", "Боря"}, {"code", code("user-b")}}}));
    EXPECT_EQ(state("user-b")["incoming"], json::array({{{"name", "Аня"}, {"code", code("user-a")}}}));

    // Persisted: a restart keeps the request, then the friendship.
    reopen();
    EXPECT_EQ(error("user-b", "accept", {{"code", code("user-a")}}), "");
    reopen();
    EXPECT_EQ(state("user-a")["friends"], json::array({{{"name", "Боря"}, {"code", code("user-b")}, {"online", false}}}));
    EXPECT_EQ(state("user-b")["friends"][0]["name"], "Аня");
    EXPECT_TRUE(state("user-a")["outgoing"].empty());
    EXPECT_TRUE(state("user-b")["incoming"].empty());

    EXPECT_EQ(error("user-a", "remove", {{"code", code("user-b")}}), "");
    EXPECT_TRUE(state("user-a")["friends"].empty());
    EXPECT_TRUE(state("user-b")["friends"].empty());
    // The friendship is one link for both sides, so a second removal finds nothing to remove.
    EXPECT_EQ(error("user-a", "remove", {{"code", code("user-b")}}), "NOT-FRIENDS");

    // Two requests that cross make the friendship at once; reject and cancel drop one.
    ASSERT_EQ(error("user-a", "request", {{"code", code("user-b")}}), "");
    // The second request meets the first one coming the other way and acts as its acceptance, so
    // no accept is sent.
    ASSERT_EQ(error("user-b", "request", {{"code", code("user-a")}}), "");
    EXPECT_EQ(state("user-a")["friends"].size(), 1u);
    ASSERT_EQ(error("user-c", "request", {{"code", code("user-a")}}), "");
    // Reject is sent by the receiver with the sender's code; cancel, further down, by the sender
    // with the receiver's.
    EXPECT_EQ(error("user-a", "reject", {{"code", code("user-c")}}), "");
    EXPECT_TRUE(state("user-c")["outgoing"].empty());
    ASSERT_EQ(error("user-c", "request", {{"code", code("user-a")}}), "");
    EXPECT_EQ(error("user-c", "cancel", {{"code", code("user-a")}}), "");
    EXPECT_EQ(error("user-c", "cancel", {{"code", code("user-a")}}), "REQUEST-NOT-FOUND");
    EXPECT_TRUE(state("user-a")["incoming"].empty());
    EXPECT_EQ(error("user-a", "dance", json::object()), "INPUT-INVALID");
}

TEST_F(SocialServiceTest, FriendsAndOpenRequestsStopAt200)
{
    // Each request comes from a different user, so the star's list fills up while each fan holds a
    // single entry.
    for (int i = 0; i < SocialService::FRIEND_LIMIT; ++i)
        ASSERT_EQ(error(QStringLiteral("fan-%1").arg(i), "request", {{"code", code("star")}}), "") << i;
    // The late fan has room to spare, but the star has none, and either full side is enough to
    // refuse. The next line tries the same from the star's side.
    EXPECT_EQ(error("fan-late", "request", {{"code", code("star")}}), "FRIEND-LIMIT");
    EXPECT_EQ(error("star", "request", {{"code", code("fan-late")}}), "FRIEND-LIMIT");
    // Accepting turns a request into a friendship within the same total.
    EXPECT_EQ(error("star", "accept", {{"code", code("fan-0")}}), "");
    EXPECT_EQ(state("star")["friends"].size(), 1u);
    // One request became a friend: 1 + 199 is still 200, so the late fan is refused again.
    EXPECT_EQ(state("star")["incoming"].size(), 199u);
    EXPECT_EQ(error("fan-late", "request", {{"code", code("star")}}), "FRIEND-LIMIT");
    // Rejecting frees one place: 1 friend and 198 requests make 199, and the late fan's request
    // brings the total back to 200.
    EXPECT_EQ(error("star", "reject", {{"code", code("fan-1")}}), "");
    EXPECT_EQ(error("fan-late", "request", {{"code", code("star")}}), "");
}

TEST_F(SocialServiceTest, InvitationsGoIntoAWaitingRoomAndExpireAfterTenMinutes)
{
    befriend("host", "guest");
    const json room = {{"id", "room-1"}, {"game", "tic"}, {"status", "waiting"}, {"invite", "123456"},
                       {"capacity", 2}, {"members", json::array({{{"seat", 0}}})}};
    SocialService::Context context;
    // held_room is what the inviter holds at the time of the invitation, while context.room looks
    // up the room as it is now.
    context.held_room = room;
    json live = room;
    // Captured by reference, so later edits of live show up in the lookup while held_room keeps
    // its own copy. An unknown id gives a null value.
    context.room = [&live](const std::string &id) { return id == "room-1" ? live : json(); };

    EXPECT_EQ(error("host", "invite", {{"code", code("stranger")}, {"room", "room-1"}}, context), "NOT-FRIENDS");
    EXPECT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-2"}}, context), "ROOM-NOT-AVAILABLE");
    // An empty context means that the host holds no room at all, and the right room id doesn't
    // help.
    EXPECT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, {}), "ROOM-NOT-AVAILABLE");
    const SocialService::Outcome sent = run("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, context);
    ASSERT_EQ(sent.error, "");
    const json invitations = state("guest")["invitations"];
    ASSERT_EQ(invitations.size(), 1u);
    EXPECT_EQ(invitations[0]["game"], "tic");
    EXPECT_EQ(invitations[0]["id"].get<std::string>().size(), 32u);
    EXPECT_EQ(state("host")["sent"][0]["id"], invitations[0]["id"]);
    // Inviting the same friend again replaces the first invitation.
    ASSERT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, context), "");
    const json again = state("guest")["invitations"];
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0]["id"], invitations[0]["id"]);
    // The replaced invitation can't be opened any more and is reported just like one that ran out
    // of time.
    EXPECT_EQ(error("guest", "open_invite", {{"invite", invitations[0]["id"]}}, context), "INVITE-EXPIRED");

    // Opening gives the room's code once.
    const SocialService::Outcome opened = run("guest", "open_invite", {{"invite", again[0]["id"]}}, context);
    ASSERT_EQ(opened.error, "");
    EXPECT_EQ(opened.result, (json{{"invite", "123456"}}));
    // Opening uses the invitation up, so it leaves the guest's list.
    EXPECT_TRUE(state("guest")["invitations"].empty());

    // Ten minutes later an invitation is gone from both lists and cannot be opened.
    ASSERT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, context), "");
    // The id is noted now because the list will be empty once the time has passed.
    const json late = state("guest")["invitations"][0]["id"];
    // The limit itself is excluded: one unit before the lifetime ends the invitation is still
    // listed, and at exactly the lifetime it is gone.
    now += SocialService::INVITE_LIFETIME - 1;
    EXPECT_EQ(state("guest")["invitations"].size(), 1u);
    now += 1;
    EXPECT_TRUE(state("guest")["invitations"].empty());
    EXPECT_TRUE(state("host")["sent"].empty());
    EXPECT_EQ(error("guest", "open_invite", {{"invite", late}}, context), "INVITE-EXPIRED");

    // A room that filled up or started meanwhile.
    ASSERT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, context), "");
    // The second member fills the capacity of two in the live room only, so the refusal must come
    // from the fresh lookup and not from the room as it was when the invitation was sent.
    live["members"].push_back({{"seat", 1}});
    EXPECT_EQ(error("guest", "open_invite", {{"invite", state("guest")["invitations"][0]["id"]}}, context),
              "ROOM-NOT-AVAILABLE");
    live["status"] = "playing";
    EXPECT_EQ(error("guest", "open_invite", {{"invite", state("guest")["invitations"][0]["id"]}}, context),
              "INVITE-EXPIRED");

    // Declining, cancelling, and removing the friend end invitations too.
    ASSERT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, context), "");
    const json id = state("guest")["invitations"][0]["id"];
    EXPECT_EQ(error("host", "decline_invite", {{"invite", id}}), "INVITE-EXPIRED");   // not the host's to decline
    EXPECT_EQ(error("guest", "decline_invite", {{"invite", id}}), "");
    ASSERT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, context), "");
    // The host finds the id in its own sent list; cancelling belongs to the sender as declining
    // belongs to the receiver.
    EXPECT_EQ(error("host", "cancel_invite", {{"invite", state("host")["sent"][0]["id"]}}), "");
    ASSERT_EQ(error("host", "invite", {{"code", code("guest")}, {"room", "room-1"}}, context), "");
    // The guest ends the friendship, and the invitation still disappears from the host's list too.
    ASSERT_EQ(error("guest", "remove", {{"code", code("host")}}), "");
    EXPECT_TRUE(state("guest")["invitations"].empty());
    EXPECT_TRUE(state("host")["sent"].empty());
}

TEST_F(SocialServiceTest, OneUserHoldsAtMostTwentyInvitations)
{
    json room = {{"id", "r"}, {"game", "tic"}, {"status", "waiting"}, {"invite", "654321"}, {"capacity", 2}};
    SocialService::Context context;
    context.held_room = room;
    // Each invitation goes to a different friend, because a second one to the same friend would
    // replace the first and the count would not grow.
    for (int i = 0; i < SocialService::INVITE_LIMIT; ++i) {
        const QString friend_id = QStringLiteral("f-%1").arg(i);
        befriend("host", friend_id);
        ASSERT_EQ(error("host", "invite", {{"code", code(friend_id)}, {"room", "r"}}, context), "") << i;
    }
    befriend("host", "one-more");
    // The new friend has no invitation yet, so the count that refuses this one is the host's.
    EXPECT_EQ(error("host", "invite", {{"code", code("one-more")}, {"room", "r"}}, context), "INVITE-LIMIT");
}

} // namespace
