#pragma once

#include <nlohmann/json.hpp>

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <set>

class QScrollBar;
class FrameDriver;

// What the board reads of the screen that owns it and what it calls there.
// The screen holds the play state; the board only draws it and reports strokes.
class NonogramBoardOwner {
public:
    virtual ~NonogramBoardOwner() = default;
    nlohmann::json picture = nlohmann::json::object();
    nlohmann::json state;   // null before a picture is loaded
    nlohmann::json clue_data = nlohmann::json::object();
    QPoint clue_slots{1, 1};
    int tool = 0;   // 0 fill, 1 cross, 2 erase
    std::set<int> error_cells;
    QColor ink{0x69cbb0};
    int stroke_count = 0;
    bool help_open = false;

    virtual void begin_paint() = 0;
    virtual void paint(int index, int value) = 0;
    virtual void end_paint() = 0;
    virtual void change_zoom(double delta) = 0;
    virtual bool line_matched(int index, bool column) = 0;
    virtual bool reduced_motion() const { return false; }
    virtual FrameDriver *frame_driver() const { return nullptr; }
};

// The grid with its clue strips, rulers for larger pictures, zoom and pan with
// scroll bars, paint strokes from the mouse or the first finger, and the short
// colour reveal of a solved picture. It never changes the play state itself.
class NonogramBoard : public QWidget {
    Q_OBJECT
public:
    explicit NonogramBoard(NonogramBoardOwner *owner, QWidget *parent = nullptr);
    ~NonogramBoard() override;

    struct Geometry {
        double cell = 0, clue = 0, ruler = 0, bar = 10;
        QRectF view, grid;
        QPointF pan;
    };

    NonogramBoardOwner *game = nullptr;
    double zoom = 1.0;
    QPointF pan;
    QPoint hover{-1, -1};
    bool dragging = false;
    bool panning = false;
    int pointer = -2;   // -2 nobody, -1 the mouse, 0 and up a touch point
    QPoint start_cell{-1, -1}, last_cell{-1, -1};
    QPointF cursor_position;
    int axis = -1;   // -1 free, 0 the start row, 1 the start column
    int paint_value = 1;
    double reveal = 0.0;
    QPointer<QScrollBar> hbar, vbar;

    double base_cell() const;
    double min_zoom() const;
    double max_zoom() const;
    Geometry geometry() const;
    QPoint cell_at(QPointF point) const;
    void set_zoom(double value);
    void pan_by(QPointF delta);
    void update_scrollbars();
    void finish_stroke();
    void celebrate();
    // Ends a running reveal and sets its progress (a restart or another picture).
    void stop_reveal(double value);

    // The pointer's part, shared by mouse and touch so tests can drive it directly.
    void begin(QPointF at, int who, bool right = false, bool middle = false);
    void drag(QPointF at, QPointF motion);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int w() const;
    int h() const;
    Geometry geometry_for(QPointF wanted_pan) const;
    void paint_clues(class QPainter &p, const Geometry &g, int x0, int x1, int y0, int y1) const;
    void paint_rulers(QPainter &p, const Geometry &g) const;
    void paint_badge(QPainter &p) const;

    bool setting_bars_ = false;
    QPointF last_position_;
    int reveal_tick_ = 0;
};
