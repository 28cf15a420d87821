/*
 * Holds the default preferences and moves them to and from a `[settings]` text file. Parsing keeps
 * only known keys with readable values, merging copies onto the settings those whose type matches,
 * and clamping then pulls certain keys into range, so it belongs after the merge, which does not
 * look at ranges. The typed getters check once more and fall back to the default of the key, so a
 * caller gets a usable value even from an incomplete dictionary. Nothing but the constant defaults
 * and the known key names is held between calls.
 */
#include "foundation/preferences.h"

#include "foundation/json_reader.h"
#include "foundation/safe_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <unordered_set>

namespace Preferences {

namespace {

const char *const kSection = "[settings]";
// Far above the few hundred bytes the file holds; anything bigger is not ours.
constexpr qint64 kMaxFileBytes = 1 << 20;

// The type of each default is the type its key accepts from a file, because merge compares the
// two. `volume` is therefore written 70.0: as a plain 70 it would be an integer, and a stored real
// would be turned away. A key added here also becomes known to the parser.
Dict makeDefaults()
{
    Dict d;
    d["nonogram_pack"] = "";
    d["nonogram_size_filter"] = 0;
    d["nonogram_page"] = 0;
    d["nuf_flight_difficulty"] = 1;
    d["merge_difficulty"] = 1;
    d["survival_hero"] = 0;
    d["survival_players"] = 4;
    d["traffic_difficulty"] = 1;
    d["nufets_difficulty"] = 1;
    d["maze_difficulty"] = 1;
    d["hockey_difficulty"] = 1;
    d["theme"] = 2;
    d["textured_background"] = true;
    d["sound"] = true;
    d["volume"] = 70.0;
    d["fps"] = 60;
    d["reduced_motion"] = false;
    d["nuf_card_deck"] = true;
    d["checkers_mandatory_capture"] = true;
    d["checkers_kings"] = true;
    d["chess_time_control"] = 0;
    d["nuts_mode"] = 0;
    d["nuts_difficulty"] = 1;
    d["nuts_bolts"] = 6;
    d["uno_opponents"] = 1;
    d["domino_opponents"] = 1;
    d["durak_opponents"] = 1;
    d["durak_difficulty"] = 1;
    return d;
}

bool sameType(const nlohmann::json &a, const nlohmann::json &b)
{
    // nlohmann keeps unsigned and signed integers apart; both are "integer" here.
    if (a.is_number_integer() && b.is_number_integer())
        return true;
    return a.type() == b.type();
}

// Seventeen significant digits bring a double back unchanged. 70.0 prints as `70` and gets its
// `.0` back below; the `n` in the search covers `nan` and `inf`, which take no suffix.
std::string formatReal(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    // A real must never read back as an integer.
    if (s.find_first_of(".eEn") == std::string::npos)
        s += ".0";
    return s;
}

// A whole number written in decimal, saturated to the 64-bit range: a value past it is
// out of range like any other and meets the key's clamp, instead of wrapping around.
bool parseInteger(const std::string &raw, nlohmann::json &out)
{
    // A minus sign is skipped only when something follows it. A lone `-` is left for the loop,
    // which refuses it as a non-digit, and an empty text fails the next check.
    std::size_t i = raw.size() > 1 && raw[0] == '-' ? 1 : 0;
    if (i == raw.size())
        return false;
    const bool negative = i == 1;
    std::uint64_t magnitude = 0;
    bool saturated = false;
    constexpr std::uint64_t kLimit = std::uint64_t(INT64_MAX);
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c < '0' || c > '9')
            return false;
        if (!saturated) {
            magnitude = magnitude * 10 + std::uint64_t(c - '0');
            saturated = magnitude > kLimit + 1;
        }
    }
    if (negative)
        out = saturated || magnitude > kLimit ? INT64_MIN : -std::int64_t(magnitude);
    else
        out = saturated || magnitude > kLimit ? INT64_MAX : std::int64_t(magnitude);
    return true;
}

// Booleans and integers are recognised before the JSON parser is asked, so an integer that only
// the parser accepts, such as ` 5` with a leading space, is refused at the end. The same goes for
// null, arrays and objects.
bool parseValue(const std::string &raw, nlohmann::json &out)
{
    if (raw == "true" || raw == "false") {
        out = raw == "true";
        return true;
    }
    if (parseInteger(raw, out))
        return true;
    // Texts are JSON strings (which escapes newlines and quotes); reals are JSON numbers.
    const std::optional<nlohmann::json> j = JsonReader::parse(raw);
    if (!j)
        return false;
    if (j->is_string()) {
        out = *j;
        return true;
    }
    if (j->is_number_float() && std::isfinite(j->get<double>())) {
        out = j->get<double>();
        return true;
    }
    return false;
}

// The keys the dictionary knows. Only these are kept from a file, which also keeps
// loading linear: a file of a million unknown keys never grows the ordered dictionary.
const std::unordered_set<std::string> &knownKeys()
{
    // Built once, on first use. `window_format` is added by hand because the defaults do not
    // contain it.
    static const std::unordered_set<std::string> keys = [] {
        std::unordered_set<std::string> k{"window_format"};
        const Dict d = defaults();
        for (auto it = d.begin(); it != d.end(); ++it)
            k.insert(it.key());
        return k;
    }();
    return keys;
}

// Limits an integer that is present and leaves a missing key or another type alone, so it never
// adds a key. With limits 0 and 2, a 7 becomes 2.
template <typename T>
void clampInt(Dict &s, const char *key, T lo, T hi)
{
    if (s.contains(key) && s[key].is_number_integer())
        s[key] = std::clamp<long long>(s[key].get<long long>(), lo, hi);
}

} // namespace

Dict defaults()
{
    static const Dict d = makeDefaults();
    return d;
}

nlohmann::json defaultOf(const std::string &key)
{
    if (key == "window_format")
        return 0;
    // The call returns a copy; binding it to a reference keeps that copy alive to the end of the
    // function, which the iterator below relies on.
    const Dict &d = defaults();
    auto it = d.find(key);
    return it == d.end() ? nlohmann::json() : nlohmann::json(*it);
}

// Writes one line per key. Strings go out as JSON, so a newline inside one becomes an escape and
// cannot split the line. Any other kind, such as an array, is dumped twice and so reads back as a
// string holding its JSON text.
std::string serialize(const Dict &values)
{
    std::ostringstream out;
    out << kSection << "\n";
    for (auto it = values.begin(); it != values.end(); ++it) {
        const nlohmann::json v = *it;
        out << it.key() << "=";
        if (v.is_boolean())
            out << (v.get<bool>() ? "true" : "false");
        else if (v.is_number_integer())
            out << v.get<long long>();
        else if (v.is_number_float())
            out << formatReal(v.get<double>());
        else if (v.is_string())
            out << v.dump();
        else
            out << nlohmann::json(v.dump()).dump();
        out << "\n";
    }
    return out.str();
}

Dict parse(const std::string &text)
{
    Dict result = Dict::object();
    std::istringstream in(text);
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // Only an intact header changes the section: `[other]` ends the settings, while `[other`
        // leaves the current state, so the keys after it are still read. The match with
        // `[settings]` is exact.
        if (line.front() == '[') {
            // A damaged header is just another line that cannot be read.
            if (line.back() == ']')
                inSection = line == kSection;
            continue;
        }
        // A line that cannot be read costs only its own key, never the other preferences.
        const auto eq = line.find('=');
        if (!inSection || eq == std::string::npos || eq == 0)
            continue;
        // Neither side of the `=` is trimmed, so `theme =1` names an unknown key and is skipped.
        std::string key = line.substr(0, eq);
        if (!knownKeys().count(key))
            continue;
        nlohmann::json value;
        if (!parseValue(line.substr(eq + 1), value))
            continue;
        // At most the 29 known keys are held, so this lookup stays cheap; a later line
        // of a key replaces an earlier one.
        result[key] = std::move(value);
    }
    return result;
}

bool readFile(const QString &path, Dict &out)
{
    // Emptied first, so after a failed read the caller holds no stored values and a merge changes
    // nothing.
    out = Dict::object();
    QByteArray bytes;
    if (!SafeFile::read(path, kMaxFileBytes, bytes))
        return false;
    out = parse(bytes.toStdString());
    return true;
}

bool writeFile(const QString &path, const Dict &values)
{
    const std::string text = serialize(values);
    return SafeFile::replace(path, QByteArray(text.data(), qsizetype(text.size())));
}

// Walks the settings rather than the stored values, so a key the settings lack is not added. A
// stored `volume=50` is an integer, does not match the real default and leaves the setting as it
// was; `volume=50.0` is taken.
void merge(Dict &settings, const Dict &stored)
{
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        auto found = stored.find(it.key());
        if (found != stored.end() && sameType(*found, *it))
            *it = *found;
    }
}

void clamp(Dict &s)
{
    clampInt(s, "theme", 0, 2);
    clampInt(s, "window_format", 0, 1);
    // Only two rates exist, so this is a choice rather than a range: 30 stays, and any other
    // integer, 45 for example, becomes 60.
    if (s.contains("fps") && s["fps"].is_number_integer())
        s["fps"] = s["fps"].get<long long>() == 30 ? 30 : 60;
    clampInt(s, "survival_players", 2, 4);
    clampInt(s, "survival_hero", 0, 1);
    clampInt(s, "traffic_difficulty", 0, 2);
    clampInt(s, "nuf_flight_difficulty", 0, 2);
    clampInt(s, "merge_difficulty", 0, 2);
    if (s.contains("volume") && s["volume"].is_number_float())
        s["volume"] = std::clamp(s["volume"].get<double>(), 0.0, 100.0);
    clampInt(s, "durak_opponents", 1, 3);
    clampInt(s, "durak_difficulty", 0, 2);
}

// A stored integer too large for int is limited instead of cut: 5000000000 gives 2147483647.
// Without an integer the key's default answers, and 0 when that is not an integer either.
int intValue(const Dict &settings, const std::string &key)
{
    auto it = settings.find(key);
    if (it != settings.end() && it->is_number_integer())
        return int(std::clamp<long long>(it->get<long long>(), INT32_MIN, INT32_MAX));
    const nlohmann::json d = defaultOf(key);
    return d.is_number_integer() ? d.get<int>() : 0;
}

// Unlike clamp, a value outside the range becomes the fallback and not the nearest edge: 9 within
// 0 to 2 with fallback 1 gives 1. The key's default has to pass the same test.
int intWithin(const Dict &settings, const std::string &key, int lo, int hi, int fallback)
{
    const int v = intValue(settings, key);
    return v >= lo && v <= hi ? v : fallback;
}

// An integer in the settings is passed over, so `volume` held as 50 answers 70.0. The default may
// be of either number kind.
double realValue(const Dict &settings, const std::string &key)
{
    auto it = settings.find(key);
    if (it != settings.end() && it->is_number_float())
        return it->get<double>();
    const nlohmann::json d = defaultOf(key);
    return d.is_number() ? d.get<double>() : 0.0;
}

bool boolValue(const Dict &settings, const std::string &key)
{
    auto it = settings.find(key);
    if (it != settings.end() && it->is_boolean())
        return it->get<bool>();
    const nlohmann::json d = defaultOf(key);
    // An unknown key has a null default, on which `get<bool>` would throw; the type test first
    // turns it into false.
    return d.is_boolean() && d.get<bool>();
}

std::string textValue(const Dict &settings, const std::string &key)
{
    auto it = settings.find(key);
    if (it != settings.end() && it->is_string())
        return it->get<std::string>();
    // Reached for a missing key and for a value of another type alike; a key whose default is no
    // text gives an empty string.
    const nlohmann::json d = defaultOf(key);
    return d.is_string() ? d.get<std::string>() : std::string();
}

} // namespace Preferences
