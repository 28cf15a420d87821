#include "table/chess_opponent_engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kEngine = QStringLiteral("engines/arasan/linux/arasan");

void write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray read_file(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(OpponentFiles, EngineIsLookedUpInTheGivenFoldersInOrder)
{
    QTemporaryDir source, beside;
    // Neither has it: the last place is named, and it is not available.
    EXPECT_EQ(Opponent::executable_in({source.path(), beside.path()}), QDir(beside.path()).absoluteFilePath(kEngine));

    write_file(QDir(beside.path()).filePath(kEngine), "#!/bin/sh\n");
    EXPECT_EQ(Opponent::executable_in({source.path(), beside.path()}), QDir(beside.path()).absoluteFilePath(kEngine));
    write_file(QDir(source.path()).filePath(kEngine), "#!/bin/sh\n");
    EXPECT_EQ(Opponent::executable_in({source.path(), beside.path()}), QDir(source.path()).absoluteFilePath(kEngine));
}

TEST(OpponentFiles, WorkingDirectoryNeverCounts)
{
    QTemporaryDir cwd;
    write_file(QDir(cwd.path()).filePath(kEngine), "#!/bin/sh\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(cwd.path()));
    EXPECT_EQ(Opponent::executable_in({QString(), QStringLiteral("."), QStringLiteral("engines")}), QString());
    EXPECT_FALSE(Opponent::executable().startsWith(cwd.path()));
    QDir::setCurrent(before);
}

TEST(OpponentFiles, NetworkFileIsCopiedOnceAndRenewedWhenItsSizeDiffers)
{
    QTemporaryDir shipped_dir, data;
    const QString shipped = shipped_dir.filePath(QStringLiteral("net.nnue"));
    const QString folder = data.filePath(QStringLiteral("arasan"));
    const QString used = QDir(folder).absoluteFilePath(QLatin1String(Opponent::NETWORK));

    // Nothing shipped: the option is left out and nothing is written.
    EXPECT_EQ(Opponent::network_path(shipped, folder), QString());
    EXPECT_FALSE(QFileInfo::exists(used));

    const QByteArray bytes(300 * 1024, 'n');
    write_file(shipped, bytes);
    EXPECT_EQ(Opponent::network_path(shipped, folder), used);
    EXPECT_EQ(read_file(used), bytes);
    // Only the file itself: the temporary copy was renamed, not left beside it.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QLatin1String(Opponent::NETWORK)});

    // A copy of the right size is used as it stands.
    QByteArray same_size(bytes.size(), 'm');
    write_file(used, same_size);
    EXPECT_EQ(Opponent::network_path(shipped, folder), used);
    EXPECT_EQ(read_file(used), same_size);

    // A copy cut short is made again.
    write_file(used, bytes.left(1000));
    EXPECT_EQ(Opponent::network_path(shipped, folder), used);
    EXPECT_EQ(read_file(used), bytes);
}

TEST(OpponentFiles, NetworkFolderThatCannotBeMadeGivesNoPath)
{
    QTemporaryDir shipped_dir, data;
    const QString shipped = shipped_dir.filePath(QStringLiteral("net.nnue"));
    write_file(shipped, "net");
    // A plain file where the folder should be.
    const QString blocked = data.filePath(QStringLiteral("arasan"));
    write_file(blocked, "x");
    EXPECT_EQ(Opponent::network_path(shipped, blocked), QString());
}

TEST(OpponentFiles, MoveTimeByLevel)
{
    EXPECT_EQ(Opponent::move_time("easy"), 200);
    EXPECT_EQ(Opponent::move_time("normal"), 400);
    EXPECT_EQ(Opponent::move_time("impossible"), 800);
}
