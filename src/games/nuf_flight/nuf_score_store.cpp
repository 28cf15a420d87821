/*
 * Reads and writes score files made of [section] headers and key=value lines, held in memory as a
 * JSON object of objects with string values. read() goes through parse() and write() through
 * serialize(), while integer() and set_integer() convert single values. Lines that make no sense
 * are skipped, so one bad line does not lose the rest.
 */
#include "games/nuf_flight/nuf_score_store.h"

#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <limits>
#include <sstream>

namespace NufScoreStore {

namespace {

// A score file is a few lines; anything far larger is not one of ours.
constexpr qint64 kMaxBytes = 64 * 1024;

std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

} // namespace

// Keys before the first header are ignored, and a repeated key keeps its last value. "best_1 = 12"
// under [game] becomes the string "12".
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
            if (line.back() != ']' || line.size() < 3) {
                // After a broken header the section is forgotten, so the keys below it do not slip
                // into the section above.
                section.clear();
                continue;
            }
            section = trimmed(line.substr(1, line.size() - 2));
            if (!out.contains(section))
                out[section] = Sections::object();
            continue;
        }
        // The first '=' splits the line; later ones belong to the value.
        const auto eq = line.find('=');
        if (section.empty() || eq == std::string::npos || eq == 0)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        if (!key.empty())
            out[section][key] = trimmed(line.substr(eq + 1));
    }
    return out;
}

// Writes only string values inside object sections. Comment lines are not in the parsed form, so
// reading and writing a file back drops them.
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
    // Emptied first, so the caller has a usable empty object even when the answer is false.
    out = Sections::object();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxBytes)
        return false;
    const QByteArray bytes = f.read(kMaxBytes);
    if (f.error() != QFileDevice::NoError)
        return false;
    out = parse(bytes.toStdString());
    return true;
}

bool write(const QString &path, const Sections &sections)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the old scores in place.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const std::string text = serialize(sections);
    if (f.write(text.data(), qint64(text.size())) != qint64(text.size())) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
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
    // The whole text must be a number in 0..INT_MAX: "12x", "-3", an empty value and an
    // overflowing one all give nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 ||
        value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

void set_integer(Sections &sections, const std::string &section, const std::string &key, int value)
{
    // A section that is not an object is replaced, since setting a key on it would throw.
    if (!sections.contains(section) || !sections[section].is_object())
        sections[section] = Sections::object();
    sections[section][key] = std::to_string(value);
}

} // namespace NufScoreStore
