/*
 * Runs one air-hockey match on the screen, either computed here or followed from a server.
 * Offline, frame cuts the elapsed time into fixed ticks, lets the computer steer in solo, steps
 * the rules and blends the last two ticks into the picture. Online the state is not stepped here,
 * and moving a paddle just sets a target. state, previous and accumulator belong together: a
 * resume, a new match or the end of a pause replaces or adjusts the first and clears the other
 * two. The host must be set before start, which does nothing without it.
 */
#include "games/hockey/hockey_game.h"

#include "foundation/random_id.h"
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/hockey/hockey_ai.h"
#include "games/hockey/hockey_board.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"
#include "games/kit/online_link.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using nlohmann::json;
using Vec = HockeyRules::Vec;

namespace {

const QString kHelpName = QStringLiteral("HockeyHelp");

const QString kHelpText = QStringLiteral(
    "Забейте сопернику 7 голов раньше, чем он забьёт их вам. Ведите свою биту пальцем или мышью — "
    "она ходит только по вашей половине поля, а шайба отскакивает от бортов и от биты тем сильнее, "
    "чем резче удар.\n\n"
    "На одном телефоне играют вдвоём одновременно: каждый ведёт биту одним пальцем на своей "
    "половине. Голубые играют снизу, коралловые — сверху.\n\n"
    "По сети вы всегда играете снизу. Если кто-то вышел или потерял связь, партия ждёт, пока "
    "вернутся оба игрока, а новую сетевую партию должны подтвердить оба.");

Vec lerp(Vec a, Vec b, double t)
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

} // namespace

HockeyGame::HockeyGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("HockeyGame"));
    mode = QStringLiteral("solo");
}

HockeyGame::~HockeyGame() = default;

SeriesStore *HockeyGame::store() const
{
    return host ? host->series_store("hockey_store") : nullptr;
}

// The feed measures silence in milliseconds, so a replacement clock has to count in them too.
qint64 HockeyGame::now() const
{
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

// The order matters. The level from the settings is read before resume, which may replace it with
// the level of the saved match, and the helper must exist before build makes the header with it.
void HockeyGame::start()
{
    if (!host)
        return;
    if (mode.isEmpty())
        mode = QStringLiteral("solo");
    difficulty = HockeyAI::clamp_level(Preferences::intValue(host->settings, "hockey_difficulty"));
    helper = std::make_unique<TableToolkit>(host);
    build();
    QPointer<HockeyGame> self(this);
    if (host->frames)
        frame_id = host->frames->subscribe(this, [self](double dt) {
            if (self)
                self->frame(dt);
        });
    // Any state other than active suspends the match, even when the window merely loses
    // activation.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState s) {
        if (self)
            self->set_suspended(s != Qt::ApplicationActive);
    });
    // An online match takes its state from the room, so neither a saved match nor a local opening
    // is loaded.
    if (mode == QLatin1String("online")) {
        follow_network();
        update_network();
        return;
    }
    if (!resume())
        initial();
    fill_visual(1);
    refresh();
}

void HockeyGame::stop()
{
    save_progress(false);
    // The board hides the cursor over the rink, so it has to be shown again before the player
    // leaves.
    if (board)
        board->set_cursor_hidden(false);
    helper.reset();
}

void HockeyGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QPointer<HockeyGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("HockeyHelpButton"));
    helper->_header_icons(row, {help});
    new_game_button = helper->_new_game_button(QStringLiteral("HockeyNewGame"), [self] { if (self) self->new_round(); });
    // This toolbar gives the button a little more room at its sides, in every look.
    new_game_button->setStyleSheet(new_game_button->styleSheet().replace(QStringLiteral("padding: 6px 10px 6px 10px;"),
                                                                          QStringLiteral("padding: 6px 12px 6px 12px;")));
    new_game_button->setMinimumSize(100, 40);
    new_game_button->setFixedHeight(40);
    row->addWidget(new_game_button, 0, Qt::AlignVCenter);

    BoxStyle look = host->_style(host->palette.surface, 12, QColor(0x345a69));
    look.margins = QMargins(14, 10, 14, 10);
    auto *panel = new BoxWidget(look);
    panel->setObjectName(QStringLiteral("HockeyScorePanel"));
    auto *line = new QHBoxLayout(panel);
    line->setContentsMargins(look.margins);
    line->setSpacing(8);
    score_label = host->_label(QStringLiteral("0 : 0"), 24, false, true);
    score_label->setObjectName(QStringLiteral("HockeyScore"));
    score_label->setWordWrap(false);
    score_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    info_label = host->_label(QStringLiteral("До 7 голов"), 12, true);
    info_label->setObjectName(QStringLiteral("HockeyInfo"));
    line->addWidget(score_label, 1);
    line->addWidget(info_label, 0, Qt::AlignVCenter);
    column->addWidget(panel);

    board = new HockeyBoard(this);
    // The stretch gives the rink the height that the header and the score panel leave over.
    column->addWidget(board, 1);
}

bool HockeyGame::resume()
{
    // A damaged match starts a new one and leaves the row where it is.
    const std::optional<json> game = kit::resume_saved(store(), resume_id, [](const json &row) {
        const auto it = row.find("state");
        return it != row.end() && HockeyRules::valid(*it);
    });
    if (!game)
        return false;
    const json level = game->value("difficulty", json(1));
    // The bounds -1 and 3 just keep the cast to int defined for huge stored numbers; clamp_level
    // then settles the level. A missing or non-numeric one counts as 1.
    difficulty = HockeyAI::clamp_level(level.is_number() ? int(std::clamp(level.get<double>(), -1.0, 3.0)) : 1);
    const json stored_mode = game->value("mode", json("solo"));
    mode = stored_mode == "local" ? QStringLiteral("local") : QStringLiteral("solo");
    state = game->at("state");
    // A reopened match goes on by itself after the usual wait.
    state["countdown"] = HockeyRules::COUNTDOWN;
    state["paused"] = false;
    // Later saves go under the stored id, so the match continues in its own row.
    puzzle_id = resume_id;
    bot_velocity = {0, 0};
    bot_left = 0;
    // With no previous tick, fill_visual shows the loaded positions as they are and does not slide
    // in from another match.
    previous = json();
    accumulator = 0;
    return true;
}

void HockeyGame::initial()
{
    bot_velocity = {0, 0};
    bot_left = 0;
    previous = json();
    feed.snapshots.clear();
    state = HockeyRules::initial();
    // The match waits for the first touch of a paddle.
    state["paused"] = true;
    // The new id keeps later saves away from the row of the match before.
    puzzle_id = random_hex_id();
    accumulator = 0;
    target = {0.5, 1.43};
    // A finger still down from the last match must not keep its paddle in the new one.
    if (board)
        board->touches.clear();
    fill_visual(1);
}

// The room numbers seats 1 and 2, while the rules use 0 and 1. A yourSeat of 2 gives 1; any other
// value, or no client, gives 0.
int HockeyGame::my_seat() const
{
    const NetworkClient *n = net();
    return n && NetworkProtocol::integer_or(n->room, "yourSeat", 1) == 2 ? 1 : 0;
}

bool HockeyGame::flipped() const
{
    return mode == QLatin1String("online") && my_seat() == 1;
}

// Offline this freezes the ticks as well as the paddles. Online it just takes away control,
// because the server's match goes on.
bool HockeyGame::blocked() const
{
    return help_open || suspended || (host && !host->focused) || Modal::open_count(this) > 0;
}

// A paused state is not a reason to refuse: offline, the first touch of a paddle is what ends the
// pause.
bool HockeyGame::can_control() const
{
    if (!state.is_object() || !HockeyRules::outcome(state).empty() || blocked())
        return false;
    if (mode != QLatin1String("online"))
        return true;
    // Online control needs a connected client, a present opponent and fresh snapshots.
    const NetworkClient *n = net();
    return n && n->connected && host->_opponent_present() && !feed.silent(now());
}

void HockeyGame::move_paddle(int seat, Vec point)
{
    if (!can_control() || seat < 0 || seat > 1)
        return;
    // Seat 1 belongs to the computer in solo; bot_tick sets its target through the rules directly
    // and does not pass through here.
    if (mode == QLatin1String("solo") && seat != 0)
        return;
    if (mode == QLatin1String("online")) {
        // Only the own paddle, and only toward the own half; the server moves it.
        if (seat == my_seat())
            target = HockeyRules::clamp_to_zone(seat, point);
        return;
    }
    const bool was_paused = state.value("paused", false) == true;
    state["paused"] = false;
    HockeyRules::target(state, seat, point);
    // A match with no actions is skipped by save_progress, so this first touch is what makes it
    // worth storing.
    if (HockeyRules::number(state, "actions", 0) < 1)
        state["actions"] = 1;
    // The prompt to touch a paddle has just ended, so the board is asked to redraw.
    if (was_paused && board)
        board->update();
}

// The first reason that applies wins: a lost link, then a missing opponent, the result, the prompt
// to touch and last the countdown. So an online match that has ended still shows the waiting text
// while the opponent is away.
QString HockeyGame::overlay() const
{
    if (!state.is_object())
        return mode == QLatin1String("online") ? QStringLiteral("Восстановление связи…") : QString();
    const bool online = mode == QLatin1String("online");
    if (online && (!net() || !net()->connected || feed.silent(now())))
        return QStringLiteral("Восстановление связи…");
    // Online, a state without a paused field counts as paused.
    if (online && (!host->_opponent_present() || state.value("paused", true) != false))
        return QStringLiteral("Ожидание соперника");
    const std::string result = HockeyRules::outcome(state);
    if (!result.empty()) {
        if (mode == QLatin1String("local"))
            return QStringLiteral("Победили ") + (result == "X" ? QStringLiteral("голубые!") : QStringLiteral("коралловые!"));
        const std::string mine = my_seat() == 0 ? "X" : "O";
        return result == mine ? QStringLiteral("Победа!") : QStringLiteral("Победил соперник");
    }
    if (state.value("paused", false) == true)
        return QStringLiteral("Коснитесь своей биты");
    const double countdown = HockeyRules::number(state, "countdown", 0);
    // Rounding up shows 3 for 2.4 seconds left. The small subtraction keeps a value a hair above 2
    // from showing as 3.
    if (countdown > 0)
        return QString::number(int(std::ceil(countdown - 1e-9)));
    return QString();
}

void HockeyGame::frame(double dt)
{
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    if (mode != QLatin1String("online") && state.is_object() && !blocked() && state.value("paused", false) != true &&
        HockeyRules::outcome(state).empty()) {
        // After a stall at most LONGEST_FRAME is played and the rest is dropped, so the match
        // falls behind real time but does not leap ahead.
        accumulator += std::min(dt, LONGEST_FRAME);
        const json score_before = state["score"];
        bool ticked = false;
        // A hair of rounding must not lose the twelfth tick of a long frame.
        while (accumulator >= TICK - 1e-9) {
            // Copied before the step, as the starting point of the blend. The score goes along so
            // that fill_visual can notice a goal between the two.
            previous = {{"puck", state["puck"]}, {"paddles", state["paddles"]}, {"score", state["score"]}};
            // The computer steers before the step, so its new target counts in this same tick.
            if (mode == QLatin1String("solo"))
                bot_tick();
            HockeyRules::step(state, TICK);
            // The tolerance lets a tick run on slightly less than a full TICK, which would leave a
            // tiny negative remainder without the lower bound.
            accumulator = std::max(0.0, accumulator - TICK);
            ticked = true;
        }
        const bool scored = state["score"] != score_before;
        // The computer drops its momentum after a goal, and the zero timer makes it aim afresh on
        // its next tick.
        if (scored) {
            bot_velocity = {0, 0};
            bot_left = 0;
        }
        // The unused part of a tick is the blend: 0.005 s left over times 120 gives 0.6, a picture
        // 60 percent of the way from the previous tick to the current one.
        fill_visual(std::clamp(accumulator * 120, 0.0, 1.0));
        const bool ended = !HockeyRules::outcome(state).empty();
        if (scored || ended)
            refresh();
        save_left -= dt;
        // A match that ends is stored in this frame without waiting for the timer. The outcome
        // then keeps later frames out of this block, so the result is not recorded again from
        // here.
        if (ticked && (save_left <= 0 || ended)) {
            save_progress(false);
            save_left = SAVE_EVERY;
        }
    }
    if (mode == QLatin1String("online"))
        online_frame(dt);
    // The board gets its frame even while the match is held.
    if (board)
        board->frame(dt);
}

void HockeyGame::bot_tick()
{
    // One frame can run several ticks and the match may end in one of them, so this is tested
    // again per tick.
    if (!state.is_object() || state.value("paused", false) == true || !HockeyRules::outcome(state).empty())
        return;
    bot_left -= TICK;
    // The aim is renewed after the level's reaction time, while the steering toward it runs on
    // each tick. A reaction of 0.25 s would hold one aim for about 30 ticks.
    if (bot_left <= 0) {
        bot_left = HockeyAI::REACTIONS[size_t(difficulty)];
        bot_aim = HockeyAI::clamp_aim(HockeyAI::aim(state, difficulty));
    }
    const Vec paddle = HockeyRules::vector(state["paddles"][1]);
    bot_velocity = HockeyAI::steering(paddle, bot_aim, bot_velocity, TICK, difficulty);
    // Dividing by 120 turns units per second into the distance of one tick: a speed of 1.2 moves
    // the target by 0.01.
    HockeyRules::target(state, 1, {paddle.x + bot_velocity.x / 120, paddle.y + bot_velocity.y / 120});
}

void HockeyGame::fill_visual(double blend)
{
    if (!state.is_object())
        return;
    visual = {{"puck", state["puck"]}, {"paddles", state["paddles"]}, {"velocity", state["velocity"]}};
    // Without an earlier tick, across a goal or in a pause, the picture stays at the plain copy of
    // the state. Blending over a goal would draw the pieces gliding between unrelated places.
    if (!previous.is_object() || previous.value("score", json()) != state["score"] ||
        state.value("paused", false) == true)
        return;
    // Between two ticks the picture slides from the last tick to this one.
    visual["puck"] = HockeyRules::array(lerp(HockeyRules::vector(previous["puck"]), HockeyRules::vector(state["puck"]), blend));
    for (size_t seat = 0; seat < 2; ++seat)
        visual["paddles"][seat] = HockeyRules::array(
            lerp(HockeyRules::vector(previous["paddles"][seat]), HockeyRules::vector(state["paddles"][seat]), blend));
}

void HockeyGame::refresh()
{
    if (!state.is_object())
        return;
    // The player's own goals come first. For the second online seat, a score of 2 and 5 in seat
    // order reads 5 : 2.
    const int own = my_seat();
    if (score_label)
        score_label->setText(QStringLiteral("%1 : %2")
                                 .arg(HockeyRules::score(state, own))
                                 .arg(HockeyRules::score(state, 1 - own)));
    if (info_label) {
        if (mode == QLatin1String("local"))
            info_label->setText(QStringLiteral("До 7 голов · На двоих"));
        else if (mode == QLatin1String("online"))
            info_label->setText(asked_next_round() ? QStringLiteral("Ждём новую партию") : QStringLiteral("До 7 голов · Вы снизу"));
        else
            info_label->setText(QStringLiteral("До 7 · ") + HockeyAI::LABELS[difficulty]);
    }
    // With a client, the button works once the match has a result, no command is pending and the
    // player has not asked yet. Without one, its state is left alone here.
    if (const NetworkClient *n = net(); n && new_game_button)
        new_game_button->setEnabled(!HockeyRules::outcome(state).empty() && n->pending.empty() && !asked_next_round());
    if (board)
        board->update();
}

// True means nothing is at risk, not that something was written: an online match, a missing state
// or id and an untouched match all return it. new_round relies on this to replace a match nobody
// has played. False comes from a missing store or from the store's own answer.
bool HockeyGame::save_progress(bool)
{
    // The screen never reports a failed save itself; the host keeps the player instead.
    if (mode == QLatin1String("online") || !state.is_object() || puzzle_id.isEmpty() ||
        HockeyRules::number(state, "actions", 0) <= 0)
        return true;
    SeriesStore *s = store();
    if (!s)
        return false;
    const std::string id = puzzle_id.toStdString();
    const std::string result = HockeyRules::outcome(state);
    if (!result.empty()) {
        // Two-player results go under "local", a key the detail page does not count, so they stay
        // out of the results against the computer.
        const QString level = mode == QLatin1String("local") ? QStringLiteral("local") : HockeyAI::KEYS[difficulty];
        return s->record(id, "hockey", level.toStdString(), result);
    }
    return s->save_game(id, json{{"id", id}, {"state", state}, {"mode", mode.toStdString()}, {"difficulty", difficulty}});
}

void HockeyGame::raise_countdown()
{
    if (mode == QLatin1String("online") || !state.is_object() || !HockeyRules::outcome(state).empty())
        return;
    // Gives the players the usual wait after an interruption; the maximum keeps a longer countdown
    // that is already running.
    state["countdown"] = std::max(HockeyRules::number(state, "countdown", 0), HockeyRules::COUNTDOWN);
    // Time spent in the pause must not be caught up afterwards.
    accumulator = 0;
    previous = json();
    if (board)
        board->update();
}

void HockeyGame::set_suspended(bool on)
{
    // A repeated report of the same state must not save again or raise the countdown again.
    if (on == suspended)
        return;
    suspended = on;
    // Open help counts as absence too, so returning to the app with help open does not report the
    // player as present.
    if (NetworkClient *n = net(); n && host->current_page == QLatin1String("play"))
        n->set_present(!on && !help_open);
    // A mobile system may end an app in the background without further notice, so the match is
    // stored on the way out.
    if (on) {
        save_progress(false);
        return;
    }
    raise_countdown();
}

void HockeyGame::new_round()
{
    if (mode == QLatin1String("online")) {
        // The next match comes from the room once both players have asked for it.
        NetworkClient *n = net();
        if (kit::may_send(n) && !HockeyRules::outcome(state).empty())
            n->command(QStringLiteral("ready"));
        return;
    }
    if (!host)
        return;
    // The flag stands for the question as well as for help: blocked reads it, so the ticks stop
    // while the player decides.
    help_open = true;
    QPointer<HockeyGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Текущая партия останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           if (!self)
                               return;
                           // The running match must be safe before a new one replaces it.
                           if (!self->save_progress(false)) {
                               // A failed save keeps the running match, and save_warning limits
                               // this notice to the first failure.
                               if (!self->save_warning && self->host) {
                                   self->save_warning = true;
                                   kit::save_failed(self->host);
                               }
                               return;
                           }
                           self->initial();
                           self->help_open = false;
                           self->refresh();
                       });
    // The dialog is looked up by name. If it did not open, nothing would ever clear the flag and
    // the match would stay frozen.
    Modal *question = Modal::find(host, ConfirmDialog::kName);
    if (!question) {
        help_open = false;
        return;
    }
    // Covers declining too, where the callback above does not run.
    connect(question, &QObject::destroyed, this, [self] {
        if (self)
            self->help_open = false;
    });
}

void HockeyGame::show_help()
{
    if (!host || help_open || Modal::find(host, kHelpName))
        return;
    help_open = true;
    Modal *dialog =
        GameKit::open_help(host, nullptr, {.name = kHelpName, .title = QStringLiteral("Аэрохоккей"), .text = kHelpText},
                           this);
    // Passing the screen as context drops the connection when the screen is destroyed, so the
    // callback can use it without a guard. The countdown gives the player time to find the paddle
    // again after reading.
    connect(dialog, &QObject::destroyed, this, [this] {
        help_open = false;
        raise_countdown();
    });
}
