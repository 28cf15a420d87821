/*
 * Finds the builder of the detail page for the selected game and holds the one for tic-tac-toe.
 * The other pages come from detail_builders, a table of callables that are given the window. The
 * tic-tac-toe page keeps the chosen variant in game_variant and is built anew when a tab is
 * clicked, so the tabs never have to update one another.
 */
#include "app/main_window.h"

#include "app/catalogue.h"
#include "app/fonts.h"
#include "app/shell_widgets.h"
#include "tic/tic_experience.h"

#include <QBoxLayout>
#include <QPushButton>

// Tries the fixed tic-tac-toe page, then a builder under the game's own key, then the shared
// "extra" one. Chess without an entry of its own thus gets "extra"; if that is not registered
// either, nothing is built.
void Main::_detail()
{
    if (selected_game == QLatin1String("tic")) {
        build_tic_detail();
        return;
    }
    // The collection kinds share one builder, which reads the kind itself.
    const QString key = collection_ids().contains(selected_game) ? QStringLiteral("collection") : selected_game;
    // constFind leaves the table as it is, where operator[] would insert an empty builder for an
    // unknown key.
    if (auto builder = detail_builders.constFind(key); builder != detail_builders.constEnd()) {
        (*builder)(this);
        return;
    }
    // Sudoku, chess and draughts share a page of their own once the table games exist.
    if (auto extra = detail_builders.constFind(QStringLiteral("extra")); extra != detail_builders.constEnd())
        (*extra)(this);
}

// Fills content from top to bottom: header, variant tabs, difficulty, mode cards, then saved games
// and statistics.
void Main::build_tic_detail()
{
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        layout->setSpacing(12);
    QPointer<Main> self(this);
    _page_header(content, QStringLiteral("Крестики-нолики"), [self] {
        if (self)
            self->_show_page(QStringLiteral("games"));
    });

    BoxStyle tabsStyle = _style(palette.card, 10);
    // Without margins the tabs reach the edge of the box that frames them.
    tabsStyle.margins = QMargins();
    auto *tabs = new BoxWidget(tabsStyle);
    auto *tabsLayout = new QVBoxLayout(tabs);
    tabsLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *row = _row(tabs, 0);
    row->setObjectName(QStringLiteral("GameVariants"));
    // The key is the value stored in game_variant, which _network_game_options sends as "variant"
    // for a game without its own options builder. A changed key therefore also changes what is
    // sent.
    const struct { const char *key; const char *title; } variants[] = {{"classic", "Классические"}, {"infinite", "Бесконечные"}};
    for (const auto &v : variants) {
        const QString key = QString::fromLatin1(v.key);
        // The colours below are fixed when the tab is made, so a click rebuilds the page to move
        // the highlight.
        QPushButton *tab = _button(QString::fromUtf8(v.title), [self, key] {
            if (!self)
                return;
            self->game_variant = key;
            self->_show_page(QStringLiteral("detail"));
        }, game_variant == key);
        tab->setObjectName(QStringLiteral("Variant_") + key);
        tab->setFixedHeight(42);
        tab->setFont(Fonts::FONT(14));
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const bool current = game_variant == key;
        BoxStyle normal = _style(current ? palette.accent : QColor(Qt::transparent), 8);
        normal.margins = QMargins(4, 0, 4, 0);
        BoxStyle hover = normal;
        // The current tab gets a slightly lighter accent under the pointer, the other one the
        // selected colour.
        hover.fill = current ? mixColors(palette.accent, Qt::white, 0.08) : palette.selected;
        const QColor ink = current ? palette.on_accent : palette.text;
        // The focus rule stands last: among rules of equal weight the later one wins, so its
        // border also shows on a hovered tab.
        tab->setStyleSheet(QStringLiteral("QPushButton { %1 color: %3; }\nQPushButton:hover, QPushButton:pressed { %2 color: %3; }\n"
                                          "QPushButton:focus { border: 1px solid %4; }\n")
                               .arg(normal.declarations(), hover.declarations(), cssColor(ink), cssColor(palette.accent)));
        row->layout()->addWidget(tab);
    }
    add_to(content, tabs);

    _difficulty_selector(content);

    QWidget *modes = _vbox(content, 6);
    modes->setObjectName(QStringLiteral("ModeCards"));
    _mode_card(modes, QStringLiteral("Против компьютера"), QStringLiteral("Один игрок"), QStringLiteral("user"),
               QStringLiteral("solo"), true);
    _mode_card(modes, QStringLiteral("На одном устройстве"), QStringLiteral("Два игрока"), QStringLiteral("local"),
               QStringLiteral("local"));
    _mode_card(modes, QStringLiteral("По сети"), QStringLiteral("Открытые и приватные комнаты"),
               QStringLiteral("network_players"), QStringLiteral("online"));
    // The experience object may be absent, and then the page ends with the mode cards.
    if (tic)
        tic->show_saved_and_stats(content);
}
