/*
 * Runs one maze screen: it restores or generates a JSON state, applies steps to it, saves it and
 * shows it through a status line, a caption and the board. Input from the arrow pad, the board and
 * the screen's own key handler meets in step, which changes the state, saves and then refreshes.
 * start needs the host set first and builds the widgets before it loads a maze; stop saves a last
 * time and drops the helper. The state and its id are replaced together, so a save goes out under
 * the id of the maze on screen.
 */
#include "games/maze/maze_game.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/random_id.h"
#include "foundation/series_store.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/maze/maze_board.h"
#include "games/maze/maze_rules.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"

#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>

using nlohmann::json;

namespace {

// One pad button: the step number it sends, which matches the board's directions, and its place in
// the grid.
struct Arrow {
    const char *text;
    int direction, row, column;
};
const Arrow kArrows[] = {{"↑", 0, 0, 1}, {"←", 3, 1, 0}, {"↓", 2, 1, 1}, {"→", 1, 1, 2}};

const QString kHelpName = QStringLiteral("MazeHelp");

const QString kHelpText = QStringLiteral(
    "Проведите нюфёнка от входа в левом верхнем углу к золотому огоньку у выхода. Ходить можно "
    "стрелками под полем, клавишами со стрелками или W, A, S, D, а на телефоне — проводя пальцем "
    "по полю в нужную сторону.\n\n"
    "Лёгкий лабиринт небольшой и виден целиком, нормальный заметно длиннее. На сложном уровне поле "
    "31 × 31: камера следует за нюфёнком, а дальние тропинки прячутся в темноте. Каждый лабиринт "
    "случайный, и между любыми двумя клетками в нём ровно один путь. Для сложного уровня генератор "
    "перебирает несколько вариантов и оставляет самый длинный и запутанный.\n\n"
    "Стрелка в заголовке сохраняет игру и возвращает назад, круглая стрелка отправляет нюфёнка "
    "обратно ко входу, знак вопроса открывает эти правила, а «Новая игра» строит другой лабиринт. "
    "Игра, в которой не сделано ни шага, не сохраняется; продолжить можно пять последних начатых "
    "лабиринтов.");

} // namespace

MazeGame::MazeGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MazeGame"));
}

MazeGame::~MazeGame() = default;

SeriesStore *MazeGame::store() const
{
    return host ? host->series_store("maze_store") : nullptr;
}

int MazeGame::level() const
{
    // Before a maze is loaded, and when the field is absent, this answers 1; the clamp keeps it
    // usable as an index.
    return state.is_object() ? MazeRules::clamp_level(state.value("difficulty", 1)) : 1;
}

bool MazeGame::solved() const
{
    return state.is_object() && state.value("outcome", std::string()) == "solved";
}

void MazeGame::start()
{
    if (!host)
        return;
    // build takes its buttons and panels from the helper, so the helper comes first.
    helper = std::make_unique<TableToolkit>(host);
    build();
    if (!resume())
        initial();
    // The keys belong to the board; the board is shown only once the host's
    // layout has run, so the focus is given one frame later.
    QPointer<MazeBoard> keys(board);
    QTimer::singleShot(0, board, [keys] {
        if (keys && keys->isVisible())
            keys->setFocus(Qt::OtherFocusReason);
    });
}

void MazeGame::stop()
{
    // The host reported a failed save when the player chose to leave; going away
    // says nothing more.
    save_progress(false);
    helper.reset();
}

void MazeGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QPointer<MazeGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    // The buttons' actions hold guarded pointers, so a click delivered after the screen is gone
    // does nothing.
    QPushButton *reset = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->confirm_reset(); },
                                              QStringLiteral("Начать лабиринт заново"));
    reset->setObjectName(QStringLiteral("MazeReset"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("MazeHelpButton"));
    helper->_header_icons(row, {reset, help});
    // A click leaves the keyboard with the board; Tab still reaches the buttons.
    for (QPushButton *b : {reset, help})
        b->setFocusPolicy(Qt::TabFocus);
    QPushButton *next = helper->_new_game_button(QStringLiteral("MazeNewGame"), [self] { if (self) self->new_round(); });
    next->setFixedHeight(40);
    next->setFocusPolicy(Qt::TabFocus);
    row->addWidget(next, 0, Qt::AlignVCenter);

    const InfoPanel info = helper->_info_panel(QStringLiteral("MazeInfo"), QStringLiteral("MazeStatus"),
                                               QStringLiteral("MazeCaption"));
    status = info.status;
    caption = info.detail;
    column->addWidget(info.box);

    board = new MazeBoard(this);
    column->addWidget(board, 1);
    // A click on any button of the screen hands the focus up to the first
    // ancestor that takes it: the screen passes it on to the board, so the
    // arrows keep walking instead of scrolling the page.
    setFocusProxy(board);
    setFocusPolicy(Qt::ClickFocus);
    build_pad();
}

void MazeGame::prepare_pad()
{
    static bool done = false;
    paint_ahead_once(done, [](QPainter &p) {
        // The font and characters repeat those of build_pad; if either differs, drawing them ahead
        // gains the pad nothing.
        p.setFont(Fonts::FONT(22));
        for (const Arrow &a : kArrows)
            p.drawText(QPointF(4, 26), QString::fromUtf8(a.text));
    });
}

void MazeGame::build_pad()
{
    auto *pad = new QWidget;
    pad->setObjectName(QStringLiteral("MazePad"));
    auto *grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    QPointer<MazeGame> self(this);
    for (const Arrow &a : kArrows) {
        const int direction = a.direction;
        QPushButton *b = host->_button(QString::fromUtf8(a.text), [self, direction] { if (self) self->step(direction); });
        b->setObjectName(QStringLiteral("MazeArrow%1").arg(direction));
        helper->_stable_button(b);
        b->setFixedSize(52, 42);
        b->setFont(Fonts::FONT(22));
        // The keys belong to the board; a pressed arrow must not take them.
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, a.row, a.column);
    }
    // The cast relies on the vertical layout that build has already installed.
    static_cast<QBoxLayout *>(layout())->addWidget(pad, 0, Qt::AlignHCenter);
}

bool MazeGame::resume()
{
    // A damaged or foreign state starts a new maze and leaves the row alone.
    const std::optional<json> restored =
        kit::resume_saved(store(), resume_id, [](const json &game) {
            // saved_state converts and checks the row, and its optional is what resume_saved hands
            // back. An empty id, a missing store or row and a rejected state all come back empty.
            return kit::saved_state(game, [](const json &s) { return MazeRules::valid(s); });
        });
    if (!restored)
        return false;
    state = *restored;
    // Later saves go out under the same id, so the continued maze keeps its row.
    puzzle_id = resume_id;
    refresh();
    return true;
}

void MazeGame::initial()
{
    MazeRules::Rng rng(QRandomGenerator::system()->generate());
    const int difficulty = host ? Preferences::intValue(host->settings, "maze_difficulty") : 1;
    state = MazeRules::generate(rng, difficulty);
    // Each new maze gets its own id, so its saves do not go to the row of the one before. Nothing
    // is stored until a step is made.
    puzzle_id = random_hex_id();
    refresh();
}

void MazeGame::step(int direction)
{
    // Steps are dropped while the rules are open and once the maze is solved, whichever input they
    // came from.
    if (help_open || !state.is_object() || solved())
        return;
    if (!MazeRules::move(state, direction))
        return;
    save_progress();
    refresh();
}

void MazeGame::refresh()
{
    if (!state.is_object())
        return;
    const int l = level();
    if (status)
        status->setText(solved() ? QStringLiteral("Выход найден!") : QStringLiteral("Найдите свет в конце леса"));
    if (caption) {
        QString text = QStringLiteral("%1 · Ходов: %2").arg(MazeRules::LEVELS[l]).arg(state.value("moves", 0));
        if (l == 2 && !solved())
            text += QStringLiteral(" · Видна только ближайшая тропа");
        caption->setText(text);
    }
    if (board)
        board->update();
}

bool MazeGame::save_progress(bool notify)
{
    // Nothing to store counts as success, so callers are not held back.
    if (!state.is_object() || puzzle_id.isEmpty())
        return true;
    SeriesStore *s = store();
    const std::string id = puzzle_id.toStdString();
    bool ok = false;
    // Without a store the save counts as failed. A maze with 0 moves has its row deleted, a solved
    // one is recorded as a result, and one with, say, 12 moves and no exit yet is saved under its
    // id with the state that resume reads back.
    if (!s)
        ok = false;
    else if (state.value("moves", 0) == 0)
        ok = s->delete_game(id);
    else if (solved())
        ok = s->record(id, "maze", MazeRules::KEYS[level()].toStdString(), "X");
    else
        ok = s->save_game(id, json{{"id", id}, {"state", state}});
    // `warning` limits the notice to the first failure; stop passes false and stays silent.
    if (!ok && notify)
        kit::save_failed_once(host, this, warning);
    return ok;
}

void MazeGame::confirm_reset()
{
    if (!state.is_object() || state.value("moves", 0) == 0 || !host)
        return;
    QPointer<MazeGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Начать сначала?"), QStringLiteral("Нюфёнок вернётся ко входу в этот же лабиринт."),
                       QStringLiteral("Начать"), [self] {
                           // The answer comes later, so both the screen and its state are checked
                           // again.
                           if (!self || !self->state.is_object())
                               return;
                           MazeRules::reset_position(self->state);
                           self->save_progress();
                           self->refresh();
                       });
}

void MazeGame::new_round()
{
    // Only a maze with moves and no solution asks first: an untouched one has nothing to keep and
    // a solved one is finished.
    const bool started = state.is_object() && state.value("moves", 0) > 0 && !solved();
    if (!started) {
        initial();
        return;
    }
    if (!host)
        return;
    QPointer<MazeGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Этот лабиринт останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           // The new maze replaces the state in memory, so it is built only after
                           // the current one has been stored; a failed save leaves the player
                           // where they were.
                           if (self && self->save_progress())
                               self->initial();
                       });
}

void MazeGame::show_help()
{
    if (help_open || Modal::find(this, kHelpName))
        return;
    // Set before opening, so steps are blocked while the dialog is up; the closing callback clears
    // it.
    help_open = true;
    // The host may be null here because this help has neither rows nor a closing note.
    GameKit::open_help(this, nullptr, {.name = kHelpName, .title = QStringLiteral("Лабиринт"), .text = kHelpText},
                       this, [this] { help_open = false; });
}

void MazeGame::keyPressEvent(QKeyEvent *event)
{
    // Keys that a header button let through still walk the maze.
    const int direction = MazeBoard::key_direction(event->key());
    if (direction < 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even on auto-repeat, so a held arrow neither walks on nor scrolls the page.
    event->accept();
    if (!event->isAutoRepeat())
        step(direction);
}
