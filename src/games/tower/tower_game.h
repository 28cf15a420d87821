#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class TableToolkit;
class TowerBoard;
class TowerStore;

// The tower screen: owns the tower's state and id, hands drops to its view,
// and alone talks to the tower store. A tower is stored after every drop; its
// end marks its result complete and removes it from the unfinished ones.
class TowerGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    explicit TowerGame(QWidget *parent = nullptr);
    ~TowerGame() override;

    nlohmann::json state;   // the rules' state; null before start
    QPointer<TowerBoard> board;
    QPointer<QLabel> status, caption;
    QPointer<QPushButton> result_button, drop_button, physics_button;
    std::unique_ptr<TableToolkit> helper;
    bool warning = false;   // a failed save has been reported

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;

    // The button, a tap on the view, Space and Enter come here.
    void drop_floor();
    // The view calls these: after a drop or a collapse, and when a drop ended
    // the tower and its collapse begins.
    virtual void after_drop();
    virtual void refresh();

    void initial();
    void new_round();
    void reset_game();
    void show_help();
    void set_physics(bool on);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Space and Enter drop whichever control of the window holds the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void build_controls();
    void place_result_button();
    // The saved tower of `resume_id`, when it is one these rules can play.
    bool resume();
    TowerStore *store() const;
    bool lost() const;
    int actions() const;
};
