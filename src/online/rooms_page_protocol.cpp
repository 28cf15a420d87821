/*
 * Turns typed or pasted text into a six-cell draft of a room code, and builds the Russian label of
 * an open room from its JSON entry. Nothing is kept between calls: edit works on a padded copy and
 * returns either the changed draft or the old one marked as refused, which the caller passes in
 * again for the next edit.
 */
#include "online/rooms_page_protocol.h"

#include "online/network_protocol.h"

using json = nlohmann::json;

namespace RoomsPageText {

bool allowed(int cell, QChar c)
{
    const QChar up = c.toUpper();
    if (cell < 0 || cell >= CELLS)
        return false;
    return cell < 2 ? (up >= QLatin1Char('A') && up <= QLatin1Char('Z')) : (up >= QLatin1Char('0') && up <= QLatin1Char('9'));
}

QString padded(const QString &draft)
{
    QString out = draft.left(CELLS);
    while (out.size() < CELLS)
        out += QLatin1Char(' ');
    return out;
}

CellEdit edit(const QString &draft, int cell, const QString &text)
{
    CellEdit out;
    QString cells = padded(draft);
    const QString up = text.toUpper();
    // A six-character text starts at cell 0 wherever it was entered; any other length starts at
    // this cell. So "12" in cell 4 ends at 6 and fits, while in cell 5 it would end at 7 and is
    // refused.
    const int start = up.size() == CELLS ? 0 : cell;
    if (start + up.size() > CELLS) {
        out.refused = true;
        out.draft = cells;
        return out;
    }
    // The whole text is checked before any cell is written, so a refused paste never leaves a
    // half-changed draft.
    for (int i = 0; i < up.size(); ++i)
        if (!allowed(start + i, up[i])) {
            out.refused = true;
            out.draft = cells;
            return out;
        }
    // Empty text clears this one cell and leaves focus at -1. No call to allowed has checked the
    // index on this path, so the caller must pass a cell from 0 to 5.
    if (up.isEmpty()) {
        cells[cell] = QLatin1Char(' ');
    } else {
        for (int i = 0; i < up.size(); ++i)
            cells[start + i] = up[i];
        // Focus moves just past the last written cell, capped at the last one: a digit in cell 2
        // gives 3, a whole code gives 5.
        out.focus = std::min(start + int(up.size()), CELLS - 1);
    }
    out.draft = cells;
    return out;
}

QString code_of(const QString &draft)
{
    return draft.trimmed().toUpper();
}

bool valid_code(const QString &draft)
{
    return NetworkProtocol::valid_invite(padded(draft).toStdString());
}

QString variant_label(const QString &game, const json &entry)
{
    const json options = entry.is_object() && entry.contains("options") && entry["options"].is_object()
                             ? entry["options"] : json::object();
    const std::string g = game.toStdString();
    if (g == "sudoku") {
        const std::string d = NetworkProtocol::text_or(options, "difficulty");
        // A missing or unknown difficulty reads as the normal one.
        return d == "easy" ? QStringLiteral("Лёгкое") : d == "hard" ? QStringLiteral("Сложное") : QStringLiteral("Нормальное");
    }
    if (g == "chess") {
        // Whole division drops the seconds: 900 gives 15, and 59 gives 0, which is shown as
        // untimed.
        const long long minutes = NetworkProtocol::integer_or(options, "time_seconds", 0) / 60;
        if (minutes < 1)
            return QStringLiteral("Без времени");
        return QStringLiteral("%1 + %2").arg(minutes).arg(NetworkProtocol::integer_or(options, "increment_seconds", 0));
    }
    if (g == "uno" || g == "domino" || g == "durak" || g == "survival")
        return QStringLiteral("%1 из %2 игроков")
            .arg(NetworkProtocol::integer_or(entry, "players", 1))
            .arg(NetworkProtocol::integer_or(entry, "capacity", 2));
    if (g == "hockey")
        return QStringLiteral("До 7 голов");
    if (g == "battleship")
        return QStringLiteral("Классический · 10 × 10");
    if (g == "checkers")
        return QStringLiteral("Русские шашки");
    // Every game not named above ends here, and any variant but "infinite" reads as classic.
    return NetworkProtocol::text_or(options, "variant") == "infinite" ? QStringLiteral("Бесконечные")
                                                                    : QStringLiteral("Классические");
}

} // namespace RoomsPageText
