#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Number matches as static functions over one JSON state: a field nine cells
// wide, read row by row, of numbers 1..9 and emptied cells (0), with one id per
// cell that no later cell of the game ever takes again.
//
// Two numbers make a pair when they are equal or add up to 10 and only emptied
// cells lie between them on a straight line (row, column or diagonal), or in
// reading order when the second stands in the row right after the first. The
// classic variant ends "solved" with an empty field; the endless one scores 10
// a pair and 500 a field, and deals a new field each time.
//
// The pair search looks, from each number, at the first number met in each of
// the four forward directions and at the first number after it in reading
// order: any linked partner is the first number on its line, so nothing
// linked is missed, and the pair with the smallest first position comes first.
class NumberRules {
public:
    static constexpr int WIDTH = 9;
    static constexpr int DEAL_COUNT = 45;
    static constexpr int ADD_COUNT = 18;
    static constexpr int PAIR_POINTS = 10;
    static constexpr int FIELD_POINTS = 500;

    // A whole number in [0, n); empty means the program's global random source.
    using Draw = std::function<unsigned(unsigned)>;

    // A new state of that variant ("classic" for anything but "infinite"),
    // counters at 0, dealt.
    static nlohmann::json initial(const std::string &variant = "classic", const Draw &draw = {});
    // A fresh field of 45 numbers whose first two are equal, with new ids.
    static void deal(nlohmann::json &s, const Draw &draw = {});

    static bool compatible(int a, int b);
    static bool linked(const std::vector<int8_t> &board, int a, int b);
    // The same over the state's `board`; false for a board these rules cannot read.
    static bool linked(const nlohmann::json &board, int a, int b);
    // [first id, second id] of the first removable pair in scan order, or [].
    static nlohmann::json find_pair(const nlohmann::json &s);
    // The positions of that pair, or nothing.
    static std::optional<std::pair<int, int>> find_pair_positions(const std::vector<int8_t> &board);

    // {"kind": "pair", "ids": [a, b]} (a missing kind is a pair) or
    // {"kind": "add", ...}. False, with `s` untouched, for a refused action.
    // `draw` deals the endless variant's next field.
    static bool apply(nlohmann::json &s, const nlohmann::json &action, const Draw &draw = {});

    // Whether `s` (numbers already integers) is a state these rules can play:
    // `board` and `ids` of equal length, a multiple of 9, values 0..9, ids
    // unique and below `next_id`, a known variant and outcome, counters >= 0.
    static bool valid(const nlohmann::json &s);

    // The numbers still on the field.
    static int remaining(const nlohmann::json &s);
    // The field as compact values, or nothing when `board` is not a list of 0..9.
    static std::optional<std::vector<int8_t>> cells(const nlohmann::json &board);
    // The position of `id` in the state's `ids`, or -1.
    static int position_of(const nlohmann::json &s, int64_t id);
};
