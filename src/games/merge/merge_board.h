#pragma once

#include <nlohmann/json.hpp>

#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <deque>

class MergeGame;
class QPainter;

// Draws its screen's 5 x 8 field, the two tiles to come and the frames of a
// drop, and turns a click into a column for the screen. It reads the screen's
// state and never changes it.
//
// The field sits below a band of 80 px for the tiles to come; a cell index
// below 0 is the cell one row above the field in its column, where a dropped
// tile falls in from.
class MergeBoard : public QWidget {
    Q_OBJECT
public:
    explicit MergeBoard(MergeGame *screen, QWidget *parent = nullptr);
    ~MergeBoard() override;

    static constexpr double DURATION = 0.2;   // a merge frame
    static constexpr int BAND = 80;           // the strip above the field for the coming tiles

    QPointer<MergeGame> game;
    int hovered = -1;                 // column under the pointer
    std::deque<nlohmann::json> frames;   // still to show; the first is showing now
    double elapsed = 0;               // seconds into the first frame
    QFont FONT;                       // the semibold face, sized per label

    // Keeps `list` to play (none with reduced motion) from its start.
    void animate(const nlohmann::json &list);
    // Stops at once: the screen shows its state as it is.
    void clear_frames();
    bool busy() const { return !frames.empty(); }
    // One display frame of `dt` seconds; the screen refreshes after the last one.
    void advance(double dt);

    // Geometry on a board of `size` pixels.
    static int unit(QSizeF size);
    static QRectF field(QSizeF size);
    static QPointF centre(QSizeF size, int index);
    static double duration(const nlohmann::json &frame);
    // The label's pixel size on a tile of side `side`.
    static int label_size(const QString &text, double side, const QFont &font);
    static QColor colour(int level);
    static void draw_tile(QPainter &p, QPointF at, double side, int level, double opacity, const QFont &font);

signals:
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int column_at(QPointF at) const;
    void set_hovered(int column);
    bool reduced_motion() const;
    void listen();
    void stop_listening();

    int subscription_ = 0;
};
