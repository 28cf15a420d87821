#pragma once

#include "app/shell/frame_driver.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <vector>

class QPainter;
class TableBoardSource;

// The control in the middle of the table screen: the 9 x 9 sudoku grid or the
// 8 x 8 chess or draughts board, drawn from the screen's state on every paint.
// It keeps no game state beyond what the move animation needs; presses come
// out as `cell_pressed` in state indices, the flip already undone.
class TableBoard : public QWidget {
    Q_OBJECT
public:
    using Cells = std::array<int, 64>;

    static constexpr double STEP_SECONDS = 0.22;

    explicit TableBoard(QWidget *parent = nullptr);
    ~TableBoard() override;

    TableBoardSource *game = nullptr;
    // The frame ticker that drives the animation; without one, `advance` is
    // called by whoever owns the clock (a test, a bench). Held weakly: the board
    // must not reach a ticker that went before it.
    QPointer<FrameDriver> frames;

    int hovered = -1;
    std::vector<int> shown_board;  // 64 cells once shown, empty before
    std::vector<int> moving_board; // the position before the move, mover lifted
    std::vector<int> moving_path;
    int moving_piece = 0;
    double move_time = 0;

    // The area of the grid or board, centred.
    QRect square() const;
    bool animating() const { return !moving_path.empty(); }
    // Starts a move animation when the board to show differs from the one last shown.
    void sync_checkers();
    // One frame of the animation.
    void advance(double seconds);

    // The piece in flight while an animation runs: its code as it flies now
    // (crowned from the landing that made it a king) and its centre.
    struct Flight {
        int piece = 0;
        QPointF centre;
    };
    std::optional<Flight> flight() const;

    // Paints the whole control; the paint event and the captures both call it.
    void draw(QPainter &p);

    // The state index of a point, or -1 outside the square.
    int cell_at(const QPointF &point) const;

    // A state's board as 64 codes within -6..6; nullopt for anything else.
    static std::optional<Cells> read_board(const nlohmann::json &board);
    // The board with the move along `path` shown done.
    std::optional<Cells> entered_board() const;

signals:
    void cell_pressed(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool board_game() const;
    int promoted(int piece, int index) const;
    void stop_frames();
    void set_hovered(int cell);

    // table_board_sudoku.cpp
    void draw_sudoku(QPainter &p, const QRect &sq);
    void draw_pause_cover(QPainter &p, const QRect &sq);
    // table_board_chess.cpp
    void draw_board(QPainter &p, const QRect &sq);
    void draw_piece(QPainter &p, int piece, const QPointF &centre, double unit) const;
    void draw_captured_strip(QPainter &p, const QRect &sq, bool bottom);
    QPointF centre_of(int cell, const QRect &sq) const;

    int frame_subscription_ = 0;
    QImage background_, logo_;
};
