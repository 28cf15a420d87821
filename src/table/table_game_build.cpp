/*
 * Builds the game screen and keeps its widgets in step with `state`, the JSON object that holds
 * the current game. start() needs `host`, and `kind` and `mode` settled beforehand; it builds
 * once, then connects to a room, opens a saved game or begins a new one. From then on refresh() is
 * the hub: it asks can_act() once and hands the answer to the sudoku or the board game branch,
 * which rewrites texts and enabled flags. An empty `state` means that no game is there yet. stop()
 * ends the background job, charges the time and saves.
 */
#include "table/table_game.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/icons.h"
#include "app/ui/shell_widgets.h"
#include "table/checkers_play.h"
#include "table/chess_pieces.h"
#include "table/checkers_rules.h"
#include "table/chess_rules.h"
#include "table/table_clock_seat.h"
#include "app/ui/screen_toolkit.h"
#include "table/sudoku_rules.h"
#include "table/sudoku_store.h"
#include "table/table_board.h"
#include "app/ui/table_toolkit.h"

#include <QElapsedTimer>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using nlohmann::json;

namespace {

// Counts from the first call, so a single reading means nothing by itself; use differences between
// two readings.
qint64 monotonic_ms()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Never 0: a zero `last_tick` means "not yet ticked".
    return timer.elapsed() + 1;
}

// Any value other than "easy" and "hard" reads as normal. The board games have a level set of
// their own in refresh_board_game().
QString level_name(const QString &level)
{
    if (level == QLatin1String("easy"))
        return QStringLiteral("Лёгкое");
    if (level == QLatin1String("hard"))
        return QStringLiteral("Сложное");
    return QStringLiteral("Нормальное");
}

} // namespace

TableGame::TableGame(QWidget *parent) : QWidget(parent)
{
    // Defaults that hold unless they are replaced before start(); build() picks stores, controls
    // and `play` by `kind`, so a later change would not rebuild them.
    kind = QStringLiteral("sudoku");
    mode = QStringLiteral("solo");
    difficulty = QStringLiteral("normal");
    // Time is read through this member, so every stored moment, such as `last_tick` or
    // `ai_earliest_move_ms`, must come from the same function to be comparable.
    now = monotonic_ms;
    setFocusPolicy(Qt::StrongFocus);
    clock.setInterval(1000);
    connect(&clock, &QTimer::timeout, this, [this] { _tick(); });
    connect(&poll_timer_, &QTimer::timeout, this, [this] { _poll(); });
}

TableGame::~TableGame()
{
    // The worker holds only copies; a chess think is told to stop so the join is short.
    thread.cancel();
    if (thread.exists())
        thread.join();
}

// Does nothing without a host or when the screen is already built, so a repeated call cannot lay
// out the widgets twice.
void TableGame::start()
{
    if (built_ || !host)
        return;
    build();
    if (mode == QLatin1String("online")) {
        // The room brings the game; until it does the screen says it is preparing.
        connect_network();
        update_network();
        refresh();
    } else if (kind == QLatin1String("sudoku")) {
        // The saved game is tried only when an id was given; with no id, or when opening fails,
        // _initial() takes over.
        if (resume_id.isEmpty() || !open_saved_sudoku())
            _initial();
    } else {
        // A saved game that does not read as a whole starts a new one; its row stays.
        if (resume_id.isEmpty() || !open_saved_board())
            _initial();
    }
    setFocus();
}

// The order matters: the worker is joined before saving, so that a puzzle finished at the last
// moment is part of what is saved. `built_` is left set.
void TableGame::stop()
{
    if (!built_)
        return;
    // A computer move or hint is dropped anyway, so the chess engine and the
    // draughts search are both told to stop; a puzzle being made is waited for.
    if (job != QLatin1String("generate"))
        thread.cancel();
    // Charged before the join, which can block for as long as a puzzle takes to make.
    _account_time();
    if (thread.exists()) {
        const json result = thread.join();
        // A finished puzzle is kept; a computer move or hint is not played any more.
        if (job == QLatin1String("generate") && result.is_object() && !result.empty()) {
            // Counting starts from this moment, so the time spent making the puzzle is not charged
            // to the player.
            state = result;
            last_tick = now();
        }
    }
    job.clear();
    poll_off();
    save_progress(false);
    clock.stop();
    if (play)
        play->close_dialogs();
}

// Layout order follows call order: header, banner, board, then the controls of the game kind. The
// stores are fetched first, and `built_` is set last but for the layout pass.
void TableGame::build()
{
    // The pieces are rasterised on workers while the screen is built.
    if (kind == QLatin1String("chess") || kind == QLatin1String("checkers"))
        ChessPieces::prepare_ahead();
    if (kind == QLatin1String("chess")) {
        game_store = host->series_store("chess_store");
        series_variant = QStringLiteral("chess");
    } else if (kind == QLatin1String("checkers")) {
        game_store = host->series_store("checkers_store");
    }
    // The cast gives null when the host's store is absent or of another type, so users of
    // `sudoku_store` have to allow for that.
    sudoku_store = dynamic_cast<SudokuStore *>(host->store("sudoku_store"));

    layout_box = new QVBoxLayout(this);
    layout_box->setContentsMargins(0, 0, 0, 0);
    layout_box->setSpacing(10);
    // The header callback holds the host weakly and does nothing once the host is gone.
    QPointer<Main> h(host);
    header = host->_game_header(this, [h] {
        if (h)
            h->_confirm_leave_game(QStringLiteral("detail"));
    });
    build_banner();

    board_view = new TableBoard;
    board_view->game = this;
    board_view->frames = host->frames;
    board_view->setMinimumSize(120, 120);
    connect(board_view, &TableBoard::cell_pressed, this, [this](int i) { _cell(i); });
    // Events meant for the board pass through this widget's event filter before the board gets
    // them.
    board_view->installEventFilter(this);
    layout_box->addWidget(board_view, 1);

    build_header_buttons();
    if (kind == QLatin1String("sudoku")) {
        build_sudoku_controls();
        clock.start();
    } else {
        checkers_scores = {{"X", 0}, {"O", 0}, {"draw", 0}};
        build_score_panel();
        build_result();
        // Made for chess too, despite the type's name. In sudoku `play` stays null here, which is
        // why the shared methods test it before use.
        play = std::make_unique<CheckersPlay>(this);
        play->setup(this);
    }
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState s) { _focus_changed(s == Qt::ApplicationActive); });
    // Must precede apply_layout(), which returns at once while the flag is false. resizeEvent()
    // and refresh() are held back the same way until the widgets they touch exist.
    built_ = true;
    apply_layout();
}

void TableGame::build_banner()
{
    BoxStyle style = host->_style(host->palette.card, 12, host->palette.line);
    style.margins = QMargins(14, 10, 14, 10);
    banner = new BoxWidget(style);
    banner->setObjectName(QStringLiteral("TableBanner"));
    auto *column = new QVBoxLayout(banner);
    column->setContentsMargins(style.margins);
    column->setSpacing(3);
    status = host->_label(QStringLiteral("Подготовка поля…"), 18, false, true);
    status->setObjectName(QStringLiteral("TableStatus"));
    // The timer label exists only in sudoku, where it shares the first row with the status;
    // elsewhere the status fills that row alone.
    if (kind == QLatin1String("sudoku")) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        row->addWidget(status, 1);
        timer_label = host->_label(QStringLiteral("00:00"), 15, true);
        timer_label->setObjectName(QStringLiteral("TableTimer"));
        timer_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        timer_label->setMinimumWidth(76);
        row->addWidget(timer_label);
        column->addLayout(row);
    } else {
        column->addWidget(status);
    }
    detail = host->_label(QString(), 12, true);
    detail->setObjectName(QStringLiteral("TableDetail"));
    column->addWidget(detail);
    layout_box->addWidget(banner);
}

void TableGame::build_header_buttons()
{
    TableToolkit kit(host);
    // Gives the icon buttons one 40 by 40 size and appends them, so they stand in the header in
    // the order of the calls below.
    auto add = [&](QPushButton *b) {
        b->setFixedSize(40, 40);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        header->layout()->addWidget(b);
        header->layout()->setAlignment(b, Qt::AlignVCenter);
    };
    header->layout()->setSpacing(8);
    if (kind == QLatin1String("sudoku")) {
        pause_button = kit._icon_button(QStringLiteral("pause"), [this] { _toggle_pause(); }, QStringLiteral("Пауза"));
        pause_button->setObjectName(QStringLiteral("PauseButton"));
        add(pause_button);
    }
    reset_button = kit._icon_button(QStringLiteral("reset"), [this] { _confirm_reset(); }, QStringLiteral("Сбросить"));
    reset_button->setObjectName(QStringLiteral("ResetButton"));
    add(reset_button);
    help_button = kit._icon_button(QStringLiteral("help"), [this] { _show_help(); }, QStringLiteral("Как играть"));
    help_button->setObjectName(QStringLiteral("HelpButton"));
    add(help_button);
    next_button = host->_button(QStringLiteral("Новая игра"), [this] { _new_round(); });
    next_button->setObjectName(QStringLiteral("NewGameButton"));
    kit._stable_button(next_button, true);
    kit._style_new_game_button(next_button);
    next_button->setFixedSize(100, 40);
    header->layout()->addWidget(next_button);
    header->layout()->setAlignment(next_button, Qt::AlignVCenter);
}

void TableGame::build_sudoku_controls()
{
    TableToolkit kit(host);
    QWidget *row = host->_row(nullptr, 3);
    row->setObjectName(QStringLiteral("DigitRow"));
    for (int d = 1; d <= 9; ++d) {
        // `d` is captured by value, so each button keeps its own digit after the loop has moved
        // on.
        QPushButton *b = host->_button(QString::number(d), [this, d] { _digit(d); });
        b->setObjectName(QStringLiteral("Digit_%1").arg(d));
        kit._stable_button(b, false);
        b->setFont(Fonts::FONT(21));
        b->setMinimumWidth(20);
        b->setFixedHeight(44);
        // A click must not take keyboard focus from the game widget, or typing would stop reaching
        // it.
        b->setFocusPolicy(Qt::NoFocus);
        row->layout()->addWidget(b);
        digits.append(b);
    }
    layout_box->addWidget(row);

    toolbar = new QWidget;
    toolbar->setObjectName(QStringLiteral("SudokuToolbar"));
    auto *grid = new QGridLayout(toolbar);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    note_button = kit._icon_button(QStringLiteral("notes"), [this] {
        notes_mode = !notes_mode;
        refresh();
        save_progress();
    }, QStringLiteral("Заметки"));
    note_button->setObjectName(QStringLiteral("NotesButton"));
    note_button->setCheckable(true);
    // Styled again now that it is a toggle, so that "on" has a look of its own.
    kit._stable_button(note_button, true);
    // A negative `value` means that the action carries none. Erase is the "digit" action with 0,
    // so it sends kind, cell and value 0, while "check" and "hint" send kind and cell alone.
    const struct {
        const char *icon, *label, *name, *kind;
        int value;
    } actions[] = {{"erase", "Стереть", "EraseButton", "digit", 0},
                   {"check_digits", "Проверить", "CheckButton", "check", -1},
                   {"hint", "Подсказка", "HintButton", "hint", -1}};
    grid->addWidget(note_button, 0, 0);
    int column = 1;
    for (const auto &a : actions) {
        const QString kind_name = QString::fromLatin1(a.kind);
        const int value = a.value;
        QPushButton *b = kit._icon_button(QString::fromLatin1(a.icon), [this, kind_name, value] {
            // `selected` is read when the button is pressed, not when it is built, so the action
            // goes to the cell chosen at that moment.
            json action{{"kind", kind_name.toStdString()}, {"cell", selected}};
            if (value >= 0)
                action["value"] = value;
            _action(action);
        }, QString::fromUtf8(a.label));
        b->setObjectName(QString::fromLatin1(a.name));
        grid->addWidget(b, 0, column++);
        action_buttons.append(b);
    }
    // Adding a widget to the grid makes it a child of the toolbar, so this search also finds the
    // notes button.
    for (QPushButton *b : toolbar->findChildren<QPushButton *>())
        b->setFocusPolicy(Qt::NoFocus);
    layout_box->addWidget(toolbar);
}

void TableGame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    apply_layout();
    place_result();
}

void TableGame::apply_layout()
{
    if (!built_)
        return;
    // Height alone decides: 649 is compact, 650 is not. Spacing, fonts and banner margins below
    // all follow this flag.
    compact_layout = height() < 650;
    layout_box->setSpacing(compact_layout ? 6 : 10);
    if (status)
        status->setFont(Fonts::BOLD(compact_layout ? 15 : 18));
    if (detail)
        detail->setFont(Fonts::FONT(compact_layout ? 11 : 12));
    if (banner) {
        QMargins m = banner->layout()->contentsMargins();
        const int v = compact_layout ? 6 : 10;
        banner->layout()->setContentsMargins(m.left(), v, m.right(), v);
    }
    // Long texts clip rather than push the board down.
    for (QLabel *l : {status.data(), detail.data()})
        if (l) {
            l->setWordWrap(false);
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        }
}

// Tells whether this player may change the game at this moment. Each test closes one lock, and
// refresh() enables controls from the answer, so a new reason to block input belongs here rather
// than in single buttons.
bool TableGame::can_act() const
{
    if (board_game()) {
        if (play && play->pending())
            return false;
        // A non-zero number is an undo request awaiting an answer, and it freezes the board for
        // both sides. A missing field, a zero or a value of another type counts as no request.
        const json request = state.value("undo_request", json(0));
        if (request.is_number() && request != json(0))
            return false;
        if (animating())
            return false;
    }
    // A missing outcome counts as a game in progress. A running job also blocks, because its
    // result is worked out from a copy of `state` and would not fit a position changed meanwhile.
    if (state.empty() || paused || help_open || state.value("outcome", json("")) != json("") || !job.isEmpty())
        return false;
    if (mode == QLatin1String("online")) {
        if (!link_ready() || !room_playing())
            return false;
        // Sudoku is played together: the other player's absence stops nobody.
        if (!board_game())
            return true;
        // Board games online also need the opponent present and the turn to match the seat: seat 2
        // with turn() 1 gives false.
        return opponent_here() && play && turn() == play->seat();
    }
    if (!board_game() || mode == QLatin1String("local"))
        return true;
    return play && turn() == play->human;
}

// Only seat 2 sees the board turned round; sudoku and a screen without `play` keep the normal
// view.
bool TableGame::flipped() const
{
    return board_game() && play && play->seat() == 2;
}

bool TableGame::colours_pending() const
{
    return board_game() && play && play->pending();
}

// Keeps only whole numbers from 0 to 63, the cells of an 8 by 8 board, so the caller may use them
// as indices. A hint of [12, 64, "x", 21] gives 12 and 21. The range is tested on the wide type
// before narrowing to int.
std::vector<int> TableGame::hint_cells() const
{
    std::vector<int> out;
    if (!play || !play->hint.is_array())
        return out;
    for (const json &c : play->hint)
        if (c.is_number_integer() && c.get<long long>() >= 0 && c.get<long long>() < 64)
            out.push_back(c.get<int>());
    return out;
}

qint64 TableGame::clock_remaining(int side) const
{
    if (kind != QLatin1String("chess"))
        return 0;
    return chess_clock.remaining(side);
}

// "solved" is the sudoku outcome; board games end with "draw", "1" or "2", so this stays false for
// them. The object test comes first because value() throws on JSON of another type.
bool TableGame::solved() const
{
    return state.is_object() && state.value("outcome", json()) == json("solved");
}

// Counts the given digits together with the player's, right or wrong, so 81 means a full board and
// not a solved one.
int TableGame::filled_cells() const
{
    int n = 0;
    const auto board = state.find("board");
    if (board != state.end() && board->is_array())
        for (const json &v : *board)
            n += v.is_number_integer() && v.get<long long>() != 0;
    return n;
}

// Call this after any change to `state` or to the flags that can_act() reads. Later steps may
// overwrite texts set by earlier ones, so their order is part of the result.
void TableGame::refresh()
{
    if (!built_)
        return;
    // Comes before can_act(), which asks the board whether an animation is running.
    if (board_view)
        board_view->sync_checkers();
    const bool available = can_act();
    if (kind == QLatin1String("sudoku"))
        refresh_sudoku(available);
    else
        refresh_board_game(available);
    if (next_button)
        next_button->setEnabled(job.isEmpty());
    if (mode == QLatin1String("online"))
        refresh_online();
    // Written after the branches and the online step, so that the pause replaces whatever status
    // they set.
    if (paused && status)
        status->setText(QStringLiteral("Пауза"));
    if (play && board_game()) {
        refresh_scores();
        refresh_result();
        play->refresh();
    }
    if (board_view)
        board_view->update();
}

void TableGame::refresh_sudoku(bool available)
{
    const bool has_state = !state.empty();
    bool given = false;
    // A digit that belongs to the puzzle locks the number row. Unless `givens` is an array of
    // exactly 81 entries, the cell counts as not given, which also keeps the index in range.
    if (has_state && selected >= 0 && selected < 81) {
        const json g = state.value("givens", json());
        given = g.is_array() && g.size() == 81 && g[selected].is_number_integer() && g[selected].get<int>() != 0;
    }
    for (const auto &b : digits)
        if (b)
            b->setEnabled(available && selected >= 0 && selected < 81 && !given);
    for (const auto &b : action_buttons)
        if (b)
            b->setEnabled(available);
    if (note_button) {
        // setChecked() would otherwise send out toggle signals for a change the player did not
        // make.
        const QSignalBlocker quiet(note_button);
        note_button->setChecked(notes_mode);
        // Depends on the pause and not on `available`, so notes can be switched while a job is
        // running.
        note_button->setEnabled(has_state && !paused);
    }
    if (pause_button) {
        pause_button->setEnabled(has_state && !solved());
        const QString icon = paused ? QStringLiteral("play") : QStringLiteral("pause");
        const QString name = paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза");
        // The property remembers which face the button shows; icon and style are rebuilt only when
        // that changes, not on every refresh.
        if (pause_button->property("action_name").toString() != name) {
            pause_button->setProperty("white_icon", Icons::texture(icon));
            pause_button->setProperty("action_name", name);
            pause_button->setAccessibleName(name);
            TableToolkit(host)._stable_button(pause_button, true);
            pause_button->setFixedSize(40, 40);
        }
    }
    if (reset_button)
        reset_button->setEnabled(has_state && job.isEmpty() && mode != QLatin1String("online") && !solved());
    if (timer_label)
        timer_label->setText(ScreenToolkit::format_time(elapsed_ms));
    // The timer is tested before it is started because QTimer::start() restarts a running timer:
    // refreshes coming faster than once a second would keep putting the next tick off.
    const bool run_clock = !paused && !help_open && has_state && !solved();
    if (run_clock && !clock.isActive())
        clock.start();
    else if (!run_clock && clock.isActive())
        clock.stop();

    // With no state, an online game is waiting for its room, while a solo one is having its puzzle
    // made; the two cases need different words.
    if (!has_state && mode == QLatin1String("online")) {
        status->setText(QStringLiteral("Подготовка поля…"));
        detail->setText(QString());
        return;
    }
    if (!has_state) {
        status->setText(QStringLiteral("Создаём судоку…"));
        detail->setText(QStringLiteral("Проверяем единственность решения"));
        return;
    }
    status->setText(solved() ? QStringLiteral("Судоку решено!")
                             : QStringLiteral("Заполнено %1 из 81").arg(filled_cells()));
    // Taken as JSON and type-checked before use, since value() with an integer default throws when
    // the field holds, say, a string.
    const json hints = state.value("hints", json(0));
    const json checks = state.value("checks", json(0));
    QString text;
    if (mode == QLatin1String("online"))
        text = QStringLiteral("Вы — %1 · Заполняйте вместе")
                   .arg(own_seat() == 2 ? QStringLiteral("оранжевые") : QStringLiteral("голубые"));
    else
        text = QStringLiteral("%1 · Подсказки: %2")
                   .arg(level_name(difficulty))
                   .arg(hints.is_number_integer() ? hints.get<long long>() : 0);
    // The number of errors appears only after at least one check, so the line does not give
    // mistakes away beforehand.
    if (checks.is_number_integer() && checks.get<long long>() > 0) {
        const json errors = state.value("errors", json::array());
        text += QStringLiteral(" · Ошибок: %1").arg(errors.is_array() ? errors.size() : 0);
    }
    detail->setText(text);
}

// Works out `moves` anew for the side to move on every refresh, then the texts. With no online
// game yet, `moves` is emptied so that none remain from an earlier position.
void TableGame::refresh_board_game(bool available)
{
    if (state.empty() && mode == QLatin1String("online")) {
        moves = json::array();
        status->setText(QStringLiteral("Подготовка поля…"));
        detail->setText(QString());
        if (reset_button)
            reset_button->setEnabled(false);
        return;
    }
    const json board = state.value("board", json());
    // This local hides the turn() method for the rest of the function; it falls back to 1, white,
    // when the field is missing or not an integer.
    int turn = 1;
    if (state.contains("turn") && state["turn"].is_number_integer())
        turn = state["turn"].get<int>();
    const json rules = state.value("rules", json::object());
    moves = kind == QLatin1String("chess") ? ChessRules::legal_moves(board, turn, rules)
                                           : CheckersRules::legal_moves(board, turn, rules);
    const std::string outcome = state.value("outcome", std::string());
    QString text = QStringLiteral("Ход ") + (turn == 1 ? QStringLiteral("белых") : QStringLiteral("чёрных"));
    // The order is a priority: a finished game shows its result even if the engine failed, and a
    // failure hides whose move it is.
    if (outcome == "draw")
        text = QStringLiteral("Ничья");
    else if (outcome == "1")
        text = QStringLiteral("Победили белые");
    else if (outcome == "2")
        text = QStringLiteral("Победили чёрные");
    else if (!engine_failure.isEmpty())
        text = QStringLiteral("Расчёт остановлен");
    else {
        if (mode == QLatin1String("online"))
            text = available ? QStringLiteral("Ваш ход") : QStringLiteral("Ход соперника");
        else if (mode == QLatin1String("solo"))
            text = play && turn == play->human ? QStringLiteral("Ваш ход") : QStringLiteral("Ход компьютера");
        // Whoever is to move, the check is worth saying, online and against the computer too.
        if (kind == QLatin1String("chess") && ChessRules::in_check(board, turn))
            text += QStringLiteral(" · Шах");
    }
    status->setText(text);
    // The top level here is "impossible"; "hard", known to level_name(), would read as normal.
    const QString level = difficulty == QLatin1String("easy")         ? QStringLiteral("Лёгкое")
                          : difficulty == QLatin1String("impossible") ? QStringLiteral("Невозможное")
                                                                      : QStringLiteral("Нормальное");
    QString where = mode == QLatin1String("online")  ? QStringLiteral("По сети")
                    : mode == QLatin1String("local") ? QStringLiteral("На одном устройстве")
                                                     : level;
    // Looks at the first move only, which relies on legal_moves() listing nothing but captures
    // when one is compulsory. A missing `mandatory_capture` counts as switched on.
    if (kind == QLatin1String("checkers") && available && !moves.empty()) {
        const json mandatory = rules.is_object() ? rules.value("mandatory_capture", json(true)) : json(true);
        const json taken = moves[0].value("captured", json::array());
        if (mandatory != json(false) && taken.is_array() && !taken.empty())
            where = QStringLiteral("Взятие обязательно · ") + where;
    }
    detail->setText((kind == QLatin1String("chess") ? QStringLiteral("Шахматы · ") : QStringLiteral("Русские шашки · "))
                    + where);
    if (reset_button)
        reset_button->setEnabled(mode != QLatin1String("online") && job.isEmpty() && outcome.empty());
}
