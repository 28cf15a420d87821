/*
 * Decides whether a saved state may be loaded, changing nothing in it. valid picks the checker for
 * the kind; each checker has common test the shared fields, then tests its own lists and ranges.
 * The card and tile games also gather pointers to their lists and pass them to counted, which
 * refuses a card that appears too often. Inside each checker the shape tests come before the reads
 * that rely on them, so their order matters.
 */
#include "games/collection/collection_saved_rules.h"

#include "foundation/json_fields.h"

#include "games/collection/collection_fields_rules.h"
#include "games/collection/collection_rules.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

using nlohmann::json;
using namespace collection_fields;

namespace {

bool common(const json &s, const std::string &kind, int seats)
{
    // A missing kind reads as null, which equals no string, so it is refused like a wrong one.
    // This also stops a durak state from being accepted as uno.
    if (!s.is_object() || s.value("kind", json()) != kind || !field(s, "actions", 0, kCounterCap))
        return false;
    const auto outcome = s.find("outcome");
    if (outcome == s.end() || !outcome->is_string())
        return false;
    const std::string o = *outcome;
    if (!(o.empty() || o == "X" || o == "O" || o == "draw"))
        return false;
    if (s.contains("winner") && !field(s, "winner", 0, 3))
        return false;
    if (s.contains("last_play")) {
        // The board reads the last play to slide it in.
        const json &last = s["last_play"];
        // last_play itself is optional, and so are its left, card and role, but action and player
        // must be there once it exists.
        if (!last.is_object() || !field(last, "action", 0, kCounterCap) || !field(last, "player", 0, seats - 1) ||
            (last.contains("left") && !last["left"].is_boolean()) ||
            (last.contains("card") && !field(last, "card", 0, 35)) ||
            (last.contains("role") && !last["role"].is_string()))
            return false;
    }
    // The one-player games pass seats = 1, so their turn can only be 0.
    return field(s, "turn", 0, seats - 1).has_value();
}

// Each code at most `limit(code)` times over the lists.
template <class Code, class Limit> bool counted(const std::vector<const json *> &lists, Code code, Limit limit)
{
    std::map<int, int> seen;
    // The count goes up before the comparison: with a limit of 1, the second copy makes it 2 and
    // refuses the state.
    for (const json *list : lists)
        for (const json &item : *list)
            if (++seen[code(item)] > limit(code(item)))
                return false;
    return true;
}

bool domino(const json &s)
{
    const int n = hands_of(s, domino_tile);
    const json *stock = array(s, "stock"), *chain = array(s, "chain");
    if (!n || !common(s, "domino", n) || !stock || !chain || !all_of(*stock, domino_tile) ||
        !all_of(*chain, domino_tile))
        return false;
    std::vector<const json *> lists{stock, chain};
    size_t total = stock->size() + chain->size();
    for (const json &h : s["hands"]) {
        lists.push_back(&h);
        total += h.size();
    }
    // A tile may lie either way round, so the smaller half goes first: [5, 2] and [2, 5] both give
    // 2 * 7 + 5 = 19 and count as the same tile.
    auto code = [](const json &t) { const int a = t[0], b = t[1]; return std::min(a, b) * 7 + std::max(a, b); };
    // The total and the limit work together: 28 tiles with no repeats means that none was lost and
    // none doubled.
    return total == 28 && counted(lists, code, [](int) { return 1; });
}

bool uno(const json &s)
{
    const int n = hands_of(s, uno_card);
    const json *stock = array(s, "stock"), *discard = array(s, "discard");
    if (!n || !common(s, "uno", n) || !stock || !discard || discard->empty() || !all_of(*stock, uno_card) ||
        !all_of(*discard, uno_card) || !field(s, "color", 0, 3) || !field(s, "drawn", -1, 200))
        return false;
    const int drawn = s["drawn"];
    // On player 0's turn, drawn has to fall inside that player's hand: with 7 cards, 6 passes and
    // 7 is refused. The value -1 passes with a hand of any size.
    if (drawn >= int(s["hands"][0].size()) && s["turn"] == 0)
        return false;
    // No card more often than a fresh deck holds it.
    const json deck = CollectionRules::initial("uno", n - 1);
    // The limits come from a freshly dealt game. Its stock, discard and hands are added together,
    // so how the random deal spread the cards makes no difference.
    std::map<int, int> limit;
    auto code = [](const json &c) { return c[0].get<int>() * 15 + c[1].get<int>(); };
    for (const char *key : {"stock", "discard"})
        for (const json &c : deck[key])
            ++limit[code(c)];
    for (const json &h : deck["hands"])
        for (const json &c : h)
            ++limit[code(c)];
    std::vector<const json *> lists{stock, discard};
    for (const json &h : s["hands"])
        lists.push_back(&h);
    // A code that the fresh deck lacks gets a limit of 0 from the map, so its first copy is
    // already refused.
    return counted(lists, code, [&](int c) { return limit[c]; });
}

bool durak(const json &s)
{
    const int n = hands_of(s, durak_card);
    const json *stock = array(s, "stock"), *table = array(s, "table");
    if (!n || !common(s, "durak", n) || !stock || !table || !all_of(*stock, durak_card) ||
        !field(s, "trump", 0, 3) || !field(s, "trump_card", 0, 35) || !field(s, "attacker", 0, n - 1) ||
        !field(s, "defender", 0, n - 1) || !field(s, "difficulty", 0, 2) || table->size() > 6)
        return false;
    json played = json::array();
    for (const json &pair : *table) {
        // Both keys are confirmed before they are read, since operator[] on a const json must not
        // be given a missing key. A defense of -1 marks an attack not yet covered, and is kept out
        // of the played cards below.
        if (!pair.is_object() || !pair.contains("attack") || !pair.contains("defense") ||
            !durak_card(pair["attack"]) || !integer(pair["defense"], -1, 35))
            return false;
        played.push_back(pair["attack"]);
        if (pair["defense"] != -1)
            played.push_back(pair["defense"]);
    }
    std::vector<const json *> lists{stock, &played};
    for (const json &h : s["hands"])
        lists.push_back(&h);
    // Cards on the table count along with the stock and the hands, so one card cannot be both
    // played and held. No total is asked for here, unlike in domino.
    return counted(lists, [](const json &c) { return c.get<int>(); }, [](int) { return 1; });
}

bool solitaire(const json &s)
{
    const json *piles = array(s, "piles"), *hidden = array(s, "hidden"), *stock = array(s, "stock"),
               *waste = array(s, "waste"), *foundations = array(s, "foundations");
    if (!common(s, "solitaire", 1) || !piles || !hidden || !stock || !waste || !foundations || piles->size() != 7 ||
        hidden->size() != 7 || foundations->size() != 4)
        return false;
    std::vector<const json *> lists{stock, waste};
    size_t total = stock->size() + waste->size();
    for (size_t c = 0; c < 7; ++c) {
        const json &pile = (*piles)[c];
        // At least one card of a pile that is not empty must be face up: a pile of 5 allows 0 to 4
        // hidden cards, an empty pile only 0.
        if (!all_of(pile, playing_card) || !integer((*hidden)[c], 0, std::max(0, int(pile.size()) - 1)))
            return false;
        lists.push_back(&pile);
        total += pile.size();
    }
    for (const json &f : *foundations) {
        if (!all_of(f, playing_card))
            return false;
        lists.push_back(&f);
        total += f.size();
    }
    // The sizes were added up earlier, but the contents must be checked before counted reads each
    // card as an int.
    for (const json *list : {stock, waste})
        if (!all_of(*list, playing_card))
            return false;
    return total == 52 && counted(lists, [](const json &c) { return c.get<int>(); }, [](int) { return 1; });
}

bool kakuro(const json &s)
{
    const json *blocks = array(s, "blocks");
    if (!common(s, "kakuro", 1) || !blocks || blocks->size() != 4)
        return false;
    return all_of(*blocks, [](const json &b) {
        const json *sums = b.is_object() ? array(b, "sums") : nullptr;
        const json *values = b.is_object() ? array(b, "values") : nullptr;
        // A sum covers two cells of 1 to 9, so it lies between 1 + 1 = 2 and 9 + 9 = 18. A cell
        // may also hold 0, which means empty.
        return sums && values && sums->size() == 4 && values->size() == 4 &&
               all_of(*sums, [](const json &v) { return integer(v, 2, 18).has_value(); }) &&
               all_of(*values, [](const json &v) { return integer(v, 0, 9).has_value(); });
    });
}

bool five_letters(const json &w)
{
    if (!w.is_string())
        return false;
    // The length is taken after conversion to QString, because a Cyrillic letter is two bytes in
    // UTF-8 but one QChar.
    const QString text = QString::fromStdString(w.get<std::string>());
    return text.size() == 5 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return CollectionRules::LETTERS.contains(c);
           });
}

bool word(const json &s)
{
    const json *guesses = array(s, "guesses");
    // common has to run first: it makes sure that s is an object, and value() throws on anything
    // else. A missing answer becomes null, which five_letters refuses.
    return common(s, "word", 1) && guesses && guesses->size() <= 6 && five_letters(s.value("answer", json())) &&
           all_of(*guesses, five_letters);
}

} // namespace

bool CollectionSaved::valid(const std::string &kind, const json &s)
{
    // A move count no play reaches was not made by play: the game is damaged.
    if (const json *actions = JsonFields::member(s, "actions");
        actions && !JsonFields::integer_in(*actions, 0, JsonFields::PLAY_COUNT_MAX))
        return false;
    static constexpr std::pair<std::string_view, bool (*)(const json &)> checks[] = {
        {"domino", domino},       {"uno", uno},       {"durak", durak},
        {"solitaire", solitaire}, {"kakuro", kakuro}, {"word", word},
    };
    // A kind that is not in the table falls through to false, so an unknown game is never
    // accepted.
    for (const auto &[id, check] : checks)
        if (id == kind)
            return check(s);
    return false;
}
