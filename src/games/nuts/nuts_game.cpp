/*
 * Plays one game on screen, from a fresh deal or a resumed save to its end. start() builds the
 * widgets, then resumes the game under resume_id or deals a new one. Taps arrive in select(),
 * which changes `state`, pushes the state before the move onto `history` and saves. refresh() sets
 * the texts, buttons and board from `state`; moves, undo and new deals end with it. account()
 * alone adds time, and runs ahead of a tap, an undo, a save or a pause so that the time up to that
 * moment is settled first.
 */
#include "games/nuts/nuts_game.h"

#include "foundation/random_id.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/nuts/nuts_board.h"
#include "games/nuts/nuts_help.h"
#include "games/nuts/nuts_rules.h"
#include "games/nuts/nuts_store.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

using nlohmann::json;

NutsGame::NutsGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NutsGame"));
    clock_.start();
    now = [this] { return clock_.elapsed(); };
    // The interval only sets how often the display is renewed: account() measures time with now(),
    // so a late tick loses nothing.
    ticker.setInterval(100);
    connect(&ticker, &QTimer::timeout, this, &NutsGame::tick);
}

NutsGame::~NutsGame() = default;

// Null without a host or when the host's store is of another type; save_progress() counts that as
// a failed save.
NutsStore *NutsGame::store() const
{
    return host ? dynamic_cast<NutsStore *>(host->store("nuts_store")) : nullptr;
}

QString NutsGame::outcome() const
{
    return state.is_object() ? QString::fromStdString(state.value("outcome", std::string())) : QString();
}

int NutsGame::actions() const
{
    return state.is_object() ? state.value("actions", 0) : 0;
}

// The order matters: build() uses the helper, and resume() calls the board without a null check,
// so both must exist by then. The stamp is taken last, which keeps the time spent building and
// dealing off the clock.
void NutsGame::start()
{
    if (!host)
        return;
    helper = std::make_unique<TableToolkit>(host);
    build();
    board->attach(host->frames);
    if (!resume())
        initial();
    stamp = now();
    ticker.start();
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { focus_changed(s == Qt::ApplicationActive); });
}

// Saves without a notice, since the screen is being left.
void NutsGame::stop()
{
    ticker.stop();
    save_progress(false);
    helper.reset();
}

void NutsGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    // The button callbacks hold a QPointer, so a click delivered after the screen is gone does
    // nothing.
    QPointer<NutsGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    QPushButton *reset = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->reset_game(); },
                                              QStringLiteral("Начать заново"));
    reset->setObjectName(QStringLiteral("NutsReset"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("NutsHelpButton"));
    QPushButton *next = helper->_new_game_button(QStringLiteral("NutsNewGame"), [self] { if (self) self->new_round(); });
    helper->_header_icons(row, {reset, help});
    next->setFixedSize(100, 40);
    row->addWidget(next, 0, Qt::AlignVCenter);

    const InfoPanel info = helper->_info_panel(QStringLiteral("NutsInfo"), QStringLiteral("NutsStatus"),
                                               QStringLiteral("NutsDetailLine"), 18, false);
    status = info.status;
    detail = info.detail;
    column->addWidget(info.box);

    board = new NutsBoard(this);
    column->addWidget(board, 1);
    result_button = host->_button(QString(), [self] { if (self) self->new_round(); }, true);
    result_button->setObjectName(QStringLiteral("NutsResult"));
    result_button->setParent(board);
    result_button->hide();
    connect(board, &NutsBoard::resized, this, &NutsGame::place_result_button);

    undo_button = helper->_icon_button(QStringLiteral("undo"), [self] { if (self) self->undo(); },
                                       QStringLiteral("Отменить ход"));
    undo_button->setObjectName(QStringLiteral("NutsUndo"));
    undo_button->setFixedSize(64, 44);
    column->addWidget(undo_button, 0, Qt::AlignHCenter);
}

// Centres the button over the board at 92% of its width: a board of 400 by 500 gives width 368, x
// 16 and y 222. It is a child of the board, so it is placed again at each resize.
void NutsGame::place_result_button()
{
    if (!board || !result_button)
        return;
    const int w = int(board->width() * 0.92);
    result_button->setGeometry((board->width() - w) / 2, (board->height() - 56) / 2, w, 56);
}

// Returns false, with the screen's fields untouched, when no usable save is found; start() then
// deals a new game.
bool NutsGame::resume()
{
    struct Resumed {
        json state, origin, history;
    };
    const std::optional<Resumed> saved =
        kit::resume_saved(store(), resume_id, [](const json &game) -> std::optional<Resumed> {
            const std::optional<json> whole = TableToolkit::_integers(game);
            if (!whole)
                return std::nullopt;
            // A damaged or foreign row starts a new game and is left in its table.
            const std::optional<json> restored = NutsRules::restore(whole->value("state", json()));
            const std::optional<json> dealt = NutsRules::restore(whole->value("origin", json()));
            const json past = whole->value("history", json::array());
            if (!restored || !dealt || !past.is_array())
                return std::nullopt;
            // A bad history entry is dropped alone, while a bad state or origin refuses the whole
            // save: undo can do with fewer steps, but play and restart need those two.
            json kept = json::array();
            for (const json &entry : past)
                if (const auto ok = NutsRules::restore(entry))
                    kept.push_back(*ok);
            // The oldest entries go first, so the latest moves can still be undone.
            while (int(kept.size()) > NutsRules::MAX_HISTORY)
                kept.erase(kept.begin());
            return Resumed{*restored, *dealt, kept};
        });
    if (!saved)
        return false;
    state = saved->state;
    origin = saved->origin;
    history = saved->history;
    selected = -1;
    // Keeping the id makes later saves go to the resumed game and not to a second one.
    puzzle_id = resume_id;
    board->cut();
    board->layout_scene();
    refresh();
    return true;
}

// Deals from the host's current settings and writes nothing itself. The new id keeps later saves
// apart from the game played before.
void NutsGame::initial()
{
    if (!host)
        return;
    state = NutsRules::generate(host->nuts_bolts, host->nuts_mode, host->nuts_difficulty);
    origin = state;
    history = json::array();
    selected = -1;
    puzzle_id = random_hex_id();
    stamp = now();
    if (board) {
        board->cut();
        board->layout_scene();
    }
    refresh();
}

// Adds the time since the last stamp to a running timer game and ends it at the limit. With a
// limit of 60000, 59950 spent and 100 more gives 60050, which is stored as 60000 with the outcome
// "time".
void NutsGame::account()
{
    const qint64 t = now();
    const qint64 delta = std::max<qint64>(0, t - stamp);
    // The stamp moves even when the checks below refuse the time; otherwise a pause would be added
    // in one piece at the next count.
    stamp = t;
    if (!state.is_object() || state.value("mode", 0) != 1 || actions() < 1 || !outcome().isEmpty() || background
        || help_open)
        return;
    const qint64 limit = state.value("time_limit_ms", 0LL);
    const qint64 spent = state.value("elapsed_ms", 0LL) + delta;
    if (spent >= limit) {
        state["elapsed_ms"] = limit;
        state["outcome"] = "time";
    } else {
        state["elapsed_ms"] = spent;
    }
}

void NutsGame::tick()
{
    if (!state.is_object() || state.value("mode", 0) != 1 || !outcome().isEmpty())
        return;
    account();
    // This save happens once per expiry: from the next tick on, the outcome check above returns
    // early.
    if (!outcome().isEmpty())
        save_progress();
    refresh();
}

// Handles a tap on a bolt: it picks the bolt, drops the pick when tapped again, or moves the top
// run from the picked bolt when the rules allow it.
void NutsGame::select(int index)
{
    account();
    if (!state.is_object())
        return;
    // Time may have run out since the last tick. The tap then makes no move and only saves and
    // shows the end.
    if (!outcome().isEmpty()) {
        save_progress();
        refresh();
        return;
    }
    if ((board && board->moving) || help_open)
        return;
    NutsRules::Stacks stacks = NutsRules::stacks_of(state);
    if (index < 0 || index >= int(stacks.size()))
        return;
    if (index == selected) {
        selected = -1;
    } else if (selected >= 0 && NutsRules::legal(stacks, selected, index)) {
        // Everything about the move is read before apply() changes `state`; `stacks` stays as it
        // was before the move. Moving from 1 2 2 onto 2 gives colour 2, group 2, ah 1 and bh 1,
        // the heights below the moved run on each bolt.
        const json before = state;
        const int colour = stacks[selected].back();
        const int group = NutsRules::group_size(stacks[selected]);
        const int ah = int(stacks[selected].size()) - group;
        const int bh = int(stacks[index].size());
        const int from = selected;
        NutsRules::apply(state, from, index);
        history.push_back(before);
        while (int(history.size()) > NutsRules::MAX_HISTORY)
            history.erase(history.begin());
        selected = -1;
        if (board)
            board->animate(from, index, colour, ah, bh, group);
        // Comes after the history push, so the saved row holds the move together with the step
        // that undoes it.
        save_progress();
    } else if (!stacks[index].empty()) {
        // A refused move onto a filled bolt picks that bolt instead; a refused tap on an empty one
        // leaves the selection as it was.
        selected = index;
    }
    refresh();
}

void NutsGame::refresh()
{
    if (!state.is_object())
        return;
    const int mode = state.value("mode", 0);
    if (status) {
        if (mode == 1)
            status->setText(QStringLiteral("Осталось %1").arg(TableToolkit::format_time(
                std::max<qint64>(0, state.value("time_limit_ms", 0LL) - state.value("elapsed_ms", 0LL)))));
        else if (mode == 2)
            status->setText(QStringLiteral("Осталось ходов: %1").arg(std::max(0, state.value("move_limit", 0) - actions())));
        else
            status->setText(QStringLiteral("Ходов: %1").arg(actions()));
    }
    if (detail) {
        QString text = QStringLiteral("%1 · %2 болтов").arg(NutsRules::MODES.value(mode)).arg(state.value("bolts", 0));
        // Mode 0 shows no level.
        if (mode != 0)
            text += QStringLiteral(" · ") + NutsRules::LEVELS.value(state.value("difficulty", 1));
        detail->setText(text);
    }
    if (undo_button)
        undo_button->setEnabled(!history.empty());
    if (result_button) {
        const QString end = outcome();
        // Any outcome other than "solved" and "time" reads as out of moves. While the game runs
        // the outcome is empty and the text is set too, but the button stays hidden.
        const QString text = end == QLatin1String("solved") ? QStringLiteral("Собрано! · Новая игра")
                             : end == QLatin1String("time") ? QStringLiteral("Время вышло · Новая игра")
                                                            : QStringLiteral("Ходы закончились · Новая игра");
        result_button->setText(text);
        result_button->setVisible(!end.isEmpty() && !(board && board->moving));
        place_result_button();
        result_button->raise();
    }
    if (board)
        board->update();
}

void NutsGame::undo()
{
    account();
    if (history.empty() || !state.is_object())
        return;
    // Time is not given back: a snapshot taken at 5000 ms and undone at 9000 ms comes back with
    // 9000. The rest of the snapshot, the action count included, returns as it was.
    const json spent = state.value("elapsed_ms", json(0));
    json previous = history.back();
    history.erase(history.end() - 1);
    previous["elapsed_ms"] = spent;
    // The snapshot dates from before the time ran out and has no outcome, so without this an undo
    // would revive an expired game.
    if (previous.value("mode", 0) == 1 && spent.get<long long>() >= previous.value("time_limit_ms", 0LL))
        previous["outcome"] = "time";
    state = previous;
    selected = -1;
    if (board)
        board->cut();
    save_progress();
    refresh();
}

// True also when there is no game to save; false when the store is absent or refuses. new_round()
// relies on the result before it replaces a game.
bool NutsGame::save_progress(bool notify)
{
    account();
    if (!state.is_object() || puzzle_id.isEmpty())
        return true;
    NutsStore *s = store();
    const bool ok = s && s->persist(puzzle_id.toStdString(), state, history, origin);
    if (!ok && notify)
        kit::save_failed_once(host, this, warning);
    return ok;
}

void NutsGame::new_round()
{
    // An unplayed or finished game is replaced without asking.
    if (actions() == 0 || !outcome().isEmpty()) {
        initial();
        return;
    }
    if (!host)
        return;
    QPointer<NutsGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Текущая партия останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           // The answer comes later, so the screen may be gone by then. A failed
                           // save keeps the current game, which would otherwise be lost to the new
                           // deal.
                           if (self && self->save_progress())
                               self->initial();
                       });
}

void NutsGame::reset_game()
{
    if (actions() == 0 || !host)
        return;
    QPointer<NutsGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Начать заново?"), QStringLiteral("Вернуть исходные гайки, время и количество ходов?"),
                       QStringLiteral("Сбросить"), [self] {
                           if (self)
                               self->restart_now();
                       });
}

void NutsGame::restart_now()
{
    if (!origin.is_object())
        return;
    // Saving the unplayed deal takes back what the id recorded; a game that
    // had ended goes on under a new id instead, so its recorded win stays.
    if (!outcome().isEmpty())
        puzzle_id = random_hex_id();
    // The deal carries its own zero time and action count, so copying it resets them along with
    // the nuts.
    state = origin;
    history = json::array();
    selected = -1;
    if (board)
        board->cut();
    stamp = now();
    save_progress();
    refresh();
}

void NutsGame::show_help()
{
    if (Modal::find(this, NutsHelp::NAME))
        return;
    // Must precede the flag: once help_open is set, account() drops the time since the last stamp
    // instead of adding it.
    account();
    help_open = true;
    GameKit::open_help(this, nullptr, {.name = NutsHelp::NAME, .text = NutsHelp::TEXT}, this, [this] {
        help_open = false;
        // Without a fresh stamp, the stretch since the last tick under the open rules would count
        // as play.
        stamp = now();
    });
}

void NutsGame::focus_changed(bool has_focus)
{
    if (!has_focus) {
        // Counted before `background` is set, for the same reason as in show_help().
        account();
        background = true;
        if (parentWidget())
            save_progress();
    } else {
        background = false;
        stamp = now();
    }
}
