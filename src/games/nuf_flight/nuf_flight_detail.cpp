/*
 * Fills the game's detail page from top to bottom: header, difficulty tabs, then the card that
 * starts a solo flight, described for the chosen level.
 */
#include "games/nuf_flight/nuf_flight_detail.h"

#include "app/shell/main_window.h"
#include "games/kit/detail_parts.h"
#include "games/nuf_flight/nuf_flight_rules.h"

void NufFlightDetail::build(Main *h)
{
    kit::detail_header(h, QStringLiteral("Летящая нюфа"));
    // Clamped because the stored preference is used as an index into the descriptions below.
    const int level = NufFlightRules::clamp_level(Preferences::intValue(h->settings, "nuf_flight_difficulty"));
    kit::level_tabs(h, NufFlightRules::LEVELS, level, "nuf_flight_difficulty");
    QWidget *cards = h->_vbox(h->content, 6);
    h->_mode_card(cards, QStringLiteral("Начать полёт"), NufFlightRules::DESCRIPTIONS[level], QStringLiteral("user"),
                  QStringLiteral("solo"), true);
}
