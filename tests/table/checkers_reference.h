#pragma once

#include <nlohmann/json.hpp>

#include <vector>

// A second draughts move generator, written plainly from the rules and
// sharing nothing with the one the game uses: an 8 x 8 grid addressed by row
// and file, a fresh copy of the grid for every landing. It is slow on purpose;
// the tests walk move trees with it and compare every list the game offers.
namespace checkers_reference {

struct Grid {
    int cell[8][8] = {};

    static Grid from_json(const nlohmann::json &board)
    {
        Grid g;
        for (int i = 0; i < 64; ++i)
            g.cell[i / 8][i % 8] = board[i].get<int>();
        return g;
    }
};

inline bool mine(int code, int seat) { return seat == 1 ? code > 0 : code < 0; }
inline bool king(int code) { return code == 2 || code == -2; }
inline bool inside(int r, int f) { return r >= 0 && r < 8 && f >= 0 && f < 8; }

inline int crowned(int code, int row, bool kings)
{
    if (kings && code == 1 && row == 0)
        return 2;
    if (kings && code == -1 && row == 7)
        return -2;
    return code;
}

// Up-left, down-left, up-right, down-right.
constexpr int kRowStep[4] = {-1, 1, -1, 1};
constexpr int kFileStep[4] = {-1, -1, 1, 1};

struct Sequence {
    std::vector<int> path;     // square numbers, start first
    std::vector<int> captured; // square numbers, in the order taken
};

// Every complete capture sequence of the piece `code` standing on (r, f) of
// `g`, continuing `so_far`. The grid shows the piece where it stands and has
// its earlier squares empty; taken pieces are still on it.
inline void continue_capture(const Grid &g, int r, int f, int code, bool kings, const Sequence &so_far,
                             std::vector<nlohmann::json> &out)
{
    const int seat = code > 0 ? 1 : 2;
    for (int d = 0; d < 4; ++d) {
        int vr = r + kRowStep[d], vf = f + kFileStep[d];
        if (king(code))
            while (inside(vr, vf) && g.cell[vr][vf] == 0)
                vr += kRowStep[d], vf += kFileStep[d];
        if (!inside(vr, vf) || g.cell[vr][vf] == 0 || mine(g.cell[vr][vf], seat))
            continue;
        bool already = false;
        for (int sq : so_far.captured)
            already = already || sq == vr * 8 + vf;
        if (already)
            continue;
        int lr = vr + kRowStep[d], lf = vf + kFileStep[d];
        while (inside(lr, lf) && g.cell[lr][lf] == 0) {
            Grid next = g;
            next.cell[r][f] = 0;
            const int piece = crowned(code, lr, kings);
            next.cell[lr][lf] = piece;
            Sequence longer = so_far;
            longer.path.push_back(lr * 8 + lf);
            longer.captured.push_back(vr * 8 + vf);
            const std::size_t before = out.size();
            continue_capture(next, lr, lf, piece, kings, longer, out);
            if (out.size() == before)
                out.push_back({{"path", longer.path}, {"captured", longer.captured}, {"piece", piece}});
            if (!king(code))
                break; // a man lands only directly behind its victim
            lr += kRowStep[d], lf += kFileStep[d];
        }
    }
}

inline std::vector<nlohmann::json> legal_moves(const Grid &g, int seat, bool mandatory, bool kings)
{
    std::vector<nlohmann::json> moves;
    for (int sq = 0; sq < 64; ++sq) {
        const int r = sq / 8, f = sq % 8, code = g.cell[r][f];
        if (mine(code, seat))
            continue_capture(g, r, f, code, kings, Sequence{{sq}, {}}, moves);
    }
    if (!moves.empty() && mandatory)
        return moves;
    for (int sq = 0; sq < 64; ++sq) {
        const int r = sq / 8, f = sq % 8, code = g.cell[r][f];
        if (!mine(code, seat))
            continue;
        for (int d = 0; d < 4; ++d) {
            const bool ahead = (kRowStep[d] < 0) == (seat == 1);
            if (!king(code) && !ahead)
                continue;
            for (int tr = r + kRowStep[d], tf = f + kFileStep[d]; inside(tr, tf) && g.cell[tr][tf] == 0;
                 tr += kRowStep[d], tf += kFileStep[d]) {
                moves.push_back({{"path", {sq, tr * 8 + tf}},
                                 {"captured", nlohmann::json::array()},
                                 {"piece", crowned(code, tr, kings)}});
                if (!king(code))
                    break;
            }
        }
    }
    return moves;
}

// The grid after `move`: start emptied, taken pieces lifted, the piece on the last square.
inline Grid after(const Grid &g, const nlohmann::json &move)
{
    Grid next = g;
    const int from = move["path"].front().get<int>(), to = move["path"].back().get<int>();
    next.cell[from / 8][from % 8] = 0;
    for (const auto &sq : move["captured"])
        next.cell[sq.get<int>() / 8][sq.get<int>() % 8] = 0;
    next.cell[to / 8][to % 8] = move["piece"].get<int>();
    return next;
}

inline nlohmann::json to_json(const Grid &g)
{
    nlohmann::json board = nlohmann::json::array();
    for (int i = 0; i < 64; ++i)
        board.push_back(g.cell[i / 8][i % 8]);
    return board;
}

} // namespace checkers_reference
