/*
 * Runs the number-matching screen for solo and online play. `start` needs the host set first; it
 * builds the widgets and then shows the network game, a resumed one or a new one. A solo move
 * passes from `choose_cell` or `add` through `action`, which lets the rules change the state, puts
 * the previous state into `history`, saves and refreshes. Online the same actions are sent as
 * commands and the local state is left alone. `history` holds whole states, oldest first, so undo
 * takes the last entry and reset the first.
 */
#include "games/numbers/number_game.h"

#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "foundation/random_id.h"
#include "app/ui/modal.h"
#include "app/ui/shell_widgets.h"
#include "games/numbers/number_board.h"
#include "games/numbers/number_help.h"
#include "games/numbers/number_rules.h"
#include "foundation/number_store.h"
#include "online/network_client.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"
#include "games/kit/online_link.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

using nlohmann::json;

namespace {

// A missing or non-integer counter reads as 0, so partial states can be queried without throwing.
int64_t count(const json &s, const char *key)
{
    const auto it = s.find(key);
    return it != s.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

} // namespace

NumberGame::NumberGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NumberGame"));
    // With this screen as the timer's context, Qt drops a pending callback when the screen is
    // destroyed.
    later = [this](int ms, std::function<void()> callback) { QTimer::singleShot(ms, this, std::move(callback)); };
}

// Defined here, where TableToolkit is a complete type, as the owning pointer needs that to delete
// it.
NumberGame::~NumberGame() = default;

// Null without a host or a store of this type; `save_progress` counts that as a failed save.
NumberStore *NumberGame::store() const
{
    return host ? dynamic_cast<NumberStore *>(host->store("number_store")) : nullptr;
}

void NumberGame::start()
{
    if (!host)
        return;
    // Must exist before `build`, which makes most of its widgets through it.
    helper = std::make_unique<TableToolkit>(host);
    build();
    if (online())
        update_network();
    else if (!resume())
        initial();
}

void NumberGame::stop()
{
    // Leaving said what it had to when the host asked to save; going away is quiet.
    save_progress(false);
    helper.reset();
}

void NumberGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The buttons keep these callbacks after `build` returns, so each one checks that the screen
    // still exists.
    QPointer<NumberGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    reset_button = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->reset_game(); },
                                        QStringLiteral("Начать заново"));
    reset_button->setObjectName(QStringLiteral("NumberReset"));
    help_button = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                       QStringLiteral("Правила"));
    help_button->setObjectName(QStringLiteral("NumberHelpButton"));
    helper->_header_icons(row, {reset_button.data(), help_button.data()});
    new_button = helper->_new_game_button(QStringLiteral("NumberNewGame"), [self] { if (self) self->new_round(); });
    new_button->setFixedSize(100, 40);
    row->addWidget(new_button, 0, Qt::AlignVCenter);

    const InfoPanel info = helper->_info_panel(QStringLiteral("NumberInfo"), QStringLiteral("NumberStatus"),
                                               QStringLiteral("NumberDetailLine"));
    status = info.status;
    detail = info.detail;
    column->addWidget(info.box);

    scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("NumberScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The board takes the viewport's width, while its height follows the minimum set in
    // `_fit_board`; that minimum is what makes the field scroll.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    board = new NumberBoard(this);
    // The scroll area becomes the owner of the board here, while the board keeps a separate
    // guarded pointer to this screen.
    scroll->setWidget(board);
    // The scroll area fills its widget with the window colour; below the last row
    // the screen's own background shows instead.
    board->setAutoFillBackground(false);
    // The viewport can change size without this widget doing so, hence the event filter.
    scroll->viewport()->installEventFilter(this);
    // The board draws just the rows around the bar's value, so scrolling has to ask for a repaint.
    connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, board, [self] {
        if (self && self->board)
            self->board->update();
    });
    column->addWidget(scroll, 1);

    result_button = host->_button(QStringLiteral("Поле очищено · Новая игра"), [self] { if (self) self->new_round(); }, true);
    result_button->setObjectName(QStringLiteral("NumberResult"));
    result_button->hide();
    column->addWidget(result_button);
    build_toolbar();
}

void NumberGame::build_toolbar()
{
    QPointer<NumberGame> self(this);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("NumberToolbar"));
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    undo_button = helper->_icon_button(QStringLiteral("undo"), [self] { if (self) self->undo(); }, QStringLiteral("Отменить"));
    undo_button->setObjectName(QStringLiteral("NumberUndo"));
    hint_button = helper->_icon_button(QStringLiteral("hint"), [self] { if (self) self->show_hint(); },
                                       QStringLiteral("Подсказка"));
    hint_button->setObjectName(QStringLiteral("NumberHint"));
    add_button = host->_button(QStringLiteral("Добавить"), [self] { if (self) self->add(); });
    add_button->setObjectName(QStringLiteral("NumberAdd"));
    helper->_stable_button(add_button, true);
    for (QPushButton *b : {undo_button.data(), hint_button.data(), add_button.data()}) {
        b->setMinimumSize(48, 44);
        b->setFixedHeight(44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        line->addWidget(b, 1);
    }
    // The cast relies on `build` having installed a QVBoxLayout on this widget before it calls
    // this.
    static_cast<QBoxLayout *>(layout())->addWidget(bar);
}

bool NumberGame::eventFilter(QObject *watched, QEvent *event)
{
    // Only observes the resize: the event is passed on, so the viewport still handles it.
    if (scroll && watched == scroll->viewport() && event->type() == QEvent::Resize)
        _fit_board();
    return QWidget::eventFilter(watched, event);
}

bool NumberGame::resume()
{
    struct Resumed {
        json state, history;
    };
    const std::optional<Resumed> saved =
        kit::resume_saved(store(), resume_id, [](const json &game) -> std::optional<Resumed> {
            // A damaged game, or one with a damaged history, starts a new game and stays
            // in its row untouched.
            const std::optional<json> restored = TableToolkit::_integers(game.value("state", json()));
            // A row without a history is still playable; it resumes with nothing to undo.
            const std::optional<json> past = TableToolkit::_integers(game.value("history", json::array()));
            if (!restored || !NumberRules::valid(*restored) || !past || !past->is_array())
                return std::nullopt;
            // Undo and reset put these entries back into play without checking them again, so one
            // bad entry rejects the whole game.
            for (const json &entry : *past)
                if (!NumberRules::valid(entry))
                    return std::nullopt;
            return Resumed{*restored, *past};
        });
    if (!saved)
        return false;
    state = saved->state;
    history = saved->history;
    // Keeping the id makes later saves go to the same row instead of creating a second one.
    puzzle_id = resume_id;
    clear_marks();
    cached_epoch = -1;
    refresh();
    return true;
}

void NumberGame::initial()
{
    state = NumberRules::initial(host ? host->game_variant.toStdString() : std::string("classic"));
    history = json::array();
    // A fresh id gives the new game its own row, so saving it does not overwrite the game that was
    // on screen before.
    puzzle_id = random_hex_id();
    clear_marks();
    // Reset wherever the state is replaced as a whole, in resume, undo and reset too, while a
    // normal move through `action` leaves it alone.
    cached_epoch = -1;
    refresh();
}

// Marks are ids of cells in the current state, so they are dropped when another state takes its
// place.
void NumberGame::clear_marks()
{
    selected = -1;
    hint_ids.clear();
    errors.clear();
}

void NumberGame::choose_cell(int i)
{
    // Catches what `cell_at` can return for a point off the field, -1 or an index past the end, as
    // well as cleared cells, which hold 0.
    if (!available() || i < 0 || i >= int(state["board"].size()) || state["board"][size_t(i)] == 0)
        return;
    errors.clear();
    hint_ids.clear();
    const int64_t id = state["ids"][size_t(i)].get<int64_t>();
    // If the selected id is no longer on the field the position is negative, and this tap starts a
    // new selection instead of a pair.
    const int at = selected >= 0 ? NumberRules::position_of(state, selected) : -1;
    if (id == selected) {
        selected = -1;
    } else if (at < 0) {
        // The id is kept, not the index, and its position is looked up again at the next tap.
        selected = id;
    } else if (NumberRules::linked(state["board"], at, i)) {
        // The link is tested locally first, so a pair that does not match is marked at once and no
        // command is sent for it.
        action(json{{"kind", "pair"}, {"ids", {selected, id}}});
    } else {
        errors = {selected, id};
        selected = -1;
        // Each miss gets its own token. If a second miss comes before the first timer fires, that
        // timer carries 1, finds 2 and leaves the newer marks alone; the second timer clears them.
        const int64_t token = ++error_token_;
        QPointer<NumberGame> self(this);
        later(ERROR_MS, [self, token] {
            if (!self || self->error_token_ != token)
                return;
            self->errors.clear();
            if (self->board)
                self->board->update();
        });
    }
    if (board)
        board->update();
}

void NumberGame::add()
{
    action(json{{"kind", "add"}, {"epoch", state.is_object() ? count(state, "epoch") : 0}});
}

void NumberGame::action(const json &value)
{
    if (!available())
        return;
    if (online()) {
        if (NetworkClient *n = network())
            n->command(QStringLiteral("move"), value);
        return;
    }
    // `apply` edits the state in place, so the copy for undo is taken beforehand. It joins the
    // history only when the move was accepted, so a refused move leaves no step to undo.
    json before = state;
    if (!NumberRules::apply(state, value))
        return;
    history.push_back(std::move(before));
    clear_marks();
    // Saved after the push, so the stored history already contains the state before this move.
    save_progress();
    refresh();
    // Adding numbers shows the end of the field. A rise in `cleared`, measured against the state
    // just pushed, returns to the top.
    if (value.value("kind", "") == "add")
        scroll_to(-1, true);
    else if (count(state, "cleared") > count(history.back(), "cleared"))
        scroll_to(0, true);
}

// A negative `y` means the end of the field. The bar's maximum is known only after the new height
// has been laid out, so a move that changes the field waits one turn of the event loop; scrolling
// at once would stop at the old end.
void NumberGame::scroll_to(int y, bool next_frame)
{
    QPointer<NumberGame> self(this);
    auto move = [self, y] {
        if (!self || !self->scroll || !self->isVisible())
            return;
        QScrollBar *bar = self->scroll->verticalScrollBar();
        bar->setValue(y < 0 ? bar->maximum() : y);
    };
    if (next_frame)
        QTimer::singleShot(0, this, move);
    else
        move();
}

void NumberGame::show_hint()
{
    if (!available())
        return;
    selected = -1;
    hint_ids.clear();
    // With no pair in the cache the list stays empty, and the focus moves to the add button to
    // point at the move that is left.
    for (const json &id : cached_pair)
        hint_ids.push_back(id.get<int64_t>());
    if (hint_ids.empty()) {
        if (add_button)
            add_button->setFocus(Qt::OtherFocusReason);
    } else if (board && scroll) {
        const int at = NumberRules::position_of(state, hint_ids[0]);
        const int row = std::max(0, at) / NumberRules::WIDTH;
        // Leaves 20 px above the row: with a board 360 wide, cell 30 is in row 3, which starts at
        // 120, so the bar goes to 100. For the top row the result would be -20 and is raised to 0.
        scroll->verticalScrollBar()->setValue(std::max(0, int(row * board->width() / double(NumberRules::WIDTH)) - 20));
    }
    if (board)
        board->update();
}

void NumberGame::undo()
{
    if (online()) {
        NetworkClient *n = network();
        const json &s = state;
        // Online an undo is a request, not a step back. It is sent only if the state allows it and
        // no request is already pending, so repeated presses do not send more.
        if (kit::may_send(n) && s.is_object() && JsonFields::bool_or(s, "can_undo", false)
            && count(s, "undo_request") == 0)
            n->command(QStringLiteral("move"), json{{"kind", "undo_request"}});
        return;
    }
    if (!state.is_object() || history.empty())
        return;
    state = history.back();
    history.erase(history.end() - 1);
    clear_marks();
    cached_epoch = -1;
    // Saved at once, so the move does not come back when the game is reopened.
    save_progress();
    refresh();
}

void NumberGame::reset_game()
{
    // Without history the field is already the initial one, and there is nothing to ask about.
    if (online() || history.empty() || !host)
        return;
    QPointer<NumberGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Начать заново?"),
                       QStringLiteral("Вернуть исходное поле этой партии и обнулить её очки?"), QStringLiteral("Сбросить"),
                       [self] {
                           // Checked again because the history can become empty while the dialog
                           // is open.
                           if (!self || self->history.empty())
                               return;
                           // The first entry is the state before the first move. It has to be
                           // copied before the history is emptied on the next line.
                           self->state = self->history[0];
                           self->history = json::array();
                           self->clear_marks();
                           self->cached_epoch = -1;
                           self->save_progress();
                           self->refresh();
                       });
}

void NumberGame::new_round()
{
    if (online()) {
        NetworkClient *n = network();
        // A shared field can be replaced only after it is solved, and then by telling the server
        // this player is ready; until that point the player just gets a notice.
        if (state.is_object() && state.value("outcome", "") == "solved") {
            if (n)
                n->command(QStringLiteral("ready"));
        } else if (host) {
            host->_auth_notice(
                QStringLiteral("Совместное поле продолжается до очистки. Для другой партии создайте новую комнату."));
        }
        return;
    }
    // Confirmation is asked only for a game with moves and no outcome. An untouched or finished
    // one is replaced straight away.
    const bool started = state.is_object() && count(state, "actions") > 0 && state.value("outcome", "").empty();
    if (!started) {
        initial();
        return;
    }
    if (!host)
        return;
    QPointer<NumberGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Текущая партия останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           // The new game starts only if the current one was stored, so a failed
                           // save leaves it on screen instead of losing it.
                           if (self && self->save_progress())
                               self->initial();
                       });
}

// True also means there was nothing to save, as with an online game or one without an id, so
// callers do not take that for a failure. With `notify` off a failed save is still returned but
// not shown.
bool NumberGame::save_progress(bool notify)
{
    if (!state.is_object() || online() || puzzle_id.isEmpty())
        return true;
    NumberStore *s = store();
    const bool ok = s && s->persist(puzzle_id.toStdString(), state, history);
    if (!ok && notify)
        kit::save_failed_once(host, this, warning);
    return ok;
}

void NumberGame::_fit_board()
{
    if (!board)
        return;
    const int rows = state.is_object() && state.contains("board") && state["board"].is_array()
        ? int(state["board"].size()) / NumberRules::WIDTH
        : 0;
    // Rounded up so the last row is not cut, plus a pixel at the top and the bottom: 12 rows of 40
    // need 482.
    const int height = int(std::ceil(board->cell_size() * rows)) + 2;
    // The board's own resize calls this function again, so setting the height only when it differs
    // keeps the two from triggering each other without end.
    if (board->minimumHeight() != height)
        board->setMinimumHeight(height);
    board->update();
}

void NumberGame::show_help()
{
    // The flag and the search for an open dialog both guard against a second copy. The flag goes
    // up before the dialog is opened and comes down in the callback handed to it.
    if (help_open || !host || Modal::find(this, NumberHelp::NAME))
        return;
    help_open = true;
    GameKit::open_help(this, host, NumberHelp::help(), this, [this] { help_open = false; });
}
