// Draws every icon the way the pages show it: scaled into its box, tinted with
// the palette's icon colours, on both themes' backgrounds. The sheet is checked
// cell by cell; with NUFAPLAY_CAPTURE_DIR set to a folder it is also written
// there as PNG files for a person to look at.
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"
#include "support/capture.h"

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Theme {
    QColor bg;
    QColor colours[3]; // text, muted, accent
};

const Theme kThemes[] = {
    {QColor("#141c23"), {QColor("#f4f8fc"), QColor("#b8cee0"), QColor("#00d9f5")}},
    {QColor("#eff8fd"), {QColor("#0b2854"), QColor("#405f87"), QColor("#0075a8")}},
};

constexpr int kSizes[] = {20, 28, 64};

struct Row {
    QString name;
    std::function<QPixmap(int)> make;
};

std::vector<Row> artRows()
{
    std::vector<Row> rows;
    QStringList ids = IconArt::drawingIds();
    ids << "document" << "user" << "local" << "network_players" << "capture" << "crown";
    for (const QString &id : ids)
        rows.push_back({id, [id](int px) { return QPixmap::fromImage(IconArt::render(id, px)); }});
    return rows;
}

std::vector<Row> toolbarRows()
{
    std::vector<Row> rows;
    for (const QString &id : Icons::ids())
        rows.push_back({"Icons:" + id, [id](int) { return Icons::texture(id); }});
    return rows;
}

// Paints the sheet and reports the cells in which the tint colour never shows.
QImage paintSheet(const std::vector<Row> &rows, QStringList &blank)
{
    const int label = 130, cell = 80, rowHeight = 80;
    const int groupWidth = cell * 3;
    const int width = label + 2 * 3 * groupWidth;
    QImage sheet(width, rowHeight * int(rows.size()), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::gray);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int t = 0; t < 2; ++t)
        p.fillRect(label + t * 3 * groupWidth, 0, 3 * groupWidth, sheet.height(), kThemes[t].bg);
    for (size_t r = 0; r < rows.size(); ++r) {
        const int y = int(r) * rowHeight;
        p.setPen(Qt::black);
        p.drawText(QRect(4, y, label - 8, rowHeight), Qt::AlignVCenter, rows[r].name);
        for (int t = 0; t < 2; ++t) {
            for (int c = 0; c < 3; ++c) {
                for (int s = 0; s < 3; ++s) {
                    const int px = kSizes[s];
                    const QPixmap white = rows[r].make(px);
                    const QColor colour = kThemes[t].colours[c];
                    const QPixmap icon = IconArt::tinted(white, colour);
                    const int x = label + (t * 3 + c) * groupWidth + s * cell;
                    const QRect box(x + (cell - px) / 2, y + (rowHeight - px) / 2, px, px);
                    // Scaled the way QIcon scales for a button, not by the
                    // painter's bilinear sampling, which would alias 4:1.
                    const QPixmap shown =
                        icon.scaled(box.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
                    p.drawPixmap(box.x() + (px - shown.width()) / 2, box.y() + (px - shown.height()) / 2,
                                 shown);
                    bool seen = false;
                    const QImage painted = icon.toImage();
                    for (int iy = 0; iy < painted.height() && !seen; ++iy)
                        for (int ix = 0; ix < painted.width() && !seen; ++ix)
                            seen = qAlpha(painted.pixel(ix, iy)) > 128;
                    if (!seen)
                        blank << QString("%1@%2").arg(rows[r].name).arg(px);
                }
            }
        }
    }
    return sheet;
}

} // namespace

TEST(IconArtContactSheet, EveryCellShowsItsIcon)
{
    QStringList blank;
    const QImage art = paintSheet(artRows(), blank);
    const QImage toolbar = paintSheet(toolbarRows(), blank);
    EXPECT_TRUE(blank.isEmpty()) << blank.join(", ").toStdString();

    capture::write(art, "icons-art");
    capture::write(toolbar, "icons-toolbar");
}
