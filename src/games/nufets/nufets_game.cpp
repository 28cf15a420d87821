/*
 * Runs one puzzle from opening to solving and keeps its stored row in step. start() builds the
 * widgets, then either resumes a saved puzzle or generates a new one. A move goes through place():
 * the rules change the state, the earlier state joins the history, the board starts the flight,
 * and then the game is saved and the texts and buttons refreshed. undo() goes back one state by
 * the same save and refresh. While a bird is in flight, moves, undo and new rounds are refused,
 * and losing the focus also saves.
 */
#include "games/nufets/nufets_game.h"

#include "foundation/json_fields.h"

#include "foundation/random_id.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/nufets/nufets_board.h"
#include "games/nufets/nufets_help.h"
#include "games/nufets/nufets_rules.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <vector>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

using nlohmann::json;

namespace {

// show_help() opens the dialog under this name and looks for it by the same name, so an open one
// is found.
const QString kHelpName = QStringLiteral("NufetsHelp");
} // namespace

NufetsGame::NufetsGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NufetsGame"));
}

// Defined here, where TableToolkit is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
NufetsGame::~NufetsGame() = default;

bool NufetsGame::loading() const
{
    return board && !board->pictures_in();
}

SeriesStore *NufetsGame::store() const
{
    return host ? host->series_store("nufets_store") : nullptr;
}

// The board counts the remaining flight time down to zero. place(), undo() and new_round() refuse
// to act before then, so the state does not change under a moving bird.
bool NufetsGame::flying() const
{
    return board && board->flight > 0;
}

void NufetsGame::start()
{
    if (!host)
        return;
    // build() uses the helper for its buttons and panel, so the helper has to exist first. The
    // widgets in turn must exist before resume() or initial() refreshes them.
    helper = std::make_unique<TableToolkit>(host);
    build();
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { focus_changed(s == Qt::ApplicationActive); });
    if (!resume())
        initial();
}

void NufetsGame::stop()
{
    // The host reported a failed save when the player chose to leave; going away says nothing more.
    save_progress(false);
    helper.reset();
}

void NufetsGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The button callbacks hold a QPointer and check it, so a call that comes after the screen is
    // gone does nothing.
    QPointer<NufetsGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    undo_button = helper->_icon_button(QStringLiteral("undo"), [self] { if (self) self->undo(); },
                                       QStringLiteral("Отменить посадку"));
    undo_button->setObjectName(QStringLiteral("NufetsUndo"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("NufetsHelpButton"));
    helper->_header_icons(row, {undo_button.data(), help});
    QPushButton *next = helper->_new_game_button(QStringLiteral("NufetsNewGame"), [self] { if (self) self->new_round(); });
    next->setFixedHeight(40);
    next->setMinimumWidth(100);
    row->addWidget(next, 0, Qt::AlignVCenter);

    const InfoPanel info = helper->_info_panel(QStringLiteral("NufetsInfo"), QStringLiteral("NufetsStatus"),
                                               QStringLiteral("NufetsCaption"));
    status = info.status;
    caption = info.detail;
    column->addWidget(info.box);

    board = new NufetsBoard(this);
    column->addWidget(board, 1);
    // One button serves both endings: after an overload it takes the last placement back, after a
    // solved puzzle it starts a new one. refresh() picks the label by the same outcome test, so
    // the two must stay in step.
    result_button = host->_button(QString(), [self] {
        if (!self)
            return;
        if (NufetsRules::outcome(self->state) == "awake")
            self->undo();
        else
            self->new_round();
    }, true);
    result_button->setObjectName(QStringLiteral("NufetsResult"));
    // As a child of the board the button floats over it and is placed in the board's coordinates,
    // outside any layout.
    result_button->setParent(board);
    result_button->hide();
}

void NufetsGame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // No layout manages the result button, so it is placed again by hand after each resize.
    place_result_button();
}

void NufetsGame::place_result_button()
{
    if (!board || !result_button)
        return;
    // Centred on the board, but never over a load plaque: the overloaded branch's
    // "load / limit" is what the player reads to see what went wrong. The plaques
    // are taken where they are drawn now and where their branches settle.
    const int w = int(board->width() * 0.92), h = 50, gap = 6;
    // Keeps the button above the tray. The lower bound of 0 also matters to std::clamp below,
    // which is undefined when its upper limit is less than its lower one.
    const int lowest = std::max(0, int(board->tray().top()) - h - gap);
    std::vector<std::pair<double, double>> blocked;   // tops the button may not take
    for (int b = 0; b < 4; ++b)
        for (const double angle : {board->angles[size_t(b)], board->rest_angle(b)}) {
            const QRectF box = board->plaque(b, angle);
            // The pair spans the tops at which the button would come within the gap of this
            // plaque. A plaque from 200 to 230 blocks tops between 144 (200 - 6 - 50) and 236.
            blocked.push_back({box.top() - gap - h, box.bottom() + gap});
        }
    // Both comparisons are strict, so a span's own ends are free and can serve as candidates.
    const auto free_at = [&](double y) {
        return std::none_of(blocked.begin(), blocked.end(),
                            [y](const auto &span) { return y > span.first && y < span.second; });
    };
    const double centred = std::clamp((board->height() - h) / 2.0, 0.0, double(lowest));
    // The free top nearest the centre: the centre itself, or just past a plaque's edge.
    std::vector<double> candidates{centred};
    for (const auto &span : blocked)
        for (const double y : {span.first, span.second})
            if (y >= 0 && y <= lowest)
                candidates.push_back(y);
    // If no candidate is free, the button stays at the centred position. With a centre of 175 and
    // only the span 144 to 236 blocked, 144 wins, being 31 away against 61.
    double best = centred;
    bool found = false;
    for (const double y : candidates)
        if (free_at(y) && (!found || std::abs(y - centred) < std::abs(best - centred))) {
            best = y;
            found = true;
        }
    result_button->setGeometry((board->width() - w) / 2, int(std::lround(best)), w, h);
}

// Turns a stored row into a playable state and history, or returns nothing. A row without a
// history opens with an empty one, but a single bad history entry rejects the whole row, so undo
// cannot lead to a broken state.
std::optional<NufetsGame::Saved> NufetsGame::restore(const json &game)
{
    const json *found = JsonFields::member(game, "state");
    const json *id = JsonFields::member(game, "id");
    if (!found || !id || !id->is_string())
        return std::nullopt;
    const json *kept = JsonFields::member(game, "history");
    std::optional<json> restored = TableToolkit::_integers(*found);
    std::optional<json> past = TableToolkit::_integers(kept ? *kept : json::array());
    if (!restored || !past || !past->is_array())
        return std::nullopt;
    // Every state is checked before the upgrade reads it and again after, so a
    // damaged row is never half upgraded and never opened.
    auto upgrade = [](json &s) {
        if (!NufetsRules::valid(s))
            return false;
        NufetsRules::migrate(s);
        return NufetsRules::valid(s);
    };
    if (!upgrade(*restored))
        return std::nullopt;
    Saved out{*restored, json::array()};
    for (json &entry : *past) {
        if (!upgrade(entry))
            return std::nullopt;
        out.history.push_back(std::move(entry));
    }
    // The oldest entries are at the front and go first: with a limit of 100, a history of 103
    // loses its first three.
    while (out.history.size() > size_t(HISTORY))
        out.history.erase(out.history.begin());
    return out;
}

bool NufetsGame::resume()
{
    // A damaged or foreign state starts a new puzzle and leaves its row alone.
    std::optional<Saved> saved = kit::resume_saved(store(), resume_id, &NufetsGame::restore);
    if (!saved)
        return false;
    state = std::move(saved->state);
    history = std::move(saved->history);
    // Keeping the row's id makes later saves go to the same row instead of creating a second one.
    puzzle_id = resume_id;
    // The motion is reset before refresh(), which reads the board's flight to decide what the
    // buttons may do.
    if (board)
        board->reset_motion();
    refresh();
    return true;
}

void NufetsGame::initial()
{
    NufetsRules::Rng rng(QRandomGenerator::system()->generate());
    const int difficulty = host ? Preferences::intValue(host->settings, "nufets_difficulty") : 1;
    state = NufetsRules::generate(rng, difficulty);
    history = json::array();
    // A fresh id keeps the new puzzle apart from the one before it. Nothing is stored yet:
    // save_progress() keeps no row for a puzzle without actions.
    puzzle_id = random_hex_id();
    if (board)
        board->reset_motion();
    refresh();
}

// Moves a bird to the seat target, from the seat source or, when source is negative, from the
// tray. Returns false and leaves history and store alone if input is blocked or the rules refuse
// the move.
bool NufetsGame::place(int target, int source)
{
    if (flying() || help_open || suspended || !state.is_object() || !board)
        return false;
    // The rules change the state in place, so the copy for undo has to be taken before they run.
    // It joins the history only once the move is accepted.
    const json before = state;
    QPointF start = board->next_feet();
    if (source >= 0)
        start = board->foot(source);
    // A dragged bird flies from where it is held, at the offset draw_moving() uses, rather than
    // from its seat or the tray.
    if (board->dragging)
        start = board->pointer + QPointF(0, 20);
    if (!NufetsRules::place(state, target, source))
        return false;
    history.push_back(before);
    while (history.size() > size_t(HISTORY))
        history.erase(history.begin());
    // The flight starts before refresh(), which then sees it and keeps undo and the result button
    // back until the bird has landed.
    board->animate(target, start);
    save_progress();
    refresh();
    return true;
}

void NufetsGame::undo()
{
    // A solved puzzle is already recorded as a round, so it can no longer be taken back.
    if (history.empty() || flying() || NufetsRules::outcome(state) == "solved")
        return;
    state = history.back();
    history.erase(history.end() - 1);
    if (board)
        board->reset_motion();
    // Undoing the first placement brings back a state with no actions, and this call then deletes
    // the stored row.
    save_progress();
    refresh();
}

void NufetsGame::new_round()
{
    if (flying())
        return;
    // An overloaded puzzle still counts as unfinished, so leaving it asks first. An untouched or
    // solved one is replaced at once.
    const bool started = state.is_object() && state.value("actions", 0) > 0 && NufetsRules::outcome(state) != "solved";
    if (!started) {
        initial();
        return;
    }
    if (!host)
        return;
    QPointer<NufetsGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Эта расстановка останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           // The new puzzle begins only if the current one was saved; after a
                           // failed save the player keeps the board as it is.
                           if (self && self->save_progress())
                               self->initial();
                       });
}

void NufetsGame::refresh()
{
    if (!state.is_object())
        return;
    // An empty outcome means that the puzzle is still in play. "awake" and "solved" replace the
    // status texts chosen above them.
    const std::string outcome = NufetsRules::outcome(state);
    const int level = NufetsRules::difficulty_of(state);
    QString line = QStringLiteral("Спят %1 из 6").arg(state.value("next", 0));
    QString note = QStringLiteral("Перетащите нюфёнка или нажмите на место");
    if (state.value("actions", 0) > 0)
        note = level == 0 ? QStringLiteral("Вес нюфят складывается. Не перегрузите ветки")
                          : QStringLiteral("У ствола ×1 · На краю ×1,7");
    if (outcome == "awake") {
        line = QStringLiteral("Тише… нюфята проснулись");
        note = QStringLiteral("Ветка перегружена. Можно отменить посадку");
    } else if (outcome == "solved") {
        line = QStringLiteral("Все нюфята спят!");
        note = QStringLiteral("Лес снова тихий. Отличная расстановка");
    }
    if (status)
        status->setText(line);
    if (caption)
        caption->setText(note);
    // A refresh during a flight disables undo and hides the result button, so refresh() has to run
    // again after the landing to bring them back.
    const bool flight = flying();
    if (undo_button)
        undo_button->setEnabled(!history.empty() && outcome != "solved" && !flight);
    if (result_button) {
        result_button->setText(outcome == "awake" ? QStringLiteral("Отменить посадку")
                                                  : QStringLiteral("Все спят · Новая игра"));
        // While play goes on the button already carries the "solved" label, but the empty outcome
        // keeps it hidden.
        result_button->setVisible(outcome != "" && !flight);
        place_result_button();
        if (result_button->isVisible())
            result_button->raise();
    }
    if (board)
        board->update();
}

// Brings the store into line with the state and returns whether that worked. With no puzzle there
// is nothing to save, which counts as success; without a store the save fails.
bool NufetsGame::save_progress(bool notify)
{
    if (!state.is_object() || puzzle_id.isEmpty())
        return true;
    SeriesStore *s = store();
    const std::string id = puzzle_id.toStdString();
    const int level = NufetsRules::difficulty_of(state);
    bool ok = false;
    if (!s)
        ok = false;
    else if (state.value("actions", 0) == 0)
        ok = s->delete_game(id);
    else if (NufetsRules::outcome(state) == "solved")
        ok = s->record(id, "nufets", NufetsRules::KEYS[level].toStdString(), "X");
    else
        ok = s->save_game(id, json{{"id", id}, {"state", state}, {"history", history}});
    if (!ok && notify)
        kit::save_failed_once(host, this, warning);
    return ok;
}

void NufetsGame::show_help()
{
    if (help_open || Modal::find(this, kHelpName))
        return;
    // The flag blocks place() while the dialog is open. The callback given to open_help() clears
    // it again; without that the board would refuse moves from then on.
    help_open = true;
    if (board) {
        // A drag in progress is dropped, so no bird stays hanging at the pointer behind the
        // dialog.
        board->dragging = false;
        board->finger = -1;
        board->update();
    }
    GameKit::open_help(this, nullptr,
                       {.name = kHelpName,
                        .title = QStringLiteral("Тише, нюфята!"),
                        .text = NufetsHelp::text(state.is_object() ? NufetsRules::difficulty_of(state) : 1)},
                       this, [this] { help_open = false; });
}

// Losing the focus blocks placements, cancels a drag and saves, since the application may not
// become active again. Regaining it only lifts the block.
void NufetsGame::focus_changed(bool active)
{
    if (active) {
        suspended = false;
        return;
    }
    suspended = true;
    if (board) {
        board->dragging = false;
        board->finger = -1;
        board->update();
    }
    // Saves only while the screen sits inside a parent widget.
    if (parentWidget())
        save_progress();
}
