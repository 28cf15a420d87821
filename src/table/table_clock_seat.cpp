/*
 * Passes the chess clock's calls on to the table screen, keeping no state of its own.
 */
#include "table/table_clock_seat.h"

#include "table/checkers_play.h"
#include "table/table_board.h"
#include "table/table_game.h"

std::string TableClockSeat::mode() const { return game->mode.toStdString(); }
// Returned by reference, so what the clock writes lands in the screen's own state.
nlohmann::json &TableClockSeat::state() { return game->state; }
bool TableClockSeat::background() const { return game->engine_background; }
bool TableClockSeat::pending() const { return game->play && game->play->pending(); }
void TableClockSeat::stop_job() { game->stop_job(); }
bool TableClockSeat::save_progress() { return game->save_progress(); }
void TableClockSeat::refresh() { game->refresh(); }

void TableClockSeat::redraw_board()
{
    // The QPointer reads null when no board widget exists.
    if (game->board_view)
        game->board_view->update();
}
