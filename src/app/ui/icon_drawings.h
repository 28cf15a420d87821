#pragma once

#include <QString>

#include <span>

// The host's built-in line drawings: SVG shapes on a 24-unit grid, drawn inside
// a group that supplies a white 1.5-unit stroke with round caps and joins and no
// fill. A shape that wants a solid dot sets its own fill.
struct IconDrawing {
    const char *id;
    const char *shapes;
};

std::span<const IconDrawing> iconDrawings();
const IconDrawing *findIconDrawing(const QString &id);
