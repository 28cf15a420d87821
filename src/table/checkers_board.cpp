/*
 * Builds and plays draughts moves on a board of 64 signed codes. A table of diagonals, worked out
 * once for each square and direction, lets the move search walk lists of squares without testing
 * board edges. Captures are searched depth first on a scratch copy, and each finished line goes
 * into the caller's vector; quiet moves are read straight from the position. The fixed arrays
 * inside a move are large enough only while a side has at most twelve pieces, which from_json()
 * enforces.
 */
#include "table/checkers_board.h"

namespace {

// Direction order matters: it fixes the order of the move list, which the
// search's tie-breaking and the players' move lists both see.
struct Direction {
    int row, file;
};
constexpr Direction kDirections[4] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}}; // up-left, down-left, up-right, down-right

// The squares along each diagonal from each square, nearest first.
struct Ray {
    // Seven is the longest diagonal, corner to corner; only the first `len` entries mean anything.
    std::array<std::int8_t, 7> squares{};
    int len = 0;
};

struct RayTable {
    Ray rays[64][4];
    // Steps outward until a row or file leaves 0..7. Square 42 is row 5, file 2, so its up-left
    // ray is 33, 24 with len 2. A square on the edge gets len 0 in the directions that leave the
    // board.
    constexpr RayTable()
    {
        for (int sq = 0; sq < 64; ++sq)
            for (int d = 0; d < 4; ++d) {
                int r = sq / 8 + kDirections[d].row, f = sq % 8 + kDirections[d].file;
                Ray &ray = rays[sq][d];
                for (; r >= 0 && r < 8 && f >= 0 && f < 8; r += kDirections[d].row, f += kDirections[d].file)
                    ray.squares[ray.len++] = static_cast<std::int8_t>(r * 8 + f);
            }
    }
};
constexpr RayTable kRays;

// A man only ever steps toward the opponent: white up, black down.
bool forward(int seat, int direction) { return (kDirections[direction].row < 0) == (seat == 1); }

// Empty is zero and so belongs to neither side. Every seat other than 1 is read as black, so
// callers must pass 1 or 2.
bool owned_by(int code, int seat) { return seat == 1 ? code > 0 : code < 0; }

} // namespace

nlohmann::json CheckersMove::to_json() const
{
    nlohmann::json move = nlohmann::json::object();
    move["path"] = nlohmann::json::array();
    for (int i = 0; i < path_len; ++i)
        move["path"].push_back(path[i]);
    move["captured"] = nlohmann::json::array();
    for (int i = 0; i < captured_len; ++i)
        move["captured"].push_back(captured[i]);
    move["piece"] = piece;
    return move;
}

std::optional<int> CheckersBoard::integer_in(const nlohmann::json &v, int lo, int hi)
{
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        // A negative `hi` is ruled out first, since cast to unsigned it would become a huge bound.
        // Once `u` is known to be at most `hi`, the signed cast cannot wrap.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi) || static_cast<std::int64_t>(u) < lo)
            return std::nullopt;
        return static_cast<int>(u);
    }
    // The library also counts unsigned numbers as integers, so this test has to follow the
    // unsigned branch.
    if (!v.is_number_integer())
        return std::nullopt;
    const auto i = v.get<std::int64_t>();
    if (i < lo || i > hi)
        return std::nullopt;
    return static_cast<int>(i);
}

CheckersBoard::Options CheckersBoard::options(const nlohmann::json &rules)
{
    Options o;
    if (!rules.is_object())
        return o;
    // Only a real boolean false switches a rule off; a missing key, a 0 or the text "false" leaves
    // it on.
    const auto off = [&](const char *name) {
        const auto it = rules.find(name);
        return it != rules.end() && it->is_boolean() && !it->get<bool>();
    };
    o.mandatory_capture = !off("mandatory_capture");
    o.kings = !off("kings");
    return o;
}

CheckersBoard CheckersBoard::start()
{
    CheckersBoard b;
    for (int sq = 0; sq < 64; ++sq) {
        if (!dark(sq))
            continue;
        const int row = sq / 8;
        // Each row has four dark squares, so three rows give twelve men a side and leave rows 3
        // and 4 empty.
        b.cells[sq] = row <= 2 ? BlackMan : row >= 5 ? WhiteMan : Empty;
    }
    return b;
}

std::optional<CheckersBoard> CheckersBoard::from_json(const nlohmann::json &board)
{
    if (!board.is_array() || board.size() != 64)
        return std::nullopt;
    CheckersBoard b;
    int pieces[3] = {0, 0, 0};
    for (int sq = 0; sq < 64; ++sq) {
        const auto code = integer_in(board[sq], BlackKing, WhiteKing);
        if (!code || (*code != Empty && !dark(sq)))
            return std::nullopt;
        b.cells[sq] = static_cast<std::int8_t>(*code);
        // Slot 0 gathers the empty squares, so seat_of() can index without a branch.
        ++pieces[seat_of(*code)];
    }
    if (pieces[1] > CheckersMove::kMaxCaptures || pieces[2] > CheckersMove::kMaxCaptures)
        return std::nullopt;
    return b;
}

nlohmann::json CheckersBoard::to_json() const
{
    nlohmann::json board = nlohmann::json::array();
    for (std::int8_t c : cells)
        board.push_back(static_cast<int>(c));
    return board;
}

// Kings, men on other rows and squares outside 0..63 come back unchanged. A white man (1) on
// square 3 is on row 0 and becomes 2.
int CheckersBoard::promote(int code, int square, bool kings)
{
    if (!kings || square < 0 || square > 63)
        return code;
    if (code == WhiteMan && square / 8 == 0)
        return WhiteKing;
    if (code == BlackMan && square / 8 == 7)
        return BlackKing;
    return code;
}

void CheckersBoard::legal_moves(int seat, Options options, std::vector<CheckersMove> &out) const
{
    captures(seat, options.kings, out);
    // captures() has cleared `out`, so anything in it now is a capture. The quiet moves are then
    // appended, because quiet_moves() would clear the captures away.
    if (!out.empty() && options.mandatory_capture)
        return;
    append_quiet(seat, options.kings, out);
}

void CheckersBoard::captures(int seat, bool kings, std::vector<CheckersMove> &out) const
{
    out.clear();
    // The search below moves the piece about on a scratch copy; taken pieces
    // stay where they are and are only marked, so they keep blocking lines.
    CheckersBoard scratch = *this;
    for (int sq = 0; sq < 64; ++sq) {
        const int piece = cells[sq];
        if (!owned_by(piece, seat))
            continue;
        CheckersMove line;
        line.path[0] = static_cast<std::int8_t>(sq);
        line.path_len = 1;
        // capture_from() puts back every cell and both lengths before it returns, so one scratch
        // board serves all the pieces.
        scratch.capture_from(sq, piece, 0, kings, line, out);
    }
}

// Tries each jump from `square` and recurses from the landing. `line` must already hold the path
// up to `square`. With a white man on 42, a black man on 33 and 24 empty, the up-left ray gives
// victim 33 and landing 24, so the path grows to 42, 24. Direction is not tested, so men capture
// backwards too.
void CheckersBoard::capture_from(int square, int piece, std::uint64_t taken, bool kings, CheckersMove &line,
                                 std::vector<CheckersMove> &out)
{
    const int seat = seat_of(piece);
    const bool king = is_king(piece);
    for (int d = 0; d < 4; ++d) {
        const Ray &ray = kRays.rays[square][d];
        int i = 0;
        if (king)
            while (i < ray.len && cells[ray.squares[i]] == Empty)
                ++i;
        // A victim needs a square behind it. This also covers an empty ray and a king that met no
        // piece, before `i` is used as an index.
        if (i >= ray.len - 1)
            continue;
        const int victim = ray.squares[i];
        // A piece already marked in `taken` still stands on the board, so it stops the line and
        // cannot be jumped twice.
        if (cells[victim] == Empty || owned_by(cells[victim], seat) || (taken >> victim & 1))
            continue;
        // A man lands only directly behind the victim; a king may stop on any empty square up to
        // the next piece.
        const int last_landing = king ? ray.len : i + 2;
        for (int j = i + 1; j < last_landing && cells[ray.squares[j]] == Empty; ++j) {
            const int landing = ray.squares[j];
            const int crowned = promote(piece, landing, kings);
            // The piece leaves the square it jumps from, so later lines may
            // cross it or land on it again, as they may on the start square.
            cells[square] = Empty;
            cells[landing] = static_cast<std::int8_t>(crowned);
            line.path[line.path_len++] = static_cast<std::int8_t>(landing);
            line.captured[line.captured_len++] = static_cast<std::int8_t>(victim);
            const std::size_t before = out.size();
            // Passing `crowned` lets a man that reaches its last row go on capturing as a king in
            // the same move.
            capture_from(landing, crowned, taken | (std::uint64_t{1} << victim), kings, line, out);
            // If the recursion added nothing, no further capture exists from this landing and the
            // line is complete. Otherwise only its longer continuations are listed.
            if (out.size() == before) {
                line.piece = static_cast<std::int8_t>(crowned);
                out.push_back(line);
            }
            // Shortening the lengths is enough to step back, as entries beyond them are not read.
            --line.path_len;
            --line.captured_len;
            cells[landing] = Empty;
            cells[square] = static_cast<std::int8_t>(piece);
        }
    }
}

void CheckersBoard::quiet_moves(int seat, bool kings, std::vector<CheckersMove> &out) const
{
    out.clear();
    append_quiet(seat, kings, out);
}

void CheckersBoard::append_quiet(int seat, bool kings, std::vector<CheckersMove> &out) const
{
    for (int sq = 0; sq < 64; ++sq) {
        const int piece = cells[sq];
        if (!owned_by(piece, seat))
            continue;
        const bool king = is_king(piece);
        for (int d = 0; d < 4; ++d) {
            // Only quiet steps are bound to the forward direction.
            if (!king && !forward(seat, d))
                continue;
            const Ray &ray = kRays.rays[sq][d];
            const int reach = king ? ray.len : std::min(ray.len, 1);
            for (int i = 0; i < reach && cells[ray.squares[i]] == Empty; ++i) {
                CheckersMove m;
                m.path[0] = static_cast<std::int8_t>(sq);
                m.path[1] = ray.squares[i];
                m.path_len = 2;
                m.piece = static_cast<std::int8_t>(promote(piece, ray.squares[i], kings));
                out.push_back(m);
            }
        }
    }
}

// Applies the move without checking it, so it should come from the generator for this same
// position.
void CheckersBoard::play(const CheckersMove &move)
{
    cells[move.from()] = Empty;
    for (int i = 0; i < move.captured_len; ++i)
        cells[move.captured[i]] = Empty;
    // Written last because a capture may end on its own start square, which was emptied above.
    cells[move.to()] = move.piece;
}

int CheckersBoard::count(int seat) const
{
    int n = 0;
    for (std::int8_t c : cells)
        n += owned_by(c, seat);
    return n;
}

int CheckersBoard::kings(int seat) const
{
    int n = 0;
    for (std::int8_t c : cells)
        n += owned_by(c, seat) && is_king(c);
    return n;
}
