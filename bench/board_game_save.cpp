// Cost of saving a long chess game after a move: the record the table screen
// writes (state with clock, score, 200 positions of undo history) going into a
// store on disk. It is rewritten after every move, so it must stay well under
// a frame or two. Aim: under 20 ms per save.
#include "table/chess_rules.h"
#include "table/chess_store.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

using nlohmann::json;

namespace {

// 200 half-moves of a game whose moves are picked by a fixed rule; nullopt when
// it ends sooner.
bool long_game(int salt, json &state, json &history)
{
    state = ChessRules::initial();
    state["clock"] = {{"remaining", {600000, 600000}}, {"increment", 0}};
    history = json::array();
    for (int ply = 0; ply < 200; ++ply) {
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

} // namespace

int main()
{
    json state, history;
    int salt = 7;
    while (!long_game(salt, state, history) && salt < 1000)
        ++salt;
    if (history.size() != 200) {
        std::printf("no 200-move game found\n");
        return 1;
    }
    QTemporaryDir dir;
    ChessStore store;
    if (!store.open(dir.filePath("chess.sqlite3").toStdString())) {
        std::printf("cannot open the store\n");
        return 1;
    }
    json record{{"id", "0123456789abcdef0123456789abcdef"}, {"variant", "chess"}, {"mode", "solo"},
                {"difficulty", "normal"}, {"state", state}, {"scores", {{"X", 0}, {"O", 0}, {"draw", 0}}},
                {"history", history}, {"human", 1}};
    const int runs = 200;
    double best = 1e9, total = 0;
    for (int i = 0; i < runs; ++i) {
        // The clock changes between moves, so every save is a real write.
        record["state"]["clock"]["remaining"][0] = 600000 - i;
        const auto start = std::chrono::steady_clock::now();
        // The screen builds the record and the store writes it.
        json copy = record;
        if (!store.save_game("0123456789abcdef0123456789abcdef", copy)) {
            std::printf("save %d failed\n", i);
            return 1;
        }
        const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
        best = std::min(best, spent.count());
        total += spent.count();
    }
    // Where the time goes: the copy the screen makes and one canonical text.
    const auto t0 = std::chrono::steady_clock::now();
    json copy = record;
    const auto t1 = std::chrono::steady_clock::now();
    const auto text = SeriesStore::canonical_json(copy);
    const auto t2 = std::chrono::steady_clock::now();
    std::printf("of which: copy %.2f ms, canonical text %.2f ms (the store makes it twice and re-reads its rows)\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(),
                std::chrono::duration<double, std::milli>(t2 - t1).count());
    std::printf("saved record of 200 half-moves: %zu bytes\n", text ? text->size() : size_t(0));
    std::printf("save after a move: %.2f ms mean, %.2f ms best (aim < 20 ms)\n", total / runs, best);
    return 0;
}
