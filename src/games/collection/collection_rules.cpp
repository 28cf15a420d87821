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

const QString CollectionRules::LETTERS = QStringLiteral("АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");

json CollectionRules::initial(const std::string &kind, int opponents, int difficulty, QRandomGenerator *random)
{
    QRandomGenerator &r = source(random);
    const int players = std::clamp(opponents, 1, 3) + 1;
    const int level = std::clamp(difficulty, 0, 2);
    json s;
    if (kind == "domino")
        s = deal_domino(players, r);
    else if (kind == "uno")
        s = deal_uno(players, r);
    else if (kind == "durak")
        s = deal_durak(players, level, r);
    else if (kind == "solitaire")
        s = deal_solitaire(r);
    else if (kind == "kakuro")
        s = deal_kakuro(r);
    else if (kind == "word")
        s = deal_word(r);
    else
        return json::object();
    s["kind"] = kind;
    s["actions"] = 0;
    s["outcome"] = "";
    s["turn"] = s.value("turn", 0);
    return s;
}
