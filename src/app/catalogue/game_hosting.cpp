#include "app/friends/friends_page.h"
#include "app/shell/main_window.h"

#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_screen.h"
#include "app/ui/modal.h"
#include "online/network_client.h"
#include "tic/tic_experience.h"

#include <QApplication>
#include <QCloseEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// How the play page sets up each game's screen.
enum class ModeRule { None, GameMode, OnlineOrSolo, Solo };

struct PlayRow {
    const char *id;
    const char *node;
    QString Main::*resume;   // handed over, then emptied
    ModeRule mode;
};

const PlayRow kPlayRows[] = {
    {"nonogram", nullptr, nullptr, ModeRule::Solo},
    {"survival", nullptr, nullptr, ModeRule::OnlineOrSolo},
    {"traffic", nullptr, nullptr, ModeRule::OnlineOrSolo},
    {"tower", nullptr, &Main::tower_resume_id, ModeRule::None},
    {"maze", nullptr, &Main::maze_resume_id, ModeRule::None},
    {"nufets", nullptr, &Main::nufets_resume_id, ModeRule::None},
    {"hockey", nullptr, &Main::hockey_resume_id, ModeRule::GameMode},
    {"battleship", nullptr, &Main::battleship_resume_id, ModeRule::GameMode},
    {"nuts", nullptr, &Main::nuts_resume_id, ModeRule::None},
    {"merge", nullptr, &Main::merge_resume_id, ModeRule::None},
    {"nuf_snake", nullptr, nullptr, ModeRule::None},
    {"nuf_flight", nullptr, nullptr, ModeRule::None},
    {"mines", nullptr, &Main::mines_resume_id, ModeRule::None},
    {"numbers", "NumberGame", &Main::number_resume_id, ModeRule::GameMode},
};

const PlayRow *play_row(const QString &id)
{
    for (const PlayRow &row : kPlayRows)
        if (id == QLatin1String(row.id))
            return &row;
    return nullptr;
}

bool is_table_game(const QString &id)
{
    return id == QLatin1String("sudoku") || id == QLatin1String("chess") || id == QLatin1String("checkers");
}

// Games played at the device whose screens save when left.
bool saves_on_leave(const QString &id)
{
    static const QStringList ids{"nuf_flight", "nuf_snake", "sudoku", "checkers", "chess", "numbers", "mines", "merge",
                                 "nuts", "battleship", "hockey", "traffic", "nufets", "maze", "tower", "nonogram"};
    return ids.contains(id) || collection_ids().contains(id);
}

// Where a rebuild keeps the id of the running game, per game.
QString *rebuild_field(Main *m, const QString &id)
{
    static const struct { const char *id; QString Main::*field; } rows[] = {
        {"sudoku", &Main::sudoku_resume_id},   {"checkers", &Main::checkers_resume_id},
        {"chess", &Main::chess_resume_id},     {"nufets", &Main::nufets_resume_id},
        {"maze", &Main::maze_resume_id},       {"tower", &Main::tower_resume_id},
        {"hockey", &Main::hockey_resume_id},   {"battleship", &Main::battleship_resume_id},
        {"nuts", &Main::nuts_resume_id},       {"merge", &Main::merge_resume_id},
        {"numbers", &Main::number_resume_id},  {"nonogram", &Main::nonogram_id},
        {"mines", &Main::mines_resume_id},
    };
    if (collection_ids().contains(id))
        return &m->collection_resume_id;
    for (const auto &row : rows)
        if (id == QLatin1String(row.id))
            return &(m->*row.field);
    return nullptr;
}

} // namespace

GameScreen *Main::hosted_screen() const
{
    return table_game ? dynamic_cast<GameScreen *>(table_game.data()) : nullptr;
}

void Main::_start_game(const QString &mode)
{
    // A game at the device ends any online room, also one only saved or still being made.
    if (mode != QLatin1String("online") && network &&
        (!network->room.empty() || network->has_saved_room || !network->pending.empty()))
        network->finish_room();
    // A game at the device also ends any invitation flow of the friends page.
    if (mode != QLatin1String("online") && friends)
        friends->clear_flows();
    if (tic && tic->active())
        tic->save();
    game_mode = mode;
    if (selected_game == QLatin1String("nuf_flight"))
        nuf_flight_session = nlohmann::json::object();
    if (selected_game == QLatin1String("tic")) {
        // A series starts with X; the solo score is what the store has recorded.
        tic_round.start_series(game_variant);
        if (game_mode == QLatin1String("solo"))
            tic_round.set_scores(recorded_scores());
        _reset_board();
    }
    _show_page(QStringLiteral("play"));
}

void Main::_play()
{
    const QString id = selected_game;
    if (id == QLatin1String("tic")) {
        build_tic_board();
        return;
    }
    auto factory = screen_factories.constFind(id);
    if (factory == screen_factories.constEnd())
        return;
    QWidget *widget = (*factory)();
    auto *screen = dynamic_cast<GameScreen *>(widget);
    if (!screen) {
        delete widget;
        return;
    }
    screen->host = this;
    if (is_table_game(id)) {
        widget->setObjectName(QStringLiteral("TableGame"));
        screen->kind = id;
        screen->mode = game_mode;
        screen->resume_id = id == QLatin1String("sudoku") ? sudoku_resume_id
                            : id == QLatin1String("chess") ? chess_resume_id
                                                           : checkers_resume_id;
        sudoku_resume_id.clear();
        chess_resume_id.clear();
        checkers_resume_id.clear();
        screen->difficulty = id == QLatin1String("sudoku") ? sudoku_difficulty : ai_difficulty;
    } else if (collection_ids().contains(id)) {
        screen->kind = id;
        screen->mode = game_mode;
        screen->resume_id = collection_resume_id;
        collection_resume_id.clear();
    } else if (const PlayRow *row = play_row(id)) {
        if (row->node)
            widget->setObjectName(QString::fromLatin1(row->node));
        if (row->resume) {
            screen->resume_id = this->*(row->resume);
            (this->*(row->resume)).clear();
        }
        switch (row->mode) {
        case ModeRule::GameMode:
            screen->mode = game_mode;
            break;
        case ModeRule::OnlineOrSolo:
            screen->mode = game_mode == QLatin1String("online") ? QStringLiteral("online") : QStringLiteral("solo");
            game_mode = screen->mode;
            break;
        case ModeRule::Solo:
            game_mode = QStringLiteral("solo");
            break;
        case ModeRule::None:
            break;
        }
        if (id == QLatin1String("nonogram"))
            screen->puzzle_id = nonogram_id;
        if (id == QLatin1String("survival")) {
            screen->set_resume_state(survival_resume_state);
            survival_resume_state = nlohmann::json::object();
        }
        if (id == QLatin1String("nuf_flight"))
            screen->difficulty = QString::number(std::clamp(Preferences::intValue(settings, "nuf_flight_difficulty"), 0, 2));
    }
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table_game = widget;
    content->layout()->addWidget(widget);
    screen->start();
}

void Main::_confirm_leave_game(const QString &destination)
{
    const QString id = selected_game;
    const bool online = game_mode == QLatin1String("online");
    if (id == QLatin1String("tic") && !online) {
        if (!tic || tic->save())
            leave_to(destination);
        else
            ask_before_leaving(destination, QStringLiteral("Не удалось сохранить игру. Выйти без сохранения?"));
        return;
    }
    GameScreen *screen = hosted_screen();
    if (saves_on_leave(id) && !online && screen) {
        if (screen->save_progress())
            leave_to(destination);
        else
            // A save that keeps failing must not trap the player on the page.
            ask_before_leaving(destination, QStringLiteral("Не удалось сохранить игру. Выйти без сохранения?"));
        return;
    }
    ask_before_leaving(destination, online ? QStringLiteral("Сетевая партия сохранится. Вы сможете вернуться в неё после подключения.")
                                           : QStringLiteral("Текущая партия не сохранится. Выйти?"));
}

void Main::leave_to(const QString &destination)
{
    if (destination == QLatin1String("quit")) {
        QCoreApplication::quit();
        return;
    }
    _show_page(destination);
}

bool Main::_remember_for_rebuild()
{
    if (current_page != QLatin1String("play") || selected_game == QLatin1String("tic") ||
        game_mode == QLatin1String("online"))
        return true;
    GameScreen *screen = hosted_screen();
    if (!screen)
        return true;
    if (!screen->save_progress())
        return false;
    if (selected_game == QLatin1String("survival"))
        survival_resume_state = screen->resume_state();
    else if (QString *field = rebuild_field(this, selected_game))
        *field = screen->resume_key();
    return true;
}

void Main::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (current_page == QLatin1String("play"))
        _confirm_leave_game(QStringLiteral("quit"));
    else
        QCoreApplication::quit();
}

void Main::ask_before_leaving(const QString &destination, const QString &text)
{
    if (Modal::find(this, QStringLiteral("LeaveGameDialog")))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("LeaveGameDialog"));
    dialog->title = QStringLiteral("Выйти из игры?");
    dialog->dialog_text = text;
    dialog->set_ok_button_text(QStringLiteral("Выйти"));
    dialog->set_cancel_button_text(QStringLiteral("Остаться"));
    QPointer<Main> self(this);
    QPointer<Modal> guard(dialog);
    connect(dialog, &Modal::confirmed, this, [self, guard, destination] {
        if (guard)
            guard->dispose();
        if (self)
            self->leave_to(destination);
    });
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}
