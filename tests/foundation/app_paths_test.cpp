/*
 * Runs two stores and the main window with no user data folder to write to, and checks that
 * opening and saving fail openly while nothing lands in the working directory. A guard object
 * changes HOME and the working directory, which belong to the whole process, so it must outlive
 * everything in the test that asks for a path. Stderr is captured over the same span to count the
 * notices.
 */
#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "foundation/series_store.h"
#include "table/sudoku_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// While it lives, the user data folder lies under a plain file and cannot be
// created, and the working directory is an empty folder of its own.
class NoDataFolder {
public:
    NoDataFolder() : old_home_(qgetenv("HOME")), old_cwd_(QDir::currentPath())
    {
        // A file blocks the path even for root, since making a folder below a plain file fails
        // whatever the permissions.
        QFile blocker(dir_.filePath("blocker"));
        blocker.open(QIODevice::WriteOnly);
        qputenv("HOME", QFile::encodeName(dir_.filePath("blocker/home")));
        QDir(dir_.path()).mkdir("cwd");
        QDir::setCurrent(dir_.filePath("cwd"));
    }
    ~NoDataFolder()
    {
        // Runs before the members are destroyed, so the process has left `cwd` by the time `dir_`
        // deletes the tree.
        QDir::setCurrent(old_cwd_);
        qputenv("HOME", old_home_);
    }
    QStringList cwd_files() const { return QDir(dir_.filePath("cwd")).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir dir_;
    QByteArray old_home_;
    QString old_cwd_;
};

} // namespace

TEST(AppPaths, NoDataFolderMeansNoSavingAndNothingInTheWorkingDirectory)
{
    NoDataFolder nowhere;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(AppPaths::userDataDir().isEmpty());
    EXPECT_TRUE(AppPaths::userFile("series.sqlite3").isEmpty());

    SeriesStore series;
    EXPECT_FALSE(series.open());
    EXPECT_FALSE(series.save_game("g", {{"id", "g"}}));
    SudokuStore sudoku;
    EXPECT_FALSE(sudoku.open());
    {
        // The window has a block of its own, so whatever its destructor writes or prints comes
        // before the capture ends and the folder is listed.
        Main m;
        m.resize(402, 860);
        m.start({"--page=games"});
        EXPECT_TRUE(m.settings_path.isEmpty());
        m.settings["theme"] = 1;
        EXPECT_FALSE(m._save_settings()) << "a failed save is reported to the caller";
        ASSERT_TRUE(m.series_store("series"));
        EXPECT_FALSE(m.series_store("series")->ready());
        EXPECT_EQ(m.current_page, "games");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(nowhere.cwd_files().isEmpty()) << nowhere.cwd_files().join(", ").toStdString();
    // Said once, however many stores asked.
    const std::string notice = "cannot create the user data folder";
    const auto first = err.find(notice);
    EXPECT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(notice, first + 1), std::string::npos) << err;
}
