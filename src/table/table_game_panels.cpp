/*
 * Builds and refreshes what surrounds the board: the score row, the result button laid over the
 * squares, the questions before a reset or restart, and the choice of a promoted piece. The build
 * methods create widgets with placeholder content, and the refresh methods fill them from the game
 * state and from checkers_scores, whose keys X, draw and O also name the labels. Button callbacks
 * lead back into the game through _new_round(), _restart() and _action(). The questions answer
 * later, so their callbacks check that the screen still exists.
 */
#include "table/table_game.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "app/ui/confirm_dialog.h"
#include "app/ui/modal.h"
#include "app/ui/shell_widgets.h"
#include "table/checkers_play.h"
#include "table/checkers_rules.h"
#include "table/chess_pieces.h"
#include "table/table_board.h"
#include "app/ui/table_toolkit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

using nlohmann::json;

namespace {

// The form with alpha, #AARRGGBB, is one Qt style sheets read, so a translucent palette colour
// keeps its transparency; opaque red becomes #ffff0000.
QString css_colour(const QColor &c) { return c.name(QColor::HexArgb); }

} // namespace

// Creates the labels at 0 and files them in score_labels under the keys used by checkers_scores;
// refresh_scores() later looks the numbers up by those keys, so a key changed here must change
// there too.
void TableGame::build_score_panel()
{
    BoxStyle style = host->_style(host->palette.card, 12, host->palette.line);
    style.margins = QMargins(12, 8, 12, 8);
    auto *panel = new BoxWidget(style);
    panel->setObjectName(QStringLiteral("CheckersScores"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(style.margins);
    row->setSpacing(8);
    const bool solo = mode == QLatin1String("solo");
    // X is the player in a solo game and white otherwise, O the computer or black. The keys stay
    // the same in each mode and the captions alone differ.
    const struct {
        const char *key, *solo, *other;
    } columns[] = {{"X", "Ты", "Белые"}, {"draw", "Ничьи", "Ничьи"}, {"O", "ПК", "Чёрные"}};
    for (const auto &c : columns) {
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        QLabel *value = host->_label(QStringLiteral("0"), 24, false, true);
        value->setAlignment(Qt::AlignCenter);
        value->setObjectName(QStringLiteral("Score_") + QString::fromLatin1(c.key));
        QLabel *caption = host->_label(QString::fromUtf8(solo ? c.solo : c.other), 11, true);
        caption->setAlignment(Qt::AlignCenter);
        column->addWidget(value);
        column->addWidget(caption);
        row->addLayout(column, 1);
        score_labels[QString::fromLatin1(c.key)] = value;
    }
    // Online the score comes from the room, so there is nothing on this device to reset;
    // _confirm_score_reset() turns that mode away as well.
    if (mode != QLatin1String("online")) {
        QPushButton *reset = TableToolkit(host)._icon_button(QStringLiteral("reset"), [this] { _confirm_score_reset(); },
                                                             QStringLiteral("Сбросить счёт"));
        reset->setObjectName(QStringLiteral("ScoreResetButton"));
        reset->setFixedSize(36, 36);
        // A click must not take the keyboard focus away from the widget that has it.
        reset->setFocusPolicy(Qt::NoFocus);
        row->addWidget(reset, 0, Qt::AlignVCenter);
    }
    layout_box->addWidget(panel);
}

// Solo counts are read again from the store for the current variant and difficulty, and online
// counts from the room. In the remaining mode checkers_scores is itself the source, so it is shown
// as it stands.
void TableGame::refresh_scores()
{
    if (mode == QLatin1String("solo") && game_store)
        checkers_scores = game_store->counts(series_variant.toStdString(), difficulty.toStdString());
    else if (mode == QLatin1String("online"))
        refresh_online_scores();
    for (auto it = score_labels.begin(); it != score_labels.end(); ++it) {
        // A missing key or a value that is not an integer shows as 0.
        const json v = checkers_scores.is_object() ? checkers_scores.value(it.key().toStdString(), json(0)) : json(0);
        if (it.value())
            it.value()->setText(QString::number(v.is_number_integer() ? v.get<long long>() : 0));
    }
}

void TableGame::_confirm_score_reset()
{
    if (!host || mode == QLatin1String("online"))
        return;
    QPointer<TableGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Сбросить счёт?"),
                       mode == QLatin1String("solo") ? QStringLiteral("Счёт выбранной сложности обнулится.")
                                                     : QStringLiteral("Счёт игры на одном устройстве обнулится."),
                       QStringLiteral("Сбросить"), [self] {
                           // The player may answer after the screen has been destroyed; the
                           // guarded pointer then reads as null and nothing is touched.
                           if (!self)
                               return;
                           // The stored solo score must be reset before the numbers in memory are
                           // cleared. If the store is absent or fails, the player gets a notice
                           // and the old counts stay.
                           if (self->mode == QLatin1String("solo")
                               && (!self->game_store
                                   || !self->game_store->reset(self->series_variant.toStdString(),
                                                               self->difficulty.toStdString()))) {
                               if (self->host)
                                   self->host->_auth_notice(QStringLiteral("Не удалось сбросить счёт."));
                               return;
                           }
                           self->checkers_scores = {{"X", 0}, {"O", 0}, {"draw", 0}};
                           self->save_progress();
                           self->refresh();
                       });
}

// A restart is offered for a local game in progress. It is refused online, while a job is running,
// before there is a state, and after the game has an outcome.
void TableGame::_confirm_restart()
{
    if (!host || mode == QLatin1String("online") || !job.isEmpty() || state.empty()
        || state.value("outcome", json("")) != json(""))
        return;
    QPointer<TableGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Начать заново?"),
                       QStringLiteral("Все ходы текущей партии будут сброшены. Общий счёт сохранится."),
                       QStringLiteral("Сбросить"), [self] {
                           if (self)
                               self->_restart();
                       });
}

// _initial() overwrites both the id and the state, so the id and the rules have to be copied out
// first. The id is then put back, and the restarted game is saved under it instead of under a
// fresh one.
void TableGame::_restart()
{
    const QString id = puzzle_id;
    const json rules = state.value("rules", json::object());
    _initial();
    // A restarted draughts game keeps the rules it was started with.
    if (kind == QLatin1String("checkers"))
        state = CheckersRules::initial(rules);
    puzzle_id = id;
    refresh();
    save_progress();
}

// The button is a child of the board so that it can lie over the squares, and it stays hidden
// until refresh_result() finds an outcome. Pressing it takes the same way as a new round, which
// online means sending readiness.
void TableGame::build_result()
{
    checkers_result = host->_button(QString(), [this] { _new_round(); });
    checkers_result->setParent(board_view);
    checkers_result->setObjectName(QStringLiteral("CheckersResult"));
    checkers_result->setFont(Fonts::BOLD(20));
    const Palette &p = host->palette;
    // %1 is the pseudo-state, %2 the background, %3 the text and %4 the border. An empty %1 gives
    // the plain rule, while ":hover" gives "QPushButton:hover { … }".
    const QString base = QStringLiteral("QPushButton%1 { background: %2; color: %3; border: 1px solid %4; "
                                        "border-radius: 12px; }\n");
    QString css = base.arg("", css_colour(p.card), css_colour(p.text), css_colour(p.line));
    css += base.arg(":hover", css_colour(mixColors(p.card, p.text, 0.08)), css_colour(p.text), css_colour(p.line));
    css += base.arg(":pressed", css_colour(mixColors(p.card, Qt::black, 0.12)), css_colour(p.text),
                    css_colour(p.line));
    css += base.arg(":focus", css_colour(p.card), css_colour(p.text), css_colour(p.accent));
    css += base.arg(":disabled", css_colour(p.card), css_colour(p.muted), css_colour(p.line));
    checkers_result->setStyleSheet(css);
    checkers_result->hide();
}

// The result waits for the animation to end, so the last move is seen before the button covers the
// board.
void TableGame::refresh_result()
{
    if (!checkers_result)
        return;
    const std::string outcome = state.value("outcome", std::string());
    const bool show = !outcome.empty() && !animating();
    // An empty outcome also falls through to the last text, but the button is hidden in that case.
    QString text = outcome == "draw" ? QStringLiteral("Ничья")
                   : outcome == "1"  ? QStringLiteral("Победили белые")
                                     : QStringLiteral("Победили чёрные");
    if (state.contains("timeout"))
        text += QStringLiteral(" · время вышло");
    checkers_result->setText(text);
    // Follows the new-game button where there is one, so online both go grey together once the
    // seat is ready or the link is lost.
    checkers_result->setEnabled(!next_button || next_button->isEnabled());
    checkers_result->setVisible(show);
    place_result();
}

// Centres a strip 64 high on the board, 8 short of each side: a square 400 wide gives a width of
// 384. A board narrower than 16 gives 0 instead of a negative width.
void TableGame::place_result()
{
    if (!checkers_result || !board_view)
        return;
    const QRect sq = board_view->square();
    const int w = std::max(0, sq.width() - 16);
    checkers_result->setGeometry(sq.center().x() - w / 2, sq.center().y() - 32, w, 64);
    checkers_result->raise();
}

// The path is taken by value on purpose: _cell() passes the member path, and the first statement
// here clears it. With a reference the chosen squares would be lost before a piece is picked.
void TableGame::_promotion(json move_path)
{
    path = json::array();
    selected = -1;
    // One dialog at a time: a second call finds the open one and adds nothing.
    if (!host || Modal::find(this, QStringLiteral("PromotionDialog")))
        return;
    auto *dialog = new Modal(this);
    dialog->setObjectName(QStringLiteral("PromotionDialog"));
    dialog->title = QStringLiteral("Превращение пешки");
    dialog->confirmation = false;
    QWidget *row = host->_row(dialog, 8);
    // The sign picks the picture's colour, so black's pieces are asked for as -5 to -2. The action
    // itself carries the unsigned piece number.
    const int sign = turn() == 1 ? 1 : -1;
    TableToolkit kit(host);
    QPointer<Modal> d(dialog);
    for (const int piece : {5, 4, 3, 2}) {
        QPushButton *b = host->_button(QString(), [this, d, move_path, piece] {
            if (d)
                d->dispose();
            _action({{"path", move_path}, {"promotion", piece}});
        });
        b->setObjectName(QStringLiteral("Promote_%1").arg(piece));
        kit._stable_button(b, true);
        b->setMinimumSize(56, 64);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const qreal dpr = devicePixelRatioF();
        // Drawn at the screen's real pixels and then marked with the ratio: at 1.5 the image is 66
        // pixels and still occupies 44 units, so it stays sharp.
        QPixmap pm = QPixmap::fromImage(ChessPieces::scaled(sign * piece, int(44 * dpr)));
        pm.setDevicePixelRatio(dpr);
        b->setIcon(QIcon(pm));
        b->setIconSize(QSize(44, 44));
        row->layout()->addWidget(b);
    }
    // Cancelling plays nothing. The path was already cleared, so the pawn can be moved afresh.
    connect(dialog, &Modal::canceled, dialog, [this, dialog] {
        dialog->dispose();
        refresh();
    });
    dialog->popup_centered();
    // Picking a piece is itself the answer, so the dialog's own action row is hidden.
    if (dialog->action_row())
        dialog->action_row()->hide();
    refresh();
}

// The result button is not in a layout, so it has to be placed again whenever the board changes
// size. The event is passed on, not consumed.
bool TableGame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == board_view && event->type() == QEvent::Resize)
        place_result();
    return QWidget::eventFilter(watched, event);
}
