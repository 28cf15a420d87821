/*
 * Builds the play screen for one picture and keeps its widgets in step with a JSON play state,
 * which is null while nothing is open. start() runs in a fixed order: the toolkit, then the
 * widgets, then load_picture(), which restores the saved state, derives clues and solution from
 * the picture, resets the view and ends in refresh(). From then on refresh() copies the state into
 * labels and buttons without changing it. Whether a row or column matches its clue is worked out
 * on demand and cached until its cells change.
 */
#include "games/nonogram/nonogram_game.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "games/nonogram/nonogram_joystick.h"
#include "games/nonogram/nonogram_rules.h"
#include "games/nonogram/nonogram_store.h"
#include "app/ui/table_toolkit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// The info panel is dark in both themes and keeps the dialogs' inks.
const QColor kPanelInk = DialogInks::fixed().title;
const QColor kPanelMuted = DialogInks::fixed().panel_muted;

} // namespace

NonogramGame::NonogramGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NonogramGame"));
}

// Defined here because the unique_ptr member needs the complete TableToolkit type, which the
// header only declares forward.
NonogramGame::~NonogramGame() = default;

// A store handed in directly wins over the host's. The result is null without a host or when the
// host's object is of another type: load_picture() then starts from an empty save and
// save_progress() reports failure.
NonogramStore *NonogramGame::store() const
{
    if (store_override)
        return store_override;
    return host ? dynamic_cast<NonogramStore *>(host->store("nonogram_store")) : nullptr;
}

bool NonogramGame::reduced_motion() const
{
    return host && Preferences::boolValue(host->settings, "reduced_motion");
}

FrameDriver *NonogramGame::frame_driver() const
{
    return host ? host->frames : nullptr;
}

bool NonogramGame::solved() const
{
    // The object check comes first because value() throws on a null state.
    return state.is_object() && state.value("outcome", std::string()) == "solved";
}

// With no picture open the count is 0, so an index range check against it rejects every cell.
int NonogramGame::cell_count() const
{
    return state.is_object() ? int(state["cells"].size()) : 0;
}

// build() uses the toolkit and load_picture() fills the widgets that build() makes, so the three
// steps can't be swapped.
void NonogramGame::start()
{
    if (!host)
        return;
    helper = std::make_unique<TableToolkit>(host);
    build();
    load_picture(puzzle_id);
}

// Saves without a notice, since the screen is going away. A stroke still open is committed by that
// save.
void NonogramGame::stop()
{
    save_progress(false);
    helper.reset();
}

void NonogramGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    // The button callbacks hold this guarded pointer and do nothing once the screen has been
    // destroyed.
    QPointer<NonogramGame> self(this);
    QWidget *header = host->_game_header(this, [self] { if (self) self->leave(); });
    auto *row = static_cast<QBoxLayout *>(header->layout());
    QPushButton *reset_button = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->reset(); },
                                                     QStringLiteral("Начать этот рисунок заново"));
    reset_button->setObjectName(QStringLiteral("NonogramReset"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("NonogramHelpButton"));
    helper->_header_icons(row, {reset_button, help});
    QPushButton *packs = host->_button(QStringLiteral("Наборы"), [self] { if (self) self->leave(); });
    packs->setObjectName(QStringLiteral("NonogramPacks"));
    helper->_stable_button(packs, true);
    helper->_style_new_game_button(packs);
    packs->setFixedSize(88, 40);
    row->addWidget(packs, 0, Qt::AlignVCenter);

    BoxStyle look = host->_style(QColor(0x192e39), 10);
    look.margins = QMargins(12, 8, 12, 8);
    auto *info = new BoxWidget(look);
    info->setObjectName(QStringLiteral("NonogramInfo"));
    auto *lines = new QVBoxLayout(info);
    lines->setContentsMargins(look.margins);
    lines->setSpacing(2);
    title = host->_label(QString(), 17, false, true);
    title->setObjectName(QStringLiteral("NonogramTitle"));
    title->setWordWrap(true);
    set_ink(title, kPanelInk);
    caption = host->_label(QString(), 12, true);
    caption->setObjectName(QStringLiteral("NonogramCaption"));
    caption->setWordWrap(true);
    set_ink(caption, kPanelMuted);
    feedback = host->_label(QString(), 11, true);
    feedback->setObjectName(QStringLiteral("NonogramFeedback"));
    feedback->setWordWrap(true);
    feedback->hide();
    set_ink(feedback, kPanelMuted);
    lines->addWidget(title);
    lines->addWidget(caption);
    lines->addWidget(feedback);
    column->addWidget(info);

    board = new NonogramBoard(this, this);
    column->addWidget(board, 1);
    // Appends its row to this same column, so the call has to stay between adding the board and
    // adding the next button.
    build_controls();

    next_button = host->_button(QStringLiteral("Следующая картинка"), [self] { if (self) self->next_picture(); }, true);
    next_button->setObjectName(QStringLiteral("NonogramNext"));
    next_button->setFixedHeight(42);
    next_button->hide();
    column->addWidget(next_button);
}

void NonogramGame::build_controls()
{
    QPointer<NonogramGame> self(this);
    auto *controls = new QWidget;
    auto *row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    // Makes one row of buttons and appends them to `made` in the order given. Tips are paired by
    // position and may run out early: the second row passes none.
    auto make_row = [&](std::initializer_list<std::pair<QString, std::function<void()>>> items,
                        std::initializer_list<QString> tips, std::vector<QPushButton *> &made) {
        auto *line = new QHBoxLayout;
        line->setSpacing(3);
        auto tip = tips.begin();
        for (const auto &[text, action] : items) {
            QPushButton *b = host->_button(text, action);
            b->setFont(Fonts::FONT(10));
            b->setMinimumHeight(34);
            b->setFixedHeight(34);
            // Ignoring the width hint, together with the equal stretch below, gives the buttons
            // equal widths however long their labels are.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            if (tip != tips.end())
                b->setToolTip(*tip++);
            line->addWidget(b, 1);
            made.push_back(b);
        }
        buttons->addLayout(line);
    };
    std::vector<QPushButton *> tools, actions;
    make_row({{QStringLiteral("Залить"), [self] { if (self) self->choose_tool(0); }},
              {QStringLiteral("Крест"), [self] { if (self) self->choose_tool(1); }},
              {QStringLiteral("Стереть"), [self] { if (self) self->choose_tool(2); }}},
             {QStringLiteral("Левая кнопка мыши или касание"), QStringLiteral("Пустая клетка. Также правая кнопка мыши"),
              QStringLiteral("Убрать отметку")},
             tools);
    make_row({{QStringLiteral("Отмена"), [self] { if (self) self->undo(); }},
              {QStringLiteral("Совет"), [self] { if (self) self->hint(); }},
              {QStringLiteral("Проверить"), [self] { if (self) self->check_errors(); }}},
             {}, actions);
    // The order must match the numbers passed to choose_tool(): 0 fills, 1 crosses, 2 erases.
    // choose_tool() also compares these positions with `tool` to mark the chosen button.
    static const char *const tool_names[] = {"NonogramFill", "NonogramCross", "NonogramErase"};
    for (int i = 0; i < 3; ++i) {
        tools[i]->setObjectName(QLatin1String(tool_names[i]));
        tool_buttons.push_back(tools[i]);
    }
    undo_button = actions[0];
    hint_button = actions[1];
    check_button = actions[2];
    undo_button->setObjectName(QStringLiteral("NonogramUndo"));
    hint_button->setObjectName(QStringLiteral("NonogramHint"));
    check_button->setObjectName(QStringLiteral("NonogramCheck"));
    // The toolkit's look asks for its usual 44 px; these rows are 34 high.
    for (QPushButton *b : actions) {
        helper->_stable_button(b);
        b->setMinimumHeight(34);
        b->setFixedHeight(34);
    }
    row->addLayout(buttons, 1);

    auto *zoom = new QVBoxLayout;
    zoom->setSpacing(4);
    // The two steps cancel out: a third more takes zoom 1.5 to 2.0, and a quarter less takes 2.0
    // back to 1.5.
    plus_button = host->_button(QStringLiteral("+"), [self] { if (self && self->board) self->change_zoom(self->board->zoom / 3); });
    minus_button = host->_button(QStringLiteral("−"), [self] { if (self && self->board) self->change_zoom(-self->board->zoom * 0.25); });
    plus_button->setObjectName(QStringLiteral("NonogramZoomIn"));
    minus_button->setObjectName(QStringLiteral("NonogramZoomOut"));
    for (QPushButton *b : {plus_button.data(), minus_button.data()}) {
        helper->_stable_button(b);
        b->setMinimumHeight(34);
        b->setFixedSize(30, 34);
        b->setToolTip(QStringLiteral("Масштаб поля"));
        zoom->addWidget(b);
    }
    row->addLayout(zoom);
    joystick = new NonogramJoystick(this);
    joystick->setFixedSize(72, 72);
    row->addWidget(joystick);
    // The layout is the column created in build(), so the cast holds only when this runs after
    // that column exists.
    static_cast<QBoxLayout *>(layout())->addWidget(controls);
}

// Opens a picture and rebuilds what depends on it: state, clues, solution, line caches, ink and
// view. The id is read back from the catalogue entry, so puzzle_id and the host name the picture
// really opened.
void NonogramGame::load_picture(const QString &id)
{
    const json &p = NonogramRules::puzzle(id.toStdString());
    if (p.empty()) {
        // Nothing can be played without a catalogue; the detail page explains why.
        state = json();
        return;
    }
    picture = p;
    puzzle_id = QString::fromStdString(p["id"].get<std::string>());
    if (host)
        host->nonogram_id = puzzle_id;
    NonogramStore *s = store();
    state = NonogramRules::restore(p, s ? s->load_game(puzzle_id.toStdString()) : json::object());
    // A restored state equal to a fresh one, although the store holds a row for this picture, sets
    // the flag. save_progress() then writes nothing until the state differs from the fresh one.
    keep_stored_row = s && state == NonogramRules::initial(p) && s->holds(puzzle_id.toStdString());
    clue_data = NonogramRules::all_clues(p);
    answer = NonogramRules::solution(p);
    // Sizes the caches from `picture`, so it has to follow the assignment above.
    reset_lines();
    // Room for the longest clue: x counts numbers beside a row, y numbers above a column. Row
    // clues of 1, 3 and 2 numbers give x = 3, and the start value keeps both at 1 or more.
    clue_slots = QPoint(1, 1);
    for (const json &c : clue_data["rows"])
        clue_slots.setX(std::max(clue_slots.x(), int(c.size())));
    for (const json &c : clue_data["columns"])
        clue_slots.setY(std::max(clue_slots.y(), int(c.size())));
    error_cells.clear();
    if (feedback)
        feedback->hide();
    if (joystick)
        joystick->release();
    ink = QColor(QString::fromStdString(NonogramRules::pack(p["pack"].get<std::string>()).value("color", std::string("#69cbb0"))));
    if (!ink.isValid())
        ink = QColor(0x69cbb0);
    // The snapshot goes before finish_stroke() below. An end_paint() arriving from there then
    // returns at once instead of committing the previous picture's cells against the new state.
    stroke_before = json();
    stroke_count = 0;
    if (board) {
        board->finish_stroke();
        board->zoom = board->min_zoom();
        board->pan = QPointF();
        // A picture that was already solved opens with its reveal at 1, without a celebration.
        board->stop_reveal(solved() ? 1.0 : 0.0);
    }
    choose_tool(0);
    refresh();
    // The board has its real size only once the host's layout has run twice.
    QPointer<NonogramGame> self(this);
    // Remembered so that a delayed call is dropped if another picture has been loaded in the
    // meantime.
    const QString loaded = puzzle_id;
    QTimer::singleShot(0, this, [self, loaded] {
        QTimer::singleShot(0, self, [self, loaded] {
            if (self && self->parentWidget() && self->puzzle_id == loaded)
                self->frame_picture();
        });
    });
}

// Pictures under 40 cells on the longer side open at zoom 1. Larger ones get the zoom at which
// base_cell() times zoom is 18, but never less than min_zoom(): a base cell of 12 gives 1.5.
void NonogramGame::frame_picture()
{
    if (!board || !state.is_object())
        return;
    const int longer = std::max(NonogramRules::width(picture), NonogramRules::height(picture));
    board->zoom = longer >= 40 ? std::max(board->min_zoom(), 18.0 / board->base_cell()) : 1.0;
    board->pan = QPointF();
    board->update_scrollbars();
    refresh();
}

// Sizes both caches to the picture and marks every line unknown. The clamp keeps a negative size
// from turning into a huge unsigned one.
void NonogramGame::reset_lines()
{
    row_status.assign(size_t(std::max(0, NonogramRules::height(picture))), -1);
    column_status.assign(size_t(std::max(0, NonogramRules::width(picture))), -1);
}

// Answers from the cache and computes only lines marked -1, so code that changes cells must reset
// the lines it touches. The marks' clues are compared, not their positions: with a clue of 2 in a
// line of five, filling the first two cells matches even if the solution has the last two. An
// index outside the picture is never matched.
bool NonogramGame::line_matched(int index, bool column)
{
    std::vector<int> &cache = column ? column_status : row_status;
    if (index < 0 || index >= int(cache.size()) || !state.is_object())
        return false;
    if (cache[index] < 0) {
        const int w = NonogramRules::width(picture), h = NonogramRules::height(picture);
        const auto mine = NonogramRules::clues(NonogramRules::line(state["cells"], w, h, index, column));
        const json &want = clue_data[column ? "columns" : "rows"][index];
        cache[index] = json(mine) == want ? 1 : 0;
    }
    return cache[index] == 1;
}

// Call after a change to the state or the zoom. Without a state it leaves the widgets as they are.
void NonogramGame::refresh()
{
    if (!state.is_object())
        return;
    const bool done = solved();
    const json &pk = NonogramRules::pack(picture.value("pack", std::string()));
    // The picture's name appears only once it is solved. Until then the title is the pack's name
    // and the number padded to two digits, so 7 reads 07.
    if (title)
        title->setText(done ? QString::fromStdString(picture.value("name", std::string())) + QStringLiteral(" · Готово!")
                            : QStringLiteral("%1 · %2").arg(QString::fromStdString(pk.value("name", std::string())))
                                  .arg(NonogramRules::number(picture), 2, 10, QChar('0')));
    if (caption) {
        QString text = QStringLiteral("%1 × %2 · Ходов: %3 · Подсказок: %4")
                           .arg(NonogramRules::width(picture)).arg(NonogramRules::height(picture))
                           .arg(state.value("moves", 0)).arg(state.value("hints", 0));
        // Shown only when enlarged: a zoom of 1.333 reads 133%.
        if (board && board->zoom > 1)
            text += QStringLiteral(" · %1%").arg(int(std::lround(board->zoom * 100)));
        caption->setText(text);
    }
    // Undo is switched off after solving even if history remains.
    if (undo_button)
        undo_button->setEnabled(!done && !state["undo"].empty());
    for (QPushButton *b : {hint_button.data(), check_button.data()})
        if (b)
            b->setEnabled(!done);
    for (const auto &b : tool_buttons)
        if (b)
            b->setEnabled(!done);
    if (next_button)
        next_button->setVisible(done);
    if (board) {
        // The small margin absorbs rounding, so a zoom that is at its limit but off by a tiny
        // fraction still disables the button.
        if (minus_button)
            minus_button->setEnabled(board->zoom > board->min_zoom() + 0.001);
        if (plus_button)
            plus_button->setEnabled(board->zoom < board->max_zoom() - 0.001);
        board->update();
    }
}

// Ends an open stroke before the tool changes, then clamps the number to 0..2. The tool is set
// even without a host; only the restyling below needs its palette.
void NonogramGame::choose_tool(int value)
{
    if (board)
        board->finish_stroke();
    tool = std::clamp(value, 0, 2);
    if (!host)
        return;
    for (int i = 0; i < int(tool_buttons.size()); ++i) {
        QPushButton *b = tool_buttons[i];
        if (!b)
            continue;
        BoxStyle look = host->_style(i == tool ? host->palette.selected : host->palette.card, 9,
                                     i == tool ? host->palette.accent : ControlLooks::of(host->palette).button_border);
        look.margins = QMargins(5, 0, 5, 0);
        b->setStyleSheet(look.rule(QStringLiteral("QPushButton")) +
                         QStringLiteral("QPushButton { color: %1; } QPushButton:disabled { color: %2; }")
                             .arg(cssColor(host->palette.text), cssColor(host->palette.muted)));
    }
}
