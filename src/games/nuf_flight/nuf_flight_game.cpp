/*
 * Runs the flight screen around one JSON state that NufFlightRules advances. start() picks a kept
 * or new flight and subscribes to the frame driver; from then on each frame() pauses, steps or
 * merely repaints, and refresh() brings labels, overlay and pause button in line with the state.
 * Keys and the overlay button meet in flap(), which also resumes and restarts. save_progress()
 * puts the flight on the host first and then writes the record to the score file, so a failed
 * write never costs the flight itself.
 */
#include "games/nuf_flight/nuf_flight_game.h"

#include "app/shell/frame_driver.h"
#include "app/shell/control_looks.h"
#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/nuf_flight/nuf_flight_board.h"
#include "games/nuf_flight/nuf_flight_rules.h"
#include "foundation/nuf_score_store.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/save_notice.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>

using nlohmann::json;

namespace {

const QString kHelpName = QStringLiteral("FlightHelp");

const QString kHelpText = QStringLiteral(
    "Нюфа сама летит вперёд и постепенно снижается. Нажимайте на поле, касайтесь экрана или используйте "
    "пробел, W и стрелку вверх, чтобы взмахнуть крыльями и подняться.\n\n"
    "Пролетайте между препятствиями. За каждый пройденный проход начисляется очко, а скорость понемногу "
    "растёт. Не касайтесь препятствий, земли и верхней границы.");

// Each level has its own record key: level 2 is kept under "best_2".
std::string best_key(int level)
{
    return "best_" + std::to_string(level);
}

// Adds a figure with its caption to the row and answers only the figure, the part refresh()
// rewrites. Both labels go into the cell's layout, and the cell into the row with an equal
// stretch.
QLabel *counter(Main *host, QBoxLayout *columns, const QString &caption, const QString &name)
{
    auto *cell = new QWidget;
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    QLabel *value = host->_label(QStringLiteral("0"), 18, false, true);
    value->setObjectName(name);
    value->setAlignment(Qt::AlignHCenter);
    // The panel keeps its dark fill in both themes, so its figures and captions
    // take the dark panel's inks, not the page's.
    QPalette pal = value->palette();
    pal.setColor(QPalette::WindowText, DialogInks::fixed().accent);
    value->setPalette(pal);
    QLabel *label = host->_label(caption, 10, true);
    label->setAlignment(Qt::AlignHCenter);
    pal = label->palette();
    pal.setColor(QPalette::WindowText, DialogInks::fixed().panel_muted);
    label->setPalette(pal);
    stack->addWidget(value);
    stack->addWidget(label);
    columns->addWidget(cell, 1);
    return value;
}

} // namespace

NufFlightGame::NufFlightGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NufFlightGame"));
}

NufFlightGame::~NufFlightGame() = default;

bool NufFlightGame::test_mode() const
{
    return host && host->options.test;
}

int NufFlightGame::best_from_file(const QString &path, int level)
{
    NufScoreStore::Sections file;
    if (!NufScoreStore::read(path, file))
        return 0;
    // A missing key and an unusable value both come back empty, so a damaged level record also
    // falls through to the shared one.
    if (auto own = NufScoreStore::integer(file, "game", best_key(level)))
        return *own;
    return NufScoreStore::integer(file, "game", "best").value_or(0);
}

bool NufFlightGame::write_best(const QString &path, int level, int best)
{
    return NufScoreStore::raise_record(path, "game", best_key(level), best);
}

void NufFlightGame::start()
{
    if (!host)
        return;
    bool number_ok = false;
    const int asked = difficulty.toInt(&number_ok);
    // Text that is no number means level 1; a number outside the table is clamped, so "9" gives
    // level 2.
    level = NufFlightRules::clamp_level(number_ok ? asked : 1);
    helper = std::make_unique<TableToolkit>(host);
    build();

    const json kept = host->nuf_flight_session;
    // valid() has to come first: it proves that "outcome" exists and is a string before it is read
    // here. A flight that ended in a crash is not resumed.
    if (NufFlightRules::valid(kept) && kept["outcome"].get<std::string>().empty()) {
        state = kept;
        // The kept flight's own difficulty wins over the one asked for. The clamped value is
        // written back so the state and the record key name the same level.
        level = NufFlightRules::clamp_level(state["difficulty"].get<long long>());
        state["difficulty"] = level;
        // Only a flight already in the air comes back paused; one still waiting for its first flap
        // keeps the take-off prompt.
        paused = state["started"].get<bool>();
    } else {
        state = NufFlightRules::initial(0, level);
    }
    // Read after the level is settled, since a kept flight may have changed it.
    if (!test_mode())
        best = best_from_file(AppPaths::userFile(QString::fromLatin1(SCORE_FILE)), level);

    QPointer<NufFlightGame> self(this);
    if (host->frames)
        host->frames->subscribe(this, [self](double dt) {
            if (self)
                self->frame(dt);
        });
    QPointer<NufFlightBoard> keys(board);
    // Focus is asked for once control is back in the event loop. With the board as context, the
    // call is dropped if the board is destroyed before then.
    QTimer::singleShot(0, board, [keys] {
        if (keys && keys->isVisible())
            keys->setFocus(Qt::OtherFocusReason);
    });
    refresh();
}

// Saves without a notice and drops the toolkit; build() needs a new one from start() before it can
// run again.
void NufFlightGame::stop()
{
    save_progress(false);
    helper.reset();
}

void NufFlightGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    QPointer<NufFlightGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    pause_button = helper->_icon_button(QStringLiteral("pause"), [self] { if (self) self->toggle_pause(); },
                                        QStringLiteral("Пауза"));
    pause_button->setObjectName(QStringLiteral("FlightPause"));
    QPushButton *reset = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->restart(); },
                                              QStringLiteral("Начать сначала"));
    reset->setObjectName(QStringLiteral("FlightRestart"));
    reset->setToolTip(QStringLiteral("Начать сначала"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("FlightHelpButton"));
    help->setToolTip(QStringLiteral("Правила"));
    for (QPushButton *b : {pause_button.data(), reset, help}) {
        b->setFixedSize(40, 40);
        // A click leaves the keys with the field; Tab still reaches the buttons.
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b, 0, Qt::AlignVCenter);
    }

    BoxStyle look = host->_style(QColor(0x192e39), 10, QColor(0x345a69));
    look.margins = QMargins(14, 6, 14, 6);
    auto *panel = new BoxWidget(look);
    panel->setObjectName(QStringLiteral("FlightScores"));
    auto *columns = new QHBoxLayout(panel);
    columns->setContentsMargins(look.margins);
    columns->setSpacing(6);
    score_label = counter(host, columns, QStringLiteral("Очки"), QStringLiteral("FlightScore"));
    best_label = counter(host, columns, QStringLiteral("Рекорд"), QStringLiteral("FlightBest"));
    column->addWidget(panel);

    board = new NufFlightBoard(this);
    column->addWidget(board, 1);
    // Pressing the overlay is an ordinary flap, so one button serves take-off, resume and another
    // try.
    board->overlay = host->_button(QString(), [self] { if (self) self->flap(); }, true);
    board->overlay->setParent(board);
    board->overlay->setObjectName(QStringLiteral("FlightOverlay"));
    board->overlay->setFocusPolicy(Qt::NoFocus);
    board->place_overlay();
    // Focus given to the screen lands on the board.
    setFocusProxy(board);
    setFocusPolicy(Qt::ClickFocus);
}

// True only between the first flap and a crash, and not while paused. The defaults let it answer
// false for a state that is not set up yet.
bool NufFlightGame::running() const
{
    return state.is_object() && state.value("started", false) && !paused && state.value("outcome", std::string()).empty();
}

void NufFlightGame::flap()
{
    // With the help open a flap is ignored; otherwise it would lift the pause behind the dialog.
    if (!state.is_object() || Modal::find(this, kHelpName))
        return;
    // After a crash a single press both resets and takes off: restart() empties the outcome,
    // without which the rules would refuse the flap.
    if (!state.value("outcome", std::string()).empty())
        restart();
    paused = false;
    NufFlightRules::flap(state);
    wing_phase = 0;
    refresh();
}

void NufFlightGame::restart()
{
    state = NufFlightRules::initial(0, level);
    // Time left over from the previous flight must not be stepped into the new one.
    accumulator = 0;
    wing_phase = 0;
    paused = false;
    // Replaces the flight kept on the host, so a rebuilt window does not bring back the abandoned
    // one.
    save_progress(false);
    refresh();
}

void NufFlightGame::toggle_pause()
{
    if (!state.is_object() || !state.value("started", false) || !state.value("outcome", std::string()).empty())
        return;
    paused = !paused;
    refresh();
}

void NufFlightGame::frame(double seconds)
{
    if (!state.is_object())
        return;
    // Losing the window's focus in mid-air pauses before any step is run, so the bird does not
    // fall unattended.
    if (running() && host && !host->focused) {
        paused = true;
        refresh();
        save_progress(false);
        return;
    }
    if (running()) {
        // The wings turn at 16 radians a second, wrapped at a full circle: a frame of 1/60 s adds
        // about 0.27. Negative times count as zero.
        wing_phase = std::fmod(wing_phase + 16 * std::max(0.0, seconds), 2 * M_PI);
        NufFlightRules::run_frame(state, accumulator, seconds);
        const int score = state.value("score", 0);
        // A record is written the moment it is beaten, not at the crash, so leaving in mid-flight
        // keeps it.
        if (score > best) {
            best = score;
            save_progress(false);
        }
        // This frame may have ended the flight; refreshing after the steps is what brings up the
        // overlay and disables the pause button.
        refresh();
    }
    if (board)
        board->update();
}

void NufFlightGame::refresh()
{
    if (!state.is_object())
        return;
    if (score_label)
        score_label->setText(QString::number(state.value("score", 0)));
    if (best_label)
        best_label->setText(QString::number(best));
    const bool crashed = !state.value("outcome", std::string()).empty();
    const bool started = state.value("started", false);
    if (board && board->overlay) {
        // The crash text comes before the pause text, and the take-off prompt is what remains.
        board->overlay->setText(crashed  ? QStringLiteral("Столкновение · Ещё раз")
                                : paused ? QStringLiteral("Продолжить полёт")
                                         : QStringLiteral("Нажмите, чтобы взлететь"));
        board->overlay->setVisible(!running());
    }
    if (pause_button) {
        pause_button->setEnabled(started && !crashed);
        pause_button->setToolTip(paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
    }
    if (board)
        board->update();
}

// Answers whether the screen may be left, which is not quite whether the record was written: with
// nothing to save, in test mode, or once the notice has been shown, the answer is true.
bool NufFlightGame::save_progress(bool notify)
{
    if (!host || !state.is_object())
        return true;
    // Kept before the test-mode exit and the file write, so the flight survives on the host
    // whatever follows.
    host->nuf_flight_session = state;
    if (test_mode())
        return true;
    if (write_best(AppPaths::userFile(QString::fromLatin1(SCORE_FILE)), level, best))
        return true;
    // The flight itself is kept on the host; only the record is lost. Say so
    // once, and let the player leave the next time.
    if (!notify)
        return false;
    // The second failing call with `notify` set lands here and lets the player go.
    if (warned)
        return true;
    warned = true;
    kit::save_failed(host);
    return false;
}

void NufFlightGame::show_help()
{
    if (Modal::find(this, kHelpName))
        return;
    // Paused before the dialog opens, so no frame moves the bird behind it; a flap or the pause
    // button resumes.
    if (running()) {
        paused = true;
        refresh();
    }
    GameKit::open_help(this, nullptr, {.name = kHelpName, .title = QStringLiteral("Летящая нюфа"), .text = kHelpText},
                       this);
}

void NufFlightGame::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_W && key != Qt::Key_Up) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Repeats of a held key are accepted too, so they do not travel on to the parent, but only the
    // first press flaps.
    event->accept();
    if (!event->isAutoRepeat())
        flap();
}
