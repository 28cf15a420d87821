/*
 * Implements the chess rules on a game held as JSON. Calls read the JSON into a ChessBoard or a
 * Position, let the board code find moves, attacks and replies, and turn the result back into
 * JSON, so no game is remembered between calls. The central path is apply: it finds the requested
 * move, advances a copy of the position, checks every counter and only then writes the state, its
 * repetition count and its outcome. Sides are 1 for white and 2 for black, white pieces are
 * positive and black ones negative, and squares run from a8 = 0 to h1 = 63.
 */
#include "table/chess_rules.h"
#include "table/chess_opponent_engine.h"

#include "table/chess_board.h"

#include <cstdlib>
#include <optional>
#include <string_view>

using json = nlohmann::json;

namespace {

// A letter's index is its bit in the castling mask: K is 1, Q is 2, k is 4 and q is 8. The Castle
// constants must use the same order, because both work on the same mask.
constexpr std::string_view kCastleLetters = "KQkq";
// Counted in moves of either side, so 100 means fifty by each. The claim limits only permit a
// claim_draw action, while the automatic ones end the game inside apply.
constexpr int kClaimHalfMoves = 100;
constexpr int kAutomaticHalfMoves = 150;
constexpr int kClaimRepetitions = 3;
constexpr int kAutomaticRepetitions = 5;

// A move from or to one of these squares ends the rights tied to it; for a
// corner that includes the capture of the rook standing there.
struct RightsLost {
    int square;
    int rights;
};
// Square 60 is e1 and 4 is e8, so a king's move ends both rights of its side; each corner ends
// one.
constexpr RightsLost kRightsLost[] = {
    {60, CastleWhiteKing | CastleWhiteQueen}, {4, CastleBlackKing | CastleBlackQueen},
    {63, CastleWhiteKing}, {56, CastleWhiteQueen}, {7, CastleBlackKing}, {0, CastleBlackQueen},
};

// The JSON state read into typed fields once, after validation.
struct Position {
    ChessBoard board;
    int turn = 1;
    int castle = 0;
    // The square a pawn has just passed over, or -1 when the last move was no double step.
    int ep = -1;
    int64_t half = 0;
    int64_t full = 1;
};

// The end test must come first, as an end iterator cannot be dereferenced. A null member counts as
// missing.
bool absent(const json &object, json::const_iterator it) { return it == object.end() || it->is_null(); }

// The member `key` of an object, added as null when missing. Unlike
// operator[] it builds no key string for a member that is already there.
json &slot(json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() ? *it : object[key];
}

// On false, out may already hold the rejected number, so callers must not use it.
bool read_ranged(const json &value, int64_t low, int64_t high, int64_t &out)
{
    return chess_int(value, out) && out >= low && out <= high;
}

bool read_square(const json &value, int &out)
{
    int64_t v = 0;
    if (!read_ranged(value, 0, 63, v))
        return false;
    out = static_cast<int>(v);
    return true;
}

bool read_castle(const json &value, int &mask)
{
    if (!value.is_string())
        return false;
    mask = 0;
    for (char c : value.get_ref<const std::string &>()) {
        const auto at = kCastleLetters.find(c);
        if (at == std::string_view::npos)
            return false;
        // Order and repeats do not matter: "qK" and "KqK" both give 1 + 8 = 9, which castle_text
        // writes back as "Kq". That fixed order keeps position keys comparable.
        mask |= 1 << at;
    }
    return true;
}

std::string castle_text(int mask)
{
    std::string out;
    for (size_t i = 0; i < kCastleLetters.size(); ++i)
        if (mask & (1 << i))
            out += kCastleLetters[i];
    return out;
}

// Missing keys mean no castling rights and no en passant square.
bool read_rules(const json &rules, Position &p)
{
    // A member that is missing or null keeps the default already in Position, so the caller must
    // pass a fresh one.
    if (rules.is_null())
        return true;
    if (!rules.is_object())
        return false;
    int64_t v = 0;
    auto it = rules.find("castle");
    if (!absent(rules, it) && !read_castle(*it, p.castle))
        return false;
    it = rules.find("ep");
    if (!absent(rules, it)) {
        if (!read_ranged(*it, -1, 63, v))
            return false;
        p.ep = static_cast<int>(v);
    }
    it = rules.find("half");
    if (!absent(rules, it) && !read_ranged(*it, 0, INT64_MAX, p.half))
        return false;
    it = rules.find("full");
    if (!absent(rules, it) && !read_ranged(*it, 0, INT64_MAX, p.full))
        return false;
    return true;
}

bool read_side(const json &value, int &side)
{
    int64_t v = 0;
    if (!read_ranged(value, 1, 2, v))
        return false;
    side = static_cast<int>(v);
    return true;
}

// Board and turn are required, rules may be missing. On false, p may be partly filled and must be
// dropped.
bool read_position(const json &state, Position &p)
{
    if (!state.is_object())
        return false;
    auto it = state.find("board");
    if (it == state.end() || !ChessBoard::read(*it, p.board))
        return false;
    it = state.find("turn");
    if (it == state.end() || !read_side(*it, p.turn))
        return false;
    it = state.find("rules");
    return it == state.end() || read_rules(*it, p);
}

// The list of moves is the interface's busiest output. Copying a finished
// dictionary clones its tree without a key comparison or a rebalance, so each
// move starts as a copy of one of three shapes and only its numbers are set.
json move_json(const ChessMove &m)
{
    const auto shape = [](const json &captured, const json &rook) {
        return json{{"path", {0, 0}}, {"captured", captured}, {"piece", 0},
                    {"promotion", 0}, {"ep", -1}, {"rook", rook}};
    };
    // A quiet move, a capture, a castling.
    static const json kShapes[3] = {shape(json::array(), json::array()), shape({0}, json::array()),
                                    shape(json::array(), {0, 0})};
    // Captures are tested first. Only shape 1 has an element in captured and only shape 2 has two
    // in rook, so the writes below depend on this choice.
    json move = kShapes[m.captured >= 0 ? 1 : m.rook_from >= 0 ? 2 : 0];
    // The keys in their sorted order: captured, ep, path, piece, promotion, rook.
    auto it = move.get_ref<json::object_t &>().begin();
    // Stepping through the members works because the json object is a sorted map. A key added to
    // the shapes or renamed there must get its sorted place here too, or values land under the
    // wrong names.
    json &captured = (it++)->second;
    json &ep = (it++)->second;
    json &path = (it++)->second;
    json &piece = (it++)->second;
    json &promotion = (it++)->second;
    json &rook = it->second;
    if (m.captured >= 0)
        captured[0] = int(m.captured);
    ep = int(m.ep);
    path[0] = int(m.from);
    path[1] = int(m.to);
    piece = int(m.piece);
    promotion = int(m.promotion);
    if (m.rook_from >= 0) {
        rook[0] = int(m.rook_from);
        rook[1] = int(m.rook_to);
    }
    return move;
}

// `en_passant`: whether the side to move has a legal en passant capture.
std::string key_of(const Position &p, bool en_passant)
{
    // The move counters are left out so that a position reached again later gives the same key.
    // The en passant square counts only if it can really be captured on, since otherwise the same
    // moves are available without it.
    const std::string castle = castle_text(p.castle);
    return p.board.placement() + (p.turn == 1 ? " w " : " b ") + (castle.empty() ? "-" : castle) + " " +
           (en_passant ? ChessRules::square(p.ep) : "-");
}

std::string key_of(const Position &p)
{
    // The costlier search for replies runs only when an en passant square is set.
    return key_of(p, p.ep >= 0 && p.board.replies(p.turn, p.castle, p.ep).en_passant);
}

// The count stored for `key`: 0 when absent, -1 when the entry is not a count.
int64_t repetition_count(const json &state, const std::string &key)
{
    auto reps = state.find("repetitions");
    if (absent(state, reps))
        return 0;
    if (!reps->is_object())
        return -1;
    auto it = reps->find(key);
    if (it == reps->end())
        return 0;
    int64_t n = 0;
    // The -1 lets apply refuse a damaged entry, while in can_claim it simply stays below the
    // limit.
    return read_ranged(*it, 0, INT64_MAX, n) ? n : -1;
}

// The computer's move comes from the external engine, spoken to over pipes.
json opponent_choose(const json &state, const std::string &difficulty)
{
    return Opponent::choose(state, difficulty);
}

struct ActionMove {
    int from = 0;
    int to = 0;
    bool chosen = false; // whether a promotion piece was named
    int64_t promotion = 0;
};

bool read_action_move(const json &action, ActionMove &out)
{
    auto path = action.find("path");
    if (path == action.end() || !path->is_array() || path->size() != 2 || !read_square((*path)[0], out.from) ||
        !read_square((*path)[1], out.to))
        return false;
    auto promotion = action.find("promotion");
    if (absent(action, promotion))
        return true;
    out.chosen = true;
    // Any integer passes here; find_move rejects one that matches no move.
    return chess_int(*promotion, out.promotion);
}

// The first legal move of `side` that fits the action, looked for among the
// moves of its source square only; nullopt when there is none.
std::optional<ChessMove> find_move(const Position &p, int side, const ActionMove &want)
{
    ChessMoves moves;
    p.board.pseudo_moves_from(moves, want.from, side, p.castle, p.ep);
    for (const ChessMove &m : moves) {
        if (m.to != want.to)
            continue;
        // Without a choice a promotion takes the queen.
        const bool fits = want.chosen ? m.promotion == want.promotion : (m.promotion == 0 || m.promotion == 5);
        // Legality is tested last, so only moves that already fit pay for it.
        if (fits && p.board.legal(m, side))
            return m;
    }
    return std::nullopt;
}

// Returns false at INT64_MAX; out is then not a usable count.
bool plus_one(int64_t value, int64_t &out) { return !__builtin_add_overflow(value, 1, &out); }

// The position after `m`: board, side, castling rights, en passant square and
// the move counters; false when a counter would overflow.
bool advance(const Position &p, const ChessMove &m, Position &next)
{
    // Read from the old board, because after the move a promoted pawn is no longer a pawn.
    const bool pawn = std::abs(p.board.cells[m.from]) == 1;
    next = p;
    next.board = p.board.moved(m);
    next.turn = 3 - p.turn;
    // Both ends are compared, so a rook taking from h1 to h8 (63 to 7) removes K and k at once.
    for (const RightsLost &r : kRightsLost)
        if (m.from == r.square || m.to == r.square)
            next.castle &= ~r.rights;
    // A double step covers 16 squares and the middle one is stored: e2 to e4 is 52 to 36, giving
    // 44, which is e3.
    next.ep = pawn && std::abs(m.to - m.from) == 16 ? (m.from + m.to) / 2 : -1;
    if (pawn || m.captured >= 0)
        next.half = 0;
    else if (!plus_one(p.half, next.half))
        return false;
    // The full move number grows only after black's move.
    return p.turn == 1 || plus_one(p.full, next.full);
}

// The mover's clock after the increment; false when the clock is malformed.
bool credited_clock(const json &state, int side, json &clock, bool &timed)
{
    // A missing, null or empty clock is an untimed game: the result is true with timed false, and
    // clock is not filled.
    timed = false;
    auto it = state.find("clock");
    if (absent(state, it))
        return true;
    if (!it->is_object())
        return false;
    if (it->empty())
        return true;
    auto remaining = it->find("remaining");
    auto increment = it->find("increment");
    if (remaining == it->end() || increment == it->end() || !remaining->is_array() || remaining->size() != 2)
        return false;
    int64_t left = 0, other = 0, add = 0, sum = 0;
    // side - 1 is the mover's entry and 2 - side the opponent's. Both must be readable although
    // only the mover's changes.
    if (!chess_int((*remaining)[side - 1], left) || !chess_int((*remaining)[2 - side], other) ||
        !chess_int(*increment, add) || __builtin_add_overflow(left, add, &sum))
        return false;
    // Works on a copy, so the state stays untouched if a later check in apply fails.
    clock = *it;
    clock["remaining"][side - 1] = sum;
    timed = true;
    return true;
}

} // namespace

json ChessRules::initial(const json &)
{
    // Piece codes from file a to h: rook 4, knight 2, bishop 3, queen 5, king 6. Black's pieces
    // fill the first row, because index 0 is a8.
    static constexpr int kBack[8] = {4, 2, 3, 5, 6, 3, 2, 4};
    Position p;
    for (int f = 0; f < 8; ++f) {
        p.board.cells[f] = static_cast<int8_t>(-kBack[f]);
        p.board.cells[8 + f] = -1;
        p.board.cells[48 + f] = 1;
        p.board.cells[56 + f] = static_cast<int8_t>(kBack[f]);
    }
    p.castle = CastleWhiteKing | CastleWhiteQueen | CastleBlackKing | CastleBlackQueen;
    json state = json::object();
    state["board"] = p.board.to_json();
    state["turn"] = 1;
    state["outcome"] = "";
    state["last"] = json::array();
    state["ply"] = 0;
    state["rules"] = {{"castle", "KQkq"}, {"ep", -1}, {"half", 0}, {"full", 1}};
    // The starting position counts as its own first occurrence, so two returns to it reach the
    // claim limit of three.
    state["repetitions"] = {{key_of(p), 1}};
    return state;
}

std::string ChessRules::square(int index)
{
    if (index < 0 || index >= 64)
        return "";
    // Rows count down from rank 8: index 28 has column 4 and row 3, which gives "e5".
    return std::string{static_cast<char>('a' + index % 8), static_cast<char>('0' + 8 - index / 8)};
}

std::string ChessRules::fen(const json &state)
{
    Position p;
    if (!read_position(state, p))
        return "";
    const std::string castle = castle_text(p.castle);
    // Unlike key_of, this writes the en passant square whenever one is set, even if no pawn can
    // capture there, and it adds both counters.
    return p.board.placement() + (p.turn == 1 ? " w " : " b ") + (castle.empty() ? "-" : castle) + " " +
           (p.ep >= 0 ? square(p.ep) : "-") + " " + std::to_string(p.half) + " " + std::to_string(p.full);
}

std::string ChessRules::key(const json &state)
{
    Position p;
    return read_position(state, p) ? key_of(p) : "";
}

bool ChessRules::attacked(const json &board, int target, int side)
{
    ChessBoard b;
    return ChessBoard::read(board, b) && (side == 1 || side == 2) && b.attacked(target, side);
}

bool ChessRules::in_check(const json &board, int side)
{
    ChessBoard b;
    return ChessBoard::read(board, b) && (side == 1 || side == 2) && b.in_check(side);
}

void ChessRules::add_move(json &list, const json &board, int from, int to, int ep, const json &rook)
{
    ChessBoard b;
    // Bad input adds nothing and reports nothing. A null list is accepted because push_back turns
    // it into an array.
    if (!(list.is_array() || list.is_null()) || !ChessBoard::read(board, b) || from < 0 || from >= 64 || to < 0 ||
        to >= 64 || ep < -1 || ep >= 64)
        return;
    int rook_from = -1, rook_to = -1;
    if (!rook.is_null() && !rook.empty()) {
        if (!rook.is_array() || rook.size() != 2 || !read_square(rook[0], rook_from) || !read_square(rook[1], rook_to))
            return;
    }
    ChessMoves moves;
    b.add_move(moves, from, to, ep, rook_from, rook_to);
    for (const ChessMove &m : moves)
        list.push_back(move_json(m));
}

// Carries out the move as described without asking whether it is legal, and writes the piece named
// in the move, not the one found on the source square. Malformed input gives an empty array.
json ChessRules::moved(const json &board, const json &move)
{
    ChessBoard b;
    ActionMove path;
    int64_t piece = 0;
    if (!ChessBoard::read(board, b) || !move.is_object() || !read_action_move(move, path) ||
        !move.contains("piece") || !read_ranged(move["piece"], -6, 6, piece))
        return json::array();
    std::vector<int> emptied;
    auto captured = move.find("captured");
    if (!absent(move, captured)) {
        if (!captured->is_array())
            return json::array();
        for (const json &c : *captured) {
            int sq = 0;
            if (!read_square(c, sq))
                return json::array();
            emptied.push_back(sq);
        }
    }
    int rook_from = -1, rook_to = -1;
    auto rook = move.find("rook");
    if (!absent(move, rook) && !rook->empty()) {
        if (!rook->is_array() || rook->size() != 2 || !read_square((*rook)[0], rook_from) ||
            !read_square((*rook)[1], rook_to))
            return json::array();
    }
    // Captured squares must be emptied before the piece is placed, because in an ordinary capture
    // the captured square is also the destination. In en passant they differ, so the list is
    // needed.
    b.cells[path.from] = 0;
    for (int sq : emptied)
        b.cells[sq] = 0;
    b.cells[path.to] = static_cast<int8_t>(piece);
    if (rook_from >= 0) {
        // The rook is lifted before it is set down, so its source square ends up empty.
        const int8_t r = b.cells[rook_from];
        b.cells[rook_from] = 0;
        b.cells[rook_to] = r;
    }
    return b.to_json();
}

// Takes the side to move as an argument and reads no turn. Unreadable input gives the same empty
// list as a position without moves, so an empty list alone does not prove mate or stalemate.
json ChessRules::legal_moves(const json &board, int side, const json &rules)
{
    Position p;
    json list = json::array();
    if ((side != 1 && side != 2) || !ChessBoard::read(board, p.board) || !read_rules(rules, p))
        return list;
    ChessMoves moves;
    moves.reserve(64);
    p.board.legal_moves(moves, side, p.castle, p.ep);
    json::array_t &items = list.get_ref<json::array_t &>();
    items.reserve(moves.size());
    for (const ChessMove &m : moves)
        items.push_back(move_json(m));
    return list;
}

bool ChessRules::insufficient(const json &board)
{
    ChessBoard b;
    return ChessBoard::read(board, b) && b.insufficient();
}

bool ChessRules::can_claim(const json &state)
{
    Position p;
    if (!read_position(state, p))
        return false;
    // The stored count already includes the current position, since apply records it on arrival.
    if (p.half >= kClaimHalfMoves || repetition_count(state, key_of(p)) >= kClaimRepetitions)
        return true;
    auto flag = state.find("can_claim_draw");
    return flag != state.end() && flag->is_boolean() && flag->get<bool>();
}

// Plays one move or accepts a draw claim for the side to move; returns false when refused. A game
// whose outcome is already set accepts nothing more.
bool ChessRules::apply(json &state, int side, const json &action)
{
    Position p;
    if (!action.is_object() || !read_position(state, p))
        return false;
    auto outcome = state.find("outcome");
    if (outcome == state.end() || !outcome->is_string() || !outcome->get_ref<const std::string &>().empty() ||
        side != p.turn)
        return false;

    auto kind = action.find("kind");
    if (kind != action.end() && kind->is_string() && *kind == "claim_draw") {
        // The claim ends the game without a move, so turn, ply and counters keep their values.
        if (!can_claim(state))
            return false;
        state["outcome"] = "draw";
        return true;
    }

    // Everything is read and checked before the first write, so a refusal
    // anywhere below leaves the state exactly as it was.
    ActionMove want;
    if (!read_action_move(action, want))
        return false;
    const std::optional<ChessMove> found = find_move(p, side, want);
    if (!found)
        return false;
    const ChessMove m = *found;

    int64_t ply = 0;
    auto ply_it = state.find("ply");
    if (!absent(state, ply_it) && !read_ranged(*ply_it, 0, INT64_MAX, ply))
        return false;
    auto captured_it = state.find("captured_pieces");
    if (!absent(state, captured_it) && !captured_it->is_array())
        return false;
    json clock;
    bool timed = false;
    if (!credited_clock(state, side, clock, timed))
        return false;

    Position next;
    int64_t next_ply = 0;
    if (!advance(p, m, next) || !plus_one(ply, next_ply))
        return false;
    // Taken from the old board, as the piece is gone from the new one.
    const int taken = m.captured >= 0 ? p.board.cells[m.captured] : 0;

    // Worked out once and used twice: the en passant part goes into the new key, the any part
    // decides whether the game is over.
    const ChessBoard::Replies replies = next.board.replies(next.turn, next.castle, next.ep);
    const std::string new_key = key_of(next, replies.en_passant);
    // The new position is counted here but stored later, so seen includes this occurrence when
    // compared with the automatic limit.
    int64_t seen = repetition_count(state, new_key);
    if (seen < 0 || !plus_one(seen, seen))
        return false;

    // The first move creates the list even without a capture: stored games
    // and the server expect the key from then on.
    json &captured = slot(state, "captured_pieces");
    if (captured.is_null())
        captured = json::array();
    if (taken != 0)
        captured.push_back(taken);
    if (timed)
        slot(state, "clock") = std::move(clock);
    json &board = slot(state, "board");
    // Only changed cells are written: two for a quiet move, three for en passant, four for
    // castling.
    for (int i = 0; i < 64; ++i)
        if (next.board.cells[i] != p.board.cells[i])
            board[i] = int(next.board.cells[i]);
    slot(state, "turn") = next.turn;
    slot(state, "last") = json::array({int(m.from), int(m.to)});
    slot(state, "ply") = next_ply;
    json &rules = slot(state, "rules");
    if (rules.is_null())
        rules = json::object();
    slot(rules, "castle") = castle_text(next.castle);
    slot(rules, "ep") = next.ep;
    slot(rules, "half") = next.half;
    slot(rules, "full") = next.full;
    json &reps = slot(state, "repetitions");
    if (reps.is_null())
        reps = json::object();
    reps[new_key] = seen;

    std::string result;
    // No reply means mate if the side now to move is in check, a win for the mover, and stalemate
    // otherwise. This comes before the automatic draws, so a mate on the 150th quiet half-move
    // still wins.
    if (!replies.any)
        result = next.board.in_check(next.turn) ? std::to_string(side) : "draw";
    else if (next.board.insufficient() || next.half >= kAutomaticHalfMoves || seen >= kAutomaticRepetitions)
        result = "draw";
    slot(state, "outcome") = result;
    return true;
}

// side is the player whose time ran out. The opponent gets the win or, lacking the pieces for one,
// a draw.
void ChessRules::time_out(json &state, int side)
{
    const int other = 3 - side;
    bool has_force = false;
    const json &board = state.value("board", json::array());
    if (board.is_array())
        for (const json &cell : board) {
            const int code = cell.is_number_integer() ? cell.get<int>() : 0;
            // Looks for an opponent's piece other than the king; (code > 0) == (other == 1) holds
            // when the colour is the opponent's.
            if (code != 0 && (code > 0) == (other == 1) && std::abs(code) != 6)
                has_force = true;
        }
    // A win on time needs a side that could still mate.
    const bool win = has_force && !insufficient(board);
    state["outcome"] = win ? std::to_string(other) : "draw";
    state["timeout"] = side;
}

int ChessRules::promote(int piece, int, bool) { return piece; }

json ChessRules::choose(const json &state, const std::string &difficulty)
{
    // The engine code calls back into fen and legal_moves here but not into this method, so the
    // two files depend on each other without looping.
    return opponent_choose(state, difficulty);
}
