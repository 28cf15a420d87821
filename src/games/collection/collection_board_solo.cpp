// The layouts of the three games played alone: solitaire, kakuro and the word grid.
#include "games/collection/collection_board.h"

#include "games/collection/card_texture.h"
#include "games/collection/collection_game.h"
#include "games/collection/collection_rules.h"
#include "games/collection/solitaire_visuals.h"
#include "app/shell/control_looks.h"
#include "app/shell/main_window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

using nlohmann::json;

// Turns a state into card rectangles without touching the board, so sync_animation can lay out the
// old and new states side by side. Entries run from the bottom card of a pile to its top, and
// drawing in that order gives the right overlap. The state must hold four foundations and seven
// entries each in piles and hidden.
std::vector<CollectionBoard::SolitaireEntry> CollectionBoard::solitaire_layout(const json &s, QSizeF size)
{
    std::vector<SolitaireEntry> out;
    // Six gaps of 4 between seven columns take the 24: a width of 374 gives cards 50 wide and 75
    // tall.
    const double w = (size.width() - 24) / 7, h = 1.5 * w;
    auto column = [w](int c) { return c * (w + 4); };
    // All cards of such a pile lie on one spot and only the last is marked visible. The covered
    // ones are listed as well, because the animation needs to know where a card was before it
    // surfaced.
    auto pile_of = [&](const json &list, double x, bool face, auto tag) {
        const int n = int(list.size());
        for (int i = 0; i < n; ++i)
            out.push_back({list[size_t(i)].get<int>(), QRectF(x, 0, w, h), face, i == n - 1, tag(i)});
    };
    pile_of(s["stock"], column(0), false, [](int) { return json::array({"stock"}); });
    pile_of(s["waste"], column(1), true, [](int i) { return json::array({"pile", -1, i}); });
    // Foundations stand in columns 3 to 6 but are tagged as piles 7 to 10, following the tableau's
    // 0 to 6; the waste is pile -1.
    for (int f = 0; f < 4; ++f)
        pile_of(s["foundations"][size_t(f)], column(3 + f), true,
                [f](int i) { return json::array({"pile", 7 + f, i}); });
    int longest = 1;
    for (const json &p : s["piles"])
        longest = std::max(longest, int(p.size()));
    // One step serves all seven columns, set by the longest pile and held between 18 and 25. At
    // 374 by 500 there are 330 units to share: 13 cards give 27.5, cut to 25, and 19 cards give
    // about 18.3. A growing pile can therefore shift cards in the other columns too.
    const double step = std::min(25.0, std::max(18.0, (size.height() - 2 * h - 20) / std::max(1, longest - 1)));
    for (int c = 0; c < 7; ++c) {
        const json &pile = s["piles"][size_t(c)];
        // The number of face-down cards at the bottom of the pile: with 2 hidden of 5, indexes 2,
        // 3 and 4 show their faces.
        const int hidden = s["hidden"][size_t(c)].get<int>();
        for (int i = 0; i < int(pile.size()); ++i)
            out.push_back({pile[size_t(i)].get<int>(), QRectF(column(c), h + 16 + i * step, w, h), i >= hidden, true,
                           json::array({"pile", c, i})});
    }
    return out;
}

// Paints in layers: empty places first, then resting cards, then cards in flight on top. The
// painter may be null; direct painting is then skipped while entries in drawn are still recorded.
void CollectionBoard::draw_solitaire(const json &s)
{
    const double W = width();
    // Must match the sizes in solitaire_layout, or the cards would not cover their places.
    const double w = (W - 24) / 7, h = 1.5 * w;
    auto column = [w](int c) { return c * (w + 4); };
    const bool flying = solitaire_progress < 1 && !solitaire_tracks.empty();

    box(QRectF(column(0), 0, w, h), QColor(0x19313d), QStringLiteral("↻"), QColor(0x8fb3c0), 21,
        json::array({"stock"}));
    for (int f = 0; f < 4; ++f) {
        const QRectF place(column(3 + f), 0, w, h);
        box(place, QColor(0x19313d), QString(), QColor(0xeff7fc), 18, json::array({"pile", 7 + f, 0}));
        const double side = 0.42 * w;
        const QRectF mark(place.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
        drawn.push_back({QStringLiteral("suit"), mark, f});
        if (painter) {
            painter->save();
            painter->setOpacity(0.65);
            SolitaireVisuals::suit_texture(f, true).draw(*painter, mark);
            painter->restore();
        }
    }
    for (int c = 0; c < 7; ++c)
        box(QRectF(column(c), h + 16, w, h), QColor(0x15303b), QString(), QColor(0xeff7fc), 18,
            json::array({"pile", c, 0}));

    const std::vector<SolitaireEntry> entries = solitaire_layout(s, size());
    const json &sel = game ? game->selection : json();
    // A selection here has the form ["pile", pile, index]. No outline is drawn while cards are
    // flying.
    const bool has_sel = !flying && sel.is_array() && sel.size() == 3 && sel[0] == "pile";
    for (const SolitaireEntry &e : entries) {
        // Tracked cards are left out here and drawn by the last loop, otherwise they would appear
        // both at their destination and in flight.
        if (!e.visible || (flying && solitaire_tracks.count(e.card)))
            continue;
        card(e.rect, e.card, e.face, e.data);
        // Stock entries carry a tag with one element. They are face down, so this test also keeps
        // them from reaching e.data[1] and e.data[2] below.
        if (!has_sel || !e.face || !painter)
            continue;
        bool outlined = e.data == sel;
        const int place = sel[1].get<int>();
        // In a tableau column the outline covers the chosen card and those lying on it: ["pile",
        // 3, 4] marks index 4 and up in pile 3. Elsewhere only the exact card is marked.
        if (place >= 0 && place < 7 && e.data[1] == place)
            outlined = e.data[2].get<int>() >= sel[2].get<int>();
        if (outlined) {
            painter->setPen(QPen(QColor(0x00cde6), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(e.rect.adjusted(-1, -1, 1, 1), 5, 5);
        }
    }
    if (!flying)
        return;
    // Fast at first and slow at the end: half of the progress already covers 0.875 of the way.
    const double t = 1 - std::pow(1 - solitaire_progress, 3);
    for (const auto &[id, track] : solitaire_tracks) {
        const QRectF &a = track.from.rect, &b = track.to.rect;
        QRectF r(a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
                 a.height() + (b.height() - a.height()) * t);
        bool face = track.to.face;
        // A turning card narrows, swaps its face at half progress and widens again. The flip
        // follows the raw progress, not the eased t: at 0.25 the width factor is about 0.71, and
        // near 0.5 the floor of 0.03 keeps the rectangle from vanishing.
        if (track.from.face != track.to.face) {
            face = solitaire_progress < 0.5 ? track.from.face : track.to.face;
            const double squeeze = std::max(0.03, std::abs(std::cos(M_PI * solitaire_progress)));
            // The centre is read before setWidth, which moves only the right edge, and is restored
            // afterwards so the card narrows evenly from both sides.
            const double cx = r.center().x();
            r.setWidth(r.width() * squeeze);
            r.moveCenter(QPointF(cx, r.center().y()));
        }
        card(r, id, face);
    }
}

// Draws four blocks of 3 by 3 squares. In each, the corner is left blank, the rest of the first
// row and column holds sums, and the inner 2 by 2 squares hold the values, numbered 0 to 3 row by
// row.
void CollectionBoard::draw_kakuro(const json &s)
{
    const double W = width(), H = height();
    // The largest square that fits six across and six down with the gap of 12, capped at 72. For
    // 480 by 500 the width allows 74 and the height 70, so u is 70 and side is 432.
    const double u = std::min({72.0, (W - 24 - 12) / 6, (H - 68 - 12) / 6});
    const double side = 6 * u + 12;
    // Centred across. Vertically, 44 is set aside below for the caption and the top margin is at
    // least 12.
    const QPointF corner((W - side) / 2, std::max(12.0, (H - side - 44) / 2));
    if (painter) {
        painter->setPen(QPen(QColor(0x345562), 1));
        painter->setBrush(QColor(0x112731));
        painter->drawRoundedRect(QRectF(corner, QSizeF(side, side)).adjusted(-8, -8, 8, 8), 16, 16);
    }
    const json &sel = game ? game->selection : json();
    const bool has_sel = sel.is_array() && sel.size() == 3 && sel[0] == "cell";
    // With no cell selected both are -1, and since b is never negative, no square passes the b ==
    // sb tests below.
    const int sb = has_sel ? sel[1].get<int>() : -1, si = has_sel ? sel[2].get<int>() : -1;
    const int clue_size = std::clamp(int(std::floor(0.28 * u)), 12, 19);
    const int value_size = std::clamp(int(std::floor(0.46 * u)), 18, 30);
    for (int b = 0; b < 4; ++b) {
        const json &block = s["blocks"][size_t(b)];
        const json &sums = block["sums"], &values = block["values"];
        // Integer division puts blocks 0 and 1 on top and 2 and 3 beneath: block 3 gets the offset
        // (1, 1).
        const QPointF origin = corner + QPointF(b % 2, b / 2) * (3 * u + 12);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const QRectF sq = QRectF(origin + QPointF(x * u, y * u), QSizeF(u, u)).adjusted(2, 2, -2, -2);
                if (x == 0 || y == 0) {
                    if (x == 0 && y == 0)
                        continue;
                    // Lights the two clues that belong to the selected cell. For cell 3 these are
                    // the column clue at x = 2 and the row clue at y = 2.
                    const bool lit = b == sb && ((y == 0 && x - 1 == si % 2) || (x == 0 && y - 1 == si / 2));
                    if (painter) {
                        painter->setPen(QPen(lit ? QColor(0x4b8997) : QColor(0x2c4a57), 1));
                        painter->setBrush(lit ? QColor(0x204c59) : QColor(0x15303b));
                        painter->drawRoundedRect(sq, 6, 6);
                        painter->setPen(QPen(QColor(0x3d6270), 1));
                        painter->drawLine(sq.topLeft() + QPointF(5, 5), sq.bottomRight() - QPointF(5, 5));
                    }
                    // A column clue below the diagonal, a row clue above it.
                    const int sum = y == 0 ? sums[size_t(x + 1)].get<int>() : sums[size_t(y - 1)].get<int>();
                    // The first two sums belong to rows and the last two to columns. The column
                    // clue at x = 1 reads sums[2] and checks cells 0 and 2; the row clue at y = 2
                    // reads sums[1] and checks cells 2 and 3.
                    const int c1 = y == 0 ? x - 1 : (y - 1) * 2, c2 = y == 0 ? x + 1 : (y - 1) * 2 + 1;
                    const int v1 = values[size_t(c1)].get<int>(), v2 = values[size_t(c2)].get<int>();
                    // Zero means an empty cell. A repeated digit does not count, so 4 and 4 leave
                    // a sum of 8 unfinished.
                    const bool done = v1 && v2 && v1 != v2 && v1 + v2 == sum;
                    const QPointF c = y == 0 ? QPointF(0.29, 0.73) : QPointF(0.73, 0.29);
                    const QPointF at(sq.left() + c.x() * sq.width(), sq.top() + c.y() * sq.height());
                    label(QRectF(at - QPointF(u / 4, u / 4), QSizeF(u / 2, u / 2)), QString::number(sum),
                          done ? QColor(0x7de0bc) : QColor(0xc8e3ec), clue_size);
                    // Renames the entry that label has just added, so nothing may be recorded
                    // between the two calls.
                    drawn.back().what = done ? QStringLiteral("sum_done") : QStringLiteral("sum");
                    continue;
                }
                const int index = (y - 1) * 2 + (x - 1);
                const bool selected = b == sb && index == si;
                // The other cells in the selected cell's row or column within its block: with cell
                // 0 selected, cells 1 and 2 but not 3.
                const bool line = b == sb && !selected && (index / 2 == si / 2 || index % 2 == si % 2);
                const bool bad = game && game->conflict(b, index);
                QColor fill(0x1c3440), edge(0x365563);
                double pen = 1;
                if (line)
                    fill = QColor(0x254753);
                if (selected)
                    fill = QColor(0x175d6b);
                // The order of these tests sets the priority. A conflict overrides the selected
                // fill, while the selection then takes back the edge, so a selected conflicting
                // cell shows both.
                if (bad) {
                    fill = QColor(0x4a303d);
                    edge = QColor(0xdb7487);
                }
                if (selected) {
                    edge = QColor(0x00cde6);
                    pen = 2;
                }
                const json tag = json::array({"cell", b, index});
                // Cells are numbered across blocks from 0 to 15; cell 1 of block 2 is 9.
                drawn.push_back({bad ? QStringLiteral("conflict") : QStringLiteral("cell"), sq, b * 4 + index});
                add_hit(sq, tag);
                if (painter) {
                    painter->setPen(QPen(edge, pen));
                    painter->setBrush(fill);
                    painter->drawRoundedRect(sq, 7, 7);
                }
                const int v = values[size_t(index)].get<int>();
                if (v > 0)
                    label(sq, QString::number(v), bad ? QColor(0xff9bac) : QColor(0xeff7fc), value_size);
            }
    }
    QString caption = QStringLiteral("Выберите клетку · Цифры без повторов");
    // The selection's numbers are range checked before they index the blocks and values.
    if (has_sel && sb >= 0 && sb < 4 && si >= 0 && si < 4) {
        const json &block = s["blocks"][size_t(sb)];
        const int row = si / 2, col = si % 2;
        // Empty cells add zero, so a row with 5 and a blank against a sum of 9 reads 5 / 9.
        const int rs = block["values"][size_t(row * 2)].get<int>() + block["values"][size_t(row * 2 + 1)].get<int>();
        const int cs = block["values"][size_t(col)].get<int>() + block["values"][size_t(col + 2)].get<int>();
        caption = QStringLiteral("Строка: %1 / %2   ·   Столбец: %3 / %4")
                      .arg(rs)
                      .arg(block["sums"][size_t(row)].get<int>())
                      .arg(cs)
                      .arg(block["sums"][size_t(2 + col)].get<int>());
    }
    // The caption sits on the page, below the blocks.
    const bool dark = !game || !game->host || game->host->palette.isDark();
    // Without a game or host the dark caption colour is used.
    label(QRectF(0, corner.y() + side + 14, W, 18), caption, (dark ? ControlLooks::dark() : ControlLooks::light()).caption, 12);
}

// Draws six rows of five letters: accepted guesses with their marks, then the word being typed,
// then blanks.
void CollectionBoard::draw_word(const json &s)
{
    const double W = width(), H = height();
    // The square cell must fit both ways: 374 by 428 gives 70 from the width and 70 from the
    // height.
    const double unit = std::min((W - 24) / 5, (H - 8) / 6);
    const double left = (W - 5 * unit) / 2;
    const json &guesses = s["guesses"];
    const QString answer = QString::fromStdString(s.value("answer", std::string()));
    // The row after the last guess takes the typing, so two guesses make it row 2. It is -1 once
    // six guesses are used or the game has an outcome, and then no row matches.
    const int typed_row = int(guesses.size()) < 6 && s.value("outcome", std::string()).empty() ? int(guesses.size())
                                                                                               : -1;
    for (int r = 0; r < 6; ++r) {
        QString word;
        // A mark of -1 means the letter has not been judged; it selects the plain fill and must
        // never index kMarks.
        std::array<int, 5> marks{-1, -1, -1, -1, -1};
        if (r < int(guesses.size())) {
            word = QString::fromStdString(guesses[size_t(r)].get<std::string>());
            marks = CollectionRules::word_marks(answer, word);
        } else if (r == typed_row) {
            word = game ? game->typing : QString();
        }
        for (int c = 0; c < 5; ++c) {
            const QRectF b(left + c * unit + 2.5, 4 + r * unit + 2.5, unit - 5, unit - 5);
            static const QColor kMarks[3] = {QColor(0x3c4c59), QColor(0x927334), QColor(0x28796b)};
            const QColor fill = marks[size_t(c)] >= 0 ? kMarks[marks[size_t(c)]] : QColor(0x203844);
            box(b, fill, c < word.size() ? word.mid(c, 1) : QString(), Qt::white, int(std::floor(0.45 * unit)));
            // Relies on box having just added its own entry to drawn, which here receives the mark
            // and, on the typed row, another name.
            drawn.back().value = marks[size_t(c)];
            if (r == typed_row)
                drawn.back().what = QStringLiteral("typing");
        }
    }
}
