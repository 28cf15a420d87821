#pragma once
// The text logic of the rooms page, without widgets: the six code cells (what each
// accepts, how a typed or pasted text lands in them) and the variant label of an open
// room.
#include <nlohmann/json.hpp>

#include <QString>

namespace RoomsPageText {

constexpr int CELLS = 6;

// Letters in cells 0 and 1, digits in cells 2 to 5 (capital form of `c`).
bool allowed(int cell, QChar c);

struct CellEdit {
    bool refused = false;
    QString draft;      // six characters, a blank for an empty cell
    int focus = -1;     // the cell to focus and select afterwards, -1 to stay
};
// The new text of cell `cell`, given the draft before it. A six-character text is a
// whole code laid out from cell 0; otherwise from this cell. Refused when it does not
// fit or a character lands where it is not allowed.
CellEdit edit(const QString &draft, int cell, const QString &text);
// The draft as six cells (padded with blanks).
QString padded(const QString &draft);
// The code to send: blanks at the ends removed, capitals.
QString code_of(const QString &draft);
bool valid_code(const QString &draft);

// "15 + 10", "Лёгкое", "1 из 2 игроков" … for an open-room entry of `game`.
QString variant_label(const QString &game, const nlohmann::json &entry);

} // namespace RoomsPageText
