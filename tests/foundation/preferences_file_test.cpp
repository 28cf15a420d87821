/*
 * Puts the preferences code through bad lines, oversized numbers, a full disk, and paths that are
 * not ordinary files. Some tests go through the window, which loads `settings_path` into
 * `settings` and saves it back; others call Preferences directly. A window test must set the path
 * before it loads, and load before it saves, because a save writes what the window holds at that
 * moment. The file-size limit applies to the whole process, so it is held only around the writes
 * meant to fail.
 */
#include "app/shell/main_window.h"
#include "foundation/preferences.h"
#include "foundation/safe_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using Dict = Preferences::Dict;

// The ASSERT macros return from this function only: a failed write marks the test as failed, but
// the caller runs on.
void writeText(const QString &path, const std::string &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(text.data(), qint64(text.size())), qint64(text.size()));
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files written while it lives fail once they pass `bytes`, as on a full disk.
// The signal the kernel sends for it is ignored, so the write just reports EFBIG.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Must come before the limit drops, because the default action of SIGXFSZ ends the
        // process.
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit low = old_;
        // Only the soft limit is lowered. An unprivileged process cannot raise a hard limit again,
        // so the destructor could not restore it.
        low.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &low);
    }
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, the reverse of the constructor, so the signal
        // stays ignored for as long as the low limit holds.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};

const char *const kGood = "[settings]\ntheme=1\nfps=30\nvolume=20.0\nnonogram_pack=\"animals\"\n";

} // namespace

TEST(PreferencesFile, OneBadLineCostsOnlyItself)
{
    // The entry with [other] ends in a [settings] line of its own, which puts the good lines after
    // it back in the section under test. The entry with raw bytes is not valid UTF-8.
    const std::string bad_lines[] = {
        "x=abc", "future_list=[1,2]", "nonogram_pack=", "theme=abc", "volume=1e999", "=3", "no equals sign",
        "[sett", "[other]\nx=abc\n[settings]", "\x01\x02 \xff\xfe", "survival_players=[[[[[[[[",
    };
    for (const std::string &bad : bad_lines) {
        // The bad line goes before, between or after the good ones, which catches both a reader
        // that stops there and one that drops what it had already read.
        for (int at = 0; at < 3; ++at) {
            SCOPED_TRACE(bad + " at " + std::to_string(at));
            std::string text = "[settings]\n";
            if (at == 0)
                text += bad + "\n";
            text += "theme=1\nfps=30\n";
            if (at == 1)
                text += bad + "\n";
            text += "volume=20.0\nnonogram_pack=\"animals\"\n";
            if (at == 2)
                text += bad + "\n";
            QTemporaryDir dir;
            Main m;
            m.settings_path = dir.filePath("preferences.cfg");
            writeText(m.settings_path, text);
            m._load_settings();
            EXPECT_EQ(m.settings["theme"], 1);
            EXPECT_EQ(m.settings["fps"], 30);
            EXPECT_EQ(m.settings["volume"], 20.0);
            // Placed last, the empty `nonogram_pack=` follows the good line for the same key, so
            // that one combination is left unchecked.
            if (bad.rfind("nonogram_pack=", 0) != 0 || at != 2) {
                EXPECT_EQ(m.settings["nonogram_pack"], "animals");
            }
            // The next save keeps what was read instead of writing the defaults over it.
            ASSERT_TRUE(m._save_settings());
            Dict reread;
            ASSERT_TRUE(Preferences::readFile(m.settings_path, reread));
            EXPECT_EQ(reread["theme"], 1);
            EXPECT_EQ(reread["volume"], 20.0);
        }
    }
}

TEST(PreferencesFile, IntegersPastSixtyFourBitsAreClampedNotWrapped)
{
    struct Case {
        const char *line;
        const char *key;
        long long expected;
    };
    // Two steps meet here: parsing caps a number at the 64-bit ends, then clamp() brings it into
    // the key's own range. 18446744073709551615 is capped to INT64_MAX and ends as 2 for theme.
    // The nonogram_page cases show the first step alone, since clamp() leaves the 64-bit ends as
    // they are.
    const Case cases[] = {
        {"theme=18446744073709551615", "theme", 2},          // wrapped, this read as -1 and gave 0
        {"theme=-99999999999999999999999", "theme", 0},
        {"theme=99999999999999999999999", "theme", 2},
        {"survival_players=9223372036854775808", "survival_players", 4},
        {"durak_opponents=-9223372036854775809", "durak_opponents", 1},
        {"nonogram_page=99999999999999999999999", "nonogram_page", INT64_MAX},
        {"nonogram_page=-9223372036854775808", "nonogram_page", INT64_MIN},
        {"nonogram_page=-0", "nonogram_page", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Dict d = Preferences::parse(std::string("[settings]\n") + c.line + "\n");
        Dict s = Preferences::defaults();
        // Clamping has to follow the merge, or the number from the file would replace a default
        // that was already clamped.
        Preferences::merge(s, d);
        Preferences::clamp(s);
        ASSERT_TRUE(s[c.key].is_number_integer());
        EXPECT_EQ(s[c.key].get<long long>(), c.expected);
    }
    Dict s = Preferences::parse("[settings]\nnonogram_page=99999999999999999999\n");
    // Narrowing to 32 bits caps as well. Cutting INT64_MAX down to its low 32 bits would give -1.
    EXPECT_EQ(Preferences::intValue(s, "nonogram_page"), INT32_MAX);
}

TEST(PreferencesFile, FullDiskFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    Main m;
    m.settings_path = dir.filePath("preferences.cfg");
    writeText(m.settings_path, kGood);
    const QByteArray before = readBytes(m.settings_path);
    m._load_settings();
    // Makes the new contents differ from the old, so an unchanged file proves that the save did
    // not land.
    m.settings["theme"] = 0;
    {
        FileSizeLimit limit(64);
        EXPECT_FALSE(m._save_settings());
        EXPECT_FALSE(SafeFile::replace(dir.filePath("other.bin"), QByteArray(100, 'x')));
    }
    EXPECT_EQ(readBytes(m.settings_path), before);
    EXPECT_FALSE(QFile::exists(dir.filePath("other.bin")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    // Once there is room again the same save goes through.
    EXPECT_TRUE(m._save_settings());
    Dict reread;
    ASSERT_TRUE(Preferences::readFile(m.settings_path, reread));
    EXPECT_EQ(reread["theme"], 0);
}

TEST(PreferencesFile, OnlyRegularFilesOfSaneSizeAreRead)
{
    QTemporaryDir dir;
    Dict out;
    const QString fifo = dir.filePath("fifo.cfg");
    // Nothing writes to this fifo, so a plain blocking open would hang the test here.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(Preferences::readFile(fifo, out)) << "a fifo would block the start";
    EXPECT_FALSE(Preferences::readFile(dir.path(), out));
    EXPECT_FALSE(Preferences::readFile("/dev/zero", out)) << "a device never ends";
    EXPECT_FALSE(Preferences::readFile(dir.filePath("missing.cfg"), out));

    const QString big = dir.filePath("big.cfg");
    // The two lines before the filler take 19 bytes, so the file is that much over 1 MiB. They are
    // sound, so an empty `out` shows that a refused file leaves nothing behind.
    writeText(big, std::string("[settings]\ntheme=1\n") + std::string((1 << 20), ';'));
    EXPECT_FALSE(Preferences::readFile(big, out));
    EXPECT_TRUE(out.empty());

    // Just under the limit, a file of distinct unknown keys loads, and loads in time
    // linear in its lines: the unknown keys never enter the ordered dictionary.
    std::string many = "[settings]\ntheme=1\n";
    // A line such as k70000=70000 takes 13 bytes with its newline, so the last one added cannot
    // use up the 32 bytes kept free below 1 MiB.
    for (int i = 0; many.size() < (1 << 20) - 32; ++i)
        many += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    const QString near_limit = dir.filePath("many.cfg");
    writeText(near_limit, many);
    ASSERT_TRUE(Preferences::readFile(near_limit, out));
    EXPECT_EQ(out.size(), 1u);
    EXPECT_EQ(out["theme"], 1);
}
