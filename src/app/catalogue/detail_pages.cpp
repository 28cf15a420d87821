/*
 * Fills the detail page of the selected game. Tic-tac-toe is built here from the shared parts of
 * the kit, and other games go through the builder registered under their id. Pressing a variant
 * stores it and shows the page again, which runs this code anew and lights the new choice.
 */
#include "app/shell/main_window.h"

#include "app/catalogue/catalogue.h"
#include "app/shell/fonts.h"
#include "app/ui/icons.h"
#include "app/ui/shell_widgets.h"
#include "tic/tic_experience.h"

#include <QBoxLayout>
#include <QPushButton>

void Main::_detail()
{
    // The game's toolbar icons are drawn while the player looks at its options.
    Icons::prepare_ahead();
    if (selected_game == QLatin1String("tic")) {
        build_tic_detail();
        return;
    }
    // A game with no builder under its id adds nothing to the page.
    if (auto builder = detail_builders.constFind(selected_game); builder != detail_builders.constEnd())
        (*builder)(this);
}

void Main::build_tic_detail()
{
    // Any other kind of layout gives null here and keeps its spacing.
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        layout->setSpacing(12);
    QPointer<Main> self(this);
    _page_header(content, QStringLiteral("Крестики-нолики"), [self] {
        if (self)
            self->_show_page(QStringLiteral("games"));
    });

    QList<Segment> variants;
    const struct { const char *key; const char *title; } rows[] = {{"classic", "Классические"}, {"infinite", "Бесконечные"}};
    for (const auto &v : rows) {
        const QString key = QString::fromLatin1(v.key);
        variants.append({QStringLiteral("Variant_") + key, QString::fromUtf8(v.title), game_variant == key, [self, key] {
                             if (!self)
                                 return;
                             // Stored before the page is shown again, since the rebuild picks the
                             // lit segment by comparing game_variant with each key.
                             self->game_variant = key;
                             self->_show_page(QStringLiteral("detail"));
                         }});
    }
    segmented(content, QStringLiteral("GameVariants"), variants, 14);

    _difficulty_selector(content);

    QWidget *modes = _vbox(content, 6);
    modes->setObjectName(QStringLiteral("ModeCards"));
    _mode_card(modes, QStringLiteral("Против компьютера"), QStringLiteral("Один игрок"), QStringLiteral("user"),
               QStringLiteral("solo"), true);
    _mode_card(modes, QStringLiteral("На одном устройстве"), QStringLiteral("Два игрока"), QStringLiteral("local"),
               QStringLiteral("local"));
    // No `unavailable` is passed: _mode_card() itself decides whether this card is left out,
    // marked as coming soon or live.
    _mode_card(modes, QStringLiteral("По сети"), QStringLiteral("Открытые и приватные комнаты"),
               QStringLiteral("network_players"), QStringLiteral("online"));
    if (tic)
        tic->show_saved_and_stats(content);
}
