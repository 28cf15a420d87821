#include "foundation/sqlite_db.h"

#include <gtest/gtest.h>

TEST(SqliteDb, ClosedAnswersFalse)
{
    SqliteDb db;
    EXPECT_FALSE(db.ready());
    EXPECT_FALSE(db.exec("SELECT 1"));
    EXPECT_FALSE(db.transaction([](SQLite::Database &) { return true; }));
}

TEST(SqliteDb, TransactionRollsBackOnFalseAndThrow)
{
    SqliteDb db;
    ASSERT_TRUE(db.open(":memory:", "CREATE TABLE t (v INTEGER)"));
    EXPECT_FALSE(db.transaction([](SQLite::Database &d) { d.exec("INSERT INTO t VALUES (1)"); return false; }));
    EXPECT_FALSE(db.transaction([](SQLite::Database &d) {
        d.exec("INSERT INTO t VALUES (2)");
        d.exec("INSERT INTO nowhere VALUES (3)");
        return true;
    }));
    EXPECT_TRUE(db.transaction([](SQLite::Database &d) { d.exec("INSERT INTO t VALUES (4)"); return true; }));
    SQLite::Statement q(*db.db(), "SELECT group_concat(v) FROM t");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getString(), "4");
}

TEST(SqliteDb, BadSchemaLeavesClosed)
{
    SqliteDb db;
    EXPECT_FALSE(db.open(":memory:", "CREATE TABLE broken ("));
    EXPECT_FALSE(db.ready());
}

#include "foundation/series_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A folder that no one may write into while this lives: the permission bits, and for
// a test run as root (who ignores them) the file system's immutable flag. `held`
// says whether a write really fails, so a machine that allows neither skips.
struct ReadOnlyFolder {
    QString path;
    bool immutable = false;
    bool held = false;
    explicit ReadOnlyFolder(const QString &folder) : path(folder)
    {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (geteuid() == 0)
            immutable = set_immutable(true);
        QFile probe(path + "/probe");
        held = !probe.open(QIODevice::WriteOnly);
        probe.remove();
    }
    ~ReadOnlyFolder()
    {
        if (immutable)
            set_immutable(false);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool set_immutable(bool on) const
    {
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
};

} // namespace

TEST(SqliteDb, AReadOnlyFolderOpensItsStoreForReading)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("series.sqlite3").toStdString();
    const std::string id(32, 'a');
    {
        SeriesStore store;
        ASSERT_TRUE(store.open(path));
        ASSERT_TRUE(store.save_game(id, {{"id", id}, {"board", {"X", "", "", "", "", "", "", "", ""}}}));
        ASSERT_TRUE(store.record(std::string(32, 'b'), "classic", "normal", "X"));
    }
    ReadOnlyFolder locked(dir.path());
    if (!locked.held)
        GTEST_SKIP() << "this machine lets every folder be written";
    SeriesStore store;
    EXPECT_TRUE(store.open(path));
    EXPECT_EQ(store.problem(), StoreProblem::ReadOnlyFolder);
    ASSERT_EQ(store.saved_games().size(), 1u);
    EXPECT_EQ(store.saved_games()[0]["id"], id);
    EXPECT_EQ(store.counts("classic", "normal")["X"], 1);
    // Nothing new lands, and saying so is the caller's answer.
    EXPECT_FALSE(store.save_game(std::string(32, 'c'), {{"id", std::string(32, 'c')}, {"n", 1}}));
    EXPECT_FALSE(store.record(std::string(32, 'd'), "classic", "normal", "O"));
    store.close();
}

TEST(SqliteDb, ADamagedFileSaysSoAndStaysClosed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("series.sqlite3");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    SeriesStore store;
    EXPECT_FALSE(store.open(path.toStdString()));
    EXPECT_EQ(store.problem(), StoreProblem::DamagedFile);
    EXPECT_TRUE(store.saved_games().empty());
    // The file is left for the player to rescue, unchanged.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(8192, 'x'));
    // A sound file in a writable folder has no problem.
    SeriesStore fine;
    EXPECT_TRUE(fine.open(dir.filePath("other.sqlite3").toStdString()));
    EXPECT_EQ(fine.problem(), StoreProblem::None);
}
