#pragma once

#include <nlohmann/json_fwd.hpp>

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class LocalStore;
class Main;
class GameScreen;
class QPainter;
class QWidget;
struct CoverSpace;

// How the play page sets the mode of a game's screen.
enum class ModeRule {
    None,          // the screen keeps its own
    GameMode,      // the mode the game was started in
    OnlineOrSolo,  // online stays online, anything else plays alone
    Solo,          // always alone, and the window's mode follows
};

// How the play page sets up a game's screen before start(), and what a rebuild keeps of it.
struct PlaySetup {
    const char *node = nullptr;  // the screen's object name; null keeps its own
    ModeRule mode = ModeRule::None;
    bool kind = false;           // the screen serves several games and is told which
    bool saves_on_leave = false; // leaving a game at the device stores it without asking
    // The saved game the next play page opens: handed to the screen and emptied;
    // a rebuild keeps the running game's resume_key() there.
    QString Main::*resume = nullptr;
    // What the screen needs besides, set last before start().
    void (*prepare)(Main &, GameScreen &) = nullptr;
    // Where a rebuild keeps the running game, in place of `resume`.
    void (*remember)(Main &, GameScreen &) = nullptr;
};

// What the rooms and the network routing need of a game played online.
struct OnlineSetup {
    // The options a new room is made with; null: the variant and the computer level.
    nlohmann::json (*options)(const Main &) = nullptr;
    // Its play page opens as soon as a room of it is held, also while the room still waits.
    bool plays_while_waiting = false;
    // Its detail page shows the room's state, so it is built again as the link or the room changes.
    bool detail_follows_room = false;
};

// What the settings' reset does with a game's own preference keys; a key named
// nowhere goes back to its default.
struct ResetRules {
    std::vector<const char *> kept = {};     // the player's choice stays
    std::vector<const char *> dropped = {};  // leaves the file, and reads as its default afterwards
    std::vector<std::pair<const char *, int Main::*>> from_host = {};  // the host's current value is written
};

// A game's own store: the field Main::store() finds it under and its file in the
// user data folder. Start-up opens the stores in one fixed order (dealt in turn to
// the threads that open them side by side) and shut-down closes them in another;
// `opens` and `closes` are the places in each, and a new game takes places after
// the others.
struct StoreSpec {
    const char *field = nullptr;
    const char *file = nullptr;
    std::unique_ptr<LocalStore> (*make)() = nullptr;
    int opens = 0;
    int closes = 0;
};

// The maker of a store of type S, for StoreSpec::make.
template <class S>
std::unique_ptr<LocalStore> make_store()
{
    return std::make_unique<S>();
}

// One game of the catalogue: everything the shell needs of it. Each game
// declares its entries in its own folder; src/games/all_games.cpp lists them.
struct GameEntry {
    QString id;
    QString title;
    bool ready = false;   // the table offers a card once the game's screen exists (Main::game_ready)
    bool beta = false;
    QStringList modes = {};  // "solo", "local", "online"; empty in the table means only "solo"
    // The catalogue card's picture; null: the card shows none.
    void (*cover)(QPainter &, const CoverSpace &) = nullptr;
    // The file an image cover is drawn from, which start-up decodes ahead.
    const char *cover_image = nullptr;
    // Whether the cover writes anything; one that does not is made at start-up
    // while the fonts are still registering.
    bool cover_text = true;
    // Whether the cover may be drawn on a worker thread: its scene builds no widget
    // and keeps no cache shared between threads.
    bool cover_any_thread = false;
    // A new play screen (a QWidget that is a GameScreen); null while the game has none.
    QWidget *(*screen)() = nullptr;
    // Builds the page before play into the host's content; null: the card starts the game at once.
    void (*detail)(Main *) = nullptr;
    PlaySetup play = {};
    OnlineSetup online = {};
    ResetRules reset = {};
    StoreSpec store = {};  // no field: the game keeps nothing of its own

    QStringList effective_modes() const { return modes.isEmpty() ? QStringList{QStringLiteral("solo")} : modes; }
};

// The catalogue table in its order.
const std::vector<GameEntry> &GAMES();

// The entry with that id, or nullptr.
const GameEntry *find_game(const QString &id);

// Whether the room's game opens its play page while the room still waits.
bool room_plays_while_waiting(const nlohmann::json &room);

// The games' stores in the order of one of their places: &StoreSpec::opens or &StoreSpec::closes.
std::vector<StoreSpec> game_stores(int StoreSpec::*place);

// The six kinds played on the shared card-and-word screen.
const QStringList &collection_ids();
