#include "games/nuf_flight/nuf_flight_detail.h"

#include "app/shell/main_window.h"
#include "games/nuf_flight/nuf_flight_rules.h"

#include <QBoxLayout>

void NufFlightDetail::build(Main *h)
{
    if (auto *layout = qobject_cast<QBoxLayout *>(h->content->layout()))
        layout->setSpacing(12);
    QPointer<Main> guard(h);
    h->_page_header(h->content, QStringLiteral("Летящая нюфа"), [guard] {
        if (guard)
            guard->_show_page(QStringLiteral("games"));
    });
    const int level = NufFlightRules::clamp_level(Preferences::intValue(h->settings, "nuf_flight_difficulty"));
    // The selector shows the page again after storing the choice.
    Main::tabs(h, h->content, NufFlightRules::LEVELS, level, [guard](int index) {
        if (!guard)
            return;
        guard->settings["nuf_flight_difficulty"] = index;
        guard->_save_settings();
    });
    QWidget *cards = h->_vbox(h->content, 6);
    h->_mode_card(cards, QStringLiteral("Начать полёт"), NufFlightRules::DESCRIPTIONS[level], QStringLiteral("user"),
                  QStringLiteral("solo"), true);
}
