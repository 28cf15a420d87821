#pragma once

#include "games/collection/collection_kind_rules.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

class QRandomGenerator;

// The six games of the collection (domino, the colour cards "uno", durak,
// solitaire, kakuro and the word game) as static functions over one state
// dictionary per game. Nothing here draws or keeps state. Each kind's rules
// live in its own type (collection_kind_rules.h); these are the names the
// screen, the computer players, the saved games and the server call them by.
//
// Every function that changes a state checks the whole move first: a refused
// move returns false and leaves the dictionary as it was, an accepted one
// changes it in place and adds exactly 1 to `actions`. Once `outcome` is set
// every such function refuses, so a decided game can no longer change.
//
// States come from saved games and from the server, so each function checks
// the shape of what it reads (types, sizes, ranges) before indexing it; a
// malformed state is refused like an illegal move.
//
// `random` is the source of shuffles and draws; null means the shared
// generator. Tests pass seeded ones.
class CollectionRules {
public:
    static const std::array<std::string, 6> IDS;
    static const std::array<QString, 6> TITLES;
    // Capital letters; every word has exactly five letters, one of them with Ё.
    static inline const QStringList &WORDS = WordRules::WORDS;
    // The 32 letters a guess may hold (Ё is typed as Е).
    static inline const QString &LETTERS = WordRules::LETTERS;

    // A new game of `kind`; opponents are clamped to 1..3, the level to 0..2
    // (kept by durak only). An unknown kind gives an empty object.
    static nlohmann::json initial(const std::string &kind, int opponents = 1, int difficulty = 1,
                                  QRandomGenerator *random = nullptr);

    // Domino.
    static bool domino_can(const nlohmann::json &s, const nlohmann::json &tile, bool left)
    {
        return DominoRules::can(s, tile, left);
    }
    static bool domino_play(nlohmann::json &s, int player, int index, bool left)
    {
        return DominoRules::play(s, player, index, left);
    }
    static bool domino_draw(nlohmann::json &s, int player) { return DominoRules::draw(s, player); }

    // Colour cards.
    static bool uno_can(const nlohmann::json &s, int player, int index) { return UnoRules::can(s, player, index); }
    static bool uno_play(nlohmann::json &s, int player, int index, int color, QRandomGenerator *random = nullptr)
    {
        return UnoRules::play(s, player, index, color, random);
    }
    static bool uno_draw(nlohmann::json &s, int player, QRandomGenerator *random = nullptr)
    {
        return UnoRules::draw(s, player, random);
    }
    static void uno_take(nlohmann::json &s, int player, int count, QRandomGenerator *random = nullptr)
    {
        UnoRules::take(s, player, count, random);
    }
    static int uno_next(const nlohmann::json &s, int player, int steps = 1) { return UnoRules::next(s, player, steps); }

    // Durak.
    static int durak_rank(int card) { return DurakRules::rank(card); }
    static int durak_suit(int card) { return DurakRules::suit(card); }
    static int durak_visual(int card) { return DurakRules::visual(card); }
    static bool durak_beats(int defense, int attack, int trump) { return DurakRules::beats(defense, attack, trump); }
    static bool durak_all_covered(const nlohmann::json &s) { return DurakRules::all_covered(s); }
    static bool durak_can_attack(const nlohmann::json &s, int player, int index)
    {
        return DurakRules::can_attack(s, player, index);
    }
    static bool durak_attack(nlohmann::json &s, int player, int index) { return DurakRules::attack(s, player, index); }
    static bool durak_can_defend(const nlohmann::json &s, int player, int index)
    {
        return DurakRules::can_defend(s, player, index);
    }
    static bool durak_defend(nlohmann::json &s, int player, int index) { return DurakRules::defend(s, player, index); }
    static bool durak_pass(nlohmann::json &s, int player) { return DurakRules::pass(s, player); }
    static bool durak_finish(nlohmann::json &s, bool taken) { return DurakRules::finish(s, taken); }
    static int durak_next_thrower(const nlohmann::json &s, int player) { return DurakRules::next_thrower(s, player); }
    static int durak_next(const nlohmann::json &s, int player) { return DurakRules::next(s, player); }
    static void durak_refill(nlohmann::json &s, int attacker, int defender)
    {
        DurakRules::refill(s, attacker, defender);
    }
    static void durak_resolve_outcome(nlohmann::json &s) { DurakRules::resolve_outcome(s); }

    // Solitaire. Places: -1 the waste, 0..6 the piles, 7..10 the foundations.
    static int rank(int card) { return SolitaireRules::rank(card); }
    static int suit(int card) { return SolitaireRules::suit(card); }
    static bool red(int card) { return SolitaireRules::red(card); }
    static bool solitaire_move(nlohmann::json &s, int source, int index, int target)
    {
        return SolitaireRules::move(s, source, index, target);
    }
    // A press on the stock: one card to the waste, or the waste back as the stock.
    static bool solitaire_stock(nlohmann::json &s) { return SolitaireRules::stock(s); }

    // Kakuro. Cells 0..3 are top-left, top-right, bottom-left, bottom-right;
    // sums are [top row, bottom row, left column, right column].
    static std::vector<std::array<int, 4>> kakuro_solutions(const std::array<int, 4> &sums)
    {
        return KakuroRules::solutions(sums);
    }
    static bool conflict(const nlohmann::json &s, int block, int index)
    {
        return KakuroRules::conflict(s, block, index);
    }
    // Sets the cell to n, or empties it when it holds n already (0 erases).
    static bool enter_digit(nlohmann::json &s, int block, int index, int n)
    {
        return KakuroRules::enter_digit(s, block, index, n);
    }
    // Corrects the first cell that differs from its block's solution; the cell
    // it chose, or nothing when refused.
    static std::optional<std::array<int, 2>> hint(nlohmann::json &s) { return KakuroRules::hint(s); }

    // Word game.
    using Guess = WordRules::Guess;
    static Guess submit_word(nlohmann::json &s, const QString &typed) { return WordRules::submit(s, typed); }
    static std::array<int, 5> word_marks(const QString &answer, const QString &guess)
    {
        return WordRules::marks(answer, guess);
    }
    // Upper case with Ё written as Е.
    static QString word_form(const QString &text) { return WordRules::form(text); }
};
