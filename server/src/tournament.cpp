/*
 * Reads a tournament from JSON text and tells its phase at a given time. parse checks the fields
 * in turn and stops at the first bad one, with the reason in `error`; a Tournament comes back only
 * when all checks pass.
 */
#include "tournament.h"

#include "foundation/json_reader.h"
#include "online/network_protocol.h"

#include <QDateTime>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

using json = nlohmann::json;

namespace {

// Accepts whole Unix seconds or ISO text: "1970-01-01T03:00:00+03:00" gives 0. A missing key, a
// fraction or another type gives nothing.
std::optional<qint64> time_of(const json &o, const char *key)
{
    const auto it = o.find(key);
    if (it == o.end())
        return std::nullopt;
    if (it->is_number_integer())
        return it->get<qint64>();
    if (!it->is_string())
        return std::nullopt;
    const QDateTime t = QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODate);
    // A time without a zone would mean the server machine's local time: refused, not guessed.
    if (!t.isValid() || t.timeSpec() == Qt::LocalTime)
        return std::nullopt;
    return t.toSecsSinceEpoch();
}

// Lengths count UTF-16 units, so a character outside the basic plane counts as two. Control
// characters include line breaks and tabs.
bool plain_text(const QString &text, int min, int max)
{
    if (text.size() < min || text.size() > max)
        return false;
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QString Tournament::status(qint64 now) const
{
    // The start belongs to the tournament and the end does not: for 100 to 200, 99 is soon, 100
    // active and 200 finished.
    if (now < starts_at)
        return QStringLiteral("soon");
    return now < ends_at ? QStringLiteral("active") : QStringLiteral("finished");
}

std::optional<Tournament> Tournament::parse(const QString &text, QString *error)
{
    const auto fail = [error](const char *why) {
        *error = QStringLiteral("--tournament: ") + QLatin1String(why);
        return std::optional<Tournament>();
    };
    const std::optional<json> o = JsonReader::parse(text.toStdString());
    if (!o || !o->is_object())
        return fail("not a JSON object");
    // A missing or non-string field becomes empty text, which the id and title checks refuse but
    // the description may be.
    const auto text_of = [&](const char *key) {
        const auto it = o->find(key);
        return it != o->end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    Tournament t;
    t.id = text_of("id");
    t.game = text_of("game");
    // Trimmed before the length check, so a title of blanks counts as empty and is refused.
    t.title = text_of("title").trimmed();
    t.description = text_of("description").trimmed();
    static const QRegularExpression ID(QStringLiteral("^[a-z0-9][a-z0-9-]{0,39}$"));
    if (!ID.match(t.id).hasMatch())
        return fail("id: 1 to 40 of a-z, 0-9 and '-'");
    if (!NetworkProtocol::online_game(t.game.toStdString()))
        return fail("game: not an online game");
    if (!plain_text(t.title, 1, 60) || !plain_text(t.description, 0, 200))
        return fail("title: 1 to 60 characters, description up to 200");
    const std::optional<qint64> starts = time_of(*o, "startsAt"), ends = time_of(*o, "endsAt");
    if (!starts || !ends || *ends <= *starts)
        return fail("startsAt and endsAt: Unix seconds or ISO 8601 with a zone, the end after the start");
    t.starts_at = *starts;
    t.ends_at = *ends;
    return t;
}
