// Draws the nonogram picture catalogue and keeps only uniquely solvable pictures:
//   art_nonogram_catalog assets/nonograms/catalog.json [contact-sheet.png]
// Every picture is ours: small pixel drawings typed below, shapes built from
// painter paths, and glyphs of freely licensed fonts (Open Sans from assets/fonts,
// DejaVu Sans from the system, both under permissive licences) rasterised by
// coverage. A drawing whose clues allow more than one picture is tried again with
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

struct Picture {
    QString id, pack, name;
    int w = 0, h = 0;
    std::vector<int> cells;
};

std::vector<Picture> g_pictures;
QStringList g_dropped;

bool add_if_unique(const QString &pack, const QString &name, int w, int h, const std::vector<int> &cells)
{
    int filled = 0;
    for (int c : cells)
        filled += c;
    if (filled == 0 || !LineSolver::uniquely_solvable(cells, w, h))
        return false;
    int n = 0;
    for (const Picture &p : g_pictures)
        n += p.pack == pack;
    g_pictures.push_back({QStringLiteral("%1-%2").arg(pack).arg(n + 1, 3, 10, QChar('0')), pack, name, w, h, cells});
    return true;
}

void add_ascii(const QString &name, std::initializer_list<const char *> rows)
{
    std::vector<int> cells;
    int w = 0, h = 0;
    for (const char *r : rows) {
        w = int(strlen(r));
        for (int i = 0; i < w; ++i)
            cells.push_back(r[i] == '#');
        ++h;
    }
    if (!add_if_unique(QStringLiteral("kroshki"), name, w, h, cells))
        g_dropped << name;
}

// Coverage of each cell by the path fitted into a w × h grid, sampled 8 × 8.
std::vector<int> raster(const QPainterPath &path, int w, int h, double threshold, QPointF shift, double margin)
{
    constexpr int S = 8;
    QImage img(w * S, h * S, QImage::Format_Grayscale8);
    img.fill(0);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = path.boundingRect();
    const double room_w = w - 2 * margin, room_h = h - 2 * margin;
    const double scale = std::min(room_w / box.width(), room_h / box.height()) * S;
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
            cells[y * w + x] = sum >= threshold * 255 * S * S;
        }
    return cells;
}

// The grid keeps the drawing's proportions, its longer side `side` cells.
void add_path(const QString &pack, const QString &name, const QPainterPath &path, int side, double aspect = 0)
{
    const QRectF box = path.boundingRect();
    const double a = aspect > 0 ? aspect : box.width() / box.height();
    const int w = a >= 1 ? side : std::max(5, int(std::lround(side * a)));
    const int h = a >= 1 ? std::max(5, int(std::lround(side / a))) : side;
    for (double margin : {0.0, 0.5})
        for (double threshold : {0.5, 0.42, 0.58, 0.35, 0.65})
            for (QPointF shift : {QPointF(0, 0), QPointF(0.25, 0.25), QPointF(0.5, 0), QPointF(0, 0.5)})
                if (add_if_unique(pack, name, w, h, raster(path, w, h, threshold, shift, margin)))
                    return;
    g_dropped << name;
}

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
    return QRawFont::fromFont(font).supportsCharacter(text.toUcs4().value(0));
}

void add_glyph(const QString &pack, const QString &family, const QString &text, const QString &name, int side)
{
    if (!has_glyph(family, text)) {
        g_dropped << name + QStringLiteral(" (нет знака)");
        return;
    }
    add_path(pack, name, glyph(family, text), side);
}

void tiny_pictures()
{
    add_ascii("Сердечко", {".#.#.", "#####", "#####", ".###.", "..#.."});
    add_ascii("Плюс", {"..#..", "..#..", "#####", "..#..", "..#.."});
    add_ascii("Стрелка вверх", {"..#..", ".###.", "#.#.#", "..#..", "..#.."});
    add_ascii("Домик", {"..#..", ".###.", "#####", "#.#.#", "###.#"});
    add_ascii("Кубок", {"#####", "#####", ".###.", "..#..", ".###."});
    add_ascii("Грибок", {".###.", "#####", "..#..", "..#..", ".###."});
    add_ascii("Ёлочка", {"...#...", "..###..", ".#####.", "..###..", ".#####.", "#######", "...#..."});
    add_ascii("Улыбка", {".#####.", "#.....#", "#.#.#.#", "#.....#", "#.#.#.#", "#..#..#", ".#####."});
    add_ascii("Ключ", {".###...", "#...#..", "#...###", "#...#.#", ".###..#", "......."});
    add_ascii("Кошка", {"#.....#", "##...##", "#######", "#.###.#", "#######", ".#####.", "..###.."});
    add_ascii("Рыбка", {"..###...", ".#####.#", "##.#####", "########", ".#####.#", "..###..."});
    add_ascii("Чашка", {"#.#.#...", ".#.#.#..", "........", "######..", "#######.", "######.#", "#######.", ".####..."});
    add_ascii("Зонтик", {"...##...", ".######.", "########", "#..##..#", "...##...", "...##...", "...##.#.", "....##.."});
    add_ascii("Колокольчик", {"...##...", "..####..", ".######.", ".######.", ".######.", "########", "........", "...##..."});
    add_ascii("Якорь", {"...#...", "..#.#..", "...#...", "#######", "...#...", "#..#..#", ".#####."});
    add_ascii("Бабочка", {"##.....##", "###...###", "####.####", ".#######.", "...###...", ".#######.", "####.####", "###...###", "##.....##"});
    add_ascii("Кораблик", {"....#....", "....##...", "....###..", "....####.", "....#....", "#########", ".#######.", "..#####..", "........."});
    add_ascii("Снеговик", {"...###...", "..#.#.#..", "..#####..", "...###...", ".#######.", "##.###.##", ".#######.", "#########", ".#######."});
    add_ascii("Лист", {"....####.", "..######.", ".##.#####", ".####.###", "######.##", "#######.#", "#######..", ".#####...", "#........"});
    add_ascii("Машинка", {".........", "..####...", ".##..##..", "#########", "#########", ".##...##.", ".##...##.", "........."});
    add_ascii("Ракета", {"...#...", "..###..", "..#.#..", "..###..", "..###..", ".#####.", "##.#.##", "#..#..#"});
    add_ascii("Цветок", {".#.#.#.", "#######", ".##.##.", "#######", ".#.#.#.", "...#...", "#..#..#", ".#####."});
}

void letters()
{
    const QString family = QStringLiteral("Open Sans Semibold");
    const QString upper = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    for (int i = 0; i < upper.size(); ++i)
        add_glyph(QStringLiteral("azbuka"), family, upper.mid(i, 1), QStringLiteral("Буква %1").arg(upper[i]), 12 + i % 5);
    const QString lower = upper.toLower();
    for (int i = 0; i < lower.size(); ++i)
        add_glyph(QStringLiteral("azbuka"), family, lower.mid(i, 1), QStringLiteral("Строчная %1").arg(lower[i]), 11 + i % 4);
}

struct Symbol {
    const char *text, *name;
};

const Symbol kSymbols[] = {
    {"☀", "Солнце"},        {"☂", "Зонт"},           {"☃", "Снеговик"},
    {"★", "Звезда"},         {"☎", "Телефон"},        {"☘", "Клевер"},
    {"☠", "Череп"},          {"☢", "Знак радиации"},  {"☮", "Знак мира"},      {"☯", "Инь и ян"},
    {"☺", "Смайлик"},        {"♔", "Белый король"},   {"♕", "Белый ферзь"},    {"♖", "Белая ладья"},
    {"♗", "Белый слон"},     {"♘", "Белый конь"},     {"♚", "Чёрный король"},  {"♛", "Чёрный ферзь"},
    {"♜", "Чёрная ладья"},   {"♝", "Чёрный слон"},    {"♞", "Чёрный конь"},    {"♟", "Пешка"},
    {"♠", "Пики"},           {"♣", "Трефы"},          {"♥", "Червы"},          {"♦", "Бубны"},
    {"♨", "Горячий источник"}, {"♪", "Нота"},          {"♫", "Две ноты"},       {"♻", "Знак переработки"},
    {"⚓", "Якорь"},         {"⚡", "Молния"},         {"✂", "Ножницы"},        {"✈", "Самолёт"},
    {"✉", "Конверт"},        {"✎", "Карандаш"},       {"✿", "Цветок"},         {"❄", "Снежинка"},
    {"⌛", "Песочные часы"}, {"⚙", "Шестерёнка"},     {"☂", "Зонтик под дождём"}, {"♀", "Знак Венеры"},
    {"♂", "Знак Марса"},     {"☼", "Солнышко"},       {"✔", "Галочка"},         {"✖", "Крестик"},
    {"⚑", "Флажок"},         {"☻", "Тёмный смайлик"}, {"❤", "Сердце"},         {"➜", "Стрелка"},
};

void symbols()
{
    const QString family = QStringLiteral("DejaVu Sans");
    int i = 0;
    for (const Symbol &s : kSymbols)
        add_glyph(QStringLiteral("znaki"), family, QString::fromUtf8(s.text), QString::fromUtf8(s.name), 15 + (i++ * 7) % 11);
}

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

QPainterPath heart()
{
    QPainterPath path;
    path.moveTo(0, 0.35);
    path.cubicTo(-0.1, 0.1, -1.0, -0.1, -0.95, -0.55);
    path.cubicTo(-0.9, -1.0, -0.2, -1.05, 0, -0.6);
    path.cubicTo(0.2, -1.05, 0.9, -1.0, 0.95, -0.55);
    path.cubicTo(1.0, -0.1, 0.1, 0.1, 0, 0.35);
    path.lineTo(0, 0.9);
    QPainterPath tip = polygon({{-0.78, -0.1}, {0.78, -0.1}, {0, 0.9}});
    return path.united(tip);
}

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
    b.addEllipse(QPointF(0.45, -0.2), 0.85, 0.85);
    return a.subtracted(b);
}

QPainterPath regular(int sides)
{
    QPainterPath path;
    for (int i = 0; i < sides; ++i) {
        const double a = 2 * M_PI * i / sides - M_PI / 2;
        const QPointF pt(std::cos(a), std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    return path;
}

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
    door.addRect(-0.45, 0.3, 0.35, 0.7);
    window.addRect(0.15, 0.15, 0.4, 0.35);
    return body.subtracted(door).subtracted(window);
}

QPainterPath tree()
{
    QPainterPath t = polygon({{0, -1}, {0.5, -0.35}, {0.25, -0.35}, {0.7, 0.25}, {0.35, 0.25}, {0.9, 0.75},
                              {-0.9, 0.75}, {-0.35, 0.25}, {-0.7, 0.25}, {-0.25, -0.35}, {-0.5, -0.35}});
    QPainterPath trunk;
    trunk.addRect(-0.15, 0.7, 0.3, 0.3);
    return t.united(trunk);
}

QPainterPath fish()
{
    QPainterPath body;
    body.addEllipse(QPointF(-0.2, 0), 0.75, 0.45);
    QPainterPath tail = polygon({{0.4, 0}, {1, -0.45}, {1, 0.45}});
    QPainterPath eye;
    eye.addEllipse(QPointF(-0.6, -0.1), 0.09, 0.09);
    return body.united(tail).subtracted(eye);
}

void shapes(const QString &pack, int base)
{
    struct Shape {
        const char *name;
        std::function<QPainterPath()> make;
        double aspect;
    };
    const Shape list[] = {
        {"Круг", [] { QPainterPath p; p.addEllipse(QPointF(0, 0), 1, 1); return p; }, 1},
        {"Кольцо", [] { return ring(0.6); }, 1},
        {"Рамка", [] { return frame(0.3); }, 1},
        {"Треугольник", [] { return polygon({{0, -1}, {1, 1}, {-1, 1}}); }, 1},
        {"Ромб", [] { return polygon({{0, -1}, {0.7, 0}, {0, 1}, {-0.7, 0}}); }, 0},
        {"Пятиконечная звезда", [] { return star(5, 0.45); }, 0},
        {"Шестиконечная звезда", [] { return star(6, 0.58); }, 0},
        {"Сердце", heart, 0},
        {"Полумесяц", moon, 0},
        {"Шестиугольник", [] { return regular(6); }, 0},
        {"Восьмиугольник", [] { return regular(8); }, 1},
        {"Стрелка", arrow, 1},
        {"Крест", cross, 1},
        {"Капля", drop, 0},
        {"Дом", house, 1},
        {"Ёлка", tree, 0},
        {"Рыба", fish, 0},
        {"Восьмиконечная звезда", [] { return star(8, 0.55); }, 1},
        {"Овал", [] { QPainterPath p; p.addEllipse(QPointF(0, 0), 1, 0.6); return p; }, 0},
    };
    int i = 0;
    for (const Shape &s : list) {
        add_path(pack, QString::fromUtf8(s.name), s.make(), base + (i * 5) % 14, s.aspect);
        ++i;
    }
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
        const int side = 40 + (i * 3) % 11;
        if (has_glyph(family, QString::fromUtf8(s.text)))
            add_path(pack, QString::fromUtf8(s.name), glyph(family, QString::fromUtf8(s.text)), side);
        else
            g_dropped << QString::fromUtf8(s.name);
        ++i;
    }
    add_path(pack, QStringLiteral("Большое сердце"), heart(), 45, 50.0 / 40);
    add_path(pack, QStringLiteral("Звёздная ночь"), star(5, 0.45), 50, 50.0 / 40);
    add_path(pack, QStringLiteral("Домик в деревне"), house(), 48, 48.0 / 40);
    add_path(pack, QStringLiteral("Золотая рыбка"), fish(), 50, 50.0 / 40);
}

void contact_sheet(const QString &out)
{
    const int cols = 10, cell = 120;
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
        const double unit = std::min(double(cell - 10) / pic.w, double(cell - 10) / pic.h);
        QColor ink;
        for (const Pack &pk : kPacks)
            if (pic.pack == QLatin1String(pk.id))
                ink = QColor(QLatin1String(pk.color));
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s catalog.json [contact-sheet.png]\n", argv[0]);
        return 2;
    }
    // The build names this file by its full path: the repository is two folders up.
    QString here = QString::fromUtf8(__FILE__);
    for (int i = 0; i < 3; ++i)
        here = here.left(here.lastIndexOf(QLatin1Char('/')));
    QFontDatabase::addApplicationFont(here + QStringLiteral("/assets/fonts/OpenSans-Semibold.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));

    tiny_pictures();
    letters();
    symbols();
    shapes(QStringLiteral("figury"), 10);
    shapes(QStringLiteral("figury"), 20);
    big_pictures();

    QJsonArray packs, puzzles;
    for (const Pack &pk : kPacks) {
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
        if (p.w == p.h)
            o["size"] = p.w;
        else {
            o["width"] = p.w;
            o["height"] = p.h;
        }
        puzzles.append(o);
    }
    for (const QString &d : g_dropped)
        std::fprintf(stderr, "left out: %s\n", qPrintable(d));
    std::fprintf(stderr, "pictures: %zu\n", g_pictures.size());
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    file.write(QJsonDocument(QJsonObject{{"packs", packs}, {"puzzles", puzzles}}).toJson(QJsonDocument::Compact));
    file.close();
    if (argc > 2)
        contact_sheet(QString::fromLocal8Bit(argv[2]));
    return 0;
}
