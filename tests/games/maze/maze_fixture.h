/*
 * Opens the program's window on the maze's page for the tests and finds ways through a maze
 * without asking the game for them. A test builds the window, starts a game from the page and
 * passes the game's state to the helpers, which answer directions that the game's step takes. The
 * helpers only read the state, so an answer holds for the position it was computed from.
 */
#pragma once

#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/game_window.h"
#include "games/maze/maze_board.h"
#include "games/maze/maze_game.h"
#include "games/maze/maze_rules.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <deque>
#include <vector>

// The program's window on the maze's detail page, in preview mode (stores in
// memory) unless `file_backed`.
struct MazeWindow : GameWindow {
    explicit MazeWindow(bool file_backed = false, QSize size = QSize(402, 860), int level = 1,
                        const QStringList &extra = {})
    {
        start(size, extra, file_backed);
        // Set before the page is shown, so that the page and a game started from it see this
        // level.
        m.settings["maze_difficulty"] = level;
        show_detail("maze");
    }

    SeriesStore *store() const { return m.series_store("maze_store"); }
    // Null while no game is open or when the open one is not a maze, so tests check it before use.
    MazeGame *game() const { return m.table_game ? qobject_cast<MazeGame *>(m.table_game.data()) : nullptr; }
};

// The steps of the way from the player to the exit, found by a search of our own.
inline std::vector<int> way_to_exit(const nlohmann::json &state)
{
    const int w = state["width"].get<int>(), h = state["height"].get<int>();
    const int from_cell = state["position"][1].get<int>() * w + state["position"][0].get<int>();
    const int exit = state["exit"][1].get<int>() * w + state["exit"][0].get<int>();
    std::vector<int> came(size_t(w * h), -1), dir(size_t(w * h), -1);
    std::deque<int> queue{from_cell};
    // The start is its own predecessor: any value from 0 up marks a cell as reached, so the search
    // never enters it again.
    came[size_t(from_cell)] = from_cell;
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        for (int d = 0; d < 4; ++d) {
            if (!(state["cells"][size_t(c)].get<int>() & MazeRules::BIT[size_t(d)]))
                continue;
            // No bounds are checked here: the maze must have no opening in its outer border.
            const int n = c + MazeRules::DY[size_t(d)] * w + MazeRules::DX[size_t(d)];
            if (came[size_t(n)] >= 0)
                continue;
            came[size_t(n)] = c;
            dir[size_t(n)] = d;
            queue.push_back(n);
        }
    }
    std::vector<int> steps;
    // Follows the predecessors back from the exit, so each step goes in at the front. The exit
    // must be reachable, or the walk back would meet a -1.
    for (int c = exit; c != from_cell; c = came[size_t(c)])
        steps.insert(steps.begin(), dir[size_t(c)]);
    return steps;
}

// A direction open from the player's cell.
inline int open_direction(const nlohmann::json &state)
{
    const int w = state["width"].get<int>();
    const int c = state["position"][1].get<int>() * w + state["position"][0].get<int>();
    for (int d = 0; d < 4; ++d)
        if (state["cells"][size_t(c)].get<int>() & MazeRules::BIT[size_t(d)])
            return d;
    return -1;
}
