/*
 * Checks which saved states are accepted for each kind of game. Fresh deals for one to three
 * opponents must pass, which shows that the validator is not simply refusing everything. Then each
 * entry of a table deals a new game, spoils one thing in it and expects a refusal. Two last calls
 * cover a state that is no object and a kind that does not exist.
 */
#include "games/collection/collection_rules.h"
#include "games/collection/collection_saved_rules.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>

using nlohmann::json;

TEST(CollectionSaved, FreshDealsPassAndEachDamageIsRefused)
{
    for (const std::string &kind : CollectionRules::IDS)
        for (int opponents = 1; opponents <= 3; ++opponents) {
            QRandomGenerator random{quint32(opponents * 11)};
            EXPECT_TRUE(CollectionSaved::valid(kind, CollectionRules::initial(kind, opponents, 1, &random)))
                << kind << opponents;
        }
    // `kind` both deals the state and names what it is validated as; `apply` edits the deal in
    // place, and `what` serves only the failure message.
    struct Damage {
        const char *kind;
        const char *what;
        std::function<void(json &)> apply;
    };
    const Damage damages[] = {
        {"domino", "a tile twice", [](json &s) { s["hands"][0][0] = s["hands"][1][0]; }},
        {"domino", "a tile missing", [](json &s) { s["stock"].erase(0); }},
        {"domino", "a pip of 7", [](json &s) { s["hands"][0][0] = json::array({7, 1}); }},
        {"domino", "a turn beyond the seats", [](json &s) { s["turn"] = 2; }},
        {"domino", "a bad last play", [](json &s) { s["last_play"] = {{"action", 1}, {"player", 0}, {"left", 3}}; }},
        {"uno", "a card code out of range", [](json &s) { s["hands"][0][0] = json::array({5, 1}); }},
        {"uno", "a fifth wild +4", [](json &s) {
             // Five are added to whatever was dealt, so the state holds more than the four of a
             // full set in any deal.
             for (int i = 0; i < 5; ++i)
                 s["hands"][0].push_back(json::array({4, 14}));
         }},
        {"uno", "no discard", [](json &s) { s["discard"] = json::array(); }},
        {"uno", "a drawn card outside the hand", [](json &s) { s["turn"] = 0; s["drawn"] = 40; }},
        {"durak", "a card twice", [](json &s) { s["hands"][0].push_back(s["stock"][0]); }},
        {"durak", "a card of 36", [](json &s) { s["hands"][0][0] = 36; }},
        {"durak", "a defender beyond the seats", [](json &s) { s["defender"] = 4; }},
        {"durak", "a broken pair", [](json &s) { s["table"] = json::array({{{"attack", 3}}}); }},
        {"solitaire", "a card twice", [](json &s) { s["piles"][0][0] = s["piles"][1][0]; }},
        {"solitaire", "six piles", [](json &s) { s["piles"].erase(6); }},
        {"solitaire", "hidden past the pile", [](json &s) { s["hidden"][0] = 3; }},
        {"kakuro", "a digit of 10", [](json &s) { s["blocks"][0]["values"][0] = 10; }},
        {"kakuro", "three blocks", [](json &s) { s["blocks"].erase(3); }},
        {"word", "a seventh guess", [](json &s) {
             s["guesses"] = json::array({"АААА0", "ББББ"});
             s["guesses"] = json(std::vector<std::string>(7, "КОШКА"));
         }},
        {"word", "a latin answer", [](json &s) { s["answer"] = "HELLO"; }},
        {"word", "an unknown outcome", [](json &s) { s["outcome"] = "win"; }},
        {"word", "a turn of 1", [](json &s) { s["turn"] = 1; }},
        {"domino", "a state of another kind", [](json &s) { s["kind"] = "uno"; }},
    };
    for (const Damage &d : damages) {
        // A new deal each time keeps one damage from hiding another. With one opponent the seats
        // are 0 and 1, so a turn of 2 is the first beyond them, and the domino stock has 14 tiles
        // to erase from.
        json s = CollectionRules::initial(d.kind, 1);
        d.apply(s);
        EXPECT_FALSE(CollectionSaved::valid(d.kind, s)) << d.kind << ": " << d.what;
    }
    EXPECT_FALSE(CollectionSaved::valid("domino", json::array()));
    // The state is a proper domino deal, so the unknown kind is the only ground for refusal.
    EXPECT_FALSE(CollectionSaved::valid("chess", CollectionRules::initial("domino")));
}
