#pragma once
// Checks of what arrives in an account request. Everything outside is hostile until
// it passed here: types, lengths and the characters of an address.
#include <nlohmann/json.hpp>

#include <QString>

namespace AccountInput {

// The text at `key`, or nothing when absent, not a text or longer than `max_chars`.
std::optional<QString> text(const nlohmann::json &body, const char *key, int max_chars);
// The address at `key`, trimmed and lower-cased, when it is a plain ASCII address
// (one "@", a dotted domain, no blanks, no line breaks, no leading "-").
std::optional<QString> email(const nlohmann::json &body, const char *key = "email");
// A new password: 6 to 128 characters.
std::optional<QString> new_password(const nlohmann::json &body);
// True when `body[key]` is {accepted: true, version, documentHash} of the current document.
bool consent(const nlohmann::json &body, const char *key = "consent");
// True for a six-digit code.
bool six_digits(const QString &code);

} // namespace AccountInput
