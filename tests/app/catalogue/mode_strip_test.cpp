// The row of mode icons and the beta badge on a catalogue card, a layout item the
// card paints, against the row of labels in a box layout it stands for.
#include "app/catalogue/game_card.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QWidgetItem>
#include <gtest/gtest.h>

namespace {

// A picture with detail in every pixel, so a misplaced or resampled icon shows.
QPixmap pattern(QSize size, int seed)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba((x * 37 + seed * 11) % 256, (y * 53 + seed) % 256, (x * y + seed * 7) % 256,
                                       (x + y) % 3 ? 255 : 96));
    return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// The row as labels: a stretch, each icon a label with scaled contents at its
// shown size, the badge a box with a centred letter, a stretch.
QWidget *labels_row(const std::vector<ModeStrip::Icon> &icons, bool badge, const QColor &accent)
{
    auto *strip = new QWidget;
    strip->setMinimumHeight(24);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    for (const ModeStrip::Icon &icon : icons) {
        auto *label = new QLabel;
        label->setFixedSize(icon.shown);
        label->setPixmap(icon.pixmap);
        label->setScaledContents(true);
        row->addWidget(label);
    }
    if (badge) {
        BoxStyle style;
        style.fill = Qt::transparent;
        style.radius = 6;
        style.border = accent;
        style.margins = QMargins();
        auto *box = new BoxWidget(style);
        box->setFixedSize(21, 21);
        auto *letter = new QLabel(QStringLiteral("Б"), box);
        letter->setFont(Fonts::BOLD(11));
        letter->setAlignment(Qt::AlignCenter);
        letter->setGeometry(0, 0, 21, 21);
        QPalette pal = letter->palette();
        pal.setColor(QPalette::WindowText, accent);
        letter->setPalette(pal);
        row->addWidget(box);
    }
    row->addStretch(1);
    return strip;
}

QImage shot(QWidget *w, double ratio)
{
    QImage out(w->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    w->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
    return out;
}

// Where two pictures differ, for the failure message.
std::string differences(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    return std::to_string(count) + " pixels, the first at " + std::to_string(first.x()) + "," + std::to_string(first.y());
}

// Paints a strip as its card does, the strip where its geometry puts it.
class StripHost : public QWidget {
public:
    StripHost(ModeStrip &strip, QWidget *parent) : QWidget(parent), strip_(strip) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        strip_.paint(p, *this);
    }

private:
    ModeStrip &strip_;
};

} // namespace

TEST(ModeStrip, PaintsAndSizesAsTheRowOfLabelsItStandsFor)
{
    for (const char *theme : {"--dark", "--light"}) {
        Main m;
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games", theme});
        const QColor accent = m.palette.accent;
        // Odd sizes too, so that every rounding of the centring shows.
        const std::vector<std::vector<ModeStrip::Icon>> rows = {
            {{pattern({20, 20}, 1), {20, 20}}},
            {{pattern({20, 20}, 2), {20, 20}}, {pattern({40, 40}, 3), {20, 20}}},
            {{pattern({19, 23}, 4), {19, 23}}, {pattern({20, 20}, 5), {20, 20}}, {pattern({17, 17}, 6), {17, 17}}},
            {},
        };
        for (const auto &icons : rows)
            for (const bool badge : {false, true}) {
                if (icons.empty() && !badge)
                    continue;
                // Both in the window, under its sheet, as on a card.
                QWidget host(&m);
                QWidget *reference = labels_row(icons, badge, accent);
                reference->setParent(&host);
                ModeStrip strip(icons, badge, accent);
                // Away from the painting widget's corner, as on a card.
                const QPoint corner(10, 7);
                auto *painted = new StripHost(strip, &host);
                host.show();
                QWidgetItem a(reference);
                SCOPED_TRACE(testing::Message() << theme << ", " << icons.size() << " icons, badge " << badge);
                EXPECT_EQ(strip.sizeHint(), a.sizeHint());
                EXPECT_EQ(strip.minimumSize(), a.minimumSize());
                EXPECT_EQ(strip.maximumSize(), a.maximumSize());
                EXPECT_EQ(strip.expandingDirections(), a.expandingDirections());
                EXPECT_EQ(strip.hasHeightForWidth(), a.hasHeightForWidth());
                for (int extra_width = 0; extra_width < 14; ++extra_width)
                    for (const int height : {24, 25, 31}) {
                        const QSize size(a.sizeHint().width() + extra_width, height);
                        reference->resize(size);
                        strip.setGeometry(QRect(corner, size));
                        painted->resize(size + QSize(corner.x(), corner.y()));
                        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                        for (const double ratio : {1.0, 2.0}) {
                            const QImage want = shot(reference, ratio);
                            QImage got = shot(painted, ratio).copy(QRect(corner * ratio, size * ratio));
                            got.setDevicePixelRatio(ratio);
                            ASSERT_EQ(got, want) << size.width() << "x" << size.height() << " at " << ratio << ": "
                                                 << differences(got, want);
                        }
                    }
            }
    }
}
