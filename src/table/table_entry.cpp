#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"
#include "table/checkers_store.h"
#include "table/chess_store.h"
#include "table/sudoku_store.h"
#include "table/table_game.h"

namespace {

// Sudoku, chess and draughts share one screen, told its kind, and the table games' detail page.
GameEntry table_game(const char *id, const char *title, QStringList modes, void (*cover)(QPainter &, const CoverSpace &),
                     QString Main::*resume, StoreSpec store)
{
    return {.id = id,
            .title = title,
            .ready = true,
            .modes = std::move(modes),
            .cover = cover,
            .screen = []() -> QWidget * { return new TableGame; },
            .detail = [](Main *h) { h->_extra_detail(); },
            .play = {.node = "TableGame",
                     .mode = ModeRule::GameMode,
                     .kind = true,
                     .saves_on_leave = true,
                     .resume = resume,
                     .prepare = [](Main &m, GameScreen &screen) {
                         // One table game opening drops what the others were to open.
                         m.sudoku_resume_id.clear();
                         m.chess_resume_id.clear();
                         m.checkers_resume_id.clear();
                         screen.difficulty = screen.kind == QLatin1String("sudoku") ? m.sudoku_difficulty
                                                                                     : m.ai_difficulty;
                     }},
            .store = store};
}

} // namespace

GameEntry sudoku_entry()
{
    return table_game("sudoku", "Судоку", {"solo", "online"}, &GameArt::_draw_sudoku_preview, &Main::sudoku_resume_id,
                      {"sudoku_store", "sudoku.sqlite3", &make_store<SudokuStore>, 1, 19});
}

GameEntry chess_entry()
{
    return table_game("chess", "Шахматы", {"solo", "local", "online"}, &GameArt::_draw_chess_preview,
                      &Main::chess_resume_id, {"chess_store", "chess.sqlite3", &make_store<ChessStore>, 2, 17});
}

GameEntry checkers_entry()
{
    return table_game("checkers", "Шашки", {"solo", "local", "online"}, &GameArt::_draw_checkers_preview,
                      &Main::checkers_resume_id,
                      {"checkers_store", "checkers.sqlite3", &make_store<CheckersStore>, 3, 18});
}
