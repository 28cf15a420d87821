#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>

#include <vector>

// What the table board reads from its table screen on every drawing. The
// screen derives from it; a test or a capture fills one in directly.
class TableBoardSource {
public:
    virtual ~TableBoardSource() = default;

    nlohmann::json state = nlohmann::json::object();
    nlohmann::json path = nlohmann::json::array(); // cells of the move being entered
    int selected = -1;
    bool paused = false;
    bool help_open = false;

    // "sudoku", "chess" or "checkers".
    virtual QString game_kind() const = 0;
    // Drawn from the dark side: displayed square d shows square 63 - d.
    virtual bool flipped() const { return false; }
    // Whether the local player may act now (the hover shows only then).
    virtual bool can_act() const { return true; }
    // Cells that extend `path` to a legal move.
    virtual std::vector<int> targets() const { return {}; }
    // Called when a move animation has ended.
    virtual void refresh() {}
    // The cells of the current hint.
    virtual std::vector<int> hint_cells() const { return {}; }
    // True while the colours of a board game are still to be chosen.
    virtual bool colours_pending() const { return false; }
    // Milliseconds left on the clock of side 1 (white) or 2 (black); the
    // stored `clock.remaining` unless a running clock says otherwise.
    virtual qint64 clock_remaining(int side) const;
};
