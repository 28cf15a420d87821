/*
 * Hosts online rounds of three card games: a session holds the full state and gives each seat a
 * reduced view of it. A "move" goes from command through move to CollectionAi::apply, which works
 * on the state in place; when that brings an outcome, the session adds it to the running scores.
 * start_round has to deal before a move can be accepted. Seats count from 1 and players in the
 * state from 0, hence the seat - 1 conversions.
 */
#include "games/collection/collection_room_protocol.h"

#include "games/collection/collection_ai.h"
#include "games/collection/collection_rules.h"
#include "online/network_protocol.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>

using json = nlohmann::json;

namespace CollectionRoomProtocol {

namespace {

// The keys every seat sees as they are, per kind; hands and the stock are never among them.
const std::array<const char *, 2> kDomino = {"chain", "passes"};
const std::array<const char *, 4> kUno = {"discard", "color", "drawn", "direction"};
const std::array<const char *, 9> kDurak = {"table", "trump", "trump_card", "attacker", "defender",
                                            "last_thrower", "passed", "limit", "discarded"};

template <std::size_t N> void copy_keys(const json &from, json &to, const std::array<const char *, N> &keys)
{
    for (const char *key : keys)
        if (from.contains(key))
            to[key] = from[key];
}

// The rules say "X" when player 0 wins; each seat is told its own result.
std::string outcome_for(const json &s, int player)
{
    const std::string outcome = NetworkProtocol::text_or(s, "outcome");
    if (outcome.empty() || outcome == "draw")
        return outcome;
    // A state with a loser has no single winner: with loser 2 in a room of four, player 2 gets "O"
    // and players 0, 1 and 3 get "X".
    if (s.contains("loser"))
        return NetworkProtocol::integer_or(s, "loser", -1) == player ? "O" : "X";
    return NetworkProtocol::integer_or(s, "winner", -1) == player ? "X" : "O";
}

class CardSession : public RoomSession {
public:
    CardSession(std::string kind, const RoomContext &context) : kind_(std::move(kind))
    {
        // The server's generator seeds the room's own, which the rules draw from.
        std::array<quint32, 4> seed{};
        // One draw fills the upper 16 bits of a part and another the lower 16. Without a generator
        // in the context, the system one supplies all 32 bits.
        for (quint32 &part : seed)
            part = context.random ? (quint32(context.random(1u << 16)) << 16) | context.random(1u << 16)
                                  : QRandomGenerator::system()->generate();
        random_ = QRandomGenerator(seed.data(), qsizetype(seed.size()));
    }

    void start_round(long long, int seats) override
    {
        // The rules count opponents, not seats: a room of four is dealt as three opponents.
        state_ = CollectionRules::initial(kind_, seats - 1, 1, &random_);
        // Scores carry over from round to round. They start again from zero only when the number
        // of seats differs from the stored list, as it does in the first round.
        if (int(scores_["wins"].size()) != seats)
            scores_ = {{"wins", json(std::vector<int>(std::size_t(std::max(seats, 0)), 0))}, {"draw", 0}};
    }

    std::string command(int seat, const std::string &action, const json &payload) override
    {
        if (action != "move")
            return "UNKNOWN-ACTION";
        const std::string error = move(state_, seat, payload, random_);
        // Runs once per round: after the deciding move, move() answers ROUND-OVER with a non-empty
        // error, so the same result cannot be counted twice.
        if (error.empty() && round_over())
            count_result();
        return error;
    }

    bool round_over() const override { return !NetworkProtocol::text_or(state_, "outcome").empty(); }
    json state_for(int seat) const override { return view(state_, seat); }
    json scores() const override { return scores_; }

private:
    void count_result()
    {
        json &wins = scores_["wins"];
        if (NetworkProtocol::text_or(state_, "outcome") == "draw") {
            scores_["draw"] = scores_["draw"].get<int>() + 1;
            return;
        }
        // Several seats can gain a win from one round, since with a loser in the state everyone
        // else is told "X".
        for (std::size_t p = 0; p < wins.size(); ++p)
            if (outcome_for(state_, int(p)) == "X")
                wins[p] = wins[p].get<int>() + 1;
    }

    std::string kind_;
    QRandomGenerator random_;
    json state_ = json::object();
    json scores_ = {{"wins", json::array()}, {"draw", 0}};
};

HostedGame hosted(const char *kind)
{
    // The closure keeps the bare pointer, so kind has to outlive the returned game; the callers
    // below pass string literals, which last as long as the program.
    return {kind, &capacity, [kind](const json &, const RoomContext &context) -> std::unique_ptr<RoomSession> {
                return std::make_unique<CardSession>(kind, context);
            }};
}

} // namespace

int capacity(const json &options)
{
    const auto players = options.is_object() ? options.find("players") : options.end();
    if (!options.is_object() || players == options.end() || !players->is_number_integer())
        return 2;
    // Clamped before the narrowing to int: 7 gives 4 and 0 gives 2. The text "3" is no integer, so
    // it took the default of 2 above.
    return int(std::clamp<long long>(players->get<long long>(), 2, 4));
}

json view(const json &s, int seat)
{
    if (!s.is_object() || !s.contains("hands") || !s["hands"].is_array())
        return json::object();
    const json &hands = s["hands"];
    const int player = seat - 1;
    // Built up key by key instead of copying the state and deleting from it, so a key newly added
    // to the state stays hidden until it is listed here. A seat outside the hands gets an empty
    // hand but still the counts.
    json out = {{"kind", s.value("kind", json())},
                {"actions", s.value("actions", json())},
                {"turn", s.value("turn", json())},
                {"outcome", outcome_for(s, player)},
                {"hand", player >= 0 && player < int(hands.size()) ? hands[std::size_t(player)] : json::array()},
                {"counts", json::array()},
                {"stock_count", s.contains("stock") && s["stock"].is_array() ? s["stock"].size() : 0}};
    for (const json &hand : hands)
        out["counts"].push_back(hand.is_array() ? hand.size() : 0);
    for (const char *key : {"last_play", "winner", "loser"})
        if (s.contains(key))
            out[key] = s[key];
    const std::string kind = s.value("kind", std::string());
    if (kind == "domino")
        copy_keys(s, out, kDomino);
    else if (kind == "uno")
        copy_keys(s, out, kUno);
    else if (kind == "durak")
        copy_keys(s, out, kDurak);
    return out;
}

std::string move(json &state, int seat, const json &payload, QRandomGenerator &random)
{
    // Tested before the turn, so once the round is decided each seat gets ROUND-OVER, whoever's
    // turn the state still names.
    if (!NetworkProtocol::text_or(state, "outcome").empty())
        return "ROUND-OVER";
    if (NetworkProtocol::integer_or(state, "turn", -1) != seat - 1)
        return "NOT-YOUR-TURN";
    // The computer players' move shapes are the online payloads; the rules check the rest.
    return CollectionAi::apply(state, seat - 1, payload, &random) ? std::string() : std::string("INVALID-MOVE");
}

HostedGame domino() { return hosted("domino"); }
HostedGame uno() { return hosted("uno"); }
HostedGame durak() { return hosted("durak"); }

} // namespace CollectionRoomProtocol
