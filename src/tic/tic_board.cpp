/*
 * Builds the tic-tac-toe page of the main window and plays its rounds. A click on a cell goes
 * through _move, which online only sends a command and otherwise applies the move to tic_round,
 * lets the computer answer in solo play, and redraws. _update_board derives marks, labels and the
 * result panel from tic_round, so code that changes the round redraws afterwards instead of
 * touching widgets itself. It reaches those widgets through members that build_tic_board fills,
 * which is why the build ends with an update. Finished solo rounds also go to the series store,
 * from which the shown scores are read back.
 */
#include "app/shell/main_window.h"
#include "online/network_client.h"
#include "online/network_protocol.h"

#include "app/shell/fonts.h"
#include "app/ui/icon_art.h"
#include "app/ui/modal.h"
#include "foundation/series_store.h"
#include "app/ui/shell_widgets.h"
#include "tic/tic_ai.h"
#include "tic/tic_experience.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The board's four inner lines, drawn between the cells of its grid. A cell that
// gets a mark is disabled and so cannot keep the keyboard focus; the board takes it
// over and draws the cell's focus ring itself, so the ring stays where the player
// clicked instead of jumping to the next free cell.
class TicGrid : public QWidget {
public:
    TicGrid(const QColor &line, const QColor &ring) : line_(line), ring_(ring) {}

    void hold_focus_for(int cell)
    {
        ring_cell_ = cell;
        setFocus(Qt::OtherFocusReason);
        update();
    }

protected:
    void focusOutEvent(QFocusEvent *e) override
    {
        // Forgotten as soon as the focus moves on, so a later return of the focus to the board
        // does not bring back a ring at an old cell.
        ring_cell_ = -1;
        QWidget::focusOutEvent(e);
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        auto *grid = qobject_cast<QGridLayout *>(layout());
        // Items 0 to 8 are read below, so nothing is painted until the nine cells are in the
        // layout.
        if (!grid || grid->count() < 9)
            return;
        QPainter p(this);
        const QRect first = grid->itemAt(0)->geometry();
        const QRect last = grid->itemAt(8)->geometry();
        for (int i = 0; i < 2; ++i) {
            const QRect col = grid->itemAt(i)->geometry();
            // QRect::right() is the last pixel inside the cell, so the 2-pixel line covers one
            // pixel of each neighbour: with 108-pixel cells from 0 it fills 107 and 108. The + 1
            // in the length is there because bottom() is inclusive as well.
            p.fillRect(QRect(col.right() - 0, first.top(), 2, last.bottom() - first.top() + 1), line_);
            const QRect row = grid->itemAt(i * 3)->geometry();
            p.fillRect(QRect(first.left(), row.bottom() - 0, last.right() - first.left() + 1, 2), line_);
        }
        // Over the lines, as a cell's own focus frame would be.
        if (hasFocus() && ring_cell_ >= 0 && ring_cell_ < 9) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(ring_, 1));
            p.setBrush(Qt::NoBrush);
            // The half-pixel inset centres the 1-pixel pen on whole pixels and keeps the ring
            // inside the cell.
            p.drawRoundedRect(QRectF(grid->itemAt(ring_cell_)->geometry()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        }
    }

private:
    QColor line_;
    QColor ring_;
    int ring_cell_ = -1;
};

// Pointer enter and leave on a cell, forwarded to the window.
class CellHover : public QObject {
public:
    CellHover(Main *host, int index, QObject *parent) : QObject(parent), host_(host), index_(index) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (host_ && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
            host_->_hover_cell(index_, e->type() == QEvent::Enter);
        // The event is passed on, so the button still does its own hover handling.
        return false;
    }

private:
    QPointer<Main> host_;
    int index_;
};

// Keeps the result panel centred over the board, 8 pixels in from each side.
class OverlayFollower : public QObject {
public:
    OverlayFollower(QWidget *overlay, QObject *parent) : QObject(parent), overlay_(overlay) {}
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (overlay_ && (e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest)) {
            // The cast holds because the filter is installed on the board widget; on an object
            // that is not a widget it would be invalid.
            auto *board = static_cast<QWidget *>(watched);
            const int h = 72;
            // The overlay belongs to no layout, so its place is computed here: a board of 324 by
            // 324 gives x 8, y 126, width 308 and height 72, the fixed height of the button
            // inside. raise() keeps it above the cells.
            overlay_->setGeometry(8, (board->height() - h) / 2, std::max(0, board->width() - 16), h);
            overlay_->raise();
        }
        return false;
    }

private:
    QPointer<QWidget> overlay_;
};

QString markColourCss(const QColor &c, double opacity)
{
    QColor shown = c;
    shown.setAlphaF(float(opacity));
    return QStringLiteral("color: %1; background: transparent;").arg(cssColor(shown));
}

} // namespace

// Starts from zeros, so a missing store, a missing key or a count that is not an integer shows as
// 0 and the three keys are present in every case.
QMap<QString, int> Main::recorded_scores() const
{
    QMap<QString, int> scores{{"X", 0}, {"O", 0}, {"draw", 0}};
    if (SeriesStore *store = series_store("series")) {
        const nlohmann::json counts = store->counts(game_variant.toStdString(), ai_difficulty.toStdString());
        for (const char *key : {"X", "O", "draw"})
            if (counts.contains(key) && counts[key].is_number_integer())
                scores[key] = counts[key].get<int>();
    }
    return scores;
}

void Main::_reset_board()
{
    if (tic)
        tic->new_round();
    tic_round.reset_board();
    // A hover left from the old board would show a preview mark on the new one.
    hovered_cell = -1;
}

void Main::_new_round()
{
    if (game_mode == QLatin1String("online")) {
        // The next online round comes from the server once every seat is ready.
        if (network && network->connected && network->pending.empty() && !tic_round.outcome().isEmpty())
            network->command(QStringLiteral("ready"));
        _update_board();
        return;
    }
    // Comes first, while tic_round still holds the old round.
    if (tic)
        tic->save();
    // The starting side alternates from round to round.
    if (tic)
        tic->new_round();
    tic_round.new_round();
    hovered_cell = -1;
    // When O opens a solo round the computer has to move before the player can; in the other cases
    // this returns without a move.
    _computer_move();
    _show_page(QStringLiteral("play"));
}

// Searches and plays within the caller's own call, so the player's turn is back before _move
// redraws the board. The guards let callers use it after any move, whatever the mode or result.
void Main::_computer_move()
{
    if (game_mode != QLatin1String("solo") || tic_round.turn() != QLatin1String("O") || !tic_round.outcome().isEmpty() ||
        !tic_round.has_board())
        return;
    const int cell = TicAI::choose_move(tic_round.board(), tic_round.move_order(), tic_round.infinite(), ai_difficulty);
    // -1 means a decided or malformed board, and then nothing is placed.
    if (cell >= 0)
        _apply_move(cell);
}

void Main::_hover_cell(int index, bool entered)
{
    if (current_page != QLatin1String("play") || (tic && tic->help_open))
        return;
    if (entered)
        hovered_cell = index;
    else if (hovered_cell == index)
        hovered_cell = -1;
    _update_board();
}

// Entry point for clicks. Cells stay enabled out of turn, so the turn is checked here rather than
// by the widgets.
void Main::_move(int index)
{
    if (current_page != QLatin1String("play") || (tic && tic->help_open) || !tic_round.outcome().isEmpty() ||
        !tic_round.can_move(index))
        return;
    if (game_mode == QLatin1String("online")) {
        // The move is sent but not applied to tic_round here, so the redraw below still shows the
        // position from before it.
        if (_network_can_move())
            network->command(QStringLiteral("move"), {{"cell", index}});
        _update_board();
        return;
    }
    // O belongs to the computer in solo play, so a click must not place its mark.
    if (game_mode == QLatin1String("solo") && tic_round.turn() == QLatin1String("O"))
        return;
    _apply_move(index);
    _computer_move();
    _update_board();
}

// Places a mark for whichever side is to move, for the player and the computer alike, and books
// the result if the mark ends a solo round. It does not redraw; callers do that once the computer
// has answered too.
void Main::_apply_move(int index)
{
    if ((tic && tic->help_open) || !tic_round.outcome().isEmpty())
        return;
    if (!tic_round.apply_move(index))
        return;
    const QString outcome = tic_round.outcome();
    // apply_move has just succeeded on a round that had no outcome, so an outcome here is new and
    // this branch runs once for the finished round.
    if (!outcome.isEmpty() && game_mode == QLatin1String("solo")) {
        SeriesStore *store = series_store("series");
        const bool recorded = store && store->record(tic_round.round_id().toStdString(), game_variant.toStdString(),
                                                     ai_difficulty.toStdString(), outcome.toStdString());
        if (recorded) {
            if (tic)
                tic->recorded_id = tic_round.round_id();
            // Read back from the store instead of counted up here, so the labels show what was
            // really recorded. On failure the old scores stay and the player gets a message.
            tic_round.set_scores(recorded_scores());
        } else {
            _series_error();
        }
    }
    // Saved last, when the mark, recorded_id and the new scores are already in place.
    if (tic)
        tic->save();
}

QString Main::_position_key(const QString &side) const
{
    return tic_round.position_key(side);
}

QString Main::tic_status_text() const
{
    const QString outcome = tic_round.outcome();
    if (game_mode == QLatin1String("solo")) {
        // No text for O's turn is needed: the computer answers inside _move before the board is
        // redrawn.
        if (outcome.isEmpty())
            return QStringLiteral("Твой ход · X");
        if (outcome == QLatin1String("X"))
            return QStringLiteral("Ты победил!");
        if (outcome == QLatin1String("O"))
            return QStringLiteral("Компьютер победил");
        return QStringLiteral("Ничья");
    }
    if (outcome.isEmpty())
        return QStringLiteral("Ход игрока %1").arg(tic_round.turn());
    if (outcome == QLatin1String("draw"))
        return QStringLiteral("Ничья. Ещё раз?");
    return QStringLiteral("Победил %1!").arg(outcome);
}

void Main::_update_board()
{
    if (!tic_round.has_board())
        return;
    const QString status = tic_status_text();
    if (status_label)
        status_label->setText(status);
    const bool running = tic_round.outcome().isEmpty();
    const QString side = tic_round.turn();
    // Decides only whether a hover preview is shown, not whether a cell is enabled.
    const bool user_may_place = running && !(game_mode == QLatin1String("solo") && side == QLatin1String("O")) &&
                                (game_mode != QLatin1String("online") || _network_can_move());
    const int fading_x = tic_round.oldest_mark(QStringLiteral("X"));
    const int fading_o = tic_round.oldest_mark(QStringLiteral("O"));
    // TicGrid declares no Q_OBJECT, so qobject_cast cannot single it out. The result is null when
    // there is no board widget, and the focus handover below is then skipped.
    auto *grid = dynamic_cast<TicGrid *>(board_grid.data());
    for (int i = 0; i < cells.size() && i < 9; ++i) {
        QPushButton *cell = cells[i];
        if (!cell)
            continue;
        const bool enabled = running && tic_round.board().at(i).isEmpty();
        // Must happen before setEnabled(false) at the end of the loop, because Qt moves the focus
        // on by itself when the focused widget is disabled.
        if (!enabled && grid && cell->hasFocus())
            grid->hold_focus_for(i);
        auto *mark = cell->findChild<QLabel *>(QStringLiteral("Mark"));
        const QString value = tic_round.board().at(i);
        QString shown = value;
        double opacity = 1.0;
        QString colourOf = value;
        // A free cell under the pointer previews the mark of the side to move at 0.35, while a
        // mark at one of the oldest cells fades to 0.45. The two cannot meet, as one needs an
        // empty cell and the other a filled one.
        if (value.isEmpty() && i == hovered_cell && user_may_place) {
            shown = side;
            colourOf = side;
            opacity = 0.35;
        } else if (!value.isEmpty() && (i == fading_x || i == fading_o)) {
            opacity = 0.45;
        }
        if (mark) {
            mark->setText(shown);
            // The usual look is the board's sheet; a mark in the accent or faded has one
            // of its own, set only when it changes: a sheet set restyles the mark.
            const bool usual = colourOf != QLatin1String("X") && opacity == 1.0;
            const QString css = usual ? QString() : markColourCss(colourOf == QLatin1String("X") ? palette.accent : palette.text, opacity);
            if (mark->styleSheet() != css)
                mark->setStyleSheet(css);
        }
        cell->setEnabled(enabled);
    }
    for (const char *key : {"X", "draw", "O"})
        if (QLabel *label = score_labels_.value(key))
            label->setText(QString::number(tic_round.scores().value(key)));
    if (result_label_)
        result_label_->setText(tic_round.outcome() == QLatin1String("draw") ? QStringLiteral("Ничья") : status);
    // The panel appears with the outcome and goes away with the next running round, so nothing
    // else has to hide it.
    if (result_overlay_)
        result_overlay_->setVisible(!running);
    if (game_mode == QLatin1String("online"))
        update_online_next_round(running);
    if (tic)
        tic->refresh();
}

void Main::update_online_next_round(bool running)
{
    // Once this seat has asked for the next round it waits for the other one; the button
    // says so until the server starts the round.
    bool ready = false;
    // Without a network the room is an empty object, so the lookups below find nothing and both
    // buttons end up disabled.
    const nlohmann::json room = network ? network->room : nlohmann::json::object();
    const long long seat = NetworkProtocol::integer_or(room, "yourSeat", 0);
    if (const auto it = room.find("ready"); it != room.end() && it->is_array())
        for (const nlohmann::json &s : *it)
            if (NetworkProtocol::integer(s) == seat)
                ready = true;
    const bool may = !running && !ready && network && network->connected && network->pending.empty();
    if (QPushButton *next = tic ? tic->next_button() : nullptr) {
        const QString text = ready ? QStringLiteral("Ждём…") : QStringLiteral("Новая игра");
        if (next->text() != text)
            next->setText(text);
        next->setEnabled(may);
    }
    if (result_button_)
        result_button_->setEnabled(may);
}

void Main::build_tic_board()
{
    // Without a board the _update_board call at the end would return early and leave the page
    // blank.
    if (!tic_round.has_board())
        _reset_board();
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("PlayFrame"));
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    content->layout()->addWidget(frame);
    // setStretchFactor looks the widget up in the layout, so it has to follow addWidget. The cast
    // requires content to have a box layout.
    static_cast<QBoxLayout *>(content->layout())->setStretchFactor(frame, 1);

    // The callbacks below hold this guarded pointer, which turns null once the window is gone.
    QPointer<Main> self(this);
    _game_header(frame, [self] {
        if (self)
            self->_confirm_leave_game(QStringLiteral("detail"));
    });
    if (tic) {
        tic->build_controls(frame);
        tic->build_status(frame);
    }

    QWidget *rest = _vbox(frame, 12);
    rest->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->setStretchFactor(rest, 1);
    status_label = _label(QString());
    status_label->setObjectName(QStringLiteral("TicStatus"));
    // Stays hidden, yet _update_board keeps its text current.
    status_label->hide();
    rest->layout()->addWidget(status_label);

    // Each part goes into the page before its own parts are made: a widget added to
    // the styled window with parts of its own has every one of them styled again.
    auto *boardArea = new QWidget;
    auto *boardAreaLayout = new QHBoxLayout(boardArea);
    boardAreaLayout->setContentsMargins(0, 0, 0, 0);
    boardArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    rest->layout()->addWidget(boardArea);
    static_cast<QBoxLayout *>(rest->layout())->setStretchFactor(boardArea, 1);
    auto *grid = new TicGrid(palette.muted, palette.accent);
    grid->setObjectName(QStringLiteral("TicBoard"));
    // The cells' and the marks' look, read once for the board rather than once a cell.
    const QString cell_rule = QStringLiteral("QPushButton[tic_cell=\"true\"]");
    // The cells match through the tic_cell property and the marks through their object name, both
    // set in the loop below. The second :focus rule is as specific as the first, so it must stay
    // after it for the ring to show.
    grid->setStyleSheet(QStringLiteral("%1, %1:hover, %1:pressed, %1:focus, %1:disabled "
                                       "{ background: transparent; border: none; padding: 0; }\n"
                                       "%1:focus { border: 1px solid %2; border-radius: 6px; }\n"
                                       "QLabel#Mark { %3 }\n")
                            .arg(cell_rule, cssColor(palette.accent), markColourCss(palette.text, 1.0)));
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // The cells touch, so the lines TicGrid paints run along their shared edges.
    gridLayout->setSpacing(0);
    boardAreaLayout->addStretch(1);
    boardAreaLayout->addWidget(grid, 0, Qt::AlignVCenter);
    boardAreaLayout->addStretch(1);
    // Drops the entries of an earlier build, or indices 0 to 8 would still lead to the old page's
    // cells.
    cells.clear();
    for (int i = 0; i < 9; ++i) {
        auto *cell = new QPushButton(grid);
        cell->setObjectName(QStringLiteral("Cell_%1").arg(i));
        cell->setProperty("tic_cell", true);
        cell->setCursor(Qt::PointingHandCursor);
        cell->setAccessibleName(QStringLiteral("Клетка %1").arg(i + 1));
        auto *mark = new QLabel(cell);
        mark->setObjectName(QStringLiteral("Mark"));
        mark->setFont(Fonts::BOLD(72));
        mark->setAlignment(Qt::AlignCenter);
        // Clicks and hover over the large mark must reach the button beneath it.
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->addWidget(mark);
        cell->setFixedSize(108, 108);
        QObject::connect(cell, &QPushButton::clicked, this, [self, i] {
            if (self)
                self->_move(i);
        });
        cell->installEventFilter(new CellHover(this, i, cell));
        // Cells go in row by row, so cell 5 lands in row 1, column 2. TicGrid::paintEvent relies
        // on this order when it takes items i and i * 3 for the columns and rows.
        gridLayout->addWidget(cell, i / 3, i % 3);
        cells.append(cell);
    }
    board_grid = grid;

    // A child of the board but not part of its layout, so the layout's items remain the nine cells
    // and the overlay can lie over them.
    auto *overlay = new QWidget(grid);
    overlay->setObjectName(QStringLiteral("ResultOverlay"));
    auto *overlayLayout = new QVBoxLayout(overlay);
    overlayLayout->setContentsMargins(0, 0, 0, 0);
    auto *next = new QPushButton;
    next->setObjectName(QStringLiteral("ResultNextRound"));
    next->setCursor(Qt::PointingHandCursor);
    next->setFixedHeight(72);
    QColor panelFill = palette.surface;
    panelFill.setAlphaF(0.96f);
    BoxStyle panel = _style(panelFill, 14, palette.accent);
    panel.margins = QMargins(12, 0, 12, 0);
    next->setStyleSheet(QStringLiteral("QPushButton { %1 } QPushButton:hover { background-color: %2; }")
                            .arg(panel.declarations(), cssColor(palette.selected)));
    auto *shadow = new QGraphicsDropShadowEffect(next);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 110));
    next->setGraphicsEffect(shadow);
    auto *nextLayout = new QVBoxLayout(next);
    result_label_ = _label(QString(), 20, false, true);
    result_label_->setObjectName(QStringLiteral("RoundResult"));
    result_label_->setWordWrap(false);
    result_label_->setAlignment(Qt::AlignCenter);
    // The label lies on the button, so clicks on the text have to fall through for the whole panel
    // to start the next round.
    result_label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    result_label_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.text)));
    nextLayout->addWidget(result_label_);
    QObject::connect(next, &QPushButton::clicked, this, [self] {
        if (self)
            self->_new_round();
    });
    overlayLayout->addWidget(next);
    result_button_ = next;
    result_overlay_ = overlay;
    // The filter follows the board's events even while the overlay is hidden, so the panel is
    // already in place when a round ends.
    grid->installEventFilter(new OverlayFollower(overlay, grid));
    overlay->hide();

    // The score panel: X, draws, O; then the series reset.
    QWidget *footer = _row(rest, 8);
    footer->setObjectName(QStringLiteral("GameFooter"));
    const bool solo = game_mode == QLatin1String("solo");
    // The keys must match those of the scores, since _update_board finds the labels by them; the
    // two texts are the solo caption and the one for other modes.
    const struct { const char *key; const char *solo; const char *other; } columns[] = {
        {"X", "Ты", "X"}, {"draw", "Ничьи", "Ничьи"}, {"O", "ПК", "O"}};
    score_labels_.clear();
    for (const auto &c : columns) {
        QWidget *col = _vbox(footer, 0);
        QLabel *value = _label(QStringLiteral("0"), 24, false, true);
        value->setObjectName(QStringLiteral("Score_") + QLatin1String(c.key));
        value->setAlignment(Qt::AlignCenter);
        if (qstrcmp(c.key, "X") == 0)
            value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(palette.accent)));
        col->layout()->addWidget(value);
        QLabel *caption = _label(QString::fromUtf8(solo ? c.solo : c.other), 12, true);
        caption->setAlignment(Qt::AlignCenter);
        col->layout()->addWidget(caption);
        static_cast<QBoxLayout *>(footer->layout())->setStretchFactor(col, 1);
        score_labels_.insert(QString::fromLatin1(c.key), value);
    }
    auto *tools = new QWidget;
    footer->layout()->addWidget(tools);
    auto *toolsLayout = new QHBoxLayout(tools);
    toolsLayout->setContentsMargins(0, 0, 0, 0);
    toolsLayout->setSpacing(8);
    auto *divider = new FillWidget(palette.line);
    divider->setFixedSize(1, 36);
    toolsLayout->addWidget(divider);
    auto *reset = new QPushButton;
    reset->setObjectName(QStringLiteral("ResetSeries"));
    reset->setAccessibleName(QStringLiteral("Сбросить счёт"));
    reset->setCursor(Qt::PointingHandCursor);
    reset->setIcon(IconArt::stateIcon(_icon(QStringLiteral("reset"), 22), palette.muted, palette.accent, palette.line));
    reset->setIconSize(QSize(22, 22));
    reset->setFixedSize(40, 40);
    reset->setStyleSheet(bareButtonCss());
    QObject::connect(reset, &QPushButton::clicked, this, [self] {
        if (self)
            self->_confirm_reset_series();
    });
    toolsLayout->addWidget(reset);
    // The divider and the reset button share one parent, so one call hides both online.
    tools->setVisible(game_mode != QLatin1String("online"));
    series_tools_ = tools;

    // The widgets and the members pointing to them must exist by now: the update fills in the
    // marks, the scores and the result panel, also for a round that was already under way.
    _responsive();
    _update_board();
    if (tic)
        tic->save();
}

void Main::_confirm_reset_series()
{
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("ResetSeriesDialog"));
    dialog->title = QStringLiteral("Сбросить счёт?");
    const bool solo = game_mode == QLatin1String("solo");
    dialog->dialog_text = solo ? QStringLiteral("Победы, ничьи и поражения выбранного режима и уровня сложности будут обнулены.")
                               : QStringLiteral("Счёт игры на одном устройстве будет обнулён.");
    dialog->set_ok_button_text(QStringLiteral("Сбросить"));
    QPointer<Main> self(this);
    // The answer arrives after this method has returned, when the dialog or the window may be
    // gone, so both are held by guarded pointers.
    QPointer<Modal> guard(dialog);
    connect(dialog, &Modal::confirmed, this, [self, guard, solo] {
        if (guard)
            guard->dispose();
        if (!self)
            return;
        if (solo) {
            SeriesStore *store = self->series_store("series");
            // The stored counts are cleared first; if that fails, the method stops and the shown
            // scores stay as they were. Outside solo play there is no stored series to reset here.
            if (!store || !store->reset(self->game_variant.toStdString(), self->ai_difficulty.toStdString())) {
                self->_series_error();
                return;
            }
        }
        // QMap::value gives 0 for a missing key, so an empty map makes the labels read 0.
        self->tic_round.set_scores({});
        self->_update_board();
    });
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}

void Main::_series_error()
{
    auto *dialog = new Modal(this);
    dialog->title = QStringLiteral("Счёт не сохранён");
    dialog->dialog_text = QStringLiteral("Не удалось записать серию в SQLite. Проверьте свободное место и доступ к папке приложения.");
    dialog->confirmation = false;
    // Confirming and cancelling both just dispose of the dialog, as there is nothing to decide.
    connect(dialog, &Modal::confirmed, dialog, &Modal::dispose);
    connect(dialog, &Modal::canceled, dialog, &Modal::dispose);
    dialog->popup_centered();
}
