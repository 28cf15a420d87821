/*
 * Shows the rules dialog for chess and for the other board game, with fixed texts, a row for each
 * button and, in chess, a way to claim a draw. While it is open `help_open` holds can_act() at
 * false, so moves are locked; confirming, cancelling or claiming clears the flag and refreshes.
 * The dialog is created on the host, not on this widget, so its callbacks reach the game through a
 * QPointer and check it before use.
 */
#include "table/table_game.h"

#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "table/checkers_play.h"
#include "table/chess_rules.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

using nlohmann::json;

namespace {

const char *const kHelpName = "CheckersHelp";

const char *const kCheckersRules =
    "Первыми ходят белые. Выберите свою шашку, затем подсвеченную клетку.\n\n"
    "Простая шашка ходит по диагонали вперёд на одну клетку, а бьёт и вперёд, и назад. Если правило "
    "«Бить обязательно» выключено, вместо взятия можно сделать обычный ход. Начатую серию взятий нужно "
    "довести до конца.\n\n"
    "Если включены «Дамки», шашка, дошедшая до последнего ряда, становится дамкой. Если выключены, она "
    "остаётся простой: ходить вперёд ей больше некуда, но бить назад она может. Дамка ходит по диагонали "
    "на любое число свободных клеток.\n\n"
    "Проигрывает тот, у кого не осталось шашек или ходов. Ничья по повторению позиции и в затянувшемся "
    "окончании определяется сама.\n\n"
    "Начатые партии сохраняются при выходе; в списке остаются пять последних, а партии без единого хода "
    "не сохраняются. В игру по сети можно вернуться после обрыва связи — комната вас дождётся.";

const char *const kChessRules =
    "Первыми ходят белые. Выберите фигуру, затем подсвеченную клетку. Мат — победа. Королю под шахом "
    "нужно уйти из-под удара или закрыться.\n\n"
    "Есть рокировка и взятие на проходе. Пешка, дошедшая до последней горизонтали, превращается в фигуру "
    "по вашему выбору. Пат и недостаток фигур для мата — ничья. При пятикратном повторении позиции или "
    "после 75 ходов без взятий и ходов пешек партия сама заканчивается вничью; после трёх повторений или "
    "50 таких ходов ничью можно заявить.\n\n"
    "Начатые партии сохраняются при выходе, хранятся пять последних; партии без ходов не сохраняются.\n\n"
    "Часы идут после выбора цвета, за каждый сделанный ход добавляется прибавка. По сети время идёт и во "
    "время обрыва связи, а отмена хода секунд не возвращает. На одном устройстве выход из игры и "
    "сворачивание окна время не тратят, а отмена хода возвращает часы той позиции.";

// The first field is an icon name for _add_help_lines(), and the rows appear in the order given
// here.
const TableGame::HelpLine kRows[] = {
    {"undo", "Отменить ход",
     "Возвращает последний ход; против компьютера — вместе с его ответом, по сети — с согласия соперника."},
    {"hint", "Подсказка", "Обводит золотом рекомендуемый ход."},
    {"reset", "Сбросить", "Начинает текущую партию заново; по сети недоступно."},
    {"help", "Справка", "Правила и назначение кнопок."},
};

} // namespace

void TableGame::_show_board_help()
{
    // A second press while the dialog is up does nothing, because the lookup finds the open one by
    // its object name.
    if (!host || Modal::find(host, QString::fromLatin1(kHelpName)))
        return;
    const bool chess = kind == QLatin1String("chess");
    help_open = true;
    // Redraws after the flag is set, so the controls go dead before the dialog appears.
    refresh();
    auto *dialog = new Modal(host);
    dialog->setObjectName(QString::fromLatin1(kHelpName));
    dialog->title = chess ? QStringLiteral("Как играть в шахматы") : QStringLiteral("Как играть в шашки");
    dialog->confirmation = false;
    dialog->set_ok_button_text(QStringLiteral("Понятно"));
    dialog->dialog_text = QString::fromUtf8(chess ? kChessRules : kCheckersRules);
    _add_help_lines(dialog, kRows, std::size(kRows));
    QPointer<TableGame> self(this);
    QPointer<Modal> d(dialog);
    // On one device either side may claim. Otherwise the side to move must be this player's: with
    // seat 2 and turn() 1 the button is not made at all.
    const bool own_turn = mode == QLatin1String("local") || (play && turn() == play->seat());
    if (chess && state.value("outcome", json("")) == json("") && own_turn) {
        QPushButton *claim = host->_button(QStringLiteral("Заявить ничью"), [self, d] {
            // The dialog goes first and `help_open` is cleared before the action is sent, since
            // can_act() refuses everything while the flag is set.
            if (d)
                d->dispose();
            if (!self)
                return;
            self->help_open = false;
            self->_action({{"kind", "claim_draw"}});
            self->refresh();
        });
        claim->setObjectName(QStringLiteral("ClaimDrawButton"));
        // Judged once, for the position at opening; the button stays visible but disabled when no
        // claim is due.
        claim->setEnabled(ChessRules::can_claim(state));
        claim->setParent(dialog);
    }
    QLabel *closing = host->_label(QStringLiteral("«Новая игра» начинает новую партию. По сети следующую партию "
                                                  "после окончания текущей подтверждают оба игрока."),
                                   13, true);
    closing->setParent(dialog);
    closing->setWordWrap(true);
    // The bare `dialog` pointer is sound here because the dialog is also the context object of
    // both connections, so the closure cannot run after it is destroyed. The game has no such tie,
    // hence `self`.
    const auto closed = [self, dialog] {
        dialog->dispose();
        if (!self)
            return;
        self->help_open = false;
        self->refresh();
    };
    connect(dialog, &Modal::confirmed, dialog, closed);
    connect(dialog, &Modal::canceled, dialog, closed);
    dialog->popup_centered();
}
