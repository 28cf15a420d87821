/*
 * Generates and tests chess moves on 64 signed piece codes, positive for white and negative for
 * black, with index row * 8 + file and white's home row at 7. Candidate moves are built by piece
 * pattern first; each is then played on a copy of the board and dropped if the mover's king could
 * be taken there. The board stores placement only, so the side (1 or 2), the castling mask and the
 * en passant square come in with the calls that need them. One attack test, looking outward from a
 * square, serves check detection, castling and the legality filter.
 */
#include "table/chess_board.h"

#include <cstdlib>
#include <limits>

namespace {

// Files and rows are kept apart so that on_board can catch a step over the side edge, which a flat
// index would wrap into the next row.
struct Step {
    int file;
    int row;
};

// The straight directions come first, so a bishop walks the last four.
constexpr Step kDirections[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
// For each step its opposite is here too, so the attack test can walk the same table back from the
// target.
constexpr Step kKnight[8] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};

// With slides unset a walk ends after one step in each direction, which lets knight and king share
// a loop with the long-range pieces.
struct Walk {
    const Step *steps;
    int count;
    bool slides;
};

// By piece kind: knight, bishop, rook, queen, king (pawns have their own generator).
constexpr Walk kWalks[7] = {
    {nullptr, 0, false},        {nullptr, 0, false},   {kKnight, 8, false},      {kDirections + 4, 4, true},
    {kDirections, 4, true},     {kDirections, 8, true}, {kDirections, 8, false},
};

// White's king side as an example: home 60 plus 3 is corner 63, the king goes to 62 and the rook
// to 61.
struct Wing {
    int right;        // bit in the castling mask
    int rook_offset;  // the corner, from the king's home square
    int step;         // the king's direction
};

// King side first, as the move list promises.
constexpr Wing kWings[2][2] = {
    {{CastleWhiteKing, 3, 1}, {CastleWhiteQueen, -4, -1}},
    {{CastleBlackKing, 3, 1}, {CastleBlackQueen, -4, -1}},
};

// Queen, rook, bishop, knight: the order in which add_move lists the four promotions.
constexpr int kPromotions[4] = {5, 4, 3, 2};

inline bool on_board(int file, int row) { return file >= 0 && file < 8 && row >= 0 && row < 8; }
inline int sign_of(int side) { return side == 1 ? 1 : -1; }

} // namespace

bool chess_int(const nlohmann::json &value, int64_t &out)
{
    // The unsigned case has to come first, because is_number_integer is true for unsigned values
    // as well and a huge one would turn negative in the conversion.
    if (value.is_number_unsigned()) {
        const auto u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            return false;
        out = static_cast<int64_t>(u);
        return true;
    }
    if (value.is_number_integer()) {
        out = value.get<int64_t>();
        return true;
    }
    return false;
}

bool ChessBoard::read(const nlohmann::json &board, ChessBoard &out)
{
    if (!board.is_array() || board.size() != 64)
        return false;
    // Filled aside and copied out at the end, so a bad cell leaves the caller's board unchanged.
    ChessBoard b;
    int i = 0;
    for (const nlohmann::json &cell : board.get_ref<const nlohmann::json::array_t &>()) {
        int64_t v = 0;
        if (!chess_int(cell, v) || v < -6 || v > 6)
            return false;
        b.cells[i++] = static_cast<int8_t>(v);
    }
    out = b;
    return true;
}

nlohmann::json ChessBoard::to_json() const
{
    nlohmann::json a = nlohmann::json::array();
    for (int8_t c : cells)
        a.push_back(static_cast<int>(c));
    return a;
}

// Whether a piece of `side` bears on the target, whatever stands there. Pins are ignored: a pinned
// piece still attacks, as the check rules require.
bool ChessBoard::attacked(int target, int side) const
{
    if (target < 0 || target >= 64)
        return false;
    const int s = sign_of(side);
    const int tf = target & 7, tr = target >> 3;

    // A white pawn attacks upward, so it stands one row below its target.
    const int pr = tr + (side == 1 ? 1 : -1);
    // For white and target 36 (row 4, file 4) this looks at row 5, files 3 and 5, which are cells
    // 43 and 45.
    for (int df : {-1, 1})
        if (on_board(tf + df, pr) && cells[pr * 8 + tf + df] == s)
            return true;

    for (const Step &k : kKnight)
        if (on_board(tf + k.file, tr + k.row) && cells[(tr + k.row) * 8 + tf + k.file] == 2 * s)
            return true;

    for (int d = 0; d < 8; ++d) {
        const Step dir = kDirections[d];
        // Rooks count on the first four directions and bishops on the last four; the queen is
        // tested on all eight.
        const int slider = (d < 4 ? 4 : 3) * s;
        int f = tf + dir.file, r = tr + dir.row;
        bool first = true;
        while (on_board(f, r)) {
            const int q = cells[r * 8 + f];
            if (q != 0) {
                // The first piece met settles the ray, since it blocks whatever is behind it. A
                // king counts only on the adjacent square.
                if (q == slider || q == 5 * s || (first && q == 6 * s))
                    return true;
                break;
            }
            f += dir.file;
            r += dir.row;
            first = false;
        }
    }
    return false;
}

bool ChessBoard::in_check(int side) const
{
    const int king = 6 * sign_of(side);
    bool found = false;
    // Each king is tested, because a board may hold more than one of a colour; one attacked king
    // is enough.
    for (int i = 0; i < 64; ++i) {
        if (cells[i] != king)
            continue;
        found = true;
        if (attacked(i, 3 - side))
            return true;
    }
    return !found;
}

// Checks no movement rule; the generators have done that. An occupied target is the captured
// square, otherwise `ep` is, so only en passant has a captured square other than `to`. A pawn
// reaching row 0 or 7 becomes four moves whose `piece` is already the new piece, which is why
// moved needs no promotion case.
void ChessBoard::add_move(ChessMoves &list, int from, int to, int ep, int rook_from, int rook_to) const
{
    ChessMove m;
    m.from = static_cast<int8_t>(from);
    m.to = static_cast<int8_t>(to);
    m.piece = cells[from];
    m.captured = static_cast<int8_t>(cells[to] != 0 ? to : (ep >= 0 ? ep : -1));
    m.ep = static_cast<int8_t>(ep >= 0 ? ep : -1);
    m.rook_from = static_cast<int8_t>(rook_from);
    m.rook_to = static_cast<int8_t>(rook_to);
    const int row = to >> 3;
    if (std::abs(m.piece) == 1 && (row == 0 || row == 7)) {
        const int s = m.piece > 0 ? 1 : -1;
        for (int p : kPromotions) {
            m.promotion = static_cast<int8_t>(p);
            m.piece = static_cast<int8_t>(p * s);
            list.push_back(m);
        }
        return;
    }
    list.push_back(m);
}

void ChessBoard::pawn_moves(ChessMoves &list, int from, int side, int ep) const
{
    const int s = sign_of(side);
    const int ahead = side == 1 ? -1 : 1;
    const int f = from & 7, r = from >> 3;
    const int r1 = r + ahead;
    // A pawn left on its last row by a hand-made board simply has no move.
    if (r1 < 0 || r1 > 7)
        return;
    // A white pawn on 52 (row 6, file 4) has 44 as its single step and 36 as its double step.
    const int one = r1 * 8 + f;
    if (cells[one] == 0) {
        add_move(list, from, one);
        // Can fall off the board, for instance below 0 for a white pawn on row 1; the start row
        // test must therefore come before the cell is read.
        const int two = one + ahead * 8;
        if (r == (side == 1 ? 6 : 1) && cells[two] == 0)
            add_move(list, from, two);
    }
    for (int df : {-1, 1}) {
        if (!on_board(f + df, r1))
            continue;
        const int to = r1 * 8 + f + df;
        const int q = cells[to];
        // The product is negative only for an enemy piece. Kings are left out as captures here and
        // in walk_moves, and safe_after builds on that.
        if (q * s < 0 && std::abs(q) != 6) {
            add_move(list, from, to);
        } else if (q == 0 && to == ep) {
            // A white pawn on 28 taking towards 19 finds the victim on 27, right beside it. An
            // `ep` of -1 never equals a target, so it switches this branch off.
            const int behind = to - ahead * 8;
            if (cells[behind] == -s)
                add_move(list, from, to, behind);
        }
    }
}

void ChessBoard::walk_moves(ChessMoves &list, int from, int kind, int side) const
{
    const int s = sign_of(side);
    const Walk &w = kWalks[kind];
    const int f0 = from & 7, r0 = from >> 3;
    for (int d = 0; d < w.count; ++d) {
        const Step st = w.steps[d];
        int f = f0 + st.file, r = r0 + st.row;
        while (on_board(f, r)) {
            const int to = r * 8 + f;
            const int q = cells[to];
            // An own piece or any king blocks the ray before its square; an enemy piece blocks it
            // after its square, once the capture is listed.
            if (q * s > 0 || std::abs(q) == 6)
                break;
            add_move(list, from, to);
            if (q != 0 || !w.slides)
                break;
            f += st.file;
            r += st.row;
        }
    }
}

void ChessBoard::castle_moves(ChessMoves &list, int side, int castle) const
{
    const int s = sign_of(side);
    const int home = side == 1 ? 60 : 4;
    // The mask alone is not enough: king and rook must really stand on their squares. A king in
    // check may not castle, so both wings end here.
    if (cells[home] != 6 * s || attacked(home, 3 - side))
        return;
    for (const Wing &wing : kWings[side - 1]) {
        if (!(castle & wing.right))
            continue;
        const int corner = home + wing.rook_offset;
        if (cells[corner] != 4 * s)
            continue;
        // All squares between king and corner must be empty, including one the king never crosses:
        // on white's queen side 59, 58 and 57 are checked, while the king only goes to 58.
        bool clear = true;
        for (int sq = home + wing.step; sq != corner; sq += wing.step)
            clear = clear && cells[sq] == 0;
        // The landing square itself is left to the legality test.
        if (!clear || attacked(home + wing.step, 3 - side))
            continue;
        add_move(list, home, home + 2 * wing.step, -1, corner, home + wing.step);
    }
}

void ChessBoard::pseudo_moves_from(ChessMoves &list, int from, int side, int castle, int ep) const
{
    // The side's sign makes its own pieces positive, so empty squares and enemy pieces both leave
    // at the next test.
    const int kind = cells[from] * sign_of(side);
    if (kind <= 0)
        return;
    if (kind == 1) {
        pawn_moves(list, from, side, ep);
        return;
    }
    walk_moves(list, from, kind, side);
    if (kind == 6)
        castle_moves(list, side, castle);
}

void ChessBoard::pseudo_moves(ChessMoves &list, int side, int castle, int ep) const
{
    for (int from = 0; from < 64; ++from)
        pseudo_moves_from(list, from, side, castle, ep);
}

int ChessBoard::only_king(int side) const
{
    const int king = 6 * sign_of(side);
    int at = -1;
    for (int i = 0; i < 64; ++i) {
        if (cells[i] != king)
            continue;
        // A second king also gives -1, which sends safe_after to the full scan of all kings.
        if (at >= 0)
            return -1;
        at = i;
    }
    return at;
}

// `king` is the square before the move. Testing the position afterwards catches pins, discovered
// checks and en passant captures that open a line without special cases.
bool ChessBoard::safe_after(const ChessMove &move, int side, int king) const
{
    const ChessBoard after = moved(move);
    // No move takes a king, so a lone king is where it stood or where it went.
    if (king < 0)
        return !after.in_check(side);
    return !after.attacked(move.from == king ? move.to : king, 3 - side);
}

// Looks for the king on each call; legal_moves and replies look once for their whole list.
bool ChessBoard::legal(const ChessMove &move, int side) const { return safe_after(move, side, only_king(side)); }

void ChessBoard::legal_moves(ChessMoves &list, int side, int castle, int ep) const
{
    // One scratch list per thread: move generation runs at every node of a search.
    thread_local ChessMoves pseudo;
    // Sharing the list works because nothing called in the loop below generates moves; a nested
    // call would clear it while it is being read. Results are appended to `list`, which is not
    // cleared.
    pseudo.clear();
    pseudo_moves(pseudo, side, castle, ep);
    const int king = only_king(side);
    for (const ChessMove &m : pseudo)
        if (safe_after(m, side, king))
            list.push_back(m);
}

ChessBoard::Replies ChessBoard::replies(int side, int castle, int ep) const
{
    Replies r;
    thread_local ChessMoves pseudo;
    const int king = only_king(side);
    for (int from = 0; from < 64; ++from) {
        pseudo.clear();
        pseudo_moves_from(pseudo, from, side, castle, ep);
        for (const ChessMove &m : pseudo) {
            // Once a reply is known only en passant captures still matter.
            if (r.any && m.ep < 0)
                continue;
            if (safe_after(m, side, king)) {
                r.any = true;
                r.en_passant = r.en_passant || m.ep >= 0;
            }
        }
        // Without an en passant square the first legal move ends the search. With one, it goes on
        // until a legal en passant capture turns up or the board is done.
        if (r.any && (ep < 0 || r.en_passant))
            break;
    }
    return r;
}

ChessBoard ChessBoard::moved(const ChessMove &move) const
{
    ChessBoard b = *this;
    b.cells[move.from] = 0;
    // Must come before the piece is placed: in an ordinary capture both are the same square, and
    // the later clearing would erase the mover.
    if (move.captured >= 0)
        b.cells[move.captured] = 0;
    b.cells[move.to] = move.piece;
    if (move.rook_from >= 0) {
        b.cells[move.rook_to] = b.cells[move.rook_from];
        b.cells[move.rook_from] = 0;
    }
    return b;
}

// True for at most one knight or bishop on the whole board, or for bishops alone that all stand on
// one square colour. Two knights against a bare king give false.
bool ChessBoard::insufficient() const
{
    int knights = 0, bishops = 0;
    bool colour[2] = {false, false};
    for (int i = 0; i < 64; ++i) {
        switch (std::abs(cells[i])) {
        case 1:
        case 4:
        case 5:
            return false;
        case 2:
            ++knights;
            break;
        case 3:
            ++bishops;
            // The colour is the parity of row plus file: 58 gives 7 + 2, so 1, and 61 gives 7 + 5,
            // so 0.
            colour[((i >> 3) + (i & 7)) % 2] = true;
            break;
        default:
            break;
        }
    }
    if (knights + bishops <= 1)
        return true;
    return knights == 0 && !(colour[0] && colour[1]);
}

std::string ChessBoard::placement() const
{
    static constexpr char kLetters[] = " pnbrqk";
    std::string out;
    out.reserve(72);
    for (int row = 0; row < 8; ++row) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const int p = cells[row * 8 + file];
            if (p == 0) {
                ++empty;
                continue;
            }
            // An empty run is written before a piece and again at the row's end. A row with just a
            // white king on file 4 becomes 4K3.
            if (empty)
                out += static_cast<char>('0' + empty);
            empty = 0;
            const char c = kLetters[std::abs(p)];
            out += p > 0 ? static_cast<char>(c - 'a' + 'A') : c;
        }
        if (empty)
            out += static_cast<char>('0' + empty);
        if (row < 7)
            out += '/';
    }
    return out;
}
