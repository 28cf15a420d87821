// Draws the nonogram picture catalogue and keeps only uniquely solvable pictures:
//   art_nonogram_catalog assets/nonograms/catalog.json [contact-sheet.png]
// Every picture is ours: small pixel drawings typed below, shapes built from
// painter paths, and glyphs of freely licensed fonts (Open Sans from assets/fonts,
// DejaVu Sans from the system, both under permissive licences) rasterised by
// coverage, some of them then reduced to their outline. A drawing whose clues allow more than one picture is tried again with
// another threshold and offset; one that never comes out unique is left out and
// named on stderr.
#include "../../tests/games/nonogram/nonogram_line_solver.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The id is the prefix of every picture id in the pack and the key by which main and contact_sheet
// match pictures to packs. A picture whose pack id is not listed in kPacks would still be written,
// but counted nowhere and drawn without its pack colour.
struct Pack {
    const char *id, *name, *description, *color;
};

const Pack kPacks[] = {
    {"kroshki", "Крошки", "Маленькие картинки для разминки: от 5 × 5 до 9 × 9 клеток.", "#f2a65a"},
    {"azbuka", "Азбука", "Все буквы русского алфавита, заглавные и строчные.", "#69cbb0"},
    {"znaki", "Знаки и символы", "Солнце, ноты, шахматные фигуры, масти и другие знакомые значки.", "#e8c547"},
    {"figury", "Фигуры", "Круги, звёзды, стрелки и другие простые формы разных размеров.", "#7fb4f0"},
    {"bolshie", "Большие картины", "Крупные поля от 40 клеток: для тех, кто любит долгие вечера.", "#e07a9b"},
};

// Cells are row by row, cell (x, y) at y * w + x, with 1 for filled and 0 for empty. The vector
// must hold exactly w * h of them, since raster, hollow and the writers all index it that way.
struct Picture {
    QString id, pack, name;
    int w = 0, h = 0;
    std::vector<int> cells;
};

// Both lists only grow. The order of g_pictures decides the numbers in the ids and the order of
// the puzzles in the catalogue, while g_dropped feeds the report on stderr.
std::vector<Picture> g_pictures;
QStringList g_dropped;

// A refusal is silent, because add_sized calls this many times for one drawing and only the caller
// knows when the last try has failed. Cells have to be 0 or 1 for the sum to be the number of
// filled ones.
bool add_if_unique(const QString &pack, const QString &name, int w, int h, const std::vector<int> &cells)
{
    int filled = 0;
    for (int c : cells)
        filled += c;
    // An empty grid is refused before the solver is asked.
    if (filled == 0 || !LineSolver::uniquely_solvable(cells, w, h))
        return false;
    // The number is one more than the pack's accepted pictures, padded to three digits: after
    // eight in kroshki the next is kroshki-009. A refused drawing uses up no number, so the next
    // one takes it.
    int n = 0;
    for (const Picture &p : g_pictures)
        n += p.pack == pack;
    g_pictures.push_back({QStringLiteral("%1-%2").arg(pack).arg(n + 1, 3, 10, QChar('0')), pack, name, w, h, cells});
    return true;
}

// Typed art gets a single try, as there is no threshold or offset to vary. Changing one character
// can make the clues ambiguous and drop the picture.
bool add_art(const QString &pack, const QString &name, const char *const *rows, int count)
{
    std::vector<int> cells;
    int w = 0;
    for (int y = 0; y < count; ++y) {
        // The width is that of the last row and cells are appended without padding, so all rows
        // must have the same length; one short row would shift every cell after it.
        w = int(strlen(rows[y]));
        for (int i = 0; i < w; ++i)
            cells.push_back(rows[y][i] == '#');
    }
    if (add_if_unique(pack, name, w, count, cells))
        return true;
    g_dropped << name;
    return false;
}

// The strings are read before the call returns, so the temporary list lives long enough. The
// number of strings becomes the height of the grid.
void add_ascii(const QString &name, std::initializer_list<const char *> rows)
{
    add_art(QStringLiteral("kroshki"), name, rows.begin(), int(rows.size()));
}

// Coverage of each cell by the path fitted into a w × h grid, sampled 8 × 8.
std::vector<int> raster(const QPainterPath &path, int w, int h, double threshold, QPointF shift, double margin)
{
    // Each cell is 8 × 8 = 64 pixels, and antialiasing gives the pixels at the edge of the shape
    // grey values between 0 and 255.
    constexpr int S = 8;
    QImage img(w * S, h * S, QImage::Format_Grayscale8);
    img.fill(0);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = path.boundingRect();
    // The margin is in cells and taken off on both sides: 0.5 on a 15 cell side leaves 14.
    const double room_w = w - 2 * margin, room_h = h - 2 * margin;
    // One scale serves both axes, so the shape is never stretched and the tighter side decides. A
    // shape 2 units wide in 14 cells gets 14 / 2 * 8 = 56 pixels per unit.
    const double scale = std::min(room_w / box.width(), room_h / box.height()) * S;
    // The painter applies these calls to the path in reverse: its centre goes to the origin, then
    // it is scaled, then moved to the middle of the grid plus the shift, which is in cells. In
    // another order the scale would act on the offsets too.
    p.translate(w * S / 2.0 + shift.x() * S, h * S / 2.0 + shift.y() * S);
    p.scale(scale, scale);
    p.translate(-box.center());
    p.fillPath(path, Qt::white);
    p.end();
    std::vector<int> cells(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sum = 0;
            for (int sy = 0; sy < S; ++sy) {
                const uchar *line = img.constScanLine(y * S + sy);
                for (int sx = 0; sx < S; ++sx)
                    sum += line[x * S + sx];
            }
            // A fully covered cell sums to 255 * 64 = 16320, so threshold 0.5 asks for 8160. A
            // lower threshold fattens thin strokes and a higher one opens narrow gaps.
            cells[y * w + x] = sum >= threshold * 255 * S * S;
        }
    return cells;
}

// A filled drawing turned into its outline: a cell stays filled only where it
// borders an empty cell or the edge of the grid. Outline glyphs have hairline
// strokes that no threshold keeps at a few cells per stroke, while the filled
// twin of the same shape rasterises cleanly and its outline reads the same.
std::vector<int> hollow(const std::vector<int> &cells, int w, int h)
{
    // Neighbours are read from the input and cells cleared in the copy. Clearing in place would
    // turn each removed cell into an empty neighbour and so keep cells that belong to the inside.
    std::vector<int> out = cells;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!cells[y * w + x])
                continue;
            // A cell is inner when all eight neighbours are filled, diagonal ones included. A full
            // 5 × 5 grid loses its middle nine cells and keeps a border of sixteen.
            bool inner = true;
            for (int dy = -1; dy <= 1 && inner; ++dy)
                for (int dx = -1; dx <= 1 && inner; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds come first, so that the lookup never leaves the grid, and a
                    // neighbour outside counts as empty.
                    inner = nx >= 0 && ny >= 0 && nx < w && ny < h && cells[ny * w + nx];
                }
            if (inner)
                out[y * w + x] = 0;
        }
    return out;
}

// Pictures are numbered in the order they are added and saved games are keyed by
// those ids: a drawing that stops coming out unique shifts every later id of its
// pack, so compare the ids and titles of a new catalogue with the old one.
bool add_sized(const QString &pack, const QString &name, const QPainterPath &path, int w, int h, bool outline = false)
{
    // Up to 2 * 5 * 4 = 40 variants are tried and the first unique one is kept, beginning with the
    // truest: no margin, half coverage, no shift. Reordering or extending these lists can
    // therefore change a picture that keeps its id.
    for (double margin : {0.0, 0.5})
        for (double threshold : {0.5, 0.42, 0.58, 0.35, 0.65})
            for (QPointF shift : {QPointF(0, 0), QPointF(0.25, 0.25), QPointF(0.5, 0), QPointF(0, 0.5)}) {
                std::vector<int> cells = raster(path, w, h, threshold, shift, margin);
                // The outline is taken before the uniqueness check, because the clues the player
                // sees are those of the outline.
                if (outline)
                    cells = hollow(cells, w, h);
                if (add_if_unique(pack, name, w, h, cells))
                    return true;
            }
    // The name is recorded once, after all variants have failed.
    g_dropped << name;
    return false;
}

// The grid keeps the drawing's proportions, its longer side `side` cells.
void add_path(const QString &pack, const QString &name, const QPainterPath &path, int side, double aspect = 0,
              bool outline = false)
{
    const QRectF box = path.boundingRect();
    // An aspect of 0 means the proportions of the bounding box. A given aspect shapes only the
    // grid; raster still fits the drawing without stretching it, so a mismatch leaves empty cells
    // along two sides.
    const double a = aspect > 0 ? aspect : box.width() / box.height();
    // Side 20 with aspect 20 / 18 gives 20 × 18, and side 22 with aspect 20 / 22 gives 20 wide and
    // 22 high. The shorter side never falls below 5 cells.
    const int w = a >= 1 ? side : std::max(5, int(std::lround(side * a)));
    const int h = a >= 1 ? std::max(5, int(std::lround(side / a))) : side;
    add_sized(pack, name, path, w, h, outline);
}

// The path is an outline in vectors, so neither the 400 pixel size nor the baseline offset matters
// later: raster scales and centres by the bounding box.
QPainterPath glyph(const QString &family, const QString &text)
{
    QFont font(family);
    font.setPixelSize(400);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

bool has_glyph(const QString &family, const QString &text)
{
    QFont font(family);
    font.setPixelSize(40);
    // The raw font answers for one font only, whereas drawing text may borrow a missing sign from
    // another font. toUcs4 keeps a sign outside the 16-bit range whole.
    return QRawFont::fromFont(font).supportsCharacter(text.toUcs4().value(0));
}

void add_glyph(const QString &pack, const QString &family, const QString &text, const QString &name, int side,
               double aspect = 0, bool outline = false)
{
    // A sign the font lacks is reported with a note of its own and uses up no number, so every
    // later id in the pack moves down by one.
    if (!has_glyph(family, text)) {
        g_dropped << name + QStringLiteral(" (нет знака)");
        return;
    }
    add_path(pack, name, glyph(family, text), side, aspect, outline);
}

// The order of these lines is the order of the ids, so a new drawing belongs at the end. Blank
// rows and columns are part of the grid and count towards its size.
void tiny_pictures()
{
    add_ascii("Сердечко", {".#.#.", "#####", "#####", ".###.", "..#.."});
    add_ascii("Плюс", {"..#..", "..#..", "#####", "..#..", "..#.."});
    add_ascii("Стрелка вверх", {"..#..", ".###.", "#####", "..#..", "..#.."});
    add_ascii("Домик", {"..#..", ".###.", "#####", "##.##", "##.##"});
    add_ascii("Кубок", {"#####", "#####", ".###.", "..#..", ".###."});
    add_ascii("Грибок", {".###.", "#####", "..#..", "..#..", ".###."});
    add_ascii("Ёлочка", {"...#...", "..###..", ".#####.", "..###..", ".#####.", "#######", "...#..."});
    add_ascii("Улыбка", {".#####.", "#.....#", "#.#.#.#", "#.....#", "#.#.#.#", "#..#..#", ".#####."});
    // The blank last row makes this grid 7 × 6.
    add_ascii("Ключ", {".###...", "#...#..", "#...###", "#...#.#", ".###..#", "......."});
    add_ascii("Кошка", {"#.....#", "##...##", "#######", "#.###.#", "#######", ".#####.", "..###.."});
    add_ascii("Рыбка", {"..###..#", ".#####.#", "#.######", "########", ".#####.#", "..###..#"});
    add_ascii("Чашка", {"#.#.#...", ".#.#.#..", "........", "######..", "#######.", "######.#", "#######.", ".####..."});
    add_ascii("Зонтик", {"..####..", ".######.", "########", "#..##..#", "...##...", "...##...", "...##.#.", "....##.."});
    add_ascii("Колокольчик", {"...##...", "..####..", ".######.", ".######.", ".######.", "########", "........", "...##..."});
    add_ascii("Якорь", {"...#...", "..#.#..", "...#...", "#######", "...#...", "#..#..#", ".#####."});
    add_ascii("Бабочка", {"..#...#..", "...#.#...", "###.#.###", "#########", ".#######.", "...###...", ".#######.", "####.####", ".##...##."});
    add_ascii("Кораблик", {"....#....", "....##...", "....###..", "....####.", "....#....", "#########", ".#######.", "..#####..", "........."});
    add_ascii("Снеговик", {"...###...", "..#.#.#..", "..#####..", "...###...", ".#######.", "##.###.##", ".#######.", "#########", ".#######."});
    add_ascii("Лист", {"....#####", "..######.", ".#####.##", ".####.###", "####.####", "###.####.", "##.####..", ".#.###...", "#........"});
    add_ascii("Машинка", {".........", "..#####..", ".#..#..#.", "#########", "#########", ".##...##.", ".##...##.", "........."});
    add_ascii("Ракета", {"...#...", "..###..", "..#.#..", "..###..", "..###..", ".#####.", "##.#.##", "#..#..#"});
    add_ascii("Цветок", {".#.#.#.", ".#####.", ".#####.", "..###..", "...#...", "#..#..#", "##.#.##", ".#####."});
}

void letters()
{
    const QString family = QStringLiteral("Open Sans Semibold");
    const QString upper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    // Longer sides run 12, 13, 14, 15, 16 and start over, so А gets 12, Д 16 and Е 12 again. Each
    // letter is one QChar, which lets mid and the index step through the alphabet together.
    for (int i = 0; i < upper.size(); ++i)
        add_glyph(QStringLiteral("azbuka"), family, upper.mid(i, 1), QStringLiteral("Буква %1").arg(upper[i]), 12 + i % 5);
    // Small letters follow the capitals in the same pack, on grids from 11 to 14 cells, so their
    // numbers depend on how many capitals were accepted.
    const QString lower = upper.toLower();
    for (int i = 0; i < lower.size(); ++i)
        add_glyph(QStringLiteral("azbuka"), family, lower.mid(i, 1), QStringLiteral("Строчная %1").arg(lower[i]), 11 + i % 4);
}

// Drawings typed in cell units of the grid they are made for.
QPainterPath disc(QPointF c, double r)
{
    QPainterPath p;
    p.addEllipse(c, r, r);
    return p;
}

// Takes two opposite corners, not a corner and a size.
QPainterPath box(double x0, double y0, double x1, double y1)
{
    QPainterPath p;
    p.addRect(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    return p;
}

// A round sun with eight rays standing apart from it, on a 15 × 15 grid.
QPainterPath sun()
{
    // The disc ends at radius 3.3 and the rays begin at 4.5, which leaves a gap of 1.2 cells that
    // still shows after rasterising.
    QPainterPath p = disc({7.5, 7.5}, 3.3);
    for (int i = 0; i < 8; ++i) {
        const double a = M_PI * i / 4, s = std::sin(a), c = std::cos(a);
        const double base = 4.5, tip = 7.6, half = 1.4;
        QPolygonF ray;
        // Each ray is a triangle with its tip outwards; (-s, c) is the direction across it. For i
        // = 0 the corners are (15.1, 7.5), (12, 8.9) and (12, 6.1).
        ray << QPointF(7.5 + c * tip, 7.5 + s * tip) << QPointF(7.5 + c * base - s * half, 7.5 + s * base + c * half)
            << QPointF(7.5 + c * base + s * half, 7.5 + s * base - c * half);
        QPainterPath r;
        r.addPolygon(ray);
        r.closeSubpath();
        p = p.united(r);
    }
    return p;
}

// Three snowballs in a hat, eyes and buttons, stick arms out. Drawn cell by cell:
// at 14 × 18 a raster of round shapes melts the balls and the holes into one blob.
const char *const kSnowman[] = {
    ".....####.....", ".....####.....", ".....####.....", "...########...", "....######....", "....#.##.#....",
    "....######....", ".....####.....", "#...######...#", "##.###..###.##", ".############.", "..####..####..",
    "...########...", "..##########..", ".#####..#####.", "##############", "######..######", ".############.",
};

// Declared ahead for umbrella_in_rain; the body stands with the other shapes drawn around the
// origin.
QPainterPath drop();

// An umbrella under falling drops, on a 20 × 18 grid: the glyph's hairline
// handle does not survive at this size, so it is drawn here.
QPainterPath umbrella_in_rain()
{
    // The dome is closed along y = 11.5, which gives the flat edge that the discs below bite into.
    QPainterPath canopy;
    canopy.moveTo(1, 11.5);
    canopy.cubicTo(1, 3, 19, 3, 19, 11.5);
    canopy.closeSubpath();
    // The centres are 4.5 apart, twice the radius, so neighbouring discs just touch and leave
    // narrow points of the canopy between the scallops.
    for (double x : {3.25, 7.75, 12.25, 16.75})
        canopy = canopy.subtracted(disc({x, 12.6}, 2.25));
    // Tip and shaft start inside the canopy, so the union joins them without a gap. They are 1.2
    // cells wide, enough to cover most of a cell wherever the raster falls.
    QPainterPath p = canopy.united(box(9.4, 3.6, 10.6, 6)).united(box(9.4, 10, 10.6, 17));
    p = p.united(box(6.8, 16, 10.6, 17.3)).united(box(6.8, 14.6, 8, 17.3));
    for (QPointF at : {QPointF(2, 2.2), QPointF(6.5, 1.3), QPointF(14, 1.3), QPointF(18, 2.6), QPointF(2.5, 16),
                       QPointF(15.5, 15.5)}) {
        // The scale acts first and the move second, so the drop, 1.4 × 2 around its origin,
        // becomes 1.26 × 2.6 cells with its middle at the given point.
        QTransform t;
        t.translate(at.x(), at.y());
        t.scale(0.9, 1.3);
        p = p.united(t.map(drop()));
    }
    return p;
}

// symbols() takes the first source that is set: typed art, then draw, then the glyph of text.
// aspect is ignored for typed art, outline works only for glyphs, and big_pictures reads just text
// and name.
struct Symbol {
    const char *text, *name;
    QPainterPath (*draw)() = nullptr;   // drawn by hand instead of the glyph
    double aspect = 0;
    bool outline = false;
    const char *const *art = nullptr;   // or typed cell by cell
    int art_rows = 0;
};

// The position in this table sets both the grid size, see symbols(), and the number in the id. The
// hand-picked aspects rely on it: entry 40, the umbrella in the rain, gets side 20 and so its 20 ×
// 18 grid. An entry inserted in the middle would resize everything after it.
const Symbol kSymbols[] = {
    {"☀", "Солнце", sun, 1},
    {"☂", "Зонт"},
    {"☃", "Снеговик", nullptr, 0, false, kSnowman, int(std::size(kSnowman))},
    {"★", "Звезда"},         {"☎", "Телефон"},        {"☘", "Клевер"},
    {"☠", "Череп"},          {"☢", "Знак радиации"},  {"☮", "Знак мира"},      {"☯", "Инь и ян"},
    {"☺", "Смайлик"},        {"♔", "Белый король"},
    // The other white pieces as outlines of their filled twins, at the sizes they always had.
    {"♛", "Белый ферзь", nullptr, 20.0 / 22, true},
    {"♜", "Белая ладья", nullptr, 14.0 / 18, true},
    {"♝", "Белый слон", nullptr, 16.0 / 25, true},
    {"♘", "Белый конь"},     {"♚", "Чёрный король"},  {"♛", "Чёрный ферзь"},
    {"♜", "Чёрная ладья"},   {"♝", "Чёрный слон"},    {"♞", "Чёрный конь"},    {"♟", "Пешка"},
    {"♠", "Пики"},           {"♣", "Трефы"},          {"♥", "Червы"},          {"♦", "Бубны"},
    {"♨", "Горячий источник"}, {"♪", "Нота"},          {"♫", "Две ноты"},       {"♻", "Знак переработки"},
    {"⚓", "Якорь"},         {"⚡", "Молния"},         {"✂", "Ножницы"},        {"✈", "Самолёт"},
    {"✉", "Конверт"},        {"✎", "Карандаш"},       {"✿", "Цветок"},         {"❄", "Снежинка"},
    {"⌛", "Песочные часы"}, {"⚙", "Шестерёнка"},     {"☂", "Зонтик под дождём", umbrella_in_rain, 20.0 / 18}, {"♀", "Знак Венеры"},
    {"♂", "Знак Марса"},     {"☼", "Солнышко"},       {"✔", "Галочка"},         {"✖", "Крестик"},
    {"⚑", "Флажок"},         {"☻", "Тёмный смайлик"}, {"❤", "Сердце"},         {"➜", "Стрелка"},
};

void symbols()
{
    const QString family = QStringLiteral("DejaVu Sans");
    int i = 0;
    for (const Symbol &s : kSymbols) {
        // 7 and 11 share no factor, so the sides pass through all of 15 to 25 before repeating:
        // 15, 22, 18, 25, 21, and so on. The index advances for typed art too, although that
        // brings its own size.
        const int side = 15 + (i++ * 7) % 11;
        if (s.art)
            add_art(QStringLiteral("znaki"), QString::fromUtf8(s.name), s.art, s.art_rows);
        else if (s.draw)
            add_path(QStringLiteral("znaki"), QString::fromUtf8(s.name), s.draw(), side, s.aspect);
        else
            add_glyph(QStringLiteral("znaki"), family, QString::fromUtf8(s.text), QString::fromUtf8(s.name), side, s.aspect,
                      s.outline);
    }
}

// Tips on radius 1 alternate with notches on radius inner, starting straight up because y grows
// downwards. star(5, 0.45) has ten corners, 36 degrees apart.
QPainterPath star(int points, double inner)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double r = i % 2 ? inner : 1.0, a = M_PI * i / points - M_PI / 2;
        const QPointF pt(r * std::cos(a), r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> pts)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(pts)));
    path.closeSubpath();
    return path;
}

// The classic heart curve: two full round lobes meeting in a point.
QPainterPath heart()
{
    QPolygonF pts;
    for (int i = 0; i < 240; ++i) {
        const double t = 2 * M_PI * i / 240, st = std::sin(t);
        // The curve has its y upwards, hence the minus. The notch between the lobes lands at y =
        // -5 and the point at y = 17, with x from -16 to 16.
        pts << QPointF(16 * st * st * st, -(13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)));
    }
    // A touch taller than the curve itself, so that the grids keep the sizes they had.
    const QRectF b = pts.boundingRect();
    QTransform tall;
    // Sets the height to width / 1.045, about 30.6 for a width of 32. On side 17 that gives a 17 ×
    // 16 grid.
    tall.scale(1, b.width() / 1.045 / b.height());
    QPainterPath path;
    path.addPolygon(tall.map(pts));
    path.closeSubpath();
    return path;
}

// inner is a fraction of the outer radius: 0.6 leaves a band of 0.4, which is 3 cells on a 15 × 15
// grid.
QPainterPath ring(double inner)
{
    QPainterPath outer, hole;
    outer.addEllipse(QPointF(0, 0), 1, 1);
    hole.addEllipse(QPointF(0, 0), inner, inner);
    return outer.subtracted(hole);
}

QPainterPath moon()
{
    QPainterPath a, b;
    a.addEllipse(QPointF(0, 0), 1, 1);
    // The second circle lies 0.49 off centre with radius 0.85, so it crosses the rim at the upper
    // right and opens the crescent there instead of cutting a hole.
    b.addEllipse(QPointF(0.45, -0.2), 0.85, 0.85);
    return a.subtracted(b);
}

// Without a turn one corner points up. The turn is in radians, and half a corner step, such as π /
// 8 for eight sides, puts a flat side on top.
QPainterPath regular(int sides, double turn = 0)
{
    QPainterPath path;
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * M_PI * i / sides - M_PI / 2 + turn;
        const QPointF pt(std::cos(a), std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

// t is measured against a half side of 1, so 0.3 on a 20 × 20 grid makes a band 3 cells thick.
QPainterPath frame(double t)
{
    QPainterPath a, b;
    a.addRect(-1, -1, 2, 2);
    b.addRect(-1 + t, -1 + t, 2 - 2 * t, 2 - 2 * t);
    return a.subtracted(b);
}

QPainterPath arrow()
{
    return polygon({{0, -1}, {1, 0}, {0.4, 0}, {0.4, 1}, {-0.4, 1}, {-0.4, 0}, {-1, 0}});
}

QPainterPath cross()
{
    QPainterPath a, b;
    a.addRect(-0.3, -1, 0.6, 2);
    b.addRect(-1, -0.3, 2, 0.6);
    return a.united(b);
}

// The curves meet with vertical tangents at the sides and a level one at the bottom, so only the
// top is pointed. umbrella_in_rain uses this path too, and a change here alters both pictures.
QPainterPath drop()
{
    QPainterPath path;
    path.moveTo(0, -1);
    path.cubicTo(0.3, -0.5, 0.7, -0.1, 0.7, 0.3);
    path.cubicTo(0.7, 0.7, 0.35, 1, 0, 1);
    path.cubicTo(-0.35, 1, -0.7, 0.7, -0.7, 0.3);
    path.cubicTo(-0.7, -0.1, -0.3, -0.5, 0, -1);
    return path;
}

QPainterPath house()
{
    QPainterPath body = polygon({{-1, -0.1}, {0, -1}, {1, -0.1}, {0.75, -0.1}, {0.75, 1}, {-0.75, 1}, {-0.75, -0.1}});
    QPainterPath door, window;
    // The door reaches down to y = 1, the base of the wall, and so is open at the bottom, while
    // the window is a closed hole.
    door.addRect(-0.45, 0.3, 0.35, 0.7);
    window.addRect(0.15, 0.15, 0.4, 0.35);
    return body.subtracted(door).subtracted(window);
}

QPainterPath tree()
{
    QPainterPath t = polygon({{0, -1}, {0.5, -0.35}, {0.25, -0.35}, {0.7, 0.25}, {0.35, 0.25}, {0.9, 0.75},
                              {-0.9, 0.75}, {-0.35, 0.25}, {-0.7, 0.25}, {-0.25, -0.35}, {-0.5, -0.35}});
    QPainterPath trunk;
    // The trunk begins 0.05 above the lower edge of the branches, so that the union makes one
    // piece.
    trunk.addRect(-0.15, 0.7, 0.3, 0.3);
    return t.united(trunk);
}

QPainterPath fish()
{
    QPainterPath body;
    body.addEllipse(QPointF(-0.2, 0), 0.75, 0.45);
    // The tail starts at x = 0.4, inside the body that reaches 0.55, which joins the two.
    QPainterPath tail = polygon({{0.4, 0}, {1, -0.45}, {1, 0.45}});
    QPainterPath eye;
    // The eye has to survive the raster: on a grid 20 cells wide its diameter is about 1.8 cells.
    eye.addEllipse(QPointF(-0.6, -0.1), 0.09, 0.09);
    return body.united(tail).subtracted(eye);
}

// Runs twice, with base 10 and 20, so each title can occur twice in the pack and only the id tells
// the two apart.
void shapes(const QString &pack, int base)
{
    struct Shape {
        const char *name;
        std::function<QPainterPath()> make;
        // 1 forces a square grid and 0 follows the bounding box. The hexagon, 1.73 wide and 2
        // high, gets 11 × 13 in the first run.
        double aspect;
    };
    const Shape list[] = {
        {"Круг", [] { QPainterPath p; p.addEllipse(QPointF(0, 0), 1, 1); return p; }, 1},
        {"Кольцо", [] { return ring(0.6); }, 1},
        {"Рамка", [] { return frame(0.3); }, 1},
        {"Треугольник", [] { return polygon({{0, -1}, {1, 1}, {-1, 1}}); }, 1},
        {"Ромб", [] { return polygon({{0, -1}, {0.7, 0}, {0, 1}, {-0.7, 0}}); }, 0},
        {"Пятиконечная звезда", [] { return star(5, 0.45); }, 0},
        {"Шестиконечная звезда", [] { return star(6, 0.5); }, 0},
        {"Сердце", heart, 0},
        {"Полумесяц", moon, 0},
        {"Шестиугольник", [] { return regular(6); }, 0},
        // Flat sides up and down, as a stop sign, or it passes for a circle.
        {"Восьмиугольник", [] { return regular(8, M_PI / 8); }, 1},
        {"Стрелка", arrow, 1},
        {"Крест", cross, 1},
        {"Капля", drop, 0},
        {"Дом", house, 1},
        {"Ёлка", tree, 0},
        {"Рыба", fish, 0},
        {"Восьмиконечная звезда", [] { return star(8, 0.45); }, 1},
        {"Овал", [] { QPainterPath p; p.addEllipse(QPointF(0, 0), 1, 0.6); return p; }, 0},
    };
    int i = 0;
    for (const Shape &s : list) {
        // Steps of 5 modulo 14 give sides base to base + 13 in mixed order: 10, 15, 20, 11, 16 and
        // so on. The index fixes the size here as well, so new shapes go at the end.
        add_path(pack, QString::fromUtf8(s.name), s.make(), base + (i * 5) % 14, s.aspect);
        ++i;
    }
}

// c is the centre of the circle through the tips, and r its radius in cells.
QPainterPath star_at(QPointF c, double r, int points = 5, double inner = 0.45)
{
    QTransform t;
    t.translate(c.x(), c.y());
    t.scale(r, r);
    return t.map(star(points, inner));
}

// A crescent moon, stars big and small, and a house on the hills; 50 × 40.
QPainterPath starry_night()
{
    // The hills span 0 to 50 and down to 40 and the highest star touches 0, so the drawing fills
    // its grid and one unit stays one cell.
    QPainterPath p = disc({9.5, 9.5}, 8.5).subtracted(disc({14, 6.5}, 7.5));
    p = p.united(star_at({31, 9}, 6.5)).united(star_at({45.5, 4.5}, 3.8)).united(star_at({21, 19}, 4));
    p = p.united(star_at({42, 19.5}, 4.5)).united(star_at({5, 25}, 3.8, 4, 0.38)).united(star_at({24, 3.5}, 3.5, 4, 0.38));
    QPainterPath hills(QPointF(0, 40));
    hills.lineTo(0, 34);
    hills.quadTo(12, 28.5, 24, 34);
    hills.quadTo(37, 29.5, 50, 33.5);
    hills.lineTo(50, 40);
    hills.closeSubpath();
    p = p.united(hills);
    // The walls go down to y = 33 while the hill crests near 31.6, so the house stands in the
    // ground without a gap.
    QPainterPath house = box(33.5, 26.5, 41.5, 33).united(polygon({{32, 27}, {37.5, 22}, {43, 27}}));
    // The window is cut after the union; a hole made earlier could be filled again by a shape
    // added over it.
    p = p.united(house).subtracted(box(36, 28, 39, 31));
    return p;
}

// A house with a chimney and smoke, a tree and a fence; 48 × 40.
QPainterPath village_house()
{
    QPainterPath p = box(0, 37, 48, 40);
    p = p.united(box(9, 21, 31, 37)).united(polygon({{6, 22}, {20, 9}, {34, 22}})).united(box(26, 9, 29.5, 17));
    // The door ends at y = 37, the top of the ground strip, which stays whole beneath it.
    p = p.subtracted(box(12.5, 26, 17.5, 37));
    // Four panes of 2 × 2 cells, with one cell of wall between them as the window bars.
    for (double x : {21.0, 24.0})
        for (double y : {24.0, 27.0})
            p = p.subtracted(box(x, y, x + 2, y + 2));
    p = p.united(disc({29.5, 5.5}, 2)).united(disc({32.5, 2.2}, 2.2));
    p = p.united(box(39.3, 27, 41.7, 37)).united(disc({40.5, 20}, 7.4));
    // Pickets are two cells wide with one cell between them, and the two rails below close parts
    // of those gaps. The fence ends at x = 8, one cell short of the wall.
    for (double x : {0.0, 3.0, 6.0})
        p = p.united(box(x, 30, x + 2, 37)).united(polygon({{x, 30}, {x + 1, 28.6}, {x + 2, 30}}));
    p = p.united(box(0, 31, 8, 32)).united(box(0, 34, 8, 35));
    return p;
}

// A fish of the tale: crowned, with a forked tail and big fins; 50 × 40.
QPainterPath golden_fish()
{
    QPainterPath body;
    body.addEllipse(QPointF(21, 23), 16, 11);
    QPainterPath tail(QPointF(34, 23));
    tail.lineTo(50, 8);
    tail.quadTo(43, 23, 50, 38);
    tail.closeSubpath();
    QPainterPath top(QPointF(17, 13));
    top.quadTo(25, 4, 33, 6);
    top.quadTo(31, 12, 33, 17);
    top.closeSubpath();
    QPainterPath bottom(QPointF(18, 33));
    bottom.quadTo(22, 40, 29, 40);
    bottom.quadTo(27, 36, 29, 32);
    bottom.closeSubpath();
    QPainterPath crown = polygon({{6, 13}, {5, 4}, {8.5, 8}, {11, 1.5}, {13.5, 8}, {17, 4}, {16, 13}});
    QPainterPath p = body.united(tail).united(top).united(bottom).united(crown);
    p = p.subtracted(disc({11.5, 20.5}, 1.8));
    QPainterPath gill(QPointF(17, 15));
    gill.quadTo(20.5, 23, 17, 31);
    // The gill is an open curve without an area of its own. The stroker turns it into a band 1.5
    // cells wide that can be cut out of the body.
    QPainterPathStroker stroker;
    stroker.setWidth(1.5);
    p = p.subtracted(stroker.createStroke(gill));
    // Two bubbles in front of the mouth, clear of the body, which begins at x = 5. The upper one
    // reaches x = 0.4 and so sets the left edge of the bounding box.
    p = p.united(disc({2, 20}, 1.6)).united(disc({3, 26}, 1.2));
    return p;
}

void big_pictures()
{
    const QString pack = QStringLiteral("bolshie");
    const QString family = QStringLiteral("DejaVu Sans");
    const Symbol big[] = {
        {"☃", "Снеговик во дворе"}, {"✈", "Самолёт в небе"}, {"♞", "Шахматный конь"}, {"☂", "Большой зонт"},
        {"⚓", "Морской якорь"},     {"☯", "Инь и ян"},       {"♛", "Шахматный ферзь"}, {"✿", "Цветок"},
        {"☎", "Старый телефон"},    {"❄", "Большая снежинка"}, {"♫", "Мелодия"},       {"⌛", "Песочные часы"},
        {"☀", "Летнее солнце"},     {"♣", "Трефовый туз"},   {"✂", "Большие ножницы"}, {"☕", "Чашка чая"},
    };
    int i = 0;
    for (const Symbol &s : big) {
        // Sides go 40, 43, 46, 49, 41 and on within 40 to 50. The index also advances past a
        // missing sign, so the other pictures keep their sizes.
        const int side = 40 + (i * 3) % 11;
        if (has_glyph(family, QString::fromUtf8(s.text)))
            add_path(pack, QString::fromUtf8(s.name), glyph(family, QString::fromUtf8(s.text)), side);
        else
            g_dropped << QString::fromUtf8(s.name);
        ++i;
    }
    // The grid is 45 × 36, wider than the heart's own 1.045, so the height sets the scale and
    // between three and four columns stay empty on either side.
    add_path(pack, QStringLiteral("Большое сердце"), heart(), 45, 50.0 / 40);
    // From here on side and aspect repeat the grid each drawing was typed for: 50 × 40, 48 × 40
    // and 50 × 40.
    add_path(pack, QStringLiteral("Звёздная ночь"), starry_night(), 50, 50.0 / 40);
    add_path(pack, QStringLiteral("Домик в деревне"), village_house(), 48, 48.0 / 40);
    add_path(pack, QStringLiteral("Золотая рыбка"), golden_fish(), 50, 50.0 / 40);
}

void contact_sheet(const QString &out)
{
    const int cols = 10, cell = 120;
    // Rounds up, so 41 pictures take 5 rows. Each row is 120 pixels of picture and 20 of caption.
    const int rows = int(g_pictures.size() + cols - 1) / cols;
    QImage sheet(cols * cell, rows * (cell + 20), QImage::Format_RGB32);
    sheet.fill(QColor(0x152d38));
    QPainter p(&sheet);
    QFont font(QStringLiteral("Open Sans Semibold"));
    font.setPixelSize(11);
    p.setFont(font);
    for (size_t i = 0; i < g_pictures.size(); ++i) {
        const Picture &pic = g_pictures[i];
        const int ox = int(i % cols) * cell, oy = int(i / cols) * (cell + 20);
        // The longer side fills 110 of the 120 pixels: a 50 × 40 picture gets 2.2 pixels per cell,
        // a 15 × 15 one about 7.3.
        const double unit = std::min(double(cell - 10) / pic.w, double(cell - 10) / pic.h);
        QColor ink;
        for (const Pack &pk : kPacks)
            if (pic.pack == QLatin1String(pk.id))
                ink = QColor(QLatin1String(pk.color));
        // Empty cells are painted too, in a tone lighter than the sheet, so that the extent of the
        // grid is visible.
        for (int y = 0; y < pic.h; ++y)
            for (int x = 0; x < pic.w; ++x)
                p.fillRect(QRectF(ox + 5 + x * unit, oy + 5 + y * unit, unit, unit),
                           pic.cells[y * pic.w + x] ? ink : QColor(0x29414d));
        p.setPen(QColor(0xedf6f5));
        p.drawText(QRect(ox, oy + cell - 4, cell, 22), Qt::AlignCenter,
                   QStringLiteral("%1 %2×%3").arg(pic.name).arg(pic.w).arg(pic.h));
    }
    p.end();
    sheet.save(out);
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the application object, which picks its platform plugin when constructed.
    // With offscreen the tool runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after the application is built, since Qt takes its own options out of argc and argv.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s catalog.json [contact-sheet.png]\n", argv[0]);
        return 2;
    }
    // The build names this file by its full path: the repository is two folders up.
    QString here = QString::fromUtf8(__FILE__);
    // Three cuts remove the file name, art and tools: /r/tools/art/nonogram_catalog.cpp becomes
    // /r.
    for (int i = 0; i < 3; ++i)
        here = here.left(here.lastIndexOf(QLatin1Char('/')));
    // Both fonts have to be registered before letters() and symbols() ask for them by family name.
    QFontDatabase::addApplicationFont(here + QStringLiteral("/assets/fonts/OpenSans-Semibold.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));

    // Numbers are given per pack, so the order of these calls matters within a pack: the shapes of
    // base 20 continue the numbers of base 10. Between packs it only orders the puzzles in the
    // file.
    tiny_pictures();
    letters();
    symbols();
    shapes(QStringLiteral("figury"), 10);
    shapes(QStringLiteral("figury"), 20);
    big_pictures();

    QJsonArray packs, puzzles;
    for (const Pack &pk : kPacks) {
        // The count covers accepted pictures only, so it agrees with the puzzles written below.
        int count = 0;
        for (const Picture &p : g_pictures)
            count += p.pack == QLatin1String(pk.id);
        packs.append(QJsonObject{{"id", pk.id}, {"name", QString::fromUtf8(pk.name)},
                                 {"description", QString::fromUtf8(pk.description)}, {"color", pk.color}, {"count", count}});
        std::fprintf(stderr, "%s: %d\n", pk.id, count);
    }
    for (const Picture &p : g_pictures) {
        QJsonArray rows;
        for (int y = 0; y < p.h; ++y) {
            QString row;
            for (int x = 0; x < p.w; ++x)
                row += p.cells[y * p.w + x] ? QLatin1Char('1') : QLatin1Char('0');
            rows.append(row);
        }
        QJsonObject o{{"id", p.id}, {"pack", p.pack}, {"name", p.name}, {"rows", rows}};
        // A square picture carries only size, any other width and height, so a reader has to
        // handle both: 15 × 15 gives size 15, 20 × 18 gives width 20 and height 18.
        if (p.w == p.h)
            o["size"] = p.w;
        else {
            o["width"] = p.w;
            o["height"] = p.h;
        }
        puzzles.append(o);
    }
    // Dropped drawings are only reported and leave the exit status at 0.
    for (const QString &d : g_dropped)
        std::fprintf(stderr, "left out: %s\n", qPrintable(d));
    std::fprintf(stderr, "pictures: %zu\n", g_pictures.size());
    // The file is opened, and an old catalogue truncated, only after all pictures are done. If it
    // cannot be opened the tool returns 1 and draws no contact sheet.
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(QJsonDocument(QJsonObject{{"packs", packs}, {"puzzles", puzzles}}).toJson(QJsonDocument::Compact));
    file.close();
    if (argc > 2)
        contact_sheet(QString::fromLocal8Bit(argv[2]));
    return 0;
}
