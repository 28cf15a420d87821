/*
 * Holds the built-in line drawings as a constant table of SVG fragments and looks them up by id.
 * The fragments are not whole documents: IconArt::drawingSvg() wraps them in the group that gives
 * them stroke and scale.
 */
#include "app/ui/icon_drawings.h"

namespace {

// Coordinates are units of a 24x24 grid. In "back" the shaft runs from x = 19 to 5.5 at y = 12,
// and the head goes from (11, 6) to its tip at (5, 12) and on to (11, 18). Shapes need room for
// half the stroke: the "online" circle spans 3 to 21 and its line reaches 2.25 to 21.75. Adjacent
// literals join into one string, even in the middle of a path as in "games".
constexpr IconDrawing kDrawings[] = {
    {"back", R"(<path d="M19 12H5.5"/><path d="M11 6l-6 6 6 6"/>)"},
    {"chevron_right", R"(<path d="M9.5 5.5L16 12l-6.5 6.5"/>)"},
    {"trash", R"(<path d="M4 6.5h16"/>)"
              R"(<path d="M9 6.5V5a1.5 1.5 0 0 1 1.5-1.5h3A1.5 1.5 0 0 1 15 5v1.5"/>)"
              R"(<path d="M6 6.5l.9 12.6a2 2 0 0 0 2 1.9h6.2a2 2 0 0 0 2-1.9L18 6.5"/>)"
              R"(<path d="M10 10.5v6.5"/><path d="M14 10.5v6.5"/>)"},
    {"reset", R"(<path d="M4.5 12a7.5 7.5 0 1 0 2.2-5.3L4.5 8.9"/><path d="M4.5 4.3v4.6h4.6"/>)"},
    {"mail", R"(<rect x="3" y="5.5" width="18" height="13" rx="2.5"/>)"
             R"(<path d="M3.8 7.2l8.2 6 8.2-6"/>)"},
    {"lock", R"(<rect x="4.5" y="10.5" width="15" height="10.5" rx="2.5"/>)"
             R"(<path d="M8 10.5V7.5a4 4 0 0 1 8 0v3"/><path d="M12 14.6v2.4"/>)"},
    {"eye", R"(<path d="M2.5 12S6 5.5 12 5.5 21.5 12 21.5 12 18 18.5 12 18.5 2.5 12 2.5 12z"/>)"
            R"(<circle cx="12" cy="12" r="3.2"/>)"
            R"(<circle cx="12" cy="12" r="1" fill="#ffffff" stroke="none"/>)"},
    {"games", R"(<path d="M7.5 7h9a4.5 4.5 0 0 1 4.4 3.6l1 5.1a2.7 2.7 0 0 1-4.6 2.4L15 16h-6)"
              R"(l-2.3 2.1a2.7 2.7 0 0 1-4.6-2.4l1-5.1A4.5 4.5 0 0 1 7.5 7z"/>)"
              R"(<path d="M8 9.8v3.4"/><path d="M6.3 11.5h3.4"/>)"
              R"(<circle cx="15.2" cy="10.6" r="1" fill="#ffffff" stroke="none"/>)"
              R"(<circle cx="17.4" cy="12.8" r="1" fill="#ffffff" stroke="none"/>)"},
    {"events", R"(<path d="M7.5 4h9v5.5a4.5 4.5 0 0 1-9 0z"/>)"
               R"(<path d="M7.5 6H5.8A1.8 1.8 0 0 0 4 7.8 3.2 3.2 0 0 0 7.7 11"/>)"
               R"(<path d="M16.5 6h1.7A1.8 1.8 0 0 1 20 7.8a3.2 3.2 0 0 1-3.7 3.2"/>)"
               R"(<path d="M12 14v3.5"/><path d="M8.5 20.5a3.5 3 0 0 1 7 0z"/>)"},
    {"settings", R"(<path d="M4 6.5h3.5"/><path d="M11.5 6.5H20"/><circle cx="9.5" cy="6.5" r="2"/>)"
                 R"(<path d="M4 12h9"/><path d="M17 12h3"/><circle cx="15" cy="12" r="2"/>)"
                 R"(<path d="M4 17.5h2"/><path d="M10 17.5h10"/><circle cx="8" cy="17.5" r="2"/>)"},
    {"online", R"(<circle cx="12" cy="12" r="9"/><ellipse cx="12" cy="12" rx="3.8" ry="9"/>)"
               R"(<path d="M3 12h18"/>)"},
};

} // namespace

std::span<const IconDrawing> iconDrawings()
{
    return kDrawings;
}

// Exact, case-sensitive match; null for an unknown id. The pointer refers to the constant table,
// so it stays valid for the program's life and is not to be freed.
const IconDrawing *findIconDrawing(const QString &id)
{
    for (const IconDrawing &d : kDrawings)
        if (id == QLatin1String(d.id))
            return &d;
    return nullptr;
}
