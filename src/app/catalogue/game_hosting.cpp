/*
 * Starts a game, puts its screen on the play page, and saves or asks before the player leaves it.
 * _start_game() closes what the new game replaces and shows the page; _play() makes the screen
 * from the catalogue's maker, fills in its fields and starts it. Leaving and closing the window
 * both pass through _confirm_leave_game(), which ends in leave_to() at once or after a question.
 * _remember_for_rebuild() saves the running game and keeps what resumes it. The game "tic" has a
 * board of its own and takes separate branches throughout.
 */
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

GameScreen *Main::hosted_screen() const
{
    // A cross-cast from the widget to its other base: null when no game is shown or when the
    // widget is no GameScreen, so callers must check.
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
    // Saved before the new mode and round replace those of the running game.
    if (tic && tic->active())
        tic->save();
    game_mode = mode;
    // A fresh start must not carry on from the session of an earlier flight.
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
    // The maker promises only a QWidget. One that is no GameScreen has no owner yet, so it is
    // deleted here.
    if (!screen) {
        delete widget;
        return;
    }
    screen->host = this;
    if (const GameEntry *game = find_game(id)) {
        const PlaySetup &play = game->play;
        if (play.node)
            widget->setObjectName(QString::fromLatin1(play.node));
        if (play.kind)
            screen->kind = id;
        // The entry points to the string in Main that holds this game's resume key. It is cleared
        // once read, so it serves a single start and the next one opens a new game.
        if (play.resume) {
            screen->resume_id = this->*play.resume;
            (this->*play.resume).clear();
        }
        switch (play.mode) {
        case ModeRule::GameMode:
            screen->mode = game_mode;
            break;
        case ModeRule::OnlineOrSolo:
            // Any mode but "online", such as "local", becomes "solo". It is written back to
            // game_mode because the checks on leaving read that one.
            screen->mode = game_mode == QLatin1String("online") ? QStringLiteral("online") : QStringLiteral("solo");
            game_mode = screen->mode;
            break;
        case ModeRule::Solo:
            game_mode = QStringLiteral("solo");
            break;
        case ModeRule::None:
            break;
        }
        // Runs after the general fields are set, so a game can still change them before the start.
        if (play.prepare)
            play.prepare(*this, *screen);
    }
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table_game = widget;
    content->layout()->addWidget(widget);
    // Comes last: the fields are filled, the widget is in the layout, and hosted_screen() already
    // finds it.
    screen->start();
}

void Main::_confirm_leave_game(const QString &destination)
{
    const QString id = selected_game;
    const bool online = game_mode == QLatin1String("online");
    if (id == QLatin1String("tic") && !online) {
        // Without a board there is nothing to save, so the player leaves at once; only a failed
        // save leads to the question.
        if (!tic || tic->save())
            leave_to(destination);
        else
            ask_before_leaving(destination, QStringLiteral("Не удалось сохранить игру. Выйти без сохранения?"));
        return;
    }
    GameScreen *screen = hosted_screen();
    const GameEntry *game = find_game(id);
    // Only local games that save on leaving go this way. Online games and those that lose their
    // progress fall through to the question below, each with its own text.
    if (game && game->play.saves_on_leave && !online && screen) {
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
    // "quit" is a reserved destination that ends the program; other values are page names.
    if (destination == QLatin1String("quit")) {
        QCoreApplication::quit();
        return;
    }
    _show_page(destination);
}

// False only when the save fails; true also when there is nothing to keep, as away from the play
// page, in an online game or in "tic".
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
    if (const GameEntry *game = find_game(selected_game)) {
        // A game's own hook takes precedence over the plain key. The key is read after the save
        // and lands in the same string that _play() reads and clears.
        if (game->play.remember)
            game->play.remember(*this, *screen);
        else if (game->play.resume)
            this->*game->play.resume = screen->resume_key();
    }
    return true;
}

void Main::closeEvent(QCloseEvent *event)
{
    // Refused on every page, since the answer to the question comes only later; choosing to stay
    // must leave the window open.
    event->ignore();
    if (current_page == QLatin1String("play"))
        _confirm_leave_game(QStringLiteral("quit"));
    else
        QCoreApplication::quit();
}

void Main::ask_before_leaving(const QString &destination, const QString &text)
{
    // Closing the window repeatedly must not stack dialogs; the one already open keeps its text
    // and destination.
    if (Modal::find(this, QStringLiteral("LeaveGameDialog")))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("LeaveGameDialog"));
    dialog->title = QStringLiteral("Выйти из игры?");
    dialog->dialog_text = text;
    dialog->set_ok_button_text(QStringLiteral("Выйти"));
    dialog->set_cancel_button_text(QStringLiteral("Остаться"));
    // The dialog or the window may be gone when the answer arrives, so both are held by pointers
    // that turn null on deletion.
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
