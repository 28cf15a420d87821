// Cost of the store calls a game screen makes on the main thread: a save after
// every move, an unchanged save, a recorded round and the list of saved games.
// Then the statistics a detail page reads, from stores of ten rows and of ten
// thousand, side by side (aim: the large store as fast as the small one).
#include "foundation/series_store.h"
#include "table/sudoku_store.h"

#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>

using nlohmann::json;

namespace {

json state(int n)
{
    json board = json::array();
    for (int i = 0; i < 64; ++i)
        board.push_back((i * 7 + n) % 13 - 6);
    return {{"id", "game"}, {"board", board}, {"turn", n % 2 + 1}, {"ply", n}, {"last", {n % 64, (n + 9) % 64}}};
}

void measure(const char *name, int count, const std::function<bool(int)> &call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        if (!call(i)) {
            std::printf("%s: call %d failed\n", name, i);
            return;
        }
    }
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    std::printf("%-28s %8.1f us per call (%d calls)\n", name, spent.count() / count, count);
}

} // namespace

int main()
{
    QTemporaryDir dir;
    SeriesStore store;
    if (!store.open(dir.filePath("bench.sqlite3").toStdString())) {
        std::printf("cannot open the store\n");
        return 1;
    }
    measure("save_game, changed", 2000, [&](int i) { return store.save_game("game", state(i)); });
    measure("save_game, unchanged", 2000, [&](int) { return store.save_game("game", state(1999)); });
    measure("save_game, new id (trims)", 1000,
            [&](int i) { return store.save_game("g" + std::to_string(i), state(i)); });
    measure("record", 1000, [&](int i) { return store.record("r" + std::to_string(i), "classic", "easy", "X"); });
    measure("counts", 2000, [&](int) { return store.counts("classic", "easy")["X"] == 1000; });
    measure("saved_games (5 rows)", 2000, [&](int) { return store.saved_games().size() == 5; });

    // What a page asks of its stores: the counts of every level, the sudoku
    // times of every level.
    const char *const levels[] = {"easy", "normal", "impossible"};
    const char *const outcomes[] = {"X", "O", "draw"};
    const auto page_calls = [&](int rows, bool of_sudoku) {
        QTemporaryDir here;
        SeriesStore series;
        SudokuStore sudoku;
        if (!series.open(here.filePath("s.sqlite3").toStdString()) || !sudoku.open(here.filePath("u.sqlite3").toStdString()))
            return -1.0;
        for (int i = 0; i < rows; ++i) {
            series.record("r" + std::to_string(i), i % 2 ? "classic" : "infinite", levels[i % 3], outcomes[i / 3 % 3]);
            sudoku.complete("p" + std::to_string(i), levels[i % 3], 60000 + i, 0);
        }
        const int calls = 500;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            for (const char *level : levels) {
                if (of_sudoku) {
                    sudoku.stats(level);
                } else {
                    series.counts("classic", level);
                    series.counts("infinite", level);
                }
            }
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
        return spent.count() / calls;
    };
    for (const bool of_sudoku : {false, true}) {
        const double small = page_calls(10, of_sudoku), large = page_calls(10000, of_sudoku);
        std::printf("a page's %s: %.1f us with 10 rows, %.1f us with 10,000 rows: %.2fx (aim: 1x)\n",
                    of_sudoku ? "sudoku times of three levels" : "counts of two variants at three levels", small,
                    large, large / small);
    }
    return 0;
}
