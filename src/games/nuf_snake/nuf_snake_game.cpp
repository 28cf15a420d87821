/*
 * Runs the snake screen: it builds the controls, feeds input to the rules and advances the chain
 * from the window's frame ticks. Buttons, keys and swipes end in a few methods that change the
 * state or the pause flag and then call refresh(), which brings labels and overlay in line.
 * frame() gathers time, steps the rules when an interval is full and repaints the board, which
 * reads progress() to glide. The host must be set before start(), and save_progress() hands the
 * state back to it.
 */
#include "games/nuf_snake/nuf_snake_game.h"

#include "games/nuf_snake/nuf_snake_art.h"

#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"
#include "app/shell/control_looks.h"
#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "foundation/nuf_score_store.h"
#include "games/nuf_snake/nuf_snake_board.h"
#include "games/nuf_snake/nuf_snake_rules.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/save_notice.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

using nlohmann::json;

namespace {

// The help dialog is opened and looked up by this one name; help_open() fails to see it if the two
// differ.
const QString kHelpName = QStringLiteral("SnakeHelp");

const QString kHelpText = QStringLiteral(
    "Нюфята бегут цепочкой, держась крылышками. Подбирайте золотых нюфушек: каждая присоединяется к хвосту, "
    "а стая постепенно ускоряется.\n\n"
    "Не врезайтесь в края поля и своих нюфят. Развернуться прямо назад нельзя. Управление: стрелки или WASD, "
    "кнопки снизу или свайпы по полю. Пробел — пауза. Соберите всю стаю!");

// Adds one column to the counters panel and returns its figure label, which refresh() rewrites
// later. The equal stretch of 1 shares the panel's width among the counters, while the separators
// keep their single pixel.
QLabel *counter(Main *host, QBoxLayout *columns, const QString &caption, const QString &name)
{
    auto *cell = new QWidget;
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    QLabel *value = host->_label(QStringLiteral("0"), 17, false, true);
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

void separator(QBoxLayout *columns)
{
    QColor ink(0x557783);
    ink.setAlphaF(0.55f);
    auto *line = new FillWidget(ink);
    line->setFixedWidth(1);
    columns->addWidget(line);
}

// An empty result means the game has not ended. The object check comes first because value()
// throws on JSON that is not an object.
std::string outcome(const json &s)
{
    return s.is_object() ? s.value("outcome", std::string()) : std::string();
}

} // namespace

NufSnakeGame::NufSnakeGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NufSnakeGame"));
}

// Defined here because the header only forward declares TableToolkit, and the unique_ptr needs the
// complete type to delete it.
NufSnakeGame::~NufSnakeGame() = default;

bool NufSnakeGame::test_mode() const
{
    return host && host->options.test;
}

bool NufSnakeGame::help_open() const
{
    return Modal::find(this, kHelpName) != nullptr;
}

// An unreadable file or a missing value counts as a record of 0, so a first run needs no special
// case.
int NufSnakeGame::best_from_file(const QString &path)
{
    NufScoreStore::Sections file;
    if (!NufScoreStore::read(path, file))
        return 0;
    return NufScoreStore::integer(file, "game", "best").value_or(0);
}

// Uses the same section and key as best_from_file(); change them together or the record will not
// be found again.
bool NufSnakeGame::write_best(const QString &path, int best)
{
    return NufScoreStore::raise_record(path, "game", "best", best);
}

void NufSnakeGame::start()
{
    if (!host)
        return;
    // The birds' textures are made on workers while the screen is built and laid out.
    NufSnakeArt::prepare_ahead();
    // build() makes its icon buttons through the helper, so this has to exist first.
    helper = std::make_unique<TableToolkit>(host);
    build();
    // Test runs neither read the record here nor write it in save_progress(), so they start from
    // 0.
    if (!test_mode())
        best = best_from_file(AppPaths::userFile(QString::fromLatin1(SCORE_FILE)));
    const json kept = host->nuf_snake_session;
    if (NufSnakeRules::valid(kept)) {
        state = kept;
        // Only a game that was under way comes back paused. One not yet started keeps its
        // invitation, and a finished one keeps its result on the overlay.
        paused = state["started"].get<bool>() && outcome(state).empty();
    } else {
        state = NufSnakeRules::initial();
    }
    // With both bodies equal the first picture stands still instead of gliding from nowhere.
    previous = state["body"];

    QPointer<NufSnakeGame> self(this);
    if (host->frames)
        host->frames->subscribe(this, [self](double dt) {
            if (self)
                self->frame(dt);
        });
    // Focus is asked for once the event loop runs again, since the screen may not be visible while
    // start() is still working.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible())
            self->setFocus(Qt::OtherFocusReason);
    });
    refresh();
}

void NufSnakeGame::stop()
{
    // The state goes to the host before the helper is dropped. No notice is wanted here, as the
    // screen is already closing.
    save_progress(false);
    helper.reset();
}

void NufSnakeGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    QPointer<NufSnakeGame> self(this);
    QPointer<Main> h(host);
    QWidget *header = host->_game_header(this, [h] {
        if (h)
            h->_confirm_leave_game(QStringLiteral("games"));
    });
    // Relies on the header having a box layout, so the three buttons can be appended to its row.
    auto *row = static_cast<QBoxLayout *>(header->layout());
    pause_button = helper->_icon_button(QStringLiteral("pause"), [self] { if (self) self->toggle_pause(); },
                                        QStringLiteral("Пауза"));
    pause_button->setObjectName(QStringLiteral("SnakePause"));
    QPushButton *reset = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->restart(); },
                                              QStringLiteral("Начать сначала"));
    reset->setObjectName(QStringLiteral("SnakeRestart"));
    reset->setToolTip(QStringLiteral("Начать сначала"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("SnakeHelpButton"));
    help->setToolTip(QStringLiteral("Правила"));
    for (QPushButton *b : {pause_button.data(), reset, help}) {
        b->setFixedSize(40, 40);
        // A click leaves the keys with the screen; Tab still reaches the buttons.
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b, 0, Qt::AlignVCenter);
    }

    BoxStyle look = host->_style(QColor(0x192e39), 10, QColor(0x345a69));
    look.margins = QMargins(6, 5, 6, 5);
    auto *panel = new BoxWidget(look);
    panel->setObjectName(QStringLiteral("SnakeCounters"));
    auto *columns = new QHBoxLayout(panel);
    columns->setContentsMargins(look.margins);
    columns->setSpacing(6);
    chain_label = counter(host, columns, QStringLiteral("В стае"), QStringLiteral("SnakeChain"));
    separator(columns);
    score_label = counter(host, columns, QStringLiteral("Собрано"), QStringLiteral("SnakeScore"));
    separator(columns);
    best_label = counter(host, columns, QStringLiteral("Рекорд"), QStringLiteral("SnakeBest"));
    column->addWidget(panel);

    board = new NufSnakeBoard(this);
    column->addWidget(board, 1);
    board->overlay = host->_button(QString(), [self] { if (self) self->activate(); }, true);
    // The overlay is placed in board coordinates, so it must be a child of the board before
    // place_overlay(). Reparenting also hides it; refresh() shows it again.
    board->overlay->setParent(board);
    board->overlay->setObjectName(QStringLiteral("SnakeOverlay"));
    // Without focus on the overlay, Space reaches keyPressEvent() even after the button was
    // clicked.
    board->overlay->setFocusPolicy(Qt::NoFocus);
    board->place_overlay();
    build_pad();
    setFocusPolicy(Qt::StrongFocus);
}

// Lays the arrows out as on a keyboard, up above the other three. Rows grow downward, so up is (0,
// -1). It appends to the column made by build() and must run after that layout is set.
void NufSnakeGame::build_pad()
{
    auto *pad = new QWidget;
    pad->setObjectName(QStringLiteral("SnakePad"));
    auto *grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    struct Arrow {
        const char *text, *name;
        int dx, dy, row, column;
    };
    static const Arrow arrows[] = {{"↑", "SnakeUp", 0, -1, 0, 1},
                                   {"←", "SnakeLeft", -1, 0, 1, 0},
                                   {"↓", "SnakeDown", 0, 1, 1, 1},
                                   {"→", "SnakeRight", 1, 0, 1, 2}};
    QPointer<NufSnakeGame> self(this);
    for (const Arrow &a : arrows) {
        const int dx = a.dx, dy = a.dy;
        QPushButton *b = host->_button(QString::fromUtf8(a.text), [self, dx, dy] { if (self) self->steer(dx, dy); });
        b->setObjectName(QString::fromLatin1(a.name));
        helper->_stable_button(b);
        b->setFixedSize(52, 40);
        b->setFont(Fonts::FONT(20));
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, a.row, a.column);
    }
    // The empty corners of the first row keep their cells' size.
    for (int c : {0, 2}) {
        auto *gap = new QWidget;
        gap->setFixedSize(52, 40);
        grid->addWidget(gap, 0, c);
    }
    static_cast<QBoxLayout *>(layout())->addWidget(pad, 0, Qt::AlignHCenter);
}

// The one test for whether time passes: started, not paused and without an outcome. The overlay is
// shown exactly when this is false.
bool NufSnakeGame::running() const
{
    return state.is_object() && state.value("started", false) && !paused && outcome(state).empty();
}

void NufSnakeGame::steer(int dx, int dy)
{
    if (!state.is_object() || paused || !outcome(state).empty() || help_open())
        return;
    // The result is not needed: even a refused turn starts the game. Pressing right on a fresh
    // chain, which already faces right, queues nothing but still sets it going.
    NufSnakeRules::turn(state, json{dx, dy});
    state["started"] = true;
    refresh();
}

// The overlay's action depends on the state, and the outcome is checked first. A finished game is
// only reset here, so a second activation or a direction key is needed to set the new chain
// moving.
void NufSnakeGame::activate()
{
    if (!state.is_object() || help_open())
        return;
    if (!outcome(state).empty()) {
        restart();
        return;
    }
    if (paused)
        paused = false;
    else
        state["started"] = true;
    refresh();
}

void NufSnakeGame::restart()
{
    state = NufSnakeRules::initial();
    // Old cells or leftover time would make the new chain glide in from the old one or take its
    // first step early.
    previous = state["body"];
    accumulator = 0;
    paused = false;
    save_progress(false);
    refresh();
}

void NufSnakeGame::toggle_pause()
{
    // Before the start and after the end there is nothing to pause, and a flag set then would
    // change the overlay's text.
    if (!state.is_object() || !state.value("started", false) || !outcome(state).empty())
        return;
    paused = !paused;
    refresh();
}

double NufSnakeGame::progress() const
{
    // With reduced motion the chain is drawn at its final cells, so it jumps from cell to cell.
    if (host && Preferences::boolValue(host->settings, "reduced_motion"))
        return 1.0;
    const double interval = state.is_object() ? NufSnakeRules::interval(state) : 1.0;
    // At score 10 the interval is 0.26 s, so 0.13 s gathered puts the birds halfway.
    return std::clamp(accumulator / interval, 0.0, 1.0);
}

void NufSnakeGame::frame(double seconds)
{
    if (!state.is_object())
        return;
    // Losing the window's focus pauses before this frame's time is counted, so the chain does not
    // run on unseen.
    if (running() && host && !host->focused) {
        paused = true;
        refresh();
        save_progress(false);
        return;
    }
    if (running()) {
        // A long stall counts as 0.1 s at most. That is below the shortest interval, 0.13 s, so
        // what remains after a step can never fill another one and no backlog builds up.
        accumulator += std::clamp(seconds, 0.0, 0.1);
        const double interval = NufSnakeRules::interval(state);
        if (accumulator >= interval) {
            // The remainder carries over to keep the pace even: 0.30 s gathered plus a 0.05 s
            // frame passes 0.32 and leaves 0.03.
            accumulator -= interval;
            // Must be copied before the step, which changes the body in place.
            previous = state["body"];
            NufSnakeRules::step(state);
            // The last picture stands still rather than gliding into the crash.
            if (!outcome(state).empty())
                previous = state["body"];
            const int score = state.value("score", 0);
            // A new record is written as soon as it is beaten, so it does not depend on how the
            // game ends.
            if (score > best) {
                best = score;
                save_progress(false);
            }
            refresh();
        }
    }
    // Repainted between steps as well, because the glide follows the gathered time.
    if (board)
        board->update();
}

void NufSnakeGame::refresh()
{
    if (!state.is_object())
        return;
    if (chain_label)
        chain_label->setText(QString::number(state["body"].size()));
    if (score_label)
        score_label->setText(QString::number(state.value("score", 0)));
    if (best_label)
        best_label->setText(QString::number(best));
    const std::string end = outcome(state);
    if (board && board->overlay) {
        // The outcome outranks the pause in choosing the text. The last choice also covers a
        // running game, where the overlay is hidden anyway.
        board->overlay->setText(end == "won"    ? QStringLiteral("Вся стая собрана! Ещё раз")
                                : end == "lost" ? QStringLiteral("Столкновение · Ещё раз")
                                : paused        ? QStringLiteral("Продолжить")
                                                : QStringLiteral("Собираем нюфят!"));
        board->overlay->setVisible(!running());
    }
    if (pause_button) {
        pause_button->setToolTip(paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
        pause_button->setEnabled(state.value("started", false) && end.empty());
    }
    if (board)
        board->update();
}

// Returns false when the record could not be written and the caller should know. The state reaches
// the host first, so a failing file cannot cost the game. With no host or state there is nothing
// to keep, which counts as success.
bool NufSnakeGame::save_progress(bool notify)
{
    if (!host || !state.is_object())
        return true;
    host->nuf_snake_session = state;
    if (test_mode())
        return true;
    if (write_best(AppPaths::userFile(QString::fromLatin1(SCORE_FILE)), best))
        return true;
    // The game itself is kept on the host; only the record is lost. Say so
    // once, and let the player leave the next time.
    if (!notify)
        return false;
    if (warned)
        return true;
    warned = true;
    kit::save_failed(host);
    return false;
}

void NufSnakeGame::show_help()
{
    if (help_open())
        return;
    // The chain must not run on behind the dialog. refresh() makes the overlay offer to continue.
    if (running()) {
        paused = true;
        refresh();
    }
    GameKit::open_help(this, nullptr, {.name = kHelpName, .title = QStringLiteral("Нюфа-змейка"), .text = kHelpText},
                       this);
}

void NufSnakeGame::keyPressEvent(QKeyEvent *event)
{
    static const struct { int key, dx, dy; } keys[] = {
        {Qt::Key_W, 0, -1}, {Qt::Key_Up, 0, -1},   {Qt::Key_S, 0, 1},    {Qt::Key_Down, 0, 1},
        {Qt::Key_A, -1, 0}, {Qt::Key_Left, -1, 0}, {Qt::Key_D, 1, 0},    {Qt::Key_Right, 1, 0},
    };
    for (const auto &k : keys)
        if (event->key() == k.key) {
            event->accept();
            // Repeats from a held key are swallowed but do not steer, so one press asks for one
            // turn.
            if (!event->isAutoRepeat())
                steer(k.dx, k.dy);
            return;
        }
    if (event->key() == Qt::Key_Space) {
        event->accept();
        // A held Space would otherwise flip between pausing and resuming. When the game is not
        // running, Space does what the overlay button does.
        if (!event->isAutoRepeat()) {
            if (running())
                toggle_pause();
            else
                activate();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}
