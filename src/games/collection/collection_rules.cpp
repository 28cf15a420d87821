/*
 * Maps each game's id to its dealing function in one table and starts new games through it:
 * initial looks the kind up, calls its deal and then adds the fields that all six games share.
 */
#include "games/collection/collection_rules.h"

#include "games/collection/collection_fields_rules.h"

#include <algorithm>

using nlohmann::json;
using namespace collection_fields;

const std::array<std::string, 6> CollectionRules::IDS = {"domino", "uno", "durak", "solitaire", "kakuro", "word"};

const std::array<QString, 6> CollectionRules::TITLES = {
    QStringLiteral("Домино"),  QStringLiteral("Цветные нюфушки"), QStringLiteral("Дурак"),
    QStringLiteral("Косынка"), QStringLiteral("Какуро"),          QStringLiteral("Угадай слово"),
};

// The lambdas give six deals of different shapes one signature. Only durak uses the level, and the
// last three ignore the number of players as well.
const std::array<CollectionKind, 6> COLLECTION_KINDS = {{
    {"domino", true, [](int players, int, QRandomGenerator &r) { return DominoRules::deal(players, r); }},
    {"uno", true, [](int players, int, QRandomGenerator &r) { return UnoRules::deal(players, r); }},
    {"durak", true, [](int players, int level, QRandomGenerator &r) { return DurakRules::deal(players, level, r); }},
    {"solitaire", false, [](int, int, QRandomGenerator &r) { return SolitaireRules::deal(r); }},
    {"kakuro", false, [](int, int, QRandomGenerator &r) { return KakuroRules::deal(r); }},
    {"word", false, [](int, int, QRandomGenerator &r) { return WordRules::deal(r); }},
}};

const CollectionKind *collection_kind(std::string_view id)
{
    for (const CollectionKind &k : COLLECTION_KINDS)
        if (k.id == id)
            return &k;
    return nullptr;
}

json CollectionRules::initial(const std::string &kind, int opponents, int difficulty, QRandomGenerator *random)
{
    const CollectionKind *rules = collection_kind(kind);
    if (!rules)
        return json::object();
    // Clamping comes before the + 1 for the local player, so 0 opponents still make 2 players and
    // 5 make 4.
    json s = rules->deal(std::clamp(opponents, 1, 3) + 1, std::clamp(difficulty, 0, 2), source(random));
    s["kind"] = kind;
    s["actions"] = 0;
    s["outcome"] = "";
    // A turn chosen by the deal is kept; without one, player 0 begins.
    s["turn"] = s.value("turn", 0);
    return s;
}
