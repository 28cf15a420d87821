#include "app/shell/main_window.h"
#include "online/network_client.h"

#include "foundation/app_paths.h"
#include "app/shell/fonts.h"
#include "app/catalogue/game_screen.h"
#include "tic/tic_experience.h"
#include "app/ui/icon_art.h"
#include "app/shell/responsive.h"
#include "app/ui/shell_widgets.h"
#include "app/shell/startup_prefetch.h"
#include "app/shell/window_format.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct NavItem {
    const char *id;
    const char *label;
    const char *icon;
};

const NavItem kNavItems[] = {
    {"games", "Игры", "games"},
    {"events", "События", "events"},
    {"friends", "Друзья", "local"},
    {"settings", "Настройки", "settings"},
};

bool nav_active(const QString &button, const QString &page)
{
    if (button == page)
        return true;
    if (button == QLatin1String("games"))
        return page == QLatin1String("detail") || page == QLatin1String("play");
    if (button == QLatin1String("settings"))
        return page.startsWith(QLatin1String("settings_"));
    return false;
}

// The page frame takes what the navigation bar leaves of the window, whatever its page
// would like: asked for its size hint, a scroll area asks its whole page, measuring
// every text of it once more than laying it out does.
class PageScroll : public QScrollArea {
public:
    QSize sizeHint() const override { return minimumSizeHint(); }
};

} // namespace

void Main::layout_layers()
{
    const QRect r = rect();
    for (QWidget *w : {bg_rect_.data(), background.data(), shell_.data()})
        if (w)
            w->setGeometry(r);
    // Dialogs and notices on Main cover the window too.
    for (QObject *child : children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w->property("nufa_overlay").toBool())
            w->setGeometry(r);
    }
}

void Main::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layout_layers();
    _responsive();
}

void Main::_build_shell()
{
    bg_rect_ = new FillWidget(palette.bg, this);
    bg_rect_->setAttribute(Qt::WA_TransparentForMouseEvents);

    // At start-up the picture is still being decoded and scaled; it is put in before
    // the first frame.
    QImage picture;
    if (!prefetch_)
        picture = QImage(AppPaths::asset("background-graphite-v1.png"));
    background = new CoverImage(picture, {}, this);
    background->setAttribute(Qt::WA_TransparentForMouseEvents);
    _update_background();

    shell_ = new QWidget(this);
    auto *stack = new QVBoxLayout(shell_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    scroll_ = new PageScroll;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    stack->addWidget(scroll_, 1);
    // A finger dragged over the page scrolls it, also when it starts on a card.
    QScroller::grabGesture(scroll_->viewport(), QScroller::TouchGesture);
    // A game screen never moves under the player: on the play page the vertical range
    // is held at zero, so neither the wheel, a finger nor a focus change can scroll it.
    // The scroll area sets the range again on every layout; this answers each time.
    QScrollBar *vertical = scroll_->verticalScrollBar();
    QPointer<Main> self(this);
    connect(vertical, &QScrollBar::rangeChanged, this, [self, vertical](int, int max) {
        if (self && self->current_page == QLatin1String("play") && max > 0)
            vertical->setRange(0, 0);
    });

    outer_margin = new QWidget;
    outer_margin->setAutoFillBackground(false);
    auto *margins = new QVBoxLayout(outer_margin);
    margins->setContentsMargins(24, 16, 24, 28);
    margins->setSpacing(0);
    content = _vbox(outer_margin, 20);
    content->setObjectName(QStringLiteral("content"));
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll_->setWidget(outer_margin);
    // setWidget() turns background filling on; the page must show the background through.
    outer_margin->setAutoFillBackground(false);

    navigation_panel = _panel(shell_, palette.surface);
    navigation_panel->setObjectName(QStringLiteral("NavigationBar"));
    style_navigation_bar(false);
    QWidget *row = _row(navigation_panel, 8);
    nav_buttons.clear();
    for (const NavItem &item : kNavItems) {
        const QString id = QString::fromUtf8(item.id);
        QPointer<Main> self(this);
        // On a phone the bar shows only icons.
        auto *button = new IconTextButton(QString::fromUtf8(item.label));
        button->setMinimumHeight(44);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, button, [self, id] {
            if (!self)
                return;
            // Leaving a game saves it, or asks, first.
            if (self->current_page == QLatin1String("play"))
                self->_confirm_leave_game(id);
            else
                self->_show_page(id);
        });
        button->setObjectName(QStringLiteral("Nav_") + id);
        // Polished in the look of the page about to open: given a look only then, every
        // button would be polished again with the first page.
        button->setProperty("look", QLatin1String(nav_active(id, current_page) ? "nav_active" : "nav"));
        button->setProperty("nav_icon", QString::fromUtf8(item.icon));
        button->setFont(Fonts::FONT(12));
        button->setIconSize(QSize(28, 28));
        button->setMinimumWidth(62);
        row->layout()->addWidget(button);
        static_cast<QHBoxLayout *>(row->layout())->setStretchFactor(button, 1);
        nav_buttons.insert(id, button);
    }
    layout_layers();
    _responsive();
}

void Main::_show_shell()
{
    bg_rect_->show();
    background->setVisible(background->isVisible());
    shell_->show();
}

void Main::style_navigation_bar(bool transparent)
{
    auto *bar = qobject_cast<BoxWidget *>(navigation_panel.data());
    if (!bar)
        return;
    BoxStyle style;
    style.radius = 0;
    style.margins = QMargins(6, 5, 6, 5);
    if (transparent) {
        style.fill = Qt::transparent;
    } else {
        style.fill = palette.surface;
        style.fill.setAlphaF(0.72f);
        style.border = palette.line;
        style.borderTopOnly = true;
    }
    bar->setBoxStyle(style);
}

void Main::_update_background()
{
    if (!background)
        return;
    const bool on = Preferences::boolValue(settings, "textured_background") && palette.bg == Palette::dark().bg;
    background->setVisible(on);
}

QString Main::nav_sheet_rules() const
{
    // Rules of the window's sheet rather than a sheet per button: a sheet set on a
    // button is parsed again and the button polished anew whenever it changes.
    QString css;
    for (const bool active : {false, true}) {
        const QString look = QLatin1String(active ? "QPushButton[look=\"nav_active\"]" : "QPushButton[look=\"nav\"]");
        BoxStyle normal = _button_style(active ? palette.selected : QColor(Qt::transparent));
        normal.margins = QMargins(6, 4, 6, 4);
        BoxStyle hover = _button_style(palette.selected, palette.accent);
        hover.margins = normal.margins;
        const QColor ink = active ? palette.accent : palette.muted;
        css += QStringLiteral("%1 { %2 color: %3; }\n"
                              "%1:hover, %1:pressed { %4 color: %5; }\n"
                              "%1:focus { border: 1px solid %6; }\n")
                   .arg(look, normal.declarations(), cssColor(ink), hover.declarations(), cssColor(palette.text),
                        cssColor(palette.accent));
    }
    return css;
}

void Main::mark_nav_buttons(const QString &id)
{
    for (auto it = nav_buttons.begin(); it != nav_buttons.end(); ++it) {
        QPushButton *button = it.value();
        if (!button)
            continue;
        const bool active = nav_active(it.key(), id);
        const QString look = QLatin1String(active ? "nav_active" : "nav");
        const QColor ink = active ? palette.accent : palette.muted;
        // Most switches stay within one button's pages: nothing to draw again.
        const QString drawn = QStringLiteral("%1|%2").arg(button->devicePixelRatioF()).arg(ink.rgba(), 0, 16);
        const bool restyle = button->property("look").toString() != look;
        if (!restyle && button->property("nav_icon_drawn").toString() == drawn)
            continue;
        if (restyle) {
            button->setProperty("look", look);
            button->style()->unpolish(button);
            button->style()->polish(button);
            button->update();
        }
        button->setProperty("nav_icon_drawn", drawn);
        const QPixmap white = _icon(button->property("nav_icon").toString(), 28);
        const QPixmap tinted = IconArt::tinted(white, ink);
        QIcon icon;
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Selected})
            icon.addPixmap(tinted, mode);
        button->setIcon(icon);
    }
}

void Main::_show_page(const QString &id, bool lay_out_now)
{
    if (!content)
        return;
    // Whatever leads to a game: one this build has no screen for goes to the catalogue,
    // and one without a page of options starts at once, as its card does.
    const bool playable = selected_game == QLatin1String("tic") || screen_factories.contains(selected_game);
    if (id == QLatin1String("detail") && !has_detail_page(selected_game))
        return playable ? _start_game() : _show_page(QStringLiteral("games"));
    if (id == QLatin1String("play") && !playable)
        return _show_page(QStringLiteral("games"));
    // Pages may change the spacing; each starts from the standard one.
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        layout->setSpacing(20);
    // Leaving tic-tac-toe's play page saves the round (a failure is the leave flow's business).
    if (current_page == QLatin1String("play") && id != QLatin1String("play") && selected_game == QLatin1String("tic")) {
        if (tic)
            tic->save();
        tic_round.clear_board();
    }
    current_page = id;
    // The user is present in online play on the rooms page and an online game's play page.
    if (network) {
        network->set_present(id == QLatin1String("online") ||
                             (id == QLatin1String("play") && game_mode == QLatin1String("online")));
        network->set_lobby(id == QLatin1String("online"));
    }
    // The navigation bar hides on the account and start-up pages.
    if (navigation_panel) {
        const bool hidden = id == QLatin1String("account") || id == QLatin1String("startup");
        // Shown again only where it was hidden: showing it lays it out, which measures
        // text, and the shell may not be shown yet.
        if (navigation_panel->isHidden() != hidden)
            navigation_panel->setVisible(!hidden);
        style_navigation_bar(id == QLatin1String("play") && selected_game == QLatin1String("nufets"));
    }
    // The old page goes at the end of the frame; nothing may touch it meanwhile.
    if (GameScreen *screen = hosted_screen())
        screen->stop();
    QLayout *layout = content->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            // The kept catalogue stays where it is, hidden, for the way back.
            if (w != kept_games_grid) {
                w->setParent(nullptr);
                w->deleteLater();
            }
        }
        delete item;
    }
    games_grid = nullptr;
    board_grid = nullptr;
    cells.clear();
    mark_nav_buttons(id);
    // Build the new page.
    bool centred = false;
    if (id == QLatin1String("startup")) {
        _startup();
        centred = true;
    } else if (id == QLatin1String("home")) {
        _home();
    } else if (id == QLatin1String("games")) {
        _games();
    } else if (id == QLatin1String("detail")) {
        _detail();
    } else if (id == QLatin1String("play")) {
        _play();
    } else if (auto builder = page_builders.constFind(id); builder != page_builders.constEnd()) {
        (*builder)();
    } else if (id.startsWith(QLatin1String("settings_"))) {
        if (auto settings_builder = page_builders.constFind(QStringLiteral("settings_*"));
            settings_builder != page_builders.constEnd())
            (*settings_builder)();
    }
    // Pages stack from the top unless they place their own flexible space.
    if (!centred && id != QLatin1String("play"))
        static_cast<QBoxLayout *>(layout)->addStretch(1);
    // Lay the new page out for the window's width.
    _responsive();
    // Back to the top of the new page; the play page does not scroll at all.
    if (scroll_) {
        scroll_->setVerticalScrollBarPolicy(id == QLatin1String("play") ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        if (id == QLatin1String("play"))
            scroll_->verticalScrollBar()->setRange(0, 0);
        QPointer<QScrollArea> scroll = scroll_;
        QTimer::singleShot(0, this, [scroll] {
            if (scroll)
                scroll->verticalScrollBar()->setValue(0);
        });
    }
    // A page taller than the window gets its scroll bar only once the scroll area has
    // seen it laid out, which the layouts leave to the event loop: the frame drawn
    // meanwhile would show the page squeezed into the window, its cards cut. The play
    // page does not scroll, and a game screen starts as it is shown.
    if (id != QLatin1String("play") && lay_out_now)
        _lay_out_page_now();
    // Labels whose font arrived meanwhile are drawn again one frame later.
    QPointer<Main> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->_refresh_labels();
    });
    // The friends badge follows with the network client.
    emit pageShown(id);
}

void Main::_lay_out_page_now()
{
    // Parts added to a shown page are shown by the event loop; until then no layout
    // counts them.
    for (QObject *child : content->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
            w->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void Main::_polish_now()
{
    for (QWidget *w : findChildren<QWidget *>())
        w->ensurePolished();
}

void Main::_refresh_labels()
{
    for (QLabel *label : findChildren<QLabel *>())
        label->update();
}

void Main::_home()
{
    _games();
}

void Main::_startup()
{
    auto *layout = static_cast<QBoxLayout *>(content->layout());
    layout->addStretch(1);
    QWidget *box = _vbox(content, 10);
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("StartupLogo"));
    const QPixmap picture(AppPaths::asset("nufaplay-logo-v5-handheld.png"));
    if (!picture.isNull())
        logo->setPixmap(picture.scaled(88 * devicePixelRatio(), 88 * devicePixelRatio(), Qt::KeepAspectRatio,
                                       Qt::SmoothTransformation));
    logo->setFixedSize(88, 88);
    logo->setScaledContents(false);
    logo->setAlignment(Qt::AlignCenter);
    box->layout()->addWidget(logo);
    box->layout()->setAlignment(logo, Qt::AlignHCenter);
    QLabel *label = _label(QStringLiteral("Проверяем вход…"), 14, true);
    label->setAlignment(Qt::AlignCenter);
    box->layout()->addWidget(label);
    layout->addStretch(1);
}

void Main::_responsive()
{
    if (!outer_margin || !content)
        return;
    const bool mobile = !WindowFormat::desktop();
    int safe_top = 0;
    if (mobile && screen()) {
        // Safe-area insets are not exposed by Qt Widgets; the screen's unavailable top edge stands in.
        const QRect full = screen()->geometry();
        const QRect avail = screen()->availableGeometry();
        const double scale = double(width()) / std::max(1, full.width());
        safe_top = int(std::ceil((avail.top() - full.top()) * scale));
    }
    const Responsive::Frame f = Responsive::frame(width(), current_page, mobile, safe_top);
    compact = f.compact;
    outer_margin->layout()->setContentsMargins(f.side_margin, f.top_margin, f.side_margin, 28);

    if (auto *grid = games_grid ? qobject_cast<QGridLayout *>(games_grid->layout()) : nullptr) {
        const int columns = Responsive::grid_columns(f);
        const int card = Responsive::card_width(f, columns);
        QList<QWidget *> cards;
        for (int i = 0; i < grid->count(); ++i)
            if (QWidget *w = grid->itemAt(i)->widget(); w && w->property("game_card").toBool())
                cards.append(w);
        for (QWidget *w : cards)
            grid->removeWidget(w);
        for (int i = 0; i < cards.size(); ++i) {
            // Equal cards packed from the left, even when a row is not full.
            cards[i]->setMinimumWidth(card);
            cards[i]->setMaximumWidth(card);
            grid->addWidget(cards[i], i / columns, i % columns);
        }
    }
    if (board_grid) {
        const int side = Responsive::tic_cell(f, height(), game_mode == QLatin1String("online"));
        for (QWidget *cell : board_grid->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (cell->property("tic_cell").toBool())
                cell->setFixedSize(side, side);
    }
    for (auto it = nav_buttons.begin(); it != nav_buttons.end(); ++it) {
        QPushButton *button = it.value();
        if (!button)
            continue;
        static const QHash<QString, QString> labels = {
            {"games", "Игры"}, {"events", "События"}, {"friends", "Друзья"}, {"settings", "Настройки"}};
        button->setText(f.compact ? QString() : labels.value(it.key()));
        button->setMinimumWidth(f.compact ? 62 : 124);
    }
}

bool Main::_rebuild()
{
    // A hosted game saves first; a refusal keeps everything as it is.
    if (!_remember_for_rebuild())
        return false;
    // Everything on Main goes except the service nodes. A copy of the list:
    // setParent() below takes each child out of the live one.
    const QObjectList kids = children();
    for (QObject *child : kids) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || service_nodes.contains(child))
            continue;
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
    content = nullptr;
    navigation_panel = nullptr;
    outer_margin = nullptr;
    background = nullptr;
    games_grid = nullptr;
    board_grid = nullptr;
    nav_buttons.clear();
    // A new palette, a new frame, and the same page built again in it.
    _apply_theme();
    _build_shell();
    _show_shell();
    _show_page(current_page);
    return true;
}

void Main::_system_theme_changed()
{
    if (Preferences::intValue(settings, "theme") == 0)
        _rebuild();
}
