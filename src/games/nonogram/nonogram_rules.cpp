/*
 * Filters the raw catalogue JSON down to pictures that can be played, then runs every step of a
 * play state against it. Catalogue lookups go through one cached object, filled on demand from the
 * file or directly by a caller, and the references and pointers handed out point into it. A play
 * state is plain JSON: a caller edits its cells and then calls commit() with the earlier cells,
 * which records the stroke, counts the move and sets the outcome. Restoring rebuilds a state from
 * a fresh one and copies in just what passes the checks.
 */
#include "games/nonogram/nonogram_rules.h"

#include "foundation/app_paths.h"
#include "foundation/json_fields.h"
#include "foundation/json_reader.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <set>

using nlohmann::json;

namespace {

json &cache()
{
    static json value = json::object();
    return value;
}

QString &path_override()
{
    static QString path;
    return path;
}

// A stored number as an integer; reals out of range or not finite give `fallback`.
int as_int(const json &v, int fallback = 0)
{
    // Integers are clamped while reals are refused: 3000000000 becomes 1000000000, but 3e9 gives
    // the fallback. A real in range loses its fraction, so 2.9 gives 2.
    if (v.is_number_integer())
        return int(std::clamp<long long>(v.get<long long>(), -1000000000LL, 1000000000LL));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 1e9)
            return fallback;
        return int(d);
    }
    return fallback;
}

// Squeezes a stored mark into -1, 0 or 1: 7 becomes 1, and text or null becomes -1, unmarked.
int clamp_cell(const json &v)
{
    return std::clamp(as_int(v, -1), -1, 1);
}

// Static, so that puzzle() and pack() can return a reference to it when the catalogue is empty.
const json &empty_object()
{
    static const json empty = json::object();
    return empty;
}

bool is_text(const json &o, const char *key)
{
    auto it = o.find(key);
    return it != o.end() && it->is_string() && !it->get<std::string>().empty();
}

} // namespace

// Packs are read first because a picture counts only if its pack is known; packs left without
// pictures are dropped at the end. The result holds both arrays even for null input, and the const
// lookups in puzzle() and pack() depend on those keys being there. Of two entries with the same id
// the first one wins.
json NonogramRules::checked(const json &raw)
{
    json result{{"packs", json::array()}, {"puzzles", json::array()}};
    if (!raw.is_object())
        return result;
    std::set<std::string> pack_ids, picture_ids;
    const json packs = raw.value("packs", json::array());
    if (packs.is_array())
        for (const json &pk : packs)
            if (pk.is_object() && is_text(pk, "id") && pack_ids.insert(pk["id"].get<std::string>()).second)
                result["packs"].push_back(pk);
    const json puzzles = raw.value("puzzles", json::array());
    if (puzzles.is_array())
        for (const json &p : puzzles) {
            if (!p.is_object() || !is_text(p, "id") || !is_text(p, "pack") || !pack_ids.count(p["pack"].get<std::string>()))
                continue;
            // A picture whose rows disagree with its size could never be solved,
            // and one of size 0 has nothing to play: neither is indexed.
            const int w = width(p), h = height(p);
            const json rows = p.value("rows", json());
            if (w <= 0 || h <= 0 || w > 200 || h > 200 || !rows.is_array() || int(rows.size()) != h)
                continue;
            bool fits = true;
            // Length is counted in QString units, the same ones solution() walks, so an accepted
            // picture yields exactly width times height cells.
            for (const json &r : rows)
                fits = fits && r.is_string() && int(QString::fromStdString(r.get<std::string>()).size()) == w;
            // The id is claimed after the rows have passed, so a broken picture does not block a
            // later good one with the same id.
            if (fits && picture_ids.insert(p["id"].get<std::string>()).second)
                result["puzzles"].push_back(p);
        }
    // A pack without a picture has nothing to show on its card.
    json kept = json::array();
    for (const json &pk : result["packs"])
        if (std::any_of(result["puzzles"].begin(), result["puzzles"].end(),
                        [&](const json &p) { return p["pack"] == pk["id"]; }))
            kept.push_back(pk);
    result["packs"] = kept;
    return result;
}

const json &NonogramRules::catalog()
{
    json &c = cache();
    // A cache without pictures counts as not loaded. After set_catalog() with nothing playable,
    // the next call here therefore reads the file.
    if (c.is_object() && !c.empty() && !c["puzzles"].empty())
        return c;
    const QString path = path_override().isEmpty() ? AppPaths::asset(QStringLiteral("nonograms/catalog.json")) : path_override();
    QFile file(path);
    json raw;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // A file that fails to parse leaves null, which checked() turns into two empty arrays.
        raw = JsonReader::parse(std::string_view(bytes.constData(), size_t(bytes.size()))).value_or(json());
    }
    c = checked(raw);
    return c;
}

// Clearing the cache makes the next catalog() call read the new path. Pointers and references
// taken from the old catalogue dangle from here on.
void NonogramRules::load_catalog_file(const QString &path)
{
    path_override() = path;
    cache() = json::object();
}

// Replaces the cached catalogue at once, so picture pointers obtained earlier must not be used
// afterwards. The path override stays as it was.
void NonogramRules::set_catalog(const json &raw)
{
    cache() = checked(raw);
}

const json &NonogramRules::puzzle(const std::string &id)
{
    const json &list = catalog()["puzzles"];
    for (const json &p : list)
        if (p["id"] == id)
            return p;
    return list.empty() ? empty_object() : list.front();
}

const json &NonogramRules::pack(const std::string &id)
{
    const json &list = catalog()["packs"];
    for (const json &pk : list)
        if (pk["id"] == id)
            return pk;
    return list.empty() ? empty_object() : list.front();
}

// An explicit width wins over the square size, even when it is not a number and so gives 0. With
// size 10 and height 5 a picture is 10 wide and 5 high.
int NonogramRules::width(const json &p)
{
    if (!p.is_object())
        return 0;
    if (p.contains("width"))
        return as_int(p["width"]);
    return p.contains("size") ? as_int(p["size"]) : 0;
}

int NonogramRules::height(const json &p)
{
    if (!p.is_object())
        return 0;
    if (p.contains("height"))
        return as_int(p["height"]);
    return p.contains("size") ? as_int(p["size"]) : 0;
}

// The pointers lead into the cached catalogue and hold until it is replaced.
std::vector<const json *> NonogramRules::puzzles(const std::string &pack_id)
{
    std::vector<const json *> list;
    for (const json &p : catalog()["puzzles"])
        if (p["pack"] == pack_id)
            list.push_back(&p);
    // Smaller area comes first, then the shorter longest side, then the id. A 5 × 15 picture (75
    // cells) precedes a 10 × 10 one (100), which precedes a 5 × 20 one of equal area. Ids compare
    // as text, so "p10" sorts before "p2".
    std::stable_sort(list.begin(), list.end(), [](const json *a, const json *b) {
        const int wa = width(*a), ha = height(*a), wb = width(*b), hb = height(*b);
        if (wa * ha != wb * hb)
            return wa * ha < wb * hb;
        if (std::max(wa, ha) != std::max(wb, hb))
            return std::max(wa, ha) < std::max(wb, hb);
        return (*a)["id"].get<std::string>() < (*b)["id"].get<std::string>();
    });
    return list;
}

int NonogramRules::number(const json &p)
{
    if (!p.is_object() || !p.contains("pack"))
        return 0;
    const auto list = puzzles(p["pack"].get<std::string>());
    // The id comparison lets a copy of a picture find its place too, not just the catalogue's own
    // object.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == &p || (*list[i])["id"] == p.value("id", json()))
            return int(i) + 1;
    return 0;
}

// Flattens the rows from the top down, each left to right, so cell (x, y) sits at y * width + x.
// Any character other than 1 counts as blank.
std::vector<int> NonogramRules::solution(const json &p)
{
    std::vector<int> cells;
    for (const json &r : p.value("rows", json::array())) {
        if (!r.is_string())
            continue;
        for (QChar ch : QString::fromStdString(r.get<std::string>()))
            cells.push_back(ch == QLatin1Char('1') ? 1 : 0);
    }
    return cells;
}

std::vector<int> NonogramRules::clues(const std::vector<int> &cells)
{
    std::vector<int> runs;
    int run = 0;
    // The loop runs one step past the end to close a run that touches the edge: 1, 1, 0, 1 gives
    // the clues 2 and 1. A line with nothing filled gives a single 0.
    for (size_t i = 0; i <= cells.size(); ++i) {
        if (i < cells.size() && cells[i] == 1)
            ++run;
        else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (runs.empty())
        runs.push_back(0);
    return runs;
}

std::vector<int> NonogramRules::line(const json &cells, int w, int h, int index, bool column)
{
    std::vector<int> values;
    const int n = column ? h : w;
    for (int k = 0; k < n; ++k) {
        // A column steps by the full width: with w = 5, column 2 reads cells 2, 7, 12 and so on.
        // Positions past the end read as unmarked.
        const size_t at = column ? size_t(k) * w + index : size_t(index) * w + k;
        values.push_back(at < cells.size() ? as_int(cells[at], -1) : -1);
    }
    return values;
}

json NonogramRules::all_clues(const json &p)
{
    const int w = width(p), h = height(p);
    // Held as JSON because line() takes its cells in that form.
    const json answer = solution(p);
    json rows = json::array(), columns = json::array();
    for (int y = 0; y < h; ++y)
        rows.push_back(clues(line(answer, w, h, y)));
    for (int x = 0; x < w; ++x)
        columns.push_back(clues(line(answer, w, h, x, true)));
    return json{{"rows", rows}, {"columns", columns}};
}

json NonogramRules::initial(const json &p)
{
    const int n = std::max(0, width(p) * height(p));
    return json{{"id", p.value("id", json(""))}, {"cells", json(std::vector<int>(size_t(n), -1))},
                {"moves", 0}, {"hints", 0}, {"undo", json::array()}, {"outcome", ""}};
}

// Starts from a new game and returns it untouched when the saved id or cell count does not match
// the picture, so progress never lands on another grid.
json NonogramRules::restore(const json &p, const json &saved)
{
    json state = initial(p);
    const int n = int(state["cells"].size());
    if (!saved.is_object() || saved.value("id", json()) != state["id"])
        return state;
    const json cells = saved.value("cells", json());
    if (!cells.is_array() || int(cells.size()) != n)
        return state;
    // A counter past what play can reach was not made by play: the row is damage,
    // not a game to show with a clamped number.
    for (const char *counter : {"moves", "hints"}) {
        const json *v = JsonFields::member(saved, counter);
        const std::optional<double> count = v ? JsonFields::real(*v) : std::nullopt;
        if (count && *count > double(JsonFields::PLAY_COUNT_MAX))
            return state;
    }
    for (int i = 0; i < n; ++i)
        state["cells"][i] = clamp_cell(cells[i]);
    // Missing, negative or non-numeric counters become 0.
    state["moves"] = std::max(0, as_int(saved.value("moves", json(0))));
    state["hints"] = std::max(0, as_int(saved.value("hints", json(0))));
    const json undo = saved.value("undo", json::array());
    if (undo.is_array())
        for (const json &stroke : undo) {
            if (!stroke.is_array())
                continue;
            json kept = json::array();
            for (const json &change : stroke) {
                // A change is [index, old mark, new mark], as commit() writes it. Bad ones are
                // dropped singly, and a stroke goes only when nothing of it is left.
                if (!change.is_array() || change.size() != 3 || !change[0].is_number())
                    continue;
                const int index = as_int(change[0], -1);
                if (index < 0 || index >= n)
                    continue;
                kept.push_back(json::array({index, clamp_cell(change[1]), clamp_cell(change[2])}));
            }
            if (!kept.empty())
                state["undo"].push_back(kept);
        }
    json &history = state["undo"];
    // The oldest strokes go first: of 130 saved, the first 30 are erased.
    if (history.size() > size_t(MAX_UNDO))
        history.erase(history.begin(), history.begin() + long(history.size() - MAX_UNDO));
    // The outcome is worked out from the cells; the saved one is ignored.
    state["outcome"] = solved(p, state) ? "solved" : "";
    return state;
}

// Only filled cells are compared, so crossed and unmarked are equal here and a player need not
// cross out the blanks. An empty solution is never solved.
bool NonogramRules::solved(const json &p, const json &state)
{
    const std::vector<int> answer = solution(p);
    const json cells = state.is_object() ? state.value("cells", json()) : json();
    if (!cells.is_array() || cells.size() != answer.size() || answer.empty())
        return false;
    for (size_t i = 0; i < answer.size(); ++i)
        if ((as_int(cells[i], -1) == 1) != (answer[i] == 1))
            return false;
    return true;
}

// Expects the new marks already in state and the marks from before the stroke in `before`. When
// nothing differs it returns false and leaves moves, history and outcome alone. However many cells
// a stroke covers, it is one move and one undo step.
bool NonogramRules::commit(const json &p, json &state, const json &before)
{
    const json &cells = state["cells"];
    json stroke = json::array();
    for (size_t i = 0; i < cells.size(); ++i) {
        const int was = i < before.size() ? as_int(before[i], -1) : -1;
        const int now = as_int(cells[i], -1);
        if (was != now)
            stroke.push_back(json::array({int(i), was, now}));
    }
    if (stroke.empty())
        return false;
    json &history = state["undo"];
    if (!history.is_array())
        history = json::array();
    history.push_back(stroke);
    while (history.size() > size_t(MAX_UNDO))
        history.erase(history.begin());
    state["moves"] = as_int(state.value("moves", json(0))) + 1;
    state["outcome"] = solved(p, state) ? "solved" : "";
    return true;
}

// Puts back the old mark of each change in the last stroke. Undoing is itself a move, so the
// counter rises from 4 to 5 rather than falling to 3.
bool NonogramRules::undo(json &state)
{
    json &history = state["undo"];
    if (!history.is_array() || history.empty())
        return false;
    // Copied, because erasing the last entry would destroy the stroke still to be walked.
    const json stroke = history.back();
    history.erase(history.end() - 1);
    json &cells = state["cells"];
    for (const json &change : stroke) {
        const int index = as_int(change[0], -1);
        if (index >= 0 && index < int(cells.size()))
            cells[index] = clamp_cell(change[1]);
    }
    state["outcome"] = "";
    state["moves"] = as_int(state.value("moves", json(0))) + 1;
    return true;
}

// Corrects the first wrong mark, or failing that settles the first unmarked cell. With the answer
// 1, 0, 1 and the cells 1, -1, 0 it first fills index 2, and the next call crosses index 1.
// Returns the index, or -1 when nothing is left or the sizes differ.
int NonogramRules::hint(const json &p, json &state)
{
    const json before = state["cells"];
    const std::vector<int> answer = solution(p);
    if (before.size() != answer.size())
        return -1;
    int found = -1;
    for (size_t i = 0; i < answer.size() && found < 0; ++i) {
        const int v = as_int(before[i], -1);
        if (v != -1 && v != answer[i])
            found = int(i);
    }
    for (size_t i = 0; i < answer.size() && found < 0; ++i)
        if (as_int(before[i], -1) == -1)
            found = int(i);
    if (found < 0)
        return -1;
    state["cells"][found] = answer[found];
    state["hints"] = as_int(state.value("hints", json(0))) + 1;
    // Going through commit() makes a hint a move that can be undone; undoing it does not lower the
    // hint count.
    commit(p, state, before);
    return found;
}
