/*
 * Builds the catalogue entries of sudoku, chess and draughts through one helper, table_game, which
 * fixes what they share and takes the rest as arguments: modes, cover, resume id, room options,
 * store and reset rules. Room options come from a function that reads the host's settings when it
 * is called. Chess and draughts pass theirs through board_room for the common keys.
 */
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/catalogue/game_screen.h"
#include "app/shell/main_window.h"
#include "table/checkers_store.h"
#include "table/chess_store.h"
#include "table/sudoku_store.h"
#include "table/table_game.h"

namespace {

using Cover = void (*)(QPainter &, const CoverSpace &);

// Sudoku, chess and draughts share one screen, told its kind, and the table games' detail page.
GameEntry table_game(const char *id, const char *title, QStringList modes, Cover cover, QString Main::*resume,
                     nlohmann::json (*online)(const Main &), StoreSpec store, ResetRules reset = {})
{
    // Designated initialisers have to follow the order in which GameEntry declares its members, or
    // this doesn't compile.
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
                         // The id of the game being opened goes as well: it is the very member
                         // `resume` points to, so it can't be read from there after this.
                         m.chess_resume_id.clear();
                         m.checkers_resume_id.clear();
                         // The kind must be set on the screen before this runs, or sudoku would
                         // get the computer level that chess and draughts share.
                         screen.difficulty = screen.kind == QLatin1String("sudoku") ? m.sudoku_difficulty
                                                                                     : m.ai_difficulty;
                     }},
            .online = {.options = online, .detail_follows_room = true},
            .reset = std::move(reset),
            .store = store};
}

// Chess and draughts rooms are made with their rules, the variant, the computer level
// and the choice of colours.
nlohmann::json board_room(const Main &m, nlohmann::json options)
{
    // The options came by value, so the caller's object stays as it was; these three keys replace
    // any of the same name.
    options["variant"] = m.game_variant.toStdString();
    options["difficulty"] = m.ai_difficulty.toStdString();
    options["color_selection"] = true;
    return options;
}

} // namespace

GameEntry sudoku_entry()
{
    return table_game("sudoku", "Судоку", {"solo", "online"}, &GameArt::_draw_sudoku_preview, &Main::sudoku_resume_id,
                      [](const Main &m) -> nlohmann::json {
                          // A list of pairs that each start with a string becomes a JSON object,
                          // not an array. The lambda names its return type because none can be
                          // deduced from a braced list.
                          return {{"variant", m.game_variant.toStdString()},
                                  {"difficulty", m.sudoku_difficulty.toStdString()}};
                      },
                      {"sudoku_store", "sudoku.sqlite3", &make_store<SudokuStore>, 1, 19});
}

GameEntry chess_entry()
{
    return table_game("chess", "Шахматы", {"solo", "local", "online"}, &GameArt::_draw_chess_preview,
                      &Main::chess_resume_id, [](const Main &m) { return board_room(m, m._chess_options()); },
                      {"chess_store", "chess.sqlite3", &make_store<ChessStore>, 2, 17},
                      {.from_host = {{"chess_time_control", &Main::chess_time_control}}});
}

GameEntry checkers_entry()
{
    return table_game("checkers", "Шашки", {"solo", "local", "online"}, &GameArt::_draw_checkers_preview,
                      &Main::checkers_resume_id, [](const Main &m) { return board_room(m, m._checkers_options()); },
                      {"checkers_store", "checkers.sqlite3", &make_store<CheckersStore>, 3, 18},
                      {.kept = {"checkers_mandatory_capture", "checkers_kings"}});
}
