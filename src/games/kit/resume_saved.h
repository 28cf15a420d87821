#pragma once

#include "app/ui/screen_toolkit.h"

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <type_traits>

namespace kit {

// The saved game a screen was opened to continue. `check` looks at the stored row:
// answering a bool, the row itself comes back when it holds; answering an optional,
// that optional (the restored game in the screen's own form) comes back.
// Only the row of that id counts: a damaged row means a new game, never an older copy,
// and the row stays where it is for the detail page to offer deleting.
template <class Store, class Check>
auto resume_saved(Store *store, const QString &id, Check check)
{
    using Answer = std::invoke_result_t<Check &, const nlohmann::json &>;
    using Result = std::conditional_t<std::is_same_v<Answer, bool>, std::optional<nlohmann::json>, Answer>;
    if (!store || id.isEmpty())
        return Result{};
    const std::string wanted = id.toStdString();
    for (const nlohmann::json &game : store->saved_games()) {
        if (!game.is_object() || game.value("id", nlohmann::json()) != wanted)
            continue;
        if constexpr (std::is_same_v<Answer, bool>)
            return check(game) ? Result{game} : Result{};
        else
            return Result{check(game)};
    }
    return Result{};
}

// The `state` of a saved row in the screen's integer form, when `valid` accepts it.
template <class Valid>
std::optional<nlohmann::json> saved_state(const nlohmann::json &game, Valid valid)
{
    const auto it = game.find("state");
    if (it == game.end())
        return std::nullopt;
    std::optional<nlohmann::json> restored = ScreenToolkit::_integers(*it);
    if (!restored || !valid(*restored))
        return std::nullopt;
    return restored;
}

} // namespace kit
