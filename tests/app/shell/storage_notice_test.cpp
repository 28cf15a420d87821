/*
 * Starts the main window on a temporary home folder whose saves are damaged or cannot be written,
 * and checks the notice it shows. DataFolder comes first in each test, so HOME has already moved
 * when the window starts. The test then prepares the store files, starts the games page and picks
 * the open dialogs by title.
 */
#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "app/ui/modal.h"
#include "table/sudoku_rules.h"
#include "table/sudoku_store.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using nlohmann::json;

namespace {

// A user data folder of the test's own: the home folder moves while this lives.
struct DataFolder {
    QTemporaryDir home;
    // Member initialisers run before the constructor's body, so this holds the HOME from before
    // the change.
    QByteArray old_home = qgetenv("HOME");
    QString path;
    DataFolder()
    {
        qputenv("HOME", home.path().toLocal8Bit());
        path = AppPaths::userDataDir();
    }
    ~DataFolder() { qputenv("HOME", old_home); }
};

// The folder's immutable flag, which holds even for root.
bool set_immutable(const QString &path, bool on)
{
    // Opening for reading is enough for the flag calls, so the same function can clear the flag on
    // a locked folder.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The set call replaces the whole flag word, so the current flags are read first and one bit
    // is changed; if the read fails, nothing is written.
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

QStringList notices(Main &m, const QString &title)
{
    QStringList out;
    for (Modal *d : Modal::group(&m))
        if (d->title == title)
            out << d->dialog_text;
    return out;
}

void flush()
{
    QApplication::processEvents();
    // Deferred deletions are sent explicitly because processEvents alone may leave them queued;
    // the second pass handles what the deletions posted.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace

TEST(StorageNotice, ADamagedStoreIsNamedOnceAtStart)
{
    DataFolder folder;
    ASSERT_FALSE(folder.path.isEmpty());
    // Two stores are damaged but one notice is expected, so a notice per file would fail the size
    // check.
    for (const char *name : {"sudoku.sqlite3", "maze.sqlite3"}) {
        QFile f(folder.path + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--page=games"});
    flush();
    const QStringList shown = notices(m, "Прогресс не сохраняется");
    // The notice as a person sees it.
    capture::write(m, "storage-notice");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "Файл с сохранениями одной из игр повреждён: её прогресс и статистика не сохранятся.");
}

TEST(StorageNotice, AReadOnlyFolderStillShowsTheSavedGames)
{
    DataFolder folder;
    ASSERT_FALSE(folder.path.isEmpty());
    const std::string id(32, 'e');
    {
        // The store's scope ends before the folder is locked, so the game is fully written by
        // then.
        SudokuStore store;
        ASSERT_TRUE(store.open((folder.path + "/sudoku.sqlite3").toStdString()));
        json st = Sudoku::generate("easy");
        st["hints"] = 1;
        ASSERT_TRUE(store.save_game("solo:" + id, {{"id", id}, {"difficulty", "easy"}, {"state", st},
                                                    {"elapsed_ms", 1000}, {"selected", -1}, {"notes_mode", false}}));
    }
    // Permission bits don't stop root, so root sets the immutable flag and other users drop the
    // write bit. If that fails, the test is skipped.
    if (geteuid() == 0 ? !set_immutable(folder.path, true)
                       : !QFile::setPermissions(folder.path, QFileDevice::ReadOwner | QFileDevice::ExeOwner))
        GTEST_SKIP() << "this machine lets every folder be written";
    {
        Main m;
        m.resize(402, 860);
        m.show();
        m.start({"--page=games"});
        flush();
        const QStringList shown = notices(m, "Прогресс не сохраняется");
        EXPECT_EQ(shown, QStringList{"Папка с данными программы открыта только для чтения: сохранённые игры и "
                                     "статистика видны, но новый прогресс не сохранится."});
        m.selected_game = "sudoku";
        m._show_page("detail");
        flush();
        EXPECT_TRUE(m.findChild<QWidget *>("SavedSudokuGames"));
    }
    // The flag goes first, since an immutable folder refuses permission changes. Without write
    // access back, the temporary home could not be removed.
    if (geteuid() == 0)
        set_immutable(folder.path, false);
    QFile::setPermissions(folder.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
