/*
 * Builds the dialog that explains the rules and the buttons, from fixed texts held in this unit.
 * The open method sets the title and the main text, adds one row per table entry through text_row,
 * then the closing note, and returns the dialog without showing it. The host supplies label
 * styling and the accent colour, so it must not be null.
 */
#include "games/numbers/number_help.h"

#include "app/shell/main_window.h"
#include "app/ui/icons.h"
#include "app/ui/icon_art.h"
#include "app/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The points, the five starting rows and the sum of 10 are plain text here, so a change to the
// matching constants or checks in the rules needs an edit of this text too.
const char *const kText =
    "Убирайте пары одинаковых чисел или чисел, которые в сумме дают 10: 1 и 9, 2 и 8, 3 и 7, 4 и 6, "
    "5 и 5. Числа пары должны стоять рядом по горизонтали, вертикали или диагонали — между ними "
    "допустимы только пустые клетки. Последнее число строки соединяется с первым числом следующей, "
    "если между ними нет других чисел. Строка, в которой не осталось чисел, исчезает.\n\n"
    "Игра начинается с пяти строк. В классическом режиме цель — очистить всё поле. В бесконечном за "
    "каждую пару дают 10 очков, а за очищенное поле ещё 500, после чего появляется новое поле.";

const char *const kClosing =
    "Пять последних незавершённых игр сохраняются сами; игра без единого хода не сохраняется. "
    "В сетевой игре оба игрока убирают числа одновременно на общем поле. Если выйти из неё, "
    "можно вернуться в комнату и продолжить.";

struct Topic {
    const char *icon;   // an id of the toolbar icons, or nullptr
    const char *title;
    const char *text;
};

// Rows appear in the order of this table. A null icon marks a button explained by its title alone.
const Topic kTopics[] = {
    {"undo", "Отмена",
     "Отменяет последнее действие вместе с полем и очками. В сетевой игре на это нужно согласие второго игрока."},
    {"hint", "Подсказка",
     "Обводит золотом пару, которую можно убрать. Если пар не осталось, нажмите «Добавить»."},
    {"reset", "Сбросить", "Начинает партию заново с тем же исходным полем. В сетевой игре недоступен."},
    {nullptr, "Добавить",
     "Когда пар больше нет, дописывает две строки из оставшихся чисел по порядку. Добавлять можно сколько угодно."},
    {nullptr, "Новая игра",
     "Начинает новую партию; начатая одиночная игра остаётся в незавершённых. В сетевой игре после "
     "очистки поля оба игрока подтверждают следующий раунд."},
    {"help", "Справка", "Открывает эти правила и описание кнопок."},
};

QWidget *text_row(Modal *dialog, Main *host, const Topic &topic)
{
    auto *row = new QWidget(dialog);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    // The fixed-width slot is added even without an icon, so the words of all rows start at the
    // same left edge. A 22-pixel icon fits inside its 26 pixels.
    auto *slot = new QLabel;
    slot->setFixedWidth(26);
    slot->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    if (topic.icon) {
        const QPixmap icon = Icons::texture(QString::fromLatin1(topic.icon));
        if (!icon.isNull())
            slot->setPixmap(IconArt::tinted(icon.scaled(22, 22, Qt::KeepAspectRatio, Qt::SmoothTransformation),
                                            host->palette.accent));
    }
    line->addWidget(slot, 0, Qt::AlignTop);
    auto *words = new QVBoxLayout;
    words->setSpacing(2);
    words->addWidget(host->_label(QString::fromUtf8(topic.title), 14, false, true));
    QLabel *text = host->_label(QString::fromUtf8(topic.text), 13, true);
    text->setWordWrap(true);
    words->addWidget(text);
    line->addLayout(words, 1);
    return row;
}

} // namespace

Modal *NumberHelp::open(QWidget *parent, Main *host)
{
    auto *dialog = new Modal(parent);
    dialog->setObjectName(NAME);
    dialog->title = QStringLiteral("Как играть");
    dialog->dialog_text = QString::fromUtf8(kText);
    dialog->confirmation = false;
    dialog->set_ok_button_text(QStringLiteral("Понятно"));
    // The returned row can be ignored because its parent, the dialog, owns it.
    for (const Topic &topic : kTopics)
        text_row(dialog, host, topic);
    QLabel *closing = host->_label(QString::fromUtf8(kClosing), 13, true);
    // This label goes into no layout here that would adopt it, so it gets its parent explicitly.
    closing->setParent(dialog);
    closing->setWordWrap(true);
    return dialog;
}
