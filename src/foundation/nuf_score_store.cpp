/*
 * Keeps scores in a small sectioned text file and rewrites it only for a better one. Text is
 * parsed into ordered sections of string values, a number is checked when it is asked for rather
 * than when it is read, and the sections are serialized again to replace the file. Raising a
 * record runs that whole path, so values that are not numbers pass through as text.
 */
#include "foundation/nuf_score_store.h"

#include "foundation/safe_file.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <limits>
#include <sstream>

namespace NufScoreStore {

namespace {

// A score file is a few lines. Of a larger one (damaged, or grown by another
// program) only the first MiB is read, so its readable keys are still kept.
constexpr qint64 kMaxBytes = 1024 * 1024;

std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

} // namespace

Sections parse(const std::string &text)
{
    Sections out = Sections::object();
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[') {
            // A damaged or empty header such as `[game` closes the section before it, so the keys
            // below are dropped rather than filed under the wrong name.
            if (line.back() != ']' || line.size() < 3) {
                section.clear();
                continue;
            }
            section = trimmed(line.substr(1, line.size() - 2));
            // A section that appears twice continues the first one; assigning a new object here
            // would lose its earlier keys.
            if (!out.contains(section))
                out[section] = Sections::object();
            continue;
        }
        const auto eq = line.find('=');
        if (section.empty() || eq == std::string::npos || eq == 0)
            continue;
        // The line splits at its first `=`, so `a = b=c` gives the key `a` and the value `b=c`. A
        // repeated key takes its last value.
        const std::string key = trimmed(line.substr(0, eq));
        if (!key.empty())
            out[section][key] = trimmed(line.substr(eq + 1));
    }
    return out;
}

std::string serialize(const Sections &sections)
{
    std::ostringstream out;
    bool first = true;
    for (auto s = sections.begin(); s != sections.end(); ++s) {
        if (!s->is_object())
            continue;
        out << (first ? "" : "\n") << "[" << s.key() << "]\n\n";
        first = false;
        for (auto k = s->begin(); k != s->end(); ++k)
            if (k->is_string())
                out << k.key() << "=" << k->get<std::string>() << "\n";
    }
    return out.str();
}

bool read(const QString &path, Sections &out)
{
    out = Sections::object();
    // A fifo or a device would block or never end; only plain files are read.
    if (!QFileInfo(path).isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // One byte past the limit tells a file of exactly 1 MiB, which is kept whole, from a longer
    // one.
    QByteArray bytes = f.read(kMaxBytes + 1);
    if (f.error() != QFileDevice::NoError)
        return false;
    if (bytes.size() > kMaxBytes) {
        // The last line may be cut off by the limit: only whole lines are read.
        bytes.truncate(kMaxBytes);
        // Without a newline lastIndexOf gives -1, so the length becomes 0 and nothing is parsed.
        bytes.truncate(bytes.lastIndexOf('\n') + 1);
    }
    out = parse(bytes.toStdString());
    return true;
}

bool write(const QString &path, const Sections &sections)
{
    const std::string text = serialize(sections);
    return SafeFile::replace(path, QByteArray::fromStdString(text));
}

std::optional<int> integer(const Sections &sections, const std::string &section, const std::string &key)
{
    auto s = sections.find(section);
    if (s == sections.end() || !s->is_object())
        return std::nullopt;
    auto k = s->find(key);
    if (k == s->end() || !k->is_string())
        return std::nullopt;
    const std::string text = k->get<std::string>();
    long long value = 0;
    // from_chars takes no leading space or plus sign, and the end check refuses leftovers: `12`
    // reads as 12, while `12x`, `-3` and `2147483648` give none.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

void set_integer(Sections &sections, const std::string &section, const std::string &key, int value)
{
    if (!sections.contains(section) || !sections[section].is_object())
        sections[section] = Sections::object();
    sections[section][key] = std::to_string(value);
}

bool raise_record(const QString &path, const std::string &section, const std::string &key, int value)
{
    Sections file;
    // A missing file starts empty; whatever an old one holds is written back.
    read(path, file);
    // With 12 stored, a 12 returns here and a 13 goes on to the write. An absent score counts as
    // 0, so a value of 0 never creates a file.
    if (value <= integer(file, section, key).value_or(0))
        return true;
    set_integer(file, section, key, value);
    return write(path, file);
}

} // namespace NufScoreStore
