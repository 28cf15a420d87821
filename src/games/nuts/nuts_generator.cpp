/*
 * Deals boards by working backwards: from sorted bolts it makes random reverse moves, each of
 * which a forward move can undo, so the way back is a known solution. generate() deals several
 * candidates from seeds a fixed step apart, scores them and keeps the best; if none qualifies it
 * uses a small fixed deal. Randomness within a deal comes from its seed alone, so a given nonzero
 * seed with the same settings repeats the result.
 */
#include "games/nuts/nuts_generator.h"

#include <QRandomGenerator>

#include <algorithm>
#include <set>

using nlohmann::json;
using Stacks = NutsRules::Stacks;

namespace {

// One-based number of the candidate chosen by this thread's latest generate(), or 0 after the
// fallback.
thread_local int last_count = 0;

struct ReverseMove {
    int source, target, count;
};

// One full bolt per colour, with the last two left empty: 5 bolts hold colours 0 to 2 on bolts 0
// to 2.
Stacks sorted_start(int bolts)
{
    Stacks stacks(bolts);
    for (int c = 0; c < bolts - 2; ++c)
        stacks[c] = std::vector<int>(NutsRules::CAPACITY, c);
    return stacks;
}

// Candidate reverse moves in bolt order; an entry onto a non-empty bolt twice.
std::vector<ReverseMove> candidates(const Stacks &stacks, const std::set<Stacks> &visited)
{
    std::vector<ReverseMove> out;
    const int n = int(stacks.size());
    // Each move is tried on one working copy and taken back: a transfer reverses
    // exactly, and a copy of every bolt per candidate was most of a deal's time.
    Stacks work = stacks;
    for (int s = 0; s < n; ++s) {
        const auto &src = stacks[s];
        if (src.empty())
            continue;
        const int colour = src.back();
        const int group = NutsRules::group_size(src);
        // From 1 0 0 only one nut may go, as two would bare the 1; from 0 0 0 one, two or all
        // three may.
        for (int count = 1; count <= group; ++count) {
            // Taking the whole run would bare another colour, which no forward
            // move could have covered; only a whole bolt may go entirely.
            if (count == group && int(src.size()) > group)
                continue;
            for (int t = 0; t < n; ++t) {
                if (t == s)
                    continue;
                const auto &dst = stacks[t];
                // Landing on the same colour is refused because the runs would merge: the forward
                // move takes the whole top run and would carry more nuts than came.
                if (int(dst.size()) + count > NutsRules::CAPACITY || (!dst.empty() && dst.back() == colour))
                    continue;
                NutsRules::transfer(work, s, t, count);
                const bool seen = visited.count(work) != 0;
                // Taken back before `seen` is tested, so that `work` equals `stacks` for the next
                // candidate either way.
                NutsRules::transfer(work, t, s, count);
                if (seen)
                    continue;
                // The draw is even over the list, so the second entry doubles the chance of a move
                // that covers another colour.
                out.push_back({s, t, count});
                if (!dst.empty())
                    out.push_back({s, t, count});
            }
        }
    }
    return out;
}

int empty_bolts(const Stacks &stacks)
{
    return int(std::count_if(stacks.begin(), stacks.end(), [](const auto &s) { return s.empty(); }));
}

int mixed_bolts(const Stacks &stacks)
{
    return int(std::count_if(stacks.begin(), stacks.end(), [](const auto &s) {
        return !s.empty() && std::any_of(s.begin(), s.end(), [&](int c) { return c != s.front(); });
    }));
}

// Both limits are stored whatever the mode, the time in milliseconds.
json make_state(const Stacks &stacks, int bolts, int mode, int difficulty, const json &solution)
{
    const NutsRules::Limits lim = NutsRules::limits(bolts, difficulty);
    return json{{"rules_version", NutsRules::RULES_VERSION}, {"stacks", NutsRules::to_json(stacks)},
                {"mode", mode}, {"difficulty", difficulty}, {"bolts", bolts}, {"actions", 0},
                {"elapsed_ms", 0}, {"outcome", ""}, {"move_limit", lim.moves},
                {"time_limit_ms", lim.seconds * 1000}, {"solution", solution}};
}

} // namespace

json NutsRules::generate(int bolts, int mode, int difficulty, long long seed_value)
{
    return NutsGenerator::generate(bolts, mode, difficulty, seed_value);
}

int NutsGenerator::draw(Rng &rng, int count)
{
    if (count <= 1)
        return 0;
    // Rejection keeps every value equally likely.
    const std::uint32_t range = std::uint32_t(count);
    // The highest value that keeps whole groups of `range`. For 3 it is 4294967294, so only
    // 4294967295 is drawn again; for 4 nothing is.
    const std::uint32_t limit = std::uint32_t(0xffffffffu - (0xffffffffu % range + 1) % range);
    std::uint32_t value;
    do {
        value = std::uint32_t(rng());
    } while (value > limit);
    return int(value % range);
}

NutsGenerator::Rng NutsGenerator::seeded(long long seed)
{
    const auto bits = static_cast<unsigned long long>(seed);
    // Both halves go in, so seeds that differ only in the high 32 bits still differ here.
    std::seed_seq seq{std::uint32_t(bits & 0xffffffffu), std::uint32_t(bits >> 32)};
    return Rng(seq);
}

json NutsGenerator::_generate_once(int bolts, int mode, int difficulty, long long seed)
{
    bolts = std::clamp(bolts, NutsRules::MIN_BOLTS, NutsRules::MAX_BOLTS);
    mode = std::clamp(mode, 0, 2);
    difficulty = std::clamp(difficulty, 0, 2);
    // Zero stands for no seed given and takes a random one.
    if (seed == 0)
        seed = static_cast<long long>(QRandomGenerator::global()->generate64() >> 1) + 1;
    Rng rng = seeded(seed);

    Stacks stacks = sorted_start(bolts);
    // 6 bolts get up to 24 reverse moves, or 18 at difficulty 2 outside mode 0. The walk ends
    // sooner when every candidate leads to a board already visited or none fits.
    const int budget = bolts * ((mode != 0 && difficulty == 2) ? 3 : 4);
    std::set<Stacks> visited{stacks};
    std::vector<ReverseMove> made;
    while (int(made.size()) < budget) {
        const std::vector<ReverseMove> list = candidates(stacks, visited);
        if (list.empty())
            break;
        const ReverseMove m = list[draw(rng, int(list.size()))];
        NutsRules::transfer(stacks, m.source, m.target, m.count);
        visited.insert(stacks);
        made.push_back(m);
    }
    // Whole bolts merely swapped around still read as solved: take moves back
    // until the deal needs work.
    while (NutsRules::solved(stacks) && !made.empty()) {
        const ReverseMove m = made.back();
        NutsRules::transfer(stacks, m.target, m.source, m.count);
        made.pop_back();
    }

    json solution = json::array();
    Stacks replay = stacks;
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (NutsRules::solved(replay))
            break;
        // Reverse moves never merge runs, so the top run here is exactly the nuts that move
        // brought. The loop may stop before all moves are replayed, if the board is solved sooner.
        NutsRules::transfer(replay, it->target, it->source, NutsRules::group_size(replay[it->target]));
        solution.push_back({it->target, it->source});
    }
    return make_state(stacks, bolts, mode, difficulty, solution);
}

// Exactly two empty bolts are required, else -1. Mixed bolts weigh most: 5 of them with 18 moves
// score 518, ahead of 4 with 24 moves at 424.
int NutsGenerator::score(const json &candidate)
{
    const Stacks stacks = NutsRules::stacks_of(candidate);
    if (empty_bolts(stacks) != 2)
        return -1;
    return mixed_bolts(stacks) * 100 + int(candidate.value("solution", json::array()).size());
}

// With four nuts to a bolt, bolt 0 becomes 0 0 0 1, bolt 1 is emptied and the last but one holds 0
// 1 1 1. The three listed moves sort it again. Two colours are needed, so at least 4 bolts; the
// other fields of `base` stay.
json NutsGenerator::fallback(json base)
{
    const int bolts = base.value("bolts", 4);
    Stacks stacks = sorted_start(bolts);
    NutsRules::transfer(stacks, 0, bolts - 2, 1);
    NutsRules::transfer(stacks, 1, 0, 1);
    NutsRules::transfer(stacks, 1, bolts - 2, 3);
    base["stacks"] = NutsRules::to_json(stacks);
    base["solution"] = json::array({{bolts - 2, 1}, {0, 1}, {bolts - 2, 0}});
    return base;
}

json NutsGenerator::generate(int bolts, int mode, int difficulty, long long seed_value)
{
    const long long base = seed_value != 0 ? seed_value
                                           : 1 + QRandomGenerator::global()->bounded(1000000000);
    json first;
    json best;
    int best_score = -1;
    for (int k = 0; k < MAX_CANDIDATES; ++k) {
        // The first twelve always compete; later ones are dealt only while none qualified.
        if (k >= CANDIDATES && best_score >= 0)
            break;
        json candidate = _generate_once(bolts, mode, difficulty, base + k * SEED_STEP);
        // Kept for the fallback, which needs a state with the settings already clamped.
        if (k == 0)
            first = candidate;
        const int s = score(candidate);
        // On equal scores the earlier candidate stays.
        if (s > best_score) {
            best_score = s;
            best = std::move(candidate);
            last_count = k + 1;
        }
    }
    if (best_score >= 0)
        return best;
    last_count = 0;
    return fallback(first);
}

int NutsGenerator::last_candidates()
{
    return last_count;
}
