#pragma once

#include <nlohmann/json.hpp>

#include <QString>

class Main;

// What every game screen on the play page offers the main window. A screen is
// a QWidget that also derives from this; the host sets the fields before it
// enters the tree, then calls start(), and calls stop() before freeing it.
class GameScreen {
public:
    virtual ~GameScreen() = default;

    Main *host = nullptr;
    QString mode;        // "solo", "local" or "online", where the game has modes
    QString resume_id;   // saved game to open; empty: a new game
    QString kind;        // the game id, for screens serving several games
    QString difficulty;  // the level, where the host sets one
    QString puzzle_id;   // after start: the id the running game is saved under

    // Stores what is needed to resume or count the game. True when all went well,
    // also when there was nothing to store; false only after a failed write.
    virtual bool save_progress(bool notify = true) = 0;
    // Screens that play online bring themselves in line with the client's room.
    virtual void update_network() {}

    // What a rebuild of the window hands the next screen to resume the same game:
    // as a rule the saved game's id, for some games a whole state.
    virtual QString resume_key() const { return puzzle_id; }
    virtual nlohmann::json resume_state() const { return nlohmann::json::object(); }
    // Set by the host for games that continue from a state rather than an id.
    virtual void set_resume_state(const nlohmann::json &) {}

    // Entering the tree: build controls and open `resume_id` or start anew.
    virtual void start() {}
    // Leaving the tree: stop timers, threads and presence.
    virtual void stop() {}
    // While pictures it shows are still decoded off the main thread.
    virtual bool loading() const { return false; }
};
