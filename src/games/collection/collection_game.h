#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <string_view>

class CollectionBoard;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SeriesStore;
class TableToolkit;

// The one screen of the six collection games. It owns the running state, its
// solitaire history and its id, turns board tags and buttons into calls of the
// rules, lets the computer players of the card games act on a timer, and alone
// talks to the kind's store.
class CollectionGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit CollectionGame(QWidget *parent = nullptr);
    ~CollectionGame() override;

    nlohmann::json state;                              // null before the first deal
    nlohmann::json history = nlohmann::json::array();  // solitaire states before each move, oldest first
    nlohmann::json selection = nlohmann::json::array();
    QString typing;
    QString notice;
    double bot_left = 0.7;
    // The room revision last mirrored; a newer one clears the selection and the notice.
    long long online_revision = -1;
    bool help_open = false;
    bool record_warned = false;   // a failed record or delete has been reported

    QPointer<CollectionBoard> board;
    QPointer<QScrollArea> scroll;
    QPointer<QLabel> status, info;
    QPointer<QWidget> actions_box;
    std::unique_ptr<TableToolkit> helper;

    static constexpr int HISTORY_LIMIT = 100;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;
    // Online: the network client's room mirrored into `state` (another game's room is
    // left alone, an unsound one keeps the state shown).
    void update_network() override;
    // Online: connected, nothing pending, everyone present, the local player's turn.
    bool online_can_act() const;
    // The local player's seat, counted from 1 (1 at the device).
    int own_seat() const;

    void choose(const nlohmann::json &tag);
    bool conflict(int block, int index) const;
    void initial();
    void refresh();
    void new_round();
    void show_help();
    // One frame of the computer players, `seconds` after the last.
    void tick(double seconds);
    bool over() const;
    bool online() const { return mode == QLatin1String("online"); }
    // The board or a button press; both end here.
    void draw_action();
    void play_colour(int colour);
    void durak_pass();
    void durak_take();
    void undo();
    void to_foundation();
    void enter_digit(int n);
    void hint();
    void type_letter(const QString &letter);
    void delete_letter();
    void submit();
    static QString rules_text(const QString &kind);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build();
    void build_actions();
    void build_card_row(QVBoxLayout *rows);
    void build_solitaire_row(QVBoxLayout *rows);
    void build_kakuro_rows(QVBoxLayout *rows);
    void build_word_rows(QVBoxLayout *rows);
    // What the screen does differently for each kind: its action rows, the board
    // height they leave, the texts of a running game and the keys it answers.
    struct Controls {
        std::string_view kind;
        void (CollectionGame::*rows)(QVBoxLayout *rows);
        void (*fit)(CollectionBoard &board, const nlohmann::json &s);
        void (*texts)(const nlohmann::json &s, QString &line, QString &text);
        bool (CollectionGame::*key)(QKeyEvent *event);   // null: the widget's own handling
    };
    static const Controls *controls(const QString &kind);
    // The keys of kakuro and the word game; false leaves a key to the widget.
    bool kakuro_key(QKeyEvent *event);
    bool word_key(QKeyEvent *event);
    // What a board tag does, one for each tag of each kind (see `choose`).
    void pick_tile(const nlohmann::json &tag);
    void place_tile(const nlohmann::json &tag);
    void pick_card(const nlohmann::json &tag);
    void play_durak_card(const nlohmann::json &tag);
    void pick_cell(const nlohmann::json &tag);
    void turn_stock(const nlohmann::json &tag);
    void pick_pile(const nlohmann::json &tag);
    void update_texts();
    void online_texts(QString &line, QString &text) const;
    void send_move(const nlohmann::json &payload);
    bool resume();
    void completed();
    void remember();
    SeriesStore *store() const;
    bool busy() const;       // a board animation runs
    bool may_play() const;   // a board tag or card-game button may act now
    void update_timer();

    QTimer timer_;
    QElapsedTimer clock_;
};
