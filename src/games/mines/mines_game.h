#pragma once

#include "app/catalogue/game_screen.h"
#include "games/mines/mines_world.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class MinesBoard;
class MinesStore;
class QLabel;
class QPushButton;
class QTimer;
class TableToolkit;

// The minesweeper screen: runs one world on its board, keeps the classic play
// time, and alone talks to the store. It saves after every accepted move,
// every tenth tick of its one-second clock, when the window loses the focus and
// when it leaves. While a save fails, moves are refused and the detail line
// asks the player to free some space.
class MinesGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit MinesGame(QWidget *parent = nullptr);
    ~MinesGame() override;

    std::unique_ptr<MinesWorld> world;
    QPointer<MinesBoard> board;
    std::unique_ptr<TableToolkit> helper;
    QPointer<QLabel> status, detail;
    QPointer<QPushButton> pause_button, flag_button, result;
    bool paused = false;
    bool flag_mode = false;
    bool help_open = false;
    bool failed_save = false;
    qint64 hit_until = 0;
    qint64 last_tick = 0;
    int save_ticks = 0;

    // Milliseconds on the screen's clock; tests set their own.
    std::function<qint64()> clock;
    qint64 now() const;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;
    QString resume_key() const override;

    void choose(MinesWorld::Cell cell, bool alternate);
    void refresh();
    void account_time();
    void tick();
    void toggle_pause();
    void new_game();
    void reset_game();
    void show_help();
    void recentre();
    // The window gained or lost the focus.
    void application_focus(bool focused);

    MinesStore *store() const;

private:
    void build();
    void build_toolbar();
    void close_help();
    QPushButton *mines_icon_button(const QString &file, std::function<void()> action, const QString &label);

    QPointer<QTimer> timer_;
};
