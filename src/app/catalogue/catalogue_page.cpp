#include "app/shell/main_window.h"
#include "online/network_client.h"

#include "app/catalogue/catalogue.h"

#include <QBoxLayout>
#include "app/catalogue/game_art.h"
#include "app/shell/fonts.h"
#include "app/shell/responsive.h"
#include "app/shell/window_format.h"
#include "app/catalogue/game_card.h"
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"
#include "app/ui/shell_widgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <limits>

namespace {

const char *modeIcon(const QString &mode)
{
    if (mode == QLatin1String("local"))
        return "local";
    if (mode == QLatin1String("online"))
        return "network_players";
    return "user";
}

} // namespace

bool Main::game_ready(const QString &id) const
{
    const GameEntry *entry = find_game(id);
    if (!entry || !entry->ready)
        return false;
    // Tic-tac-toe is drawn by the window itself, with its companion.
    if (id == QLatin1String("tic"))
        return tic != nullptr;
    return screen_factories.contains(id);
}

bool Main::has_detail_page(const QString &id) const
{
    // Tic-tac-toe's page is the window's own; every other game needs a builder.
    return id == QLatin1String("tic") || detail_builders.contains(id);
}

void Main::_games()
{
    // A card may open its game at once; the screens' toolbar icons are drawn meanwhile,
    // once the page is on screen: at start-up they would hold up the first frame. The
    // shared random generator seeds itself at its first draw from the processor's
    // random source, word by word (a third of a millisecond here): seeded there too,
    // it is ready for the first new round.
    after_next_paint(content, [] { Icons::prepare_ahead([] { QRandomGenerator::global()->generate(); }); });
    // The cards show nothing that changes while the window keeps its colours and pixel
    // ratio: the same games, titles, modes and covers.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5")
                            .arg(palette.bg.rgba(), 0, 16)
                            .arg(palette.card.rgba(), 0, 16)
                            .arg(palette.accent.rgba(), 0, 16)
                            .arg(palette.text.rgba(), 0, 16)
                            .arg(devicePixelRatioF());
    if (kept_games_grid && kept_games_key == key) {
        content->layout()->addWidget(kept_games_grid);
        kept_games_grid->show();
        games_grid = kept_games_grid;
        _finish_cards();
    } else {
        if (kept_games_grid)
            kept_games_grid->deleteLater();
        pending_cards.clear();
        _create_games_grid();
        const int at_once = _cards_at_once();
        cards_after_first_frame = false;
        int made = 0;
        for (const GameEntry &entry : GAMES()) {
            if (!game_ready(entry.id))
                continue;
            if (made++ < at_once)
                _game_card(entry);
            else
                pending_cards << entry.id;
        }
        kept_games_grid = games_grid;
        kept_games_key = key;
        if (!pending_cards.isEmpty()) {
            QPointer<Main> self(this);
            after_next_paint(content, [self] {
                if (self)
                    self->_finish_cards();
            });
        }
    }
    // The way back into an online room, while one is held or known from a saved one.
    if (network && !network->finishing && (!network->room.empty() || network->has_saved_room))
        _return_to_room_row();
}

void Main::_return_to_room_row()
{
    // The row sits at the bottom: this stretch outweighs the one every page ends with.
    if (auto *layout = qobject_cast<QBoxLayout *>(content->layout()))
        layout->addStretch(1000);
    QWidget *row = _row(content, 6);
    row->setObjectName(QStringLiteral("ReturnToRoom"));
    QPointer<Main> self(this);
    QPushButton *back = _button(QStringLiteral("Вернуться в сетевую игру"), [self] {
        if (self)
            self->_show_page(QStringLiteral("online"));
    }, true);
    QFont f = back->font();
    f.setPixelSize(13);
    back->setFont(f);
    add_to(row, back);
    QPushButton *end = _button(QStringLiteral("×"), [self] {
        if (self)
            self->_leave_network_room();
    });
    end->setObjectName(QStringLiteral("EndRoom"));
    end->setFixedWidth(44);
    QFont big = end->font();
    big.setPixelSize(24);
    end->setFont(big);
    add_to(row, end);
}

namespace {
// A card's least height (title, mode row, picture, margins) and the gap between rows.
constexpr int kCardLeastHeight = 172;
constexpr int kRowGap = 10;
// A card's inner margin and the height of its picture.
constexpr int kCardPadding = 10;
constexpr int kPictureHeight = 90;
// How many cards start-up prepares for: more than a window shows at once.
constexpr int kFirstCards = 12;
} // namespace

QStringList Main::_first_cards() const
{
    QStringList ids;
    for (const GameEntry &entry : GAMES())
        if (ids.size() < kFirstCards && game_ready(entry.id))
            ids << entry.id;
    return ids;
}

QSize Main::_card_art_size() const
{
    const Responsive::Frame f = Responsive::frame(width(), QStringLiteral("games"), !WindowFormat::desktop());
    return {Responsive::card_width(f, Responsive::grid_columns(f)) - 2 * kCardPadding, kPictureHeight};
}

Main::CoverOrder Main::_plain_covers() const
{
    CoverOrder order{_card_art_size(), palette.accent, palette.line, devicePixelRatioF(), {}};
    if (order.size.isEmpty())
        return order;
    const QStringList ids = _first_cards();
    const int in_sight = std::min<qsizetype>(ids.size(), _cards_at_once());
    for (int i = 0; i < in_sight; ++i)
        if (const GameEntry *entry = find_game(ids[i]);
            entry && entry->cover && !entry->cover_text && entry->cover_any_thread)
            order.kinds << entry->id;
    return order;
}

void Main::_covers_while(CoverClaims &claims, const std::function<bool()> &waiting)
{
    const CoverOrder &order = claims.order;
    while (waiting()) {
        const int i = claims.next++;
        if (i >= order.kinds.size())
            return;
        GameArt::cached(order.kinds[i], order.size, order.accent, order.muted, order.ratio);
    }
}

Main::Covers Main::_claim_covers(CoverClaims &claims)
{
    const CoverOrder &order = claims.order;
    Covers pictures;
    for (int i = claims.next++; i < order.kinds.size(); i = claims.next++)
        pictures.emplace_back(order.kinds[i],
                              GameArt::render(order.kinds[i], order.size, order.accent, order.muted, order.ratio));
    return pictures;
}

Main::CoverOrder Main::_covers_beside() const
{
    CoverOrder order{_card_art_size(), palette.accent, palette.line, devicePixelRatioF(), {}};
    if (order.size.isEmpty())
        return order;
    const QStringList ids = _first_cards();
    // The row the window's edge cuts is left to the first frame, which draws a cover
    // only where a card shows.
    const int columns =
        Responsive::grid_columns(Responsive::frame(width(), QStringLiteral("games"), !WindowFormat::desktop()));
    const int in_sight = std::min<qsizetype>(ids.size(), _cards_at_once() - columns);
    for (int i = 0; i < in_sight; ++i)
        if (const GameEntry *entry = find_game(ids[i]);
            entry && entry->cover && entry->cover_text && entry->cover_any_thread)
            order.kinds << entry->id;
    return order;
}

void Main::_keep_covers(const CoverOrder &order, const Covers &pictures)
{
    for (const auto &[kind, picture] : pictures)
        GameArt::keep(kind, order.size, order.accent, order.muted, order.ratio, picture);
}

int Main::_cards_at_once() const
{
    if (!cards_after_first_frame || !isVisible() || options.capture)
        return std::numeric_limits<int>::max();
    const Responsive::Frame f = Responsive::frame(width(), QStringLiteral("games"), !WindowFormat::desktop());
    // A row is in sight when it starts above the window's bottom edge, and no card is
    // shorter than the least height: that many rows, and the one cut by the edge.
    return Responsive::grid_columns(f) * (height() / (kCardLeastHeight + kRowGap) + 1);
}

void Main::_finish_cards()
{
    const QStringList ids = pending_cards;
    pending_cards.clear();
    if (ids.isEmpty() || !kept_games_grid)
        return;
    auto *grid = static_cast<QGridLayout *>(kept_games_grid->layout());
    // Tab goes from card to card in the catalogue's order, as if all were built at once.
    QWidget *previous = nullptr;
    for (int i = grid->count() - 1; i >= 0 && !previous; --i)
        if (auto *card = qobject_cast<GameCard *>(grid->itemAt(i)->widget()))
            previous = card->launch_button();
    const QPointer<QWidget> shown = games_grid;
    games_grid = kept_games_grid;
    for (const QString &id : ids) {
        const GameEntry *entry = find_game(id);
        if (!entry || !game_ready(id))
            continue;
        _game_card(*entry);
        auto *card = qobject_cast<GameCard *>(grid->itemAt(grid->count() - 1)->widget());
        if (!card)
            continue;
        if (previous)
            QWidget::setTabOrder(previous, card->launch_button());
        previous = card->launch_button();
        // Shown now on screen; in a hidden catalogue, with it.
        if (kept_games_grid->isVisible())
            card->show();
    }
    games_grid = shown;
    // On screen, the new cards take their columns and widths and the page its height
    // now; a hidden catalogue takes them when it is shown again.
    if (games_grid && games_grid == kept_games_grid) {
        _responsive();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

void Main::_create_games_grid()
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(10);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    content->layout()->addWidget(grid);
    games_grid = grid;
}

void Main::_game_card(const GameEntry &entry)
{
    if (!games_grid)
        return;
    QPointer<Main> self(this);
    const GameEntry copy = entry;
    auto *card = new GameCard(this, [self, copy] {
        if (self)
            self->_choose_game(copy);
    });
    card->setObjectName(QStringLiteral("Card_") + entry.id);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(8);

    auto *title = new CardTitle;
    _label_look(title, entry.title, 14, false, true);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setMinimumHeight(22);
    column->addWidget(title);

    // The cards show the same few mode icons: each is tinted and scaled once for the
    // ink and pixel ratio.
    static QHash<QString, ModeStrip::Icon> mode_icons;
    std::vector<ModeStrip::Icon> icons;
    for (const QString &mode : entry.effective_modes()) {
        const QString id = QString::fromLatin1(modeIcon(mode));
        const QString key =
            QStringLiteral("%1|%2|%3").arg(id).arg(palette.text.rgba(), 0, 16).arg(devicePixelRatioF());
        auto found = mode_icons.constFind(key);
        if (found == mode_icons.constEnd()) {
            const QPixmap texture = _icon(id, 20);
            const QSize shown = texture.isNull() ? QSize(20, 20) : texture.size() / 4;
            found = mode_icons.insert(
                key, {IconArt::tinted(texture, palette.text)
                          .scaled(shown * devicePixelRatioF(), Qt::KeepAspectRatio, Qt::SmoothTransformation),
                      shown});
        }
        icons.push_back(*found);
    }
    auto *strip = new ModeStrip(std::move(icons), entry.beta, palette.accent);
    column->addItem(strip);
    card->set_mode_strip(strip);

    // The picture panel, its cover painted over it.
    QColor pictureFill = palette.card;
    pictureFill.setAlphaF(0.55f);
    BoxStyle pictureStyle = _style(pictureFill, 8);
    pictureStyle.margins = QMargins();
    auto *picture = new GameArt(entry.id, palette.accent, palette.line);
    picture->setObjectName(QStringLiteral("CardArt"));
    picture->set_backing(pictureStyle);
    picture->setFixedHeight(kPictureHeight);
    column->addWidget(picture);

    card->launch_button()->raise();
    auto *grid = static_cast<QGridLayout *>(games_grid->layout());
    const int index = grid->count();
    grid->addWidget(card, index / 2, index % 2);
}

void Main::_choose_game(const GameEntry &entry)
{
    selected_game = entry.id;
    const QStringList modes = entry.effective_modes();
    if (modes == QStringList{QStringLiteral("solo")} && !has_detail_page(entry.id)) {
        _start_game();
        return;
    }
    _show_page(QStringLiteral("detail"));
}
