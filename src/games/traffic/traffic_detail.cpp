#include "games/traffic/traffic_detail.h"

#include "app/shell/main_window.h"

#include <QBoxLayout>

#include <algorithm>

void TrafficDetail::build(Main *h)
{
    if (auto *layout = qobject_cast<QBoxLayout *>(h->content->layout()))
        layout->setSpacing(12);
    QPointer<Main> guard(h);
    h->_page_header(h->content, QStringLiteral("Перестроение"), [guard] {
        if (guard)
            guard->_show_page(QStringLiteral("games"));
    });
    const int level = std::clamp(Preferences::intValue(h->settings, "traffic_difficulty"), 0, 2);
    Main::tabs(h, h->content,
               {QStringLiteral("Спокойно"), QStringLiteral("Плотный поток"), QStringLiteral("С мигалками")}, level,
               [guard](int index) {
                   if (!guard)
                       return;
                   guard->settings["traffic_difficulty"] = index;
                   guard->_save_settings();
               });
    h->_mode_card(h->content, QStringLiteral("Одиночный заезд"), QStringLiteral("Клавиши или джойстик"),
                  QStringLiteral("user"), QStringLiteral("solo"), true);
    h->_mode_card(h->content, QStringLiteral("Гонка по сети"), QStringLiteral("Кто продержится дольше"),
                  QStringLiteral("network_players"), QStringLiteral("online"));
}
