/*
 * Keeps the rooms of the game server and turns members' messages into changes of them. command
 * finds the sender's room through seat_of_key_, checks revision and status, and hands game actions
 * to the room's session; each applied change raises the revision. Realtime rooms also take inputs
 * and are stepped by step_rooms, which visits only the ids in stepping_. The maps from invite and
 * key to room id must change together with rooms_, because lookups use at() and dereference
 * member() without a test. refresh must follow a change of status or connection.
 */
#include "online/room_protocol.h"

#include "online/network_protocol.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_map>

using json = nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

// random must be callable, since invites and ids are drawn from it. Without now_ms the steady
// clock is used, which never jumps back, so the differences taken between its readings stay valid.
RoomBook::RoomBook(std::function<unsigned(unsigned)> random, std::function<std::int64_t()> now_ms)
    : random_(std::move(random))
{
    context_.random = random_;
    context_.now_ms = now_ms ? std::move(now_ms) : [] {
        return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch()).count());
    };
}

// The pointer leads into the members vector, so adding or erasing a member makes it invalid. It is
// null for a key without a seat here; callers that skip the test rely on seat_of_key_ naming this
// room.
RoomBook::Member *RoomBook::member(Room &room, const std::string &key)
{
    for (Member &m : room.members)
        if (m.key == key)
            return &m;
    return nullptr;
}

// Draws again until no room has the code. random_(26) gives 0 to 25, so the letters run from A to
// Z; there are 26 * 26 * 10000 = 6760000 codes.
std::string RoomBook::fresh_invite()
{
    for (;;) {
        std::string code(6, ' ');
        for (int i = 0; i < 6; ++i)
            code[i] = i < 2 ? char('A' + random_(26)) : char('0' + random_(10));
        if (!by_invite_.count(code))
            return code;
    }
}

std::string RoomBook::fresh_id()
{
    static const char *HEX = "0123456789abcdef";
    for (;;) {
        std::string id;
        for (int i = 0; i < 32; ++i)
            id += HEX[random_(16)];
        if (!rooms_.count(id))
            return id;
    }
}

// Refusals carry a code and change nothing. The order of checks matters: payload shape, then
// create and join for keys without a room, then the sender's room, and only then the revision.
RoomBook::Outcome RoomBook::command(const std::string &key, const json &message)
{
    const std::string action = text_or(message, "action");
    const auto payload_it = message.find("payload");
    // A missing payload is treated as an empty object; one of another type is refused just below.
    const json payload = payload_it != message.end() && payload_it->is_object() ? *payload_it : json::object();
    if (payload_it != message.end() && !payload_it->is_object())
        return {"INPUT-INVALID", {}, {}};
    if (action == "create" || action == "join") {
        // A key holds one seat in one room at most, which is what lets seat_of_key_ map it to a
        // single id.
        if (seat_of_key_.count(key))
            return {"ALREADY-IN-ROOM", {}, {}};
        return action == "create" ? create(key, payload) : join(key, payload);
    }
    const auto held = seat_of_key_.find(key);
    if (held == seat_of_key_.end())
        return {"ROOM-NOT-FOUND", {}, {}};
    Room &room = rooms_.at(held->second);
    // A command made against another room (one that went away) is not applied to this one.
    if (message.contains("room") && text_or(message, "room") != room.id)
        return {"ROOM-NOT-FOUND", {}, {key}};
    // leave and close come before the revision test, so a member with an outdated view can still
    // get out.
    if (action == "leave")
        return leave(key, room);
    if (action == "close")
        return close(room);
    if (action.empty() || action == "create" || action == "join")
        return {"UNKNOWN-ACTION", {}, {}};
    // Moves and readiness only count against the state the member saw, unless the game
    // lets both seats act at once.
    const bool stale = integer_or(message, "revision", -1) != room.revision;
    if (action == "ready") {
        // Two players who press at once: the second "ready" carries the revision the first
        // one raised. Readiness for the round that is over is no conflict whatever its
        // sender saw; only a "ready" meant for an earlier round is stale.
        const bool this_round = message.contains("round") && integer_or(message, "round", -1) == room.round;
        // Say round 3 is over at revision 12. The first "ready" raises it to 13; the second still
        // carries 12 but names round 3, so it passes.
        if (stale && !(this_round && room.session->round_over()))
            return {"STALE-STATE", {}, {key}};
        return ready(key, room);
    }
    // With the room at revision 8, a move sent on sight of 7 is refused unless the session waives
    // the check for this action.
    if (stale && room.session->needs_revision(action))
        return {"STALE-STATE", {}, {key}};
    return game_command(key, room, action, payload);
}

// Checks everything before it stores anything. The room is built in a local variable and enters
// the maps last, so a refusal leaves no half-made room behind.
RoomBook::Outcome RoomBook::create(const std::string &key, const json &payload)
{
    const std::string game = text_or(payload, "game");
    if (!NetworkProtocol::online_game(game))
        return {"INPUT-INVALID", {}, {}};
    // Only games whose rules this server applies get rooms.
    const HostedGame *hosted = RoomGames::find(game);
    if (!hosted)
        return {"GAME-UNSUPPORTED", {}, {}};
    const std::string visibility = text_or(payload, "visibility");
    if (visibility != "public" && visibility != "private")
        return {"INPUT-INVALID", {}, {}};
    const auto options = payload.find("options");
    // The size is that of the options written out as JSON text; the room keeps them as long as it
    // lives and view sends them each time.
    if (options != payload.end() && (!options->is_object() || options->dump().size() > MAX_OPTIONS_BYTES))
        return {"INPUT-INVALID", {}, {}};
    if (rooms_.size() >= MAX_ROOMS)
        return {"SERVER-FULL", {}, {}};
    Room room;
    room.id = fresh_id();
    room.invite = fresh_invite();
    room.game = game;
    room.visibility = visibility;
    room.created = ++created_;
    room.options = options != payload.end() ? *options : json::object();
    // Whatever the game answers, a room has 1 to 8 seats.
    room.capacity = std::clamp(hosted->capacity(room.options), 1, 8);
    room.session = hosted->make(room.options, context_);
    // A game refuses options it cannot use by making no session.
    if (!room.session)
        return {"INPUT-INVALID", {}, {}};
    // A lobby game runs from creation, so its round starts before the creator is announced as seat
    // 1. round_begins comes after start_round because it reads the session's scores.
    if (room.session->lobby()) {
        room.session->start_round(room.round, room.capacity);
        round_begins(room);
        room.session->seat_joined(1);
        room.session->seat_online(1, online_.count(key) > 0);
    }
    room.members.push_back({key, 1, online_.count(key) > 0});
    by_invite_[room.invite] = room.id;
    seat_of_key_[key] = room.id;
    // The id is copied because room is moved into the map on the next line. refresh then works on
    // the stored room, not on the emptied local one.
    const std::string id = room.id;
    refresh(rooms_.emplace(id, std::move(room)).first->second);
    return {"", {id}, {}};
}

// Takes the lowest free seat and starts the round once the last one is filled. Letters are raised
// to capitals first, so "ab1234" finds the room AB1234.
RoomBook::Outcome RoomBook::join(const std::string &key, const json &payload)
{
    std::string invite = text_or(payload, "invite");
    for (char &c : invite)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    if (!NetworkProtocol::valid_invite(invite))
        return {"INVALID-INVITE", {}, {}};
    const auto found = by_invite_.find(invite);
    if (found == by_invite_.end())
        return {"ROOM-NOT-FOUND", {}, {}};
    Room &room = rooms_.at(found->second);
    // This test also bounds the seat search below: with fewer members than seats, some number from
    // 1 to capacity is free.
    if (int(room.members.size()) >= room.capacity)
        return {"ROOM-FULL", {}, {}};
    // After seat 2 of 3 has left, the next to join gets 2, not 4.
    int seat = 1;
    while (std::any_of(room.members.begin(), room.members.end(), [seat](const Member &m) { return m.seat == seat; }))
        ++seat;
    const bool online = online_.count(key) > 0;
    room.members.push_back({key, seat, online});
    seat_of_key_[key] = room.id;
    ++room.revision;
    const bool lobby = room.session->lobby();
    if (lobby) {
        room.session->seat_joined(seat);
        room.session->seat_online(seat, online);
    }
    // The round number is not raised here: a round voided by a leave begins again under the same
    // number. Hence last_input is cleared, or the new inputs, counted from 1 again, would be
    // dropped as old. A lobby game only changes status, as its round began in create.
    if (int(room.members.size()) == room.capacity && room.status == "waiting") {
        room.status = "playing";
        if (!lobby) {
            room.clock = 0;
            room.last_input.clear();
            room.session->start_round(room.round, room.capacity);
            round_begins(room);
            tell_online(room);
        }
    }
    // Has to come after the status change, which decides whether the room is stepped.
    refresh(room);
    return {"", {room.id}, {}};
}

RoomBook::Outcome RoomBook::leave(const std::string &key, Room &room)
{
    // The seat number is read before the member is erased, because the session is told of it
    // further down.
    const int seat = member(room, key)->seat;
    std::erase_if(room.members, [&key](const Member &m) { return m.key == key; });
    seat_of_key_.erase(key);
    away_.erase(key);
    // A room without members is closed at once, so no stored room is ever empty.
    if (room.members.empty())
        return close(room);
    // The one left waits for a new opponent; the round that was running is void.
    ++room.revision;
    // A lobby game also goes back to "waiting", yet keeps taking commands, inputs and steps,
    // because those tests ask lobby() as well.
    room.status = "waiting";
    room.ready.clear();
    room.session->seat_left(seat);
    refresh(room);
    return {"", {room.id}, {key}};
}

// The reference is dead once rooms_.erase has run, so the id and the keys are copied into the
// outcome first. The invite goes before the room, as its text lives in there.
RoomBook::Outcome RoomBook::close(Room &room)
{
    Outcome out{"", {room.id}, {}};
    for (const Member &m : room.members) {
        // Once the room is gone, members() finds nobody, so the outcome is the only record of who
        // was in it.
        out.keys.push_back(m.key);
        seat_of_key_.erase(m.key);
        away_.erase(m.key);
    }
    by_invite_.erase(room.invite);
    stepping_.erase(room.id);
    rooms_.erase(room.id);
    return out;
}

RoomBook::Outcome RoomBook::game_command(const std::string &key, Room &room, const std::string &action,
                                        const json &payload)
{
    // Lobby games take commands while seats are still free.
    if (room.status != "playing" && !room.session->lobby())
        return {"NOT-PLAYING", {}, {key}};
    const Member *m = member(room, key);
    const std::string error = room.session->command(m->seat, action, payload);
    // The session's own refusal code is passed on as it is, with neither the revision nor the move
    // count touched.
    if (!error.empty())
        return {error, {}, {key}};
    // Counted before tell_if_over, so the move that ends the round is part of its result.
    count_move(room, m->seat, payload);
    ++room.revision;
    tell_if_over(room);
    return {"", {room.id}, {}};
}

// Collects the seats that want another round. With capacity 2 the first "ready" only raises the
// revision, and the second also starts the round.
RoomBook::Outcome RoomBook::ready(const std::string &key, Room &room)
{
    if (room.status != "playing" || !room.session->round_over())
        return {"NOT-FINISHED", {}, {key}};
    // A seat asks once per round; asking again changes nothing.
    if (!room.ready.insert(member(room, key)->seat).second)
        return {"", {}, {key}};
    ++room.revision;
    if (int(room.ready.size()) == room.capacity)
        start_round(room);
    return {"", {room.id}, {}};
}

// Moves on to the next round; the caller has already raised the revision. The number goes up
// before the session is told, and the clock and input numbers start afresh so nothing carries over
// from the last round.
void RoomBook::start_round(Room &room)
{
    ++room.round;
    room.ready.clear();
    room.clock = 0;
    room.last_input.clear();
    room.session->start_round(room.round, room.capacity);
    round_begins(room);
    tell_online(room);
    refresh(room);
}

// Takes the baseline that tell_if_over measures against, so it must run after the session has
// started the round. Clearing told allows one new report.
void RoomBook::round_begins(Room &room)
{
    room.scores_at_start = room.session->scores();
    room.told = false;
    room.moves.clear();
    room.round_started_ms = context_.now_ms();
}

void RoomBook::count_move(Room &room, int seat, const json &payload)
{
    // Choosing a colour, a hero or a fleet, pausing, asking for an undo or a draw: the
    // game goes on without them, so they are not moves of the round.
    static const std::set<std::string> not_moves = {"color", "hero", "ready", "start", "pause", "resume",
                                                    "undo_request", "undo_reply", "claim_draw", "fleet",
                                                    "note", "check", "hint"};
    // A payload without a text "kind" counts as a move.
    const auto kind = payload.find("kind");
    if (kind != payload.end() && kind->is_string() && not_moves.count(kind->get<std::string>()))
        return;
    ++room.moves[seat];
}

// Works out two things from who is connected: since when the room stands empty, and whether
// step_rooms should visit it. A member counts as here unless set_connected has put the key into
// away_; the online flag plays no part.
void RoomBook::refresh(Room &room)
{
    const bool here = std::any_of(room.members.begin(), room.members.end(),
                                  [this](const Member &m) { return !away_.count(m.key); });
    // -1 means somebody is here. The time is set only on the change to deserted, so later calls do
    // not restart the wait that expire measures.
    if (here)
        room.deserted_since_ms = -1;
    else if (room.deserted_since_ms < 0)
        room.deserted_since_ms = context_.now_ms();
    // Nobody would see the steps of a room nobody is connected to; it waits for them.
    // A game may keep time only once its round has begun (a chess clock), so ask each time.
    if (here && (room.status == "playing" || room.session->lobby()) && room.session->step_seconds() > 0)
        stepping_.insert(room.id);
    else
        stepping_.erase(room.id);
}

// Tracks the connection only; the flag members see and the revision belong to set_online. away_
// keeps seated keys only, so a key without a room is removed from it.
void RoomBook::set_connected(const std::string &key, bool connected)
{
    const auto held = seat_of_key_.find(key);
    if (held == seat_of_key_.end()) {
        away_.erase(key);
        return;
    }
    if (connected)
        away_.erase(key);
    else
        away_.insert(key);
    refresh(rooms_.at(held->second));
}

// Closes rooms deserted for long enough, with separate limits for playing and other rooms. One
// deserted at 1000 with a limit of 60000 closes from 61000 on.
RoomBook::Outcome RoomBook::expire(std::int64_t waiting_ms, std::int64_t playing_ms)
{
    Outcome out;
    const std::int64_t now = context_.now_ms();
    // close erases from rooms_, which would break the loop over it, so the ids are gathered first.
    std::vector<std::string> gone;
    for (const auto &[id, room] : rooms_)
        if (room.deserted_since_ms >= 0
            && now - room.deserted_since_ms >= (room.status == "playing" ? playing_ms : waiting_ms))
            gone.push_back(id);
    for (const std::string &id : gone) {
        const Outcome closed = close(rooms_.at(id));
        out.rooms.insert(out.rooms.end(), closed.rooms.begin(), closed.rooms.end());
        out.keys.insert(out.keys.end(), closed.keys.begin(), closed.keys.end());
    }
    return out;
}

// Reports a finished round once. Both commands and steps lead here, and told stops a second report
// until round_begins clears it; it is set even when nobody listens.
void RoomBook::tell_if_over(Room &room)
{
    if (room.told || !room.session->round_over())
        return;
    room.told = true;
    if (!round_over_)
        return;
    RoundResult r;
    r.game = room.game;
    r.round = room.round;
    // Seat n is stored at n - 1, and a seat nobody holds keeps an empty key.
    r.keys.assign(std::size_t(room.capacity), std::string());
    for (const Member &m : room.members)
        if (m.seat >= 1 && m.seat <= room.capacity)
            r.keys[std::size_t(m.seat - 1)] = m.key;
    r.moves.assign(std::size_t(room.capacity), 0);
    for (const auto &[seat, n] : room.moves)
        if (seat >= 1 && seat <= room.capacity)
            r.moves[std::size_t(seat - 1)] = n;
    r.seconds = double(context_.now_ms() - room.round_started_ms) / 1000.0;
    const json now = room.session->scores();
    if (now.is_object())
        for (const auto &[name, value] : now.items()) {
            // Only numeric scores can be subtracted; others are left out of the result.
            if (!value.is_number())
                continue;
            const auto before = room.scores_at_start.is_object() ? room.scores_at_start.find(name)
                                                                 : room.scores_at_start.end();
            const bool had = room.scores_at_start.is_object() && before != room.scores_at_start.end()
                             && before->is_number();
            // A score of 5 that stood at 3 when the round began gives 2. A name missing at the
            // start counts from 0.
            r.scores_delta[name] = value.get<double>() - (had ? before->get<double>() : 0.0);
        }
    // Runs while the callers still hold a reference to this room, so the listener must not close
    // it.
    round_over_(r);
}

void RoomBook::tell_online(Room &room)
{
    for (const Member &m : room.members)
        room.session->seat_online(m.seat, m.online);
}

// Steps the rooms one after another on the calling thread. With no sink, snapshots are not written
// out; the result only names the rooms that have one.
RoomBook::Tick RoomBook::tick(double seconds)
{
    const Spread in_turn = [](std::size_t n, const Job &job) {
        for (std::size_t i = 0; i < n; ++i)
            job(i);
    };
    return step_rooms(seconds, in_turn, {});
}

// Works in three passes: count the steps each room owes, run them through spread, then gather the
// results. Only the middle pass may run in parallel, and spread must not return before its jobs
// are done, since they use local variables.
RoomBook::Stepped RoomBook::step_rooms(double seconds, const Spread &spread, const Sink &sink)
{
    Stepped out;
    if (!std::isfinite(seconds) || seconds <= 0)
        return out;
    // After a long pause the rooms do not catch up in full: 3 seconds count as 0.25, which is two
    // steps for a game stepped every 0.125.
    seconds = std::min(seconds, 0.25);
    // Which rooms owe steps, and how many: counted here, so the jobs touch nothing but
    // their own room.
    struct Due {
        Room *room;
        int steps = 0;
        bool changed = false, snapshot = false;
    };
    std::vector<Due> due;
    for (const std::string &id : stepping_) {
        Room &room = rooms_.at(id);
        const double every = room.session->step_seconds();
        // An interval of 0 would keep the while loop below running for ever.
        if (every <= 0)
            continue;
        // Time short of a step is kept for the next call. With steps every 0.125, a clock at
        // 0.0625 plus 0.25 gives two steps and leaves 0.0625.
        room.clock += seconds;
        int steps = 0;
        while (room.clock >= every) {
            room.clock -= every;
            ++steps;
        }
        // Ends as the shortest wait among the rooms, telling the caller when the next step is due.
        out.next_step = std::min(out.next_step, every - room.clock);
        if (steps > 0)
            due.push_back({&room, steps});
    }
    // Each job writes only its own Due and room. The sink is called from inside the jobs, so under
    // a parallel spread it must bear calls for different slots at the same time.
    spread(due.size(), [this, &due, &sink](std::size_t slot) {
        Due &d = due[slot];
        Room &room = *d.room;
        for (int i = 0; i < d.steps; ++i) {
            const RoomSession::StepResult r = room.session->step();
            d.changed = d.changed || r.room_changed;
            d.snapshot = d.snapshot || r.snapshot;
            // Handed out after each step that asks for it, so two steps in one call can send two
            // snapshots.
            if (r.snapshot && sink)
                hand_out_snapshots(room, slot, sink);
        }
    });
    // Back on the calling thread, where the shared result and the round listener can be used.
    // Several changing steps raise the revision only once.
    for (Due &d : due) {
        Room &room = *d.room;
        if (d.changed) {
            ++room.revision;
            out.rooms.push_back(room.id);
            tell_if_over(room);
        }
        if (d.snapshot)
            out.snapshots.push_back(room.id);
    }
    return out;
}

void RoomBook::hand_out_snapshots(const Room &room, std::size_t slot, const Sink &sink)
{
    // Most games show every seat the same state: it is written out once for all of them,
    // by hand around the state, as nlohmann would (keys in order), without copying it.
    const std::string head = "{\"room\":" + json(room.id).dump() + ",\"round\":" + std::to_string(room.round)
                             + ",\"state\":";
    // A null pointer means the seats may see different states, which are then asked for one by
    // one.
    if (const json *shared = room.session->snapshot_for_all()) {
        std::vector<std::string> keys;
        for (const Member &m : room.members)
            keys.push_back(m.key);
        sink(slot, keys, head + shared->dump() + ",\"type\":\"rt_state\"}");
        return;
    }
    // Seats with equal states share one text. If four seats see only two different states, two
    // texts are written, each with its list of keys.
    std::vector<std::pair<json, std::vector<std::string>>> states;
    for (const Member &m : room.members) {
        json state = room.session->snapshot_for(m.seat);
        const auto same = std::find_if(states.begin(), states.end(), [&state](const auto &s) { return s.first == state; });
        if (same != states.end())
            same->second.push_back(m.key);
        else
            states.push_back({std::move(state), {m.key}});
    }
    for (const auto &[state, keys] : states)
        sink(slot, keys, head + state.dump() + ",\"type\":\"rt_state\"}");
}

bool RoomBook::input(const std::string &key, const json &message)
{
    const auto held = seat_of_key_.find(key);
    return held != seat_of_key_.end() && input_to(rooms_.at(held->second), key, message);
}

// Applies a batch of inputs, one job per room. Inputs for the same room keep their order from the
// batch, and keys without a room are skipped.
void RoomBook::inputs(const std::vector<std::pair<std::string, json>> &all, const Spread &spread)
{
    // Sorted into rooms here; the jobs then touch nothing but their own room.
    std::vector<std::pair<Room *, std::vector<std::size_t>>> rooms;
    std::unordered_map<const Room *, std::size_t> slot_of;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto held = seat_of_key_.find(all[i].first);
        if (held == seat_of_key_.end())
            continue;
        Room &room = rooms_.at(held->second);
        // rooms.size() is the index a new entry is about to get; for a room already seen,
        // try_emplace keeps the old index.
        const auto [slot, fresh] = slot_of.try_emplace(&room, rooms.size());
        if (fresh)
            rooms.push_back({&room, {}});
        rooms[slot->second].second.push_back(i);
    }
    spread(rooms.size(), [this, &rooms, &all](std::size_t slot) {
        for (const std::size_t i : rooms[slot].second)
            input_to(*rooms[slot].first, all[i].first, all[i].second);
    });
}

// Applies one input, or returns false with nothing changed. Room and round must both match, so an
// input still under way when a new round starts is dropped.
bool RoomBook::input_to(Room &room, const std::string &key, const json &message)
{
    if ((room.status != "playing" && !room.session->lobby()) || text_or(message, "room") != room.id
        || integer_or(message, "round", -1) != room.round)
        return false;
    const auto x = message.find("x"), y = message.find("y");
    if (x == message.end() || y == message.end() || !x->is_number() || !y->is_number())
        return false;
    const double xv = x->get<double>(), yv = y->get<double>();
    // An infinite or NaN coordinate never reaches the session.
    if (!std::isfinite(xv) || !std::isfinite(yv))
        return false;
    const int seat = member(room, key)->seat;
    // A missing number reads as -1 and is refused below. After 7, input 9 is taken, and an 8 that
    // arrives later is dropped.
    const long long seq = integer_or(message, "seq", -1);
    const auto last = room.last_input.find(seat);
    if (seq < 1 || (last != room.last_input.end() && seq <= last->second))
        return false;   // an older input overtaken on the way is not applied after a newer one
    room.last_input[seat] = seq;
    ++room.moves[seat];
    room.session->input(seat, xv, yv);
    return true;
}

// Gives null for a key without a room. The state is asked for with the key's own seat, so it holds
// what that seat may see.
json RoomBook::snapshot(const std::string &key) const
{
    const std::string id = room_of(key);
    if (id.empty())
        return nullptr;
    const Room &room = rooms_.at(id);
    int seat = 0;
    for (const Member &m : room.members)
        if (m.key == key)
            seat = m.seat;
    return {{"room", room.id}, {"round", room.round}, {"state", room.session->snapshot_for(seat)}};
}

// Returns the room whose view changed, or nothing. The key is remembered even without a room, so
// create and join can set the right flag later.
std::vector<std::string> RoomBook::set_online(const std::string &key, bool online)
{
    // Only the keys that are online are kept: every key ever seen would otherwise stay.
    if (online)
        online_.insert(key);
    else
        online_.erase(key);
    const auto held = seat_of_key_.find(key);
    if (held == seat_of_key_.end())
        return {};
    Room &room = rooms_.at(held->second);
    Member *m = member(room, key);
    // A repeated report must not raise the revision, as that would make moves already under way
    // stale.
    if (m->online == online)
        return {};
    m->online = online;
    room.session->seat_online(m->seat, online);
    ++room.revision;
    return {room.id};
}

// "" can stand for no room because a real id has 32 digits.
std::string RoomBook::room_of(const std::string &key) const
{
    const auto held = seat_of_key_.find(key);
    return held == seat_of_key_.end() ? std::string() : held->second;
}

std::vector<std::string> RoomBook::members(const std::string &room_id) const
{
    std::vector<std::string> out;
    if (const auto it = rooms_.find(room_id); it != rooms_.end())
        for (const Member &m : it->second.members)
            out.push_back(m.key);
    return out;
}

// Builds the room as one member sees it: yourSeat and state depend on the key, and other members
// appear by seat and online flag, never by key.
json RoomBook::view(const std::string &key) const
{
    const std::string id = room_of(key);
    if (id.empty())
        return nullptr;
    const Room &room = rooms_.at(id);
    json members = json::array(), ready = json::array();
    int seat = 0;
    for (const Member &m : room.members) {
        members.push_back({{"seat", m.seat}, {"online", m.online}});
        if (m.key == key)
            seat = m.seat;
    }
    for (int s : room.ready)
        ready.push_back(s);
    // Outside play the state is an empty object, except in lobby games, which have one from
    // creation.
    return {{"id", room.id},         {"revision", room.revision}, {"round", room.round},
            {"game", room.game},     {"status", room.status},     {"invite", room.invite},
            {"visibility", room.visibility}, {"capacity", room.capacity}, {"members", members},
            {"yourSeat", seat},      {"ready", ready},
            {"state", room.status == "playing" || room.session->lobby() ? room.session->state_for(seat) : json::object()},
            {"scores", room.session->scores()}, {"options", room.options}};
}

// Lists public waiting rooms with a free seat, cut to a fixed number per game so that one busy
// game cannot crowd out the others.
json RoomBook::open_rooms() const
{
    // Newest first per game, so the cut keeps the rooms most likely to have a player.
    std::map<std::string, std::vector<const Room *>> by_game;
    for (const auto &[id, room] : rooms_)
        if (room.visibility == "public" && room.status == "waiting" && int(room.members.size()) < room.capacity)
            by_game[room.game].push_back(&room);
    std::vector<const Room *> open;
    for (auto &[game, rooms] : by_game) {
        const std::size_t keep = std::min(rooms.size(), OPEN_ROOMS_PER_GAME);
        // Only the part that is kept needs sorting. created grows with each room, so the larger
        // number is the newer room.
        std::partial_sort(rooms.begin(), rooms.begin() + std::ptrdiff_t(keep), rooms.end(),
                          [](const Room *a, const Room *b) { return a->created > b->created; });
        open.insert(open.end(), rooms.begin(), rooms.begin() + std::ptrdiff_t(keep));
    }
    // The rooms kept from all games are merged into one list, oldest first.
    std::sort(open.begin(), open.end(), [](const Room *a, const Room *b) { return a->created < b->created; });
    // Only what an open room's label is made of, and only short plain values: the rest
    // of the options is the creator's and may be as large as a room allows.
    static const char *shown[] = {"variant", "difficulty", "time_seconds", "increment_seconds"};
    json out = json::array();
    for (const Room *r : open) {
        json options = json::object();
        for (const char *name : shown) {
            const auto it = r->options.find(name);
            if (it == r->options.end())
                continue;
            // Lists, objects, null and texts over 16 bytes are left out, so an entry stays small
            // whatever the creator sent.
            if (it->is_number() || it->is_boolean() || (it->is_string() && it->get_ref<const std::string &>().size() <= 16))
                options[name] = *it;
        }
        out.push_back({{"invite", r->invite}, {"game", r->game}, {"options", options},
                       {"players", r->members.size()}, {"capacity", r->capacity}});
    }
    return out;
}
