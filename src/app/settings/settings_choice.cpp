#include "app/settings/settings_ui.h"

#include "app/settings/settings_entries.h"
#include "app/shell/main_window.h"
#include "app/ui/icon_art.h"
#include "app/ui/shell_widgets.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The layer over the whole window that holds the pop-up; Escape closes it.
class ChoiceLayer : public QWidget {
public:
    explicit ChoiceLayer(QWidget *parent) : QWidget(parent) {}

    // The list, which gets a soft shadow so it stands off the card under it.
    QPointer<QWidget> panel;

    void close_layer()
    {
        // Renamed at once, so a new pop-up may open before this one is freed.
        setObjectName(QString());
        hide();
        deleteLater();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!panel)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // Rings that add up to a fifth of black at the edge and fade to nothing 10 px out.
        constexpr int kShadow = 10;
        QColor ring = Qt::black;
        ring.setAlphaF(float(1.0 - std::pow(1.0 - 0.22, 1.0 / kShadow)));
        p.setBrush(ring);
        const QRectF box = QRectF(panel->geometry()).translated(0, 2);
        for (int d = kShadow; d >= 1; --d)
            p.drawRoundedRect(box.adjusted(-d, -d, d, d), 10 + d, 10 + d);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape)
            return close_layer();
        QWidget::keyPressEvent(event);
    }
};

} // namespace

namespace SettingsUI {

void choice(Main *h, QWidget *anchor, const std::vector<Choice> &entries, int selected, std::function<void(int)> choose)
{
    if (!h || !anchor || h->findChild<QWidget *>(QStringLiteral("SettingsChoice"), Qt::FindDirectChildrenOnly))
        return;
    auto *layer = new ChoiceLayer(h);
    layer->setObjectName(QStringLiteral("SettingsChoice"));
    layer->setProperty("nufa_overlay", true);
    layer->setGeometry(h->rect());

    // A click anywhere outside the list lands on this and closes the layer.
    auto *outside = new QPushButton(layer);
    outside->setObjectName(QStringLiteral("SettingsChoiceOutside"));
    outside->setStyleSheet(bareButtonCss());
    outside->setAccessibleName(QStringLiteral("Закрыть"));
    outside->setGeometry(layer->rect());
    QObject::connect(outside, &QPushButton::clicked, layer, [layer] { layer->close_layer(); });

    const QRect anchor_rect(anchor->mapTo(h, QPoint(0, 0)), anchor->size());
    const QRect place = SettingsEntries::choice_rect(h->size(), anchor_rect, int(entries.size()));
    // The look of the program's other pop-up menus: the surface colour inside a line border.
    BoxStyle style = h->_style(h->palette.surface, 10, h->palette.line);
    style.margins = QMargins(SettingsEntries::CHOICE_MARGIN, SettingsEntries::CHOICE_MARGIN,
                             SettingsEntries::CHOICE_MARGIN, SettingsEntries::CHOICE_MARGIN);
    auto *panel = new BoxWidget(style, layer);
    panel->setObjectName(QStringLiteral("SettingsChoicePanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(style.margins);
    column->setSpacing(SettingsEntries::CHOICE_GAP);
    panel->setGeometry(place);
    layer->panel = panel;

    QPointer<Main> self(h);
    const auto shared_choose = std::make_shared<std::function<void(int)>>(std::move(choose));
    for (const Choice &entry : entries) {
        const bool current = entry.value == selected;
        const int value = entry.value;
        QPushButton *button =
            row(h, panel, entry.label, entry.icon,
                [layer, shared_choose, value] {
                    layer->close_layer();
                    const std::function<void(int)> run = *shared_choose;
                    if (run)
                        run(value);
                },
                QString(), current ? QStringLiteral("check") : QString(), SettingsEntries::CHOICE_ROW);
        button->setFixedHeight(SettingsEntries::CHOICE_ROW);
        button->setProperty("choice_value", value);
        if (current) {
            button->setProperty("choice_selected", true);
            button->setStyleSheet(button->styleSheet() +
                                  QStringLiteral("QPushButton { background: %1; border-radius: 7px; }\n")
                                      .arg(cssColor(h->palette.selected)));
            if (auto *mark = button->findChild<QLabel *>(QStringLiteral("RowArrow"))) {
                const qreal ratio = h->devicePixelRatioF();
                QPixmap picture = texture(h, QStringLiteral("check"))
                                      .scaled(QSize(18, 18) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                picture.setDevicePixelRatio(ratio);
                mark->setPixmap(IconArt::tinted(picture, h->palette.accent));
            }
        }
    }
    layer->show();
    layer->raise();
    outside->setFocus();
}

} // namespace SettingsUI
