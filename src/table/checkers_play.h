#pragma once

#include <QPointer>
#include <QString>
#include <nlohmann/json.hpp>

class Glyph;
class QPushButton;
class QWidget;
class TableGame;

// What only chess and draughts have on the table screen: who plays which
// colour and the colour choice, the undo stack and undo, the hint with its
// button, and stopping the background job. It works only through its screen.
class CheckersPlay {
public:
    explicit CheckersPlay(TableGame *owner) : game(owner) {}

    TableGame *game = nullptr;
    // Copies of the state before each half-move made at the device, oldest first.
    nlohmann::json history = nlohmann::json::array();
    int human = 1;
    bool choosing = false;
    nlohmann::json hint = nlohmann::json::array();
    QPointer<QPushButton> undo_button, hint_button;
    QPointer<Glyph> hint_spinner;
    int prompted_round = -1;

    // Adds the "CheckersActions" row (undo, hint) to the screen's layout.
    void setup(TableGame *owner);
    int seat() const;
    bool pending() const;
    void new_round();
    void choose_dialog();
    void refresh();
    void remember();
    void stop_job();
    void undo();
    void suggest();
    // Frees the play layer's dialogs on the window; the screen is leaving.
    void close_dialogs();

    // Public for the dialog buttons, which reach it through a guarded screen.
    void color_chosen(const QString &choice);
    void confirm_exit();

private:
    void refresh_online();
    void open_consent();
};
