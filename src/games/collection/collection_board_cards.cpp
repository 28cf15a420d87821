// The layouts of the three card games: domino, the colour cards and durak.
#include "games/collection/collection_board.h"

#include "games/collection/collection_game.h"
#include "games/collection/collection_rules.h"
#include "games/collection/solitaire_visuals.h"
#include "games/collection/card_texture.h"
#include "app/shell/control_looks.h"
#include "app/shell/main_window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Captions sit on the page itself, so they take the page theme's caption ink.
QColor caption_of(const CollectionBoard *b)
{
    // Without a screen or a host there is no palette to ask, and the dark theme is assumed.
    const bool dark = !b->game || !b->game->host || b->game->host->palette.isDark();
    return (dark ? ControlLooks::dark() : ControlLooks::light()).caption;
}

// Expects a tile of two numbers; nothing is checked here.
std::array<int, 2> tile_of(const json &t)
{
    return {t[0].get<int>(), t[1].get<int>()};
}

// Writes the index only when it returns true, so callers start theirs at -1. The index is not
// compared with the size of the hand, which is left to the caller.
bool selected_tag(const CollectionBoard *b, const char *what, int *index)
{
    if (!b->game)
        return false;
    const json &sel = b->game->selection;
    if (!sel.is_array() || sel.size() != 2 || sel[0] != what || !sel[1].is_number_integer())
        return false;
    *index = sel[1].get<int>();
    return true;
}

} // namespace

int CollectionBoard::domino_columns(double width)
{
    // Each column counts for 74, which keeps the tiles of draw_domino at least 68 wide once the
    // board is 76 wide. A width of 320 gives 318 / 74, so 4 columns; the result stays within 1 to
    // 8.
    return std::clamp(int(std::floor((std::max(width, 74.0) - 2) / 74)), 1, 8);
}

int CollectionBoard::hand_columns(double width)
{
    // A card takes 64 plus a gap of 8, and adding 8 allows for the last card having no gap after
    // it. Four cards need 280, and (280 + 8) / 72 is exactly 4.
    return std::clamp(int(std::floor((std::max(width, 72.0) + 8) / 72)), 1, 8);
}

// Places the slots at a fixed size first and fits them into the area afterwards. Upright slots run
// down one column and up the next, with one lying slot as the bridge between them. With 3 rows,
// slots 0 to 2 go down, 3 crosses at the bottom, 4 to 6 go up and 7 crosses at the top.
std::vector<CollectionBoard::Slot> CollectionBoard::domino_path(int count, const QRectF &area)
{
    std::vector<Slot> places;
    const int rows = std::max(3, int(std::floor(area.height() / 56)));
    for (int c = 0; int(places.size()) < count; ++c) {
        for (int r = 0; r < rows && int(places.size()) < count; ++r) {
            // Odd columns are filled from the bottom, and their slots are marked reversed so that
            // the tiles are turned to match.
            const int row = c % 2 == 0 ? r : rows - 1 - r;
            places.push_back({QRectF(85.0 * c, 56.0 * row, 27, 54), true, c % 2 == 1});
        }
        if (int(places.size()) < count) {
            // The bridge lies flush with the end of the column it leaves: for 3 rows its top is at
            // 139 and its bottom at 166, the same as the last upright slot. At the top it starts
            // at 0.
            const double y = c % 2 == 0 ? 56.0 * (rows - 1) + 27 : 0;
            places.push_back({QRectF(85.0 * c + 29, y, 54, 27), false, false});
        }
    }
    QRectF all;
    for (const Slot &s : places)
        all = all.united(s.rect);
    // A count of zero leaves no bounds, and the scale below would divide by zero.
    if (all.isEmpty())
        return places;
    // The path is only ever shrunk, never enlarged, and by one factor for both directions so that
    // the tiles keep their shape.
    const double scale = std::min({1.0, area.width() / all.width(), area.height() / all.height()});
    const QPointF shift = area.center() - QPointF(all.width() * scale / 2, all.height() * scale / 2);
    for (Slot &s : places)
        s.rect = QRectF(shift + (s.rect.topLeft() - all.topLeft()) * scale, s.rect.size() * scale);
    return places;
}

void CollectionBoard::draw_domino_slot(const Slot &slot, std::array<int, 2> values, const json &data, double opacity,
                                       bool ghost)
{
    if (!slot.upright) {
        // A ghost's data is held back from tile so that it does not get the hover look there; its
        // click area is then added separately.
        tile(slot.rect, values, ghost ? json(nullptr) : data, opacity);
        if (ghost)
            add_hit(slot.rect, data);
        return;
    }
    // In a column that runs upwards the previous tile lies below, so the first number has to be at
    // the bottom. A tile 2 and 5 is drawn with the 5 on top.
    if (slot.reversed)
        std::swap(values[0], values[1]);
    // Turned a quarter clockwise about the slot's top right corner: the lying
    // tile then covers the upright slot, its first number at the top.
    const QRectF lying(0, 0, slot.rect.height(), slot.rect.width());
    if (painter) {
        painter->save();
        painter->translate(slot.rect.topRight());
        painter->rotate(90);
    }
    // tile records the lying rectangle in the turned frame. The record is replaced with the slot's
    // own rectangle, and the click area is added afterwards, because both must be in widget
    // coordinates.
    const size_t at = drawn.size();
    QPainter *keep = painter;
    tile(lying, values, nullptr, opacity);
    painter = keep;
    drawn[at].rect = slot.rect;
    if (painter)
        painter->restore();
    add_hit(slot.rect, data);
}

void CollectionBoard::draw_domino(const json &s)
{
    const double W = width(), H = height();
    opponents(s);
    const json &hand = s["hands"][0];
    const int cols = domino_columns(W);
    // The tiles share the row after a margin of 8 and gaps of 6, up to a width of 84. At a width
    // of 320 with 4 columns each is 73.5 wide.
    const double tw = std::min(84.0, (std::max(W, 16.0) - 8 - 6 * (cols - 1)) / cols);
    const double th = tw / DOMINO_ASPECT;
    const int count = int(hand.size());
    const int rows = (count + cols - 1) / cols;
    // The hand is placed from the bottom edge upwards. At a height of 500, two rows of tiles 42
    // high start at 500 - 96 - 6 = 398.
    const double hand_y = H - rows * (th + 6) - 6;
    int selected = -1;
    const bool has_selection = selected_tag(this, "tile", &selected);
    for (int i = 0; i < count; ++i) {
        const int row = i / cols;
        // The last row may hold fewer tiles and is centred by its own count.
        const int in_row = std::min(cols, count - row * cols);
        const double left = (W - (in_row * tw + (in_row - 1) * 6)) / 2;
        const QRectF r(left + (i % cols) * (tw + 6), hand_y + row * (th + 6), tw, th);
        tile(r, tile_of(hand[size_t(i)]), json::array({"tile", i}));
        if (has_selection && selected == i && painter) {
            painter->setPen(QPen(QColor(0x00d4ee), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(r.adjusted(-1, -1, 1, 1), 8, 8);
        }
    }
    if (count > 0)
        label(QRectF(0, hand_y - 25 - 9, W, 18), QStringLiteral("Ваши костяшки"), caption_of(this), 13);

    // The area begins below the opponents' boxes, which are 52 high, and ends 33 above the hand to
    // leave room for the caption.
    const QRectF area(8, 64, W - 16, hand_y - 97);
    const json &chain = s["chain"];
    const int length = int(chain.size());
    // Both ends of the chain keep a free slot for a placement, so chain tile i sits in slot i + 1.
    // As the slots are counted whether or not a tile is selected, selecting one does not shift the
    // chain. An empty chain has a single slot.
    const std::vector<Slot> places = domino_path(length == 0 ? 1 : length + 2, area);
    const json last = s.value("last_play", json::object());
    const bool sliding = move_progress < 1 && last.is_object() && length > 0;
    // Only the tile of the last play slides: the first of the chain if it was laid on the left,
    // otherwise the last.
    const int moved = sliding ? (last.value("left", false) ? 0 : length - 1) : -1;
    for (int i = 0; i < length; ++i) {
        Slot slot = places[size_t(i + 1)];
        if (i == moved)
            slot.rect.translate(0, move_offset());
        draw_domino_slot(slot, tile_of(chain[size_t(i)]), nullptr, 1, false);
    }

    const bool playing = s.value("outcome", std::string()).empty() && s.value("turn", 0) == 0;
    bool ghosts = false;
    // The selection may hold an index beyond the present hand, so it is checked before the hand is
    // read.
    if (has_selection && playing && selected >= 0 && selected < count) {
        const json &t = hand[size_t(selected)];
        // On an empty chain the front and back slots are the same one, so only the left placement
        // is offered.
        for (bool left : {true, false}) {
            if (!left && length == 0)
                break;
            if (!CollectionRules::domino_can(s, t, left))
                continue;
            std::array<int, 2> v = tile_of(t);
            // The tile is turned so that the matching number faces the chain. If the chain starts
            // with 3, a tile 3 and 1 going on the left becomes 1 and 3.
            if (length > 0) {
                if (left && v[1] != chain[0][0].get<int>())
                    std::swap(v[0], v[1]);
                if (!left && v[0] != chain[size_t(length - 1)][1].get<int>())
                    std::swap(v[0], v[1]);
            }
            const Slot &slot = left ? places.front() : places.back();
            // The opacity swings between 0.35 and 0.75, one full swing for each 1.3 that pulse
            // advances.
            const double opacity = 0.55 + 0.2 * std::sin(2 * M_PI * pulse / 1.3);
            // The slot adds exactly one record, at this position, which is then renamed so that it
            // does not count as a tile in play.
            const size_t at = drawn.size();
            draw_domino_slot(slot, v, json::array({"place", left}), opacity, true);
            drawn[at].what = QStringLiteral("ghost");
            ghosts = true;
            if (painter) {
                painter->setBrush(QColor::fromRgbF(0, 0.8f, 0.95f, 0.08f));
                painter->setPen(QPen(QColor::fromRgbF(0, 0.85f, 1, float(std::min(1.0, opacity + 0.2))), 2));
                painter->drawRoundedRect(slot.rect.adjusted(-1, -1, 1, 1), 8, 8);
            }
        }
    }
    if (!ghosts && length == 0)
        label(area, QStringLiteral("Выберите костяшку"), caption_of(this), 15);
}

void CollectionBoard::draw_uno(const json &s)
{
    const double W = width(), H = height();
    opponents(s);
    const json &hand = s["hands"][0];
    const int cols = hand_columns(W);
    const int count = int(hand.size());
    // Each row takes the card height of 96 plus a gap of 8.
    const double start = H - ((count + cols - 1) / cols) * 104.0 - 4;
    int selected = -1;
    const bool has_selection = selected_tag(this, "card", &selected);
    for (int i = 0; i < count; ++i) {
        const int row = i / cols;
        const int in_row = std::min(cols, count - row * cols);
        const double left = (W - (in_row * 72 - 8)) / 2;
        const QRectF r(QPointF(left + (i % cols) * 72, start + row * 104), HAND_CARD_SIZE);
        const json tag = json::array({"card", i});
        const bool lit = (has_selection && selected == i) || is_hovered(tag);
        uno_card(r, hand[size_t(i)], false, lit);
        add_hit(r, tag);
    }
    label(QRectF(0, start - 25 - 9, W, 18), QStringLiteral("Ваши карты"), caption_of(this), 13);

    const QRectF area(0, 64, W, std::max(80.0, start - 94));
    const json &discard = s["discard"];
    const int n = int(discard.size());
    if (n > 0) {
        // At most four cards of the pile are shown: the newest and up to three before it.
        const int p = std::min(3, n - 1);
        // Each older card lies 14 further left and 9 higher, so moving the newest by 7 and 4.5 per
        // older card centres the whole fan, which then sits 25 to the right of the middle. With
        // three older cards the newest is offset by 46 and 13.5.
        const QPointF top = area.center() - QPointF(TABLE_CARD_SIZE.width() / 2, TABLE_CARD_SIZE.height() / 2) +
                            QPointF(7.0 * p + 25, 4.5 * p);
        // Runs from the oldest shown card to the newest, so that the newest covers the others.
        // Only that one, d equal to 0, takes part in the slide.
        for (int d = p; d >= 0; --d) {
            QPointF at = top - QPointF(14.0 * d, 9.0 * d);
            if (d == 0 && move_progress < 1)
                at.ry() += move_offset();
            uno_card(QRectF(at, TABLE_CARD_SIZE), discard[size_t(n - 1 - d)], false, false);
        }
        const json &last = discard[size_t(n - 1)];
        // A card of colour 4 does not itself tell which colour is in force, so a dot beside it
        // shows the colour held in the state.
        if (last.is_array() && last.size() == 2 && last[0] == 4) {
            // The clamp keeps the index within the five entries of COLORS.
            const int colour = std::clamp(s.value("color", 0), 0, 4);
            const QPointF dot(top.x() + TABLE_CARD_SIZE.width() + 12, top.y() + TABLE_CARD_SIZE.height() / 2);
            drawn.push_back({QStringLiteral("dot"), QRectF(dot - QPointF(6, 6), QSizeF(12, 12)), colour});
            if (painter) {
                painter->setPen(QPen(QColor(0xeff7fc), 1.5));
                painter->setBrush(COLORS[size_t(colour)]);
                painter->drawEllipse(dot, 6, 6);
            }
        }
    }
    // On boards narrower than 280 neither the stock nor its count is drawn.
    if (W >= 280) {
        const QRectF back(12, area.center().y() - 45, 60, 90);
        uno_card(back, json::array({4, 13}), true, false);
        // uno_card has just added its record at the end, so back() is the stock; renaming it must
        // come before the count's label is added.
        drawn.back().what = QStringLiteral("stock");
        // A given stock_count takes precedence over the length of the stock itself.
        const int stock = s.contains("stock_count") ? s.value("stock_count", 0) : int(s["stock"].size());
        label(QRectF(12, back.top() + 94, 60, 18), QString::number(stock), caption_of(this), 12);
    }
}

void CollectionBoard::draw_durak(const json &s)
{
    const double W = width(), H = height();
    opponents(s);
    const json &hand = s["hands"][0];
    const int cols = hand_columns(W);
    const int count = int(hand.size());
    const double hand_y = H - ((count + cols - 1) / cols) * 104.0 - 4;
    for (int i = 0; i < count; ++i) {
        const int row = i / cols;
        const int in_row = std::min(cols, count - row * cols);
        const double left = (W - (in_row * 72 - 8)) / 2;
        const QRectF r(QPointF(left + (i % cols) * 72, hand_y + row * 104), HAND_CARD_SIZE);
        // The rules' card number is converted to the code that card() paints, while the tag
        // carries the position in the hand, which is what a move refers to.
        card(r, CollectionRules::durak_visual(hand[size_t(i)].get<int>()), true, json::array({"durak_card", i}));
        // Asked after card(), which has already put this tag into the list that is_hovered
        // searches.
        if (painter && is_hovered(json::array({"durak_card", i}))) {
            painter->setPen(QPen(QColor(0x00cde6), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(r.adjusted(-1, -1, 1, 1), 6, 6);
        }
    }
    label(QRectF(0, hand_y - 24 - 9, W, 18), QStringLiteral("Ваши карты"), caption_of(this), 13);

    const QRectF area(0, 64, W, std::max(146.0, hand_y - 96));
    // The right 88 stay free for the deck: the trump card under it starts at W - 83, just clear of
    // the table.
    const QRectF table(area.left(), area.top(), W - 88, area.height());
    const json &pairs = s["table"];
    const int n = int(pairs.size());
    // A pair is 94 wide, the card of 80 plus the shift of 14, and a gap of 10 makes 104. A board
    // 400 wide leaves 312, enough for 3 pairs in a row.
    const int pair_cols = std::clamp(int(std::floor((W - 88) / 104)), 1, 3);
    const int rows = (std::max(1, n) + pair_cols - 1) / pair_cols;
    const json last = s.value("last_play", json::object());
    const int last_card = last.is_object() ? last.value("card", -1) : -1;
    const std::string role = last.is_object() ? last.value("role", std::string()) : std::string();
    for (int i = 0; i < n; ++i) {
        const int row = i / pair_cols;
        const int k = std::min(pair_cols, n - row * pair_cols);
        const double left = table.center().x() - (104.0 * k - 10) / 2;
        // A row is 146 high: the card of 120, the shift of 16 and a gap of 10. Half of that for
        // each row lifts the first one, so two rows start 146 above the centre.
        const QPointF at(left + 104.0 * (i % pair_cols), area.center().y() - 73.0 * rows + 146.0 * row);
        const int attack = pairs[size_t(i)].value("attack", -1);
        const int defense = pairs[size_t(i)].value("defense", -1);
        QRectF ar(at, TABLE_CARD_SIZE);
        // Both the role and the card have to match the last play, so at most the card just laid
        // slides in.
        if (move_progress < 1 && role == "attack" && attack == last_card)
            ar.translate(0, move_offset());
        card(ar, CollectionRules::durak_visual(attack), true);
        // A missing defence reads as -1 and leaves the attack uncovered. The defending card is
        // drawn second and shifted by 14 and 16, so the left and top edges of the attack stay
        // visible.
        if (defense >= 0) {
            QRectF dr(at + QPointF(14, 16), TABLE_CARD_SIZE);
            if (move_progress < 1 && role == "defense" && defense == last_card)
                dr.translate(0, move_offset());
            card(dr, CollectionRules::durak_visual(defense), true);
        }
    }
    if (n == 0)
        label(table, QStringLiteral("Стол свободен"), caption_of(this), 14);

    const QRectF deck(W - 69, area.center().y() - 45, 60, 90);
    const int stock = s.contains("stock_count") ? s.value("stock_count", 0) : int(s["stock"].size());
    if (stock > 0) {
        // The trump card is drawn before the face-down card so that it lies beneath, showing only
        // at the left and the bottom.
        card(deck.translated(-14, 8), CollectionRules::durak_visual(s.value("trump_card", 0)), true);
        card(deck, 0, false);
        label(QRectF(deck.left() - 7, deck.top() + 102, 67, 18), QString::number(stock), caption_of(this), 12);
    } else {
        // Once the stock is empty there is no trump card to show, so a faded suit mark takes its
        // place. The clamp keeps the suit within 0 to 3.
        const int trump = std::clamp(s.value("trump", 0), 0, 3);
        const QRectF mark(deck.center() - QPointF(12, 12), QSizeF(24, 24));
        drawn.push_back({QStringLiteral("suit"), mark, trump});
        if (painter) {
            painter->save();
            painter->setOpacity(0.55);
            SolitaireVisuals::suit_texture(trump, true).draw(*painter, mark);
            painter->restore();
        }
    }
}
