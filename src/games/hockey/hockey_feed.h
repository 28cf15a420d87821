#pragma once

#include "games/hockey/hockey_rules.h"

#include <QtGlobal>

#include <deque>

// What an online air-hockey screen keeps of the server's snapshots: the round
// it follows, a short buffer of states ordered by the server's step number,
// and a render clock that runs 9 steps behind the newest snapshot so the puck
// can be drawn between two real states instead of jumping from one to the next.
// Pure bookkeeping, no widgets: the screen hands in the room and each message.
class HockeyFeed {
public:
    using Vec = HockeyRules::Vec;
    static constexpr size_t LIMIT = 32;
    static constexpr double DELAY = 9;          // steps behind the newest snapshot
    static constexpr qint64 SILENCE_MS = 1000;  // no snapshot for longer: the link is down

    std::deque<nlohmann::json> snapshots;
    double render_tick = 0;
    qint64 snapshot_at = 0;
    int online_round = -1;

    struct Taken {
        bool taken = false;
        bool score_changed = false;   // the paddles were reset after a goal
    };

    // A new round of the room: its first state becomes the match, the buffer starts empty.
    void start_round(nlohmann::json &state, int round, const nlohmann::json &first);
    // One realtime message {"type": "rt_state", "room", "round", "state"} for the
    // room `room_id`. Snapshots of another room or round, older ones and ones
    // whose state these rules could not play are dropped; `state` keeps its value then.
    Taken receive(nlohmann::json &state, const nlohmann::json &room_id, const nlohmann::json &message, qint64 now);
    // Whether no snapshot has come for more than a second.
    bool silent(qint64 now) const { return snapshot_at == 0 || now - snapshot_at > SILENCE_MS; }
    // Advances the render clock by a frame of `dt` seconds and gives the puck to draw.
    Vec puck(const nlohmann::json &state, double dt);

    static double seq(const nlohmann::json &state);
};
