/*
 * Adapts the table screen to the interface that the chess clock calls.
 */
#pragma once

#include "table/chess_clock.h"

class TableGame;

// The chess clock's view of its table screen.
class TableClockSeat : public ChessClock::Game {
public:
    explicit TableClockSeat(TableGame *owner) : game(owner) {}

    std::string mode() const override;
    nlohmann::json &state() override;
    bool background() const override;
    bool pending() const override;
    void stop_job() override;
    bool save_progress() override;
    void refresh() override;
    void redraw_board() override;

    // Not owned: the screen holds this seat through a unique_ptr, so deleting it here would be
    // circular.
    TableGame *game;
};
