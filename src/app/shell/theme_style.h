#pragma once

#include "app/shell/palette.h"

#include <QString>

// The look of the standard controls for a palette, as one style sheet set on
// the main window so every page and dialog under it inherits it.
namespace ThemeStyle {

QString sheet(const Palette &p);

} // namespace ThemeStyle
