/*
 * Holds the sudoku rules in two halves: searches over compact grids and actions on the JSON game
 * state. The searches share bit masks of the digits used per row, column and box; counting
 * solutions branches by trial, while grading fills in forced digits. For an action, apply copies
 * the JSON grids into compact ones, checks them, and then writes the change back to the JSON.
 * Stored games have a separate test in valid_saved.
 */
#include "table/sudoku_rules.h"

#include "foundation/json_fields.h"

#include "foundation/app_paths.h"
#include "table/sudoku_generator.h"

#include <QRandomGenerator>

#include <algorithm>
#include <bit>
#include <optional>

using nlohmann::json;

namespace {

using Grid = Sudoku::Grid;
using Mask = uint16_t;  // bit d set = digit d (1..9)

constexpr Mask kAllDigits = 0x3FE;

constexpr int row_of(int i) { return i / 9; }
constexpr int col_of(int i) { return i % 9; }
// Cell 33 is in row 3, column 6: 33 / 27 gives 1, times 3, plus 6 / 3, which is box 5.
constexpr int box_of(int i) { return (i / 27) * 3 + (i % 9) / 3; }

// Zero for an empty cell or a value out of range, so callers can OR it in without a test.
constexpr Mask bit(int v) { return v >= 1 && v <= 9 ? Mask(1u << v) : Mask(0); }

// Digits present in each row, column and box.
struct Masks {
    std::array<Mask, 9> row{}, col{}, box{};

    explicit Masks(const Grid &b)
    {
        for (int i = 0; i < 81; ++i)
            place(i, b[i]);
    }
    Mask free_at(int i) const { return Mask(~(row[row_of(i)] | col[col_of(i)] | box[box_of(i)]) & kAllDigits); }
    void place(int i, int v)
    {
        row[row_of(i)] |= bit(v);
        col[col_of(i)] |= bit(v);
        box[box_of(i)] |= bit(v);
    }
    // Clears the digit outright and keeps no count, so it undoes place only if the digit was not
    // there before. count_solutions meets this by drawing its digits from free_at.
    void remove(int i, int v)
    {
        row[row_of(i)] &= Mask(~bit(v));
        col[col_of(i)] &= Mask(~bit(v));
        box[box_of(i)] &= Mask(~bit(v));
    }
};

int lowest_digit(Mask m) { return std::countr_zero(unsigned(m)); }

// Depth-first count that branches on the first cell with the fewest candidates.
int count_solutions(Grid &b, Masks &m, int limit)
{
    // The givens are taken as free of conflicts: a full grid counts as one solution without being
    // checked.
    int best = -1;
    int best_count = 10;
    Mask best_mask = 0;
    for (int i = 0; i < 81; ++i) {
        if (b[i] != 0)
            continue;
        const Mask c = m.free_at(i);
        const int n = std::popcount(unsigned(c));
        if (n == 0)
            return 0;
        if (n < best_count) {
            best = i;
            best_count = n;
            best_mask = c;
            // No cell can offer fewer choices except a dead one, and a dead cell missed here is
            // met deeper in the recursion.
            if (n == 1)
                break;
        }
    }
    if (best < 0)
        return 1;
    int total = 0;
    // Masking with rest - 1 drops the lowest set bit: with digits 2 and 4 the mask goes 10100,
    // 10000, 0. Each call gets just the part of the limit still unused, so the total cannot pass
    // the limit.
    for (Mask rest = best_mask; rest != 0 && total < limit; rest &= Mask(rest - 1)) {
        const int d = lowest_digit(rest);
        b[best] = int8_t(d);
        m.place(best, d);
        total += count_solutions(b, m, limit - total);
        m.remove(best, d);
    }
    // Also reached when the limit cuts the loop short, so the caller gets its grid back unchanged.
    b[best] = 0;
    return total;
}

std::array<Sudoku::Unit, 27> make_units()
{
    std::array<Sudoku::Unit, 27> u{};
    for (int k = 0; k < 9; ++k) {
        for (int j = 0; j < 9; ++j) {
            u[3 * k][j] = 9 * k + j;
            u[3 * k + 1][j] = 9 * j + k;
            // Box k starts at row 3 * (k / 3) and column 3 * (k % 3). For k = 5 and j = 4 this
            // gives 9 * 4 + 6 + 1 = 43, the middle cell of box 5.
            u[3 * k + 2][j] = 9 * (3 * (k / 3) + j / 3) + 3 * (k % 3) + j % 3;
        }
    }
    return u;
}

} // namespace

std::vector<int> Sudoku::candidates(const Grid &board, int i)
{
    std::vector<int> out;
    if (i < 0 || i >= 81)
        return out;
    Mask used = 0;
    for (int k = 0; k < 9; ++k) {
        // Cell i itself is included, so for a filled cell its own digit is missing from the
        // result.
        used |= bit(board[9 * row_of(i) + k]);
        used |= bit(board[9 * k + col_of(i)]);
        used |= bit(board[units()[3 * box_of(i) + 2][k]]);
    }
    for (int d = 1; d <= 9; ++d)
        if (!(used & bit(d)))
            out.push_back(d);
    return out;
}

int Sudoku::solutions(Grid &board, int limit)
{
    if (limit < 1)
        return 0;
    Masks m(board);
    return count_solutions(board, m, limit);
}

const std::array<Sudoku::Unit, 27> &Sudoku::units()
{
    static const std::array<Unit, 27> table = make_units();
    return table;
}

bool Sudoku::logical(const Grid &puzzle, bool hidden)
{
    // Each round fills at least one cell or returns, so the loop ends. The puzzle must have a
    // solution: forced digits then cannot clash, and a full grid is accepted without a conflict
    // check.
    Grid b = puzzle;
    std::array<Mask, 81> cand{};
    for (;;) {
        const Masks m(b);
        Grid found{};
        int empty = 0;
        bool any = false;
        for (int i = 0; i < 81; ++i) {
            if (b[i] != 0)
                continue;
            ++empty;
            cand[i] = m.free_at(i);
            if (std::popcount(unsigned(cand[i])) == 1) {
                found[i] = int8_t(lowest_digit(cand[i]));
                any = true;
            }
        }
        if (empty == 0)
            return true;
        if (!any && hidden) {
            for (const Unit &u : units()) {
                // Here once gathers the digits seen in the unit and twice those seen again.
                // Candidates {2,5}, {5,8} and {2,7,8} give once = {2,5,7,8} and twice = {2,5,8},
                // leaving 7 with a single place.
                Mask once = 0, twice = 0;
                for (int cell : u) {
                    if (b[cell] != 0)
                        continue;
                    twice |= once & cand[cell];
                    once |= cand[cell];
                }
                for (Mask single = once & Mask(~twice); single != 0; single &= Mask(single - 1)) {
                    const int d = lowest_digit(single);
                    for (int cell : u) {
                        // The cand array keeps old values for cells filled in earlier rounds, so
                        // the emptiness test must come with the mask test.
                        if (b[cell] == 0 && (cand[cell] & bit(d))) {
                            found[cell] = int8_t(d);
                            any = true;
                            break;
                        }
                    }
                }
            }
        }
        if (!any)
            return false;
        for (int i = 0; i < 81; ++i)
            if (found[i] != 0)
                b[i] = found[i];
    }
}

std::string Sudoku::grade(const Grid &board)
{
    if (logical(board, false))
        return "easy";
    if (logical(board, true))
        return "normal";
    return "hard";
}

json Sudoku::generate(const std::string &difficulty)
{
    return generate(difficulty, *QRandomGenerator::global(), seeds_path());
}

json Sudoku::generate(const std::string &difficulty, QRandomGenerator &random, const QString &seeds)
{
    return SudokuGenerator::generate(difficulty, random, seeds);
}

QString Sudoku::seeds_path()
{
    return AppPaths::asset(QStringLiteral("sudoku_seeds.json"));
}

json Sudoku::state(const Grid &puzzle, const Grid &solution, const std::string &difficulty)
{
    json board = json::array(), sol = json::array(), notes = json::array(), owners = json::array();
    for (int i = 0; i < 81; ++i) {
        board.push_back(int(puzzle[i]));
        sol.push_back(int(solution[i]));
        notes.push_back(json::array());
        owners.push_back(0);
    }
    // The givens are a copy of the starting board and stay fixed while board changes. Owner 0
    // means nobody wrote the cell, and an empty outcome marks a game in progress.
    return json{{"board", board},   {"givens", board}, {"solution", sol},  {"notes", notes},
                {"owners", owners}, {"errors", json::array()}, {"checks", 0}, {"hints", 0},
                {"outcome", ""},    {"difficulty", difficulty}};
}

bool Sudoku::conflicts(const Grid &board, int index, int value)
{
    if (value == 0 || index < 0 || index >= 81)
        return false;
    // Indexes follow the interleaved order of units: cell 43 lies in row 4, column 7 and box 5, so
    // units 12, 22 and 17 are scanned.
    for (int u : {3 * row_of(index), 3 * col_of(index) + 1, 3 * box_of(index) + 2})
        for (int cell : units()[u])
            if (cell != index && board[cell] == value)
                return true;
    return false;
}

bool Sudoku::read_grid(const json &cells, Grid &out, int low, int high)
{
    if (!cells.is_array() || cells.size() != 81)
        return false;
    Grid g{};
    for (int i = 0; i < 81; ++i) {
        if (!cells[i].is_number_integer())
            return false;
        // The range is checked at full width before narrowing, since 256 cast to int8_t would
        // become 0 and pass for an empty cell.
        const auto v = cells[i].get<int64_t>();
        if (v < low || v > high)
            return false;
        g[i] = int8_t(v);
    }
    out = g;
    return true;
}

namespace {

// An action's whole-number field: `fallback` when absent, nothing when of another type.
std::optional<int64_t> action_int(const json &action, const char *key, int64_t fallback)
{
    const auto it = action.find(key);
    if (it == action.end())
        return fallback;
    if (!it->is_number_integer())
        return std::nullopt;
    return it->get<int64_t>();
}

bool int_array(const json &v, size_t size)
{
    if (!v.is_array() || v.size() != size)
        return false;
    for (const json &x : v)
        if (!x.is_number_integer())
            return false;
    return true;
}

// A count that can grow by one without overflowing.
bool counter(const json &v)
{
    return v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < INT32_MAX;
}

// The keys `apply` reads or writes, checked before any of them is touched, so a
// damaged saved or received state is refused instead of half-changed.
bool well_formed(const json &s, Grid &board, Grid &givens, Grid &solution)
{
    if (!Sudoku::read_grid(s.value("board", json()), board, 0, 9) ||
        !Sudoku::read_grid(s.value("givens", json()), givens, 0, 9) ||
        !Sudoku::read_grid(s.value("solution", json()), solution, 1, 9))
        return false;
    const json notes = s.value("notes", json());
    if (!notes.is_array() || notes.size() != 81)
        return false;
    for (const json &n : notes)
        if (!n.is_array())
            return false;
    const json errors = s.value("errors", json());
    if (!errors.is_array() || !int_array(errors, errors.size()) || !int_array(s.value("owners", json()), 81))
        return false;
    return counter(s.value("checks", json())) && counter(s.value("hints", json()));
}

bool toggle_note(json &notes, int value)
{
    std::vector<int> marks;
    for (const json &n : notes) {
        if (!n.is_number_integer() || n.get<int64_t>() < 1 || n.get<int64_t>() > 9)
            return false;
        marks.push_back(n.get<int>());
    }
    const auto it = std::find(marks.begin(), marks.end(), value);
    if (it != marks.end()) {
        marks.erase(it);
    } else {
        marks.push_back(value);
        std::sort(marks.begin(), marks.end());
    }
    // This is the first write to notes, so a damaged mark above refuses the action without
    // altering the list. Toggling 3 in [2,5] gives [2,3,5]; toggling 5 gives [2].
    notes = marks;
    return true;
}

} // namespace

// Refusals come before the first write in each branch, which keeps a refused action from changing
// the state. A digit need not be right: a wrong one is stored, and shows up in errors after a
// check.
bool Sudoku::apply(json &st, int seat, const json &action)
{
    if (!st.is_object() || !action.is_object())
        return false;
    const auto outcome = st.find("outcome");
    if (outcome == st.end() || !outcome->is_string() || !outcome->get_ref<const std::string &>().empty())
        return false;
    Grid board{}, givens{}, solution{};
    if (!well_formed(st, board, givens, solution))
        return false;

    std::string kind = "digit";
    if (const auto k = action.find("kind"); k != action.end()) {
        if (!k->is_string())
            return false;
        kind = k->get<std::string>();
    }

    if (kind == "check") {
        json errors = json::array();
        for (int i = 0; i < 81; ++i)
            if (board[i] != 0 && board[i] != solution[i])
                errors.push_back(i);
        st["errors"] = std::move(errors);
        st["checks"] = st["checks"].get<int64_t>() + 1;
        return true;
    }

    // A missing cell becomes -1: out of range for a digit or note, while a hint reads it as a free
    // choice. A missing value becomes 0, which erases a digit.
    const auto cell_field = action_int(action, "cell", -1);
    // A hint brings its own digit, so whatever it says as `value` is not read.
    const auto value_field = kind == "hint" ? std::optional<int64_t>(0) : action_int(action, "value", 0);
    if (!cell_field || !value_field)
        return false;
    int64_t cell = *cell_field;
    int64_t value = *value_field;

    if (kind == "hint") {
        // A hint goes to the asked cell if it is empty or wrong, else to the first such cell. If
        // cell 12 is already right and cell 30 is the first that differs, 30 is filled.
        if (cell < 0 || cell >= 81 || board[cell] == solution[cell]) {
            cell = -1;
            for (int i = 0; i < 81 && cell < 0; ++i)
                if (board[i] != solution[i])
                    cell = i;
            if (cell < 0)
                return false;
        }
        value = solution[cell];
    } else {
        // The range test on cell must come before givens[cell] is read. Value 0 passes here to
        // allow erasing; a note refuses it below.
        if (cell < 0 || cell >= 81 || givens[cell] != 0 || value < 0 || value > 9)
            return false;
    }

    if (kind == "note") {
        if (value == 0 || board[cell] != 0)
            return false;
        json notes = st["notes"][cell];
        if (!toggle_note(notes, int(value)))
            return false;
        st["notes"][cell] = std::move(notes);
        return true;
    }
    if (kind != "digit" && kind != "hint")
        return false;

    if (kind == "hint")
        st["hints"] = st["hints"].get<int64_t>() + 1;
    board[cell] = int8_t(value);
    st["board"][cell] = value;
    st["owners"][cell] = value == 0 ? 0 : seat;
    st["notes"][cell] = json::array();
    json &errors = st["errors"];
    // A new value voids the cell's old error mark, even if it is wrong again; the next check puts
    // the mark back.
    for (auto it = errors.begin(); it != errors.end();)
        it = it->get<int64_t>() == cell ? errors.erase(it) : it + 1;
    if (board == solution)
        st["outcome"] = "solved";
    return true;
}

namespace {

// A size of 0 means any length.
bool int_list(const json &v, size_t size, int lo, int hi)
{
    if (!v.is_array() || (size && v.size() != size))
        return false;
    for (const json &x : v)
        if (!x.is_number_integer() || x.get<long long>() < lo || x.get<long long>() > hi)
            return false;
    return true;
}

} // namespace

bool Sudoku::valid_saved(const json &s)
{
    if (!s.is_object())
        return false;
    const json board = s.value("board", json()), givens = s.value("givens", json()),
               solution = s.value("solution", json()), notes = s.value("notes", json()),
               owners = s.value("owners", json()), errors = s.value("errors", json());
    if (!int_list(board, 81, 0, 9) || !int_list(givens, 81, 0, 9) || !int_list(solution, 81, 1, 9)
        || !int_list(owners, 81, 0, 2) || !int_list(errors, 0, 0, 80) || !notes.is_array() || notes.size() != 81)
        return false;
    for (const json &n : notes)
        if (!int_list(n, 0, 1, 9))
            return false;
    for (const char *key : {"hints", "checks"}) {
        const json *counter = JsonFields::member(s, key);
        if (counter && !JsonFields::integer_in(*counter, 0, JsonFields::PLAY_COUNT_MAX))
            return false;
    }
    // The solution must be a complete grid that keeps every given.
    Grid sol{};
    if (!read_grid(solution, sol, 1, 9))
        return false;
    for (int i = 0; i < 81; ++i) {
        // A given must match both the solution and the current board, so a state whose given cell
        // was emptied or changed is refused.
        const int g = givens[i].get<int>();
        if (g != 0 && (g != sol[i] || board[i].get<int>() != g))
            return false;
        if (conflicts(sol, i, sol[i]))
            return false;
    }
    const json outcome = s.value("outcome", json(""));
    return outcome == json("") || outcome == json("solved");
}
