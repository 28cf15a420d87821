#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <array>
#include <string_view>

// The balance table of the survival arena: every number that tunes a run, read
// once from the data file and checked key by key, so that a damaged file stops
// the game with a notice instead of dividing by zero somewhere in a step.
struct SurvivalBalance {
    double world_size = 0, health = 0, damage = 0, speed = 0, attack_range = 0;
    double attack_interval = 0, attack_interval_min = 0, attack_rating_scale = 0;
    double player_shot_speed = 0;
    int shot_limit = 0, enemy_limit = 0;
    std::array<double, 4> enemy_health{}, enemy_speed{}, enemy_damage{};
    double enemy_shot_speed = 0, enemy_lead_chance = 0, spawn_radius = 0;
    double view_width_max = 0, view_height_max = 0;
    double spawn_interval = 0, spawn_interval_min = 0, spawn_acceleration = 0, extra_player_spawn = 0;
    double stat_growth_after = 0, stage_seconds = 0, stat_growth_per_stage = 0;
    double choice_seconds = 0;
    int upgrade_every_levels = 0;
    std::array<double, 6> upgrade_values{}; // in the order of SurvivalRules::KEYS
    double damage_grace = 0, revive_radius = 0, revive_seconds = 0, revive_health = 0;
};

namespace SurvivalWorld {

inline constexpr const char *BALANCE_FILE = "survival/survival-balance.json";

// The table in `text`, or a Russian explanation of the first fault in `error`
// (and a default-constructed table). `table` gets the parsed object on success.
bool parse(std::string_view text, SurvivalBalance &out, nlohmann::json &table, QString &error);

// Checks an already parsed object; same contract as `parse`.
bool check(const nlohmann::json &table, SurvivalBalance &out, QString &error);

// The table of the data file, read on first use. When the file is missing or
// bad, `ok()` is false and `error()` says why; the numbers are then all zero and
// a run must not start.
bool ok();
const QString &error();
const SurvivalBalance &balance();
const nlohmann::json &table();

// Replaces the table in use (tests; an online client with the server's numbers).
// Returns false and keeps the previous table when `table` does not pass the check.
bool use(const nlohmann::json &table, QString *error = nullptr);

} // namespace SurvivalWorld
