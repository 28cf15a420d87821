/*
 * Builds the rules dialog from constant UTF-8 texts. The dialog body takes the two opening
 * paragraphs, and a loop over the topic table appends one row per entry, with an icon slot on the
 * left and a title above a paragraph on the right. The host window supplies the label factory and
 * the accent colour, so it must not be null.
 */
#include "games/mines/mines_help.h"

#include "app/shell/main_window.h"
#include "app/ui/icon_art.h"
#include "app/ui/modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const char *const kText =
    "Откройте все клетки без мин. Число в клетке показывает, сколько мин прячется в восьми соседних "
    "клетках. Первый ход всегда безопасен, а пустая область открывается сама.\n\n"
    "Флажок защищает клетку от случайного нажатия. Если вокруг открытого числа уже стоит столько флажков, "
    "сколько оно показывает, нажатие на него откроет остальных соседей. Но если флажок стоит не там, "
    "можно подорваться на мине.";

struct Topic {
    const char *icon;   // a file of icons/mines/, or nullptr
    const char *title;
    const char *text;
};

// Rows appear in table order, and a new entry here is enough to add one.
const Topic kTopics[] = {
    {"flag.svg", "Флажки",
     "Правая кнопка мыши или долгое нажатие ставит флажок. Кнопка с флажком внизу превращает обычные "
     "нажатия во флажки."},
    {"target.svg", "Карта",
     "Двигайте поле мышью или пальцем. Масштаб меняется колесом мыши, двумя пальцами или кнопками − и +. "
     "Кнопка с мишенью возвращает к месту последнего хода."},
    {nullptr, "Классический",
     "Откройте все безопасные клетки: одна мина заканчивает игру. Пауза прячет поле и останавливает время."},
    {nullptr, "Бесконечный",
     "Открытая клетка на краю квадрата показывает соседний квадрат 9 × 9, в том числе по диагонали. "
     "Числа учитывают мины и за границей квадрата. Новые квадраты сами не открываются."},
    {nullptr, "Ошибка",
     "Заново создаётся только текущий квадрат: его флажки и открытые клетки исчезают. Мины, от которых "
     "зависят открытые числа соседей, остаются на своих местах."},
    {nullptr, "Собранный квадрат",
     "Квадрат, в котором открыты все безопасные клетки, получает зелёную рамку и галочку. Он закрывается "
     "и больше не меняется."},
    {nullptr, "Сохранения",
     "Пять последних начатых игр сохраняются сами. Новая игра оставляет прежнюю в списке, а сброс удаляет "
     "текущую карту."},
};

} // namespace

Modal *MinesHelp::open(QWidget *parent, Main *host)
{
    auto *dialog = new Modal(parent);
    dialog->setObjectName(QStringLiteral("MinesHelp"));
    dialog->title = QStringLiteral("Как играть");
    dialog->dialog_text = QString::fromUtf8(kText);
    dialog->confirmation = false;
    dialog->set_ok_button_text(QStringLiteral("Понятно"));
    for (const Topic &topic : kTopics) {
        auto *row = new QWidget(dialog);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        // The slot is added even when a topic has no icon: its fixed 26 pixels keep the words of
        // every row at the same left edge.
        auto *slot = new QLabel;
        slot->setFixedWidth(26);
        slot->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (topic.icon) {
            // The accent colour is baked into the pixmap here, so it is the palette's colour at
            // the moment of opening.
            const QImage white = IconArt::rasterizeSupersampled(
                IconArt::readAsset(QStringLiteral("icons/mines/") + QLatin1String(topic.icon)), QSize(22, 22));
            slot->setPixmap(IconArt::tinted(QPixmap::fromImage(white), host->palette.accent));
        }
        line->addWidget(slot, 0, Qt::AlignTop);
        auto *words = new QVBoxLayout;
        words->setSpacing(2);
        words->addWidget(host->_label(QString::fromUtf8(topic.title), 14, false, true));
        QLabel *text = host->_label(QString::fromUtf8(topic.text), 13, true);
        // Without wrapping, a paragraph would stay on one line and force the dialog to that width.
        text->setWordWrap(true);
        words->addWidget(text);
        // Joining the row's layout also gives the labels their parent widget; the stretch of 1
        // hands them the width left beside the slot.
        line->addLayout(words, 1);
    }
    return dialog;
}
