#pragma once

#include <nlohmann/json.hpp>

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>

#include <array>
#include <map>
#include <vector>

class CollectionGame;
class QPainter;

// The drawing surface of the collection screen. One pass lays out the round
// held in the screen's state and, given a painter, paints it; without one the
// same pass only fills `hits` and `drawn`, so the layout is tested without a
// screen on the display. The board reads its screen and never changes a state.
class CollectionBoard : public QWidget {
    Q_OBJECT
public:
    explicit CollectionBoard(CollectionGame *screen = nullptr, QWidget *parent = nullptr);

    struct Hit {
        QRectF rect;
        nlohmann::json data;
    };
    // What a pass put on the board, in drawing order: "tile", "card" (a playing
    // card, `value` its 0..51 code), "uno", "box", "label", "ghost", "suit".
    struct Drawn {
        QString what;
        QRectF rect;
        int value = -1;
        QString text{};
        bool face = true;
    };
    struct SolitaireEntry {
        int card = -1;
        QRectF rect;
        bool face = false;
        bool visible = false;
        nlohmann::json data;
    };
    struct Track {
        SolitaireEntry from, to;
    };
    struct Slot {
        QRectF rect;
        bool upright = false;
        bool reversed = false;
    };

    QPointer<CollectionGame> game;
    std::vector<Hit> hits;
    std::vector<Drawn> drawn;
    int hovered = -1;
    double pulse = 0;
    double move_progress = 1;
    QString observed_id;
    int observed_action = -1;
    int moving_player = 0;
    nlohmann::json solitaire_before;
    std::map<int, Track> solitaire_tracks;
    double solitaire_progress = 1;
    QFont font;

    static constexpr double DOMINO_ASPECT = 2.0;
    static constexpr QSizeF HAND_CARD_SIZE{64, 96};
    static constexpr QSizeF TABLE_CARD_SIZE{80, 120};
    static const std::array<QColor, 5> &COLORS;   // the colour cards' own, shared

    // The whole board for its current size; `p` null lays out only.
    void layout(QPainter *p);
    void sync_animation();
    // One frame of the running animations, `seconds` after the last.
    void advance(double seconds);
    bool animating() const { return timer_.isActive(); }

    void fit_domino_hand();
    void fit_uno_hand();
    void fit_durak_hand();
    // The minimum heights for a board `width` wide.
    static int domino_height(const nlohmann::json &s, double width);
    static int uno_height(const nlohmann::json &s, double width);
    static int durak_height(const nlohmann::json &s, double width);

    // The serpentine of `count` domino slots fitted into `area`.
    static std::vector<Slot> domino_path(int count, const QRectF &area);
    static int hand_columns(double width);          // colour cards and durak
    static int domino_columns(double width);
    static std::vector<SolitaireEntry> solitaire_layout(const nlohmann::json &s, QSizeF size);
    // The slide of the last play, in pixels, given the direction it comes from.
    double move_offset() const;

    // Drawing routines, also used by the previews; each records what it drew
    // and registers `data` as a hit when it is not empty.
    void tile(const QRectF &rect, const std::array<int, 2> &values, const nlohmann::json &data = nullptr,
              double opacity = 1);
    void card(const QRectF &rect, int value, bool face, const nlohmann::json &data = nullptr);
    void box(const QRectF &rect, const QColor &fill, const QString &text = QString(),
             const QColor &ink = QColor(0xeff7fc), int size = 18, const nlohmann::json &data = nullptr);
    void label(const QRectF &rect, const QString &text, const QColor &ink, int size);
    bool nuf_deck() const;
    // What card() and tile() paint, on any painter and from any thread: the
    // catalogue's covers are drawn with them beside the main thread.
    static void paint_card(QPainter &p, const QRectF &rect, int value, bool face, const QFont &font, bool nuf_deck);
    static void paint_tile(QPainter &p, const QRectF &rect, const std::array<int, 2> &values, bool lit, double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QPainter *painter = nullptr;   // the painter of the running pass, or none
    void add_hit(const QRectF &rect, const nlohmann::json &data);
    bool is_hovered(const nlohmann::json &data) const;
    // The domino pips of one tile half, in the painter's current frame.
    static void pips(QPainter &p, const QRectF &half, int value, double unit, double radius);
    void uno_card(const QRectF &rect, const nlohmann::json &value, bool back, bool selected);

private:
    void opponents(const nlohmann::json &s);
    void draw_domino(const nlohmann::json &s);
    void draw_domino_slot(const Slot &slot, std::array<int, 2> values, const nlohmann::json &data, double opacity,
                          bool ghost);
    void draw_uno(const nlohmann::json &s);
    void draw_durak(const nlohmann::json &s);
    void draw_solitaire(const nlohmann::json &s);
    void draw_kakuro(const nlohmann::json &s);
    void draw_word(const nlohmann::json &s);
    // How a kind is drawn and, for the card games, how its hand sets the board's height.
    struct Drawing;
    static const Drawing *drawing(const std::string &kind);
    void refit();
    bool pulse_needed() const;

    QTimer timer_;
    QElapsedTimer clock_;
};
