/*
 * Turns fields of a JSON request body into checked values, answering nothing or false for bad
 * input instead of throwing. The address and password checks build on the plain text check, which
 * settles presence, type and length first. No state is kept between calls, so callers may run the
 * checks in whatever order suits them.
 */
#include "account_input.h"

#include "online/consent_protocol.h"

#include <QRegularExpression>

namespace AccountInput {

std::optional<QString> text(const nlohmann::json &body, const char *key, int max_chars)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string())
        return std::nullopt;
    // The length is measured in UTF-16 units, so a character outside the basic plane, such as an
    // emoji, counts as two.
    const QString value = QString::fromStdString(it->get<std::string>());
    if (value.size() > max_chars)
        return std::nullopt;
    return value;
}

std::optional<QString> email(const nlohmann::json &body, const char *key)
{
    // The limit applies before trimming, so blanks around the address count towards the 254.
    const std::optional<QString> raw = text(body, key, 254);
    if (!raw)
        return std::nullopt;
    const QString value = raw->trimmed().toLower();
    static const QRegularExpression pattern(QStringLiteral(
        "^[a-z0-9_+=!#$%&'*/?^`{|}~][a-z0-9_+=!#$%&'*/?^`{|}~.-]{0,63}@[a-z0-9](?:[a-z0-9-]*[a-z0-9])?"
        "(?:\\.[a-z0-9](?:[a-z0-9-]*[a-z0-9])?)+$"));
    if (!pattern.match(value).hasMatch())
        return std::nullopt;
    return value;
}

std::optional<QString> new_password(const nlohmann::json &body)
{
    std::optional<QString> value = text(body, "password", 128);
    if (!value || value->size() < 6)
        return std::nullopt;
    return value;
}

bool consent(const nlohmann::json &body, const char *key)
{
    const auto it = body.find(key);
    if (it == body.end() || !it->is_object())
        return false;
    // Operator[] on a const object needs an existing key, hence the contains() test before each
    // access below.
    const nlohmann::json &c = *it;
    const auto is_text = [&c](const char *k, const QString &expected) {
        return c.contains(k) && c[k].is_string() && QString::fromStdString(c[k].get<std::string>()) == expected;
    };
    return c.contains("accepted") && c["accepted"] == true && is_text("version", Consent::DOCUMENT().version) &&
           is_text("documentHash", Consent::HASH());
}

bool six_digits(const QString &code)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern.match(code).hasMatch();
}

} // namespace AccountInput
