/*
 * Loads the balance table of the survival game, checks it and keeps the one copy in use. Text goes
 * through `parse`, which hands the JSON object to `check`; that fills a `SurvivalBalance` only
 * when every key passes. The copy in use lives in a single `State`, built from the data file the
 * first time an accessor needs it. `use` can replace it later, after the same check, so the
 * numbers, the raw object, the error text and the flag change together.
 */
#include "games/survival/survival_world.h"

#include "foundation/app_paths.h"
#include "foundation/json_reader.h"

#include <QFile>

#include <cmath>
#include <functional>

using nlohmann::json;

namespace {

// The position here is the index in `upgrade_values`: "damage" fills 0 and "vamp" fills 5.
// Reordering the names moves the numbers to other upgrades.
const std::array<const char *, 6> UPGRADE_KEYS{"damage", "attack", "speed", "health", "regen", "vamp"};

QString fault(const char *key, const char *what)
{
    // Both texts go into one `arg` call, which fills the two places in a single pass, so a percent
    // sign inside a text is not taken for a place marker.
    return QStringLiteral("Настройки игры «Выживание» повреждены: «%1» %2.")
        .arg(QString::fromLatin1(key), QString::fromUtf8(what));
}

// Reads one number; `valid` tells whether the value is one the rules can live with.
bool number(const json &t, const char *key, double &out, const std::function<bool(double)> &valid,
            const char *rule, QString &error)
{
    auto it = t.find(key);
    if (it == t.end()) {
        error = fault(key, "отсутствует");
        return false;
    }
    // The type is tested first because `get` throws on a string. An object built in code can hold
    // infinity, which a rule such as `v > 0` would let through, so finiteness is tested apart from
    // the rule.
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = fault(key, "не является числом");
        return false;
    }
    // Written before the rule is asked, so a refused value does land in `out`. `check` passes
    // fields of a local table, which it drops on failure.
    out = it->get<double>();
    if (!valid(out)) {
        error = fault(key, rule);
        return false;
    }
    return true;
}

bool quad(const json &t, const char *key, std::array<double, 4> &out, QString &error)
{
    // The length is settled before any element is read. A bad third element leaves the first two
    // written, which again touches only the local table in `check`.
    auto it = t.find(key);
    if (it == t.end() || !it->is_array() || it->size() != 4) {
        error = fault(key, "должен быть списком из четырёх чисел");
        return false;
    }
    for (int k = 0; k < 4; ++k) {
        const json &v = (*it)[k];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
            error = fault(key, "должен быть списком из четырёх неотрицательных чисел");
            return false;
        }
        out[k] = v.get<double>();
    }
    return true;
}

// Starts as "not ok" with zero numbers and an empty object, and stays so until a table passes the
// check.
struct State {
    SurvivalBalance balance;
    json table = json::object();
    QString error;
    bool ok = false;
};

State &state()
{
    // The initializer runs once, and a failed read is remembered rather than tried again; after
    // that only `use` can set `ok`. It calls `parse`, so neither `parse` nor `check` may call
    // `state()` or the accessors: entering a static's initializer again is undefined behaviour.
    static State s = [] {
        State st;
        QFile f(AppPaths::asset(QString::fromLatin1(SurvivalWorld::BALANCE_FILE)));
        if (!f.open(QIODevice::ReadOnly)) {
            st.error = QStringLiteral("Не найден файл настроек игры «Выживание».");
            return st;
        }
        // The view passed to `parse` does not own its text, so `bytes` has to outlive that call.
        const QByteArray bytes = f.readAll();
        st.ok = SurvivalWorld::parse(std::string_view(bytes.constData(), size_t(bytes.size())), st.balance,
                                     st.table, st.error);
        return st;
    }();
    return s;
}

} // namespace

namespace SurvivalWorld {

bool parse(std::string_view text, SurvivalBalance &out, json &table, QString &error)
{
    auto parsed = JsonReader::parse(text);
    if (!parsed) {
        // `check` clears `out` itself, but it is not reached on this path.
        out = SurvivalBalance{};
        error = QStringLiteral("Файл настроек игры «Выживание» повреждён: это не JSON.");
        return false;
    }
    if (!check(*parsed, out, error))
        return false;
    // Moved only after the check has read it; on failure the caller's `table` keeps its old
    // content.
    table = std::move(*parsed);
    return true;
}

bool check(const json &t, SurvivalBalance &out, QString &error)
{
    out = SurvivalBalance{};
    if (!t.is_object()) {
        error = QStringLiteral("Файл настроек игры «Выживание» повреждён: ожидался объект.");
        return false;
    }
    // Filled field by field and copied to `out` at the very end, so a caller sees either zeros or
    // a complete table.
    SurvivalBalance b;
    auto positive = [](double v) { return v > 0; };
    auto non_negative = [](double v) { return v >= 0; };
    auto share = [](double v) { return v >= 0 && v <= 1; };
    auto at_least_one = [](double v) { return v >= 1; };
    auto world = [](double v) { return v >= 200 && v <= 1e7; };
    const char *pos = "должен быть больше нуля";
    const char *nonneg = "не может быть отрицательным";
    // `number` writes doubles, so the three whole-number settings wait here until they are limited
    // and converted.
    double shot_limit = 0, enemy_limit = 0, every = 0;
    // The chain stops at the first false, so `error` names the first bad key in this order and is
    // not overwritten by later ones. A new field needs its own link here, or it stays zero without
    // notice.
    bool good = number(t, "world_size", b.world_size, world, "должен быть от 200 до 10000000", error)
        && number(t, "health", b.health, positive, pos, error)
        && number(t, "damage", b.damage, non_negative, nonneg, error)
        && number(t, "speed", b.speed, non_negative, nonneg, error)
        && number(t, "attack_range", b.attack_range, non_negative, nonneg, error)
        && number(t, "attack_interval", b.attack_interval, positive, pos, error)
        && number(t, "attack_interval_min", b.attack_interval_min, positive, pos, error)
        && number(t, "attack_rating_scale", b.attack_rating_scale, non_negative, nonneg, error)
        && number(t, "player_shot_speed", b.player_shot_speed, positive, pos, error)
        && number(t, "shot_limit", shot_limit, at_least_one, "должен быть не меньше 1", error)
        && number(t, "enemy_limit", enemy_limit, at_least_one, "должен быть не меньше 1", error)
        && quad(t, "enemy_health", b.enemy_health, error)
        && quad(t, "enemy_speed", b.enemy_speed, error)
        && quad(t, "enemy_damage", b.enemy_damage, error)
        && number(t, "enemy_shot_speed", b.enemy_shot_speed, positive, pos, error)
        && number(t, "enemy_lead_chance", b.enemy_lead_chance, share, "должен быть от 0 до 1", error)
        && number(t, "spawn_radius", b.spawn_radius, positive, pos, error)
        && number(t, "view_width_max", b.view_width_max, positive, pos, error)
        && number(t, "view_height_max", b.view_height_max, positive, pos, error)
        && number(t, "spawn_interval", b.spawn_interval, positive, pos, error)
        && number(t, "spawn_interval_min", b.spawn_interval_min, positive, pos, error)
        && number(t, "spawn_acceleration", b.spawn_acceleration, non_negative, nonneg, error)
        && number(t, "extra_player_spawn", b.extra_player_spawn, non_negative, nonneg, error)
        && number(t, "stat_growth_after", b.stat_growth_after, non_negative, nonneg, error)
        && number(t, "stage_seconds", b.stage_seconds, positive, pos, error)
        && number(t, "stat_growth_per_stage", b.stat_growth_per_stage, non_negative, nonneg, error)
        && number(t, "choice_seconds", b.choice_seconds, positive, pos, error)
        && number(t, "upgrade_every_levels", every, at_least_one, "должен быть не меньше 1", error)
        && number(t, "damage_grace", b.damage_grace, non_negative, nonneg, error)
        && number(t, "revive_radius", b.revive_radius, non_negative, nonneg, error)
        && number(t, "revive_seconds", b.revive_seconds, non_negative, nonneg, error)
        && number(t, "revive_health", b.revive_health, [](double v) { return v > 0 && v <= 1; },
                  "должен быть больше 0 и не больше 1", error);
    if (!good)
        return false;
    auto values = t.find("upgrade_values");
    if (values == t.end() || !values->is_object()) {
        error = fault("upgrade_values", "должен быть объектом с шестью числами");
        return false;
    }
    for (size_t k = 0; k < UPGRADE_KEYS.size(); ++k) {
        auto v = values->find(UPGRADE_KEYS[k]);
        if (v == values->end() || !v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0) {
            error = fault("upgrade_values", "должен содержать неотрицательное число для каждого улучшения");
            return false;
        }
        b.upgrade_values[k] = v->get<double>();
    }
    // Limits far past any sane table would only mean unbounded work per step.
    b.shot_limit = int(std::min(shot_limit, 100000.0));
    b.enemy_limit = int(std::min(enemy_limit, 100000.0));
    // Limited before the conversion, because a double outside the range of `int` has no defined
    // result; 1e9 still fits in 32 bits. Fractions are dropped, so 2.7 becomes 2, and the minimum
    // of 1 checked above keeps the result from reaching zero.
    b.upgrade_every_levels = int(std::min(every, 1e9));
    out = b;
    error.clear();
    return true;
}

bool ok() { return state().ok; }
const QString &error() { return state().error; }
// The reference stays valid after `use`, but then shows the new numbers; a caller that needs fixed
// ones must take a copy.
const SurvivalBalance &balance() { return state().balance; }
const json &table() { return state().table; }

bool use(const json &table, QString *error)
{
    SurvivalBalance b;
    QString why;
    // Checked into locals first, so a refused table leaves the state untouched. `error` may be
    // null and is written only on failure.
    if (!check(table, b, why)) {
        if (error)
            *error = why;
        return false;
    }
    // If nothing has asked for the table yet, this reads the data file first and then replaces the
    // result, so a missing file does not stop a table given here.
    State &s = state();
    s.balance = b;
    s.table = table;
    s.error.clear();
    s.ok = true;
    return true;
}

} // namespace SurvivalWorld
