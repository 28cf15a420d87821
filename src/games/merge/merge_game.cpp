/*
 * Runs one drop-and-merge game on screen and keeps it saved. start() builds the widgets, then
 * takes up the saved game or begins a new one; from there a drop goes through MergeRules, which
 * changes `state` at once and answers frames for the board to play. As `state` is ahead of the
 * picture while frames run, drops are refused until the board is done, and undo, restart and a new
 * game clear its frames. `state`, `history`, `origin` and `puzzle_id` belong together: resume()
 * and initial() replace all four, and save_progress() stores them as one.
 */
#include "games/merge/merge_game.h"

#include "app/shell/main_window.h"
#include "foundation/random_id.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/merge/merge_board.h"
#include "games/merge/merge_help.h"
#include "games/merge/merge_rules.h"
#include "games/merge/merge_store.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// MergeRules::restore() turns away a number that is not stored as an integer, so _integers() has
// to run first; none from either step means the state cannot be played.
std::optional<json> restored(const json &value)
{
    const std::optional<json> numbers = TableToolkit::_integers(value);
    return numbers ? MergeRules::restore(*numbers) : std::nullopt;
}

} // namespace

MergeGame::MergeGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MergeGame"));
}

// Defined here, where TableToolkit is complete: the header only declares it, and the unique_ptr
// `helper` needs the full type to delete it.
MergeGame::~MergeGame() = default;

MergeStore *MergeGame::store() const
{
    return host ? dynamic_cast<MergeStore *>(host->store("merge_store")) : nullptr;
}

bool MergeGame::over() const
{
    return MergeRules::over(state);
}

int MergeGame::actions() const
{
    return state.is_object() ? state.value("actions", 0) : 0;
}

bool MergeGame::help_open() const
{
    return Modal::find(this, MergeHelp::NAME) != nullptr;
}

void MergeGame::start()
{
    if (!host)
        return;
    helper = std::make_unique<TableToolkit>(host);
    build();
    if (!resume())
        initial();
}

void MergeGame::stop()
{
    // The host reported a failed save when the player chose to leave; going away
    // says nothing more.
    save_progress(false);
    if (board)
        board->clear_frames();
    helper.reset();
}

void MergeGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    QPointer<MergeGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    QPushButton *reset = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->reset_game(); },
                                              QStringLiteral("Начать заново"));
    reset->setObjectName(QStringLiteral("MergeReset"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("MergeHelpButton"));
    helper->_header_icons(row, {reset, help});
    QPushButton *next = helper->_new_game_button(QStringLiteral("MergeNewGame"), [self] { if (self) self->new_round(); });
    next->setFixedSize(100, 40);
    row->addWidget(next, 0, Qt::AlignVCenter);

    const InfoPanel info = helper->_info_panel(QStringLiteral("MergeInfo"), QStringLiteral("MergeStatus"),
                                               QStringLiteral("MergeDetail"));
    status = info.status;
    detail = info.detail;
    column->addWidget(info.box);

    board = new MergeBoard(this);
    column->addWidget(board, 1);
    result = host->_button(QStringLiteral("Поле заполнено · Новая игра"), [self] { if (self) self->new_round(); }, true);
    result->setObjectName(QStringLiteral("MergeResult"));
    // As a child of the board the button lies over the field and its geometry counts from the
    // board's corner, which place_result() relies on.
    result->setParent(board);
    result->hide();
    connect(board, &MergeBoard::resized, this, &MergeGame::place_result);

    undo_button = helper->_icon_button(QStringLiteral("undo"), [self] { if (self) self->undo(); },
                                       QStringLiteral("Отменить ход"));
    undo_button->setObjectName(QStringLiteral("MergeUndo"));
    undo_button->setFixedSize(64, 44);
    column->addWidget(undo_button, 0, Qt::AlignHCenter);
}

void MergeGame::place_result()
{
    if (!board || !result)
        return;
    // Over the five columns, not the whole control: on a wide board the field is
    // far narrower than the control and a button as wide as it would hang past the grid.
    const QRectF field = MergeBoard::field(board->size());
    // A field 300 wide centred on x = 400 gives a button 276 wide from x = 262; the 28 below is
    // half the height of 56.
    const int w = int(field.width() * 0.92);
    const QPointF centre = field.center();
    result->setGeometry(int(std::lround(centre.x() - w / 2.0)), int(std::lround(centre.y() - 28)), w, 56);
}

// Everything is checked into a local Resumed first and the members are set only afterwards, so a
// refused game leaves them untouched for initial().
bool MergeGame::resume()
{
    struct Resumed {
        json state;
        std::deque<json> history;
        json origin;
    };
    std::optional<Resumed> saved =
        kit::resume_saved(store(), resume_id, [](const json &game) -> std::optional<Resumed> {
            // A damaged or foreign game starts a new one and leaves the row alone.
            const auto it = game.find("state");
            const std::optional<json> now = it != game.end() ? restored(*it) : std::nullopt;
            if (!now)
                return std::nullopt;
            std::deque<json> earlier;
            const json saved_history = game.value("history", json::array());
            if (!saved_history.is_array())
                return std::nullopt;
            // One unplayable entry refuses the whole game, even an entry the trimming below would
            // drop, because undo() puts entries back unchecked.
            for (const json &entry : saved_history) {
                const std::optional<json> e = restored(entry);
                if (!e)
                    return std::nullopt;
                earlier.push_back(*e);
            }
            while (earlier.size() > size_t(HISTORY))
                earlier.pop_front();
            // A game saved without an origin restarts from its oldest kept undo state, or from the
            // present state when there is none. An origin that is there but unplayable refuses the
            // game.
            std::optional<json> start_state;
            const auto o = game.find("origin");
            if (o != game.end() && o->is_object() && !o->empty())
                start_state = restored(*o);
            else
                start_state = earlier.empty() ? now : std::optional<json>(earlier.front());
            if (!start_state)
                return std::nullopt;
            return Resumed{*now, std::move(earlier), *start_state};
        });
    if (!saved)
        return false;
    state = saved->state;
    history = std::move(saved->history);
    origin = saved->origin;
    puzzle_id = resume_id;
    bonus_message.clear();
    refresh();
    return true;
}

void MergeGame::initial()
{
    bonus_message.clear();
    const int difficulty = host ? Preferences::intValue(host->settings, "merge_difficulty") : 1;
    // Seed 0 asks for a random one. `origin` copies the state after its two opening draws, seed
    // included, so a restart deals the same tiles again for the same drops.
    state = MergeRules::initial(0, difficulty);
    origin = state;
    history.clear();
    puzzle_id = random_hex_id();
    if (board)
        board->clear_frames();
    refresh();
}

void MergeGame::drop(int column)
{
    if (!state.is_object() || over() || help_open() || (board && board->busy()))
        return;
    // MergeRules::drop() changes `state` in place, so the copy for undo is taken beforehand; it
    // joins the history only when frames show that a tile was dropped.
    json before = state;
    const json frames = MergeRules::drop(state, column);
    if (frames.empty())
        return;
    bool bonus = false;
    int chain = 0;
    // Fall frames carry no chain and read as 0. A group of three followed by a second merge gives
    // "Бонус! · Цепочка ×2"; a single merge of two gives no text.
    for (const json &f : frames) {
        bonus = bonus || f.value("bonus", false);
        chain = std::max(chain, f.value("chain", 0));
    }
    bonus_message = bonus ? QStringLiteral("Бонус!") : QString();
    if (chain > 1)
        bonus_message += (bonus_message.isEmpty() ? QString() : QStringLiteral(" · ")) +
                         QStringLiteral("Цепочка ×%1").arg(chain);
    history.push_back(std::move(before));
    while (history.size() > size_t(HISTORY))
        history.pop_front();
    // The rules have settled the whole drop by now, so the save holds the final state even while
    // its frames are still to be played.
    save_progress();
    if (board)
        board->animate(frames);
    // Comes after animate(), so that a drop that fills the field keeps the result button hidden
    // while the board is busy; the board's own call after the last frame shows it.
    refresh();
}

void MergeGame::refresh()
{
    if (!state.is_object())
        return;
    if (status)
        status->setText(QStringLiteral("Очки: %1").arg(state.value("score", std::int64_t(0))));
    if (detail) {
        QString text = QStringLiteral("%1 · Максимум: %2 · Бонусов: %3")
                           .arg(MergeRules::LEVELS[MergeRules::clamp_difficulty(state)],
                                MergeRules::number(state.value("peak", 1)))
                           .arg(state.value("cleared", 0));
        if (!bonus_message.isEmpty())
            text += QStringLiteral(" · ") + bonus_message;
        detail->setText(text);
    }
    if (undo_button)
        undo_button->setEnabled(!history.empty());
    if (result) {
        result->setVisible(over() && board && !board->busy());
        place_result();
        result->raise();
    }
    if (board)
        board->update();
}

void MergeGame::undo()
{
    if (history.empty())
        return;
    bonus_message.clear();
    if (board)
        board->clear_frames();
    // The earlier state carries its seed and both waiting tiles, so repeating the drop gives the
    // same result. Undoing the drop that filled the field also brings back the empty outcome, and
    // play goes on.
    state = std::move(history.back());
    history.pop_back();
    save_progress();
    refresh();
}

void MergeGame::reset_game()
{
    if (actions() == 0 || !host)
        return;
    QPointer<MergeGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Начать заново?"), QStringLiteral("Вернуть исходные блоки и обнулить очки этой партии?"),
                       QStringLiteral("Сбросить"), [self] {
                           if (!self || !self->origin.is_object())
                               return;
                           // A finished game keeps its result: the restarted one goes on under
                           // a new id, or saving its empty start would delete the finished
                           // game's statistics row.
                           if (self->over())
                               self->puzzle_id = random_hex_id();
                           self->bonus_message.clear();
                           // Set only after the over() test above, which has to judge the game
                           // being left and not the origin.
                           self->state = self->origin;
                           self->history.clear();
                           if (self->board)
                               self->board->clear_frames();
                           self->save_progress();
                           self->refresh();
                       });
}

void MergeGame::new_round()
{
    const bool started = actions() > 0 && !over();
    if (!started) {
        initial();
        return;
    }
    if (!host)
        return;
    QPointer<MergeGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Текущая партия останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           // initial() replaces `state` and `puzzle_id`, so a failed save stops
                           // here with the game still on screen instead of losing it.
                           if (self && self->save_progress())
                               self->initial();
                       });
}

bool MergeGame::save_progress(bool notify)
{
    // No game to save counts as success, while a missing store counts as a failed save. `notify`
    // only governs the message; the answer is the same either way.
    if (!state.is_object() || puzzle_id.isEmpty())
        return true;
    MergeStore *s = store();
    json past = json::array();
    for (const json &h : history)
        past.push_back(h);
    const bool ok = s && s->persist(puzzle_id.toStdString(), state, past, origin);
    if (!ok && notify)
        kit::save_failed_once(host, this, warning);
    return ok;
}

void MergeGame::show_help()
{
    // A drop under way waits behind the rules and goes on once they close.
    GameKit::open_help(this, nullptr, {.name = MergeHelp::NAME, .text = MergeHelp::text()}, this, [this] {
        if (board)
            board->update();
    });
}
