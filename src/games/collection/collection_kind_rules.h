#pragma once

// The rules of each game of the collection, one small type per kind.
// `CollectionRules` answers for all six under the names its callers use and
// forwards here; the contract it states (a refused move changes nothing, an
// accepted one adds 1 to `actions`, a decided game refuses everything,
// malformed states are refused) holds for every function below.

#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

class QRandomGenerator;

struct DominoRules {
    static nlohmann::json deal(int players, QRandomGenerator &random);
    static bool can(const nlohmann::json &s, const nlohmann::json &tile, bool left);
    static bool play(nlohmann::json &s, int player, int index, bool left);
    static bool draw(nlohmann::json &s, int player);
};

struct UnoRules {
    static nlohmann::json deal(int players, QRandomGenerator &random);
    static bool can(const nlohmann::json &s, int player, int index);
    static bool play(nlohmann::json &s, int player, int index, int color, QRandomGenerator *random);
    static bool draw(nlohmann::json &s, int player, QRandomGenerator *random);
    static void take(nlohmann::json &s, int player, int count, QRandomGenerator *random);
    static int next(const nlohmann::json &s, int player, int steps);
};

struct DurakRules {
    static nlohmann::json deal(int players, int difficulty, QRandomGenerator &random);
    static int rank(int card) { return card % 9 + 6; }
    static int suit(int card) { return card / 9; }
    static int visual(int card);
    static bool beats(int defense, int attack, int trump);
    static bool all_covered(const nlohmann::json &s);
    static bool can_attack(const nlohmann::json &s, int player, int index);
    static bool attack(nlohmann::json &s, int player, int index);
    static bool can_defend(const nlohmann::json &s, int player, int index);
    static bool defend(nlohmann::json &s, int player, int index);
    static bool pass(nlohmann::json &s, int player);
    static bool finish(nlohmann::json &s, bool taken);
    static int next_thrower(const nlohmann::json &s, int player);
    static int next(const nlohmann::json &s, int player);
    static void refill(nlohmann::json &s, int attacker, int defender);
    static void resolve_outcome(nlohmann::json &s);
    // Players of a state that may take a move, 0 when it is malformed.
    static int players(const nlohmann::json &s);
    // The same for the questions about one hand, which a mirrored round can answer too.
    static int shape(const nlohmann::json &s);
    // Ends the bout in which the table was just cleared: refills, judges, starts the next one.
    static void close_bout(nlohmann::json &s, bool taken);
};

struct SolitaireRules {
    static nlohmann::json deal(QRandomGenerator &random);
    static int rank(int card) { return card % 13 + 1; }
    static int suit(int card) { return card / 13; }
    static bool red(int card) { return suit(card) == 1 || suit(card) == 2; }
    static bool move(nlohmann::json &s, int source, int index, int target);
    static bool stock(nlohmann::json &s);
};

struct KakuroRules {
    static nlohmann::json deal(QRandomGenerator &random);
    static std::vector<std::array<int, 4>> solutions(const std::array<int, 4> &sums);
    static bool conflict(const nlohmann::json &s, int block, int index);
    static bool enter_digit(nlohmann::json &s, int block, int index, int n);
    static std::optional<std::array<int, 2>> hint(nlohmann::json &s);
};

struct WordRules {
    static const QStringList WORDS;
    static const QString LETTERS;
    enum class Guess { Accepted, Over, Short, Repeated };
    static nlohmann::json deal(QRandomGenerator &random);
    static Guess submit(nlohmann::json &s, const QString &typed);
    static std::array<int, 5> marks(const QString &answer, const QString &guess);
    static QString form(const QString &text);
};

// What the rest of the collection asks of a kind without naming it.
struct CollectionKind {
    std::string_view id;
    // Dealt to 2..4 players, with computer players and online rooms.
    bool card_game;
    // The kind's own keys of a new game for 2..4 players; `level` is kept by durak only.
    nlohmann::json (*deal)(int players, int level, QRandomGenerator &random);
};

// The six kinds in catalogue order.
extern const std::array<CollectionKind, 6> COLLECTION_KINDS;
// The kind of `id`, null for an unknown one.
const CollectionKind *collection_kind(std::string_view id);
// Whether `id` names one of the card games (domino, the colour cards, durak).
inline bool collection_card_game(std::string_view id)
{
    const CollectionKind *rules = collection_kind(id);
    return rules && rules->card_game;
}
