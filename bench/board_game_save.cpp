// Cost of saving a long chess game after a move: the record the table screen
// writes (state with clock, score and the undo history of every half-move, its
// repetition tables in the short form) going into a store on disk. It is
// rewritten after every move, so it must stay well under a frame or two.
// Aim: under 20 ms per save at 500 half-moves, and the record's size growing
// with the number of half-moves. The same record with a full repetition table
// in every history entry, as earlier versions wrote it, is timed beside it.
#include "table/chess_rules.h"
#include "table/chess_store.h"
#include "table/repetition_history.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using nlohmann::json;

namespace {

// `plies` half-moves of a game whose moves are picked by a fixed rule; false
// when it ends sooner.
bool long_game(int plies, int salt, json &state, json &history)
{
    state = ChessRules::initial();
    state["clock"] = {{"remaining", {600000, 600000}}, {"increment", 0}};
    history = json::array();
    for (int ply = 0; ply < plies; ++ply) {
        const int turn = state["turn"].get<int>();
        const json moves = ChessRules::legal_moves(state["board"], turn, state["rules"]);
        if (moves.empty() || state["outcome"] != "")
            return false;
        history.push_back(state);
        const json &m = moves[(ply * 31 + salt) % moves.size()];
        if (!ChessRules::apply(state, turn, {{"path", m["path"]}}) || state["outcome"] != "")
            return false;
    }
    return true;
}

struct Figures {
    double mean = 0, best = 1e9;
    size_t bytes = 0;
};

// Saves the game `runs` times, each after a clock change, as the screen does.
bool time_saves(const json &state, const json &history, bool short_form, Figures &out)
{
    QTemporaryDir dir;
    ChessStore store;
    if (!store.open(dir.filePath("chess.sqlite3").toStdString()))
        return false;
    json record{{"id", "0123456789abcdef0123456789abcdef"}, {"variant", "chess"}, {"mode", "solo"},
                {"difficulty", "normal"}, {"state", state}, {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}},
                {"history", json::array()}, {"human", 1}};
    const int runs = short_form ? 100 : 20;
    double total = 0;
    for (int i = 0; i < runs; ++i) {
        record["state"]["clock"]["remaining"][0] = 600000 - i;
        const auto start = std::chrono::steady_clock::now();
        // The screen builds the record from its history and the store writes it.
        json copy = record;
        copy["history"] = short_form ? RepetitionHistory::packed(history) : history;
        if (!store.save_game("0123456789abcdef0123456789abcdef", copy))
            return false;
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        out.best = std::min(out.best, spent.count());
        total += spent.count();
        if (i == 0)
            out.bytes = SeriesStore::canonical_json(copy).value_or("").size();
    }
    out.mean = total / runs;
    return true;
}

} // namespace

int main()
{
    for (const int plies : {200, 500}) {
        json state, history;
        int salt = 7;
        while (!long_game(plies, salt, state, history) && salt < 1000)
            ++salt;
        if (history.size() != size_t(plies)) {
            std::printf("no %d-half-move game found\n", plies);
            return 1;
        }
        Figures now, full;
        if (!time_saves(state, history, true, now) || !time_saves(state, history, false, full)) {
            std::printf("a save failed\n");
            return 1;
        }
        std::printf("%d half-moves: save after a move %.2f ms mean, %.2f ms best, record %zu bytes (aim < 20 ms); "
                    "full tables in every entry: %.2f ms mean, %zu bytes\n",
                    plies, now.mean, now.best, now.bytes, full.mean, full.bytes);
    }
    return 0;
}
