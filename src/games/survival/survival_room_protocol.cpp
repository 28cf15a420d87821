/*
 * Hosts a run on the server around one JSON state that holds the players, phase, pause and
 * counters. Commands check the phase and seat before changing it, inputs set movement targets, and
 * each step advances the rules by a fixed time. All seats get the same snapshot. Its step counter
 * rises with accepted commands and active steps, while a short summary compared around each step
 * decides whether the room itself is pushed.
 */
#include "games/survival/survival_room_protocol.h"

#include "games/survival/survival_rules.h"
#include "online/network_protocol.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

namespace {

class SurvivalSession : public RoomSession {
public:
    explicit SurvivalSession(RoomContext context) : context_(std::move(context)) {}

    bool lobby() const override { return true; }
    double step_seconds() const override { return SurvivalRules::STEP; }
    bool needs_revision(const std::string &) const override { return false; }
    bool round_over() const override { return false; }
    // The seat is ignored: nothing in the state is hidden from other players.
    json state_for(int) const override { return state_; }
    const json *snapshot_for_all() const override { return &state_; }
    json scores() const override { return json::object(); }

    void start_round(long long, int) override
    {
        // Replaces the whole state, so nothing set in an earlier round carries over.
        state_ = SurvivalRules::initial();
        // Adding 1 keeps a draw of 0 from becoming a zero seed.
        state_["rng"] = std::int64_t(1 + context_.random(2147483646u));
        std::string id;
        // Builds an id of 32 hexadecimal digits, one draw for each.
        for (int i = 0; i < 32; ++i)
            id += "0123456789abcdef"[context_.random(16)];
        state_["run_id"] = id;
    }

    void seat_joined(int seat) override
    {
        // A seat that already has a hero keeps it with all its progress.
        if (SurvivalRules::player(state_, seat))
            return;
        // True for any phase but the lobby, an ended run included.
        const bool running = text_or(state_, "phase") != "lobby";
        SurvivalRules::add_player(state_, seat);
        if (running)
            // A seat taken mid-run joins as a fallen hero, revived by the others.
            (*SurvivalRules::player(state_, seat))["hp"] = 0.0;
        pick_host();
    }

    // In the lobby the player is removed outright. Later the entry stays, marked offline, so the
    // hero and its progress remain in the state.
    void seat_left(int seat) override
    {
        auto &players = state_["players"];
        if (text_or(state_, "phase") == "lobby") {
            players.erase(std::remove_if(players.begin(), players.end(),
                                         [seat](const json &p) { return SurvivalRules::whole(p, "seat") == seat; }),
                          players.end());
        } else if (json *p = SurvivalRules::player(state_, seat)) {
            // The run goes on without them; everyone sees why it stopped.
            (*p)["online"] = false;
            // A pause already in force keeps its author and reason.
            if (text_or(state_, "phase") != "ended" && !state_.value("paused", false)) {
                state_["paused"] = true;
                state_["pause_by"] = seat;
                state_["pause_reason"] = "left";
            }
        }
        pick_host();
        bump();
    }

    void seat_online(int seat, bool online) override
    {
        if (json *p = SurvivalRules::player(state_, seat)) {
            (*p)["online"] = online;
            bump();
        }
    }

    // An empty string means success. Each refusal returns before anything is written, so a
    // rejected command leaves both the state and the step counter as they were.
    std::string command(int seat, const std::string &action, const json &payload) override
    {
        if (action != "move")
            return "UNKNOWN-ACTION";
        json *p = SurvivalRules::player(state_, seat);
        if (!p)
            return "INVALID-MOVE";
        const std::string kind = text_or(payload, "kind"), phase = text_or(state_, "phase");
        const bool paused = state_.value("paused", false);
        if (kind == "hero") {
            const std::string hero = text_or(payload, "hero");
            if (phase != "lobby" || (hero != "mage" && hero != "archer"))
                return "INVALID-MOVE";
            (*p)["hero"] = hero;
        } else if (kind == "ready") {
            if (phase != "lobby")
                return "INVALID-MOVE";
            (*p)["ready"] = !p->value("ready", false);
        } else if (kind == "start") {
            // Only the host may start, and only once can_start agrees; pausing and resuming are
            // open to any seat with a hero.
            if (phase != "lobby" || SurvivalRules::whole(state_, "host") != seat || !can_start())
                return "INVALID-MOVE";
            SurvivalRules::start(state_);
        } else if (kind == "pause") {
            if ((phase != "running" && phase != "upgrade") || paused)
                return "INVALID-MOVE";
            state_["paused"] = true;
            state_["pause_by"] = seat;
            state_["pause_reason"] = "manual";
        } else if (kind == "resume") {
            // Refused when nobody is living, so a paused run needs at least one hero standing to
            // go on.
            if (!paused || phase == "ended" || SurvivalRules::living(state_).empty())
                return "INVALID-MOVE";
            state_["paused"] = false;
        } else if (kind == "choose") {
            // The choice must name the current level: one made for level 4 that arrives at level 5
            // is refused and cannot be spent on the wrong offer.
            if (phase != "upgrade" || integer_or(payload, "level", -1) != SurvivalRules::whole(state_, "level"))
                return "INVALID-MOVE";
            const long long index = integer_or(payload, "index", -1);
            // Indexes 0 to 2 are accepted, and a player who has already chosen cannot choose
            // again.
            if (index < 0 || index > 2 || p->value("chosen", false))
                return "INVALID-MOVE";
            SurvivalRules::choose(*p, int(index));
        } else {
            return "INVALID-MOVE";
        }
        bump();
        return {};
    }

    // Each axis is clamped on its own, so (3, -0.5) becomes (1, -0.5). Input from a seat without a
    // hero is dropped.
    void input(int seat, double x, double y) override
    {
        if (SurvivalRules::player(state_, seat))
            SurvivalRules::target(state_, seat, std::clamp(x, -1.0, 1.0), std::clamp(y, -1.0, 1.0));
    }

    StepResult step() override
    {
        // Must be taken before the rules run, or there would be nothing to compare the result
        // with.
        const std::string before = summary();
        const std::string phase = text_or(state_, "phase");
        // Pause is a separate flag and not a phase, so the rules are called and the counter rises
        // during a pause too.
        if (phase == "running" || phase == "upgrade") {
            SurvivalRules::step(state_, SurvivalRules::STEP);
            bump();
        }
        StepResult r;
        // Snapshots go out in every phase: silence means a lost link to the screens.
        r.snapshot = true;
        // The Room itself is pushed when what the overlay shows changes.
        r.room_changed = summary() != before;
        return r;
    }

private:
    // Needs two or more players, all ready and online. A missing ready flag counts as not ready, a
    // missing online flag as online.
    bool can_start() const
    {
        int heroes = 0;
        for (const json &p : state_["players"]) {
            ++heroes;
            if (!p.value("ready", false) || !p.value("online", true))
                return false;
        }
        return heroes >= 2;
    }

    // The host keeps the role while their entry exists, so leaving mid-run does not pass it on.
    // Otherwise the lowest seat takes over: if host 1 leaves the lobby and seats 3 and 2 remain, 2
    // becomes host. With no players it falls back to 1.
    void pick_host()
    {
        long long host = 0;
        for (const json &p : state_["players"]) {
            const long long seat = SurvivalRules::whole(p, "seat");
            if (seat == SurvivalRules::whole(state_, "host"))
                return;
            if (host == 0 || seat < host)
                host = seat;
        }
        state_["host"] = host == 0 ? 1 : host;
    }

    // Every change moves the step counter, so clients take the newest state.
    void bump() { state_["seq"] = SurvivalRules::whole(state_, "seq") + 1; }

    // Joins phase, pause mark and level, then two digits per player for chosen and alive. For
    // example, upgrade/-/3/11/01 is level 3, unpaused, with both alive and only the first having
    // chosen. Damage that does not kill leaves it unchanged, so it causes no room push.
    std::string summary() const
    {
        std::string s = text_or(state_, "phase") + "/" + (state_.value("paused", false) ? "p" : "-") + "/"
                        + std::to_string(SurvivalRules::whole(state_, "level"));
        for (const json &p : state_["players"])
            s += "/" + std::to_string(p.value("chosen", false)) + std::to_string(SurvivalRules::num(p, "hp") > 0);
        return s;
    }

    RoomContext context_;
    json state_ = SurvivalRules::initial();
};

} // namespace

namespace SurvivalRoomProtocol {

// Values outside 2 to 4 are not clamped to the nearest limit but replaced by 4, so both 1 and 7
// give 4.
int capacity(const json &options)
{
    const long long n = integer_or(options, "players", 4);
    return n >= 2 && n <= 4 ? int(n) : 4;
}

HostedGame hosted()
{
    return {"survival", &capacity, [](const json &, const RoomContext &context) -> std::unique_ptr<RoomSession> {
                // Without a usable world no session is created, and the caller receives null.
                if (!SurvivalWorld::ok())
                    return nullptr;
                return std::make_unique<SurvivalSession>(context);
            }};
}

} // namespace SurvivalRoomProtocol
