#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class Main;
class QWidget;

// The parts every game's detail page is built from; each game keeps its own
// reading of its stored rows and the metrics it shows.
namespace kit {

// The page's heading with its way back to the list of games.
void detail_header(Main *host, const QString &title);

// The level tabs: a press stores `first_value` plus the tab's index under `settings_key`,
// then the page is shown again. `current` is the index of the tab shown as chosen.
void level_tabs(Main *host, const QStringList &levels, int current, const char *settings_key, int first_value = 0);

// The one-player "Новая игра" card.
void new_game_card(Main *host, const QString &description);

// The "Незавершённые игры" column, named `name`, for the cards of saved games. `set_apart`
// gives its heading the wider gap of a section heading above it.
QWidget *saved_section(Main *host, const QString &name, bool set_apart = false);

// What a saved game's delete button does: asks with `question`, then shows the page again
// once `erase` has removed the row `id`.
std::function<void()> delete_saved(Main *host, const QString &id, const QString &question,
                                   std::function<bool(Main *, const std::string &)> erase);

// How the statistics' reset is drawn: the framed button of most pages, or a bare word in
// the accent colour.
enum class ResetLook { Button, Link };

// The statistics column, named `name`, with its reset button named `name` + "Reset".
QWidget *stats_section(Main *host, const QString &name, const QString &reset_note,
                       std::function<bool(Main *)> reset, ResetLook look = ResetLook::Button);

} // namespace kit
