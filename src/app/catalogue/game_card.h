#pragma once

#include "app/ui/shell_widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointF>
#include <QPointer>
#include <QAbstractButton>

#include <functional>
#include <vector>

class Main;
class ModeStrip;

// The card's launch button: it takes presses, touches and the keyboard focus and
// paints nothing, the card showing its state. A push button would draw nothing either,
// yet be matched against every push button rule of the window's sheet when styled.
class LaunchButton : public QAbstractButton {
public:
    explicit LaunchButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override {}
};

// A card's title: a label that keeps the heights it measured. Laying out the
// catalogue's grid asks each title its height for the same few widths a dozen times
// or more, and a label lays its text out anew for every answer.
class CardTitle : public QLabel {
public:
    using QLabel::QLabel;
    int heightForWidth(int width) const override;

private:
    // What the kept heights were measured for; any change measures again.
    struct Measured {
        QString text;
        QFont font;
        bool wrap = false;
        int margin = 0, indent = 0;
        QMargins contents;
        bool operator==(const Measured &) const = default;
    };
    Measured measured_for() const;
    mutable Measured measured_;
    mutable std::vector<std::pair<int, int>> heights_;   // width, height
};

// One card of the catalogue: a panel with a transparent launch button over it.
// A touch drag that moves more than 8 pixels scrolls the page instead of launching.
class GameCard : public BoxWidget {
    Q_OBJECT
public:
    GameCard(Main *host, std::function<void()> launch, QWidget *parent = nullptr);

    QAbstractButton *launch_button() const { return launch_button_; }
    // The row of mode icons the card paints under its title; its layout owns it.
    void set_mode_strip(ModeStrip *strip) { mode_strip_ = strip; }
    bool dragged() const { return dragged_; }

    // The card's highlight rule, re-evaluated on pointer, focus and touch changes.
    void update_highlight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void pressed();

    Main *host_;
    std::function<void()> launch_;
    QPointer<LaunchButton> launch_button_;
    QPointF press_point_;
    bool dragged_ = false;
    bool hovered_ = false;
    ModeStrip *mode_strip_ = nullptr;
};

// The row of mode icons under a card's title, with the beta badge after them,
// centred: a layout item the card paints, where a row of labels in a box layout
// would put them (same sizes, spacing and centring as that row in a widget of least
// height 24 that expands across), so a catalogue of many cards has a few widgets
// fewer per card to make, style, lay out and paint.
class ModeStrip : public QLayoutItem {
public:
    struct Icon {
        QPixmap pixmap;   // drawn into `shown`, as a label with scaled contents draws it
        QSize shown;
    };
    static constexpr int SPACING = 8;
    static constexpr int BADGE = 21;
    static constexpr int LEAST_HEIGHT = 24;

    // `badge` shows the beta letter in `accent` after the icons.
    ModeStrip(std::vector<Icon> icons, bool badge, const QColor &accent);
    ~ModeStrip() override;
    ModeStrip(const ModeStrip &) = delete;
    ModeStrip &operator=(const ModeStrip &) = delete;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect &rect) override;
    QRect geometry() const override { return geometry_; }
    bool isEmpty() const override { return false; }

    // Where each icon, then the badge, sits for the strip's present size, from its corner.
    std::vector<QRect> places() const;
    // Paints the row at its place in `host`, with the host's style, palette and state.
    void paint(QPainter &p, const QWidget &host);

private:
    std::vector<Icon> icons_;
    bool badge_;
    QColor accent_;
    QHBoxLayout *row_;   // places fixed-size items only; on no widget
    QRect geometry_;
    std::vector<QPixmap> drawn_;   // the icons as painted, at drawn_ratio_
    qreal drawn_ratio_ = 0;
};
