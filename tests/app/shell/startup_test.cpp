#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "online/auth_client.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
    int code = -1;
    QString err;
    qint64 pid = 0;
};

// The real program, with a data folder of its own.
ProgramRun runProgram(const QTemporaryDir &home, const QStringList &args, const QProcessEnvironment &extra = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUFAPLAY_BINARY_DIR "/nufaplay"), args);
    const qint64 pid = p.processId();
    if (!p.waitForFinished(30000)) {
        p.kill();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError()),
            pid};
}

QStringList filesUnder(const QString &dir)
{
    QStringList names;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    return names;
}

double meanLuma(const QImage &img)
{
    double sum = 0;
    int n = 0;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7, ++n)
            sum += qGray(img.pixel(x, y));
    return n ? sum / n : 0;
}

} // namespace

TEST(Startup, CaptureWritesPngAndLeavesNoDataBehind)
{
    QTemporaryDir home;
    const QString dark = home.filePath("dark.png");
    const QString light = home.filePath("light.png");
    ProgramRun r = runProgram(home, {"--test", "--page=games", "--capture=" + dark});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = runProgram(home, {"--capture=" + light, "--page=games", "--light"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();

    const QImage d(dark), l(light);
    ASSERT_FALSE(d.isNull());
    ASSERT_FALSE(l.isNull());
    EXPECT_LT(meanLuma(d), 60);
    EXPECT_EQ(QColor(l.pixel(l.width() / 2, l.height() / 3)), QColor(0xeff8fd));

    const QStringList files = filesUnder(home.filePath("data"));
    for (const QString &f : files) {
        EXPECT_FALSE(f.endsWith(".sqlite3")) << f.toStdString();
        EXPECT_NE(f, "preferences.cfg");
    }
}

// Qt reads the list of the system's fonts (a few milliseconds) again after every font
// the program adds. Start-up adds its fonts on a worker thread; the list must be read
// there too, not by the main thread's first text while the first page waits.
TEST(Startup, TheSystemsFontsAreListedOffTheMainThread)
{
    QTemporaryDir home;
    QProcessEnvironment log;
    // Qt's font database says each font it lists, and the thread's id says who listed it.
    log.insert("QT_LOGGING_RULES", "qt.text.font.db.debug=true");
    log.insert("QT_MESSAGE_PATTERN", "%{threadid} %{category}: %{message}");
    const ProgramRun r = runProgram(home, {"--test", "--page=games", "--capture=" + home.filePath("games.png")}, log);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // On Linux the main thread's id is the process's.
    const QString main_thread = QString::number(r.pid);
    int listed = 0, on_main = 0;
    for (const QString &line : r.err.split('\n')) {
        if (!line.contains(QLatin1String("qt.text.font.db: Adding font:")))
            continue;
        ++listed;
        if (line.section(' ', 0, 0) == main_thread)
            ++on_main;
    }
    ASSERT_GT(listed, 0) << "the font database's log was not seen: " << r.err.left(2000).toStdString();
    EXPECT_EQ(on_main, 0) << on_main << " of " << listed << " fonts were listed on the main thread";
}

TEST(Startup, CaptureThatCannotBeSavedFails)
{
    QTemporaryDir home;
    const ProgramRun r = runProgram(home, {"--test", "--capture=" + home.filePath("missing/dir/x.png")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("cannot save the capture")) << r.err.toStdString();
}

// Off screen the capture is the only way to see a format, so it takes the format's own size.
TEST(Startup, OffscreenCaptureHasTheWindowFormatsSize)
{
    const struct {
        QStringList args;
        QSize size;
    } cases[] = {
        {{}, QSize(402, 860)},
        {{"--window-format=phone"}, QSize(402, 860)},
        {{"--window-format=tablet"}, QSize(800, 1000)},
        {{"--window-format=tablet", "--window-format=phone"}, QSize(402, 860)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QTemporaryDir home;
        const QString picture = home.filePath("format.png");
        const ProgramRun r = runProgram(home, QStringList{"--test", "--page=settings", "--capture=" + picture} + c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(QImage(picture).size(), c.size);
    }
}

TEST(Startup, PreviewRouting)
{
    Main m;
    m.resize(402, 860);
    m.start({"--test", "--game=nowhere"});
    // Without a page: the account page at once, no restore, and no navigation bar on it.
    EXPECT_EQ(m.current_page, "account");
    EXPECT_EQ(m.selected_game, "tic");
    EXPECT_TRUE(m.settings_path.endsWith("preview-preferences.cfg"));
    EXPECT_FALSE(m.navigation_panel->isVisibleTo(&m));
    EXPECT_NE(m.content->findChild<QWidget *>("AuthColumn"), nullptr);
    EXPECT_FALSE(m.auth->busy);

    Main asked;
    asked.resize(402, 860);
    asked.start({"--test", "--page=settings"});
    EXPECT_EQ(asked.current_page, "settings");   // a test run shows the requested page, no restore
}

TEST(Startup, FocusCapsTheFrameRate)
{
    Main m;
    m.start({"--test", "--page=games"});
    for (int fps : {60, 30}) {
        m.settings["fps"] = fps;
        m._focus_changed(false);
        EXPECT_EQ(m.frames->cap(), 10);
        EXPECT_FALSE(m.focused);
        m._focus_changed(true);
        EXPECT_EQ(m.frames->cap(), fps);
    }
}
