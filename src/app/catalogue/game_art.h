#pragma once

#include "app/ui/box_style.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPainter;

// The size and the two theme colours one cover is painted with.
struct CoverSpace {
    double W = 162;
    double H = 90;
    QColor accent;
    QColor muted;
};

// The still picture on a catalogue card. A cover is drawn once per kind, size,
// theme colours and device pixel ratio into a picture that later paints copy;
// nothing animates, so a repaint always gives the same picture. The theme's
// change drops the pictures. The scenes are split over the cover_*.cpp files by
// kind of game.
class GameArt : public QWidget {
    Q_OBJECT
public:
    // Free margin around the chess, draughts and battleship boards.
    static constexpr int BOARD_INSET = 6;

    // `muted` takes the palette's line colour, a quieter tone than its muted text colour.
    explicit GameArt(const QString &kind = QStringLiteral("tic"), const QColor &accent = QColor(0x00d9f5),
                     const QColor &muted = QColor(0x344653), QWidget *parent = nullptr);

    const QString &kind() const { return kind_; }
    const QColor &accent() const { return accent_; }
    const QColor &muted() const { return muted_; }
    // A box painted under the cover, as the card's picture panel: one widget where a
    // panel around the cover would be two to style and lay out.
    void set_backing(const BoxStyle &style);
    const std::optional<BoxStyle> &backing() const { return backing_; }

    // Paints the cover of `kind` into (0, 0, W, H) of `p`; an unknown id paints nothing.
    static void paint_cover(QPainter &p, const QString &kind, const CoverSpace &space);
    // The cover alone on a transparent image of `size` logical pixels.
    static QImage render(const QString &kind, QSize size, const QColor &accent, const QColor &muted,
                         qreal device_pixel_ratio = 1.0);
    // The picture render() gives, made on first use and kept until drop_cache().
    static const QImage &cached(const QString &kind, QSize size, const QColor &accent, const QColor &muted,
                                qreal device_pixel_ratio);
    // Keeps `picture`, made by render() elsewhere (on another thread), as cached() would have made it.
    static void keep(const QString &kind, QSize size, const QColor &accent, const QColor &muted,
                     qreal device_pixel_ratio, const QImage &picture);
    static void drop_cache();
    static int cached_count();
    // Every catalogue id whose entry has a cover, in the catalogue's order.
    static QStringList kinds();

    // Scenes (cover_board.cpp, cover_numbers.cpp, cover_mines.cpp).
    static void _draw_tic_preview(QPainter &p, const CoverSpace &s);
    static void _draw_sudoku_preview(QPainter &p, const CoverSpace &s);
    static void _draw_chess_preview(QPainter &p, const CoverSpace &s);
    // The chess scene with its pieces from `pieces` (code, device pixels) in place of the piece art.
    static void _draw_chess_preview(QPainter &p, const CoverSpace &s,
                                    const std::function<QImage(int, int)> &pieces);
    static void _draw_checkers_preview(QPainter &p, const CoverSpace &s);
    static void _draw_battleship_preview(QPainter &p, const CoverSpace &s);
    static void _draw_merge_preview(QPainter &p, const CoverSpace &s);
    static void _draw_numbers_preview(QPainter &p, const CoverSpace &s);
    static void _draw_mines_preview(QPainter &p, const CoverSpace &s);
    static void _draw_nonogram(QPainter &p, const CoverSpace &s);
    static void _draw_kakuro(QPainter &p, const CoverSpace &s);
    static void _draw_word(QPainter &p, const CoverSpace &s);
    // Kakuro and the word game share one drawing: a block of lettered boxes.
    static void _draw_collection(QPainter &p, const CoverSpace &s, int columns, int rows,
                                 double width_units, const std::function<QColor(int, int)> &fill,
                                 const std::function<QString(int, int)> &text);
    // Maze and air hockey (cover_maze.cpp, cover_hockey.cpp).
    static void _draw_maze_preview(QPainter &p, const CoverSpace &s);
    static void _draw_hockey_preview(QPainter &p, const CoverSpace &s);
    // The flight and snake games, drawn with their own bird art (cover_flight.cpp, cover_snake.cpp).
    static void _draw_flight_preview(QPainter &p, const CoverSpace &s);
    // A pipe pair at `x` of `P`'s width with its gap around `gap_centre`, both fractions of `P`.
    static void _draw_flight_pipe(QPainter &p, const QRectF &P, double x, double gap_centre, double gap_height);
    static void _draw_snake_preview(QPainter &p, const CoverSpace &s);
    // Image covers (game_art_images.cpp).
    static void _draw_traffic_cover(QPainter &p, const CoverSpace &s);
    static void _draw_nufets_cover(QPainter &p, const CoverSpace &s);
    static void _draw_tower_cover(QPainter &p, const CoverSpace &s);
    static void _draw_nuts_cover(QPainter &p, const CoverSpace &s);
    static void _draw_real_cover(QPainter &p, const CoverSpace &s, const QImage &image);
    static void _draw_fitted_cover(QPainter &p, const CoverSpace &s, const QImage &image);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString kind_;
    QColor accent_;
    QColor muted_;
    std::optional<BoxStyle> backing_;
};
