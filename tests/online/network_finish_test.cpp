// Closing a room for everybody: offline, across a restart, and with the server's
// empty state before or after the answer.
#include "support/fake_transport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using json = nlohmann::json;

namespace {

// A null room, passed as nullptr, is the server's way of saying that the player is in no room.
json state_of(const json &room) { return {{"type", "state"}, {"room", room}}; }
// Takes the id from the outstanding command, so it has to be called while that command is still
// pending.
json answer(NetworkClient &c, const char *type = "ack") { return {{"type", type}, {"id", c.pending["id"]}}; }

} // namespace

TEST(NetworkFinish, OfflineCloseIsStoredAndCompletedAfterARestart)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("net.sqlite3");
    {
        ClientRig rig(db);
        rig.connect_now();
        rig.feed(state_of(tic_room()));
        rig.drop();
        // There is no connection to send a close on, so the wish is kept as a stored flag, not as
        // a pending command.
        rig.client->finish_room();
        EXPECT_TRUE(rig.client->finishing);
        EXPECT_FALSE(rig.client->present);
        EXPECT_EQ(rig.client->store().read("finishing").value_or(""), "1");
    }
    ClientRig rig(db);
    EXPECT_TRUE(rig.client->finishing);
    EXPECT_TRUE(rig.client->has_saved_room);
    rig.connect_now();
    EXPECT_TRUE(rig.wire->sent_of("command").empty()) << "the room is not known yet";
    // Supplies the room and its current revision. The close is built only now and carries revision
    // 4, not the one known before the restart.
    rig.feed(state_of(tic_room("r1", 4, 2)));
    const auto closes = rig.wire->sent_of("command");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0]["action"], "close");
    EXPECT_EQ(closes[0]["revision"], 4);
    rig.feed(answer(*rig.client));
    // The answer alone does not end the close; the flag stays until the server's state shows no
    // room.
    EXPECT_TRUE(rig.client->finishing) << "the room is still there";
    QSignalSpy changed(rig.client.get(), &NetworkClient::changed);
    rig.feed(state_of(nullptr));
    EXPECT_FALSE(rig.client->finishing);
    EXPECT_FALSE(rig.client->has_saved_room);
    EXPECT_TRUE(rig.client->room.empty());
    EXPECT_EQ(rig.client->store().read("finishing").value_or("?"), "");
    EXPECT_EQ(rig.client->store().read("room").value_or("?"), "");
    // Clearing the room, the flag and both stored keys is announced as one change.
    EXPECT_EQ(changed.count(), 1);
}

TEST(NetworkFinish, EitherOrderOfAnswerAndEmptyStateEndsTheClose)
{
    for (const bool state_first : {false, true}) {
        ClientRig rig;
        rig.connect_now();
        rig.feed(state_of(tic_room()));
        rig.client->finish_room();
        ASSERT_EQ(rig.client->pending.value("action", ""), "close");
        // Built before either message is fed, because the id has to be read while the close is
        // still pending.
        const json ack = answer(*rig.client);
        if (state_first) {
            rig.feed(state_of(nullptr));
            EXPECT_TRUE(rig.client->finishing) << "a command is still outstanding";
            rig.feed(ack);
        } else {
            rig.feed(ack);
            rig.feed(state_of(nullptr));
        }
        EXPECT_FALSE(rig.client->finishing) << (state_first ? "state first" : "ack first");
        EXPECT_TRUE(rig.client->pending.empty());
    }
}

TEST(NetworkFinish, ARefusedCreateOrJoinWhileClosingWithNoRoomEndsTheClose)
{
    for (const char *type : {"error", "ack"}) {
        ClientRig rig;
        rig.connect_now();
        rig.feed(state_of(nullptr));
        rig.client->command("join", {{"invite", "AB1234"}});
        // The join holds the single command slot, so no close can go out; only the flag is set,
        // and the answer fed below is the join's.
        rig.client->finish_room();
        EXPECT_TRUE(rig.client->finishing);
        // No room is known and nothing is outstanding after either answer, so there is nothing
        // left to close. Without this end the client would stay in the closing state.
        rig.feed(answer(*rig.client, type));
        EXPECT_FALSE(rig.client->finishing) << type;
    }
}

TEST(NetworkFinish, ARefusedCloseWaitsForTheBackOffAndOpensNoSecondDialog)
{
    ClientRig rig;
    rig.connect_now();
    rig.feed(state_of(tic_room()));
    QSignalSpy failed(rig.client.get(), &NetworkClient::failed);
    rig.client->finish_room();
    // The refusal frees the command slot but leaves the room in place, so the client still has to
    // close it and tries again by itself.
    rig.feed({{"type", "error"}, {"id", rig.client->pending["id"]}, {"code", "STALE-STATE"}});
    EXPECT_EQ(failed.count(), 1);
    rig.step(500);
    EXPECT_EQ(rig.wire->sent_of("command").size(), 1u) << "not sent again on the next frame";
    // Completes 1000 ms since the refusal, when the second close goes out.
    rig.step(500);
    ASSERT_EQ(rig.wire->sent_of("command").size(), 2u);
    // Reads the id afresh, since this answers the second close and not the one refused before.
    rig.feed({{"type", "error"}, {"id", rig.client->pending["id"]}, {"code", "STALE-STATE"}});
    EXPECT_EQ(failed.count(), 1) << "the user heard of it once";
    // The next hello allows it at once.
    rig.drop();
    rig.step(rig.client->retry_at - rig.now);
    rig.connect_now();
    // No time is stepped after the hello, so the third close did not wait for the back-off of the
    // second refusal.
    EXPECT_EQ(rig.wire->sent_of("command").size(), 3u);
}
