/*
 * Runs the parts of the table screen that chess and draughts share: colour choice, undo, hints and
 * the dialogs around them. Game data stays in the owning TableGame, while this class keeps the
 * undo history, the chosen colour and the hint. Offline, an action changes that state directly and
 * then asks for a refresh and a computer move. Online, it only sends a request, and refresh()
 * later brings buttons and dialogs into line with the state that arrives. Dialogs belong to the
 * main window, so their callbacks hold guarded pointers to the screen.
 */
#include "table/checkers_play.h"

#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "table/chess_pieces.h"
#include "table/glyph.h"
#include "table/table_board.h"
#include "table/table_game.h"
#include "app/ui/table_toolkit.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

using nlohmann::json;

namespace {

// Object names double as lookup keys: Modal::find() uses them to avoid opening a dialog twice and
// to close it from elsewhere.
const char *const kColorChoice = "ColorChoice";
const char *const kColorExit = "ColorExitConfirm";
const char *const kUndoConsent = "UndoConsent";

// The first entry is the start square, so a path counts as half entered only from its second
// square on.
bool half_entered(const TableGame *g) { return g->path.is_array() && g->path.size() > 1; }

// Anything but 2, including a missing turn or a state that is no object, reads as seat 1.
int state_turn(const json &s)
{
    const json t = s.is_object() ? s.value("turn", json(1)) : json(1);
    return t == 2 ? 2 : 1;
}

} // namespace

void CheckersPlay::setup(TableGame *owner)
{
    game = owner;
    Main *h = game->host;
    TableToolkit kit(h);
    QWidget *row = h->_row(nullptr, 8);
    row->setObjectName(QStringLiteral("CheckersActions"));
    undo_button = kit._icon_button(QStringLiteral("undo"), [this] { undo(); }, QStringLiteral("Отменить ход"));
    undo_button->setObjectName(QStringLiteral("UndoButton"));
    hint_button = kit._icon_button(QStringLiteral("hint"), [this] { suggest(); }, QStringLiteral("Подсказка"));
    hint_button->setObjectName(QStringLiteral("CheckersHintButton"));
    for (QPushButton *b : {undo_button.data(), hint_button.data()}) {
        b->setMinimumSize(48, 44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFocusPolicy(Qt::NoFocus);
        row->layout()->addWidget(b);
    }
    // The spinner sits inside the hint button and stays hidden until refresh() sees a running
    // "hint" job.
    hint_spinner = new Glyph(hint_button, h->frames);
    hint_spinner->kind = QStringLiteral("spinner");
    hint_spinner->setFixedSize(28, 28);
    hint_spinner->hide();
    auto *centre = new QHBoxLayout(hint_button);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(hint_spinner, 0, Qt::AlignCenter);
    game->layout_box->addWidget(row);
}

// Returns the colour this player moves, 1 or 2. Online, `colors` maps the room seat to a colour:
// with yourSeat 2 and colors {"1": 2, "2": 1} the answer is 1. Until a valid entry exists, the
// room seat itself is used. Offline it is `human`.
int CheckersPlay::seat() const
{
    if (game->mode == QLatin1String("online")) {
        const json room = game->room ? game->room() : json::object();
        const json own = room.is_object() ? room.value("yourSeat", json(1)) : json(1);
        const int mine = own.is_number_integer() ? own.get<int>() : 1;
        const json colors = game->state.value("colors", json::object());
        const std::string key = std::to_string(mine);
        if (colors.is_object() && colors.contains(key) && (colors[key] == 1 || colors[key] == 2))
            return colors[key].get<int>();
        return mine == 2 ? 2 : 1;
    }
    return human;
}

bool CheckersPlay::pending() const
{
    if (choosing)
        return true;
    if (game->mode != QLatin1String("online"))
        return false;
    const auto colors = game->state.find("colors");
    // An empty object means the colours are still open. A state with no `colors` at all is not
    // waiting for a choice.
    return colors != game->state.end() && colors->is_object() && colors->empty();
}

void CheckersPlay::new_round()
{
    history = json::array();
    hint = json::array();
    human = 1;
    choosing = false;
    // Online, the dialog is opened by refresh_online() instead, once the room is ready for it.
    if (game->mode == QLatin1String("online") || !game->host || game->host->options.test)
        return;
    // Set before the dialog exists, so pending() already holds during the delay; choose_dialog()
    // would return at once without it.
    choosing = true;
    QPointer<TableGame> g(game);
    // A zero timer fires from the event loop after the current call has unwound. With `game` as
    // its context it is dropped if the screen is destroyed first.
    QTimer::singleShot(0, game, [this, g] {
        if (g)
            choose_dialog();
    });
}

void CheckersPlay::choose_dialog()
{
    Main *h = game->host;
    // The call is often delayed, so everything is tested again: the screen may have been detached,
    // the colour settled or the dialog opened meanwhile.
    if (!h || !game->parent() || !pending() || Modal::find(h, QString::fromLatin1(kColorChoice)))
        return;
    auto *dialog = new Modal(h);
    dialog->setObjectName(QString::fromLatin1(kColorChoice));
    dialog->title = QStringLiteral("Выберите цвет");
    dialog->confirmation = false;
    auto *row = h->_row(dialog, 12);
    const bool chess = game->kind == QLatin1String("chess");
    TableToolkit kit(h);
    QPushButton *first = nullptr;
    for (const char *choice : {"white", "black", "random"}) {
        const QString name = QString::fromLatin1(choice);
        // The dialog lives on the window, so its buttons check that the screen is still there.
        QPointer<TableGame> g(game);
        QPushButton *b = h->_button(QString(), [g, name] {
            if (g && g->play)
                g->play->color_chosen(name);
        });
        b->setObjectName(QStringLiteral("Color_") + name);
        kit._stable_button(b, true);
        b->setMinimumSize(64, 72);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *centre = new QHBoxLayout(b);
        centre->setContentsMargins(0, 0, 0, 0);
        if (chess && name != QLatin1String("random")) {
            auto *picture = new QLabel(b);
            // Without this the label would take the clicks meant for the button beneath it.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            const qreal dpr = b->devicePixelRatioF();
            // Drawn in device pixels and then tagged with the ratio, so it stays sharp at 56
            // logical pixels; at a ratio of 1.5 the image is asked for at 84.
            QImage image = ChessPieces::scaled(name == QLatin1String("white") ? 6 : -6, int(56 * dpr));
            QPixmap pm = QPixmap::fromImage(image);
            pm.setDevicePixelRatio(dpr);
            picture->setPixmap(pm);
            picture->setFixedSize(56, 56);
            centre->addWidget(picture, 0, Qt::AlignCenter);
        } else {
            auto *glyph = new Glyph(b, h->frames);
            glyph->kind = name == QLatin1String("random") ? QStringLiteral("dice") : name;
            glyph->setFixedSize(56, 56);
            centre->addWidget(glyph, 0, Qt::AlignCenter);
        }
        row->layout()->addWidget(b);
        if (!first)
            first = b;
    }
    QPointer<TableGame> owner(game);
    // Cancelling the choice leads to the exit question, and only confirming that one leaves the
    // page.
    QObject::connect(dialog, &Modal::canceled, dialog, [owner] {
        if (owner && owner->play)
            owner->play->confirm_exit();
    });
    dialog->popup_centered();
    if (dialog->action_row())
        dialog->action_row()->hide();
    if (first)
        first->setFocus();
}

// Online, the choice is only sent; `human` stays as it is and seat() follows the colours in the
// state. Offline, it takes effect here and the computer may have to open the game.
void CheckersPlay::color_chosen(const QString &choice)
{
    if (game->mode == QLatin1String("online")) {
        if (game->send)
            game->send({{"kind", "color"}, {"color", choice.toStdString()}});
    } else {
        // Any other choice is random: bounded(2) yields 0 or 1, so the seat becomes 1 or 2.
        if (choice == QLatin1String("white"))
            human = 1;
        else if (choice == QLatin1String("black"))
            human = 2;
        else
            human = 1 + int(QRandomGenerator::global()->bounded(2));
        // Cleared before the computer move and the refresh, so both find pending() false.
        choosing = false;
        if (game->clock_ready)
            game->chess_clock.reset();
        game->_checkers_computer_move();
    }
    if (Modal *d = Modal::find(game->host, QString::fromLatin1(kColorChoice)))
        d->dispose();
    game->refresh();
}

void CheckersPlay::confirm_exit()
{
    Main *h = game->host;
    if (!h || Modal::find(h, QString::fromLatin1(kColorExit)))
        return;
    auto *ask = new Modal(h);
    ask->setObjectName(QString::fromLatin1(kColorExit));
    ask->title = QStringLiteral("Выйти из игры?");
    ask->dialog_text = QStringLiteral("Вернуться к выбору режима?");
    ask->set_ok_button_text(QStringLiteral("Выйти"));
    ask->set_cancel_button_text(QStringLiteral("Остаться"));
    QPointer<TableGame> g(game);
    QPointer<Main> host(h);
    QObject::connect(ask, &Modal::confirmed, ask, [ask, g, host] {
        ask->dispose();
        // If saving fails the page is not left, and the colour dialog stays where it is.
        if (!g || !host || !g->save_progress())
            return;
        if (Modal *d = Modal::find(host, QString::fromLatin1(kColorChoice)))
            d->dispose();
        host->_show_page(QStringLiteral("detail"));
    });
    QObject::connect(ask, &Modal::canceled, ask, &Modal::dispose);
    ask->popup_centered();
}

// Brings buttons, status text and dialogs into line with the current state. The order matters for
// the status text: an undo request is handled last and overrides the colour prompt.
void CheckersPlay::refresh()
{
    if (game->state.empty())
        return;
    const bool online = game->mode == QLatin1String("online");
    const json &s = game->state;
    if (undo_button) {
        if (online) {
            const json request = s.value("undo_request", json(0));
            // One request at a time: 0 or null means none is outstanding. The state must also
            // allow undo and the link must be up.
            undo_button->setEnabled(s.value("can_undo", json(false)) == true && (request == 0 || request.is_null())
                                    && game->link_ready());
        } else {
            // Offline there is something to take back if a move is partly entered or an earlier
            // state is stored.
            undo_button->setEnabled(half_entered(game) || !history.empty());
        }
    }
    if (hint_button) {
        // After a chess engine failure the hint button serves as a retry, so it is enabled even
        // when the player cannot act.
        const bool retry = game->kind == QLatin1String("chess") && !game->engine_failure.isEmpty();
        hint_button->setEnabled(game->can_act() || retry);
        const bool spinning = game->job == QLatin1String("hint");
        // The icon is rebuilt only when the spinner has to change, not on every refresh.
        if (hint_spinner && hint_spinner->isVisible() != spinning) {
            hint_spinner->setVisible(spinning);
            hint_button->setProperty("white_icon", spinning ? QPixmap() : Icons::texture(QStringLiteral("hint")));
            TableToolkit(game->host)._stable_button(hint_button, true);
            if (spinning)
                hint_button->setIcon(QIcon());
        }
    }
    if (pending()) {
        game->status->setText(QStringLiteral("Выберите цвет"));
        if (online)
            refresh_online();
    } else {
        // This adds to the text already in the label, so the label must have been rewritten
        // earlier in the same refresh or the suffix would pile up.
        if (game->mode != QLatin1String("local") && game->detail)
            game->detail->setText(game->detail->text() + QStringLiteral(" · Вы — ")
                                  + (seat() == 2 ? QStringLiteral("чёрные") : QStringLiteral("белые")));
        // Closes the choice once the colour is settled, which online can happen through a new
        // state instead of a click.
        if (Modal *d = game->host ? Modal::find(game->host, QString::fromLatin1(kColorChoice)) : nullptr)
            d->dispose();
    }
    if (online) {
        const json request = s.value("undo_request", json(0));
        Modal *consent = Modal::find(game->host, QString::fromLatin1(kUndoConsent));
        if (request.is_number_integer() && request != 0) {
            game->status->setText(QStringLiteral("Ожидание отмены хода"));
            const json room = game->room ? game->room() : json::object();
            const json own = room.value("yourSeat", json(0));
            // The request holds the asking seat. With request 2, seat 2 just sees the waiting text
            // while seat 1 gets the dialog. Nothing opens while a command is still waiting, such
            // as the reply just sent.
            if (request != own && !consent && !(game->command_waiting && game->command_waiting()))
                open_consent();
        } else if (consent) {
            // The request has gone, so a question still open no longer has anything to answer.
            consent->dispose();
        }
    }
}

void CheckersPlay::refresh_online()
{
    const json room = game->room ? game->room() : json::object();
    const json own = room.value("yourSeat", json(0));
    const json chosen = game->state.value("color_choices", json::array());
    bool waiting = false;
    // `color_choices` lists the seats that have chosen; finding our own there means only the
    // opponent is awaited.
    if (chosen.is_array())
        for (const json &c : chosen)
            waiting = waiting || c == own;
    if (waiting) {
        game->status->setText(QStringLiteral("Ожидание выбора соперника"));
        return;
    }
    const json round = room.value("round", json(0));
    const int r = round.is_number_integer() ? round.get<int>() : 0;
    // Prompts once per round, however many refreshes follow. The initial -1 differs from round 0,
    // so a room without a usable round number is still prompted.
    if (game->link_ready() && room.value("status", json("")) == "playing" && prompted_round != r) {
        prompted_round = r;
        QPointer<TableGame> g(game);
        QTimer::singleShot(0, game, [this, g] {
            if (g)
                choose_dialog();
        });
    }
}

void CheckersPlay::open_consent()
{
    auto *d = new Modal(game->host);
    d->setObjectName(QString::fromLatin1(kUndoConsent));
    d->title = QStringLiteral("Отменить последний ход?");
    d->dialog_text = QStringLiteral("Соперник просит вернуть позицию перед последним ходом.");
    d->set_ok_button_text(QStringLiteral("Разрешить"));
    d->set_cancel_button_text(QStringLiteral("Отказать"));
    QPointer<TableGame> g(game);
    QObject::connect(d, &Modal::confirmed, d, [g, d] {
        // Only hidden here; the dispose calls are in refresh(), for a request that has gone, and
        // in close_dialogs().
        d->hide();
        if (g && g->send)
            g->send({{"kind", "undo_reply"}, {"accept", true}});
    });
    QObject::connect(d, &Modal::canceled, d, [g] {
        if (g && g->send)
            g->send({{"kind", "undo_reply"}, {"accept", false}});
    });
    d->popup_centered();
}

void CheckersPlay::close_dialogs()
{
    if (!game->host)
        return;
    for (const char *name : {kColorChoice, kColorExit, kUndoConsent})
        if (Modal *d = Modal::find(game->host, QString::fromLatin1(name)))
            d->dispose();
}

// Call this before the move changes the state, because undo() restores exactly what is stored
// here. The old hint belonged to the previous position and is dropped.
void CheckersPlay::remember()
{
    hint = json::array();
    history.push_back(game->state);
}

void CheckersPlay::stop_job() { game->stop_job(); }

// A half-entered move is simply discarded and the state stays. Otherwise the last stored state
// comes back, and in solo play further ones until it is the human's turn. Online, only a request
// goes out.
void CheckersPlay::undo()
{
    if (game->mode == QLatin1String("online")) {
        if (game->send)
            game->send({{"kind", "undo_request"}});
        return;
    }
    // Stopped first, so that a search begun for the old position does not carry on while the state
    // is replaced.
    stop_job();
    // A finished game has already been counted. Its result is taken back while the state still
    // holds the outcome, and if the solo record cannot be removed the position stays as it is.
    if (game->completion_recorded) {
        const std::string outcome = game->state.value("outcome", std::string());
        if (game->mode == QLatin1String("solo")) {
            if (!game->game_store || !game->game_store->remove_result(game->puzzle_id.toStdString()))
                return;
        } else {
            const std::string key = outcome == "1" ? "X" : outcome == "2" ? "O" : "draw";
            const json v = game->checkers_scores.value(key, json(0));
            // Kept at zero or above, and a score that is not an integer counts as 0.
            game->checkers_scores[key] = std::max<long long>(0, (v.is_number_integer() ? v.get<long long>() : 0) - 1);
        }
        game->completion_recorded = false;
    }
    if (!half_entered(game)) {
        if (history.empty())
            return;
        game->state = history.back();
        history.erase(history.size() - 1);
        // With a white human and stored turns 1, 2, the first step restores turn 2 and the loop
        // goes on to turn 1. A black human can run out of history at the opening position; the
        // computer call at the end then lets white move again.
        if (game->mode == QLatin1String("solo"))
            while (!history.empty() && state_turn(game->state) != human) {
                game->state = history.back();
                history.erase(history.size() - 1);
            }
    }
    if (game->kind == QLatin1String("chess"))
        game->chess_clock.reset();
    game->path = json::array();
    game->selected = -1;
    hint = json::array();
    if (TableBoard *b = game->board_view) {
        // Forgetting what was shown makes the next sync show the restored position at once.
        b->moving_path.clear();
        b->shown_board.clear();
    }
    game->save_progress();
    game->refresh();
    // Comes last, when the restored position has been saved and shown and it may be the computer's
    // turn.
    game->_checkers_computer_move();
}

void CheckersPlay::suggest()
{
    // In this state the button repeats the failed computer move and gives no hint.
    if (game->kind == QLatin1String("chess") && !game->engine_failure.isEmpty()) {
        game->engine_failure.clear();
        game->_checkers_computer_move();
        game->refresh();
        return;
    }
    if (!game->can_act())
        return;
    const TableGame::Chooser choose = game->rules_chooser();
    if (!choose)
        return;
    // Squares entered so far are dropped, since the hint is worked out for the whole move from the
    // stored position.
    game->path = json::array();
    game->selected = -1;
    // The job captures its own copy, so later changes to the live state do not reach the search.
    const json copy = game->state;
    game->_start_job(QStringLiteral("hint"),
                     [choose, copy](const JobStop &stop) { return choose(copy, "impossible", stop); });
}
