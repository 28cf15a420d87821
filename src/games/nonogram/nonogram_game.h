#pragma once

#include "app/catalogue/game_screen.h"
#include "games/nonogram/nonogram_board.h"

#include <nlohmann/json.hpp>

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class NonogramJoystick;
class NonogramStore;
class QLabel;
class QPushButton;
class TableToolkit;

// The nonogram screen: opens one catalogue picture on the board, owns its play
// state and changes it only through the rules, saves after every change and
// leads from a solved picture to the next one of its pack.
class NonogramGame : public QWidget, public GameScreen, public NonogramBoardOwner {
    Q_OBJECT
public:
    explicit NonogramGame(QWidget *parent = nullptr);
    ~NonogramGame() override;

    std::vector<int> answer;
    std::vector<int> row_status, column_status;   // -1 unknown, 0 no, 1 matched
    nlohmann::json stroke_before;   // null while no stroke is open
    bool warning = false;
    // The picture's stored row could not be read back: it is left as it is until the
    // player's first move replaces it, so opening a picture never loses a row.
    bool keep_stored_row = false;
    std::unique_ptr<TableToolkit> helper;
    QPointer<NonogramBoard> board;
    QPointer<NonogramJoystick> joystick;
    QPointer<QLabel> title, caption, feedback;
    QPointer<QPushButton> undo_button, hint_button, check_button, plus_button, minus_button, next_button;
    std::vector<QPointer<QPushButton>> tool_buttons;
    // Set when a store is handed in directly (tests); otherwise the host's.
    NonogramStore *store_override = nullptr;

    void start() override;
    void stop() override;
    bool save_progress(bool notify = true) override;

    void load_picture(const QString &id);
    void begin_paint() override;
    void paint(int index, int value) override;
    void end_paint() override;
    void change_zoom(double delta) override;
    bool line_matched(int index, bool column) override;
    bool reduced_motion() const override;
    FrameDriver *frame_driver() const override;

    void choose_tool(int value);
    void refresh();
    void undo();
    void check_errors();
    void hint();
    void reset();
    void next_picture();
    void leave();
    void show_help();
    // The framing a freshly loaded picture gets once the layout has settled.
    void frame_picture();

private:
    void build();
    void build_controls();
    void reset_lines();
    void show_feedback(const QString &text, const QColor &ink);
    void show_error_count();
    bool solved() const;
    NonogramStore *store() const;
    int cell_count() const;
};
