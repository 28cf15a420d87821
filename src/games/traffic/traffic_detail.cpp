/*
 * Lays out the game's page in the main window: a header, the level tabs, then the solo and online
 * cards.
 */
#include "games/traffic/traffic_detail.h"

#include "app/shell/main_window.h"
#include "games/kit/detail_parts.h"

#include <algorithm>

void TrafficDetail::build(Main *h)
{
    kit::detail_header(h, QStringLiteral("Перестроение"));
    // The clamp keeps the selected index within the three tabs below, so a stored 5 selects the
    // last one, 2.
    const int level = std::clamp(Preferences::intValue(h->settings, "traffic_difficulty"), 0, 2);
    kit::level_tabs(h, {QStringLiteral("Спокойно"), QStringLiteral("Плотный поток"), QStringLiteral("С мигалками")}, level,
                    "traffic_difficulty");
    h->_mode_card(h->content, QStringLiteral("Одиночный заезд"), QStringLiteral("Клавиши или джойстик"),
                  QStringLiteral("user"), QStringLiteral("solo"), true);
    h->_mode_card(h->content, QStringLiteral("Гонка по сети"), QStringLiteral("Кто продержится дольше"),
                  QStringLiteral("network_players"), QStringLiteral("online"));
}
