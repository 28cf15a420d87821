/*
 * Holds the sudoku help, a general confirmation dialog and the icon rows that both help dialogs
 * share. _show_help() sends board games to their own dialog; for a running sudoku it pauses the
 * game first and records that in `help_paused_`, so that closing undoes its own pause and not one
 * the player had set. Dialogs are created on the host and may outlast the game, so callbacks check
 * a QPointer to it.
 */
#include "table/table_game.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/icons.h"
#include "app/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <iterator>

namespace {

const char *const kHelpName = "SudokuHelp";

const TableGame::HelpLine kHelpRows[] = {
    {"notes", "Заметки", "Цифры пишутся в клетку мелко, как пометки карандашом. Нажмите ещё раз, чтобы снова ставить цифры."},
    {"erase", "Стереть", "Убирает цифру из выбранной клетки."},
    {"check_digits", "Проверить", "Показывает красным цифры, которые расходятся с решением."},
    {"hint", "Подсказка", "Ставит верную цифру в выбранную клетку. Подсказки считаются."},
    {"pause", "Пауза", "Останавливает время и прячет поле."},
    {"play", "Продолжить", "Снимает паузу."},
    {"reset", "Сбросить", "Убирает все ваши цифры и заметки и обнуляет время; задание остаётся прежним."},
    {"", "Новая игра", "Создаёт новое задание выбранной сложности, а текущее остаётся в незавершённых."},
    {"help", "Справка", "Открывает это окно."},
};

} // namespace

// Needs a non-null `host`, which makes the labels. The array is read only during the call, and
// `count` must match its length.
void TableGame::_add_help_lines(Modal *dialog, const HelpLine *lines, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const HelpLine &row = lines[i];
        auto *line = new QWidget(dialog);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto *icon = new QLabel;
        icon->setFixedSize(24, 24);
        // An empty icon name, as for the new game row, leaves a blank 24 by 24 square, so the
        // words still line up with the other rows.
        if (*row.icon) {
            const QPixmap picture = Icons::texture(QString::fromLatin1(row.icon));
            if (!picture.isNull())
                icon->setPixmap(picture.scaled(QSize(24, 24) * devicePixelRatioF(), Qt::KeepAspectRatio,
                                               Qt::SmoothTransformation));
        }
        layout->addWidget(icon, 0, Qt::AlignTop);
        auto *words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(host->_label(QString::fromUtf8(row.name), 14, false, true));
        QLabel *sentence = host->_label(QString::fromUtf8(row.text), 13, true);
        sentence->setWordWrap(true);
        words->addWidget(sentence);
        layout->addLayout(words, 1);
    }
}

// If a dialog of this name is already open the request is dropped, and `confirmed` from this call
// will not run. Distinct questions therefore need distinct names.
void TableGame::ask(const QString &name, const QString &title, const QString &text, const QString &action,
                    std::function<void()> confirmed)
{
    if (!host || Modal::find(host, name))
        return;
    auto *dialog = new Modal(host);
    dialog->setObjectName(name);
    dialog->title = title;
    dialog->dialog_text = text;
    dialog->set_ok_button_text(action);
    QPointer<TableGame> self(this);
    // deleteLater() waits for the event loop, because the dialog is still sending the signal being
    // handled; deleting it here would destroy the sender. The action runs only if the game still
    // exists and a function was given.
    connect(dialog, &Modal::confirmed, dialog, [dialog, self, confirmed = std::move(confirmed)] {
        dialog->deleteLater();
        if (self && confirmed)
            confirmed();
    });
    connect(dialog, &Modal::canceled, dialog, &QObject::deleteLater);
    dialog->popup_centered();
}

void TableGame::_show_help()
{
    if (board_game()) {
        _show_board_help();
        return;
    }
    if (!host || Modal::find(host, QString::fromLatin1(kHelpName)))
        return;
    help_paused_ = false;
    // If the player had already paused, this is skipped and the flag stays false, so closing the
    // help leaves the game paused.
    if (kind == QLatin1String("sudoku") && !state.empty() && !solved() && !paused) {
        _toggle_pause();
        help_paused_ = true;
    }
    // Charges the time played up to now, before `help_open` changes how the game stands.
    _account_time();
    help_open = true;
    refresh();

    auto *dialog = new Modal(host);
    dialog->setObjectName(QString::fromLatin1(kHelpName));
    dialog->title = QStringLiteral("Как играть в судоку");
    dialog->confirmation = false;
    dialog->set_ok_button_text(QStringLiteral("Понятно"));
    dialog->dialog_text = QStringLiteral(
        "Заполните поле цифрами от 1 до 9 так, чтобы в каждой строке, в каждом столбце и в каждом "
        "квадрате 3 × 3 каждая цифра встречалась ровно один раз. Цифры, данные в задании, изменить нельзя.\n\n"
        "Выберите клетку и нажмите цифру. Та же цифра ещё раз стирает её. Повторы в строке, столбце или "
        "квадрате сразу подсвечиваются красным.");
    _add_help_lines(dialog, kHelpRows, std::size(kHelpRows));
    QLabel *closing = host->_label(
        QStringLiteral("Одиночные партии сохраняются сами: цифры, заметки и время. Решённое судоку попадает в "
                       "статистику своей сложности.\n\n"
                       "В игре по сети оба игрока заполняют одно поле одновременно: цифры одного голубые, другого "
                       "оранжевые, и каждый может исправить цифры соседа. Пауза действует только на вашем "
                       "устройстве. Комната остаётся, даже если выйти из игры, а следующую партию подтверждают оба."),
        13, true);
    closing->setParent(dialog);
    closing->setWordWrap(true);

    QPointer<TableGame> self(this);
    const auto closed = [self, dialog] {
        dialog->deleteLater();
        if (!self)
            return;
        self->help_open = false;
        // Restarts the count at closing, so the time spent reading is not added to the game.
        self->last_tick = self->now();
        // Three conditions: the pause came from this dialog, it is still in force, and the window
        // has focus. A window that lost focus meanwhile leaves the game paused. The flag is read
        // here before the next line clears it.
        const bool resume = self->help_paused_ && self->paused && (!self->host || self->host->focused);
        self->help_paused_ = false;
        if (resume)
            self->_toggle_pause();
        else
            self->refresh();
    };
    connect(dialog, &Modal::confirmed, dialog, closed);
    connect(dialog, &Modal::canceled, dialog, closed);
    dialog->popup_centered();
}
