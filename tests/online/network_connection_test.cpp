// The network client's connection: back-off, silence, ping, 4001, pause and resume,
// status texts and the device key's storage.
#include "support/fake_transport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <SQLiteCpp/SQLiteCpp.h>

#include <future>

using json = nlohmann::json;
using State = NetworkTransport::State;

TEST(NetworkConnection, BackOffDoublesToThirtySecondsAndOnlyAHelloResetsIt)
{
    ClientRig rig;
    rig.client->start();
    ASSERT_EQ(rig.wire->opened, 1);
    // Each attempt fails at once; the socket even opens on the third without a hello.
    const qint64 waits[] = {1000, 2000, 4000, 8000, 16000, 30000, 30000};
    // Equals the number of sockets opened so far, so it can be compared directly with the
    // transport's counter.
    int attempt = 1;
    for (qint64 wait : waits) {
        // The third attempt reaches an open socket but gets no server hello. Its wait is still
        // 4000 ms; a reset on opening would give 1000.
        if (attempt == 3) {
            rig.wire->state = State::Open;
            rig.client->frame();
        }
        rig.drop();
        ASSERT_FALSE(rig.client->has_socket());
        EXPECT_EQ(rig.client->retry_at, rig.now + wait) << "after attempt " << attempt;
        // Stopping one millisecond short and then adding it pins the retry to its exact time. For
        // the first wait that is no new socket at 999 ms and the second socket at 1000 ms.
        rig.step(wait - 1);
        EXPECT_EQ(rig.wire->opened, attempt) << "too early after attempt " << attempt;
        rig.step(1);
        EXPECT_EQ(rig.wire->opened, ++attempt);
    }
    rig.connect_now();
    EXPECT_TRUE(rig.client->connected);
    rig.drop();
    // The completed hello brings the wait from the 30 s ceiling back to the first step.
    EXPECT_EQ(rig.client->retry_at, rig.now + 1000);
}

TEST(NetworkConnection, SilenceEndsAConnectionThatNeverOpensAndOneThatGoesQuiet)
{
    ClientRig rig;
    rig.client->start();
    // Nothing is received after start, so the silence is counted from the connection attempt
    // itself.
    rig.step(45000);
    EXPECT_TRUE(rig.client->has_socket()) << "45 s exactly is still within the limit";
    rig.step(1);
    EXPECT_FALSE(rig.client->has_socket());
    EXPECT_EQ(rig.client->status, QStringLiteral("Связь потеряна. Переподключение…"));

    rig.step(1000);
    rig.connect_now();
    // Any message counts as traffic, even one the client ignores.
    rig.now += 40000;
    rig.feed({{"type", "something-new"}});
    // 80 s have now passed since the connection but only 40 s since the last message. The 5001 ms
    // below bring that to 45001, one past the limit.
    rig.step(40000);
    EXPECT_TRUE(rig.client->connected);
    rig.step(5001);
    EXPECT_FALSE(rig.client->connected);
}

TEST(NetworkConnection, PingsEveryFifteenSecondsAcrossConnections)
{
    ClientRig rig;
    // Starts the clock beyond one ping interval, so the first ping is due as soon as the
    // connection is up.
    rig.now = 20000;
    rig.connect_now();
    EXPECT_EQ(rig.wire->sent_of("ping").size(), 1u);
    // At exactly 15000 ms no ping is due yet; it goes out at 15001.
    rig.step(15000);
    EXPECT_EQ(rig.wire->sent_of("ping").size(), 1u);
    rig.feed({{"type", "pong"}});
    rig.step(1);
    EXPECT_EQ(rig.wire->sent_of("ping").size(), 2u);
    // A new connection does not reset the ping clock.
    rig.drop();
    rig.step(1000);
    rig.connect_now();
    // Only 1000 ms have passed since the second ping, so the reconnect adds none. A client that
    // pinged on each connection would show three here.
    EXPECT_EQ(rig.wire->sent_of("ping").size(), 2u);
}

TEST(NetworkConnection, HelloGoesOutOnceOnTheFirstOpenFrame)
{
    ClientRig rig;
    rig.client->start();
    // A frame before the socket is open must not send the hello.
    rig.client->frame();
    EXPECT_TRUE(rig.wire->sent_of("hello").empty());
    rig.connect_now();
    rig.step(10);
    const auto hellos = rig.wire->sent_of("hello");
    ASSERT_EQ(hellos.size(), 1u);
    // Compares the whole object, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(hellos[0], json({{"v", 1}, {"type", "hello"}, {"key", rig.client->key.toStdString()}}));
    EXPECT_EQ(rig.client->player, QStringLiteral("p1"));
    // Both flags follow every server hello.
    EXPECT_EQ(rig.wire->sent_of("presence").size(), 1u);
    EXPECT_EQ(rig.wire->sent_of("browse").size(), 1u);
}

TEST(NetworkConnection, CloseCode4001StopsUntilTheNextStart)
{
    ClientRig rig;
    rig.connect_now();
    QSignalSpy changed(rig.client.get(), &NetworkClient::changed);
    rig.drop(4001);
    EXPECT_FALSE(rig.client->active);
    EXPECT_EQ(rig.client->status, QStringLiteral("Эта установка подключена в другом окне"));
    EXPECT_GE(changed.count(), 2);
    // Four times the longest back-off: a retry that was merely delayed would have opened a second
    // socket by now.
    rig.step(120000);
    EXPECT_EQ(rig.wire->opened, 1);
    rig.client->start();
    EXPECT_EQ(rig.wire->opened, 2) << "start connects at once, back-off or not";
    EXPECT_EQ(rig.client->status, QStringLiteral("Подключение…"));
}

TEST(NetworkConnection, PauseDisconnectsAndResumeReconnectsOnTheNextFrame)
{
    ClientRig rig;
    rig.connect_now();
    for (int i = 0; i < 4; ++i) {   // a long back-off built up before
        rig.drop();
        // Jumps straight to the next retry. No hello comes between these drops, so the wait
        // doubles each time: 1000, 2000, 4000, 8000.
        rig.step(rig.client->retry_at - rig.now);
    }
    rig.connect_now();
    rig.client->set_suspended(true);
    EXPECT_FALSE(rig.client->connected);
    EXPECT_FALSE(rig.client->has_socket());
    const int opened = rig.wire->opened;
    rig.step(600000);
    EXPECT_EQ(rig.wire->opened, opened) << "no work while suspended";
    rig.client->set_suspended(false);
    // Resuming is followed by a single frame with no clock step in between, so the reconnect must
    // not wait for a fresh back-off.
    rig.client->frame();
    EXPECT_EQ(rig.wire->opened, opened + 1);
}

TEST(NetworkConnection, SixStatusTexts)
{
    // With false the rig leaves the client uninitialized, which is the only way to see the first
    // status text.
    ClientRig rig(QString(), false);
    const auto status = [&] { return rig.client->status.toStdString(); };
    EXPECT_EQ(status(), "Не подключено");
    rig.client->initialize(QStringLiteral(":memory:"));
    rig.client->start();
    EXPECT_EQ(status(), "Подключение…");
    rig.connect_now();
    EXPECT_EQ(status(), "Подключено");
    rig.drop();
    EXPECT_EQ(status(), "Связь потеряна. Переподключение…");
    // Lets the back-off run out so that there is a socket again for code 4001 to close.
    rig.step(1000);
    rig.drop(4001);
    EXPECT_EQ(status(), "Эта установка подключена в другом окне");

    // SQLite creates a missing file but not a missing folder, so opening this path fails.
    const QString nowhere = QStringLiteral("/nonexistent-folder/x/network-client.sqlite3");
    ClientRig broken(nowhere);
    EXPECT_EQ(broken.client->status.toStdString(), "Не удалось сохранить ключ устройства");
    // A store that failed to open on start-up's worker is tried again, and fails alike.
    ClientRig late(QString(), false);
    // The call runs on another thread, and get() waits for it to end, so initialize never overlaps
    // with the opening.
    EXPECT_FALSE(std::async(std::launch::async, [&] { return late.client->open_store(nowhere); }).get());
    late.client->initialize(nowhere);
    EXPECT_TRUE(late.client->key.isEmpty());
    EXPECT_EQ(late.client->status.toStdString(), "Не удалось сохранить ключ устройства");
}

TEST(NetworkConnection, TheDeviceKeyIsMadeOnceAndKept)
{
    QTemporaryDir dir;
    const QString db = dir.filePath("net.sqlite3");
    QString first;
    {
        // The scope closes the first client before the database is opened again below.
        ClientRig rig(db);
        first = rig.client->key;
    }
    ASSERT_EQ(first.size(), 64);
    EXPECT_TRUE(NetworkProtocol::valid_hex(first.toStdString(), 64));
    ClientRig again(db);
    EXPECT_EQ(again.client->key, first);
    EXPECT_FALSE(again.client->active) << "nothing left over: no connection at start";

    // Start-up opens the store on a worker beside the other stores, and starts the
    // client on the main thread once the first page is on screen.
    ClientRig ahead(QString(), false);
    ASSERT_TRUE(std::async(std::launch::async, [&] { return ahead.client->open_store(db); }).get());
    ahead.client->initialize(db);
    // The same key shows that initialize works with the store the worker opened and does not make
    // a new key.
    EXPECT_EQ(ahead.client->key, first);
    ahead.connect_now();
    EXPECT_TRUE(ahead.client->connected);
}

TEST(NetworkConnection, AFailedKeyReadIsAStorageFailureAndNeverOverwritesTheKey)
{
    QTemporaryDir dir;
    const std::string db = dir.filePath("net.sqlite3").toStdString();
    {
        // A table of an unexpected shape: the read fails, the row stays.
        SQLite::Database d(db, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // The table exists under the expected name but with another column, so the file opens
        // normally and only reading the key fails. That must not be taken for a first start with
        // no key.
        d.exec("CREATE TABLE client (key TEXT PRIMARY KEY, other TEXT)");
        d.exec("INSERT INTO client VALUES ('installation', 'kept')");
    }
    ClientRig rig(QString::fromStdString(db));
    EXPECT_TRUE(rig.client->key.isEmpty());
    EXPECT_EQ(rig.client->status, QStringLiteral("Не удалось сохранить ключ устройства"));
    // Attached after the rig is built, so only the two start calls are counted; each one reports
    // the failure instead of staying silent after the first.
    QSignalSpy failed(rig.client.get(), &NetworkClient::failed);
    rig.client->start();
    rig.client->start();
    ASSERT_EQ(failed.count(), 2);
    EXPECT_EQ(failed[1][0].toString(), QStringLiteral("LOCAL-STORAGE"));
    EXPECT_FALSE(rig.client->has_socket());
    // Reads the row through a separate read-only connection, so the check does not depend on the
    // client's own view of the store.
    SQLite::Database d(db, SQLite::OPEN_READONLY);
    EXPECT_EQ(d.execAndGet("SELECT other FROM client WHERE key = 'installation'").getString(), "kept");
}
