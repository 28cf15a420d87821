#include "series_store_probe.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <unistd.h>

using nlohmann::json;

namespace {

const char *const kChildEnv = "NUFAPLAY_SERIES_CRASH_FILE";
// Each child numbers its games from its own start, so ids never repeat in the file.
const char *const kChildStartEnv = "NUFAPLAY_SERIES_CRASH_START";
const char *const kChildTest = "SeriesStoreCrash.ChildWritesUntilKilled";

// Each line goes out in one write(), after the call it reports has returned,
// so the parent never sees a success that was not answered.
void report(const char *kind, long long n)
{
    char line[64];
    const int size = std::snprintf(line, sizeof line, "ok %s %lld\n", kind, n);
    if (::write(STDOUT_FILENO, line, static_cast<size_t>(size)) != size)
        std::_Exit(3);
}

struct Reported {
    std::map<int, long long> latest_slot; // slot of "p" games -> last n answered
    std::set<long long> saved, recorded;
};

Reported parse(const QByteArray &out)
{
    Reported r;
    for (const QByteArray &line : out.split('\n')) {
        char kind = 0;
        long long n = 0;
        if (std::sscanf(line.constData(), "ok %c %lld", &kind, &n) != 2)
            continue;
        if (kind == 'P')
            r.latest_slot[static_cast<int>(n % 3)] = std::max(r.latest_slot[static_cast<int>(n % 3)], n);
        else if (kind == 'S')
            r.saved.insert(n);
        else if (kind == 'R')
            r.recorded.insert(n);
    }
    return r;
}

} // namespace

// Not a test on its own: the crash test below runs this binary again with the
// environment variable set and kills it while it writes.
TEST(SeriesStoreCrash, ChildWritesUntilKilled)
{
    const QByteArray file = qgetenv(kChildEnv);
    if (file.isEmpty())
        GTEST_SKIP() << "runs only as the crash test's child";
    SeriesStore store;
    if (!store.open(file.toStdString()))
        std::_Exit(2);
    const long long start = qgetenv(kChildStartEnv).toLongLong();
    report("O", 0);
    for (long long n = start;; ++n) {
        // Three slots that are rewritten, and a round saved then recorded,
        // so both transactions and the upsert run all the time.
        const std::string slot = "p" + std::to_string(n % 3);
        if (store.save_game(slot, {{"id", slot}, {"n", n}}))
            report("P", n);
        const std::string id = "s" + std::to_string(n);
        if (store.save_game(id, {{"id", id}, {"n", n}, {"moves", json::array({n, n + 1})}}))
            report("S", n);
        if (store.record(id, "crash", "easy", "X"))
            report("R", n);
    }
}

TEST(SeriesStoreCrash, KilledWriterLosesNothingAnswered)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("crash.sqlite3");
    QRandomGenerator random(20240607);
    long long answered_total = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildEnv, file);
        env.insert(kChildStartEnv, QString::number(round * 1000000000LL));
        child.setProcessEnvironment(env);
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--gtest_filter=") + kChildTest});
        child.start();
        ASSERT_TRUE(child.waitForStarted(5000));
        QByteArray out;
        while (!out.contains("ok O 0\n")) {
            ASSERT_TRUE(child.waitForReadyRead(10000)) << "child did not open the store";
            out += child.readAllStandardOutput();
        }
        QThread::msleep(5 + random.bounded(120));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(5000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        out += child.readAllStandardOutput();
        const Reported r = parse(out);
        answered_total += static_cast<long long>(r.saved.size() + r.recorded.size());

        // The store opens on what the killed writer left, and nothing it
        // answered true for is missing.
        ProbeStore store;
        ASSERT_TRUE(store.open(file.toStdString()));
        EXPECT_EQ(column(store.sql(), "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        std::set<std::string> rounds, progress;
        for (const auto &id : column(store.sql(), "SELECT round_id FROM rounds"))
            rounds.insert(id);
        std::map<std::string, json> games;
        for (const json &g : store.saved_games())
            games[g["id"].get<std::string>()] = g;
        for (long long n : r.recorded)
            EXPECT_TRUE(rounds.count("s" + std::to_string(n))) << "round " << n;
        for (long long n : r.saved) {
            const std::string id = "s" + std::to_string(n);
            EXPECT_TRUE(rounds.count(id) || games.count(id)) << "saved game " << n;
        }
        for (const auto &[slot, n] : r.latest_slot) {
            const std::string id = "p" + std::to_string(slot);
            ASSERT_TRUE(games.count(id)) << id;
            EXPECT_GE(games[id]["n"].get<long long>(), n) << id;
        }
        // record() writes both tables at once: no round keeps its saved game.
        for (const auto &[id, g] : games)
            EXPECT_FALSE(rounds.count(id)) << id;
    }
    EXPECT_GT(answered_total, 0);
}
