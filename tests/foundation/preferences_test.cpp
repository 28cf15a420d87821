/*
 * Drives the command line parser, the settings file and the theme and audio code with fixed inputs
 * and compares what comes out. The settings tests give a Main a path inside their own temporary
 * directory and then call _load_settings(), so the path must be set before the load. From there a
 * test changes the settings entries or the host fields beside them, and calls the save, reset or
 * window format method. What reached the disk is checked by reading the file again, either with
 * Preferences::readFile() or through a second Main.
 */
#include "app/shell/audio_bus.h"
#include "app/shell/command_line.h"
#include "app/shell/main_window.h"
#include "foundation/preferences.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

using Dict = Preferences::Dict;

void writeText(const QString &path, const std::string &text)
{
    QFile f(path);
    // ASSERT_TRUE may only stand in a function that returns void, and a failure leaves this helper
    // alone, not the test that called it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), qint64(text.size()));
}

// The directory is deleted on return, so the caller gets a copy of the settings and has no file to
// go back to.
Dict loadFrom(const std::string &text)
{
    QTemporaryDir dir;
    Main m;
    m.settings_path = dir.filePath("preferences.cfg");
    writeText(m.settings_path, text);
    m._load_settings();
    return m.settings;
}

} // namespace

TEST(CommandLine, OptionsTable)
{
    // parse() asks this predicate whether a game id exists. An unknown id is passed over and does
    // not clear an earlier good one: chess followed by nowhere stays chess.
    auto ok = [](const QString &id) { return id == "tic" || id == "survival" || id == "chess"; };
    struct Case {
        QStringList args;
        std::function<void(const CommandLine &)> check;
    };
    // For theme, page and window format the last option wins, but for capture the first one does,
    // so a.png stays. Names match whole and by case: --testing is not --test, and --Light sets no
    // theme.
    const Case cases[] = {
        {{}, [](const CommandLine &c) { EXPECT_FALSE(c.preview()); EXPECT_FALSE(c.page); EXPECT_FALSE(c.theme); }},
        {{"--light", "--dark"}, [](const CommandLine &c) { EXPECT_EQ(c.theme, 2); }},
        {{"--dark", "--light"}, [](const CommandLine &c) { EXPECT_EQ(c.theme, 1); }},
        {{"--page=games", "--page=settings"}, [](const CommandLine &c) { EXPECT_EQ(c.page, QString("settings")); }},
        {{"--game=nowhere"}, [](const CommandLine &c) { EXPECT_FALSE(c.game); }},
        {{"--game=chess", "--game=nowhere"}, [](const CommandLine &c) { EXPECT_EQ(c.game, QString("chess")); }},
        {{"--game=survival"}, [](const CommandLine &c) { EXPECT_EQ(c.game, QString("survival")); }},
        {{"--window-format=tablet"}, [](const CommandLine &c) { EXPECT_EQ(c.window_format, 1); }},
        {{"--window-format=tablet", "--window-format=phone"}, [](const CommandLine &c) { EXPECT_EQ(c.window_format, 0); }},
        {{"--capture=a.png", "--capture=b.png"},
         [](const CommandLine &c) { EXPECT_TRUE(c.preview()); EXPECT_EQ(c.capture, QString("a.png")); }},
        {{"--test"}, [](const CommandLine &c) { EXPECT_TRUE(c.preview()); EXPECT_FALSE(c.capture); }},
        {{"--testing", "--Light"}, [](const CommandLine &c) { EXPECT_FALSE(c.preview()); EXPECT_FALSE(c.theme); }},
        {{"--network=ws://127.0.0.1:9/net/v1/ws", "--survival-profile=2"},
         [](const CommandLine &c) { EXPECT_FALSE(c.network); EXPECT_FALSE(c.survival_profile); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        c.check(CommandLine::parse(c.args, ok, false));
    }
    // The last argument opens the debug options: with false, network and survival_profile stay
    // unset even when given. With true a profile must still be in range, so 3 is taken and 5
    // leaves the field unset.
    const CommandLine debug = CommandLine::parse({"--network=ws://x", "--survival-profile=5"}, ok, true);
    EXPECT_EQ(debug.network, QString("ws://x"));
    EXPECT_FALSE(debug.survival_profile);
    EXPECT_EQ(CommandLine::parse({"--survival-profile=3"}, ok, true).survival_profile, 3);
}

TEST(Preferences, LoadRules)
{
    struct Case {
        const char *line;
        const char *key;
        nlohmann::json expected;
    };
    // Each row is one line of a file and the value it must load as. A number out of range moves to
    // the nearest bound, so survival_players=9 gives 4 and 1 gives 2. A value of the wrong type
    // gives the default instead, as text does for theme. fps is not clamped: 0 gives 60 although
    // 30 is nearer.
    const Case cases[] = {
        {"fps=45", "fps", 60},
        {"fps=30", "fps", 30},
        {"fps=0", "fps", 60},
        {"volume=150.0", "volume", 100.0},
        {"volume=-3.5", "volume", 0.0},
        {"volume=50", "volume", 70.0},            // an integer where a real belongs is ignored
        {"theme=7", "theme", 2},
        {"theme=1", "theme", 1},
        {"theme=\"1\"", "theme", 2},               // text where an integer belongs
        {"sound=1", "sound", true},                // integer where a boolean belongs
        {"sound=false", "sound", false},
        {"survival_players=9", "survival_players", 4},
        {"survival_players=1", "survival_players", 2},
        {"durak_opponents=0", "durak_opponents", 1},
        {"nufets_difficulty=9", "nufets_difficulty", 9},   // readers clamp this one
        {"window_format=5", "window_format", 1},
        {"nonogram_pack=\"animals\"", "nonogram_pack", "animals"},
        {"nonogram_pack=3", "nonogram_pack", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Dict s = loadFrom(std::string("[settings]\n") + c.line + "\n");
        // at() throws on a missing key, so the test has to stop here first.
        ASSERT_TRUE(s.contains(c.key));
        EXPECT_EQ(nlohmann::json(s.at(c.key)), c.expected);
        // json compares numbers by value, so 60 equals 60.0 above; only the type tells an integer
        // from a real.
        EXPECT_EQ(s.at(c.key).type(), c.expected.type());
    }
}

TEST(Preferences, UnknownKeysDroppedAndHostFieldsClamped)
{
    QTemporaryDir dir;
    Main m;
    m.settings_path = dir.filePath("preferences.cfg");
    writeText(m.settings_path, "[settings]\nmystery=3\nchess_time_control=9\nnuts_bolts=2\nnuts_mode=-4\n");
    m._load_settings();
    EXPECT_FALSE(m.settings.contains("mystery"));
    EXPECT_EQ(m.settings["chess_time_control"], 9);   // the key keeps what was read
    // The host fields hold the clamped values: 9 comes down to 4, nuts_bolts=2 comes up to 4 and
    // nuts_mode=-4 to 0.
    EXPECT_EQ(m.chess_time_control, 4);
    EXPECT_EQ(m.nuts_bolts, 4);
    EXPECT_EQ(m.nuts_mode, 0);
    EXPECT_EQ(m.settings.size(), Preferences::defaults().size() + 1);
}

TEST(Preferences, EveryTypeSurvivesSaveAndLoad)
{
    QTemporaryDir dir;
    Main a;
    a.settings_path = dir.filePath("preferences.cfg");
    a._load_settings();
    // A real without a fraction must still be written as a real, because loading ignores an
    // integer volume.
    a.settings["volume"] = 70.0;
    a.settings["fps"] = 30;
    a.settings["sound"] = false;
    // Quotes, a line break and an equals sign inside the text would each split or end a key=value
    // line if they were written as they are.
    a.settings["nonogram_pack"] = "Звери \"дикие\"\nи = домашние";
    a.settings["theme"] = 1;
    ASSERT_TRUE(a._save_settings());

    // A second Main shares nothing with the first but the path, so its values can only come from
    // the file or the defaults.
    Main b;
    b.settings_path = a.settings_path;
    b._load_settings();
    EXPECT_EQ(b.settings, a.settings);
    for (auto it = a.settings.begin(); it != a.settings.end(); ++it)
        EXPECT_EQ(b.settings[it.key()].type(), it->type()) << it.key();
    EXPECT_TRUE(b.settings["volume"].is_number_float());
}

TEST(Preferences, BrokenFileGivesDefaultsAndIsReplaced)
{
    // A valid file with theme 1, while the default is 2, so a theme that was still read from a
    // damaged text would show.
    const std::string good = Preferences::serialize([] {
        Dict d = Preferences::defaults();
        d["theme"] = 1;
        d["window_format"] = 0;
        return d;
    }());
    // The first text ends in "the", three characters into the theme line, so its value never
    // arrives.
    const std::string broken[] = {
        good.substr(0, good.find("theme=1") + 3),  // cut in the middle of a line
        "\x01\x02 garbage \xff\xfe",
        "theme=1\n",                               // no section
        "[settings]\nvolume=\"unterminated\n",
        "",
    };
    for (const std::string &text : broken) {
        SCOPED_TRACE(text);
        QTemporaryDir dir;
        Main m;
        m.settings_path = dir.filePath("preferences.cfg");
        writeText(m.settings_path, text);
        m._load_settings();
        EXPECT_EQ(m.settings["theme"], 2);
        ASSERT_TRUE(m._save_settings());
        // Saving after a failed load must leave a file that parses again and holds as many keys as
        // the settings in memory.
        Dict reread;
        ASSERT_TRUE(Preferences::readFile(m.settings_path, reread));
        EXPECT_EQ(reread.size(), m.settings.size());
    }
}

TEST(Preferences, ResetKeepsRemovesAndRestores)
{
    QTemporaryDir dir;
    Main m;
    m.settings_path = dir.filePath("preferences.cfg");
    m._load_settings();
    m.settings["survival_players"] = 3;
    m.settings["checkers_kings"] = false;
    m.settings["window_format"] = 1;
    m.settings["theme"] = 1;
    m.settings["volume"] = 12.5;
    m.settings["uno_opponents"] = 3;
    m.settings["merge_difficulty"] = 2;
    m.settings["nonogram_pack"] = "birds";
    // The entry and the host field differ on purpose: the reset must write the field's 4, not the
    // entry's 9. nuts_bolts is set only as a field for the same reason.
    m.settings["chess_time_control"] = 9;
    m.chess_time_control = 4;
    m.nuts_bolts = 10;
    m.settings.erase("maze_difficulty");
    m._reset_settings();

    // Through a const reference operator[] cannot insert a null for a missing key, which would
    // upset the contains() and size() checks below.
    const Dict &s = m.settings;
    EXPECT_EQ(s["survival_players"], 3);
    EXPECT_EQ(s["checkers_kings"], false);
    EXPECT_EQ(s["window_format"], 1);
    EXPECT_EQ(s["maze_difficulty"], 1);         // missing and kept: its default
    EXPECT_EQ(s["chess_time_control"], 4);       // only as the clamped host value
    EXPECT_EQ(s["nuts_bolts"], 10);
    EXPECT_EQ(s["theme"], 2);
    EXPECT_EQ(s["volume"], 70.0);
    EXPECT_EQ(s["uno_opponents"], 1);
    for (const char *gone : {"nonogram_pack", "nonogram_size_filter", "nonogram_page", "nuf_flight_difficulty",
                             "merge_difficulty"})
        EXPECT_FALSE(s.contains(gone)) << gone;
    // The key was removed, not set back, so the earlier 2 is gone and intValue() supplies the
    // default of 1.
    EXPECT_EQ(Preferences::intValue(s, "merge_difficulty"), 1);

    // No save is called here: _reset_settings() writes the file itself.
    Dict file;
    ASSERT_TRUE(Preferences::readFile(m.settings_path, file));
    EXPECT_FALSE(file.contains("merge_difficulty"));
    EXPECT_EQ(file.size(), s.size());
}

TEST(Preferences, WindowFormatIsClamped)
{
    QTemporaryDir dir;
    Main m;
    m.settings_path = dir.filePath("preferences.cfg");
    m._load_settings();
    // The setter clamps to 0 or 1 and saves at once, so the file can be read straight after it.
    m._set_window_format(5);
    Dict file;
    ASSERT_TRUE(Preferences::readFile(m.settings_path, file));
    EXPECT_EQ(file["window_format"], 1);
    m._set_window_format(-2);
    ASSERT_TRUE(Preferences::readFile(m.settings_path, file));
    EXPECT_EQ(file["window_format"], 0);
}

TEST(Theme, PaletteAndAudioBus)
{
    QTemporaryDir dir;
    Main m;
    m.settings_path = dir.filePath("preferences.cfg");
    m._load_settings();
    struct Case { int theme; QColor bg; };
    // Theme 0 on a machine whose system cannot say gives dark.
    for (const Case &c : {Case{0, QColor(0x141c23)}, Case{1, QColor(0xeff8fd)}, Case{2, QColor(0x141c23)}}) {
        // _apply_theme() takes the theme from the settings entry, so the entry has to change
        // before the call.
        m.settings["theme"] = c.theme;
        m._apply_theme();
        EXPECT_EQ(m.palette.bg, c.bg) << c.theme;
    }
    // The level is 20 * log10(volume / 100), so 70 gives about -3.098 dB. Zero has no logarithm
    // and gets the floor of -60.
    EXPECT_NEAR(AudioBus::decibelsFor(0), -60.0, 1e-9);
    EXPECT_NEAR(AudioBus::decibelsFor(70), 20 * std::log10(0.7), 1e-9);
    EXPECT_NEAR(AudioBus::decibelsFor(100), 0.0, 1e-9);
    // Muting brings the gain to 0 but leaves the level at that of volume 70, so the two are
    // checked apart.
    m.settings["sound"] = false;
    m.settings["volume"] = 70.0;
    m._apply_theme();
    EXPECT_TRUE(AudioBus::main().muted());
    EXPECT_EQ(AudioBus::main().gain(), 0.0);
    EXPECT_NEAR(AudioBus::main().volumeDb(), -3.098, 1e-3);
}
