#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// One draughts move in compact form. A side never has more than twelve
// pieces (the board reader refuses more), so a capture takes at most twelve
// and its path holds at most thirteen squares.
struct CheckersMove {
    static constexpr int kMaxCaptures = 12;

    std::array<std::int8_t, kMaxCaptures + 1> path{};
    std::array<std::int8_t, kMaxCaptures> captured{};
    std::uint8_t path_len = 0;
    std::uint8_t captured_len = 0;
    std::int8_t piece = 0; // what stands on the last square afterwards

    int from() const { return path[0]; }
    int to() const { return path[path_len - 1]; }
    bool is_capture() const { return captured_len > 0; }
    nlohmann::json to_json() const;
};

// The position as 64 signed codes (1 white man, 2 white king, -1 black man,
// -2 black king), with the move generator the rules and the search share.
// Keeping it a plain array lets the search copy a position for every node.
class CheckersBoard {
public:
    enum Code : std::int8_t { BlackKing = -2, BlackMan = -1, Empty = 0, WhiteMan = 1, WhiteKing = 2 };

    struct Options {
        bool mandatory_capture = true;
        bool kings = true;
    };

    // `v` when it is a JSON integer within [lo, hi]. Large unsigned numbers
    // would wrap to small signed ones if read as signed, so both kinds are checked.
    static std::optional<int> integer_in(const nlohmann::json &v, int lo, int hi);
    // The state's `rules`: each switch is on unless it is given as false.
    static Options options(const nlohmann::json &rules);

    std::array<std::int8_t, 64> cells{};

    static CheckersBoard start();
    // Nullopt unless the value is 64 integer codes, all pieces on dark squares
    // and at most twelve a side: anything else cannot come from a real game.
    static std::optional<CheckersBoard> from_json(const nlohmann::json &board);
    nlohmann::json to_json() const;

    static bool dark(int square) { return ((square >> 3) + (square & 7)) & 1; }
    static int seat_of(int code) { return code > 0 ? 1 : code < 0 ? 2 : 0; }
    static bool is_king(int code) { return code == WhiteKing || code == BlackKing; }
    // The piece after standing on `square`: a man on its last row is crowned when kings are on.
    static int promote(int code, int square, bool kings);

    // `out` becomes every legal move of `seat`: the captures, then the quiet
    // moves unless a capture exists and capturing is compulsory.
    void legal_moves(int seat, Options options, std::vector<CheckersMove> &out) const;
    void captures(int seat, bool kings, std::vector<CheckersMove> &out) const;
    void quiet_moves(int seat, bool kings, std::vector<CheckersMove> &out) const;

    // Start emptied, taken pieces removed, the move's piece on the last square.
    void play(const CheckersMove &move);

    int count(int seat) const;
    int kings(int seat) const;

private:
    void append_quiet(int seat, bool kings, std::vector<CheckersMove> &out) const;
    void capture_from(int square, int piece, std::uint64_t taken, bool kings, CheckersMove &line,
                      std::vector<CheckersMove> &out);
};
