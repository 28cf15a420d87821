#pragma once

#include <QPointer>
#include <QTimer>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The two clocks of a timed chess game. The remaining times live in the game
// state (`clock`: `remaining` for white and black, `increment`), so they are
// saved, undone and sent with it; this object only charges elapsed time to the
// side to move at the device, decides what a flag fall means, counts the
// display down between online updates, and asks for a redraw when what the
// board shows would change.
class ChessClock {
public:
    // What the clock needs of the screen that owns it.
    class Game {
    public:
        virtual ~Game() = default;
        virtual std::string mode() const = 0; // "solo", "local" or "online"
        virtual nlohmann::json &state() = 0;
        virtual bool background() const = 0;  // the window is in the background
        virtual bool pending() const = 0;     // the colour is still being chosen
        virtual void stop_job() = 0;
        virtual bool save_progress() = 0;
        virtual void refresh() = 0;
        virtual void redraw_board() = 0;
    };

    // What the board shows; a redraw is asked for only when it changes.
    struct Shown {
        int64_t seconds[2] = {0, 0}; // whole seconds left, rounded up
        bool low[2] = {false, false}; // under 20 s: drawn in the warning colour
        int turn = 0;
        std::string outcome;
        bool operator==(const Shown &) const = default;
    };

    static constexpr int64_t kLowMs = 20000;
    static constexpr int kTickMs = 100;

    // `now` is a monotonic millisecond clock; the default counts from program start.
    explicit ChessClock(std::function<int64_t()> now = {});
    ~ChessClock();
    ChessClock(const ChessClock &) = delete;
    ChessClock &operator=(const ChessClock &) = delete;

    // Remembers the screen and starts the 0.1 s tick, a child of `owner` so it
    // ends with the screen.
    void setup(Game *game, QObject *owner);
    // Restarts the charging at the device. Online it leaves the countdown alone: only a
    // new report from the server moves the moment the shown time counts from.
    void reset();
    // Online: a room update arrived with the state of `revision`. When it reports another
    // clock than the last one taken (a new revision, other times, another side to move),
    // the side to move counts down from now; a repeat of the same report changes nothing,
    // so the shown time never climbs back without the server saying so.
    void report(long long revision);
    static nlohmann::json initial(const nlohmann::json &options);
    // Charges the time since the last settlement; true when the flag fell now.
    bool settle();
    int64_t remaining(int side) const;
    void tick();

    int64_t stamp = 0;
    int64_t snapshot_stamp = 0;
    std::optional<Shown> shown_clock;

private:
    static bool read_remaining(const nlohmann::json &state, int64_t (&out)[2]);
    static int read_turn(const nlohmann::json &state);
    static std::string read_outcome(const nlohmann::json &state);
    void flag_fall(nlohmann::json &state, int side);

    std::function<int64_t()> now_;
    Game *game_ = nullptr;
    std::string last_report_;
    QPointer<QTimer> timer_;
};
