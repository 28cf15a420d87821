#pragma once

#include "app/catalogue/game_screen.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class NufetsBoard;
class QLabel;
class QPushButton;
class SeriesStore;
class TableToolkit;

// The balance puzzle's screen: owns the state and its undo history, places
// birds through the rules and alone talks to the store. A puzzle is stored from
// its first placement on and becomes a recorded round once solved.
class NufetsGame : public QWidget, public GameScreen {
    Q_OBJECT
public:
    static constexpr int HISTORY = 100;

    // A saved game as it opens: its state and history upgraded to the current rules,
    // or nothing when any of it is damaged. The detail page lists only games that
    // this opens.
    struct Saved {
        nlohmann::json state;
        nlohmann::json history;
    };
    static std::optional<Saved> restore(const nlohmann::json &game);

    explicit NufetsGame(QWidget *parent = nullptr);
    ~NufetsGame() override;

    nlohmann::json state;                  // null before start
    nlohmann::json history = nlohmann::json::array();   // earlier states, oldest first
    bool help_open = false;
    bool suspended = false;                // the application lost the focus
    bool warning = false;                  // a failed save has been reported
    QPointer<NufetsBoard> board;
    QPointer<QLabel> status, caption;
    QPointer<QPushButton> undo_button, result_button;
    std::unique_ptr<TableToolkit> helper;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;
    bool loading() const override;

    bool place(int target, int source = -1);
    void refresh();
    void undo();
    void new_round();
    void initial();
    void show_help();
    void focus_changed(bool active);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    bool resume();
    void place_result_button();
    SeriesStore *store() const;
    bool flying() const;
};
