#include "foundation/game_progress.h"

#include <cmath>
#include <optional>

using nlohmann::json;

namespace {

constexpr std::size_t kTicCells = 9;
constexpr std::size_t kSudokuCells = 81;

// Containers and strings are empty when they hold nothing; null always is.
// A number or a boolean is something, whatever its value.
bool is_empty_value(const json &v)
{
    if (v.is_string())
        return v.get_ref<const std::string &>().empty();
    // json::empty() is true for null and for empty containers, and false for
    // every other scalar; strings needed the check above.
    return v.empty();
}

// A cell's digit with any fraction dropped; nothing for values that are not
// numbers or that no integer can hold, so two such cells compare equal.
std::optional<std::int64_t> whole(const json &v)
{
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double t = std::trunc(v.get<double>());
        if (std::isfinite(t) && t >= -9223372036854775808.0 && t < 9223372036854775808.0)
            return static_cast<std::int64_t>(t);
    }
    return std::nullopt;
}

const json *member(const json &state, const char *key)
{
    if (!state.is_object())
        return nullptr;
    const auto it = state.find(key);
    return it == state.end() ? nullptr : &*it;
}

bool is_array_of(const json *v, std::size_t size)
{
    return v && v->is_array() && v->size() == size;
}

} // namespace

bool Progress::tic_has_progress(const json &board)
{
    if (!board.is_array() || board.size() != kTicCells)
        return false;
    for (const json &cell : board) {
        if (cell.is_string() ? !cell.get_ref<const std::string &>().empty() : !cell.is_null())
            return true;
    }
    return false;
}

bool Progress::sudoku_has_progress(const json &state)
{
    const json *board = member(state, "board");
    const json *givens = member(state, "givens");
    if (!is_array_of(board, kSudokuCells) || !is_array_of(givens, kSudokuCells))
        return false;
    for (std::size_t i = 0; i < kSudokuCells; ++i) {
        if (whole((*board)[i]) != whole((*givens)[i]))
            return true;
    }
    if (const json *notes = member(state, "notes"); notes && (notes->is_array() || notes->is_object())) {
        for (const json &entry : *notes) {
            if (!is_empty_value(entry))
                return true;
        }
    }
    const json *hints = member(state, "hints");
    return hints && hints->is_number() && hints->get<double>() > 0;
}

bool Progress::checkers_has_progress(const json &state)
{
    const json *last = member(state, "last");
    return last && !is_empty_value(*last);
}
