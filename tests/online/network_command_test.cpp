// The Room command: stored before it is sent, re-sent byte for byte until answered,
// answers, the 12 s limit and closing a room for everybody.
#include "support/fake_transport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using json = nlohmann::json;

namespace {

// A failed read shows up as "<failed>", so a check against "" proves that the key was read and is
// empty, and a broken store cannot pass for a cleared one.
std::string stored(NetworkClient &c, const char *key) { return c.store().read(key).value_or("<failed>"); }

} // namespace

TEST(NetworkCommand, NothingHappensWhenOfflineOrWhileOneIsOutstanding)
{
    // The rig has not connected yet, so this first command must leave no trace: nothing pending,
    // nothing stored and no changed signal.
    ClientRig rig;
    QSignalSpy changed(rig.client.get(), &NetworkClient::changed);
    rig.client->command("create", {{"game", "tic"}});
    EXPECT_TRUE(rig.client->pending.empty());
    EXPECT_EQ(stored(*rig.client, "pending"), "");
    EXPECT_EQ(changed.count(), 0);

    rig.connect_now();
    rig.client->command("create", {{"game", "tic"}});
    // A copy, not a reference: the later comparison has to notice if the refused join replaced or
    // altered the outstanding create.
    const json first = rig.client->pending;
    const std::size_t sent = rig.wire->sent.size();
    // Drops the signals of the connection and of the accepted create, so that the count below
    // belongs to the join alone.
    changed.clear();
    rig.client->command("join", {{"invite", "AB1234"}});
    EXPECT_EQ(rig.client->pending, first);
    EXPECT_EQ(rig.wire->sent.size(), sent);
    EXPECT_EQ(changed.count(), 0);
}

TEST(NetworkCommand, IsStoredThenSentWithTheRoomsRevisionAndRound)
{
    ClientRig rig;
    rig.connect_now();
    // The revision 5 and round 3 given here must reappear in the command, which was called with
    // nothing but a cell.
    rig.feed({{"type", "state"}, {"room", tic_room("r7", 5, 3)}});
    rig.client->command("move", {{"cell", 4}});
    const json c = rig.client->pending;
    EXPECT_EQ(c["action"], "move");
    EXPECT_EQ(c["room"], "r7");
    EXPECT_EQ(c["revision"], 5);
    EXPECT_EQ(c["round"], 3);
    EXPECT_EQ(c["v"], 1);
    EXPECT_TRUE(NetworkProtocol::valid_hex(c["id"].get<std::string>(), 32));
    // Store and wire hold the same serialized text. That equality is what lets a later re-send,
    // even by another process, repeat the command byte for byte.
    EXPECT_EQ(stored(*rig.client, "pending"), c.dump());
    EXPECT_EQ(rig.wire->sent.back(), c.dump());
}

TEST(NetworkCommand, SentAgainUnchangedAfterEveryHelloAndAfterARestart)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("net.sqlite3");
    std::string text;
    {
        // The inner scope destroys this client before the second one opens the same database,
        // which stands in for a restart of the program.
        ClientRig rig(db);
        rig.connect_now();
        rig.feed({{"type", "state"}, {"room", tic_room("r1", 2, 1)}});
        rig.client->command("move", {{"cell", 0}});
        text = rig.wire->sent.back();
        // The room moves on meanwhile; the stored command does not.
        rig.feed({{"type", "state"}, {"room", tic_room("r1", 9, 4)}});
        rig.drop();
        // 1000 ms is the first back-off wait, so the socket is open again by the time connect_now
        // runs.
        rig.step(1000);
        rig.connect_now();
        const auto commands = rig.wire->sent_of("command");
        ASSERT_EQ(commands.size(), 2u);
        // The reconnect ends with four messages: hello, the command, then the two flags. The third
        // from the end is therefore the command, still carrying revision 2 although the room is at
        // 9.
        EXPECT_EQ(rig.wire->sent[rig.wire->sent.size() - 3], text) << "right after the hello, before the flags";
    }
    ClientRig restarted(db);
    EXPECT_TRUE(restarted.client->active) << "a stored command connects at once";
    EXPECT_TRUE(restarted.client->has_socket());
    restarted.connect_now();
    ASSERT_EQ(restarted.wire->sent_of("command").size(), 1u);
    // Index 0 is the new connection's hello, so the stored command is the first thing to follow
    // it.
    EXPECT_EQ(restarted.wire->sent[1], text);
}

TEST(NetworkCommand, AnswersClearOnlyTheirOwnCommand)
{
    // One server message and its expected effect. `clears` covers memory and store together, since
    // a command gone from only one of them would be lost or sent again.
    struct Case {
        const char *name;
        json message;       // "ID" stands for the outstanding id
        bool clears;
        const char *failed; // nullptr: no failed signal
    };
    const Case cases[] = {
        {"ack", {{"type", "ack"}, {"id", "ID"}}, true, nullptr},
        {"ack of another", {{"type", "ack"}, {"id", "0123"}}, false, nullptr},
        {"error", {{"type", "error"}, {"id", "ID"}, {"code", "ROOM-FULL"}}, true, "ROOM-FULL"},
        {"error of another", {{"type", "error"}, {"id", "0123"}, {"code", "RATE-LIMIT"}}, false, "RATE-LIMIT"},
        {"error without code", {{"type", "error"}, {"id", "ID"}}, true, "NETWORK-ERROR"},
        {"error without id", {{"type", "error"}, {"code", "STALE-STATE"}}, false, "STALE-STATE"},
        {"malformed id", {{"type", "error"}, {"id", 5}, {"code", "X"}}, false, nullptr},
    };
    for (const Case &c : cases) {
        ClientRig rig;
        rig.connect_now();
        rig.client->command("join", {{"invite", "AB1234"}});
        json m = c.message;
        // The null default keeps a message without an id from matching, and the numeric id 5
        // differs from the string too; both go out as written.
        if (m.value("id", json()) == "ID")
            m["id"] = rig.client->pending["id"];
        QSignalSpy failed(rig.client.get(), &NetworkClient::failed);
        QSignalSpy changed(rig.client.get(), &NetworkClient::changed);
        rig.feed(m);
        EXPECT_EQ(rig.client->pending.empty(), c.clears) << c.name;
        EXPECT_EQ(stored(*rig.client, "pending").empty(), c.clears) << c.name;
        // An error is reported even when its id is missing or belongs to another command; only the
        // clearing depends on a match. A malformed id drops the whole message, so it yields
        // neither signal.
        ASSERT_EQ(failed.count(), c.failed ? 1 : 0) << c.name;
        if (c.failed) {
            EXPECT_EQ(failed[0][0].toString().toStdString(), c.failed) << c.name;
        }
        EXPECT_EQ(changed.count(), std::string(c.name) == "malformed id" ? 0 : 1) << c.name;
    }
}

TEST(NetworkCommand, UnansweredForTwelveSecondsReconnects)
{
    ClientRig rig;
    rig.connect_now();
    rig.client->command("create", {{"game", "tic"}});
    // Exactly 12000 ms is still within the limit; the next millisecond is the first one beyond it.
    rig.step(12000);
    EXPECT_TRUE(rig.client->connected);
    rig.now += 1;
    // The pong is fresh traffic, so the silence limit cannot be the cause here: other messages do
    // not make up for a missing answer.
    rig.feed({{"type", "pong"}});
    EXPECT_FALSE(rig.client->connected);
    EXPECT_FALSE(rig.client->pending.empty()) << "kept for the next hello";
}

TEST(NetworkCommand, AStoreFailureSendsNothing)
{
    ClientRig rig;
    rig.connect_now();
    // Only the store is closed and the connection stays up, so the write is the one thing that can
    // stop the command.
    rig.client->store().close();
    QSignalSpy failed(rig.client.get(), &NetworkClient::failed);
    const std::size_t sent = rig.wire->sent.size();
    rig.client->command("create", {{"game", "tic"}});
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("LOCAL-STORAGE"));
    EXPECT_EQ(rig.wire->sent.size(), sent);
    EXPECT_TRUE(rig.client->pending.empty());

    // Closing a room has to be stored as well. When that fails it is reported a second time and
    // the flag stays off, so memory never promises a close that a restart would forget.
    rig.client->finish_room();
    EXPECT_EQ(failed.count(), 2);
    EXPECT_FALSE(rig.client->finishing);
}

TEST(NetworkCommand, TooLargeToSendIsRefusedBeforeItIsStored)
{
    ClientRig rig;
    rig.connect_now();
    QSignalSpy failed(rig.client.get(), &NetworkClient::failed);
    rig.client->command("create", {{"game", "tic"}, {"pad", std::string(20000, 'x')}});
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(rig.client->pending.empty());
    // An oversized command left in the store would be picked up again after every restart, so the
    // refusal has to come before the write.
    EXPECT_EQ(stored(*rig.client, "pending"), "");
}
