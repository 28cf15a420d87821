#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class SurvivalBoard;
class SurvivalHUD;

// The survival screen. Solo it owns the run and steps it 30 times a second;
// online the server runs it, the screen sends the stick over the realtime channel
// and room commands for the rest, and shows the states that come back. The
// online lobby lives in the screen's overlay. Runs are never saved; a rebuild of
// the window hands the state to the next screen.
class SurvivalGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    static constexpr const char *RECORDS_FILE = "survival-records.cfg";
    static constexpr double STEP = 1.0 / 30.0;
    static constexpr qint64 STALE_MS = 2000;

    explicit SurvivalGame(QWidget *parent = nullptr);
    ~SurvivalGame() override;

    nlohmann::json state;   // null: none yet (online before the first room state)
    QPointer<SurvivalBoard> board;
    QPointer<SurvivalHUD> hud;
    QPointer<QWidget> overlay, arena;
    QPointer<QVBoxLayout> choices;
    QPointer<QLabel> timer_label, zoom_label, message_label;
    QPointer<QPushButton> pause_button, zoom_out, zoom_in;
    QPointer<QWidget> zoom_controls;
    QSet<int> zoom_touches;
    QString ui_key;
    double accumulator = 0, send_left = 0;
    qint64 snapshot_at = 0;
    bool recorded = false, suspended = false;
    long long round_number = -1;
    QSet<int> keys_down;
    int frame_id = 0;   // the subscription to the window's frames
    // Milliseconds since the screen started; tests replace it.
    std::function<qint64()> now_ms;
    // Where the records live; empty under the test option, so nothing is kept.
    QString records_path;

    int seat() const;
    bool online() const { return mode == QLatin1String("online"); }

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;
    void update_network() override;
    nlohmann::json resume_state() const override { return state.is_object() ? state : nlohmann::json::object(); }
    void set_resume_state(const nlohmann::json &kept) override;

    void receive_snapshot();
    void frame(double seconds);
    void action(const QString &kind, const nlohmann::json &extra = nlohmann::json::object());
    void toggle_pause();
    void refresh();
    void record_result();
    void leave();
    void focus_changed(bool has_focus);
    QLabel *text_line(const QString &text, int size = 16);
    QPushButton *button(const QString &text, std::function<void()> callback, bool enabled = true);
    static QString number(double value);
    void build_zoom_controls();
    void update_zoom_controls(double value);

    // The first run of a solo screen: a new hero of the chosen kind.
    static nlohmann::json new_solo_run(const QString &hero);
    // The hero a new solo run takes: the setting, then the command-line overrides.
    static QString solo_hero(int setting, const QStringList &arguments);
    // The records file as sections "1".."4"; the best time is only ever raised.
    static bool write_record(const QString &path, int team_size, double time, int level, int kills);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void rebuild_overlay(bool stale, bool available);
    void show_lobby(bool available);
    void show_cards(bool available);
    void show_end(bool available);
    void show_pause(bool available);
    bool stale() const;
    bool available() const;
    nlohmann::json *own();
    // The held state's heroes; none when it has no list of them.
    const nlohmann::json &players() const;
    QPointF movement();

    qint64 started_ = 0;
    bool had_focus_ = true;
    bool present_ = false;
};
