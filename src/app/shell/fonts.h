#pragma once

#include <QFont>
#include <QString>

// The two typefaces of the program, registered once from the read-only data folder.
namespace Fonts {

void register_fonts();
// Regular (FONT) and semibold (BOLD) at a pixel size.
QFont FONT(int pixels = 14);
QFont BOLD(int pixels = 14);
// Family names for style sheets.
QString regular_family();
QString bold_family();

} // namespace Fonts
