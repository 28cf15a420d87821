#include "foundation/file_limits.h"
#include "foundation/safe_file.h"
#include "foundation/sqlite_db.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Runs in a child: a 64 KiB file-size limit, then writes that cross it. Exits 0 only
// when every write failed with an answer instead of killing the process.
[[noreturn]] void write_past_limit(const QString &folder)
{
    FileLimits::survive_size_limit();
    rlimit limit{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool file_written = SafeFile::replace(folder + "/big.cfg", QByteArray(256 * 1024, 'x'));
    SqliteDb db;
    bool rows_written = db.open((folder + "/big.sqlite3").toStdString(), "CREATE TABLE t (v TEXT)");
    if (rows_written)
        rows_written = db.transaction([](SQLite::Database &d) {
            SQLite::Statement q(d, "INSERT INTO t VALUES (?)");
            q.bind(1, std::string(512 * 1024, 'y'));
            q.exec();
            return true;
        });
    db.close();
    _exit(!file_written && !rows_written ? 0 : 1);
}

} // namespace

TEST(FileLimitsDeathTest, WritesPastTheSizeLimitFailInsteadOfKilling)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EXIT(write_past_limit(dir.path()), testing::ExitedWithCode(0), "");
}
