#pragma once
// What the account pages decide without a window: the form's checks in the order the
// user meets them, the code a person types, the Yandex address that may be opened in
// the browser, and the sentence for every account result.
#include <nlohmann/json.hpp>

#include <QString>

#include <optional>

class AccountFormRules {
public:
    // The first failed check of a submitted form as its notice, "" when the form may go.
    // `repeat` and `consent` are absent when the form has no such field; `action` is
    // "login", "register" or "reset".
    static QString check(const QString &email, const QString &password, const std::optional<QString> &repeat,
                         std::optional<bool> consent, const QString &action);
    // Exactly six ASCII digits: no sign, no spaces, no digits of other scripts.
    static bool code_valid(const QString &code);
    // Only Yandex's own authorization page, with its query, may be opened.
    static bool yandex_url_valid(const nlohmann::json &url);
    static const QString YANDEX_AUTHORIZE;
    // The notice for a failed result's `code`, or the default sentence.
    static QString failure_text(const nlohmann::json &result);
    // The text of a result's key, "" when it is missing or not a text.
    static QString text_of(const nlohmann::json &result, const char *key);
    // A result's integer `status`, 0 when there is none.
    static int status_of(const nlohmann::json &result);

    static constexpr int PASSWORD_MIN = 6;
    static constexpr int PASSWORD_MAX = 128;
};
