#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One move as the generator sees it; ChessRules turns it into the move dictionary.
struct ChessMove {
    int8_t from = 0;
    int8_t to = 0;
    int8_t piece = 0;      // the code standing on `to` afterwards
    int8_t promotion = 0;
    int8_t captured = -1;  // the square a capture empties, -1 for a quiet move
    int8_t ep = -1;        // the taken pawn's square of an en passant capture
    int8_t rook_from = -1; // castling only
    int8_t rook_to = -1;
};

using ChessMoves = std::vector<ChessMove>;

// Castling rights as bits, one per letter of "KQkq".
enum ChessCastle : int { CastleWhiteKing = 1, CastleWhiteQueen = 2, CastleBlackKing = 4, CastleBlackQueen = 8 };

// Reads a JSON integer of either signedness; false for anything else, so a
// real or a huge unsigned number never reaches a cast.
bool chess_int(const nlohmann::json &value, int64_t &out);

// The 64 squares as bytes: what move generation and the attack test run on,
// so that searching never touches JSON. Sides are 1 (white) and 2 (black).
class ChessBoard {
public:
    std::array<int8_t, 64> cells{};

    // False unless `board` is an array of 64 integers from -6 to 6.
    static bool read(const nlohmann::json &board, ChessBoard &out);
    nlohmann::json to_json() const;

    bool attacked(int target, int side) const;
    // A side without a king counts as in check, so it has no legal move.
    bool in_check(int side) const;

    void add_move(ChessMoves &list, int from, int to, int ep = -1, int rook_from = -1, int rook_to = -1) const;
    void pseudo_moves(ChessMoves &list, int side, int castle, int ep) const;
    // The pseudo-legal moves of the piece on `from` alone, in the order of the full list.
    void pseudo_moves_from(ChessMoves &list, int from, int side, int castle, int ep) const;
    void legal_moves(ChessMoves &list, int side, int castle, int ep) const;
    // Whether a pseudo-legal move of `side` leaves its own king out of check.
    bool legal(const ChessMove &move, int side) const;
    ChessBoard moved(const ChessMove &move) const;

    // What a position needs to know of the replies to the move that made it:
    // whether one exists (or the game is over) and whether one takes en
    // passant (or the repetition key hides the square). Cheaper than the list.
    struct Replies {
        bool any = false;
        bool en_passant = false;
    };
    Replies replies(int side, int castle, int ep) const;

    bool insufficient() const;
    // The first FEN field.
    std::string placement() const;

private:
    // The square of the side's king when it has exactly one, otherwise -1.
    int only_king(int side) const;
    // `legal` with the king's square known; -1 falls back to the full check test.
    bool safe_after(const ChessMove &move, int side, int king) const;
    void pawn_moves(ChessMoves &list, int from, int side, int ep) const;
    void walk_moves(ChessMoves &list, int from, int kind, int side) const;
    void castle_moves(ChessMoves &list, int side, int castle) const;
};
